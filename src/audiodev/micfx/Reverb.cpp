/*
 * Converts the decay time and damping into arguments for libsox's reverb, run wet only, and adds
 * its output to 16-bit interleaved samples in place. Decay, damping and input gain are fixed when
 * the effect starts, along with the size of the two work buffers; the mix level alone comes with
 * each call to process. Processing does nothing until a start has succeeded.
 */
#include "Reverb.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace micfx {

namespace {

constexpr float kMinTimeMs = 100.0f, kTimeSpanMs = 2000.0f;
constexpr double kPercent = 100.0;
// Kept as long so that the clamp in process works on the rounded sum before it is narrowed to 16
// bits.
constexpr long kMinSample = -32768, kMaxSample = 32767;

// Rounds half away from zero, without the library call per sample.
long roundToInt(float v) { return static_cast<long>(v >= 0 ? v + 0.5f : v - 0.5f); }

// Clamped because the parameters may lie outside the slider's range. A decay of 1000 ms gives
// (1000 - 100) / 2000 * 100 = 45, and 50 ms gives 0 rather than a negative figure.
std::string percent(double v) { return std::to_string(std::clamp(v, 0.0, kPercent)); }

}  // namespace

bool Reverb::start(const plat::audio::PcmFormat& format, const ReverbParams& params, int maxFrames) {
    stop();
    if (format.bits != 16 || format.channels < 1 || format.channels > 2 || maxFrames <= 0)
        return false;
    // Reverberance follows the decay time, damping the high frequencies' shorter decay; one instance
    // takes every channel.
    const std::vector<std::string> args = {"-w", percent((params.timeMs - kMinTimeMs) / kTimeSpanMs * kPercent),
                                           percent((1.0 - params.highFrequencyRatio) * kPercent)};
    if (!effect_.start("reverb", args, format.rate, format.channels, true))
        return false;
    channels_ = format.channels;
    inputGain_ = static_cast<float>(std::pow(10.0, params.inputGainDb / 20.0));
    in_.assign(static_cast<size_t>(maxFrames) * channels_, 0);
    out_.assign(static_cast<size_t>(maxFrames) * channels_, 0);
    return true;
}

void Reverb::stop() { effect_.stop(); }

void Reverb::process(int16_t* pcm, int frames, float mixDb) {
    if (!effect_.running() || frames <= 0)
        return;
    // Frames beyond the maxFrames given to start stay dry, as the work buffers hold no more.
    const size_t samples = std::min(static_cast<size_t>(frames) * channels_, in_.size());
    if (inputGain_ == 1.0f) {
        for (size_t i = 0; i < samples; ++i)
            in_[i] = plat::sox::toSox(pcm[i]);
    } else {
        for (size_t i = 0; i < samples; ++i)
            in_[i] = static_cast<int32_t>(roundToInt(pcm[i] * inputGain_ * (1 << plat::sox::kSoxShift)));
    }
    // The effect may hand back fewer samples than it took; the rest of the buffer then keeps its
    // dry sound.
    const size_t given = effect_.flow(in_.data(), out_.data(), samples);
    const float wet = static_cast<float>(std::pow(10.0, mixDb / 20.0)) * plat::sox::kSoxUnit;
    for (size_t i = 0; i < given; ++i) {
        const long v = roundToInt(pcm[i] + wet * static_cast<float>(out_[i]));
        // Dry plus wet can pass the 16-bit range: 30000 + 5000 becomes 32767 instead of wrapping
        // to a negative sample.
        pcm[i] = static_cast<int16_t>(std::clamp(v, kMinSample, kMaxSample));
    }
}

}  // namespace micfx
