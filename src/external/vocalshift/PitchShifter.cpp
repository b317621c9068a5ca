/*
 * Shifts the pitch of interleaved 16-bit sound, giving one output frame for each input frame.
 * While the shift is off and no fade is running, process copies the input. Otherwise it turns the
 * input into planar floats in chunks and feeds the engine; pull then moves whatever the engine has
 * ready into a ring, and emit takes frames from the ring and crossfades them with the plain sound.
 * The ring evens out an engine that gives its output in uneven portions. Switching on goes through
 * start, which resets the engine and the ring.
 */
#include "PitchShifter.h"

#include <rubberband/RubberBandStretcher.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vocalshift {

namespace {

constexpr float kFullScale = 32768.0f;
constexpr int kScratchFrames = 4 * PitchShifter::kMaxChunk;
// The queue holds half a second: the longest latency (engine delay and the
// largest reserve) with room for the engine's uneven output.
constexpr double kQueueSeconds = 0.5;

// Rounds and then limits, so a shifted peak of 40000 becomes 32767 instead of wrapping to a
// negative value.
int16_t toSample(float v) {
    const long s = std::lrint(v);
    return static_cast<int16_t>(std::clamp(s, -32768L, 32767L));
}

// Multiplies in 64 bits and rounds down: 15 ms at 44100 Hz is 661 frames.
int framesOf(int32_t ms, int rate) { return static_cast<int>(static_cast<int64_t>(ms) * rate / 1000); }

// The ring wraps its positions with a bit mask, which works only for a power of two: 22050 frames
// at 44100 Hz become 32768.
size_t powerOfTwoAtLeast(size_t n) {
    size_t p = 1;
    while (p < n)
        p <<= 1;
    return p;
}

class RubberBandEngine final : public ShiftEngine {
public:
    using Stretcher = RubberBand::RubberBandStretcher;
    // Real-time mode lets the pitch change while sound runs. Without threads the engine works
    // inside process, so pull can fetch its output right afterwards.
    static constexpr Stretcher::Options kOptions =
        Stretcher::OptionProcessRealTime | Stretcher::OptionThreadingNever | Stretcher::OptionFormantPreserved |
        Stretcher::OptionPitchHighSpeed;

    RubberBandEngine(int rate, int channels, int maxFrames)
        : rb_(static_cast<size_t>(rate), static_cast<size_t>(channels), kOptions) {
        // Sets the largest block the engine will be given; PitchShifter feeds up to kMaxChunk
        // frames at once, so maxFrames must not be less.
        rb_.setMaxProcessSize(static_cast<size_t>(maxFrames));
    }
    void reset(double pitchScale) override {
        rb_.reset();
        rb_.setPitchScale(pitchScale);
    }
    void setPitchScale(double pitchScale) override { rb_.setPitchScale(pitchScale); }
    int startPad() const override { return static_cast<int>(rb_.getPreferredStartPad()); }
    int startDelay() const override { return static_cast<int>(rb_.getStartDelay()); }
    void process(const float* const* in, int frames) override {
        // The false says that more input follows; the stream is not ended, only reset.
        rb_.process(in, static_cast<size_t>(frames), false);
    }
    int available() const override { return rb_.available(); }
    int retrieve(float* const* out, int frames) override {
        return static_cast<int>(rb_.retrieve(out, static_cast<size_t>(frames)));
    }

private:
    Stretcher rb_;
};

}  // namespace

// Twelve semitones double the frequency: 12 gives 2.0, -12 gives 0.5 and 0 gives 1.0.
double pitchScaleOf(float semitones) { return std::pow(2.0, static_cast<double>(semitones) / 12.0); }

std::unique_ptr<ShiftEngine> makeRubberBandEngine(int rate, int channels, int maxFrames) {
    return std::make_unique<RubberBandEngine>(rate, channels, maxFrames);
}

PitchShifter::PitchShifter(int rate, int channels, std::unique_ptr<ShiftEngine> engine,
                           const ShiftControls& controls)
    : rate_(rate), channels_(std::clamp(channels, 1, 2)), engine_(std::move(engine)), controls_(controls) {}

// Leaves the engine empty; process calls the maker when the shift is first found on, so the cost
// falls in that call.
PitchShifter::PitchShifter(int rate, int channels, EngineMaker makeEngine, const ShiftControls& controls)
    : PitchShifter(rate, channels, std::unique_ptr<ShiftEngine>(), controls) {
    makeEngine_ = std::move(makeEngine);
}

// The buffers are made at the first start: a chain that copies every block
// (the shift never switched on) does not fill half a second of queue.
void PitchShifter::makeBuffers() {
    const size_t queue = powerOfTwoAtLeast(static_cast<size_t>(rate_ * kQueueSeconds));
    ringMask_ = queue - 1;
    for (int c = 0; c < channels_; ++c) {
        planar_[c].assign(kMaxChunk, 0.0f);
        scratch_[c].assign(kScratchFrames, 0.0f);
        ring_[c].assign(queue, 0.0f);
    }
}

// Prepares a fresh run. The pitch is set before the pad and delay are asked for, since both can
// depend on it.
void PitchShifter::start() {
    if (ring_[0].empty())
        makeBuffers();
    semitones_ = controls_.semitones.load(std::memory_order_relaxed);
    engine_->reset(pitchScaleOf(semitones_));
    // The engine's lead-in of silence, whose output is dropped with its delay.
    float* in[2] = {planar_[0].data(), channels_ > 1 ? planar_[1].data() : nullptr};
    for (int c = 0; c < channels_; ++c)
        std::fill(planar_[c].begin(), planar_[c].end(), 0.0f);
    ringHead_ = ringSize_ = 0;
    drop_ = engine_->startDelay();  // counted from the lead-in's first frame
    for (int pad = engine_->startPad(); pad > 0; pad -= kMaxChunk) {
        engine_->process(in, std::min(pad, kMaxChunk));
        pull();
    }
    waiting_ = true;
    settle_ = framesOf(kSettleMs, rate_);
    fadePos_ = 0;
    fed_ = popped_ = 0;
    running_ = true;
}

void PitchShifter::pull() {
    float* out[2] = {scratch_[0].data(), channels_ > 1 ? scratch_[1].data() : nullptr};
    for (;;) {
        const int avail = engine_->available();
        if (avail <= 0)
            return;
        const int got = engine_->retrieve(out, std::min(avail, kScratchFrames));
        if (got <= 0)
            return;
        int from = 0;
        // The delay may span several retrievals: with 1000 to drop and 600 got, all 600 go and 400
        // remain for the next round.
        if (drop_ > 0) {
            from = std::min(drop_, got);
            drop_ -= from;
        }
        for (int i = from; i < got; ++i) {
            // ringMask_ is the capacity less one, so a larger size means the ring is full.
            if (ringSize_ > ringMask_)
                break;  // cannot happen while the engine keeps time; the excess is lost
            const size_t at = (ringHead_ + ringSize_) & ringMask_;
            for (int c = 0; c < channels_; ++c)
                ring_[c][at] = scratch_[c][static_cast<size_t>(i)];
            ++ringSize_;
        }
    }
}

void PitchShifter::process(const int16_t* in, int16_t* out, int frames) {
    if (frames <= 0)
        return;
    // Read once, so one call fades in one direction even if the switch changes meanwhile.
    const bool on = controls_.on.load(std::memory_order_relaxed);
    if (!running_) {
        if (on && !engine_ && makeEngine_) {
            // A failing maker must not break the sound: engine_ stays empty, the block is copied,
            // and the next call with the shift on tries again.
            try {
                engine_ = makeEngine_();
            } catch (...) {
                engine_.reset();
            }
        }
        if (!on || !engine_) {
            std::memcpy(out, in, static_cast<size_t>(frames) * static_cast<size_t>(channels_) * sizeof(int16_t));
            return;
        }
        start();
    }
    const float semitones = controls_.semitones.load(std::memory_order_relaxed);
    if (semitones != semitones_) {
        semitones_ = semitones;
        engine_->setPitchScale(pitchScaleOf(semitones));
    }
    // At least one frame: with a fade of 0 the position could not leave 0, and the plain sound
    // would stay on.
    const int fade = std::max(1, framesOf(controls_.fadeMs.load(std::memory_order_relaxed), rate_));
    // The fade time may have been shortened since the last call; a position beyond it would miss
    // the fully shifted case in emit and turn the angle past a quarter.
    fadePos_ = std::min(fadePos_, fade);
    const float* planar[2] = {planar_[0].data(), channels_ > 1 ? planar_[1].data() : nullptr};
    for (int done = 0; done < frames;) {
        const int n = std::min(kMaxChunk, frames - done);
        const int16_t* from = in + static_cast<size_t>(done) * static_cast<size_t>(channels_);
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < channels_; ++c)
                planar_[c][static_cast<size_t>(i)] =
                    static_cast<float>(from[static_cast<size_t>(i * channels_ + c)]) / kFullScale;
        engine_->process(planar, n);
        fed_ += n;
        pull();
        emit(from, out + static_cast<size_t>(done) * static_cast<size_t>(channels_), n, on, fade);
        done += n;
    }
    if (!on && fadePos_ == 0)
        running_ = false;  // faded out (or switched off before the shifted sound was due): rest
}

// Writes one output frame per input frame. It first waits for the settle time and the reserve,
// then takes one ring frame each time, even where the plain sound is heard, so that the two stay
// in step.
void PitchShifter::emit(const int16_t* in, int16_t* out, int frames, bool on, int fade) {
    constexpr float kQuarterTurn = 1.5707963267948966f;
    const int target = on ? fade : 0;
    const size_t reserve =
        static_cast<size_t>(framesOf(controls_.reserveMs.load(std::memory_order_relaxed), rate_));
    float wet[2] = {0.0f, 0.0f};
    for (int i = 0; i < frames; ++i) {
        const size_t k = static_cast<size_t>(i * channels_);
        if (waiting_) {
            if (settle_ > 0 || ringSize_ <= reserve) {  // the plain sound while the engine settles
                settle_ = std::max(0, settle_ - 1);
                for (int c = 0; c < channels_; ++c)
                    out[k + static_cast<size_t>(c)] = in[k + static_cast<size_t>(c)];
                continue;
            }
            // What the engine gave beyond the reserve is not heard: the
            // shifted sound starts as late as the reserve needs.
            const size_t cut = ringSize_ - reserve - 1;
            ringHead_ = (ringHead_ + cut) & ringMask_;
            ringSize_ -= cut;
            popped_ += static_cast<int64_t>(cut);
            waiting_ = false;
        }
        if (ringSize_ > 0) {
            for (int c = 0; c < channels_; ++c)
                wet[c] = ring_[c][ringHead_] * kFullScale;
            ringHead_ = (ringHead_ + 1) & ringMask_;
            --ringSize_;
            ++popped_;
        } else {
            wet[0] = wet[1] = 0.0f;  // the engine is late: silence, and the sound lags one frame more
            ++short_;
        }
        // One step per frame, so a full fade takes as many frames as fade says, and switching back
        // halfway continues from the present mix without a jump.
        if (fadePos_ < target)
            ++fadePos_;
        else if (fadePos_ > target)
            --fadePos_;
        if (fadePos_ == 0) {
            for (int c = 0; c < channels_; ++c)
                out[k + static_cast<size_t>(c)] = in[k + static_cast<size_t>(c)];
        } else if (fadePos_ == fade) {
            for (int c = 0; c < channels_; ++c)
                out[k + static_cast<size_t>(c)] = toSample(wet[c]);
        } else {
            // The squares of the two gains add up to 1, which keeps the power of unrelated sounds
            // even; halfway both are about 0.707, not 0.5.
            const float angle = kQuarterTurn * static_cast<float>(fadePos_) / static_cast<float>(fade);
            const float dryGain = std::cos(angle), wetGain = std::sin(angle);
            for (int c = 0; c < channels_; ++c)
                out[k + static_cast<size_t>(c)] =
                    toSample(static_cast<float>(in[k + static_cast<size_t>(c)]) * dryGain + wet[c] * wetGain);
        }
    }
}

}  // namespace vocalshift
