// The voice-effect library loaded by name: its rates, its parameters, the
// reverb and echo under the dry voice, and the mix of voice and music.
#include "fxline/Fxline.h"
#include "platform/Library.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace {

// Opens the library by name and keeps one pointer per entry point. Both macro passes walk
// FXLINE_ENTRY_POINTS, so an entry added there is declared and looked up here without further
// edits.
struct Fx {
    plat::Library lib;
// The member has the same name as the function, so `::` is needed to reach the header's
// declaration and take its type.
#define FX_ENTRY(name) decltype(&::name) name = nullptr;
    FXLINE_ENTRY_POINTS(FX_ENTRY)
#undef FX_ENTRY
    Fx() {
        EXPECT_TRUE(lib.open("Fxline")) << lib.error();
// EXPECT rather than ASSERT lets the lookup go on, so one run reports every missing symbol.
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
    // Samples are interleaved, so frame i has its left sample at 2 * i. Widening to int first lets
    // -32768 give 32768.
    for (int i = from; i < to; ++i)
        p = std::max(p, std::abs(static_cast<int>(pcm[static_cast<size_t>(2 * i)])));
    return p;
}

TEST(Fxline, RatesAndBlockSizesItTakes) {
    Fx fx;
    void* h = nullptr;
    // 1000 Hz is below the lowest rate of 8000. LINE_init clears the handle before it checks the
    // rate, which the next line relies on.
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
    // A float out of range is clamped, not refused: 3.0 is stored as 2.0 and the call still
    // returns 0.
    EXPECT_EQ(fx.LINE_setParaFloat(h, "LINE_reverbVolume", 3.0f), 0);
    EXPECT_FLOAT_EQ(fx.LINE_getParaFloat(h, "LINE_reverbVolume"), 2.0f) << "kept in its range";
    EXPECT_EQ(fx.LINE_setParaFloat(h, "LINE_nothing", 1.0f), -1);
    EXPECT_FLOAT_EQ(fx.LINE_getParaFloat(h, "LINE_nothing"), 0.0f);
    char room[kFxlineTextBytes];
    ASSERT_EQ(fx.LINE_getParaChar(h, "LINE_reverbIRSelect", room, sizeof room), 0);
    EXPECT_STREQ(room, "hall");
    EXPECT_EQ(fx.LINE_setParaChar(h, "LINE_reverbIRSelect", "church"), 0);
    // An unknown room yields no libsox arguments, so no new reverb is made and the stored room
    // stays "church".
    EXPECT_EQ(fx.LINE_setParaChar(h, "LINE_reverbIRSelect", "garage"), -1);
    for (const char* preset : {"KTV", "HIFI", "CD"})
        EXPECT_EQ(fx.LINE_setParaChar(h, "LINE_reverbIRSelect", preset), 0) << "the program's preset " << preset;
    EXPECT_EQ(fx.LINE_setParaChar(h, "LINE_reverbIRSelect", "church"), 0);
    // Four bytes hold three characters and the terminator, so "church" comes back as "chu".
    char small[4];
    ASSERT_EQ(fx.LINE_getParaChar(h, "LINE_reverbIRSelect", small, sizeof small), 0);
    EXPECT_STREQ(small, "chu") << "cut to the buffer";
    EXPECT_EQ(fx.LINE_unInit(h), 0);
}

// Every parameter of the table, served by name with its default and range.
TEST(Fxline, EveryParameterOfTheTableHasItsDefaultAndRange) {
    Fx fx;
    void* h = nullptr;
    ASSERT_EQ(fx.LINE_init(&h, 44100, 512), 0);
    struct Float {
        const char* name;
        float def, lowest, highest;
    };
    // Expanded from the same table as the library's own rows, so a new parameter is covered as
    // soon as it is declared.
    const Float floats[] = {
#define FX_NONE(...)
#define FX_FLOAT(effect, field, name, def, lo, hi, rule) {name, def, lo, hi},
        FXLINE_EFFECTS(FX_NONE, FX_FLOAT, FX_NONE)
#undef FX_FLOAT
    };
    for (const Float& f : floats) {
        // The default has to be read before the calls below overwrite it.
        EXPECT_FLOAT_EQ(fx.LINE_getParaFloat(h, f.name), f.def) << f.name;
        // One below the range must come back as the bound: for LINE_echoDelay, 19 is stored as 20.
        // For a Restart parameter each of these calls also makes the effect again at that bound.
        EXPECT_EQ(fx.LINE_setParaFloat(h, f.name, f.lowest - 1.0f), 0) << f.name;
        EXPECT_FLOAT_EQ(fx.LINE_getParaFloat(h, f.name), f.lowest) << f.name;
        EXPECT_EQ(fx.LINE_setParaFloat(h, f.name, f.highest + 1.0f), 0) << f.name;
        EXPECT_FLOAT_EQ(fx.LINE_getParaFloat(h, f.name), f.highest) << f.name;
        char text[kFxlineTextBytes];
        // Float and text names are looked up in separate tables, so a float's name is unknown to
        // the text getter.
        EXPECT_EQ(fx.LINE_getParaChar(h, f.name, text, sizeof text), -1) << f.name << " is no text";
    }
    struct Text {
        const char* name;
        const char* def;
    };
    const Text texts[] = {
#define FX_TEXT(effect, field, name, def, rule) {name, def},
        FXLINE_EFFECTS(FX_NONE, FX_NONE, FX_TEXT)
#undef FX_TEXT
#undef FX_NONE
    };
    for (const Text& t : texts) {
        char text[kFxlineTextBytes];
        ASSERT_EQ(fx.LINE_getParaChar(h, t.name, text, sizeof text), 0) << t.name;
        EXPECT_STREQ(text, t.def) << t.name;
        EXPECT_EQ(fx.LINE_setParaFloat(h, t.name, 1.0f), -1) << t.name << " is no float";
    }
    EXPECT_EQ(std::string(fxline::param::echoDelayMs), "LINE_echoDelay");
    EXPECT_EQ(fx.LINE_unInit(h), 0);
}

// A click through an instance set to the echo alone (delay 100 ms, decay
// 0.4): the dry click, silence, then the echo.
void expectEchoAfter100ms(Fx& fx, void* h) {
    const int frames = 44100 / 4;  // 250 ms
    std::vector<int16_t> pcm(static_cast<size_t>(2 * frames), 0);
    pcm[0] = pcm[1] = 10000;  // a click
    // The buffer is processed in place. With blocks of 512 the 11025 frames run as 21 full blocks
    // and one of 273, and the echo falls in the ninth, so the effect must carry its state across
    // blocks.
    ASSERT_EQ(fx.LINE_processFrame(h, pcm.data(), pcm.data(), frames), 0);
    EXPECT_EQ(pcm[0], 10000) << "the dry click stays";
    // 100 ms at 44100 Hz is 4410 frames. The window starts after the click at frame 0 and stops 10
    // frames short of the echo.
    EXPECT_EQ(peak(pcm, 1, 4400), 0) << "nothing before the echo";
    // The repeat is about 10000 * 0.4 = 4000 at level 1, so 3000 leaves a margin.
    EXPECT_GT(peak(pcm, 4400, 4420), 3000) << "the echo 100 ms later, at the decay of 0.4";
}

TEST(Fxline, TheEffectsLieUnderTheDryVoice) {
    Fx fx;
    void* h = nullptr;
    ASSERT_EQ(fx.LINE_init(&h, 44100, 512), 0);
    // The reverb's default level is 0.3, and its tail would fill the stretch that must be silent.
    // At level 0 the chain skips the effect.
    ASSERT_EQ(fx.LINE_setParaFloat(h, "LINE_reverbVolume", 0.0f), 0);
    ASSERT_EQ(fx.LINE_setParaFloat(h, "LINE_echoVolume", 1.0f), 0);
    // The decay is left at its default of 0.4, which expectEchoAfter100ms counts on.
    ASSERT_EQ(fx.LINE_setParaFloat(h, "LINE_echoDelay", 100.0f), 0);
    expectEchoAfter100ms(fx, h);
    EXPECT_EQ(fx.LINE_unInit(h), 0);

    const int frames = 44100 / 4;  // 250 ms
    // A new instance is back at the defaults, reverb 0.3 and echo 0, so whatever sounds after the
    // click is the reverb.
    ASSERT_EQ(fx.LINE_init(&h, 44100, 512), 0);
    std::vector<int16_t> clickOnly(static_cast<size_t>(2 * frames), 0);
    clickOnly[0] = clickOnly[1] = 10000;
    ASSERT_EQ(fx.LINE_processFrame(h, clickOnly.data(), clickOnly.data(), frames), 0);
    // 882 frames are 20 ms, the pre-delay of the default room "hall".
    EXPECT_GT(peak(clickOnly, 882, frames), 0) << "the reverb's tail";
    EXPECT_EQ(fx.LINE_unInit(h), 0);
}

// The echo is made again for each change while another thread keeps
// processing; afterwards it repeats at the last delay, as before.
TEST(Fxline, EchoChangesWhileBlocksAreProcessed) {
    Fx fx;
    void* h = nullptr;
    ASSERT_EQ(fx.LINE_init(&h, 44100, 512), 0);
    ASSERT_EQ(fx.LINE_setParaFloat(h, "LINE_reverbVolume", 0.0f), 0);
    ASSERT_EQ(fx.LINE_setParaFloat(h, "LINE_echoVolume", 1.0f), 0);
    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0}, failures{0};
    std::thread processing([&] {
        std::vector<int16_t> pcm(2 * 512);
        while (!stop.load()) {
            // Processing overwrites the buffer, so the input, a pattern from -1000 to 999, is
            // written again for each block.
            for (size_t i = 0; i < pcm.size(); ++i)
                pcm[i] = static_cast<int16_t>((i * 37) % 2000 - 1000);
            if (fx.LINE_processFrame(h, pcm.data(), pcm.data(), 512) != 0)
                ++failures;
            ++blocks;
            std::this_thread::yield();  // the processing thread waits for its next frame
        }
    });
    // The delay climbs from 40 to 430 ms, inside its range. Delay and decay each restart the echo,
    // while the volume only stores a level, so both ways of applying a change meet the running
    // thread.
    for (int k = 0; k < 40; ++k) {
        EXPECT_EQ(fx.LINE_setParaFloat(h, "LINE_echoDelay", 40.0f + 10.0f * static_cast<float>(k)), 0) << k;
        EXPECT_EQ(fx.LINE_setParaFloat(h, "LINE_echoDecay", (k % 2) ? 0.3f : 0.6f), 0) << k;
        EXPECT_EQ(fx.LINE_setParaFloat(h, "LINE_echoVolume", (k % 2) ? 0.5f : 1.0f), 0) << k;
        // A block between two changes (bounded: a loaded machine may be slow).
        const int before = blocks.load();
        // Up to 5000 sleeps of at least 1 ms each, so a stalled thread ends in the assertion below
        // instead of an endless wait.
        for (int waited = 0; blocks.load() == before && waited < 5000; ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_GT(blocks.load(), before) << "no block was processed after change " << k;
    }
    stop = true;
    // One handle is processed by one thread at a time, so the thread must have ended before
    // expectEchoAfter100ms processes blocks here.
    processing.join();
    EXPECT_EQ(failures.load(), 0);

    // The last round, k = 39, leaves volume 0.5, decay 0.3 and delay 430 ms, so all three are set
    // to what the helper expects. The restarts also drop the loop's samples still held in the
    // echo, which would otherwise sound before the click's repeat.
    ASSERT_EQ(fx.LINE_setParaFloat(h, "LINE_echoVolume", 1.0f), 0);
    ASSERT_EQ(fx.LINE_setParaFloat(h, "LINE_echoDecay", 0.4f), 0);
    ASSERT_EQ(fx.LINE_setParaFloat(h, "LINE_echoDelay", 100.0f), 0);
    EXPECT_FLOAT_EQ(fx.LINE_getParaFloat(h, "LINE_echoDelay"), 100.0f);
    expectEchoAfter100ms(fx, h);
    EXPECT_EQ(fx.LINE_unInit(h), 0);
}

TEST(Fxline, VoiceAndMusicAreAddedAndSaturate) {
    Fx fx;
    // Two stereo frames: the first adds up within range, the second reaches 40000 and -40000 and
    // is held at the 16-bit limits.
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
