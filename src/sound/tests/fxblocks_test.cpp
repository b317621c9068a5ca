// The effect part hands a frame to the effect library in blocks of the
// rate's size; the library beside this program only counts them.
#include "Config.h"
#include "PartFxline.h"
#include "SoundProcessThread.h"
#include "platform/Library.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <iterator>
#include <vector>

namespace {

using TakeFn = int (*)(int*, int, int*);

struct Counted {
    std::vector<int> blocks;
    int mixes = 0;
};

// The library the part loaded: the same one.
plat::Library& counter() {
    static plat::Library lib;
    if (!lib.isOpen())
        EXPECT_TRUE(lib.open("Fxline", sonmod::programFolder())) << lib.error();
    return lib;
}

Counted take() {
    auto fn = counter().function<TakeFn>("FxlineCounterTake");
    EXPECT_NE(fn, nullptr) << "not the counting library";
    Counted c;
    int blocks[64];
    const int n = fn ? fn(blocks, 64, &c.mixes) : 0;
    c.blocks.assign(blocks, blocks + std::min(n, 64));
    return c;
}

// First in this program, before any test loads the effects: a parameter
// text asked for then is refused and the caller's buffer left alone.
TEST(EffectBlocks, AParameterTextBeforeTheEffectsLoadIsRefused) {
    sonmod::CSoundProcessThread& thread = sonmod::CSoundProcessThread::instance();
    char text[kFxlineTextBytes];
    std::fill(std::begin(text), std::end(text), 'z');
    EXPECT_EQ(thread.getParaChar("LINE_reverbIRSelect", text), -1);
    EXPECT_EQ(text[0], 'z');
    ASSERT_EQ(thread.InitFxline(), 0);
    EXPECT_EQ(thread.getParaChar("LINE_reverbIRSelect", text), 0);
    EXPECT_EQ(text[0], '\0') << "the library's text once loaded";
}

TEST(EffectBlocks, AFrameGoesInBlocksOfTheRatesSize) {
    struct Case {
        bool mode441;
        std::vector<int> blocks;
    };
    const Case cases[] = {{true, std::vector<int>(4, 512)}, {false, std::vector<int>(8, 432)}};
    for (const Case& c : cases) {
        sonmod::soundConfig().setMode441(c.mode441);
        sonmod::CPartFxline fx;
        ASSERT_EQ(fx.Init(), 0);
        std::vector<uint8_t> frame(static_cast<size_t>(sonmod::soundConfig().getPcmDataFrameSize()));
        take();
        EXPECT_EQ(fx.ProcessFrame(frame.data(), static_cast<int>(frame.size())), 0);
        EXPECT_EQ(take().blocks, c.blocks) << (c.mode441 ? "44100 Hz" : "48000 Hz");
        // A part of a block goes in one call of its own.
        EXPECT_EQ(fx.ProcessFrame(frame.data(), 100 * 4), 0);
        EXPECT_EQ(take().blocks, std::vector<int>{100});
        EXPECT_EQ(fx.MixVoice(frame.data(), frame.data(), static_cast<int>(frame.size())), 0);
        EXPECT_EQ(take().mixes, 1);
        std::vector<uint8_t> longer(frame.size() + 4);
        EXPECT_EQ(fx.MixVoice(longer.data(), longer.data(), static_cast<int>(longer.size())), 0);
        EXPECT_EQ(take().mixes, 0) << "more than one frame is not mixed";
    }
    sonmod::soundConfig().setMode441(true);
}

// A parameter call does not wait for the block being processed: it takes
// the effects' setup lock, not the lock the processing holds.
TEST(EffectBlocks, AParameterChangeDoesNotWaitForTheBlockInProgress) {
    sonmod::CSoundProcessThread& thread = sonmod::CSoundProcessThread::instance();
    ASSERT_EQ(thread.InitFxline(), 0);
    auto hold = counter().function<void (*)(int)>("FxlineCounterHold");
    auto inside = counter().function<int (*)(int)>("FxlineCounterInside");
    ASSERT_TRUE(hold && inside) << "not the counting library";
    take();
    hold(1);
    std::vector<uint8_t> frame(100 * 4);
    auto block =
        std::async(std::launch::async, [&] { thread.RunEffects(frame.data(), static_cast<int>(frame.size())); });
    ASSERT_EQ(inside(10000), 1) << "the block never reached the effect library";
    EXPECT_EQ(thread.setParaFloat("LINE_echoDelay", 100.0f), 0);
    char text[kFxlineTextBytes];
    EXPECT_EQ(thread.getParaChar("LINE_reverbIRSelect", text), 0);
    EXPECT_EQ(inside(0), 1) << "the block was let go before the parameter calls returned";
    hold(0);
    block.get();
    EXPECT_EQ(take().blocks, std::vector<int>{100});
}

}  // namespace
