// Dequantisation and reconstruction at the edges of their ranges, and intra
// prediction from hand-made neighbourhoods.
#include "codec/hevdec/CodingTree.h"
#include "codec/hevdec/DecoderContext.h"
#include "codec/hevdec/Stages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace hevtest {
namespace {

using hevdec::DecoderContext;
using hevdec::IntraNeighbours;
using hevdec::ResidualBlock;
using hevdec::ResidualShape;

// A decoder context over one 128x128 picture of our own, no deblocking.
struct Fixture {
    std::unique_ptr<DecoderContext> ctx = std::make_unique<DecoderContext>();
    std::vector<uint8_t> planes[3];
    std::vector<uint8_t> intraMap;
    std::vector<uint8_t> topLines;
    std::vector<int8_t> qpMap;
    // The context stores this member's address, and the picture stores raw pointers into the
    // vectors above, so a Fixture has to stay where it was built and its vectors must not be
    // resized after the constructor.
    hevdec::PictureRecord pic;
    static constexpr int kSize = 128, kChromaStride = 64;

    // The CTB size matters to tests that predict across a CTU row boundary; the default of 5 gives
    // CTBs of 32, so those boundaries lie at y = 32, 64 and 96.
    explicit Fixture(int log2Ctb = 5) {
        DecoderContext& c = *ctx;
        hevdec::fillKernels(c.kernels, hevdec::KernelIsa::Avx2);
        c.sps.width = c.sps.height = kSize;
        c.sps.log2Ctb = static_cast<uint32_t>(log2Ctb);
        // With deblocking skipped, intra prediction takes the row above a CTU boundary from the
        // picture itself. Tests that write their neighbours with at() at such a boundary depend on
        // this.
        c.filterSkip = hevdec::kSkipDeblocking;
        planes[0].assign(kSize * kSize, 0);
        // 4:2:0 chroma: 64 samples wide and 64 high, so 4096 bytes for each plane.
        planes[1].assign(kChromaStride * kSize / 2, 0);
        planes[2].assign(kChromaStride * kSize / 2, 0);
        intraMap.assign((kSize / 4) * (kSize / 4), 1);
        for (int i = 0; i < 3; ++i)
            pic.planes[i] = planes[i].data();
        pic.lumaStride = kSize;
        pic.chromaStride = kChromaStride;
        pic.intraMap = intraMap.data();
        // The QP map has one entry for each 4x4 luma block, 32 to a row, so luma position (x, y)
        // is entry (y / 4) * 32 + x / 4.
        c.maps.stride4 = kSize / 4;
        qpMap.assign((kSize / 4) * (kSize / 4), 0);
        c.maps.qp = qpMap.data();
        c.current = &pic;
        // One buffer holds six lines of 128 bytes, for two CTU row parities times three
        // components. Parity 1 luma, for example, starts at (1 * 3 + 0) * 128 = 384. Only slot 0
        // gets these lines, so tests must predict through slot 0.
        topLines.assign(2 * 3 * kSize, 0);
        for (int parity = 0; parity < 2; ++parity)
            for (int comp = 0; comp < 3; ++comp)
                c.slots[0].topLine[parity][comp] = topLines.data() + (parity * 3 + comp) * kSize;
    }
    // Coordinates are samples of the chosen plane, so chroma positions are already halved. There
    // is no bounds check: x = 128 in luma would land on the first sample of the next row.
    uint8_t& at(int cIdx, int x, int y) {
        return planes[cIdx][static_cast<size_t>(y) * (cIdx ? kChromaStride : kSize) + x];
    }
    void predict(int x, int y, int log2, int cIdx, int mode, const IntraNeighbours& nb) {
        hevdec::intraPredict(*ctx, ctx->slots[0], x, y, log2, cIdx, mode, nb);
    }
};

// Claims every neighbour is present, even where the picture ends; the predictor has to limit the
// reads by the picture size itself.
IntraNeighbours all() {
    IntraNeighbours nb;
    nb.bottomLeft = nb.left = nb.topLeft = nb.top = nb.topRight = true;
    return nb;
}

// Reconstructs one block with a single level at (0, 0) over a flat prediction.
struct DcCase {
    const char* name;
    int level;
    int log2;
    ResidualShape shape;
    int prediction;
    int wantCoeff;   // the dequantised value
    int wantSample;  // every sample after reconstruction
};

// The low cases start from a prediction of 255 and the high ones from 0, so that the residual has
// to cross the whole sample range. For -32768 the residual is (-32768 + 65) >> 7 = -256, and 255 -
// 256 = -1 clips to 0. In the small case 3648 gives (3648 + 65) >> 7 = 29, which no clip hides.
TEST(Reconstruct, DcLevelsAtTheEndsOfTheRangeClipTo16BitsAtQp51) {
    const DcCase cases[] = {
        {"32767, 8x8, DC kernel", 32767, 3, ResidualShape::DcOnly, 0, 32767, 255},
        {"-32768, 8x8, DC kernel", -32768, 3, ResidualShape::DcOnly, 255, -32768, 0},
        {"32767, 32x32, full transform", 32767, 5, ResidualShape::General, 0, 32767, 255},
        {"-32768, 16x16, first sub-block", -32768, 4, ResidualShape::FirstSubblockOnly, 255, -32768, 0},
        // The clipped value still reaches the samples in full: (32767 + 65) >> 7 = 256.
        {"32767 over a dark prediction", 32767, 4, ResidualShape::DcOnly, 0, 32767, 255},
        {"a small level is scaled, not clipped", 1, 3, ResidualShape::DcOnly, 100, (57 << 8) >> 2 /* 3648 */,
         100 + 29},
    };
    for (const DcCase& tc : cases) {
        Fixture f;
        const int n = 1 << tc.log2;
        // The buffer is sized for the largest block, but coefficients are packed with a row stride
        // of n, not 32.
        alignas(64) int16_t coeffs[32 * 32] = {};
        coeffs[0] = static_cast<int16_t>(tc.level);
        for (int y = 0; y < n; ++y)
            std::memset(&f.at(0, 0, y), tc.prediction, static_cast<size_t>(n));
        ResidualBlock b;
        b.coeffs = coeffs;
        b.log2Size = tc.log2;
        b.qp = 51;
        b.shape = tc.shape;
        // A single entry of 0 names the sub-block at the top left, the one that holds the DC
        // level.
        const uint8_t first = 0;
        b.subblocks = &first;
        b.subblockCount = 1;
        hevdec::reconstructBlock(*f.ctx, b, &f.at(0, 0, 0), Fixture::kSize);
        // Dequantisation works in place and leaves its result in the buffer, which lets the scaled
        // value be checked apart from the samples.
        EXPECT_EQ(coeffs[0], tc.wantCoeff) << tc.name;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
                ASSERT_EQ(f.at(0, x, y), tc.wantSample) << tc.name << " at (" << x << ", " << y << ")";
    }
}

// Rounding is half up through an arithmetic shift, so signs are not symmetric: at qP 0 on 32x32,
// level 1 gives (640 + 128) >> 8 = 3 while level -1 gives (-640 + 128) >> 8 = -2. A routine that
// rounds the magnitude would fail here.
TEST(Reconstruct, FlatScalingOfDenseAndSparseSubblocksEqualsTheFormula) {
    // (level * 16 * (levelScale[qP % 6] << (qP / 6)) + round) >> bdShift,
    // clipped to 16 bits, for every level of a coded sub-block; dense and
    // sparse sub-blocks are scaled by different routines.
    const int levels[16] = {1, -1, 7, -300, 32767, -32768, 0, 2, 12000, -12000, 5, -5, 0, 100, -2, 3};
    for (int qp : {0, 4, 27, 40, 51})
        for (int log2 : {2, 3, 5})
            for (uint32_t mask : {0xFFFFu, 0x8421u, 0x0003u, 0x0040u}) {
                Fixture f;
                // Blocks larger than 4x4 put the levels in the second sub-block of the top row, so
                // a routine that ignores the sub-block position is caught; a 4x4 block has just
                // the one at 0.
                const int n = 1 << log2, xS = log2 > 2 ? 1 : 0;
                alignas(64) int16_t coeffs[32 * 32] = {};
                // Bit p of the mask stands for position (p & 3, p >> 2) within the sub-block. Mask
                // 0x8421 sets bits 0, 5, 10 and 15, which is the diagonal.
                for (int p = 0; p < 16; ++p)
                    if (mask & (1u << p))
                        coeffs[(p >> 2) * n + xS * 4 + (p & 3)] = static_cast<int16_t>(levels[p]);
                ResidualBlock b;
                b.coeffs = coeffs;
                b.log2Size = log2;
                b.qp = qp;
                b.shape = ResidualShape::General;
                const uint8_t sub = static_cast<uint8_t>(xS);
                const uint16_t masks = static_cast<uint16_t>(mask);
                b.subblocks = &sub;
                b.masks = &masks;
                b.subblockCount = 1;
                hevdec::reconstructBlock(*f.ctx, b, &f.at(0, 0, 0), Fixture::kSize);
                // The scale table is written out again here so that the expected values do not
                // come from the decoder's own table.
                static constexpr int kScale[6] = {40, 45, 51, 57, 64, 72};
                // 8-bit video with a flat factor of 16: the shift is 5 for 4x4, 6 for 8x8 and 8
                // for 32x32.
                const int bdShift = 8 + log2 - 5;
                for (int p = 0; p < 16; ++p) {
                    // Positions outside the mask hold 0 and must still be 0 afterwards. The 64-bit
                    // type matters too: 32767 * 16 * (57 << 8) is about 7.6e9, beyond 32 bits.
                    const int64_t level = mask & (1u << p) ? levels[p] : 0;
                    const int64_t want = std::clamp<int64_t>(
                        (level * 16 * (kScale[qp % 6] << (qp / 6)) + (int64_t{1} << (bdShift - 1))) >> bdShift,
                        -32768, 32767);
                    EXPECT_EQ(coeffs[(p >> 2) * n + xS * 4 + (p & 3)], want)
                        << "qP " << qp << ", " << n << "x" << n << ", mask " << std::hex << mask << std::dec
                        << ", position " << p;
                }
            }
}

// The sign shows an overflow: 32767 * 255 * 57 * 8 = 3810146760, which would wrap to -484820536 in
// 32 bits and clip to -32768 instead of 32767.
TEST(Reconstruct, ScalingListsAtQp51On4x4ShiftLeftIn64Bits) {
    // qP 51 on a 4x4 block: qP / 6 = 8 >= bdShift = 5, so the scaled level is
    // shifted left by 3; with m = 255, level * m * 57 << 3 needs more than 32 bits.
    struct Case {
        const char* name;
        int level, m, want;
    } cases[] = {
        {"m 16, level 1", 1, 16, 16 * 57 << 3},
        {"m 16, level -4", -4, 16, -(4 * 16 * 57 * 8)},
        {"m 255, level 2000 clips high", 2000, 255, 32767},
        {"m 255, level 32767 clips high", 32767, 255, 32767},
        {"m 255, level -32768 clips low", -32768, 255, -32768},
    };
    for (const Case& tc : cases) {
        Fixture f;
        f.ctx->sps.scalingListEnabled = true;
        f.ctx->sps.scalingListDataPresent = true;
        // memset writes bytes, so this gives each list entry the value m only while entries are
        // one byte wide.
        std::memset(f.ctx->sps.scalingList.list, tc.m, sizeof f.ctx->sps.scalingList.list);
        std::memset(f.ctx->sps.scalingList.dc, tc.m, sizeof f.ctx->sps.scalingList.dc);
        // The tables are derived from the flags and lists in the context, so this call has to
        // follow those writes and precede reconstructBlock.
        hevdec::buildDequantTables(*f.ctx);
        alignas(64) int16_t coeffs[16] = {};
        // Index 5 is position (1, 1), away from DC.
        coeffs[5] = static_cast<int16_t>(tc.level);
        ResidualBlock b;
        b.coeffs = coeffs;
        b.log2Size = 2;
        b.qp = 51;
        b.shape = ResidualShape::General;
        const uint8_t first = 0;
        b.subblocks = &first;
        b.subblockCount = 1;
        hevdec::reconstructBlock(*f.ctx, b, &f.at(0, 0, 0), Fixture::kSize);
        EXPECT_EQ(coeffs[5], tc.want) << tc.name;
    }
}

TEST(Reconstruct, TransformSkipClipsANegativeResidualAtZero) {
    // The fixture's planes start at 0, so the prediction is black and a residual of -1 would show
    // as 255 if it wrapped instead of clipping.
    Fixture f;
    alignas(64) int16_t coeffs[16] = {};
    // Flat scaling at qP 4: level -1 becomes (-1 * 64 + 1) >> 1 = -32, whose residual is (-32 + 16) >> 5 = -1.
    coeffs[0] = -1;
    coeffs[15] = 1;  // 32, whose residual is (32 + 16) >> 5 = 1
    ResidualBlock b;
    b.coeffs = coeffs;
    b.log2Size = 2;
    b.qp = 4;
    b.transformSkip = true;
    b.shape = ResidualShape::General;
    const uint8_t first = 0;
    b.subblocks = &first;
    b.subblockCount = 1;
    hevdec::reconstructBlock(*f.ctx, b, &f.at(0, 0, 0), Fixture::kSize);
    EXPECT_EQ(coeffs[0], -32);
    EXPECT_EQ(f.at(0, 0, 0), 0);
    EXPECT_EQ(f.at(0, 3, 3), 1);
    // An inverse transform would spread the two levels over the block; with it skipped, a position
    // without a level gets (0 + 16) >> 5 = 0.
    EXPECT_EQ(f.at(0, 1, 0), 0);
}

TEST(Reconstruct, BypassAddsTheLevelsUnchanged) {
    Fixture f;
    alignas(64) int16_t coeffs[64];
    // Levels of both signs and a distinct value at each position reveal a swapped or shifted
    // sample. No shape or sub-block list is set below, so bypass has to add the whole buffer.
    for (int i = 0; i < 64; ++i) {
        coeffs[i] = static_cast<int16_t>(i - 20);
        f.at(0, i % 8, i / 8) = 100;
    }
    // 100 + 300 = 400 shows that bypass still clips to 255; the loop that checks plain sums stops
    // before this sample.
    coeffs[63] = 300;
    ResidualBlock b;
    b.coeffs = coeffs;
    b.log2Size = 3;
    b.qp = 40;  // ignored
    b.bypass = true;
    hevdec::reconstructBlock(*f.ctx, b, &f.at(0, 0, 0), Fixture::kSize);
    for (int i = 0; i < 63; ++i)
        EXPECT_EQ(f.at(0, i % 8, i / 8), 100 + i - 20) << "sample " << i;
    EXPECT_EQ(f.at(0, 7, 7), 255);
    EXPECT_EQ(coeffs[1], -19) << "levels are not scaled";
}

// The delta is first clamped to -26..25, then QP = (pred + delta + 52) % 52: for 40 and 20 that is
// 112 % 52 = 8. Without the clamp, 30 and -1000 would leave a remainder of -34, a negative QP.
TEST(CuQpDelta, IsHeldToTheStandardsRange) {
    struct Case {
        const char* name;
        int pred, delta, wantDelta, wantQp;
    } cases[] = {
        {"in range", 30, 5, 5, 35},
        {"wraps as the standard says", 40, 20, 20, 8},
        {"a huge positive delta", 30, 1000, 25, 3},
        {"a huge negative delta", 30, -1000, -26, 4},
        {"the lowest from QP 0", 0, -26, -26, 26},
        {"the highest from QP 51", 51, 25, 25, 24},
    };
    for (const Case& tc : cases) {
        Fixture f;
        hevdec::DecodingSlot& slot = f.ctx->slots[0];
        slot.qpYPred = tc.pred;
        // An 8x8 CU at (16, 8) covers columns 4 and 5 and rows 2 and 3 of the QP map. The checks
        // below read its first and last entries.
        slot.cuX = 16, slot.cuY = 8, slot.cuLog2Size = 3;
        EXPECT_EQ(hevdec::applyCuQpDelta(*f.ctx, slot, tc.delta), tc.wantDelta) << tc.name;
        EXPECT_EQ(slot.qpY, tc.wantQp) << tc.name;
        // At 8 bits the QP range offset is 0, so both values agree.
        EXPECT_EQ(slot.qpPrimeY, tc.wantQp) << tc.name;
        EXPECT_EQ(f.qpMap[static_cast<size_t>(2 * (Fixture::kSize / 4) + 4)], tc.wantQp) << tc.name;
        EXPECT_EQ(f.qpMap[static_cast<size_t>(3 * (Fixture::kSize / 4) + 5)], tc.wantQp) << tc.name;
        // The map starts at 0 and no case expects a QP of 0, so a write past the CU would show.
        EXPECT_EQ(f.qpMap[static_cast<size_t>(4 * (Fixture::kSize / 4) + 4)], 0) << tc.name << ": below the CU";
    }
}

// With nothing to copy from, each reference sample becomes 1 << 7 = 128, and smoothing or
// interpolating a constant leaves it unchanged. The picture holds 0, so a stray read of it would
// pull the result away from 128.
TEST(IntraPredict, NoNeighbourGives128) {
    for (int log2 = 2; log2 <= 5; ++log2)
        for (int mode : {0, 1, 2, 10, 18, 26, 34})
            for (int cIdx : {0, 1}) {
                // In 4:2:0 the largest chroma transform block is 16x16.
                if (cIdx && log2 == 5)
                    continue;
                Fixture f;
                f.predict(0, 0, log2, cIdx, mode, IntraNeighbours{});
                const int n = 1 << log2;
                for (int y = 0; y < n; ++y)
                    for (int x = 0; x < n; ++x)
                        ASSERT_EQ(f.at(cIdx, x, y), 128) << "size " << n << " mode " << mode << " plane " << cIdx;
            }
}

TEST(IntraPredict, TopRightAtThePictureEdgeRepeatsTheLastSample) {
    // A 4x4 luma block (no filtering) at the right edge, mode 34: each sample
    // takes the top row at x + y + 1, which from x + y = 3 on lies outside.
    Fixture f;
    const int x0 = Fixture::kSize - 4, y0 = 8;
    // Writes 10 at the corner and 20, 30, 40, 50 along the top. The corner differs from the top
    // samples, so an index that is off by one is noticed.
    for (int x = x0 - 1; x < Fixture::kSize; ++x)
        f.at(0, x, y0 - 1) = static_cast<uint8_t>(10 * (x - x0 + 2));
    f.predict(x0, y0, 2, 0, 34, all());
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            // Sample (0, 0) takes 30, and from x + y = 2 on the result stays 50. Reading on past
            // the row end would instead fetch zeros from the start of the next row.
            const int src = std::min(x + y + 1, 3);
            EXPECT_EQ(f.at(0, x0 + x, y0 + y), f.at(0, x0 + src, y0 - 1)) << "(" << x << ", " << y << ")";
        }
}

// A 32x32 luma block at (32, 32) with mode 34: its first row is the filtered
// top line from p[1][-1] on, so the test sees which filter ran.
struct SmoothingCase {
    const char* name;
    bool strongEnabled;
    bool step;
    bool wantInterpolation;
};

// Strong smoothing needs |corner + end - 2 * middle| < 8 on both sides. The ramp's top gives |39 +
// 105 - 2 * 71| = 2 and its left side 39 + 71 - 2 * 55 = 0; the step's top gives |40 + 200 - 2 *
// 200| = 160.
TEST(IntraPredict, StrongSmoothingOnAFlatGradientButNotOnAStep) {
    const SmoothingCase cases[] = {
        {"gradient, strong smoothing on", true, false, true},
        {"gradient, strong smoothing off", false, false, false},
        {"step, strong smoothing on", true, true, false},
    };
    for (const SmoothingCase& tc : cases) {
        Fixture f;
        f.ctx->sps.strongIntraSmoothing = tc.strongEnabled;
        const int x0 = 32, y0 = 32;
        // Top line p[-1..63][-1] and left column p[-1][0..63]: a ramp with a
        // small wobble (within the threshold), or a step in the middle.
        auto top = [&](int i) -> uint8_t& { return f.at(0, x0 + i, y0 - 1); };
        auto left = [&](int i) -> uint8_t& { return f.at(0, x0 - 1, y0 + i); };
        for (int i = -1; i < 64; ++i) {
            // The wobble is what tells the two filters apart, since both would return a straight
            // ramp unchanged. At p[1] interpolation gives 41, while the three-tap filter gives (42
            // + 2 * 41 + 42 + 2) >> 2 = 42.
            int v = 40 + i + ((i % 3 == 0) ? 2 : 0);
            if (tc.step)
                v = i < 31 ? 40 : 200;
            top(i) = static_cast<uint8_t>(v);
            if (i >= 0)
                left(i) = static_cast<uint8_t>(40 + i / 2);
        }
        // Shifted by one so that the corner fits: raw[0] is p[-1] and raw[i + 1] is p[i].
        std::vector<int> raw(65);
        for (int i = -1; i < 64; ++i)
            raw[static_cast<size_t>(i + 1)] = top(i);
        f.predict(x0, y0, 5, 0, 34, all());
        const int corner = raw[0], end = raw[64];
        for (int x = 0; x < 32; ++x) {
            const int i = x + 1;  // p[i][-1]
            const int want = tc.wantInterpolation
                                 ? ((63 - i) * corner + (i + 1) * end + 32) >> 6
                                 : (raw[static_cast<size_t>(i)] + 2 * raw[static_cast<size_t>(i + 1)] +
                                    raw[static_cast<size_t>(i + 2)] + 2) >>
                                       2;
            ASSERT_EQ(f.at(0, x0 + x, y0), want) << tc.name << " at " << x;
        }
    }
}

TEST(IntraPredict, ChromaIsNeverFiltered) {
    Fixture f;
    const int x0 = 16, y0 = 16;  // chroma plane
    // Samples alternate between 0 and 250, so any three-tap smoothing would flatten them to 125
    // and the mode 34 check would fail.
    for (int i = -1; i < 32; ++i) {
        f.at(1, x0 + i, y0 - 1) = static_cast<uint8_t>(i % 2 ? 0 : 250);
        if (i >= 0)
            f.at(1, x0 - 1, y0 + i) = static_cast<uint8_t>(i % 2 ? 250 : 0);
    }
    // Mode 34 copies the raw top line.
    f.predict(x0, y0, 4, 1, 34, all());
    for (int x = 0; x < 16; ++x)
        ASSERT_EQ(f.at(1, x0 + x, y0), f.at(1, x0 + x + 1, y0 - 1)) << "angular at " << x;
    // DC: no edge smoothing, every sample the mean.
    f.predict(x0, y0, 4, 1, 1, all());
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(f.at(1, x0 + x, y0 + y), 125) << "DC at (" << x << ", " << y << ")";
}

TEST(IntraPredict, ACtuRowBoundaryReadsTheRowsKeptBeforeDeblocking) {
    Fixture f(4);                                   // CTBs of 16
    f.ctx->filterSkip = 0;                          // deblocking may run
    const int x0 = 32, y0 = 32;                     // the top of CTU row 2
    // Rows alternate between the two parities, so CTU row 2 reads what row 1 left at parity 1. The
    // line is indexed by picture x, not by block x.
    uint8_t* kept = f.ctx->slots[0].topLine[1][0];  // written by CTU row 1
    for (int i = -1; i < 8; ++i) {
        f.at(0, x0 + i, y0 - 1) = 200;  // as the deblocking filter left the picture
        kept[x0 + i] = static_cast<uint8_t>(20 + i);
    }
    // The left side stays unset, so its samples repeat the corner, 19. Vertical prediction adds
    // half of (left - corner) to the first column of a small luma block; with equal values that is
    // 0 and column 0 stays 20. The picture's own left column of zeros would give 20 + ((0 - 19) >>
    // 1) = 10.
    IntraNeighbours nb;
    nb.top = nb.topLeft = nb.topRight = true;
    f.predict(x0, y0, 2, 0, 26, nb);  // vertical: every row copies the top row
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(f.at(0, x0 + x, y0 + y), 20 + x) << "(" << x << ", " << y << ")";
}

}  // namespace
}  // namespace hevtest
