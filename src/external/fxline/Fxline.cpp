// The voice effects: dry × voice, then each effect of FXLINE_EFFECTS (libsox's
// effect, wet only) × its level, saturated to 16 bits.
#include "fxline/Fxline.h"

#include "platform/sox/SoxEffect.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#define FXLINE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr int kChannels = 2;
constexpr int kMinRate = 8000, kMaxRate = 192000;
constexpr int kMaxBlockFrames = 65536;
constexpr long kMinSample = -32768, kMaxSample = 32767;

// ---- the table, unfolded ---------------------------------------------------

#define FXLINE_SKIP(...)

enum class Effect {
#define FXLINE_EFFECT_ENUM(effect, sox, channels) effect,
    FXLINE_EFFECTS(FXLINE_EFFECT_ENUM, FXLINE_SKIP, FXLINE_SKIP)
#undef FXLINE_EFFECT_ENUM
        Count
};
constexpr int kEffects = static_cast<int>(Effect::Count);

// Every parameter's value, as the parameter calls keep them.
struct Settings {
#define FXLINE_FLOAT_FIELD(effect, field, name, def, lo, hi, rule) float field = def;
#define FXLINE_TEXT_FIELD(effect, field, name, def, rule) std::string field = def;
    FXLINE_EFFECTS(FXLINE_SKIP, FXLINE_FLOAT_FIELD, FXLINE_TEXT_FIELD)
#undef FXLINE_FLOAT_FIELD
#undef FXLINE_TEXT_FIELD
};

enum Rule { Mix, Restart };

struct FloatParameter {
    const char* name;
    Effect effect;
    float Settings::*field;
    float lowest, highest;
    Rule rule;
};
constexpr FloatParameter kFloats[] = {
#define FXLINE_FLOAT_ROW(effect, field, name, def, lo, hi, rule) \
    {name, Effect::effect, &Settings::field, lo, hi, rule},
    FXLINE_EFFECTS(FXLINE_SKIP, FXLINE_FLOAT_ROW, FXLINE_SKIP)
#undef FXLINE_FLOAT_ROW
};

struct TextParameter {
    const char* name;
    Effect effect;
    std::string Settings::*field;
    Rule rule;
};
const TextParameter kTexts[] = {
#define FXLINE_TEXT_ROW(effect, field, name, def, rule) {name, Effect::effect, &Settings::field, rule},
    FXLINE_EFFECTS(FXLINE_SKIP, FXLINE_SKIP, FXLINE_TEXT_ROW)
#undef FXLINE_TEXT_ROW
};

// A text parameter's level is never a mix level.
#define FXLINE_TEXT_IS_NO_MIX(effect, field, name, def, rule) \
    static_assert(rule != Mix, #field ": a text parameter is no effect's level");
FXLINE_EFFECTS(FXLINE_SKIP, FXLINE_SKIP, FXLINE_TEXT_IS_NO_MIX)
#undef FXLINE_TEXT_IS_NO_MIX

// The Mix row of each effect: exactly one.
constexpr int mixRows(Effect e) {
    int n = 0;
    for (const FloatParameter& p : kFloats)
        n += p.effect == e && p.rule == Mix;
    return n;
}
#define FXLINE_ONE_MIX(effect, sox, channels) \
    static_assert(mixRows(Effect::effect) == 1, #effect ": one Mix parameter, its level");
FXLINE_EFFECTS(FXLINE_ONE_MIX, FXLINE_SKIP, FXLINE_SKIP)
#undef FXLINE_ONE_MIX

constexpr float Settings::*mixOf(Effect e) {
    for (const FloatParameter& p : kFloats)
        if (p.effect == e && p.rule == Mix)
            return p.field;
    return nullptr;
}

// ---- the effects' libsox options -------------------------------------------

using Arguments = std::optional<std::vector<std::string>>;

// An effect's libsox options from the settings; nothing when they are not
// its own (an unknown room). Every effect with a libsox effect has one.
template <Effect e>
Arguments arguments(const Settings&) {
    static_assert(e == Effect::voice, "an effect with a libsox effect needs its arguments<>");
    return std::nullopt;
}

// The rooms a reverb can take: libsox's reverberance, HF damping, room scale,
// stereo depth (percent) and pre-delay (ms).
#define FXLINE_REVERB_ROOMS(X) \
    X("KTV", 55, 45, 70, 80, 10) \
    X("HIFI", 30, 60, 40, 60, 0) \
    X("CD", 20, 70, 30, 40, 0) \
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

template <>
Arguments arguments<Effect::reverb>(const Settings& s) {
    for (const Room& r : kRooms)
        if (s.reverbRoom == r.name)
            return std::vector<std::string>{"-w",
                                            std::to_string(r.reverberance),
                                            std::to_string(r.damping),
                                            std::to_string(r.scale),
                                            std::to_string(r.depth),
                                            std::to_string(r.preDelayMs)};
    return std::nullopt;
}

template <>
Arguments arguments<Effect::echo>(const Settings& s) {
    // Gain-in 0: the repeats alone.
    return std::vector<std::string>{"0", "1", std::to_string(s.echoDelayMs), std::to_string(s.echoDecay)};
}

struct EffectKind {
    const char* sox;  // null: no libsox effect (the dry voice)
    int channels;     // what one instance takes: all kChannels, or 1 (one instance per channel)
    Arguments (*arguments)(const Settings&);
};
constexpr EffectKind kEffectKinds[] = {
#define FXLINE_EFFECT_ROW(effect, sox, channels) {sox, channels, &arguments<Effect::effect>},
    FXLINE_EFFECTS(FXLINE_EFFECT_ROW, FXLINE_SKIP, FXLINE_SKIP)
#undef FXLINE_EFFECT_ROW
};
#define FXLINE_CHANNELS(effect, sox, channels) \
    static_assert(channels == 0 || channels == 1 || channels == kChannels, #effect ": 1 or every channel");
FXLINE_EFFECTS(FXLINE_CHANNELS, FXLINE_SKIP, FXLINE_SKIP)
#undef FXLINE_CHANNELS

#undef FXLINE_SKIP

// ---- the chain ---------------------------------------------------------------

// One effect's running libsox instances: one for every channel, or one per
// channel.
struct Stage {
    int instances = 0;
    plat::sox::Effect instance[kChannels];
};

// Makes effect `e` with the settings (allocates); null when it refuses them.
std::unique_ptr<Stage> makeStage(Effect e, const Settings& s, int rate) {
    const EffectKind& kind = kEffectKinds[static_cast<int>(e)];
    const Arguments args = kind.arguments(s);
    if (!args)
        return nullptr;
    auto stage = std::make_unique<Stage>();
    stage->instances = kChannels / kind.channels;
    for (int i = 0; i < stage->instances; ++i)
        if (!stage->instance[i].start(kind.sox, *args, rate, kind.channels))
            return nullptr;
    return stage;
}

struct Chain {
    int rate = 0;
    int blockFrames = 0;

    // The parameter calls, one at a time: the settings are theirs.
    std::mutex settingsLock;
    Settings settings;

    // Held by LINE_processFrame for its whole call, and by a parameter call
    // only to store a level or swap a stage in.
    std::mutex processLock;
    float level[kEffects] = {};
    std::unique_ptr<Stage> stage[kEffects];
    // Work buffers, one block each, made by LINE_init.
    std::vector<int32_t> in, wet, mono, monoWet;
    std::vector<float> acc;

    void storeLevels() {
        for (int e = 0; e < kEffects; ++e)
            level[e] = settings.*mixOf(static_cast<Effect>(e));
    }

    // Runs `frames` through the effects (under processLock).
    void process(const int16_t* src, int16_t* dst, int frames) {
        const size_t n = static_cast<size_t>(frames) * kChannels;
        for (size_t i = 0; i < n; ++i)
            in[i] = plat::sox::toSox(src[i]);
        // Dry voice first, then each effect added on top, in the table's order.
        const float dry = level[static_cast<int>(Effect::voice)];
        for (size_t i = 0; i < n; ++i)
            acc[i] = dry * src[i];
        for (int e = 0; e < kEffects; ++e) {
            Stage* s = stage[e].get();
            const float gain = level[e];
            if (!s || gain <= 0.0f)
                continue;
            if (s->instances == 1) {
                s->instance[0].flow(in.data(), wet.data(), n);
                for (size_t i = 0; i < n; ++i)
                    acc[i] += gain * plat::sox::kSoxUnit * static_cast<float>(wet[i]);
                continue;
            }
            const size_t frameCount = n / kChannels;
            for (int c = 0; c < kChannels; ++c) {
                for (size_t f = 0; f < frameCount; ++f)
                    mono[f] = in[f * kChannels + static_cast<size_t>(c)];
                s->instance[c].flow(mono.data(), monoWet.data(), frameCount);
                for (size_t f = 0; f < frameCount; ++f)
                    acc[f * kChannels + static_cast<size_t>(c)] +=
                        gain * plat::sox::kSoxUnit * static_cast<float>(monoWet[f]);
            }
        }
        for (size_t i = 0; i < n; ++i) {
            const float v = acc[i];
            const long r = static_cast<long>(v >= 0 ? v + 0.5f : v - 0.5f);
            dst[i] = static_cast<int16_t>(std::clamp(r, kMinSample, kMaxSample));
        }
    }

    // A parameter of effect `e` took the value in `next` (under
    // settingsLock): a level is stored for the next block; a restart makes
    // the effect again beside the running one, swaps it in and frees the old
    // one after. False when the effect refuses the value (nothing changes).
    bool apply(Effect e, Rule rule, Settings&& next) {
        if (rule == Mix) {
            std::lock_guard<std::mutex> hold(processLock);
            level[static_cast<int>(e)] = next.*mixOf(e);
        } else {
            std::unique_ptr<Stage> fresh = makeStage(e, next, rate);
            if (!fresh)
                return false;
            {
                std::lock_guard<std::mutex> hold(processLock);
                stage[static_cast<int>(e)].swap(fresh);
            }
            // `fresh` now holds the old stage: freed here, outside the lock.
        }
        settings = std::move(next);
        return true;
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
    chain->storeLevels();
    for (int e = 0; e < kEffects; ++e) {
        if (!kEffectKinds[e].sox)
            continue;
        chain->stage[e] = makeStage(static_cast<Effect>(e), chain->settings, sampleRate);
        if (!chain->stage[e])
            return 3;
    }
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
    std::lock_guard<std::mutex> hold(chain->processLock);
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
    for (const FloatParameter& p : kFloats) {
        if (std::strcmp(name, p.name) != 0)
            continue;
        std::lock_guard<std::mutex> hold(chain->settingsLock);
        Settings next = chain->settings;
        next.*p.field = std::clamp(value, p.lowest, p.highest);
        return chain->apply(p.effect, p.rule, std::move(next)) ? 0 : -1;
    }
    return -1;
}

FXLINE_EXPORT float LINE_getParaFloat(void* handle, const char* name) {
    Chain* chain = chainOf(handle);
    if (!chain || !name)
        return 0.0f;
    for (const FloatParameter& p : kFloats)
        if (std::strcmp(name, p.name) == 0) {
            std::lock_guard<std::mutex> hold(chain->settingsLock);
            return chain->settings.*p.field;
        }
    return 0.0f;
}

FXLINE_EXPORT int LINE_setParaChar(void* handle, const char* name, const char* value) {
    Chain* chain = chainOf(handle);
    if (!chain || !name || !value)
        return -1;
    for (const TextParameter& p : kTexts) {
        if (std::strcmp(name, p.name) != 0)
            continue;
        std::lock_guard<std::mutex> hold(chain->settingsLock);
        Settings next = chain->settings;
        next.*p.field = value;
        return chain->apply(p.effect, p.rule, std::move(next)) ? 0 : -1;
    }
    return -1;
}

FXLINE_EXPORT int LINE_getParaChar(void* handle, const char* name, char* out, int outBytes) {
    Chain* chain = chainOf(handle);
    if (!chain || !name || !out || outBytes <= 0)
        return -1;
    for (const TextParameter& p : kTexts)
        if (std::strcmp(name, p.name) == 0) {
            std::lock_guard<std::mutex> hold(chain->settingsLock);
            const std::string& text = chain->settings.*p.field;
            const size_t n = std::min(text.size(), static_cast<size_t>(outBytes) - 1);
            std::memcpy(out, text.data(), n);
            out[n] = 0;
            return 0;
        }
    return -1;
}
