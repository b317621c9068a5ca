// The picture store: bumping, flushes at IDR and CRA pictures, reference lists.
#include "StreamWriter.h"
#include "TestStreams.h"
#include "codec/hevdec/Memory.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace hevtest {
namespace {

PictureSpec pic(int nalType, int sliceType, int poc, std::vector<RefSpec> refs = {}) {
    PictureSpec p;
    p.nalType = nalType, p.sliceType = sliceType, p.poc = poc, p.refs = std::move(refs);
    return p;
}

std::vector<int> pocsOut(const Stream& s, const DecodeRun& run) {
    // Pictures are told apart by their samples.
    std::vector<int> pocs;
    for (const Output& o : run.pictures) {
        int poc = -1;
        for (const Picture& p : s.pictures)
            if (pictureMd5(p) == pictureMd5(o.picture))
                poc = p.poc;
        pocs.push_back(poc);
    }
    return pocs;
}

// The buffers' block is zeroed and aligned whether it comes from the heap
// or from the system's pages, and every byte of it may be written.
TEST(PictureStoreTest, BuffersBlockIsZeroedAlignedAndWholeOnEitherSideOfThePageThreshold) {
    const size_t mib = size_t{1} << 20;
    for (const size_t size : {size_t{1}, 4 * mib - 1, 4 * mib, 4 * mib + 1, 31 * mib + 4095}) {
        hevdec::PageBlock b = hevdec::makePageBlock(size);
        ASSERT_TRUE(b) << size;
        uint8_t* p = b.get();
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 64, 0u) << size;
        if (size >= 4 * mib && !hevdec::kPageBlocksOnHeap) {
            EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % (2 * mib), 0u) << size;
        }
        size_t nonZero = 0;
        for (size_t i = 0; i < size; i += 4096)
            nonZero += p[i] != 0;
        EXPECT_EQ(nonZero + (p[size - 1] != 0), 0u) << size;
        for (size_t i = 0; i < size; i += 4096)
            p[i] = 0xA5;
        p[size - 1] = 0x5A;
        EXPECT_EQ(p[size - 1], 0x5A) << size;
    }
}

TEST(PictureStoreTest, IdrAfterFourWaitingPicturesSendsThemOutFirst) {
    StreamConfig c;
    c.numReorder = 4;
    c.pictures = {PictureSpec{}, pic(1, 2, 8), pic(1, 2, 6), pic(1, 2, 4), pic(1, 2, 2), PictureSpec{}};
    const Stream s = writeStream(c);
    CoreDecoder d;
    const DecodeRun run = d.run(s.accessUnits);
    EXPECT_EQ(pocsOut(s, run), (std::vector<int>{0, 2, 4, 6, 8, 0}));
    EXPECT_EQ(run.perUnit, (std::vector<int>{0, 0, 0, 0, 1, 5}))
        << "the four come out with the IDR picture's call";
}

TEST(PictureStoreTest, WithoutReorderingEachPictureComesOutOfItsOwnCall) {
    StreamConfig c;
    c.pictures = {PictureSpec{}, pic(1, 1, 1, {{-1, true}}), pic(1, 1, 2, {{-1, true}})};
    CoreDecoder d;
    EXPECT_EQ(d.run(writeStream(c).accessUnits).perUnit, (std::vector<int>{1, 1, 1}));
}

TEST(PictureStoreTest, CraFlushesOnlyAfterAPocFarAbove) {
    struct Case {
        int before;
        std::vector<int> out;
    };
    // After POC 40 the CRA picture of POC 8 flushes (8 < 40 - 20) and comes out;
    // after POC 20 it does not, and a POC below the last output one never comes out.
    for (const Case& tc : {Case{40, {0, 40, 8}}, Case{20, {0, 20}}}) {
        StreamConfig c;
        c.pictures = {PictureSpec{}, pic(1, 2, tc.before), pic(21, 2, 8)};
        const Stream s = writeStream(c);
        CoreDecoder d;
        EXPECT_EQ(pocsOut(s, d.run(s.accessUnits)), tc.out) << "CRA after POC " << tc.before;
    }
}

TEST(PictureStoreTest, MissingReferenceMakesTheNextCraFlush) {
    StreamConfig c;
    c.pictures = {PictureSpec{}, pic(1, 2, 5), pic(1, 1, 6, {{-2, true}}), pic(21, 2, 3)};
    const Stream s = writeStream(c);
    CoreDecoder d;
    const DecodeRun run = d.run(s.accessUnits);
    EXPECT_EQ(run.results[2], static_cast<int32_t>(DEC_ERR_MISSING_REF));
    // The failed picture does not come out (its call reported the failure);
    // POC 3 only comes out after a flush.
    EXPECT_EQ(pocsOut(s, run), (std::vector<int>{0, 5, 3}));
    EXPECT_FALSE(d.context().errorPending);
}

TEST(PictureStoreTest, ThreeActiveEntriesOfTwoPictures) {
    StreamConfig c;
    PictureSpec p = pic(1, 1, 2, {{-1, true}, {-2, true}});
    p.activeRefs = 3;
    c.pictures = {PictureSpec{}, pic(1, 1, 1, {{-1, true}}), p};
    CoreDecoder d;
    d.run(writeStream(c).accessUnits);
    const hevdec::RefPicList& l0 = d.context().refLists[0];
    ASSERT_EQ(l0.count, 3);
    EXPECT_EQ((std::vector<int>{l0.pocs[0], l0.pocs[1], l0.pocs[2]}), (std::vector<int>{1, 0, 1}));
}

TEST(PictureStoreTest, WithNoFreeBufferTheOldestPictureThatIsNoReferenceGivesWay) {
    StreamConfig c;
    c.numReorder = 4;
    c.pictures = {PictureSpec{}, pic(1, 2, 8), pic(1, 2, 6), pic(1, 2, 4), pic(1, 2, 2)};
    const Stream s = writeStream(c);
    CoreDecoder d(0);  // 4 buffers, and the fifth picture finds all of them waiting
    const DecodeRun run = d.run(s.accessUnits);
    EXPECT_EQ(run.results[4], 0);
    EXPECT_EQ(pocsOut(s, run), (std::vector<int>{2, 4, 6, 8})) << "POC 0's buffer was taken before it came out";
}

TEST(PictureStoreTest, FailedPicturesNeverUseUpTheBuffersAndDecodingResumesAtTheNextIdr) {
    // Six pictures that name a reference the store does not hold, more than
    // the four buffers, then an IDR picture and one that refers to it.
    StreamConfig c;
    c.pictures = {PictureSpec{}};
    for (int poc = 1; poc <= 6; ++poc)
        c.pictures.push_back(pic(1, 1, poc, {{-7, true}}));
    c.pictures.push_back(PictureSpec{});
    c.pictures.push_back(pic(1, 1, 1, {{-1, true}}));
    const Stream s = writeStream(c);
    CoreDecoder d(0);
    const DecodeRun run = d.run(s.accessUnits);
    ASSERT_EQ(run.results.size(), 9u);
    for (size_t i = 1; i <= 6; ++i)
        EXPECT_EQ(run.results[i], static_cast<int32_t>(DEC_ERR_MISSING_REF)) << "unit " << i;
    EXPECT_EQ(run.results[7], 0) << "the IDR picture";
    EXPECT_EQ(run.results[8], 0);
    EXPECT_EQ(run.perUnit, (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 1, 1}));
    EXPECT_TRUE(d.context().store.outputQueue.empty());
}

TEST(PictureStoreTest, FlushDropsEveryWaitingPicture) {
    StreamConfig c;
    c.numReorder = 4;
    c.pictures = {PictureSpec{}, pic(1, 2, 8), pic(1, 2, 6), PictureSpec{}};
    const Stream s = writeStream(c);
    CoreDecoder d(0);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(d.decodeOnce(s.accessUnits[static_cast<size_t>(i)]), 0) << "unit " << i;
    ASSERT_EQ(d.ops().Control(d.handle(), static_cast<int32_t>(DEC_CMD_FLUSH), nullptr), 0);
    EXPECT_TRUE(d.context().store.outputQueue.empty());
    // The next IDR picture is the first and only one out.
    const DecodeRun run = d.run({s.accessUnits[3]});
    EXPECT_EQ(pocsOut(s, run), (std::vector<int>{0}));
    ASSERT_EQ(run.pictures.size(), 1u);
    EXPECT_EQ(pictureMd5(run.pictures[0].picture), pictureMd5(s.pictures[3]));
}

}  // namespace
}  // namespace hevtest
