/*
 * Buffers each voice in a lock-free ring and mixes all voices onto one output stream.
 * Voice::push() resamples to the output rate and writes to the ring; the playout thread loops in
 * run(), where mix() sums the voices, the sum is clipped to 16 bits and a block goes to the
 * stream. addVoice() opens the device and starts the thread with the first voice, and
 * removeVoice() stops both with the last. Slots are atomic pointers, so the thread mixes without
 * the control lock, and a pass counter tells when a removed voice can be deleted.
 */
#include "Playout.h"

#include "platform/DebugOutput.h"

#include <samplerate.h>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace avlink {

namespace {

// The division comes first: 44100 / 1000 is 44, so 60 ms is 2640 frames and the 300 ms below are
// 13200.
constexpr uint32_t kPrebufferFrames = kPlayRate / 1000 * kPrebufferMs;
constexpr uint32_t kMaxLatencyFrames = kPlayRate / 1000 * kMaxLatencyMs;
// The output of one push at the lowest input rate.
constexpr int kMaxOutFrames = Voice::kMaxPushFrames * (kPlayRate / 8000 + 1) + 64;
// 1024 frames give 23 ms, rounded down.
constexpr int kBlockMs = kPlayBlockFrames * 1000 / kPlayRate;

// Several loud voices can add up beyond 16 bits; saturating avoids the wrap to the opposite sign.
int16_t clip(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); }

}  // namespace

Voice::Voice()
    : in_(new float[kMaxPushFrames * kPlayChannels]),
      out_(new float[kMaxOutFrames * kPlayChannels]),
      conv_(new int16_t[kMaxOutFrames * kPlayChannels]),
      ring_(new int16_t[kRingFrames * kPlayChannels]()) {}

Voice::~Voice() {
    if (src_)
        src_delete(src_);
}

uint32_t Voice::buffered() const {
    // Both counters run on freely and are masked only when indexing, so the unsigned difference
    // holds across the wrap: head 5 and tail 4294967290 give 11.
    return head_.load(std::memory_order_acquire) - tail_.load(std::memory_order_acquire);
}

void Voice::write(const int16_t* frames, uint32_t count) {
    const uint32_t head = head_.load(std::memory_order_relaxed);
    const uint32_t used = head - tail_.load(std::memory_order_acquire);
    // A full ring drops the end of the new audio; the writer never moves the reader's tail.
    count = std::min(count, kRingFrames - used);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t at = (head + i) & (kRingFrames - 1);
        ring_[at * 2] = frames[i * 2];
        ring_[at * 2 + 1] = frames[i * 2 + 1];
    }
    // Published after the samples, with release, so a reader that sees the new head also sees the
    // frames below it.
    head_.store(head + count, std::memory_order_release);
}

int Voice::push(const int16_t* pcm, int frames, int rate) {
    const uint32_t ahead = buffered();
    // Measured before these frames are added, and capped because mixInto() skips a longer backlog.
    // With 2640 frames ahead it is 59 + 23 = 82 ms.
    const int delayMs = static_cast<int>(std::min(ahead, kMaxLatencyFrames) * 1000 / kPlayRate) + kBlockMs;
    if (!pcm || frames <= 0 || rate <= 0)
        return delayMs;
    if (rate == kPlayRate) {
        write(pcm, static_cast<uint32_t>(frames));
        return delayMs;
    }
    // One converter serves the voice. A new rate clears its filter history, so audio of the old
    // rate does not run into the new.
    if (!src_ || srcRate_ != rate) {
        int error = 0;
        if (!src_)
            src_ = src_new(SRC_SINC_FASTEST, kPlayChannels, &error);
        else
            src_reset(src_);
        if (!src_)
            return delayMs;
        srcRate_ = rate;
    }
    // in_ holds kMaxPushFrames frames, so longer input goes through in pieces; the converter keeps
    // its state between them.
    while (frames > 0) {
        const int take = std::min(frames, kMaxPushFrames);
        src_short_to_float_array(pcm, in_.get(), take * kPlayChannels);
        SRC_DATA d{};
        d.data_in = in_.get();
        d.input_frames = take;
        d.data_out = out_.get();
        d.output_frames = kMaxOutFrames;
        // Output over input: from 48000 Hz it is 0.91875.
        d.src_ratio = static_cast<double>(kPlayRate) / rate;
        if (src_process(src_, &d) != 0)
            return delayMs;
        src_float_to_short_array(out_.get(), conv_.get(), static_cast<int>(d.output_frames_gen) * kPlayChannels);
        write(conv_.get(), static_cast<uint32_t>(d.output_frames_gen));
        pcm += take * kPlayChannels;
        frames -= take;
    }
    return delayMs;
}

void Voice::mixInto(int32_t* mix, int frames) {
    uint32_t tail = tail_.load(std::memory_order_relaxed);
    uint32_t avail = head_.load(std::memory_order_acquire) - tail;
    if (!playing_) {
        if (avail < kPrebufferFrames)
            return;
        playing_ = true;
    }
    // With 14000 frames waiting the tail moves on by 11360, which leaves 2640.
    if (avail > kMaxLatencyFrames) {
        // The output fell behind (or the sender sent a burst): skip to the
        // newest audio, a prebuffer behind it.
        tail += avail - kPrebufferFrames;
        avail = kPrebufferFrames;
    }
    const uint32_t take = std::min(avail, static_cast<uint32_t>(frames));
    for (uint32_t i = 0; i < take; ++i) {
        const uint32_t at = (tail + i) & (kRingFrames - 1);
        mix[i * 2] += ring_[at * 2];
        mix[i * 2 + 1] += ring_[at * 2 + 1];
    }
    // Released only after the samples were read, since this lets the writer overwrite them.
    tail_.store(tail + take, std::memory_order_release);
    if (take < static_cast<uint32_t>(frames))
        playing_ = false;  // ran dry: fill up again before going on
}

Playout& Playout::shared() {
    // Ends with the library (its loader releases every link before it unloads it).
    static Playout playout(true);
    return playout;
}

Playout::Playout(bool device) : device_(device) {}

Playout::~Playout() {
    // The thread must end first, as it reads the voices deleted next.
    stopThread();
    for (auto& slot : slots_)
        delete slot.exchange(nullptr);
}

Voice* Playout::addVoice() {
    std::lock_guard<std::mutex> g(ctl_);
    for (auto& slot : slots_) {
        if (slot.load())
            continue;
        Voice* v = new Voice();
        slot.store(v, std::memory_order_release);
        // The device is tried only when the count goes from 0 to 1. If it does not open, the voice
        // is still returned and can be filled, but no thread plays it.
        if (++count_ == 1 && device_) {
            const plat::audio::AudioSettings settings = plat::audio::AudioSettings::fromEnvironment();
            std::unique_ptr<plat::audio::AudioSystem> system = plat::audio::makeAudioSystem(settings);
            std::string error;
            plat::audio::PcmFormat format;
            format.channels = kPlayChannels;
            format.rate = kPlayRate;
            format.bits = 16;
            stream_ =
                system ? system->open(plat::audio::Direction::Playback, nullptr, format, kPlayBlockFrames, &error)
                       : nullptr;
            if (stream_ && stream_->start()) {
                // Set before the thread starts, because run() leaves at once when it finds it
                // false.
                running_.store(true);
                thread_ = std::thread(&Playout::run, this);
            } else {
                plat::debugPrintf("Avlink: no output device: %s", error.c_str());
                stream_.reset();
            }
        }
        return v;
    }
    return nullptr;
}

void Playout::removeVoice(Voice* voice) {
    if (!voice)
        return;
    std::lock_guard<std::mutex> g(ctl_);
    for (auto& slot : slots_) {
        if (slot.load() != voice)
            continue;
        slot.store(nullptr, std::memory_order_release);
        // stopThread() joins the thread, so no pass can still hold the last voice when it is
        // deleted.
        if (--count_ == 0) {
            stopThread();
        } else if (running_.load()) {
            // The thread may be mixing the voice: wait until a whole pass
            // began after it was taken out.
            const uint64_t seen = cycles_.load(std::memory_order_acquire);
            // If seen is 10, the pass under way may have read the pointer already and ends as 11.
            // The next one starts after the slot was cleared and ends as 12, so 12 is awaited.
            while (running_.load() && cycles_.load(std::memory_order_acquire) < seen + 2)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        delete voice;
        return;
    }
}

void Playout::stopThread() {
    if (thread_.joinable()) {
        // The flag falls before the stream stops, so a write that fails because of the stop ends
        // run() instead of being taken for a device error. The stream is destroyed only after the
        // join, as run() uses it without a lock.
        running_.store(false);
        stream_->stop();
        thread_.join();
    }
    stream_.reset();
}

void Playout::mix(int32_t* mix, int frames) {
    // Adds to what is there; the caller clears the buffer first.
    for (auto& slot : slots_)
        if (Voice* v = slot.load(std::memory_order_acquire))
            v->mixInto(mix, frames);
}

void Playout::run() {
    int32_t mix[kPlayBlockFrames * kPlayChannels];
    int16_t out[kPlayBlockFrames * kPlayChannels];
    while (running_.load()) {
        std::memset(mix, 0, sizeof mix);
        this->mix(mix, kPlayBlockFrames);
        // Counted once mixing is over, when this pass no longer uses a voice pointer;
        // removeVoice() relies on that.
        cycles_.fetch_add(1, std::memory_order_acq_rel);
        for (int i = 0; i < kPlayBlockFrames * kPlayChannels; ++i)
            out[i] = clip(mix[i]);
        if (stream_->write(out, kPlayBlockFrames) <= 0) {
            if (!running_.load())
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(kBlockMs));  // a device error: keep time
        }
    }
    cycles_.fetch_add(1, std::memory_order_acq_rel);
}

}  // namespace avlink
