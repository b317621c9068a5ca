// How far a sound was shifted, as the pitch engine hears it: its pitch track
// of the plain and of the shifted sound, lined up, and the median of their
// difference. For the tests of the filter and of the chains that carry it.
#pragma once

#include "tonejudge/PjeCore.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace vocalshift::testing {

// One pitch a frame of this length: its window (2048 samples at 44100 Hz)
// holds two periods of the lowest voices.
constexpr int kTrackMs = 25;

// The pitch engine's track of the first channel of interleaved 16-bit PCM:
// semitones (69 = 440 Hz) per kTrackMs, 0 where it hears no pitch.
inline std::vector<float> pitchTrack(const std::vector<int16_t>& pcm, int channels, int rate) {
    CPjeCore engine;
    TSongEvalPara p{};
    p.voiceLevelDb = 40;
    p.pitchCeilingHz = 1500;
    p.pitchFloorHz = 50;
    p.frameMs = kTrackMs;
    p.frameSamples = kTrackMs * rate / 1000;
    p.zeroScoreSemitones = 6;
    p.fullScoreSemitones = 1;
    p.levelCount = 5;
    std::vector<float> track;
    if (!engine.PJE_Init(&p))
        return track;
    const size_t hop = static_cast<size_t>(p.frameSamples);
    const size_t frames = pcm.size() / static_cast<size_t>(channels);
    std::vector<float> frame(hop);
    for (size_t at = 0; at + hop <= frames; at += hop) {
        for (size_t i = 0; i < hop; ++i)
            frame[i] = static_cast<float>(pcm[(at + i) * static_cast<size_t>(channels)]) / 256.0f;  // 8-bit scale
        track.push_back(engine.PJE_frTrackPitch(frame.data(), static_cast<int>(hop), rate, 0, 0));
    }
    return track;
}

struct Shift {
    double semitones = 0;  // the median difference
    size_t frames = 0;     // the frames both tracks heard a pitch in
    int lagFrames = 0;     // the track frames the shifted sound came later by
};

// The shift of `shifted` against `plain`: the shifted track is lined up with
// a lag of 0 to `maxLagFrames` track frames (the one whose differences agree
// best), and the median of the differences over the frames where both hear
// a pitch is the shift.
inline Shift measureShift(const std::vector<float>& plain, const std::vector<float>& shifted,
                          int maxLagFrames = 8) {
    Shift best;
    double bestSpread = 1e9;
    for (int lag = 0; lag <= maxLagFrames; ++lag) {
        std::vector<double> d;
        for (size_t i = 0; i + static_cast<size_t>(lag) < shifted.size() && i < plain.size(); ++i)
            if (plain[i] > 0 && shifted[i + static_cast<size_t>(lag)] > 0)
                d.push_back(shifted[i + static_cast<size_t>(lag)] - plain[i]);
        if (d.size() < 10)
            continue;
        std::sort(d.begin(), d.end());
        const double median = d[d.size() / 2];
        std::vector<double> spread;
        for (double v : d)
            spread.push_back(std::fabs(v - median));
        std::nth_element(spread.begin(), spread.begin() + static_cast<long>(spread.size() / 2), spread.end());
        const double mad = spread[spread.size() / 2];
        if (mad < bestSpread) {
            bestSpread = mad;
            best = {median, d.size(), lag};
        }
    }
    return best;
}

}  // namespace vocalshift::testing
