// The effect part hands a frame to the effect library in blocks of the
// rate's size; the library beside this program only counts them.
#include "Config.h"
#include "PartFxline.h"
#include "platform/Library.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using TakeFn = int (*)(int*, int, int*);

struct Counted {
    std::vector<int> blocks;
    int mixes = 0;
};

Counted take() {
    static plat::Library lib;  // the library the part loaded: the same one
    if (!lib.isOpen())
        EXPECT_TRUE(lib.open("Fxline", sonmod::programFolder())) << lib.error();
    auto fn = lib.function<TakeFn>("FxlineCounterTake");
    EXPECT_NE(fn, nullptr) << "not the counting library";
    Counted c;
    int blocks[64];
    const int n = fn ? fn(blocks, 64, &c.mixes) : 0;
    c.blocks.assign(blocks, blocks + std::min(n, 64));
    return c;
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

}  // namespace
