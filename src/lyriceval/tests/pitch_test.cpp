// The real FFT against a plain DFT; the pitch tracker on tones, silence and
// its start-up; the sentence pitch collector's timing, gain and completion.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "PitchCollector.h"
#include "PitchTracker.h"
#include "RealFft.h"

namespace {

using namespace lyrisco;

// Each sample is rounded to the nearest integer. The amplitude must stay within 32767, the limit
// of int16_t; the default of 8000 is well below it.
std::vector<int16_t> Tone(double hz, int rate, double seconds, double amplitude = 8000) {
    std::vector<int16_t> s(size_t(seconds * rate));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = int16_t(std::lround(amplitude * std::sin(2 * M_PI * hz * double(i) / rate)));
    return s;
}

// The tracker's values for `pcm`, fed in chunks of `chunk` samples.
std::vector<float> Track(CPitchTracker& t, const std::vector<int16_t>& pcm, int chunk) {
    // `out` is reused for each call, and only its first `got` values belong to that call; the rest
    // may be left from an earlier one. A call may also return none.
    std::vector<float> all, out(CPitchTracker::kMaxOutput);
    for (size_t at = 0; at < pcm.size(); at += size_t(chunk)) {
        // The last chunk may be shorter: 1000 samples in chunks of 800 give 800 and then 200.
        const int n = int(std::min(pcm.size() - at, size_t(chunk)));
        const int got = t.Process(pcm.data() + at, n, out.data());
        all.insert(all.end(), out.begin(), out.begin() + got);
    }
    return all;
}

TEST(RealFft, MatchesAPlainDftAndInvertsItself) {
    const int n = 64;
    // The fixed seed gives the same input in each run, so a failure can be repeated.
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<double> x(n), back(n);
    for (double& v : x)
        v = u(rng);
    RealFft fft(n);
    // For real input the upper bins mirror the lower ones as conjugates, so n / 2 + 1 = 33 bins
    // describe all 64 samples.
    std::vector<std::complex<double>> bins(n / 2 + 1);
    fft.Forward(x.data(), bins.data());
    for (int k = 0; k <= n / 2; ++k) {
        std::complex<double> want = 0;
        // The plain sum has no scaling factor, so Forward must not have one either.
        for (int j = 0; j < n; ++j)
            want += x[size_t(j)] * std::polar(1.0, -2 * M_PI * k * j / n);
        EXPECT_NEAR(bins[size_t(k)].real(), want.real(), 1e-9) << "bin " << k;
        EXPECT_NEAR(bins[size_t(k)].imag(), want.imag(), 1e-9) << "bin " << k;
    }
    // The input returns at its old size without a division here, so the factor 1 / n must lie
    // within Inverse.
    fft.Inverse(bins.data(), back.data());
    for (int j = 0; j < n; ++j)
        EXPECT_NEAR(back[size_t(j)], x[size_t(j)], 1e-12) << j;
}

TEST(PitchTracker, ConfigurationsAsDerived) {
    const PitchTrackerParams& a = PitchParams16k();
    const PitchTrackerParams& b = PitchParams8k();
    // The values are compared as one list, so the order of the fields must match the order of the
    // numbers: 550 is windowLength and 1024 is fftSize at 16 kHz.
    EXPECT_EQ(std::vector<int>({a.windowLength, a.halfWindow, a.periodLength, a.halfPeriod, a.longestLag,
                                a.normalisedLags, a.fftSize}),
              std::vector<int>({550, 275, 160, 81, 185, 275, 1024}));
    EXPECT_EQ(std::vector<int>({b.windowLength, b.halfWindow, b.periodLength, b.halfPeriod, b.longestLag,
                                b.normalisedLags, b.fftSize}),
              std::vector<int>({276, 138, 133, 67, 94, 138, 512}));
    // Lag 0 is the reference of the normalised autocorrelation, so it is exactly 1 and later lags
    // fall below it.
    EXPECT_DOUBLE_EQ(a.windowAutocorrelation[0], 1.0);
    EXPECT_LT(a.windowAutocorrelation[100], 1.0);
    // Index 274 stands for the 275th point of a Hann window over 551, so the window's first stored
    // value is not the zero at its edge. Here the value is close to 1, near the middle.
    EXPECT_NEAR(a.window[274], 0.5 - 0.5 * std::cos(2 * M_PI * 275 / 551), 1e-15);
}

// Pitch is on the MIDI scale, where 440 Hz is 69 and an octave is 12: 220 Hz gives 69 - 12 = 57.
TEST(PitchTracker, A220HzToneIsAbout57AtBothRates) {
    for (int rate : {16000, 8000}) {
        CPitchTracker t;
        t.Init(rate == 16000 ? PitchParams16k() : PitchParams8k());
        // rate / 20 is 50 ms of samples: 800 at 16 kHz and 400 at 8 kHz.
        std::vector<float> v = Track(t, Tone(220, rate, 1.0), rate / 20);
        ASSERT_GT(v.size(), 60u) << rate;
        // The five values at each end are left out, since the tone starts and stops there. Adding
        // 5 to `i` avoids a subtraction from the unsigned size, which would wrap for a short
        // vector.
        for (size_t i = 5; i + 5 < v.size(); ++i)
            EXPECT_NEAR(v[i], 57.0, 0.05) << rate << " Hz, frame " << i;
    }
}

TEST(PitchTracker, SilenceIsUnvoiced) {
    CPitchTracker t;
    // The tracker is used without Init here, so a new one must be ready to work. Unvoiced is
    // exactly 0, not merely a low pitch.
    std::vector<float> v = Track(t, std::vector<int16_t>(16000, 0), 800);
    ASSERT_FALSE(v.empty());
    for (float x : v)
        EXPECT_EQ(x, 0.0f);
}

TEST(PitchTracker, NothingBeforeTwentyFramesAndNoFrameTwice) {
    const std::vector<int16_t> tone = Tone(300, 16000, 2.0);
    CPitchTracker t;
    std::vector<float> out(CPitchTracker::kMaxOutput);
    // The tracker holds its first 19 frames back. One more sample completes the 20th and all 20
    // values come out together, so nothing is lost by the wait.
    EXPECT_EQ(t.Process(tone.data(), 4139, out.data()), 0) << "4139 samples make 19 frames";
    EXPECT_EQ(t.Process(tone.data() + 4139, 1, out.data()), 20) << "the 4140th makes the 20th";
    CPitchTracker whole;
    std::vector<float> once = Track(whole, tone, 800);
    CPitchTracker large;
    std::vector<float> big = Track(large, tone, int(tone.size()));
    EXPECT_EQ(big.size(), once.size()) << "a large chunk is taken in pieces";
    // One value for each frame analysed: none missing and none given twice.
    EXPECT_EQ(once.size(), size_t(whole.FramesAnalysed()));
    // The size of the chunks may change a value slightly, hence the tolerance. With equal chunks,
    // as after the reset below, the values must be exactly equal.
    for (size_t i = 5; i + 5 < big.size(); ++i)
        EXPECT_NEAR(big[i], once[i], 0.01) << i;
    whole.Reset();
    EXPECT_EQ(Track(whole, tone, 800), once) << "a reset tracker behaves like a fresh one";
}

// GoogleTest builds a new fixture for each test, so each one starts with a fresh collector.
class Collector : public ::testing::Test {
protected:
    static ResourceItem Word(int position, double start, double end, int skip = 0) {
        ResourceItem w;
        w.position = position;
        w.skip = skip;
        w.notes.push_back(LyricNoteItem{start, end, 60, 1, 0, 0, 0});
        return w;
    }
    CPitchCollector c_;
};

TEST_F(Collector, SentenceTiming) {
    // Times become frames of 10 ms, and the end is the last frame inside the sentence: 1.0 s gives
    // 100 and 3.0 s gives 300 - 1 = 299. The word with position 3 is a sentence of its own, 400 to
    // 449.
    std::vector<ResourceItem> words = {Word(0, 1.0, 1.5),   Word(1, 1.5, 2.0), Word(1, 2.0, 2.5),
                                       Word(2, 2.5, 3.0),   Word(3, 4.0, 4.5), Word(0, 5.0, 5.5, 1),
                                       Word(2, 5.5, 6.0, 1)};
    ASSERT_TRUE(c_.SetWords(words, -1, -1));
    EXPECT_EQ(c_.sentenceStarts(), (std::vector<int>{100, 400}));
    EXPECT_EQ(c_.sentenceEnds(), (std::vector<int>{299, 449})) << "skipped words neither open nor close";
    EXPECT_FALSE(c_.SetWords({}, -1, -1));
    EXPECT_EQ(c_.sentenceStarts().size(), 2u) << "an empty list changes nothing";
}

TEST_F(Collector, LoudChunksAreTrackedWithGainAndGivenBack) {
    ASSERT_TRUE(c_.SetWords({Word(3, 0.1, 30)}, -1, -1));
    // Loud samples averaging 200 give a gain of 16: 2000 becomes 32000 and
    // comes back as 2000; 2090 is held at 32000 and comes back as 2000.
    std::vector<int16_t> pcm(800);
    for (size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = int16_t((i / 40) % 2 ? -200 : 200);
    // Sets 82 samples to 110 so that the four peaks below do not move the average: (712 x 200 + 82
    // x 110 + 2 x 2000 + 2 x 2090) / 798 = 159600 / 798 = 200.
    for (size_t i = 20; i < 102; ++i)
        pcm[i] = int16_t(pcm[i] > 0 ? 110 : -110);
    pcm[3] = 2000;
    pcm[4] = -2000;
    pcm[7] = 2090;
    pcm[8] = -2090;
    // At 90 these two are not above 100, so they count neither in the sum nor in the 798 loud
    // samples.
    pcm[10] = 90;
    pcm[11] = -90;
    const float g = 16.0f;
    const std::vector<int16_t> before = pcm;
    // The length is in bytes, two for each sample. The buffer is changed in place, which is why a
    // copy was taken first.
    c_.ProcessAudio(pcm.data(), int(pcm.size() * 2));
    for (size_t i = 0; i < pcm.size(); ++i) {
        if (std::abs(before[i]) <= 100) {
            EXPECT_EQ(pcm[i], before[i]) << "a quiet sample is not scaled, " << i;
            continue;
        }
        // Follows one sample there and back: 110 becomes 1760 and returns as 110, while 2090
        // becomes 33440, is cut to 32000 and returns as 2000.
        const int scaled = std::clamp(int(before[i] * g), -32000, 32000);
        EXPECT_EQ(pcm[i], int16_t(int(float(scaled) / g))) << i;
    }
    EXPECT_EQ(pcm[3], 2000);
    EXPECT_EQ(pcm[7], 2000) << "saturated before it was given back";
    EXPECT_EQ(pcm[8], -2000);

    std::vector<int16_t> quiet(800, 90);
    const std::vector<int16_t> q = quiet;
    c_.ProcessAudio(quiet.data(), 1600);
    EXPECT_EQ(quiet, q) << "no sample above 100: no gain";
}

TEST_F(Collector, TwoEndsInOneChunkCompleteOneAfterTheOther) {
    // Two one-word sentences ending at frames 50 and 52, inside one chunk's
    // five values (50 to 54), then a third.
    ASSERT_TRUE(c_.SetWords({Word(3, 0.30, 0.51), Word(3, 0.51, 0.53), Word(3, 1.0, 1.4)}, -1, -1));
    // 0.51 s gives 51 - 1 = 50 and 0.53 s gives 53 - 1 = 52.
    EXPECT_EQ(c_.sentenceEnds(), (std::vector<int>{50, 52, 139}));
    const std::vector<int16_t> tone = Tone(220, 16000, 3.0);
    std::vector<int> done;
    // The tone has 48000 samples, exactly 60 chunks of 800, so `at + 800` never passes its end.
    for (size_t at = 0; at < tone.size(); at += 800) {
        // ProcessAudio writes into its buffer, so each call gets a copy and the tone stays as it
        // was.
        std::vector<int16_t> chunk(tone.begin() + long(at), tone.begin() + long(at + 800));
        const int r = c_.ProcessAudio(chunk.data(), 1600);
        if (r != 0)
            done.push_back(r);
    }
    ASSERT_GE(done.size(), 4u);
    // A call reports at most one sentence by its number, counted from 1. The second end therefore
    // has to wait for a later call and must not be lost.
    EXPECT_EQ(std::vector<int>(done.begin(), done.begin() + 3), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(done[3], -1) << "after the last sentence every chunk is ignored";
    const float* values = nullptr;
    int n = 0;
    c_.GetSentencePitch(3, &values, &n);
    // Sentence 3 starts at frame 100 and ends at 139. The count is the difference, 39, so the end
    // frame itself is not included.
    EXPECT_EQ(n, 139 - 100);
    EXPECT_NEAR(values[10], 57.0, 0.1);
}

TEST_F(Collector, ThePitchBufferStopsAtTenMinutes) {
    // The sentence lasts until 700 s, longer than the 660 s fed below. With a shorter one the
    // later chunks would be ignored and the buffer's limit would not be reached.
    ASSERT_TRUE(c_.SetWords({Word(3, 0.1, 700)}, -1, -1));
    std::vector<int16_t> minute(16000 * 60, 0);
    for (int i = 0; i < 11; ++i)
        c_.ProcessAudio(minute.data(), int(minute.size() * 2));
    EXPECT_EQ(c_.pitchCount(), CPitchCollector::kPitchCapacity);
}

}  // namespace
