// Residual coding of hand-encoded 4x4 blocks: the arithmetic encoder of the
// test writer produces the bins worked out below, and the decoder must give
// back the levels, with the hidden sign taken from the parity of their sum.
#include "StreamWriter.h"
#include "codec/hevdec/Cabac.h"
#include "codec/hevdec/Stages.h"

#include <gtest/gtest.h>

namespace hevtest {
namespace {

using hevdec::CtxOffset;

// One luma 4x4 block, diagonal scan, with two levels: +1 at scan position 5,
// (2, 0) in raster terms, and `dcLevel` at position 0 (1 or 2, its sign
// hidden when sign hiding is on).
// The bins of that block up to the DC's greater1 flag.
void encodeBlockToDcGreater1(CabacEncoder& e, bool dcGreater1) {
    e.initContexts(0, 30);
    e.start();
    // last_sig_coeff_x_prefix 2 (bins 1 1 0, contexts 0 1 2), y prefix 0.
    e.decision(CtxOffset::LastSigCoeffXPrefix + 0, 1);
    e.decision(CtxOffset::LastSigCoeffXPrefix + 1, 1);
    e.decision(CtxOffset::LastSigCoeffXPrefix + 2, 0);
    e.decision(CtxOffset::LastSigCoeffYPrefix + 0, 0);
    // sig_coeff_flag at scan positions 4..0: (1,1) (0,2) (1,0) (0,1) (0,0),
    // contexts from the 4x4 map: 3, 6, 1, 2, 0.
    e.decision(CtxOffset::SigCoeffFlag + 3, 0);
    e.decision(CtxOffset::SigCoeffFlag + 6, 0);
    e.decision(CtxOffset::SigCoeffFlag + 1, 0);
    e.decision(CtxOffset::SigCoeffFlag + 2, 0);
    e.decision(CtxOffset::SigCoeffFlag + 0, 1);
    // greater1: position 5 (level 1) on context 1, then position 0 on context 2.
    e.decision(CtxOffset::CoeffAbsLevelGreater1Flag + 1, 0);
    e.decision(CtxOffset::CoeffAbsLevelGreater1Flag + 2, dcGreater1);
}

std::vector<uint8_t> encodeBlock(int dcLevel, bool dcNegative, bool signHiding) {
    BitWriter w;
    CabacEncoder e(w);
    encodeBlockToDcGreater1(e, dcLevel > 1);
    if (dcLevel > 1)
        e.decision(CtxOffset::CoeffAbsLevelGreater2Flag + 0, 0);
    // Signs: position 5 positive; position 0 only when not hidden.
    e.bypass(0);
    if (!signHiding)
        e.bypass(dcNegative);
    e.terminate(1);
    w.trailing();
    return w.bytes();
}

TEST(Residual, SignHidingTakesTheFirstSignFromTheParity) {
    struct Case {
        const char* name;
        int dcLevel;
        bool dcNegative;  // coded when sign hiding is off
        bool signHiding;
        int wantDc;
    } cases[] = {
        {"hidden, sum 1 + 2 odd: negative", 2, false, true, -2},
        {"hidden, sum 1 + 1 even: positive", 1, false, true, 1},
        {"coded negative", 2, true, false, -2},
        {"coded positive", 1, false, false, 1},
    };
    for (const Case& tc : cases) {
        const std::vector<uint8_t> bytes = encodeBlock(tc.dcLevel, tc.dcNegative, tc.signHiding);
        hevdec::CabacDecoder d;
        d.initContexts(0, 30);
        d.start(bytes.data(), bytes.size());
        hevdec::ResidualParams p;
        p.log2Size = 2;
        p.signHidingAllowed = tc.signHiding;
        int16_t coeffs[16] = {};
        hevdec::ResidualResult r;
        hevdec::decodeResidual(d, p, coeffs, r);
        EXPECT_EQ(coeffs[0], tc.wantDc) << tc.name;
        EXPECT_EQ(coeffs[2], 1) << tc.name;
        for (int i : {1, 3, 4, 5, 6, 8, 12, 15})
            EXPECT_EQ(coeffs[i], 0) << tc.name << " at " << i;
        EXPECT_EQ(r.shape, hevdec::ResidualShape::General) << tc.name;
        EXPECT_EQ(r.lastScanPos, 5) << tc.name;
        EXPECT_NE(d.decodeTerminate(), 0u) << tc.name << ": every bin was read";
    }
}

// A 16x16 luma block with one level of 1, its last (only) coefficient at
// scan position 10 of the first sub-block, (1, 3), or at (0, 0).
std::vector<uint8_t> encode16x16(bool dcOnly) {
    BitWriter w;
    CabacEncoder e(w);
    e.initContexts(0, 30);
    e.start();
    // 16x16 luma: context offset 6, shift 1. x prefix 1 (bins 1 0), y prefix
    // 3 (bins 1 1 1 0); or both 0.
    const int px = dcOnly ? 0 : 1, py = dcOnly ? 0 : 3;
    for (int i = 0; i <= px && i < 7; ++i)
        e.decision(CtxOffset::LastSigCoeffXPrefix + 6 + (i >> 1), i < px);
    for (int i = 0; i <= py && i < 7; ++i)
        e.decision(CtxOffset::LastSigCoeffYPrefix + 6 + (i >> 1), i < py);
    if (!dcOnly) {
        // sig_coeff_flag at scan positions 9..1 of sub-block 0 (nothing to its
        // right or below is coded): sigCtx 0 at x + y >= 3, else 1, plus 21;
        // then the DC on context 0. All zero.
        const int sumXY[10] = {0, 1, 1, 2, 2, 2, 3, 3, 3, 3};
        for (int k = 9; k >= 1; --k)
            e.decision(CtxOffset::SigCoeffFlag + 21 + (sumXY[k] < 3 ? 1 : 0), 0);
        e.decision(CtxOffset::SigCoeffFlag + 0, 0);
    }
    e.decision(CtxOffset::CoeffAbsLevelGreater1Flag + 1, 0);
    e.bypass(0);
    e.terminate(1);
    w.trailing();
    return w.bytes();
}

TEST(Residual, TheLastPositionGivesTheShape) {
    for (bool dcOnly : {false, true}) {
        const std::vector<uint8_t> bytes = encode16x16(dcOnly);
        hevdec::CabacDecoder d;
        d.initContexts(0, 30);
        d.start(bytes.data(), bytes.size());
        hevdec::ResidualParams p;
        p.log2Size = 4;
        std::vector<int16_t> coeffs(256, 0);
        hevdec::ResidualResult r;
        hevdec::decodeResidual(d, p, coeffs.data(), r);
        const char* name = dcOnly ? "last at 0" : "last at scan position 10";
        EXPECT_EQ(r.lastSubBlock, 0) << name;
        EXPECT_EQ(r.lastScanPos, dcOnly ? 0 : 10) << name;
        EXPECT_EQ(r.shape, dcOnly ? hevdec::ResidualShape::DcOnly : hevdec::ResidualShape::FirstSubblockOnly)
            << name;
        const size_t at = dcOnly ? 0 : 3 * 16 + 1;
        for (size_t i = 0; i < coeffs.size(); ++i)
            EXPECT_EQ(coeffs[i], i == at ? 1 : 0) << name << " at " << i;
        EXPECT_NE(d.decodeTerminate(), 0u) << name << ": every bin was read";
    }
}

// A remaining level of 32 prefix bins of 1 (no closing 0) and a 29-bit
// suffix at Rice parameter 0, then the end of the slice data.
std::vector<uint8_t> finishWithLevelEscape(CabacEncoder& e, BitWriter& w, uint32_t suffix) {
    for (int i = 0; i < 32; ++i)
        e.bypass(1);
    e.bypassBits(suffix, 29);
    e.terminate(1);
    w.trailing();
    return w.bytes();
}

void startAtBlock(hevdec::CabacDecoder& d, const std::vector<uint8_t>& bytes) {
    d.initContexts(0, 30);
    d.start(bytes.data(), bytes.size());
}

TEST(Residual, ALevelEscapeStopsAfter32PrefixBinsAndClipsTo16Bits) {
    // One coefficient at (0, 0) of a 4x4 block: greater1 and greater2 set,
    // so coeff_abs_level_remaining follows with Rice parameter 0: 32 prefix
    // bins of 1 (no closing 0) and a 29-bit suffix.
    for (bool negative : {false, true}) {
        BitWriter w;
        CabacEncoder e(w);
        e.initContexts(0, 30);
        e.start();
        e.decision(CtxOffset::LastSigCoeffXPrefix + 0, 0);
        e.decision(CtxOffset::LastSigCoeffYPrefix + 0, 0);
        e.decision(CtxOffset::CoeffAbsLevelGreater1Flag + 1, 1);
        e.decision(CtxOffset::CoeffAbsLevelGreater2Flag + 0, 1);
        e.bypass(negative);
        const std::vector<uint8_t> bytes = finishWithLevelEscape(e, w, 0x1234567);

        hevdec::CabacDecoder d;
        startAtBlock(d, bytes);
        hevdec::ResidualParams p;
        int16_t coeffs[16] = {};
        hevdec::ResidualResult r;
        hevdec::decodeResidual(d, p, coeffs, r);
        EXPECT_EQ(coeffs[0], negative ? -32768 : 32767);
        EXPECT_EQ(r.shape, hevdec::ResidualShape::DcOnly);
        EXPECT_NE(d.decodeTerminate(), 0u) << "the bins after the escape are where they belong";
    }
}

TEST(Residual, AHiddenSignOnAClippedLevelGivesEitherEndOfThe16BitRange) {
    // The block of encodeBlock with sign hiding on, its DC escaping with 32
    // prefix bins: |DC| = 3 + 2^29 + 2 + suffix. With the +1 at position 5,
    // an odd suffix makes the sum odd (negative), an even one even.
    struct Case {
        uint32_t suffix;
        int wantDc;
    } cases[] = {{0x1234567, -32768}, {0x1234566, 32767}};
    for (const Case& tc : cases) {
        BitWriter w;
        CabacEncoder e(w);
        encodeBlockToDcGreater1(e, true);
        e.decision(CtxOffset::CoeffAbsLevelGreater2Flag + 0, 1);
        e.bypass(0);  // position 5's sign; the DC's is hidden
        const std::vector<uint8_t> bytes = finishWithLevelEscape(e, w, tc.suffix);

        hevdec::CabacDecoder d;
        startAtBlock(d, bytes);
        hevdec::ResidualParams p;
        p.log2Size = 2;
        p.signHidingAllowed = true;
        int16_t coeffs[16] = {};
        hevdec::ResidualResult r;
        hevdec::decodeResidual(d, p, coeffs, r);
        EXPECT_EQ(coeffs[0], tc.wantDc) << "suffix " << tc.suffix;
        EXPECT_EQ(coeffs[2], 1) << "suffix " << tc.suffix;
        EXPECT_NE(d.decodeTerminate(), 0u) << "suffix " << tc.suffix << ": every bin was read";
    }
}

}  // namespace
}  // namespace hevtest
