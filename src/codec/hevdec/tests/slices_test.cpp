// Slice segments and substreams: units around the slices, missing segments,
// entry points of tiles and wavefront rows.
#include "StreamWriter.h"
#include "TestStreams.h"

#include <gtest/gtest.h>

namespace hevtest {
namespace {

// Feeds the decoder streams whose slice segments and substreams are cut, repeated or miscounted,
// and checks which are refused and with what code. The streams come from writeStream; damage is
// done either by splitting an access unit into NAL units and joining a chosen few, or by
// StreamConfig fields that add, drop or override entry points. Each case gets a fresh CoreDecoder,
// so an error in one cannot carry over into the next. The last two tests also count the pictures,
// and the final one compares their MD5 with the writer's.
int32_t decodeFirst(const std::vector<uint8_t>& au) {
    CoreDecoder d;
    return d.decodeOnce(au);
}

TEST(SliceTest, UnitsAroundTheSlices) {
    StreamConfig c;
    c.segmentStarts = {0, 6, 11};
    c.segmentDependent = {false, false, false};
    const Stream s = writeStream(c);
    const auto n = splitNalUnits(s.accessUnits[0]);  // AUD, VPS, SPS, PPS, three slices
    // The table below indexes up to n[6], so a different count has to end the test here.
    ASSERT_EQ(n.size(), 7u);
    const std::vector<uint8_t> sei = nalUnit(39, {0x05, 0x01, 0x00, 0x80});
    const std::vector<uint8_t> suffix = nalUnit(40, {0x05, 0x01, 0x00, 0x80});
    // n[4], n[5] and n[6] are the segments from CTUs 0, 6 and 11. Losing the last one alone still
    // gives DEC_OK, while losing the last two, or the first, gives DEC_ERR_INCOMPLETE. A second
    // n[4] starts another picture within the same access unit, hence DEC_ERR_BAD_NAL.
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        uint32_t expected;
    } cases[] = {
        {"delimiter and SEI before the slices", join({n[0], sei, n[1], n[2], n[3], n[4], n[5], n[6]}), DEC_OK},
        {"three segments, the third missing", join({n[1], n[2], n[3], n[4], n[5]}), DEC_OK},
        {"one segment of three", join({n[1], n[2], n[3], n[4]}), DEC_ERR_INCOMPLETE},
        {"suffix SEI behind the slices", join({n[1], n[2], n[3], n[4], n[5], n[6], suffix}), DEC_ERR_BAD_NAL},
        {"first segment missing", join({n[1], n[2], n[3], n[5], n[6]}), DEC_ERR_INCOMPLETE},
        {"a segment that starts a second picture", join({n[1], n[2], n[3], n[4], n[5], n[6], n[4]}),
         DEC_ERR_BAD_NAL},
    };
    for (const Case& tc : cases)
        EXPECT_EQ(decodeFirst(tc.bytes), static_cast<int32_t>(tc.expected)) << tc.name;
}

TEST(SliceTest, RadlAndRaslSegmentsFollowTheFirst) {
    // In HEVC, type 6 is a RADL picture and type 8 a RASL picture. Both follow their CRA picture
    // (type 21) in decoding order and precede it in output, here as POC 0, 8, 4. The CRA picture
    // is not the first of the stream, so even the RASL picture is decodable and three pictures
    // must come out.
    for (int type : {6, 8}) {
        StreamConfig c;
        c.numReorder = 1;  // the leading picture comes out before the CRA picture
        c.segmentStarts = {0, 7};
        c.segmentDependent = {false, false};
        PictureSpec p;
        p.nalType = 21, p.poc = 8;
        PictureSpec leading;
        leading.nalType = type, leading.poc = 4;
        c.pictures = {PictureSpec{}, p, leading};
        CoreDecoder d;
        const DecodeRun run = d.run(writeStream(c).accessUnits);
        EXPECT_EQ(run.results, (std::vector<int32_t>{0, 0, 0})) << "NAL type " << type;
        EXPECT_EQ(run.pictures.size(), 3u) << "NAL type " << type;
    }
}

// `change` edits a default StreamConfig. It is a plain function pointer, so the lambdas in the
// table cannot capture anything.
struct EntryCase {
    const char* name;
    void (*change)(StreamConfig&);
    uint32_t expected;
    bool tolerated = false;  // decodes on, whatever the damaged row gives
};

// 1280 x 720 in 64 x 64 CTUs (12 CTU rows), coded with wavefronts.
void wavefront720(StreamConfig& c) {
    c.width = 1280, c.height = 720, c.log2Ctb = 6, c.wavefront = true, c.pcmBitsY = c.pcmBitsC = 1;
    c.splitPercent = 0;
}

TEST(SliceTest, EntryPointsTable) {
    // N substreams need N - 1 entry points: 11 for 12 wavefront rows, 3 for 2 x 2 tiles. One more
    // than that, a count equal to the rows, is accepted for wavefronts; two more or one fewer is
    // not. With 40 rows the slice header itself is refused, so the code differs.
    const EntryCase cases[] = {
        {"1280 x 720 wavefronts with 11 entry points", wavefront720, DEC_OK},
        {"1280 x 720 wavefronts with 12 entry points, one per CTU row",
         [](StreamConfig& c) {
             wavefront720(c);
             c.extraEntryPoints = 1;
         },
         DEC_OK},
        {"1280 x 720 wavefronts with 13 entry points",
         [](StreamConfig& c) {
             wavefront720(c);
             c.extraEntryPoints = 2;
         },
         DEC_ERR_BAD_ENTRY_POINTS},
        {"1280 x 720 wavefronts with 10 entry points",
         [](StreamConfig& c) {
             wavefront720(c);
             c.dropEntryPoints = 1;
         },
         DEC_ERR_BAD_ENTRY_POINTS},
        {"2 x 2 tiles with 2 entry points",
         [](StreamConfig& c) { c.tileColumns = c.tileRows = 2, c.dropEntryPoints = 1; }, DEC_ERR_BAD_ENTRY_POINTS},
        {"2 x 2 tiles with no entry points",
         [](StreamConfig& c) { c.tileColumns = c.tileRows = 2, c.dropEntryPoints = 3; }, DEC_ERR_BAD_ENTRY_POINTS},
        {"40 wavefront rows", [](StreamConfig& c) { c.width = 16, c.height = 640, c.wavefront = true; },
         DEC_ERR_BAD_SLICE_HEADER},
        {"the last of 6 substreams beyond the data",
         [](StreamConfig& c) {
             // 96 lines are 6 CTU rows with 5 entry points, so index 4 is the last one and only
             // the final substream is displaced.
             c.height = 96, c.wavefront = true, c.entryOverrides = {{4, 100000}};
         },
         DEC_OK, true},
        {"the second of 6 substreams beyond the data",
         [](StreamConfig& c) {
             // Index 0 displaces the second substream, and the ones after it as well, since entry
             // points are coded as successive sizes.
             c.height = 96, c.wavefront = true, c.entryOverrides = {{0, 100000}};
         },
         DEC_ERR_BAD_ENTRY_POINTS},
    };
    for (const EntryCase& tc : cases) {
        StreamConfig c;
        tc.change(c);
        CoreDecoder d;
        const int32_t rc = d.decodeOnce(writeStream(c).accessUnits[0]);
        if (tc.tolerated) {
            // The damaged row may fail in its own way, so `expected` is not compared with the code
            // here; it still decides the errorPending check below.
            EXPECT_NE(rc, static_cast<int32_t>(DEC_ERR_BAD_ENTRY_POINTS)) << tc.name;
        } else {
            EXPECT_EQ(rc, static_cast<int32_t>(tc.expected)) << tc.name;
        }
        // Of the refused cases, only the one with an overridden entry point must leave
        // errorPending set. A wrong number of entry points returns the same code but must leave it
        // clear, and so must the tolerated case.
        EXPECT_EQ(d.context().errorPending, tc.expected == DEC_ERR_BAD_ENTRY_POINTS && !c.entryOverrides.empty())
            << tc.name;
    }
}

// A wavefront segment with an entry point for each of its rows (one more
// than it needs) decodes as written; the substream past the picture's last
// row takes no row's slot, also where that row's slot is the last of the 36
// (a segment from row 10 of 36).
TEST(SliceTest, AnEntryPointForEveryRowLeavesTheRowsTheirSubstreams) {
    struct Case {
        const char* name;
        int height;
        std::vector<int> segmentStarts;
    };
    // Rows are 4 CTUs of 16 wide, so segment start 40 is row 40 / 4 = 10. The 26 rows from there
    // to row 35 need 25 entry points, and the extra one makes 26.
    const Case cases[] = {
        {"one segment of 8 rows", 128, {0}},
        {"the second of two segments in 36 rows", 576, {0, 40}},
    };
    for (const Case& tc : cases) {
        StreamConfig c;
        c.width = 64, c.height = tc.height, c.wavefront = true;
        c.segmentStarts = tc.segmentStarts;
        c.segmentDependent = std::vector<bool>(tc.segmentStarts.size(), false);
        c.extraEntryPoints = 1;
        const Stream s = writeStream(c);
        ASSERT_TRUE(s.samplesKnown) << tc.name;
        CoreDecoder d;
        const DecodeRun run = d.run(s.accessUnits);
        EXPECT_EQ(run.results, std::vector<int32_t>{0}) << tc.name;
        ASSERT_EQ(run.pictures.size(), 1u) << tc.name;
        // A row reading its neighbour's substream could still return 0, so the samples are
        // compared too.
        EXPECT_EQ(pictureMd5(run.pictures[0].picture), pictureMd5(s.inOutputOrder()[0])) << tc.name;
    }
}

}  // namespace
}  // namespace hevtest
