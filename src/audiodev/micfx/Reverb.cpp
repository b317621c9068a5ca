#include "Reverb.h"

#include <sox.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>

namespace micfx {

namespace {

constexpr float kMinTimeMs = 100.0f, kTimeSpanMs = 2000.0f;
constexpr double kPercent = 100.0;
constexpr int kSoxShift = 16;  // libsox samples are 32-bit

bool soxReady() {
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] {
        ok = sox_init() == SOX_SUCCESS;
        sox_get_globals()->verbosity = 0;  // quiet: failures are results here
    });
    return ok;
}

constexpr long kMinSample = -32768, kMaxSample = 32767;

// Rounds half away from zero, without the library call per sample.
long roundToInt(float v) { return static_cast<long>(v >= 0 ? v + 0.5f : v - 0.5f); }

std::string percent(double v) { return std::to_string(std::clamp(v, 0.0, kPercent)); }

}  // namespace

Reverb::~Reverb() { stop(); }

bool Reverb::start(const plat::audio::PcmFormat& format, const ReverbParams& params, int maxFrames) {
    stop();
    if (format.bits != 16 || format.channels < 1 || format.channels > 2 || maxFrames <= 0 || !soxReady())
        return false;
    const sox_effect_handler_t* handler = sox_find_effect("reverb");
    if (!handler || !(handler->flags & SOX_EFF_MCHAN))
        return false;  // one instance must take every channel
    effect_ = sox_create_effect(handler);
    if (!effect_)
        return false;
    effect_->flows = 1;  // one instance for every channel: libsox frees what the flows hold
    // Reverberance follows the decay time, damping the high frequencies' shorter decay.
    std::string reverberance = percent((params.timeMs - kMinTimeMs) / kTimeSpanMs * kPercent);
    std::string damping = percent((1.0 - params.highFrequencyRatio) * kPercent);
    std::string wetOnly = "-w";
    char* args[] = {wetOnly.data(), reverberance.data(), damping.data()};
    sox_signalinfo_t signal{};
    signal.rate = format.rate;
    signal.channels = static_cast<unsigned>(format.channels);
    signal.precision = 16;
    signal.length = SOX_UNKNOWN_LEN;
    effect_->in_signal = signal;
    effect_->out_signal = signal;
    if (sox_effect_options(effect_, 3, args) != SOX_SUCCESS || effect_->handler.start(effect_) != SOX_SUCCESS) {
        sox_delete_effect(effect_);
        effect_ = nullptr;
        return false;
    }
    channels_ = format.channels;
    inputGain_ = static_cast<float>(std::pow(10.0, params.inputGainDb / 20.0));
    in_.assign(static_cast<size_t>(maxFrames) * channels_, 0);
    out_.assign(static_cast<size_t>(maxFrames) * channels_ * 2, 0);  // room if the effect widens
    return true;
}

void Reverb::stop() {
    if (!effect_)
        return;
    sox_delete_effect(effect_);  // stops the effect, then frees it
    effect_ = nullptr;
}

void Reverb::process(int16_t* pcm, int frames, float mixDb) {
    if (!effect_ || frames <= 0)
        return;
    const size_t samples = std::min(static_cast<size_t>(frames) * channels_, in_.size());
    if (inputGain_ == 1.0f) {
        for (size_t i = 0; i < samples; ++i)
            in_[i] = static_cast<int32_t>(pcm[i]) * (1 << kSoxShift);
    } else {
        for (size_t i = 0; i < samples; ++i)
            in_[i] = static_cast<int32_t>(roundToInt(pcm[i] * inputGain_ * (1 << kSoxShift)));
    }
    size_t isamp = samples, osamp = samples;
    if (effect_->handler.flow(effect_, in_.data(), out_.data(), &isamp, &osamp) != SOX_SUCCESS)
        return;
    const float wet = static_cast<float>(std::pow(10.0, mixDb / 20.0)) / (1 << kSoxShift);
    for (size_t i = 0; i < osamp && i < samples; ++i) {
        const long v = roundToInt(pcm[i] + wet * static_cast<float>(out_[i]));
        pcm[i] = static_cast<int16_t>(std::clamp(v, kMinSample, kMaxSample));
    }
}

}  // namespace micfx
