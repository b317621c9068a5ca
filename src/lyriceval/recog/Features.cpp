/*
 * Turns blocks of audio samples into feature vectors and checks the settings that shape them.
 * Settings are read first, then adjusted to the sample rate and passed through the check, because
 * the constructor copies them, sizes its buffers and tables from them and does not test them
 * again. After that, each frame goes through windowing, transform, filter bank and cosine
 * transform into the static part of its row. Mean removal and the two regressions then work in
 * place on the finished rows, each step reading what an earlier one wrote. The spectrum buffers
 * are shared by successive frames, even though the computing methods are const.
 */
#include "Features.h"

#include <algorithm>
#include <cmath>

#include "Config.h"
#include "Errors.h"

namespace recog {
namespace {

constexpr const char* kModule = "HPARM";
// Also a power of two, so the transform size never exceeds it.
constexpr int kMaxWindowSamples = 1 << 16;
// Sizes the fixed filter array in staticFrame, so the check against it must stay.
constexpr int kMaxChannels = 128;
constexpr int kMaxRegressWindow = 20;
// Keeps the logarithm of an empty filter at 0 instead of minus infinity.
constexpr double kLogFloor = 1.0;

double mel(double hz) { return 1127.0 * std::log(1.0 + hz / 700.0); }

}  // namespace

// The struct's defaults serve as fallbacks, except for the target kind, which falls back to
// MFCC_0. Ranges are left to check().
FrontEndSettings FrontEndSettings::fromConfig(const Config& c) {
    FrontEndSettings s;
    s.sourceFormat = c.getString(kModule, "SOURCEFORMAT", s.sourceFormat);
    s.headerSize = c.getInt(kModule, "HEADERSIZE", s.headerSize);
    s.sourceRate = c.getDouble(kModule, "SOURCERATE", s.sourceRate);
    s.targetRate = c.getDouble(kModule, "TARGETRATE", s.targetRate);
    s.windowSize = c.getDouble(kModule, "WINDOWSIZE", s.windowSize);
    s.zeroMeanSource = c.getBool(kModule, "ZMEANSOURCE", s.zeroMeanSource);
    s.useHamming = c.getBool(kModule, "USEHAMMING", s.useHamming);
    s.preEmphasis = c.getDouble(kModule, "PREEMCOEF", s.preEmphasis);
    s.numChannels = c.getInt(kModule, "NUMCHANS", s.numChannels);
    s.loFreq = c.getDouble(kModule, "LOFREQ", s.loFreq);
    s.hiFreq = c.getDouble(kModule, "HIFREQ", s.hiFreq);
    s.usePower = c.getBool(kModule, "USEPOWER", s.usePower);
    s.numCeps = c.getInt(kModule, "NUMCEPS", s.numCeps);
    s.cepLifter = c.getInt(kModule, "CEPLIFTER", s.cepLifter);
    s.deltaWindow = c.getInt(kModule, "DELTAWINDOW", s.deltaWindow);
    s.accWindow = c.getInt(kModule, "ACCWINDOW", s.accWindow);
    std::string kind = c.getString(kModule, "TARGETKIND", "MFCC_0");
    if (!parseParmKind(kind, s.targetKind))
        fail(Err::ParmKind, "unknown target kind %.60s", kind.c_str());
    return s;
}

// Returns the first reason found. The order matters: the rates are bounded before windowSamples()
// and frameShift() divide by the sample period.
std::string FrontEndSettings::check() const {
    const unsigned computable = kQualC0 | kQualDelta | kQualAccel | kQualZeroMean;
    if (targetKind.base != BaseKind::Mfcc || (targetKind.qualifiers & ~computable))
        return "target kind " + parmKindName(targetKind) + " cannot be computed";
    // compute() derives accelerations from the delta block, which must therefore exist.
    if (targetKind.has(kQualAccel) && !targetKind.has(kQualDelta))
        return "accelerations need deltas";
    // Written as a negated range so that NaN, which fails every comparison, is rejected too.
    if (!(sourceRate >= 1.0 && sourceRate <= 1.0e6))
        return "source rate out of range";
    if (!(targetRate >= 1.0 && windowSize >= 1.0))
        return "frame rate or window size out of range";
    // A window of one sample would make the Hamming formula divide by zero, hence the minimum of
    // 2.
    int w = windowSamples(), s = frameShift();
    if (w < 2 || w > kMaxWindowSamples || s < 1 || s > kMaxWindowSamples)
        return "window or frame shift out of range";
    if (numChannels < 2 || numChannels > kMaxChannels)
        return "number of channels out of range";
    if (numCeps < 1 || numCeps > numChannels)
        return "number of cepstra out of range";
    if (cepLifter < 0 || cepLifter > 1000)
        return "cepstral lifter out of range";
    if (!(preEmphasis >= 0.0 && preEmphasis < 1.0))
        return "pre-emphasis out of range";
    // A window of at least 1 keeps the divisor in regress() above zero.
    if (deltaWindow < 1 || deltaWindow > kMaxRegressWindow || accWindow < 1 || accWindow > kMaxRegressWindow)
        return "regression window out of range";
    // The same clamping as in the constructor; change both together. With lo below hi the channel
    // centres are distinct, so the bin weights have a nonzero divisor.
    double nyquist = sampleRate() / 2.0;
    double lo = loFreq < 0 ? 0.0 : loFreq;
    double hi = (hiFreq < 0 || hiFreq > nyquist) ? nyquist : hiFreq;
    if (!(lo < hi))
        return "filter bank edges out of order";
    return std::string();
}

// Rounds to the nearest sample: 250000 / 625 gives 400. Huge ratios become one past the limit
// before the cast, since converting an out-of-range double to int is undefined, and check() then
// rejects them.
int FrontEndSettings::windowSamples() const {
    double n = windowSize / sourceRate;
    return n > kMaxWindowSamples + 1 ? kMaxWindowSamples + 1 : static_cast<int>(n + 0.5);
}

int FrontEndSettings::frameShift() const {
    double n = targetRate / sourceRate;
    return n > kMaxWindowSamples + 1 ? kMaxWindowSamples + 1 : static_cast<int>(n + 0.5);
}

// With 12 cepstra and C0 the static part is 13 wide; deltas and accelerations bring the row to 39.
int FrontEndSettings::width() const {
    int n = staticWidth();
    int blocks = 1 + (targetKind.has(kQualDelta) ? 1 : 0) + (targetKind.has(kQualAccel) ? 1 : 0);
    return n * blocks;
}

FrontEnd::FrontEnd(const FrontEndSettings& s)
    : settings_(s),
      window_(s.windowSamples()),
      shift_(s.frameShift()),
      staticWidth_(s.staticWidth()),
      width_(s.width()) {
    // Smallest power of two that holds the window: 400 samples need 512 points, the rest being
    // zeros.
    fftSize_ = 2;
    while (fftSize_ < window_)
        fftSize_ *= 2;
    re_.resize(fftSize_);
    im_.resize(fftSize_);
    hamming_.resize(window_);
    for (int i = 0; i < window_; ++i)
        hamming_[i] = 0.54 - 0.46 * std::cos(2.0 * M_PI * i / (window_ - 1));
    // Half a turn of twiddle factors is enough for the butterflies; the negative sine gives the
    // forward transform.
    cosTable_.resize(fftSize_ / 2);
    sinTable_.resize(fftSize_ / 2);
    for (int i = 0; i < fftSize_ / 2; ++i) {
        cosTable_[i] = std::cos(2.0 * M_PI * i / fftSize_);
        sinTable_[i] = -std::sin(2.0 * M_PI * i / fftSize_);
    }
    bitReverse_.resize(fftSize_);
    int bits = 0;
    while ((1 << bits) < fftSize_)
        ++bits;
    // Mirrors the index bits: with 8 points, 1 (001) maps to 4 (100).
    for (int i = 0; i < fftSize_; ++i) {
        int r = 0;
        for (int b = 0; b < bits; ++b)
            if (i & (1 << b))
                r |= 1 << (bits - 1 - b);
        bitReverse_[i] = r;
    }

    // Filter bank: channel centres evenly spaced in mel, edges at the band's ends.
    const int m = s.numChannels;
    double fs = s.sampleRate();
    double nyquist = fs / 2.0;
    double lo = s.loFreq < 0 ? 0.0 : s.loFreq;
    double hi = (s.hiFreq < 0 || s.hiFreq > nyquist) ? nyquist : s.hiFreq;
    double mlo = mel(lo), mhi = mel(hi);
    // Entries 1 to m are the channel peaks; 0 and m + 1 are the band's edges.
    std::vector<double> centre(m + 2);
    for (int j = 0; j <= m + 1; ++j)
        centre[j] = mlo + (mhi - mlo) * j / (m + 1);
    // Starts as an empty range. If no bin falls inside the band it stays empty and staticFrame
    // skips the accumulation.
    firstBin_ = fftSize_ / 2 + 1;
    lastBin_ = -1;
    binChannel_.assign(fftSize_ / 2 + 1, -1);
    binWeight_.assign(fftSize_ / 2 + 1, 0.0);
    for (int k = 0; k <= fftSize_ / 2; ++k) {
        double mk = mel(k * fs / fftSize_);
        if (mk < centre[0] || mk >= centre[m + 1])
            continue;
        // Finds the last centre at or below the bin. The weight falls linearly from there to the
        // next centre: between centres 100 and 200, a bin at 125 gives 0.75 to the lower channel
        // and 0.25 to the upper.
        int j = 0;
        while (j < m && mk >= centre[j + 1])
            ++j;
        binChannel_[k] = j;
        binWeight_[k] = (centre[j + 1] - mk) / (centre[j + 1] - centre[j]);
        firstBin_ = std::min(firstBin_, k);
        lastBin_ = std::max(lastBin_, k);
    }

    dct_.resize(size_t(s.numCeps + 1) * m);
    double norm = std::sqrt(2.0 / m);
    for (int i = 0; i <= s.numCeps; ++i)
        for (int j = 1; j <= m; ++j)
            dct_[size_t(i) * m + (j - 1)] = norm * std::cos(M_PI * i * (j - 0.5) / m);
    // Entry 0 stays 1. A lifter of 0 leaves all factors at 1 and avoids dividing by zero; with 22,
    // coefficient 11 is scaled by 1 + 11 = 12.
    lifter_.resize(s.numCeps + 1, 1.0);
    if (s.cepLifter > 0)
        for (int i = 1; i <= s.numCeps; ++i)
            lifter_[i] = 1.0 + s.cepLifter / 2.0 * std::sin(M_PI * i / s.cepLifter);
}

// The early return keeps the unsigned subtraction from wrapping. With window 400 and shift 160,
// 1000 samples give 600 / 160 + 1 = 4 frames, and the last 120 samples are unused.
size_t FrontEnd::frameCount(size_t samples) const {
    if (samples < size_t(window_))
        return 0;
    return (samples - window_) / shift_ + 1;
}

// In-place radix-2 transform: inputs are put in bit-reversed order, then blocks of doubling length
// are merged. Both arrays must hold fftSize_ values.
void FrontEnd::fft(std::vector<double>& re, std::vector<double>& im) const {
    const int n = fftSize_;
    for (int i = 0; i < n; ++i) {
        int r = bitReverse_[i];
        // Swaps each pair once; swapping again from the other index would undo it.
        if (r > i) {
            std::swap(re[i], re[r]);
            std::swap(im[i], im[r]);
        }
    }
    for (int len = 2; len <= n; len *= 2) {
        int step = n / len;
        for (int start = 0; start < n; start += len) {
            for (int k = 0; k < len / 2; ++k) {
                double wr = cosTable_[k * step], wi = sinTable_[k * step];
                int a = start + k, b = a + len / 2;
                double tr = re[b] * wr - im[b] * wi;
                double ti = re[b] * wi + im[b] * wr;
                // The lower half is written first because it needs the old value at a.
                re[b] = re[a] - tr;
                im[b] = im[a] - ti;
                re[a] += tr;
                im[a] += ti;
            }
        }
    }
}

void FrontEnd::staticFrame(const float* samples, float* out) const {
    std::vector<double>& re = re_;
    std::vector<double>& im = im_;
    // The last frame's spectrum is still here, and the padding past the window must be zero.
    std::fill(re.begin(), re.end(), 0.0);
    std::fill(im.begin(), im.end(), 0.0);
    for (int i = 0; i < window_; ++i)
        re[i] = samples[i];
    if (settings_.zeroMeanSource) {
        double mean = 0;
        for (int i = 0; i < window_; ++i)
            mean += re[i];
        mean /= window_;
        for (int i = 0; i < window_; ++i)
            re[i] -= mean;
    }
    double k = settings_.preEmphasis;
    if (k > 0) {
        // Runs backwards so that each step still sees the unfiltered previous sample.
        for (int i = window_ - 1; i > 0; --i)
            re[i] -= k * re[i - 1];
        re[0] *= 1.0 - k;
    }
    if (settings_.useHamming)
        for (int i = 0; i < window_; ++i)
            re[i] *= hamming_[i];
    fft(re, im);

    const int m = settings_.numChannels;
    double bank[kMaxChannels + 2] = {0};
    for (int b = firstBin_; b <= lastBin_; ++b) {
        int j = binChannel_[b];
        if (j < 0)
            continue;
        double power = re[b] * re[b] + im[b] * im[b];
        double v = settings_.usePower ? power : std::sqrt(power);
        double w = binWeight_[b];
        // Channels count from 1. Below the first peak j is 0 and only the upper channel gets a
        // share; above the last, only the lower one does.
        if (j >= 1)
            bank[j] += w * v;
        if (j + 1 <= m)
            bank[j + 1] += (1.0 - w) * v;
    }
    for (int j = 1; j <= m; ++j)
        bank[j] = std::log(std::max(bank[j], kLogFloor));

    const int nc = settings_.numCeps;
    for (int i = 1; i <= nc; ++i) {
        double c = 0;
        const double* row = &dct_[size_t(i) * m];
        for (int j = 0; j < m; ++j)
            c += row[j] * bank[j + 1];
        out[i - 1] = static_cast<float>(c * lifter_[i]);
    }
    // C0 follows the cepstra and is not liftered; its coefficients are row 0 of dct_.
    if (settings_.targetKind.has(kQualC0)) {
        double c = 0;
        for (int j = 0; j < m; ++j)
            c += dct_[j] * bank[j + 1];
        out[nc] = static_cast<float>(c);
    }
}

// The caller provides frameCount(n) * width() floats. The mean covers the frames of this call, so
// a sentence must be passed whole.
void FrontEnd::compute(const float* samples, size_t n, float* out) const {
    size_t frames = frameCount(n);
    for (size_t t = 0; t < frames; ++t)
        staticFrame(samples + t * shift_, out + t * width_);
    if (settings_.targetKind.has(kQualZeroMean))
        removeMean(out, frames, width_, 0, staticWidth_);
    if (settings_.targetKind.has(kQualDelta))
        regress(out, frames, width_, 0, staticWidth_, staticWidth_, settings_.deltaWindow);
    // Must follow the delta step, whose output it reads: with 13 static values it goes from column
    // 13 to column 26.
    if (settings_.targetKind.has(kQualAccel))
        regress(out, frames, width_, staticWidth_, 2 * staticWidth_, staticWidth_, settings_.accWindow);
}

// Call this before building a FrontEnd, which fixes its sample counts on construction. The default
// window becomes 200 samples at 8000 Hz and 400 otherwise.
void applyFrontEndRate(FrontEndSettings& s, int sampleRate) {
    constexpr int kRate8k = 8000;
    constexpr double kSourceRate8k = 1250.0, kHiFreq8k = 4000.0;
    constexpr double kSourceRate16k = 625.0, kHiFreq16k = 8000.0;
    s.sourceRate = sampleRate == kRate8k ? kSourceRate8k : kSourceRate16k;
    s.hiFreq = sampleRate == kRate8k ? kHiFreq8k : kHiFreq16k;
}

// The two column ranges must not overlap, since later frames still read the source values of
// earlier ones. For window 2 the divisor is 10; on the ramp 0, 1, 2, 3, 4 the middle frame gives
// (1 * 2 + 2 * 4) / 10 = 1, and the first, with its repeated edge, 0.5.
void regress(float* frames, size_t count, int stride, int from, int to, int width, int window) {
    if (count == 0)
        return;
    double denom = 0;
    for (int d = 1; d <= window; ++d)
        denom += 2.0 * d * d;
    const long last = static_cast<long>(count) - 1;
    for (size_t t = 0; t < count; ++t) {
        for (int i = 0; i < width; ++i) {
            double sum = 0;
            for (int d = 1; d <= window; ++d) {
                // Signed arithmetic lets the index drop below zero before it is clamped.
                long ahead = std::min<long>(long(t) + d, last);
                long behind = std::max<long>(long(t) - d, 0);
                sum += d * (double(frames[size_t(ahead) * stride + from + i]) -
                            double(frames[size_t(behind) * stride + from + i]));
            }
            frames[t * stride + to + i] = static_cast<float>(sum / denom);
        }
    }
}

// Works column by column; a single frame becomes all zeros.
void removeMean(float* frames, size_t count, int stride, int from, int width) {
    if (count == 0)
        return;
    for (int i = 0; i < width; ++i) {
        double mean = 0;
        for (size_t t = 0; t < count; ++t)
            mean += frames[t * stride + from + i];
        mean /= double(count);
        for (size_t t = 0; t < count; ++t)
            frames[t * stride + from + i] = static_cast<float>(frames[t * stride + from + i] - mean);
    }
}

}  // namespace recog
