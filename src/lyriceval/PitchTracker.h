// A streaming autocorrelation pitch tracker: one value per 10 ms in
// semitones (69 = 440 Hz, 0 = unvoiced), from up to 15 candidates per
// frame and a path through them over a sliding window of recent frames.
//
// Thread contract: one tracker per engine thread; no state is shared, except
// the two constant configurations, made once per process.
#pragma once

#include <array>
#include <complex>
#include <cstdint>
#include <memory>
#include <vector>

#include "RealFft.h"

namespace lyrisco {

struct PitchTrackerParams {
    int sampleRate;
    double samplePeriod;
    double pitchFloor;
    double periodsPerWindow;
    double silenceThreshold;
    double voicingThreshold;
    double octaveCost;
    double octaveJumpCost;
    double voicedUnvoicedCost;
    double pitchCeiling;
    double globalPeak;
    double interpolationDepth;
    int windowLength;    // N
    int halfWindow;      // N / 2
    int periodLength;    // P
    int halfPeriod;      // P / 2 + 1
    int longestLag;      // min(N / periods per window + 2, N)
    int normalisedLags;  // L
    int fftSize;         // M
    // Streaming: the input ring, the hop between frames, the samples that
    // must be waiting before a frame is cut.
    int ringLength;
    int hop;
    int samplesPerFrame;
    std::vector<double> window;                 // N
    std::vector<double> windowAutocorrelation;  // M, normalised
};

// The two configurations, made on first use.
const PitchTrackerParams& PitchParams16k();
const PitchTrackerParams& PitchParams8k();

class CPitchTracker {
public:
    static constexpr int kMaxCandidates = 15;
    static constexpr int kFrameRing = 100;
    static constexpr int kPathWindow = 20;
    static constexpr int kMaxOutput = 1000;

    struct Candidate {
        double frequency;  // Hz, 0 = unvoiced
        double strength;
        double octaves;  // log2 of the frequency, for the path's octave jumps (0 when unvoiced)
    };
    struct Frame {
        double intensity;
        int count;
        Candidate candidates[kMaxCandidates];
        int chosen;
    };

    CPitchTracker();
    void Init(const PitchTrackerParams& params);
    void Reset();

    // Appends 16-bit samples and writes one value per newly final frame into
    // `out` (room for `capacity` values; kMaxOutput from the engine); returns
    // how many. Input of any length is taken in pieces that keep the unread
    // samples and the frames of the path window intact.
    int Process(const int16_t* samples, int count, float* out, int capacity = kMaxOutput);

    // The most samples one piece may add.
    int MaxPieceSamples() const { return m_params->ringLength - m_params->samplesPerFrame; }

    int64_t FramesAnalysed() const { return m_analysed; }

private:
    int processPiece(const int16_t* samples, int count, float* out, int capacity);
    void analyseFrame(const float* x);
    double interpolate(double lag) const;
    void findPath(int64_t first, int64_t last);

    const PitchTrackerParams* m_params = nullptr;
    std::vector<float> m_ring;  // ring plus mirror of its first N samples
    int m_read = 0;
    int m_write = 0;
    int m_waiting = 0;  // samples between the read and the write position
    std::array<Frame, kFrameRing> m_frames;
    int64_t m_analysed = 0;
    int64_t m_final = 0;

    std::unique_ptr<RealFft> m_fft;
    std::vector<double> m_frame;  // M
    std::vector<std::complex<double>> m_spectrum;
    std::vector<double> m_autocorrelation;  // M
    std::vector<double> m_r;                // 0 ... L
    float m_score[kFrameRing][kMaxCandidates];
    int m_back[kFrameRing][kMaxCandidates];
};

}  // namespace lyrisco
