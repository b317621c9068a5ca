// The feature front end: frames of audio become mel-frequency cepstra with
// C0, their deltas and accelerations, with the cepstral mean removed over
// the sentence (MFCC with any of the qualifiers _0, _D, _A, _Z).
//
// Per frame of WINDOWSIZE, every TARGETRATE (both in 100 ns units): the
// frame's mean is removed (ZMEANSOURCE), pre-emphasis x[i] - k x[i-1]
// (PREEMCOEF k; the first sample is scaled by 1 - k), a Hamming window
// (USEHAMMING), the magnitude spectrum of a power-of-two FFT (or the power
// spectrum with USEPOWER), NUMCHANS triangular filters spaced evenly on the
// mel scale 1127 ln(1 + f/700) between LOFREQ and HIFREQ, the log of each
// filter's output (floored at 1), the cosine transform
// c_i = sqrt(2/N) sum_j m_j cos(pi i (j - 0.5) / N) for i = 1..NUMCEPS and
// C0 = sqrt(2/N) sum_j m_j, and liftering c_i *= 1 + L/2 sin(pi i / L)
// (CEPLIFTER L). The vector is c_1..c_NUMCEPS, then C0. Deltas use the
// regression sum_t t (c[+t] - c[-t]) / (2 sum_t t^2) over DELTAWINDOW frames
// (accelerations: the same over the deltas with ACCWINDOW), the first and
// last frames repeated past the ends.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "ParmKind.h"

namespace recog {

class Config;

struct FrontEndSettings {
    std::string sourceFormat = "WAV";
    int headerSize = 0;
    double sourceRate = 625.0;     // sample period, 100 ns units
    double targetRate = 100000.0;  // frame period, 100 ns units
    double windowSize = 250000.0;  // 100 ns units
    bool zeroMeanSource = false;
    bool useHamming = true;
    double preEmphasis = 0.97;
    int numChannels = 20;
    double loFreq = -1.0;  // below 0: 0 Hz
    double hiFreq = -1.0;  // below 0 or above the Nyquist frequency: the Nyquist frequency
    bool usePower = false;
    int numCeps = 12;
    int cepLifter = 22;
    int deltaWindow = 2;
    int accWindow = 2;
    ParmKind targetKind;

    // Settings from a configuration (module HPARM, or none); unset ones keep
    // their defaults. Malformed values raise a fatal error.
    static FrontEndSettings fromConfig(const Config& config);

    // Empty when the front end can compute these settings, else the reason.
    std::string check() const;

    int windowSamples() const;
    int frameShift() const;
    double sampleRate() const { return 1.0e7 / sourceRate; }
    int staticWidth() const { return numCeps + (targetKind.has(kQualC0) ? 1 : 0); }
    int width() const;
};

// Thread contract: one front end serves one thread at a time (its frame
// buffers are reused).
class FrontEnd {
public:
    // The settings must pass check().
    explicit FrontEnd(const FrontEndSettings& settings);

    int width() const { return width_; }
    int staticWidth() const { return staticWidth_; }
    // Number of whole frames in `samples` samples.
    size_t frameCount(size_t samples) const;

    // Computes frameCount(n) vectors of width() floats into `out`.
    void compute(const float* samples, size_t n, float* out) const;

    // The static part of one frame of windowSamples() samples.
    void staticFrame(const float* samples, float* out) const;

private:
    void fft(std::vector<double>& re, std::vector<double>& im) const;

    FrontEndSettings settings_;
    int window_;
    int shift_;
    int fftSize_;
    int staticWidth_;
    int width_;
    std::vector<double> hamming_;
    std::vector<double> cosTable_;
    std::vector<double> sinTable_;
    std::vector<int> bitReverse_;
    int firstBin_ = 0;
    int lastBin_ = 0;
    std::vector<int> binChannel_;    // lower channel of each bin (0 = none), channels counted from 1
    std::vector<double> binWeight_;  // weight of the lower channel; the upper one gets 1 - weight
    std::vector<double> dct_;        // (numCeps + 1) x numChannels, row 0 for C0
    std::vector<double> lifter_;
    mutable std::vector<double> re_, im_;  // one frame's spectrum, reused from frame to frame
};

// Sets the front end to audio of `sampleRate` Hz: 8000 gives a sample period
// of 1250 (100 ns units) and a filter bank up to 4000 Hz; any other rate 625
// and 8000 Hz.
void applyFrontEndRate(FrontEndSettings& settings, int sampleRate);

// Appends regression coefficients: for every frame, `width` values starting
// at `from` are differenced over `window` frames into the `width` values
// starting at `to`. Frames are `stride` floats apart.
void regress(float* frames, size_t count, int stride, int from, int to, int width, int window);

// Removes, over all frames, the mean of `width` values starting at `from`.
void removeMean(float* frames, size_t count, int stride, int from, int width);

}  // namespace recog
