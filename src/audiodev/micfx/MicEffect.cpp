/*
 * Runs a microphone through a voice filter and a reverb to a playback device, and shows the sink
 * each block before and after the effects. Init stores the format and the sink, BuildGraph opens
 * the devices and prepares the effects, and Run starts a thread that moves blocks until Stop.
 * Reverb settings cross to that thread through a copy under a lock and a version counter, and the
 * render switch is atomic. What the caller has switched on or set is kept when the graph is taken
 * down, and applied to the next one.
 */
#include "MicEffect.h"

#include "platform/DebugOutput.h"
#include "platform/Path.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <new>

namespace micfx {

namespace {

using plat::audio::Direction;
using plat::audio::LineKind;
using plat::audio::MixerSide;

constexpr int32_t kOk = 0;
constexpr int32_t kNoInterface = static_cast<int32_t>(0x80004002);  // a part of the graph could not be made
constexpr int32_t kNoDevice = static_cast<int32_t>(0x80004005);     // a device could not be opened
constexpr float kMixLowDb = -48.0f, kMixHighDb = 0.0f;
constexpr float kTimeLowMs = 100.0f, kTimeHighMs = 2100.0f;
// Below the lowest mix that a position can select, so position 0, at -48 dB, is still different
// from off.
constexpr float kSilentMixDb = -96.0f;  // the reverb switched off
constexpr float kCaptureLevel = 0.8f, kMicrophoneLevel = 0.5f;
constexpr auto kRetryAfterError = std::chrono::milliseconds(20);

float toRange(float x, float low, float high) {
    if (x < 0)
        return low;
    if (x > 1)
        return high;
    return low + x * (high - low);
}

// The inverse of toRange: -24 dB in the mix range gives 0.5 again.
float fromRange(float v, float low, float high) {
    if (v < low)
        return 0;
    if (v > high)
        return 1;
    return (v - low) / (high - low);
}

}  // namespace

CMicEffectDshow::CMicEffectDshow()
    : CMicEffectDshow(plat::audio::makeAudioSystem(plat::audio::AudioSettings::fromEnvironment()),
                      &plat::audio::openMixerDevice) {}

// Takes the audio system, the mixer opener and the filter's folder from outside. An empty folder
// means the one the executable is in.
CMicEffectDshow::CMicEffectDshow(std::unique_ptr<plat::audio::AudioSystem> system, MixerOpener mixer,
                                 std::string filterFolder)
    : system_(std::move(system)), openMixer_(mixer), filterFolder_(std::move(filterFolder)) {}

// The streaming thread uses the members, so it has to be joined before they go.
CMicEffectDshow::~CMicEffectDshow() { Uninit(); }

int CMicEffectDshow::Init(int bufferCount, int bufferMs, int channels, int samplesPerSecond, int bitsPerSample,
                          IMicEffectSink* sink) {
    bufferCount_ = bufferCount;
    bufferMs_ = bufferMs;
    format_ = plat::audio::PcmFormat{channels, samplesPerSecond, bitsPerSample};
    // Dividing by 8000 turns bits into bytes and milliseconds into seconds at once: 2 channels ×
    // 44100 × 16 bits × 20 ms / 8000 = 3528 bytes. The product is formed in 64 bits because it can
    // pass the range of an int before the division.
    bytesPerBuffer_ =
        static_cast<int>(static_cast<int64_t>(channels) * samplesPerSecond * bitsPerSample * bufferMs / 8000);
    if (!sink) {
        plat::debugOutput("MicEffectDll Init Error\n");
        return -1;
    }
    sink_ = sink;
    return 0;
}

int CMicEffectDshow::listDevices(Direction d, Names& names, DeviceNames** out) {
    if (!out)
        return -1;
    names.names.clear();
    for (const auto& info : system_->devices(d))
        names.names.push_back(info.name);
    if (names.names.empty())
        return -1;  // no device counts as a failed enumeration
    // The pointers are taken only when the list of names is complete, since a growing vector may
    // move its strings. They point into the names kept per direction, so a returned list holds
    // until the next enumeration of that direction.
    names.pointers.clear();
    for (auto& n : names.names)
        names.pointers.push_back(n.data());
    names.view = {names.pointers.data(), static_cast<int32_t>(names.pointers.size())};
    *out = &names.view;
    return 0;
}

int CMicEffectDshow::EnumInputDevice(DeviceNames** out) { return listDevices(Direction::Capture, inputs_, out); }

int CMicEffectDshow::EnumOutputDevice(DeviceNames** out) {
    return listDevices(Direction::Playback, outputs_, out);
}

int32_t CMicEffectDshow::BuildGraph(const char* inputDevice, const char* outputDevice) {
    // A graph from an earlier call is stopped and released first, so the code below runs without a
    // streaming thread.
    Uninit();
    const int align = format_.blockAlign();
    if (!format_.valid() || align <= 0 || bytesPerBuffer_ < align)
        return kNoInterface;
    // Only whole frames are moved; a remainder smaller than one frame is dropped.
    const int frames = bytesPerBuffer_ / align;
    capture_ = system_->open(Direction::Capture, inputDevice, format_, frames, nullptr);
    if (!capture_) {
        plat::debugOutput("CreateSourceFilter error\n");
        return kNoDevice;
    }
    setUpInputMixer();
    render_ = system_->open(Direction::Playback, outputDevice, format_, frames, nullptr);
    if (!render_) {
        plat::debugOutput("CreateRenderFilter error\n");
        // Run asks for both devices, and a capture device without its partner would only stay
        // occupied.
        capture_.reset();
        return kNoDevice;
    }
    // The reverb: a failure leaves the graph without one.
    Reverb probe;
    // Only tests whether the reverb accepts the format. The one that does the work is made in
    // stream(), on its own thread.
    reverbReady_ = probe.start(format_, reverbParams(), frames);
    if (reverbReady_)
        plat::debugOutput("GUID_DSFX_WAVES_REVERB init OK! \n");
    else
        plat::debugOutput("I3DReverb MoInitMediaType Error!\n");
    setUpVocal();
    EnableRender(renderOn_.load());
    // Publishes the stored reverb settings for the new graph, which stream() picks up on its first
    // block.
    EnableReverb(reverbOn_);
    return kOk;
}

void CMicEffectDshow::setUpVocal() {
    std::string folder = filterFolder_;
    if (folder.empty()) {
        const std::string exe = plat::exePath();
        folder = exe.substr(0, exe.rfind('/'));
    }
    // A missing file leaves the filter out, and a format it does not take
    // leaves it unlinked: either way the chain goes around it.
    if (!vocal_.load(folder + "/" + vocalshift::kVocalshiftFile, libraries_)) {
        plat::debugOutput("m_pGB->AddFilter(m_pVocalTransBaseFilter, NULL) FAILED! \n");
        plat::debugOutput("ConnectFilters m_pGrabberOriginal, m_pVocalTransBaseFilter FAILED! \n");
        plat::debugOutput("ConnectFilters m_pVocalTransBaseFilter, m_pDMOWrapper FAILED! \n");
        return;
    }
    // The size is rounded down to whole frames, the same number of bytes that stream() passes to
    // process().
    vocal_.connect(format_, bytesPerBuffer_ / format_.blockAlign() * format_.blockAlign());
    // A graph built again keeps what was set on the one before.
    if (vocalOn_)
        vocal_.control()->Enable(1);
    // Without a value accepted earlier, the filter keeps its own setting.
    if (vocalValueGiven_)
        vocal_.control()->SetValue(vocalValue_);
}

void CMicEffectDshow::setUpInputMixer() {
    std::string error;
    mixer_ = openMixer_ ? openMixer_(&error) : nullptr;
    // -1 marks that no line was taken, and the volume functions then report an error instead of
    // using the mixer.
    mixerCard_ = mixerLine_ = -1;
    if (!mixer_) {
        plat::debugOutput("m_pInputDevice QueryInterface IID_IAMAudioInputMixer error\n");
        return;
    }
    const int card = mixer_->defaultCard(MixerSide::Capture);
    const auto cards = mixer_->cards();
    if (card < 0 || card >= static_cast<int>(cards.size()))
        return;
    // The capture device's own level, then its microphone input's, which is the one kept.
    const auto& lines = cards[static_cast<size_t>(card)].lines;
    // Sets a line to a fraction of its own range: with limits 100 and 200, a level of 0.5 gives
    // 150. A line with an empty range counts as failed, so a line that is kept had a range above
    // zero, which GetMicVolume later divides by.
    auto setLevel = [&](size_t i, float level) {
        const auto& l = lines[i];
        const long range = l.volumeMax - l.volumeMin;
        return range > 0 &&
               mixer_->setVolume(card, static_cast<int>(i), -1, l.volumeMin + static_cast<long>(range * level));
    };
    // A line whose level cannot be set does not end the search; the next capture destination is
    // tried.
    for (size_t i = 0; i < lines.size(); ++i) {
        const auto& l = lines[i];
        if (l.side == MixerSide::Capture && l.hasVolume && l.kind == LineKind::Destination &&
            setLevel(i, kCaptureLevel)) {
            mixerCard_ = card;
            mixerLine_ = static_cast<int>(i);
            break;
        }
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        const auto& l = lines[i];
        if (l.side == MixerSide::Capture && l.hasVolume && l.kind == LineKind::Microphone) {
            if (setLevel(i, kMicrophoneLevel)) {
                plat::debugOutput("get_MixLevel put_MixLevel ok\n");
                mixerCard_ = card;
                mixerLine_ = static_cast<int>(i);
            } else {
                plat::debugOutput("put_MixLevel error\n");
            }
            // Only the first microphone line is tried. If setting it fails, the destination line
            // found above stays the one in use.
            break;
        }
    }
}

void CMicEffectDshow::Uninit() {
    // Has to come first: the streaming thread reads from and writes to the objects released below.
    Stop();
    capture_.reset();
    render_.reset();
    mixer_.reset();
    mixerCard_ = mixerLine_ = -1;
    reverbReady_ = false;
    vocal_.release();
}

int CMicEffectDshow::Run() {
    if (!stopped_ || !capture_ || !render_)
        return -1;
    // Set before the devices start, because Stop() returns at once while this is true and could
    // not stop a device that had started.
    stopped_ = false;
    if (!capture_->start() || !render_->start()) {
        plat::debugOutput("m_pMC->Run Error!\n");
        return 0;
    }
    vocal_.run();
    // Must be true before the thread exists, or its loop could end on the first check.
    streaming_.store(true);
    thread_ = std::thread([this] { stream(); });
    return 0;
}

// Nothing is held for a resume: the next Run starts a new thread with a newly made reverb.
void CMicEffectDshow::Pause() { Stop(); }

// The flag is cleared before the devices stop, so a read that comes back empty finds the loop's
// condition false. The filter is stopped only after the join, as the thread may still be inside
// process(). Do not call this from a sink callback, directly or through Uninit or BuildGraph:
// callbacks run on the streaming thread, which cannot join itself.
void CMicEffectDshow::Stop() {
    if (stopped_ || !capture_)
        return;
    streaming_.store(false);
    capture_->stop();
    render_->stop();
    if (thread_.joinable())
        thread_.join();
    vocal_.stop();
    stopped_ = true;
}

void CMicEffectDshow::stream() {
    const int align = format_.blockAlign();
    const int frames = bytesPerBuffer_ / align;
    const int bytes = frames * align;
    std::vector<uint8_t> buffer(static_cast<size_t>(bytes));
    // Samples of 8 bits are unsigned with their middle at 0x80; the wider ones are signed and rest
    // at 0.
    std::vector<uint8_t> silence(static_cast<size_t>(bytes), format_.bits == 8 ? 0x80 : 0);
    Reverb reverb;
    // A number the counter does not start from, so the first block makes the reverb.
    uint64_t version = ~0ull;
    ReverbParams params;
    while (streaming_.load()) {
        const int got = capture_->read(buffer.data(), frames);
        if (got == 0)
            continue;  // stopped: nothing to hand on
        if (got < 0) {
            std::this_thread::sleep_for(kRetryAfterError);  // a device error: nothing came
            continue;
        }
        if (sink_)
            sink_->OnOriginalData(buffer.data(), bytes);
        vocal_.process(buffer.data(), bytes);
        if (reverbReady_) {
            // New parameters: the reverb is made again here, off the caller's thread.
            if (version_.load() != version) {
                std::lock_guard<std::mutex> g(paramLock_);
                // Read again under the lock, so that the number belongs to the parameters copied
                // next to it. The check outside keeps the lock out of blocks where nothing
                // changed.
                version = version_.load();
                params = active_;
                reverb.start(format_, params, frames);
            }
            reverb.process(reinterpret_cast<int16_t*>(buffer.data()), frames, params.mixDb);
        }
        if (sink_)
            sink_->OnEffectData(buffer.data(), bytes);
        // With rendering off, silence is written in place of the sound, so the device goes on
        // being fed and the sink still gets the processed block above.
        render_->write(renderOn_.load() ? buffer.data() : silence.data(), frames);
    }
}

// Gives the level as a fraction of the line's range: 160 between 0 and 200 is 0.8. Without a line,
// or when reading fails, the result is 0, which only the debug output tells apart from a level at
// the bottom.
float CMicEffectDshow::GetMicVolume() {
    float v = 0.0f;
    long value = 0;
    if (mixer_ && mixerLine_ >= 0 && mixer_->getVolume(mixerCard_, mixerLine_, 0, &value)) {
        const auto cards = mixer_->cards();
        const auto& l = cards[static_cast<size_t>(mixerCard_)].lines[static_cast<size_t>(mixerLine_)];
        v = static_cast<float>(value - l.volumeMin) / static_cast<float>(l.volumeMax - l.volumeMin);
        plat::debugPrintf("GetMicVolume get_MixLevel ok, vol=%f\n", v);
    } else {
        plat::debugPrintf("GetMicVolume get_MixLevel error, vol=%f\n", v);
    }
    return v;
}

void CMicEffectDshow::SetMicVolume(float volume) {
    bool ok = false;
    if (mixer_ && mixerLine_ >= 0) {
        const auto cards = mixer_->cards();
        const auto& l = cards[static_cast<size_t>(mixerCard_)].lines[static_cast<size_t>(mixerLine_)];
        // The level set is held within 0 to 1, while the message prints the value as it was given.
        const float v = std::clamp(volume, 0.0f, 1.0f);
        ok = mixer_->setVolume(mixerCard_, mixerLine_, -1,
                               l.volumeMin + static_cast<long>((l.volumeMax - l.volumeMin) * v));
    }
    plat::debugPrintf(ok ? "SetMicVolume put_MixLevel ok, vol=%f\n" : "SetMicVolume put_MixLevel error, vol=%f\n",
                      volume);
}

// Takes effect from the next block, without stopping the stream. Without a playback device the
// switch is left as it was.
bool CMicEffectDshow::EnableRender(bool on) {
    if (!render_)
        return false;
    renderOn_.store(on);
    return true;
}

ReverbParams CMicEffectDshow::reverbParams() {
    std::lock_guard<std::mutex> g(paramLock_);
    return reverb_;
}

// Copies the caller's settings to the set that stream() reads and raises the version so that it
// notices. The lock is taken here and is not recursive, so callers must have let go of it. False
// means no reverb is ready, but the stored settings remain for the next BuildGraph.
bool CMicEffectDshow::applyReverb() {
    if (!reverbReady_)
        return false;
    std::lock_guard<std::mutex> g(paramLock_);
    active_ = reverb_;
    if (!reverbOn_)
        active_.mixDb = kSilentMixDb;  // off keeps the stored mix for the next on
    version_.fetch_add(1);
    return true;
}

void CMicEffectDshow::EnableReverb(bool on) {
    if (!reverbReady_)
        return;
    reverbOn_ = on;
    applyReverb();
}

// Reads the stored mix and not the active one, so a position of 0.5 is still reported while the
// reverb is off.
float CMicEffectDshow::GetReverbMix() { return fromRange(reverbParams().mixDb, kMixLowDb, kMixHighDb); }

bool CMicEffectDshow::SetReverbMix(float position) {
    {
        // The inner block ends the lock before applyReverb() takes it again.
        std::lock_guard<std::mutex> g(paramLock_);
        reverb_.mixDb = toRange(position, kMixLowDb, kMixHighDb);
    }
    return applyReverb();
}

float CMicEffectDshow::GetReverbTime() { return fromRange(reverbParams().timeMs, kTimeLowMs, kTimeHighMs); }

bool CMicEffectDshow::SetReverbTime(float position) {
    {
        std::lock_guard<std::mutex> g(paramLock_);
        reverb_.timeMs = toRange(position, kTimeLowMs, kTimeHighMs);
    }
    return applyReverb();
}

void CMicEffectDshow::EnableVocalEffect(bool on) {
    if (!vocal_.control())
        return;
    // The choice is remembered only when a filter is there to take it, and setUpVocal() repeats it
    // on the next graph.
    vocal_.control()->Enable(on ? 1 : 0);
    vocalOn_ = on;
}

bool CMicEffectDshow::SetVocalEffectValue(float value) {
    // A value the filter refuses is not stored, so a later graph is not given it either.
    if (!vocal_.control() || mg::failed(vocal_.control()->SetValue(value)))
        return false;
    vocalValue_ = value;
    vocalValueGiven_ = true;
    return true;
}

}  // namespace micfx

CMyMicfx::CMyMicfx() = default;
int nMyMicfx = 0;
int fnMyMicfx() { return 42; }

// C linkage keeps the name plain, so a loader can look it up by that string. The result is null
// when there is no memory for the object.
extern "C" __attribute__((visibility("default"))) IMicEffect* CreateMicEffectObject() {
    return new (std::nothrow) micfx::CMicEffectDshow();
}
