// Deblocking and SAO over streams of our own writer: PCM units with and
// without the loop filters, intra, skipped and inter CUs beside them, slices
// with their own filter switches, tiles with and without filtering across,
// and SAO parameters chosen CTU by CTU. Every picture must equal FFmpeg's
// decode (with SAO, where FFmpeg departs beside PCM units, libde265's);
// where the writer's samples say what must come out (SAO over undeblocked
// PCM samples, samples the filters must leave alone) that is checked by
// hand as well.
#include "StreamWriter.h"
#include "TestStreams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

namespace hevtest {
namespace {

PictureSpec idr(int qpDelta = 0) {
    PictureSpec p;
    p.qpDelta = qpDelta;
    return p;
}
PictureSpec pPicture(int poc, int qpDelta = 0, int activeRefs = 0) {
    PictureSpec p;
    p.nalType = 1;
    p.sliceType = 1;
    p.poc = poc;
    p.refs = {{-1, true}};
    p.qpDelta = qpDelta;
    p.activeRefs = activeRefs;
    return p;
}

// Decodes with the core library (filter skip mask `skip`) and gives the
// pictures in output order.
std::vector<Output> decode(const Stream& s, int32_t skip = 0) {
    CoreDecoder dec;
    if (skip)
        dec.ops().Control(dec.handle(), static_cast<int32_t>(DEC_PARAM_FILTER_SKIP), &skip);
    const DecodeRun run = dec.run(s.accessUnits);
    for (int32_t rc : run.results)
        EXPECT_EQ(rc, 0);
    return run.pictures;
}

std::vector<std::string> ffmpegOf(const Stream& s) {
    TempDir dir;
    writeFile(dir.file("s.hevc"), s.bytes());
    return ffmpegFrameMd5(dir.file("s.hevc"));
}

// Every picture as FFmpeg decodes it, or with SAO beside PCM units as
// libde265 does where FFmpeg departs (see checkAgainstReferences).
void expectAsFfmpeg(const char* name, const Stream& s, const std::vector<Output>& got, bool sao) {
    std::vector<std::string> ours;
    for (const Output& o : got)
        ours.push_back(pictureMd5(o.picture));
    EXPECT_EQ(checkAgainstReferences(s.bytes(), ours, ffmpegOf(s), sao), "") << name;
}

int at(const Plane& p, int x, int y) { return p.samples[static_cast<size_t>(y) * p.width + x]; }

struct FilterCase {
    const char* name;
    StreamConfig config;
};

std::vector<FilterCase> filterCases() {
    std::vector<FilterCase> cases;
    {
        StreamConfig c = sizedConfig(96, 64, 4);
        c.deblocking = true;
        c.pcmLoopFilterDisabled = false;
        c.pictures = {idr(12), pPicture(1, 10)};
        cases.push_back({"PCM units deblocked", c});
    }
    {
        StreamConfig c = sizedConfig(96, 64, 4);
        c.deblocking = true;
        c.cuMix.intra = 50;
        c.pictures = {idr(12), pPicture(1, 10)};
        cases.push_back({"PCM units kept out beside intra CUs", c});
    }
    {
        StreamConfig c = sizedConfig(128, 64, 4);
        c.segmentStarts = {0, 8, 16, 24};
        c.segmentDependent = {false, false, false, false};
        c.deblocking = c.deblockingOverride = true;
        c.pcmLoopFilterDisabled = false;
        c.cuMix.intra = 30;
        c.sliceFilters.resize(4);
        c.sliceFilters[1].deblockingOverride = c.sliceFilters[1].deblockingDisabled = true;
        c.sliceFilters[2].deblockingOverride = true;
        c.sliceFilters[2].betaOffsetDiv2 = 3, c.sliceFilters[2].tcOffsetDiv2 = -2;
        c.sliceFilters[3].deblockingOverride = true;
        c.sliceFilters[3].tcOffsetDiv2 = 6, c.sliceFilters[3].acrossSlices = false;
        c.pictures = {idr(10), pPicture(1, 8)};
        cases.push_back({"slices with their own deblocking switches and offsets", c});
    }
    for (bool across : {true, false}) {
        StreamConfig c = sizedConfig(128, 96, 4);
        c.tileColumns = 2, c.tileRows = 2;
        c.deblocking = c.sao = true;
        c.pcmLoopFilterDisabled = false;
        c.loopFilterAcrossTiles = across;
        c.cuMix.intra = 30;
        c.pictures = {idr(12), pPicture(1, 10)};
        cases.push_back({across ? "tiles filtered across" : "tiles not filtered across", c});
    }
    {
        StreamConfig c = sizedConfig(96, 64, 5);
        c.deblocking = true;
        c.pcmLoopFilterDisabled = false;
        c.cbQpOffset = -5, c.crQpOffset = 5;
        c.pictures = {idr(14)};
        cases.push_back({"chroma QP offsets -5 and +5", c});
    }
    {
        StreamConfig c = sizedConfig(128, 80, 4);
        c.segmentStarts = {0, 13};
        c.segmentDependent = {false, false};
        c.deblocking = c.sao = true;
        c.cuMix = {20, 30, 20};
        c.pictures = {idr(10), pPicture(1, 8), pPicture(2, 8)};
        cases.push_back({"SAO and deblocking over intra, skipped and inter CUs in two slices", c});
    }
    {
        StreamConfig c = sizedConfig(200, 72, 6);
        c.deblocking = true;
        c.pcmLoopFilterDisabled = false;
        c.cuMix = {0, 40, 30};
        c.pictures = {idr(12), pPicture(1, 12)};
        cases.push_back({"a partial last CTU of every row, intra beside inter", c});
    }
    {
        StreamConfig c = sizedConfig(144, 64, 4);
        c.wavefront = true;
        c.deblocking = c.sao = true;
        c.cuMix = {20, 30, 20};
        c.pictures = {idr(10), pPicture(1, 8)};
        cases.push_back({"SAO and deblocking under wavefronts", c});
    }
    return cases;
}

class LoopFilterStreamTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(LoopFilterStreamTest, EveryPictureAsFfmpeg) {
    const FilterCase& tc = GetParam();
    const Stream s = writeStream(tc.config);
    EXPECT_EQ(decodeWithBothKernelSets(s.accessUnits, ffmpegOf(s), 8, tc.config.sao), "") << tc.name;
}

INSTANTIATE_TEST_SUITE_P(Writer, LoopFilterStreamTest, ::testing::ValuesIn(filterCases()),
                         [](const ::testing::TestParamInfo<FilterCase>& info) {
                             std::string n;
                             for (const char* p = info.param.name; *p; ++p)
                                 n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return n;
                         });

// SAO over PCM samples without deblocking: what comes out follows from the
// writer's samples and the parameters alone.
StreamConfig saoOnly(int w, int h, int log2Ctb, const SaoCtu& every) {
    StreamConfig c = sizedConfig(w, h, log2Ctb);
    c.sao = true;
    c.pcmLoopFilterDisabled = false;
    const int ctb = 1 << log2Ctb;
    c.saoCtus.assign(static_cast<size_t>(((w + ctb - 1) / ctb) * ((h + ctb - 1) / ctb)), every);
    return c;
}

// 2 + Sign(v - a) + Sign(v - b), and the offset the clause gives it.
int edgeOffset(const SaoCtu& p, int comp, int v, int a, int b) {
    auto sign = [](int t) { return (t > 0) - (t < 0); };
    const int raw = 2 + sign(v - a) + sign(v - b);
    const int table[5] = {p.offsets[comp][0], p.offsets[comp][1], 0, p.offsets[comp][2], p.offsets[comp][3]};
    return table[raw];
}

SaoCtu edgeClass(int cls) {
    SaoCtu e;
    e.type[0] = e.type[1] = cls;
    for (int comp = 0; comp < 3; ++comp) {
        const int o[4] = {6, 2, -3, -7};
        std::copy(o, o + 4, e.offsets[comp]);
    }
    return e;
}

// Every sample of a decoded picture against want(component, x, y, the
// writer's plane).
template <class Want>
void expectSamples(const Picture& written, const Output& got, Want want) {
    for (int comp = 0; comp < 3; ++comp) {
        const Plane& src = written.planes[comp];
        const Plane& out = got.picture.planes[comp];
        for (int y = 0; y < src.height; ++y)
            for (int x = 0; x < src.width; ++x)
                ASSERT_EQ(at(out, x, y), want(comp, x, y, src))
                    << "component " << comp << " at (" << x << ", " << y << "), written " << at(src, x, y);
    }
}

// The sample at (x, y) under edge offset with neighbours (x -+ dx, y -+ dy).
int withEdgeOffset(const SaoCtu& e, int comp, const Plane& src, int x, int y, int dx, int dy) {
    const int v = at(src, x, y);
    return std::clamp(v + edgeOffset(e, comp, v, at(src, x - dx, y - dy), at(src, x + dx, y + dy)), 0, 255);
}

TEST(Sao, BandPosition30AddsTheThirdAndFourthOffsetsToBands0And1) {
    SaoCtu band;
    band.type[0] = band.type[1] = 4;
    for (int comp = 0; comp < 3; ++comp) {
        band.band[comp] = 30;
        const int o[4] = {5, -3, 7, -6};
        std::copy(o, o + 4, band.offsets[comp]);
    }
    const Stream s = writeStream(saoOnly(64, 32, 4, band));
    const std::vector<Output> got = decode(s);
    ASSERT_EQ(got.size(), 1u);
    const int byBand[32] = {7, -6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                            0, 0,  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, -3};
    int changed[32] = {};
    expectSamples(s.pictures[0], got[0], [&](int, int x, int y, const Plane& src) {
        const int v = at(src, x, y), want = std::clamp(v + byBand[v >> 3], 0, 255);
        changed[v >> 3] += want != v;
        return want;
    });
    EXPECT_GT(changed[0] * changed[1] * changed[30] * changed[31], 0) << "every banded offset took part";
    expectAsFfmpeg("band position 30", s, got, true);
}

TEST(Sao, EdgeClass0LeavesTheFirstAndLastColumns) {
    const SaoCtu e = edgeClass(0);
    const Stream s = writeStream(saoOnly(80, 48, 4, e));
    const std::vector<Output> got = decode(s);
    ASSERT_EQ(got.size(), 1u);
    expectSamples(s.pictures[0], got[0], [&](int comp, int x, int y, const Plane& src) {
        return x == 0 || x == src.width - 1 ? at(src, x, y) : withEdgeOffset(e, comp, src, x, y, 1, 0);
    });
    expectAsFfmpeg("edge class 0", s, got, true);
}

TEST(Sao, TwoSlicesNotFilteredAcrossKeepTheLinesAlongTheirBoundary) {
    // Vertical edge offset over two slices split at CTU row 2, whose picture
    // set does not filter across slices.
    const SaoCtu e = edgeClass(1);
    StreamConfig c = saoOnly(64, 64, 4, e);
    c.loopFilterAcrossSlices = false;
    c.segmentStarts = {0, 8};
    c.segmentDependent = {false, false};
    const Stream s = writeStream(c);
    const std::vector<Output> got = decode(s);
    ASSERT_EQ(got.size(), 1u);
    expectSamples(s.pictures[0], got[0], [&](int comp, int x, int y, const Plane& src) {
        const int boundary = comp ? 16 : 32;  // first line of the second slice
        const bool kept = y == 0 || y == src.height - 1 || y == boundary - 1 || y == boundary;
        return kept ? at(src, x, y) : withEdgeOffset(e, comp, src, x, y, 0, 1);
    });
    expectAsFfmpeg("two slices", s, got, true);
}

TEST(Sao, ALaterSliceThatDoesNotFilterAcrossKeepsTheEarlierSlicesSamplesBesideIt) {
    // Horizontal edge offset; the second slice starts at CTU 5 (row 1,
    // column 1) and does not filter across its boundary, the first does: the
    // boundary between CTUs 4 and 5 is the second slice's left boundary, so
    // the samples on both sides of it keep their values. (FFmpeg's decoder
    // asks the first slice about its own side and filters it.)
    const SaoCtu e = edgeClass(0);
    StreamConfig c = saoOnly(64, 48, 4, e);
    c.segmentStarts = {0, 5};
    c.segmentDependent = {false, false};
    c.sliceFilters.resize(2);
    c.sliceFilters[1].acrossSlices = false;
    const Stream s = writeStream(c);
    const std::vector<Output> got = decode(s);
    ASSERT_EQ(got.size(), 1u);
    expectSamples(s.pictures[0], got[0], [&](int comp, int x, int y, const Plane& src) {
        const int ctb = comp ? 8 : 16;
        const bool boundary = y >= ctb && y < 2 * ctb && (x == ctb - 1 || x == ctb);
        const bool kept = x == 0 || x == src.width - 1 || boundary;
        return kept ? at(src, x, y) : withEdgeOffset(e, comp, src, x, y, 1, 0);
    });
}

TEST(Sao, EveryCtuByItsOwnSlicesFlagsAndNoStaleParameters) {
    // Picture 1: two slices, the second (from CTU 6, mid-row) without SAO;
    // the first slice's CTUs are still completed down to their last lines
    // while the second's are decoded. Picture 2: no slice has SAO, so the
    // parameters of picture 1 must not come back.
    const SaoCtu e = edgeClass(0);
    StreamConfig c = saoOnly(64, 48, 4, e);
    c.segmentStarts = {0, 6};
    c.segmentDependent = {false, false};
    c.sliceFilters.resize(2);
    c.sliceFilters[1].saoLuma = c.sliceFilters[1].saoChroma = false;
    PictureSpec second;
    second.nalType = 1, second.sliceType = 2, second.poc = 1;
    c.pictures = {PictureSpec{}, second};
    StreamConfig noSao = c;
    noSao.sliceFilters.assign(2, SliceFilters{});
    for (SliceFilters& f : noSao.sliceFilters)
        f.saoLuma = f.saoChroma = false;
    // The second picture without SAO: the same stream's first picture with
    // SAO, then one of the stream written without it.
    Stream s = writeStream(c);
    const Stream plain = writeStream(noSao);
    s.accessUnits[1] = plain.accessUnits[1];
    const std::vector<Output> got = decode(s);
    ASSERT_EQ(got.size(), 2u);
    expectSamples(s.pictures[0], got[0], [&](int comp, int x, int y, const Plane& src) {
        const int ctb = comp ? 8 : 16;
        const bool firstSlice = (y / ctb) * 4 + x / ctb < 6;
        const bool kept = !firstSlice || x == 0 || x == src.width - 1;
        return kept ? at(src, x, y) : withEdgeOffset(e, comp, src, x, y, 1, 0);
    });
    EXPECT_EQ(pictureMd5(got[1].picture), pictureMd5(plain.pictures[1])) << "no stale SAO parameters";
}

TEST(Sao, ANotAppliedCtuBetweenFilteredOnes) {
    // CTUs of a row: edge class 2, not applied, edge class 2: the middle one
    // keeps its samples, and its neighbours read them as they were.
    const SaoCtu e = edgeClass(2);
    StreamConfig c = saoOnly(48, 16, 4, e);
    c.saoCtus[1] = SaoCtu{};
    const Stream s = writeStream(c);
    const std::vector<Output> got = decode(s);
    ASSERT_EQ(got.size(), 1u);
    expectSamples(s.pictures[0], got[0], [&](int comp, int x, int y, const Plane& src) {
        const int ctb = comp ? 8 : 16;
        const bool border = x == 0 || y == 0 || x == src.width - 1 || y == src.height - 1;
        const bool middle = x >= ctb && x < 2 * ctb;
        return border || middle ? at(src, x, y) : withEdgeOffset(e, comp, src, x, y, 1, 1);
    });
    expectAsFfmpeg("a CTU not applied", s, got, true);
}

TEST(FilterSkip, Mask02LeavesThePictureAsDeblockingLeftItAnd12AsDecoded) {
    // Random SAO over PCM units that the loop filters may change.
    StreamConfig c = sizedConfig(96, 64, 4);
    c.sao = true;
    c.pcmLoopFilterDisabled = false;
    const Stream plain = writeStream(c);
    const std::vector<Output> noSao = decode(plain, 0x02);
    ASSERT_EQ(noSao.size(), 1u);
    EXPECT_EQ(pictureMd5(noSao[0].picture), pictureMd5(plain.pictures[0])) << "SAO skipped, no deblocking";
    EXPECT_NE(pictureMd5(decode(plain)[0].picture), pictureMd5(plain.pictures[0])) << "SAO changes the picture";

    c.deblocking = true;
    const Stream both = writeStream(c);
    const std::vector<Output> neither = decode(both, 0x12);
    EXPECT_EQ(pictureMd5(neither[0].picture), pictureMd5(both.pictures[0])) << "mask 0x12";
    const std::vector<Output> deblockedOnly = decode(both, 0x02);
    StreamConfig d = c;
    d.sao = false;
    const Stream deblocking = writeStream(d);
    EXPECT_EQ(pictureMd5(deblockedOnly[0].picture), ffmpegOf(deblocking)[0])
        << "mask 0x02 leaves what deblocking alone gives";
}

TEST(Deblocking, PcmUnitsKeptOutOfTheFiltersAreUnchanged) {
    // Only PCM units, all kept out: every edge is intra (bS 2) and nothing
    // changes; with the units let in, the same stream is filtered.
    StreamConfig c = sizedConfig(96, 64, 4);
    c.deblocking = true;
    c.pictures = {idr(14)};
    const Stream kept = writeStream(c);
    const std::vector<Output> got = decode(kept);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(pictureMd5(got[0].picture), pictureMd5(kept.pictures[0]));
    expectAsFfmpeg("PCM kept out", kept, got, true);
    c.pcmLoopFilterDisabled = false;
    const Stream filtered = writeStream(c);
    EXPECT_NE(pictureMd5(decode(filtered)[0].picture), pictureMd5(filtered.pictures[0]));
}

TEST(Deblocking, ADisabledSliceBesideAnEnabledOneKeepsItsInside) {
    // Slice 0 (CTU rows 0 and 1) has deblocking disabled, slice 1 enabled:
    // only rows from 3 above slice 1's top edge down may change.
    StreamConfig c = sizedConfig(64, 64, 4);
    c.deblocking = c.deblockingOverride = true;
    c.pcmLoopFilterDisabled = false;
    c.segmentStarts = {0, 8};
    c.segmentDependent = {false, false};
    c.sliceFilters.resize(2);
    c.sliceFilters[0].deblockingOverride = c.sliceFilters[0].deblockingDisabled = true;
    c.pictures = {idr(14)};
    const Stream s = writeStream(c);
    const std::vector<Output> got = decode(s);
    ASSERT_EQ(got.size(), 1u);
    for (int comp = 0; comp < 3; ++comp) {
        const Plane& src = s.pictures[0].planes[comp];
        const Plane& out = got[0].picture.planes[comp];
        const int firstTouched = comp ? 16 - 1 : 32 - 3;
        bool belowChanged = false;
        for (int y = 0; y < src.height; ++y)
            for (int x = 0; x < src.width; ++x) {
                if (y < firstTouched)
                    ASSERT_EQ(at(out, x, y), at(src, x, y))
                        << "component " << comp << " at (" << x << ", " << y << ")";
                else
                    belowChanged |= at(out, x, y) != at(src, x, y);
            }
        EXPECT_TRUE(belowChanged) << "component " << comp << ": the enabled slice is filtered";
    }
    expectAsFfmpeg("a disabled slice", s, got, true);
}

TEST(Deblocking, OnePictureUnderTwoIndicesIsNoEdge) {
    // A P picture of inter CUs without residual, all with vector 0, taking
    // reference index 0 and 1 in turn, both naming the IDR picture: no edge
    // between them has strength, so the P picture is the IDR picture's copy.
    StreamConfig c = sizedConfig(64, 48, 4);
    c.deblocking = true;
    c.pcmLoopFilterDisabled = false;
    c.cuMix.inter = 100;
    c.referenceIndex = -1;
    c.pictures = {idr(14), pPicture(1, 14, 2)};
    const Stream s = writeStream(c);
    const std::vector<Output> got = decode(s);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(pictureMd5(got[1].picture), pictureMd5(got[0].picture));
    expectAsFfmpeg("one picture under two indices", s, got, true);
}

}  // namespace
}  // namespace hevtest
