// The feature front end against values worked out from its definition: a
// silent frame, the lifter, a tone at 16 and 8 kHz against a plain DFT and
// filter bank written out here, deltas and accelerations of a ramp, and the
// removal of the cepstral mean.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Config.h"
#include "Features.h"
#include "recog/ModelTexts.h"

namespace {

using recog::FrontEnd;
using recog::FrontEndSettings;

FrontEndSettings partSettings(int rate) {
    recog::Config config;
    std::string error;
    EXPECT_TRUE(config.parse(recog::kParameterisationConfig, error)) << error;
    FrontEndSettings s = FrontEndSettings::fromConfig(config);
    recog::applyFrontEndRate(s, rate);
    EXPECT_EQ(s.check(), "");
    return s;
}

// One frame's c1..c12 and C0 by the book: zero mean, pre-emphasis, Hamming
// window, magnitudes of a plain DFT, triangular mel filters of half-width
// one channel spacing, floored logs, cosine transform and lifter.
std::vector<double> referenceFrame(const std::vector<float>& x, int rate, double hiFreq) {
    const int n = int(x.size());
    int fft = 1;
    while (fft < n)
        fft *= 2;
    std::vector<double> s(x.begin(), x.end());
    double mean = 0;
    for (double v : s)
        mean += v;
    mean /= n;
    for (double& v : s)
        v -= mean;
    for (int i = n - 1; i > 0; --i)
        s[i] -= 0.97 * s[i - 1];
    s[0] *= 0.03;
    for (int i = 0; i < n; ++i)
        s[i] *= 0.54 - 0.46 * std::cos(2 * M_PI * i / (n - 1));
    const int chans = 24;
    auto mel = [](double f) { return 1127.0 * std::log(1 + f / 700.0); };
    double lo = mel(60), hi = mel(hiFreq), step = (hi - lo) / (chans + 1);
    std::vector<double> bank(chans, 0.0);
    for (int k = 0; k <= fft / 2; ++k) {
        double re = 0, im = 0;
        for (int i = 0; i < n; ++i) {
            re += s[i] * std::cos(2 * M_PI * k * i / fft);
            im -= s[i] * std::sin(2 * M_PI * k * i / fft);
        }
        double m = mel(double(k) * rate / fft);
        if (m < lo || m >= hi)
            continue;
        for (int j = 0; j < chans; ++j) {
            double w = 1 - std::fabs(m - (lo + (j + 1) * step)) / step;
            if (w > 0)
                bank[j] += w * std::sqrt(re * re + im * im);
        }
    }
    for (double& b : bank)
        b = std::log(std::max(b, 1.0));
    std::vector<double> out(13);
    for (int i = 0; i <= 12; ++i) {
        double c = 0;
        for (int j = 0; j < chans; ++j)
            c += bank[j] * std::cos(M_PI * i * (j + 0.5) / chans);
        c *= std::sqrt(2.0 / chans);
        if (i > 0)
            out[i - 1] = c * (1 + 11 * std::sin(M_PI * i / 22));
        else
            out[12] = c;
    }
    return out;
}

std::vector<float> tone(int rate, double hz, double amplitude, size_t n) {
    std::vector<float> x(n);
    for (size_t i = 0; i < n; ++i)
        x[i] =
            float(amplitude * std::sin(2 * M_PI * hz * i / rate) + 0.3 * std::sin(2 * M_PI * 2.5 * hz * i / rate));
    return x;
}

TEST(FeaturesTest, SettingsOfTheFeatureConfiguration) {
    FrontEndSettings s16 = partSettings(16000), s8 = partSettings(8000);
    EXPECT_EQ(s16.windowSamples(), 400);
    EXPECT_EQ(s16.frameShift(), 160);
    EXPECT_EQ(s8.windowSamples(), 200);
    EXPECT_EQ(s8.frameShift(), 80);
    EXPECT_EQ(s8.hiFreq, 4000.0);
    EXPECT_EQ(s16.width(), 39);
    EXPECT_EQ(recog::parmKindName(s16.targetKind), "MFCC_D_A_Z_0");
    EXPECT_EQ(FrontEnd(s16).frameCount(16000), 98u);
    EXPECT_EQ(FrontEnd(s8).frameCount(8000), 98u);
    EXPECT_EQ(FrontEnd(s16).frameCount(399), 0u);
}

TEST(FeaturesTest, ASilentFrameHasAllCepstraZero) {
    FrontEnd fe(partSettings(16000));
    std::vector<float> dc(400, 1234.0f);  // a constant is silence once the frame mean is removed
    float out[13];
    fe.staticFrame(dc.data(), out);
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(out[i], 0.0f) << i;
}

TEST(FeaturesTest, AToneMatchesTheBookAtBothRates) {
    for (int rate : {16000, 8000}) {
        FrontEnd fe(partSettings(rate));
        std::vector<float> x = tone(rate, 440.0, 8000.0, size_t(rate / 40));
        float out[13];
        fe.staticFrame(x.data(), out);
        std::vector<double> ref = referenceFrame(x, rate, rate / 2.0);
        for (int i = 0; i < 13; ++i)
            EXPECT_NEAR(out[i], ref[i], 1e-3 * std::max(1.0, std::fabs(ref[i])))
                << "rate " << rate << " value " << i;
        // C0 is the scaled sum of the log filter outputs: far above 0 for a loud tone.
        EXPECT_GT(out[12], 20.0f) << rate;
    }
}

TEST(FeaturesTest, LifterOfTheFirstCepstrum) {
    // A frame whose only non-floored filter output gives c_i = sqrt(2/24) m cos(pi i (j - 0.5)/24)
    // times 1 + 11 sin(pi i / 22); the ratio c1 / raw c1 is the lifter, 2.5655.
    FrontEndSettings s = partSettings(16000);
    FrontEndSettings flat = s;
    flat.cepLifter = 0;
    std::vector<float> x = tone(16000, 1000.0, 5000.0, 400);
    float lifted[13], raw[13];
    FrontEnd(s).staticFrame(x.data(), lifted);
    FrontEnd(flat).staticFrame(x.data(), raw);
    EXPECT_NEAR(lifted[0] / raw[0], 1 + 11 * std::sin(M_PI / 22), 1e-4);
    EXPECT_NEAR(lifted[0] / raw[0], 2.5655, 1e-4);
    EXPECT_EQ(lifted[12], raw[12]);  // C0 is not liftered
}

TEST(FeaturesTest, DeltasAndAccelerationsOfARamp) {
    // Statics 0, 1, 2, ... : with a window of 2 the delta is
    // (1 (c[t+1] - c[t-1]) + 2 (c[t+2] - c[t-2])) / 10, the ends repeated.
    const int frames = 6, stride = 3;
    std::vector<float> f(frames * stride, 0.0f);
    for (int t = 0; t < frames; ++t)
        f[t * stride] = float(t);
    recog::regress(f.data(), frames, stride, 0, 1, 1, 2);
    const float deltas[] = {0.5f, 0.8f, 1.0f, 1.0f, 0.8f, 0.5f};
    for (int t = 0; t < frames; ++t)
        EXPECT_FLOAT_EQ(f[t * stride + 1], deltas[t]) << t;
    recog::regress(f.data(), frames, stride, 1, 2, 1, 2);
    const float accels[] = {0.13f, 0.15f, 0.08f, -0.08f, -0.15f, -0.13f};
    for (int t = 0; t < frames; ++t)
        EXPECT_NEAR(f[t * stride + 2], accels[t], 1e-6) << t;
}

TEST(FeaturesTest, MeanRemovalLeavesZeroMeanStatics) {
    FrontEnd fe(partSettings(16000));
    std::vector<float> x = tone(16000, 300.0, 3000.0, 16000);
    for (size_t i = 8000; i < x.size(); ++i)
        x[i] *= 0.1f;
    size_t n = fe.frameCount(x.size());
    std::vector<float> out(n * 39);
    fe.compute(x.data(), x.size(), out.data());
    for (int d = 0; d < 13; ++d) {
        double mean = 0;
        for (size_t t = 0; t < n; ++t)
            mean += out[t * 39 + d];
        EXPECT_NEAR(mean / n, 0.0, 1e-4) << d;
    }
    // The loud half stands above the quiet half in C0 once the mean is gone.
    EXPECT_GT(out[10 * 39 + 12], 0.0f);
    EXPECT_LT(out[(n - 10) * 39 + 12], 0.0f);
}

}  // namespace
