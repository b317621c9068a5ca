/*
 * Loads the effects library at run time, resolves its entry points into members and drives one
 * handle through them. Init has to succeed before frames are processed or settings taken; until
 * then the calls report failure or a neutral value. The accepted settings stay in settings_ across
 * Uninit, so an Uninit followed by an Init can move the effects to another rate without losing
 * them. The class takes no lock of its own and relies on its callers for that.
 */
#include "PartFxline.h"

#include "Config.h"
#include "ModuleLog.h"
#include "SoundClock.h"

#include <utility>

namespace sonmod {

namespace {

constexpr const char* kFxlineLibrary = "Fxline";

// Sample frames per LINE_processFrame call, by rate.
struct RateBlock {
    int rate, frames;
};
// These blocks last 10 ms, 5 ms, about 11.6 ms and 9 ms.
constexpr RateBlock kRateBlocks[] = {{16000, 160}, {32000, 160}, {44100, 512}, {48000, 432}};

}  // namespace

int CPartFxline::Init() {
    SONLOG(LOG_INFO, "Enter CPartFxline::Init [%u].", soundClock().tickMs());
    if (loaded_) {
        SONLOG(LOG_INFO, "Exit CPartFxline::Init [%u].", soundClock().tickMs());
        return 0;
    }
    if (!lib_.open(kFxlineLibrary, programFolder())) {
        SONLOG(LOG_ERROR, "Sonmod.dll CPartFxline::Init error,LoadLibrary error.");
        return -1;
    }
    bool found = true;
// The lookup runs before the &&, so the remaining entry points are still tried after one is
// missing; unload then clears them all together.
#define SONMOD_FX_LOOKUP(name) \
    name##_ = lib_.function<decltype(&::name)>(#name); \
    found = found && name##_;
    FXLINE_ENTRY_POINTS(SONMOD_FX_LOOKUP)
#undef SONMOD_FX_LOOKUP
    if (!found) {
        SONLOG(LOG_ERROR, "Sonmod.dll CPartFxline::Init error,GetProcAddress error.");
        unload();
        return -2;
    }
    SONLOG(LOG_INFO, "Sonmod.dll CPartFxline::Init,GetProcAddress sucessfully.");
    sampleRate_ = soundConfig().sampleRate();
    for (const RateBlock& rb : kRateBlocks)
        if (rb.rate == sampleRate_)
            blockFrames_ = rb.frames;
    const int r = LINE_init_(&handle_, sampleRate_, blockFrames_);
    if (r != 0) {
        // The handle goes back while the library is still open: unload nulls LINE_unInit_ and
        // leaves handle_ to its callers.
        LINE_unInit_(handle_);
        handle_ = nullptr;
        unload();
        SONLOG(LOG_ERROR, "Sonmod.dll CPartFxline::Init error,Fxline_Init error[%d].", r);
        return r;
    }
    SONLOG(LOG_INFO, "Sonmod.dll CPartFxline::Init ok.");
    if (blockFrames_ <= 0) {
        SONLOG(LOG_ERROR, "Sonmod.dll CPartFxline::Init error,SamplePerSec is invalid.");
        LINE_unInit_(handle_);
        handle_ = nullptr;
        unload();
        return -3;
    }
    frameSamples_ = soundConfig().frameSamples();
    loaded_ = true;
    // A reload (a new rate at a codec change) starts the library at its
    // defaults: the user's settings are given to it again, in their order.
    for (const Setting& setting : settings_) {
        // Calls the library directly, because setParaFloat and setParaChar would write to
        // settings_ through keep while this loop walks it. A refused setting stays in the list and
        // Init still returns 0.
        const int kept = setting.text ? LINE_setParaChar_(handle_, setting.name.c_str(), setting.value.c_str())
                                      : LINE_setParaFloat_(handle_, setting.name.c_str(), setting.number);
        if (kept != 0)
            SONLOG(LOG_ERROR, "Sonmod.dll CPartFxline::Init the setting %s is refused after the reload.",
                   setting.name.c_str());
    }
    SONLOG(LOG_INFO, "Exit CPartFxline::Init [%u].", soundClock().tickMs());
    return 0;
}

void CPartFxline::unload() {
#define SONMOD_FX_FORGET(name) name##_ = nullptr;
    FXLINE_ENTRY_POINTS(SONMOD_FX_FORGET)
#undef SONMOD_FX_FORGET
    lib_.close();
    loaded_ = false;
}

// May be called repeatedly, and the destructor calls it too. A failure of LINE_unInit is only
// logged: the library is unloaded and 0 returned all the same.
int CPartFxline::Uninit() {
    SONLOG(LOG_INFO, "Enter CPartFxline::Uninit [%u].", soundClock().tickMs());
    if (loaded_) {
        const int r = LINE_unInit_(handle_);
        if (r != 0)
            SONLOG(LOG_ERROR, "Sonmod.dll CPartFxline::Uninit error[%d].", r);
        else
            SONLOG(LOG_INFO, "Sonmod.dll CPartFxline::Uninit ok.");
        unload();
        handle_ = nullptr;
    }
    SONLOG(LOG_INFO, "Exit CPartFxline::Uninit [%u].", soundClock().tickMs());
    return 0;
}

int CPartFxline::ProcessFrame(void* frame, int bytes) {
    if (!loaded_)
        return -1;
    if (!frame)
        return -2;
    if (!LINE_processFrame_)
        return 0;
    auto* p = static_cast<int16_t*>(frame);
    int n = bytes / kBlockAlign;
    int r = 0;
    // The strict comparison leaves the last block, full or short, to the call after the loop. At
    // 48000 Hz, 960 sample frames go as 432, 432 and 96; 864 go as 432 and 432.
    while (n > blockFrames_) {
        r = LINE_processFrame_(handle_, p, p, blockFrames_);
        if (r != 0) {
            SONLOG(LOG_ERROR, "Sonmod.dll CPartFxline::ProcessFrame error[%d].", r);
            return r;  // the rest of the frame stays as it is
        }
        p += blockFrames_ * kChannels;
        n -= blockFrames_;
    }
    if (n > 0) {
        r = LINE_processFrame_(handle_, p, p, n);
        if (r != 0)
            SONLOG(LOG_ERROR, "Sonmod.dll CPartFxline::ProcessFrame error[%d].", r);
    }
    return r;
}

// The mix is written over voice. A null buffer or more than frameSamples_ sample frames leaves
// voice as it was, and the result is still 0.
int CPartFxline::MixVoice(void* voice, void* music, int bytes) {
    if (!loaded_)
        return -1;
    const int n = bytes / kBlockAlign;
    if (voice && music && n <= frameSamples_)
        MeetingMixVoice_(static_cast<int16_t*>(voice), static_cast<int16_t*>(music), static_cast<int16_t*>(voice),
                         n);
    return 0;
}

// Replacing in place keeps a name at its first position: A, B, then A again is replayed as the new
// A, then B.
void CPartFxline::keep(Setting setting) {
    for (Setting& s : settings_)
        if (s.name == setting.name) {
            s = std::move(setting);
            return;
        }
    settings_.push_back(std::move(setting));
}

int CPartFxline::setParaFloat(const char* name, float value) {
    const int r = loaded_ && LINE_setParaFloat_ && name ? LINE_setParaFloat_(handle_, name, value) : -1;
    // A result of 0 also proves that name was not null, which building the std::string needs.
    if (r == 0)
        keep({name, false, value, {}});
    return r;
}

int CPartFxline::setParaChar(const char* name, const char* value) {
    const int r = loaded_ && LINE_setParaChar_ && name && value ? LINE_setParaChar_(handle_, name, value) : -1;
    if (r == 0)
        keep({name, true, 0.0f, value});
    return r;
}

float CPartFxline::getParaFloat(const char* name) {
    return loaded_ && LINE_getParaFloat_ ? LINE_getParaFloat_(handle_, name) : 0.0f;
}

int CPartFxline::getParaChar(const char* name, char* out) {
    if (!loaded_ || !LINE_getParaChar_ || !out)
        return -1;
    // An empty string is ready in case the library writes nothing, and the last byte is forced to
    // 0 below so that a full buffer still ends.
    out[0] = 0;
    const int r = LINE_getParaChar_(handle_, name, out, kFxlineTextBytes);
    out[kFxlineTextBytes - 1] = 0;
    return r;
}

}  // namespace sonmod
