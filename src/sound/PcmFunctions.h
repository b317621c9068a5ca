// Small functions on 16-bit signed PCM, stereo interleaved (left first)
// unless stated, shared by the parts of the sound module.
#pragma once

#include "platform/Sync.h"

#include <cstdint>
#include <vector>

namespace sonmod {

constexpr int kLevelMax = 100;

// The level 0..100 of a block of `values` 16-bit values: the largest
// magnitude of the left samples (values 0, 2, 4 ...) × 100 / 32768,
// truncated (−32768 gives 100, 32767 gives 99).
int pcmLevel(int values, const int16_t* samples);

// The levels of the last 16 frames, oldest first. Thread contract: written
// by the processing thread, copied by any thread, under its lock.
class LevelWindow {
public:
    static constexpr int kSize = 16;
    // Drops the oldest level and adds the frame's (`values` 16-bit values).
    void push(int values, const int16_t* samples);
    void copy(uint8_t (&out)[kSize]);

private:
    plat::CriticalSection lock_;
    uint8_t levels_[kSize] = {};
};

// destination[i] = source[2i] for i < m (the destination may be the source);
// 2m, or -1 for a null source, m < 1, an odd m, or `sourceValues` > 2m.
int leftChannel(int m, const int16_t* source, int16_t* destination, int sourceValues);

// out[i] = the signed high byte of the left sample of frame (a − c + i) as a
// float, for i < c: the last c of `a` frames; c, or -1 for a null output or a < c.
int highBytesAsFloats(int c, int a, const int16_t* samples, float* out);

// Scales every sample of the buffer (16-bit values, or bytes without
// `sixteenBit`) by `factor`, truncating; 0, or -1 for a null buffer or a
// factor outside 0.0..1.0.
int volumeScale(int bytes, void* buffer, bool sixteenBit, float factor);

// A linear resampler of stereo frames that carries on from call to call.
// Thread contract: one thread at a time.
class Resampler {
public:
    // `frames` input frames at `sourceRate` to `*outFrames` frames at
    // `targetRate` (frames × up / down, up and down the rates divided by
    // their greatest common divisor); null for a rate of 0. Output frame i
    // sits at input position i × down / up between the input frame before it
    // and the one at it; before the first input frame stands the last input
    // frame of the previous call (silence at the start). The result is valid
    // until the next call.
    const int16_t* resample(int sourceRate, const int16_t* input, int targetRate, int frames, int* outFrames);
    int up() const { return up_; }
    int down() const { return down_; }

private:
    std::vector<int16_t> out_;
    int16_t lastLeft_ = 0, lastRight_ = 0;
    int sourceRate_ = 0, targetRate_ = 0;
    int up_ = 0, down_ = 0;
};

}  // namespace sonmod
