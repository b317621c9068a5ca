// The bit reader and the arithmetic decoder, against the writer's bit writer
// and arithmetic encoder.
#include "StreamWriter.h"
#include "codec/hevdec/BitReader.h"
#include "codec/hevdec/Cabac.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace hevtest {
namespace {

using hevdec::BitReader;
using hevdec::CabacDecoder;
using hevdec::CtxOffset;

// A prefix of 0 to 7 bits moves the code words off the byte boundary, so each one is read at every
// alignment. ue(v) writes v + 1 in binary behind as many zeros as follow its first one bit: 7
// becomes 0001000, 7 bits.
TEST(BitReaderTest, ExpGolombCodeWordsOf1To31Bits) {
    for (int lead = 0; lead < 8; ++lead) {  // every alignment
        BitWriter w;
        w.bits(0x5A, lead);
        std::vector<uint32_t> values;
        for (int k = 0; k <= 15; ++k)
            values.push_back((1u << k) - 1);  // code words of 2k + 1 bits
        // Adding 1 gives 0xFFFFFFFF, 32 one bits behind 31 zeros. This is the longest prefix the
        // reader accepts; 32 zeros are an error.
        values.push_back(0xFFFFFFFEu);        // 63 bits
        for (uint32_t v : values)
            w.ue(v);
        // Signed values map to unsigned codes: -5 to 10 and 6 to 11. Read after the 63-bit word,
        // they also show that it consumed exactly its own length.
        w.se(-5);
        w.se(6);
        BitReader r(w.bytes().data(), w.bytes().size());
        r.readBits(lead);
        for (uint32_t v : values)
            EXPECT_EQ(r.readUe(), v) << "value " << v << " after " << lead << " bits";
        EXPECT_EQ(r.readSe(), -5);
        EXPECT_EQ(r.readSe(), 6);
    }
}

TEST(BitReaderTest, ReadsToTheLastBitThenZeros) {
    const uint8_t data[7] = {0xDE, 0xAD, 0xBE, 0xEF, 0x01, 0x02, 0x83};
    BitReader r(data, sizeof data);
    // The 56 bits are taken as 32 + 23 + 1, so the last read ends exactly on the last bit. That
    // alone must not count as exhausted; only a read past the end does, and it yields zeros while
    // the position stays at the end.
    EXPECT_EQ(r.readBits(32), 0xDEADBEEFu);
    EXPECT_EQ(r.readBits(23), 0x010283u >> 1);
    EXPECT_EQ(r.readBits(1), 1u);
    EXPECT_FALSE(r.exhausted());
    EXPECT_EQ(r.readBits(32), 0u);
    EXPECT_TRUE(r.exhausted());
    EXPECT_EQ(r.bytePosition(), data + sizeof data);
    const uint8_t zeros[4] = {0, 0, 0, 0};
    BitReader z(zeros, sizeof zeros);
    // 0xFFFFFFFF marks the failure, which is unambiguous because the largest value a code word can
    // carry is 0xFFFFFFFE.
    EXPECT_EQ(z.readUe(), 0xFFFFFFFFu) << "more than 31 leading zeros";
}

// One coded bin. The context matters for decisions only; it is drawn for the other kinds too but
// not used.
struct Bin {
    int kind;  // 0 decision, 1 bypass, 2 terminate
    int ctx;
    int value;
};

TEST(CabacTest, DecodesWhatTheEncoderWrote) {
    std::mt19937 rng(7);
    for (int round = 0; round < 20; ++round) {
        std::vector<Bin> bins;
        for (int i = 0; i < 3000; ++i) {
            // About 70% decisions, 28.5% bypass bins and 1.5% terminate bins. The seed is fixed,
            // so a failing round and bin number can be reproduced.
            int kind = rng() % 10 < 7 ? 0 : (rng() % 20 ? 1 : 2);
            int ctx = static_cast<int>(rng() % 8);
            // Skewed bins, so that contexts adapt.
            int value = kind == 2 ? 0 : static_cast<int>(static_cast<int>(rng() % 100) < 15 + ctx * 10);
            // A terminate bin inside the sequence has to be 0, since a 1 ends the arithmetic
            // codeword. The single 1 is written after all the bins.
            bins.push_back({kind, ctx, value});
        }
        BitWriter w;
        CabacEncoder e(w);
        e.initContexts(round % 3, 22 + round);
        e.start();
        for (const Bin& b : bins) {
            if (b.kind == 0)
                e.decision(b.ctx, b.value);
            if (b.kind == 1)
                e.bypass(b.value);
            if (b.kind == 2)
                e.terminate(0);
        }
        e.terminate(1);
        w.alignZero();
        CabacDecoder d;
        // The init type and QP must equal the encoder's, or the first adaptive decisions already
        // use other probabilities.
        d.initContexts(round % 3, 22 + round);
        d.start(w.bytes().data(), w.bytes().size());
        for (size_t i = 0; i < bins.size(); ++i) {
            const Bin& b = bins[i];
            int got = b.kind == 0   ? d.decodeDecision(b.ctx)
                      : b.kind == 1 ? d.decodeBypass()
                                    : static_cast<int>(d.decodeTerminate());
            // Stops at the first wrong bin, because every later bin depends on the range and
            // offset the earlier ones left behind.
            ASSERT_EQ(got, b.value) << "round " << round << ", bin " << i;
        }
        EXPECT_NE(d.decodeTerminate(), 0u) << "round " << round;
    }
}

TEST(CabacTest, PcmSamplesStartAfterTheFlushWhateverIsPrefetched) {
    std::mt19937 rng(3);
    std::set<int> prefetched;
    for (int round = 0; round < 400; ++round) {
        // Varying the number of decisions from 0 to 39 moves the flush to different bit positions,
        // and with it the number of bits the decoder has fetched ahead.
        const int count = static_cast<int>(rng() % 40);
        BitWriter w;
        CabacEncoder e(w);
        e.initContexts(0, 30);
        e.start();
        std::vector<int> values;
        for (int i = 0; i < count; ++i)
            values.push_back(static_cast<int>(rng() % 2));
        for (int v : values)
            e.decision(CtxOffset::SplitCuFlag, v);
        e.terminate(1);
        w.alignZero();
        // The byte offset of the first raw sample, taken after the flush and the alignment and
        // before the two sample bytes are appended.
        const size_t samples = w.bytes().size();
        w.bits(0xC3, 8);
        w.bits(0x5A, 8);
        CabacDecoder d;
        d.initContexts(0, 30);
        d.start(w.bytes().data(), w.bytes().size());
        for (int v : values)
            ASSERT_EQ(d.decodeDecision(CtxOffset::SplitCuFlag), v);
        ASSERT_NE(d.decodeTerminate(), 0u);
        // Valid only after the terminate bin of 1. The position must point into the writer's own
        // bytes, however far the engine has read ahead.
        prefetched.insert(d.prefetchedBits());
        ASSERT_EQ(d.pcmPosition(), w.bytes().data() + samples)
            << "round " << round << " with " << d.prefetchedBits() << " prefetched bits";
    }
    // The engine holds 1 to 16 prefetched bits; the extremes and a whole byte must all be met.
    for (int bits : {1, 8, 15, 16})
        EXPECT_TRUE(prefetched.count(bits))
            << bits << " prefetched bits never met; met " << ::testing::PrintToString(prefetched);
}

// The residual loops' engine calls: decisions taken without a branch on
// their outcome and runs of bypass bins taken at once, against the encoder.
// Every run length of 0..32 is started from every number of prefetched bits
// (1..16), so that runs end short of, exactly at and past one and two refills.
TEST(CabacTest, FlatDecisionsAndBypassRunsDecodeWhatTheEncoderWrote) {
    struct Group {
        int kind;  // 0 flat decision, 1 branching decision, 2 bypass run
        int ctx;
        int n;           // run length
        uint32_t value;  // a run's bins, MSB first
    };
    std::mt19937 rng(11);
    std::set<std::pair<int, int>> met;  // (prefetched bits, run length)
    for (int round = 0; round < 60; ++round) {
        std::vector<Group> groups;
        for (int i = 0; i < 2000; ++i) {
            const int kind = static_cast<int>(rng() % 3);
            const int ctx = static_cast<int>(rng() % 8);
            if (kind == 2) {
                const int n = static_cast<int>(rng() % 33);
                // A run of 0 bins is set apart because shifting a 32-bit value by 32 is undefined.
                // For n = 5 the top 5 random bits are kept, right-aligned.
                const uint32_t v = n == 0 ? 0 : static_cast<uint32_t>(rng()) >> (32 - n);
                groups.push_back({kind, ctx, n, v});
            } else {
                groups.push_back(
                    {kind, ctx, 1, static_cast<uint32_t>(static_cast<int>(rng() % 100) < 10 + ctx * 11)});
            }
        }
        BitWriter w;
        CabacEncoder e(w);
        e.initContexts(round % 3, 20 + round % 25);
        e.start();
        for (const Group& g : groups) {
            if (g.kind == 2)
                e.bypassBits(g.value, g.n);
            else
                e.decision(g.ctx, static_cast<int>(g.value));
        }
        e.terminate(1);
        w.alignZero();
        CabacDecoder d;
        d.initContexts(round % 3, 20 + round % 25);
        d.start(w.bytes().data(), w.bytes().size());
        for (size_t i = 0; i < groups.size(); ++i) {
            const Group& g = groups[i];
            const int prefetched = d.prefetchedBits();
            // Each group works on a new LocalCabac built from d, and the next group starts from d
            // again. The test therefore passes only if the progress made through c has reached d
            // by the end of the iteration.
            hevdec::LocalCabac c(d);
            uint32_t got;
            if (g.kind == 2) {
                got = c.decodeBypassBits(g.n);
                met.insert({prefetched, g.n});
            } else {
                got = static_cast<uint32_t>(g.kind == 0 ? c.decodeDecisionFlat(g.ctx) : c.decodeDecision(g.ctx));
            }
            ASSERT_EQ(got, g.value) << "round " << round << ", group " << i << " (kind " << g.kind << ", " << g.n
                                    << " bins from " << prefetched << " prefetched bits)";
        }
        EXPECT_NE(d.decodeTerminate(), 0u) << "round " << round;
    }
    // 16 fill levels times 33 lengths make 528 pairs. Some 40000 runs are drawn, about 75 for each
    // pair, so a missing pair points to a changed refill scheme rather than to bad luck.
    for (int bits = 1; bits <= 16; ++bits)
        for (int n = 0; n <= 32; ++n)
            EXPECT_TRUE(met.count({bits, n})) << "a run of " << n << " bins from " << bits << " prefetched bits";
}

TEST(CabacTest, CabacInitFlagSwapsThePAndBInitValues) {
    EXPECT_EQ(hevdec::cabacInitType(2, true), 0);
    EXPECT_EQ(hevdec::cabacInitType(1, false), 1);
    EXPECT_EQ(hevdec::cabacInitType(1, true), 2);
    EXPECT_EQ(hevdec::cabacInitType(0, false), 2);
    EXPECT_EQ(hevdec::cabacInitType(0, true), 1);
    CabacDecoder p, b;
    p.initContexts(1, 26);
    b.initContexts(2, 26);
    EXPECT_NE(p.contexts[CtxOffset::PredModeFlag], b.contexts[CtxOffset::PredModeFlag]);
    // split_cu_flag context 0 of init type 2 (value 107) at QP 26: preCtxState 47, so pStateIdx 16, valMps 0.
    EXPECT_EQ(b.contexts[CtxOffset::SplitCuFlag], 32);
}

// With all-ones data every bypass bin is 1, so the unary prefix would never end by itself. The
// limit turns it into the error value. No contexts are initialised because bypass bins use none.
TEST(CabacTest, ExpGolombBypassStopsAfter32Bins) {
    std::vector<uint8_t> ones(64, 0xFF);
    CabacDecoder d;
    d.start(ones.data(), ones.size());
    EXPECT_EQ(d.decodeExpGolombBypass(0), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace hevtest
