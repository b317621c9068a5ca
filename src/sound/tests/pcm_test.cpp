// The sample-format functions against values worked out by hand.
#include "PcmFunctions.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace sonmod;

TEST(PcmLevel, PeakOfTheLeftSamplesInHundredths) {
    struct Case {
        const char* name;
        int16_t left, right;
        int level;
    } cases[] = {
        {"full scale negative", -32768, 0, 100},
        {"full scale positive", 32767, 0, 99},
        {"half", 16384, 0, 50},
        {"silence", 0, 0, 0},
        {"right only", 0, -32768, 0},
        {"one step", 328, 0, 1},
    };
    for (const Case& c : cases) {
        std::vector<int16_t> s(64, 0);
        s[10] = c.left;  // one left sample
        s[11] = c.right;
        EXPECT_EQ(pcmLevel(64, s.data()), c.level) << c.name;
    }
}

TEST(PcmLevel, TheWindowKeepsTheLast16OldestFirst) {
    LevelWindow w;
    std::vector<int16_t> s(2, 0);
    for (int i = 1; i <= 20; ++i) {
        s[0] = static_cast<int16_t>(i * 328);  // level i
        w.push(2, s.data());
    }
    uint8_t out[LevelWindow::kSize];
    w.copy(out);
    for (int i = 0; i < LevelWindow::kSize; ++i)
        EXPECT_EQ(out[i], 5 + i) << i;
}

TEST(PcmFunctions, LeftChannelHighBytesAndVolume) {
    const int16_t src[] = {1, -1, 2, -2, 3, -3, 4, -4};
    int16_t dst[4] = {};
    EXPECT_EQ(leftChannel(3, src, dst, 6), -1) << "odd count";
    EXPECT_EQ(leftChannel(2, src, dst, 5), -1) << "more source values than 2m";
    EXPECT_EQ(leftChannel(0, src, dst, 0), -1);
    EXPECT_EQ(leftChannel(4, src, dst, 8), 8);
    EXPECT_EQ(std::vector<int16_t>(dst, dst + 4), (std::vector<int16_t>{1, 2, 3, 4}));

    const int16_t frames[] = {0x1234, 0, -0x0100, 0, 0x7F00, 0, -0x8000, 0};
    float f[2];
    EXPECT_EQ(highBytesAsFloats(3, 2, frames, f), -1);
    EXPECT_EQ(highBytesAsFloats(2, 4, frames, f), 2);  // the last two frames
    EXPECT_EQ(f[0], 127.0f);
    EXPECT_EQ(f[1], -128.0f);

    int16_t v[] = {-3, 3, 100};
    EXPECT_EQ(volumeScale(6, v, true, 1.5f), -1);
    EXPECT_EQ(v[0], -3) << "a refused scale changes nothing";
    EXPECT_EQ(volumeScale(6, v, true, 0.5f), 0);
    EXPECT_EQ(v[0], -1);
    EXPECT_EQ(v[1], 1);
    EXPECT_EQ(v[2], 50);
    uint8_t b[] = {200, 3};
    EXPECT_EQ(volumeScale(2, b, false, 0.5f), 0);
    EXPECT_EQ(b[0], 100);
    EXPECT_EQ(b[1], 1);
}

TEST(Resampler, FramesAndFactors) {
    Resampler r;
    std::vector<int16_t> in(2 * 2048, 0);
    int n = 0;
    ASSERT_NE(r.resample(44100, in.data(), 16000, 2048, &n), nullptr);
    EXPECT_EQ(n, 743);
    EXPECT_EQ(r.up(), 160);
    EXPECT_EQ(r.down(), 441);
    ASSERT_NE(r.resample(44100, in.data(), 11025, 2048, &n), nullptr);
    EXPECT_EQ(n, 512);
    EXPECT_EQ(r.up(), 1);
    EXPECT_EQ(r.down(), 4);
    EXPECT_EQ(r.resample(0, in.data(), 11025, 2048, &n), nullptr);
    EXPECT_EQ(r.resample(44100, in.data(), 0, 2048, &n), nullptr);
}

TEST(Resampler, InterpolatesAndCarriesOnFromTheLastInputFrame) {
    // 3 → 2: output i sits at 1.5 i between the input frames ⌊1.5 i⌋ − 1 and ⌊1.5 i⌋.
    Resampler r;
    const int16_t first[] = {10, -10, 20, -20, 30, -30, 40, -40, 50, -50, 60, -60};
    int n = 0;
    const int16_t* out = r.resample(3, first, 2, 6, &n);
    ASSERT_EQ(n, 4);
    // i=0: before the first frame (silence) → 0; i=1: p=1, r=1: 10 + (20−10)/2 = 15;
    // i=2: p=3, r=0: frame 2 = 30; i=3: p=4, r=1: 40 + 5 = 45.
    const int16_t want[] = {0, 0, 15, -15, 30, -30, 45, -45};
    EXPECT_EQ(std::vector<int16_t>(out, out + 8), std::vector<int16_t>(want, want + 8));
    // The next call starts from the last input frame (60), not the last output (45).
    const int16_t second[] = {70, -70, 80, -80, 90, -90};
    out = r.resample(3, second, 2, 3, &n);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(out[0], 60);
    EXPECT_EQ(out[1], -60);
    EXPECT_EQ(out[2], 75);  // p=1, r=1: 70 + (80−70)/2
    // 44100 → 11025 takes every fourth frame as the one before it.
    Resampler q;
    std::vector<int16_t> ramp(16);
    for (int i = 0; i < 8; ++i)
        ramp[2 * i] = ramp[2 * i + 1] = static_cast<int16_t>(i + 1);
    out = q.resample(44100, ramp.data(), 11025, 8, &n);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[2], 4);
}

}  // namespace
