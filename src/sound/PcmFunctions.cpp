#include "PcmFunctions.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <numeric>

namespace sonmod {

namespace {
constexpr int32_t kFullScale = 32768;
}

int pcmLevel(int values, const int16_t* samples) {
    if (!samples || values <= 0)
        return 0;
    int32_t peak = 0;
    for (int i = 0; i < values; i += 2) {
        const int32_t v = std::abs(static_cast<int32_t>(samples[i]));
        if (v > peak)
            peak = v;
    }
    return static_cast<int>(peak * kLevelMax / kFullScale);
}

void LevelWindow::push(int values, const int16_t* samples) {
    const auto level = static_cast<uint8_t>(pcmLevel(values, samples));
    std::lock_guard<plat::CriticalSection> g(lock_);
    std::memmove(levels_, levels_ + 1, kSize - 1);
    levels_[kSize - 1] = level;
}

void LevelWindow::copy(uint8_t (&out)[kSize]) {
    std::lock_guard<plat::CriticalSection> g(lock_);
    std::memcpy(out, levels_, kSize);
}

int leftChannel(int m, const int16_t* source, int16_t* destination, int sourceValues) {
    if (!source || !destination || m < 1 || m % 2 != 0 || sourceValues > 2 * m)
        return -1;
    for (int i = 0; i < m; ++i)
        destination[i] = source[2 * i];
    return 2 * m;
}

int highBytesAsFloats(int c, int a, const int16_t* samples, float* out) {
    if (!out || !samples || c < 0 || a < c)
        return -1;
    for (int i = 0; i < c; ++i) {
        const int16_t left = samples[2 * (a - c + i)];
        out[i] = static_cast<float>(static_cast<int8_t>(static_cast<uint16_t>(left) >> 8));
    }
    return c;
}

int volumeScale(int bytes, void* buffer, bool sixteenBit, float factor) {
    if (!buffer || !(factor >= 0.0f && factor <= 1.0f))
        return -1;
    if (sixteenBit) {
        auto* s = static_cast<int16_t*>(buffer);
        for (int i = 0; i < bytes / 2; ++i)
            s[i] = static_cast<int16_t>(static_cast<int>(factor * s[i]));
    } else {
        auto* b = static_cast<uint8_t*>(buffer);
        for (int i = 0; i < bytes; ++i)
            b[i] = static_cast<uint8_t>(static_cast<int>(factor * b[i]));
    }
    return 0;
}

const int16_t* Resampler::resample(int sourceRate, const int16_t* input, int targetRate, int frames,
                                   int* outFrames) {
    if (outFrames)
        *outFrames = 0;
    if (sourceRate != sourceRate_ || targetRate != targetRate_) {
        if (sourceRate <= 0 || targetRate <= 0)
            return nullptr;
        const int g = std::gcd(sourceRate, targetRate);
        up_ = targetRate / g;
        down_ = sourceRate / g;
        sourceRate_ = sourceRate;
        targetRate_ = targetRate;
    }
    if (!input || frames <= 0)
        return nullptr;
    const int64_t up = up_, down = down_;
    const int n = static_cast<int>(frames * up / down);
    if (out_.size() < static_cast<size_t>(2 * n))
        out_.resize(static_cast<size_t>(2 * n));
    int16_t* out = out_.data();
    for (int i = 0; i < n; ++i) {
        const int64_t pos = i * down;
        const int p = static_cast<int>(pos / up);
        const int64_t r = pos % up;
        int32_t earlyL, earlyR;
        if (p == 0) {
            earlyL = lastLeft_;
            earlyR = lastRight_;
        } else {
            earlyL = input[2 * (p - 1)];
            earlyR = input[2 * (p - 1) + 1];
        }
        const int32_t laterL = input[2 * p], laterR = input[2 * p + 1];
        // The step is truncated toward zero, as integer division does.
        out[2 * i] = static_cast<int16_t>(earlyL + static_cast<int32_t>((laterL - earlyL) * r / up));
        out[2 * i + 1] = static_cast<int16_t>(earlyR + static_cast<int32_t>((laterR - earlyR) * r / up));
    }
    lastLeft_ = input[2 * (frames - 1)];
    lastRight_ = input[2 * (frames - 1) + 1];
    if (outFrames)
        *outFrames = n;
    return out;
}

}  // namespace sonmod
