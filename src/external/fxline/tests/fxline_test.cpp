// The voice-effect library loaded by name: its rates, its parameters, the
// reverb and echo under the dry voice, and the mix of voice and music.
#include "fxline/Fxline.h"
#include "platform/Library.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

struct Fx {
    plat::Library lib;
#define FX_ENTRY(name) decltype(&::name) name = nullptr;
    FXLINE_ENTRY_POINTS(FX_ENTRY)
#undef FX_ENTRY
    Fx() {
        EXPECT_TRUE(lib.open("Fxline")) << lib.error();
#define FX_LOOKUP(n) \
    n = lib.function<decltype(&::n)>(#n); \
    EXPECT_NE(n, nullptr) << #n;
        FXLINE_ENTRY_POINTS(FX_LOOKUP)
#undef FX_LOOKUP
    }
};

// The largest magnitude of the left samples in [from, to).
int peak(const std::vector<int16_t>& pcm, int from, int to) {
    int p = 0;
    for (int i = from; i < to; ++i)
        p = std::max(p, std::abs(static_cast<int>(pcm[static_cast<size_t>(2 * i)])));
    return p;
}

TEST(Fxline, RatesAndBlockSizesItTakes) {
    Fx fx;
    void* h = nullptr;
    EXPECT_NE(fx.LINE_init(&h, 1000, 512), 0);
    EXPECT_EQ(h, nullptr);
    EXPECT_NE(fx.LINE_init(&h, 44100, 0), 0);
    EXPECT_NE(fx.LINE_init(nullptr, 44100, 512), 0);
    ASSERT_EQ(fx.LINE_init(&h, 48000, 432), 0);
    EXPECT_EQ(fx.LINE_unInit(h), 0);
}

TEST(Fxline, ParametersByName) {
    Fx fx;
    void* h = nullptr;
    ASSERT_EQ(fx.LINE_init(&h, 44100, 512), 0);
    EXPECT_FLOAT_EQ(fx.LINE_getParaFloat(h, "LINE_dryVolume"), 1.0f);
    EXPECT_EQ(fx.LINE_setParaFloat(h, "LINE_reverbVolume", 2.0f), 0);
    EXPECT_FLOAT_EQ(fx.LINE_getParaFloat(h, "LINE_reverbVolume"), 1.0f) << "kept in its range";
    EXPECT_EQ(fx.LINE_setParaFloat(h, "LINE_nothing", 1.0f), -1);
    EXPECT_FLOAT_EQ(fx.LINE_getParaFloat(h, "LINE_nothing"), 0.0f);
    char room[kFxlineTextBytes];
    ASSERT_EQ(fx.LINE_getParaChar(h, "LINE_reverbIRSelect", room, sizeof room), 0);
    EXPECT_STREQ(room, "hall");
    EXPECT_EQ(fx.LINE_setParaChar(h, "LINE_reverbIRSelect", "church"), 0);
    EXPECT_EQ(fx.LINE_setParaChar(h, "LINE_reverbIRSelect", "garage"), -1);
    char small[4];
    ASSERT_EQ(fx.LINE_getParaChar(h, "LINE_reverbIRSelect", small, sizeof small), 0);
    EXPECT_STREQ(small, "chu") << "cut to the buffer";
    EXPECT_EQ(fx.LINE_unInit(h), 0);
}

TEST(Fxline, TheEffectsLieUnderTheDryVoice) {
    Fx fx;
    void* h = nullptr;
    ASSERT_EQ(fx.LINE_init(&h, 44100, 512), 0);
    ASSERT_EQ(fx.LINE_setParaFloat(h, "LINE_reverbVolume", 0.0f), 0);
    ASSERT_EQ(fx.LINE_setParaFloat(h, "LINE_echoVolume", 1.0f), 0);
    ASSERT_EQ(fx.LINE_setParaFloat(h, "LINE_echoDelay", 100.0f), 0);
    const int frames = 44100 / 4;  // 250 ms
    std::vector<int16_t> pcm(static_cast<size_t>(2 * frames), 0);
    pcm[0] = pcm[1] = 10000;  // a click
    ASSERT_EQ(fx.LINE_processFrame(h, pcm.data(), pcm.data(), frames), 0);
    EXPECT_EQ(pcm[0], 10000) << "the dry click stays";
    EXPECT_EQ(peak(pcm, 1, 4400), 0) << "nothing before the echo";
    EXPECT_GT(peak(pcm, 4400, 4420), 3000) << "the echo 100 ms later, at the decay of 0.4";
    EXPECT_EQ(fx.LINE_unInit(h), 0);

    ASSERT_EQ(fx.LINE_init(&h, 44100, 512), 0);
    std::vector<int16_t> clickOnly(static_cast<size_t>(2 * frames), 0);
    clickOnly[0] = clickOnly[1] = 10000;
    ASSERT_EQ(fx.LINE_processFrame(h, clickOnly.data(), clickOnly.data(), frames), 0);
    EXPECT_GT(peak(clickOnly, 882, frames), 0) << "the reverb's tail";
    EXPECT_EQ(fx.LINE_unInit(h), 0);
}

TEST(Fxline, VoiceAndMusicAreAddedAndSaturate) {
    Fx fx;
    const int16_t voice[] = {100, -100, 30000, -30000};
    const int16_t music[] = {1000, 1000, 10000, -10000};
    int16_t out[4];
    ASSERT_EQ(fx.MeetingMixVoice(voice, music, out, 2), 0);
    EXPECT_EQ(out[0], 1100);
    EXPECT_EQ(out[1], 900);
    EXPECT_EQ(out[2], 32767);
    EXPECT_EQ(out[3], -32768);
}

}  // namespace
