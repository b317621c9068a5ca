// The voice effects: dry × voice + reverb × libsox's reverb (wet only) +
// echo × libsox's echo (wet only), saturated to 16 bits.
#include "fxline/Fxline.h"

#include <sox.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#define FXLINE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr int kChannels = 2;
constexpr int kMinRate = 8000, kMaxRate = 192000;
constexpr int kMaxBlockFrames = 65536;
constexpr int kSoxShift = 16;  // libsox samples are 32-bit
constexpr long kMinSample = -32768, kMaxSample = 32767;

// The rooms a reverb can take: libsox's reverberance, HF damping, room scale,
// stereo depth (percent) and pre-delay (ms).
#define FXLINE_REVERB_ROOMS(X) \
    X("room", 40, 50, 50, 50, 0) \
    X("studio", 25, 60, 30, 60, 0) \
    X("hall", 70, 40, 100, 100, 20) \
    X("church", 90, 30, 100, 100, 40)

struct Room {
    const char* name;
    int reverberance, damping, scale, depth, preDelayMs;
};
constexpr Room kRooms[] = {
#define FXLINE_ROOM(name, r, d, s, w, p) {name, r, d, s, w, p},
    FXLINE_REVERB_ROOMS(FXLINE_ROOM)
#undef FXLINE_ROOM
};
constexpr const char* kDefaultRoom = "hall";

const Room* findRoom(const char* name) {
    for (const Room& r : kRooms)
        if (std::strcmp(r.name, name) == 0)
            return &r;
    return nullptr;
}

bool soxReady() {
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] {
        ok = sox_init() == SOX_SUCCESS;
        sox_get_globals()->verbosity = 0;  // quiet: failures are results here
    });
    return ok;
}

// One libsox effect run by hand on blocks of 32-bit samples.
class SoxStage {
public:
    ~SoxStage() { stop(); }
    bool start(const char* name, std::vector<std::string> args, int rate, int channels) {
        stop();
        const sox_effect_handler_t* handler = soxReady() ? sox_find_effect(name) : nullptr;
        if (!handler)
            return false;
        effect_ = sox_create_effect(handler);
        if (!effect_)
            return false;
        effect_->flows = 1;  // one instance of the effect: libsox stops and frees what it holds
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        sox_signalinfo_t signal{};
        signal.rate = rate;
        signal.channels = static_cast<unsigned>(channels);
        signal.precision = 16;
        signal.length = SOX_UNKNOWN_LEN;
        effect_->in_signal = signal;
        effect_->out_signal = signal;
        if (sox_effect_options(effect_, static_cast<int>(argv.size()), argv.data()) != SOX_SUCCESS ||
            effect_->handler.start(effect_) != SOX_SUCCESS) {
            sox_delete_effect(effect_);
            effect_ = nullptr;
            return false;
        }
        return true;
    }
    void stop() {
        if (effect_)
            sox_delete_effect(effect_);
        effect_ = nullptr;
    }
    bool running() const { return effect_ != nullptr; }
    // Runs `n` samples; what the effect gives back is in `out` (the rest of
    // `out` is cleared).
    void flow(const int32_t* in, int32_t* out, size_t n) {
        size_t isamp = n, osamp = n;
        if (effect_->handler.flow(effect_, in, out, &isamp, &osamp) != SOX_SUCCESS)
            osamp = 0;
        std::fill(out + std::min(osamp, n), out + n, 0);
    }

private:
    sox_effect_t* effect_ = nullptr;
};

// Named float parameters of an effect chain, and their ranges.
// (name, field, lowest, highest, whether the echo starts again with it)
#define FXLINE_FLOAT_PARAMETERS(X) \
    X("LINE_dryVolume", dry, 0.0f, 1.0f, false) \
    X("LINE_reverbVolume", reverb, 0.0f, 1.0f, false) \
    X("LINE_echoVolume", echo, 0.0f, 1.0f, false) \
    X("LINE_echoDelay", echoDelayMs, 20.0f, 1000.0f, true) \
    X("LINE_echoDecay", echoDecay, 0.0f, 1.0f, true)
constexpr const char* kReverbRoomParameter = "LINE_reverbIRSelect";

struct Chain {
    int rate = 0;
    int blockFrames = 0;
    float dry = 1.0f, reverb = 0.3f, echo = 0.0f, echoDelayMs = 250.0f, echoDecay = 0.4f;
    std::string room = kDefaultRoom;
    SoxStage reverbStage;
    SoxStage echoStage[kChannels];  // libsox's echo takes one channel
    // Work buffers, one block each, made by LINE_init.
    std::vector<int32_t> in, wet, mono, monoWet;
    std::vector<float> acc;

    bool startReverb() {
        const Room* r = findRoom(room.c_str());
        return reverbStage.start(
            "reverb",
            {"-w", std::to_string(r->reverberance), std::to_string(r->damping), std::to_string(r->scale),
             std::to_string(r->depth), std::to_string(r->preDelayMs)},
            rate, kChannels);
    }
    bool startEcho() {
        for (SoxStage& s : echoStage)  // gain-in 0: the repeats alone
            if (!s.start("echo", {"0", "1", std::to_string(echoDelayMs), std::to_string(echoDecay)}, rate, 1))
                return false;
        return true;
    }
    void process(const int16_t* src, int16_t* dst, int frames) {
        const size_t n = static_cast<size_t>(frames) * kChannels;
        for (size_t i = 0; i < n; ++i)
            in[i] = static_cast<int32_t>(src[i]) * (1 << kSoxShift);
        const float unit = 1.0f / (1 << kSoxShift);
        // Dry voice first, then each wet path added on top.
        for (size_t i = 0; i < n; ++i)
            acc[i] = dry * src[i];
        if (reverb > 0.0f && reverbStage.running()) {
            reverbStage.flow(in.data(), wet.data(), n);
            for (size_t i = 0; i < n; ++i)
                acc[i] += reverb * unit * static_cast<float>(wet[i]);
        }
        if (echo > 0.0f && echoStage[0].running()) {
            const size_t frames = n / kChannels;
            for (int c = 0; c < kChannels; ++c) {
                for (size_t f = 0; f < frames; ++f)
                    mono[f] = in[f * kChannels + static_cast<size_t>(c)];
                echoStage[c].flow(mono.data(), monoWet.data(), frames);
                for (size_t f = 0; f < frames; ++f)
                    acc[f * kChannels + static_cast<size_t>(c)] += echo * unit * static_cast<float>(monoWet[f]);
            }
        }
        for (size_t i = 0; i < n; ++i) {
            const float v = acc[i];
            const long r = static_cast<long>(v >= 0 ? v + 0.5f : v - 0.5f);
            dst[i] = static_cast<int16_t>(std::clamp(r, kMinSample, kMaxSample));
        }
    }
};

Chain* chainOf(void* handle) { return static_cast<Chain*>(handle); }

}  // namespace

FXLINE_EXPORT int LINE_init(void** handle, int sampleRate, int blockFrames) {
    if (!handle)
        return 1;
    *handle = nullptr;
    if (sampleRate < kMinRate || sampleRate > kMaxRate || blockFrames <= 0 || blockFrames > kMaxBlockFrames)
        return 2;
    auto chain = std::make_unique<Chain>();
    chain->rate = sampleRate;
    chain->blockFrames = blockFrames;
    const size_t n = static_cast<size_t>(blockFrames) * kChannels;
    chain->in.assign(n, 0);
    chain->wet.assign(n, 0);
    chain->mono.assign(static_cast<size_t>(blockFrames), 0);
    chain->monoWet.assign(static_cast<size_t>(blockFrames), 0);
    chain->acc.assign(n, 0.0f);
    if (!chain->startReverb() || !chain->startEcho())
        return 3;
    *handle = chain.release();
    return 0;
}

FXLINE_EXPORT int LINE_unInit(void* handle) {
    if (!handle)
        return 1;
    delete chainOf(handle);
    return 0;
}

FXLINE_EXPORT int LINE_processFrame(void* handle, const int16_t* in, int16_t* out, int frames) {
    Chain* chain = chainOf(handle);
    if (!chain || !in || !out || frames < 0)
        return 1;
    while (frames > 0) {
        const int n = std::min(frames, chain->blockFrames);
        chain->process(in, out, n);
        in += n * kChannels;
        out += n * kChannels;
        frames -= n;
    }
    return 0;
}

FXLINE_EXPORT int MeetingMixVoice(const int16_t* voice, const int16_t* music, int16_t* out, int frames) {
    if (!voice || !music || !out || frames < 0)
        return 1;
    const size_t n = static_cast<size_t>(frames) * kChannels;
    for (size_t i = 0; i < n; ++i)
        out[i] = static_cast<int16_t>(std::clamp(static_cast<long>(voice[i]) + music[i], kMinSample, kMaxSample));
    return 0;
}

FXLINE_EXPORT int LINE_setParaFloat(void* handle, const char* name, float value) {
    Chain* chain = chainOf(handle);
    if (!chain || !name)
        return -1;
#define FXLINE_SET(text, field, lo, hi, restartsEcho) \
    if (std::strcmp(name, text) == 0) { \
        chain->field = std::clamp(value, lo, hi); \
        return !(restartsEcho) || chain->startEcho() ? 0 : -1; \
    }
    FXLINE_FLOAT_PARAMETERS(FXLINE_SET)
#undef FXLINE_SET
    return -1;
}

FXLINE_EXPORT float LINE_getParaFloat(void* handle, const char* name) {
    Chain* chain = chainOf(handle);
    if (!chain || !name)
        return 0.0f;
#define FXLINE_GET(text, field, lo, hi, restartsEcho) \
    if (std::strcmp(name, text) == 0) \
        return chain->field;
    FXLINE_FLOAT_PARAMETERS(FXLINE_GET)
#undef FXLINE_GET
    return 0.0f;
}

FXLINE_EXPORT int LINE_setParaChar(void* handle, const char* name, const char* value) {
    Chain* chain = chainOf(handle);
    if (!chain || !name || !value || std::strcmp(name, kReverbRoomParameter) != 0 || !findRoom(value))
        return -1;
    const std::string old = chain->room;
    chain->room = value;
    if (chain->startReverb())
        return 0;
    chain->room = old;
    chain->startReverb();
    return -1;
}

FXLINE_EXPORT int LINE_getParaChar(void* handle, const char* name, char* out, int outBytes) {
    Chain* chain = chainOf(handle);
    if (!chain || !name || !out || outBytes <= 0 || std::strcmp(name, kReverbRoomParameter) != 0)
        return -1;
    const size_t n = std::min(chain->room.size(), static_cast<size_t>(outBytes) - 1);
    std::memcpy(out, chain->room.data(), n);
    out[n] = 0;
    return 0;
}
