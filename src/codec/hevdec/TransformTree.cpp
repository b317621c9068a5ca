// Transform tree and residual coding (clauses 7.3.8.8 to 7.3.8.12 with the
// context selection of clause 9.3.4.2): coded block flags, cu_qp_delta, the
// intra prediction of each transform block just before its residual, and
// the coefficient levels handed to reconstruction.
#include "codec/hevdec/CodingTree.h"
#include "codec/hevdec/ScanOrder.h"
#include "codec/hevdec/Stages.h"

#include <algorithm>
#include <cstring>

namespace hevdec {

namespace {

// coeff_abs_level_remaining reads at most this many prefix bins.
constexpr int kMaxRemainingPrefix = 32;
constexpr int kMaxLevel = 32768;  // magnitudes beyond clip to the 16-bit range

// sigCtx of 4x4 transform blocks by raster position (ctxIdxMap).
constexpr uint8_t kSigCtx4x4[16] = {0, 1, 4, 5, 2, 3, 4, 5, 6, 6, 8, 8, 7, 7, 8, 8};

// Position k of the 4x4 scans (diagonal, horizontal, vertical), for the
// tables below.
constexpr ScanPos scan4At(int scanIdx, int k) {
    if (scanIdx == kScanHorizontal)
        return ScanPos{static_cast<uint8_t>(k & 3), static_cast<uint8_t>(k >> 2)};
    if (scanIdx == kScanVertical)
        return ScanPos{static_cast<uint8_t>(k >> 2), static_cast<uint8_t>(k & 3)};
    return kDiagScan4.pos[k];
}

// sigCtx by scan position k inside a sub-block: [scanIdx][pattern][k], where
// pattern 0..3 is prevCsbf of a sub-block of a larger block (bit 0: the
// sub-block to the right is coded, bit 1: the one below) and pattern 4 is the
// map of 4x4 blocks. The luma and size offsets are added per sub-block.
struct SigTables {
    uint8_t ctx[3][5][16];
    constexpr SigTables() : ctx() {
        for (int s = 0; s < 3; ++s)
            for (int k = 0; k < 16; ++k) {
                const int x = scan4At(s, k).x, y = scan4At(s, k).y;
                ctx[s][0][k] = static_cast<uint8_t>(x + y == 0 ? 2 : x + y < 3 ? 1 : 0);
                ctx[s][1][k] = static_cast<uint8_t>(y == 0 ? 2 : y == 1 ? 1 : 0);
                ctx[s][2][k] = static_cast<uint8_t>(x == 0 ? 2 : x == 1 ? 1 : 0);
                ctx[s][3][k] = 2;
                ctx[s][4][k] = kSigCtx4x4[(y << 2) + x];
            }
    }
};
constexpr SigTables kSigTables{};

// Where scan position k of a sub-block lands: [scanIdx][log2 size - 2][k] is
// the offset in a block's rows from the sub-block's top-left coefficient,
// bit[scanIdx][k] its bit in the sub-block's 4x4 mask.
struct CoeffPlaces {
    uint8_t offset[3][4][16];
    uint16_t bit[3][16];
    constexpr CoeffPlaces() : offset(), bit() {
        for (int s = 0; s < 3; ++s)
            for (int k = 0; k < 16; ++k) {
                const int x = scan4At(s, k).x, y = scan4At(s, k).y;
                for (int l = 0; l < 4; ++l)
                    offset[s][l][k] = static_cast<uint8_t>((y << (l + 2)) + x);
                bit[s][k] = static_cast<uint16_t>(1u << ((y << 2) | x));
            }
    }
};
constexpr CoeffPlaces kCoeffPlaces{};

// greater1Ctx after a greater-than-1 flag: [(greater1Ctx << 1) | flag]. A 1
// sends it to 0, where it stays; a 0 moves 1 and 2 up by one.
constexpr uint8_t kNextGreater1Ctx[8] = {0, 0, 2, 0, 3, 0, 3, 0};

// A magnitude of 1..kMaxLevel with its sign (negative 0 or 1), by arithmetic
// rather than a branch: the sign bins are as likely one way as the other.
// -32768 holds, +32768 clips to 32767.
inline int16_t signedLevel(int magnitude, int negative) {
    const int positive = std::min(magnitude, kMaxLevel - 1);
    const int m = positive + negative * (magnitude - positive);
    return static_cast<int16_t>((m ^ -negative) + negative);
}

// coeff_abs_level_remaining (clause 9.3.3.11): a Rice prefix of at most
// kMaxRemainingPrefix bins and its suffix; exact in 64 bits.
template <class Cabac>
uint64_t decodeRemaining(Cabac& c, int rice) {
    int prefix = 0;
    while (prefix < kMaxRemainingPrefix && c.decodeBypass())
        ++prefix;
    if (prefix <= 3)
        return (static_cast<uint64_t>(prefix) << rice) + c.decodeBypassBits(rice);
    const int bits = prefix - 3 + rice;
    uint64_t suffix;
    if (bits > 32)
        suffix = (static_cast<uint64_t>(c.decodeBypassBits(bits - 32)) << 32) | c.decodeBypassBits(32);
    else
        suffix = c.decodeBypassBits(bits);
    return (((uint64_t{1} << (prefix - 3)) + 2) << rice) + suffix;
}

// residual_coding of one block into `coeffs` (zero on entry). Is4x4 selects
// the dedicated routine of 4x4 blocks: one sub-block, no coded_sub_block_flag,
// the 4x4 context map.
template <bool Is4x4>
void decodeResidualImpl(CabacDecoder& slotCabac, const ResidualParams& p, int16_t* coeffs, ResidualResult& out) {
    LocalCabac c(slotCabac);
    const int log2 = Is4x4 ? 2 : p.log2Size;
    const int cIdx = p.cIdx;
    const bool chroma = cIdx > 0;

    out.transformSkip = false;
    if (Is4x4 && p.transformSkipAllowed)
        out.transformSkip = c.decodeDecision(CtxOffset::TransformSkipFlag + (chroma ? 1 : 0));

    // last_sig_coeff_x/y: prefixes, then suffixes.
    int ctxOffset, ctxShift;
    if (!chroma) {
        ctxOffset = 3 * (log2 - 2) + ((log2 - 1) >> 2);
        ctxShift = (log2 + 1) >> 2;
    } else {
        ctxOffset = 15;
        ctxShift = log2 - 2;
    }
    const int maxPrefix = (log2 << 1) - 1;
    int prefixX = 0, prefixY = 0;
    while (prefixX < maxPrefix &&
           c.decodeDecision(CtxOffset::LastSigCoeffXPrefix + ctxOffset + (prefixX >> ctxShift)))
        ++prefixX;
    while (prefixY < maxPrefix &&
           c.decodeDecision(CtxOffset::LastSigCoeffYPrefix + ctxOffset + (prefixY >> ctxShift)))
        ++prefixY;
    int lastX = prefixX, lastY = prefixY;
    if (prefixX > 3) {
        const int bits = (prefixX >> 1) - 1;
        lastX = (1 << bits) * (2 + (prefixX & 1)) + static_cast<int>(c.decodeBypassBits(bits));
    }
    if (prefixY > 3) {
        const int bits = (prefixY >> 1) - 1;
        lastY = (1 << bits) * (2 + (prefixY & 1)) + static_cast<int>(c.decodeBypassBits(bits));
    }
    if (p.scanIdx == kScanVertical)
        std::swap(lastX, lastY);

    const int scanIdx = p.scanIdx;
    const int log2Sb = log2 - 2;  // sub-blocks per side, log2
    const ScanPos* sbScan = kScans.pos[scanIdx][log2Sb];
    const int lastSubBlock = Is4x4 ? 0 : kScans.index[scanIdx][log2Sb][((lastY >> 2) << log2Sb) + (lastX >> 2)];
    const int lastScanPos = kScans.index[scanIdx][2][((lastY & 3) << 2) + (lastX & 3)];

    out.lastSubBlock = lastSubBlock;
    out.lastScanPos = lastScanPos;
    if (lastX == 0 && lastY == 0)
        out.shape = ResidualShape::DcOnly;
    else if (log2 >= 4 && lastSubBlock == 0)
        out.shape = ResidualShape::FirstSubblockOnly;
    else
        out.shape = ResidualShape::General;

    // [yS][xS], with a zero column and row past the block's sub-blocks, so
    // the neighbours to the right and below are read without a bounds test.
    uint8_t csbf[9][9];
    if (!Is4x4)
        std::memset(csbf, 0, sizeof csbf);
    int greater1Ctx = 1;  // carried from sub-block to sub-block
    const int sigBase = CtxOffset::SigCoeffFlag + (chroma ? 27 : 0);
    const int g1Base = CtxOffset::CoeffAbsLevelGreater1Flag + (chroma ? 16 : 0);
    const int g2Base = CtxOffset::CoeffAbsLevelGreater2Flag + (chroma ? 4 : 0);
    out.subblockCount = 0;

    for (int i = lastSubBlock; i >= 0; --i) {
        const int xS = Is4x4 ? 0 : sbScan[i].x, yS = Is4x4 ? 0 : sbScan[i].y;
        bool coded = true;
        bool inferDc = false;
        int prevCsbf = 0;
        if (!Is4x4) {
            prevCsbf = csbf[yS][xS + 1] | (csbf[yS + 1][xS] << 1);
            if (i < lastSubBlock && i > 0) {
                const int inc = (prevCsbf != 0 ? 1 : 0) + (chroma ? 2 : 0);
                coded = c.decodeDecision(CtxOffset::CodedSubBlockFlag + inc);
                inferDc = true;
            }
            csbf[yS][xS] = coded;
        }
        if (!coded)
            continue;

        // sig_coeff_flag, from the highest scan position down.
        uint8_t sigPos[16];
        int nSig = 0;
        int start = 15;
        if (i == lastSubBlock) {
            start = lastScanPos - 1;
            sigPos[nSig++] = static_cast<uint8_t>(lastScanPos);
        }
        // Contexts of this sub-block by scan position: one lookup per bin.
        // The DC of a larger block (position 0 of sub-block 0) has sigCtx 0.
        int sigOffset = 0;
        const uint8_t* pattern = kSigTables.ctx[scanIdx][Is4x4 ? 4 : prevCsbf];
        if (!Is4x4) {
            if (!chroma)
                sigOffset = ((xS | yS) ? 3 : 0) + (log2 == 3 ? (scanIdx == 0 ? 9 : 15) : 21);
            else
                sigOffset = log2 == 3 ? 9 : 12;
        }
        // Each bin only moves the count: the position is written either way.
        const int ctxBase = sigBase + sigOffset;
        const int before = nSig;
        uint8_t* const sigStates = c.contexts() + ctxBase;
        size_t count = static_cast<size_t>(nSig);
        for (int k = start; k > 0; --k) {
            sigPos[count] = static_cast<uint8_t>(k);
            count += static_cast<size_t>(c.decodeDecisionFlat(sigStates[pattern[k]]));
        }
        nSig = static_cast<int>(count);
        if (start >= 0) {
            sigPos[nSig] = 0;
            if (inferDc && nSig == before)
                ++nSig;
            else
                nSig += c.decodeDecisionFlat(!Is4x4 && (xS | yS) == 0 ? sigBase : ctxBase + pattern[0]);
        }
        if (nSig == 0)
            continue;
        const int sbIndex = out.subblockCount++;
        out.subblocks[sbIndex] = static_cast<uint8_t>((yS << 3) | xS);
        uint32_t mask = 0;

        // coeff_abs_level_greater1_flag for the first eight, one greater2.
        int ctxSet = (i == 0 || chroma) ? 0 : 2;
        if (greater1Ctx == 0)
            ++ctxSet;
        greater1Ctx = 1;
        uint32_t level[16];
        uint32_t g1Flags = 0;  // bit j: coefficient j is greater than 1
        const int numG1 = std::min(nSig, 8);
        const int g1Ctx = g1Base + ctxSet * 4;
        for (int j = 0; j < numG1; ++j) {
            const int flag = c.decodeDecisionFlat(g1Ctx + greater1Ctx);
            level[j] = 1 + static_cast<uint32_t>(flag);
            g1Flags |= static_cast<uint32_t>(flag) << j;
            greater1Ctx = kNextGreater1Ctx[(greater1Ctx << 1) | flag];
        }
        for (int j = numG1; j < nSig; ++j)
            level[j] = 1;
        // Bit j: coefficient j carries a remaining level. Past the eighth
        // every one does; before it those greater than 1, the first of them
        // only when it is also greater than 2.
        uint32_t remaining = g1Flags | ~0xFFu;
        if (g1Flags) {
            const int firstG1 = __builtin_ctz(g1Flags);
            const int g2 = c.decodeDecision(g2Base + ctxSet);
            level[firstG1] += static_cast<uint32_t>(g2);
            remaining &= ~(static_cast<uint32_t>(1 - g2) << firstG1);
        }

        // Signs; the last one is hidden when the first and last significant
        // positions are more than 3 apart.
        const bool signHidden = p.signHidingAllowed && (sigPos[0] - sigPos[nSig - 1] > 3);
        const int signCount = signHidden ? nSig - 1 : nSig;
        uint32_t signs = signCount ? c.decodeBypassBits(signCount) << (32 - signCount) : 0;

        // coeff_abs_level_remaining.
        int rice = 0;
        uint32_t parity = 0;
        int lastMagnitude = 0;
        int16_t* block = coeffs + ((yS << 2) << log2) + (xS << 2);
        const uint8_t* const offsets = kCoeffPlaces.offset[scanIdx][log2 - 2];
        const uint16_t* const bits = kCoeffPlaces.bit[scanIdx];
        for (int j = 0; j < nSig; ++j) {
            uint64_t abs = level[j];
            if ((remaining >> j) & 1) {
                abs += decodeRemaining(c, rice);
                if (abs > (3u << rice))
                    rice = std::min(rice + 1, 4);
            }
            parity ^= static_cast<uint32_t>(abs & 1);
            // A hidden sign's slot reads 0 here (the bins have all been
            // shifted out) and is set after the loop.
            const int negative = static_cast<int>(signs >> 31);
            signs <<= 1;
            const int magnitude = static_cast<int>(std::min<uint64_t>(abs, kMaxLevel));
            lastMagnitude = magnitude;
            block[offsets[sigPos[j]]] = signedLevel(magnitude, negative);
            mask |= bits[sigPos[j]];
        }
        if (signHidden) {
            // The hidden sign: an odd sum of levels means negative.
            block[offsets[sigPos[nSig - 1]]] = signedLevel(lastMagnitude, static_cast<int>(parity));
        }
        out.masks[sbIndex] = static_cast<uint16_t>(mask);
    }
}

}  // namespace

void decodeResidual(CabacDecoder& cabac, const ResidualParams& p, int16_t* coeffs, ResidualResult& out) {
    if (p.log2Size == 2)
        decodeResidualImpl<true>(cabac, p, coeffs, out);
    else
        decodeResidualImpl<false>(cabac, p, coeffs, out);
}

namespace {

class TransformTreeDecoder {
public:
    TransformTreeDecoder(DecoderContext& ctx, DecodingSlot& slot)
        : ctx_(ctx), slot_(slot), cabac_(slot.cabac), sps_(ctx.sps), pps_(ctx.pps), coeffs_(slot.coeffs) {}

    void run(int x0, int y0, int log2CbSize) {
        const bool intra = slot_.predMode == MODE_INTRA;
        intraSplit_ = intra && slot_.partMode == PART_NxN;
        maxTrafoDepth_ = intra ? static_cast<int>(sps_.maxTrafoDepthIntra) + (intraSplit_ ? 1 : 0)
                               : static_cast<int>(sps_.maxTrafoDepthInter);
        interSplit_ = !intra && sps_.maxTrafoDepthInter == 0 && slot_.partMode != PART_2Nx2N;
        deblock_ = !ctx_.sh.deblockingDisabled && ctx_.deblockingCanRun();
        if (ctx_.blockTrace) {
            BlockEvent e;
            e.kind = BlockEvent::CodingUnit;
            e.log2Size = static_cast<uint8_t>(log2CbSize);
            e.x = x0, e.y = y0;
            e.value = slot_.partMode;
            ctx_.traceBlock(e);
        }
        tree(x0, y0, x0, y0, log2CbSize, 0, 0, true, true);
    }

private:
    void tree(int x0, int y0, int xBase, int yBase, int log2, int depth, int blkIdx, bool parentCb, bool parentCr);
    void unit(int x0, int y0, int xBase, int yBase, int log2, int blkIdx, bool cbfLuma, bool cbfCb, bool cbfCr);
    void decodeQpDelta();
    IntraNeighbours neighbours(int x, int y, int size) const;
    void predict(int x, int y, int log2, int cIdx, int mode, const IntraNeighbours& nb) {
        if (ctx_.blockTrace) {
            BlockEvent e;
            e.kind = BlockEvent::IntraPredict;
            e.cIdx = static_cast<uint8_t>(cIdx);
            e.log2Size = static_cast<uint8_t>(log2);
            e.x = x, e.y = y;
            e.value = mode;
            ctx_.traceBlock(e);
        }
        intraPredict(ctx_, slot_, x, y, log2, cIdx, mode, nb);
    }
    int lumaMode(int x, int y) const;
    // Residual of one block of plane cIdx at plane position (x, y).
    void residual(int x, int y, int log2, int cIdx, int predMode);

    DecoderContext& ctx_;
    DecodingSlot& slot_;
    CabacDecoder& cabac_;
    const SequenceParams& sps_;
    const PictureParams& pps_;
    bool intraSplit_ = false, interSplit_ = false, deblock_ = false;
    int maxTrafoDepth_ = 0;
    int16_t* const coeffs_;  // the slot's block, all zero between blocks
};

IntraNeighbours TransformTreeDecoder::neighbours(int x, int y, int size) const {
    IntraNeighbours nb;
    nb.left = zAvailable(ctx_, x, y, x - 1, y);
    nb.bottomLeft = zAvailable(ctx_, x, y, x - 1, y + size);
    nb.topLeft = zAvailable(ctx_, x, y, x - 1, y - 1);
    nb.top = zAvailable(ctx_, x, y, x, y - 1);
    nb.topRight = zAvailable(ctx_, x, y, x + size, y - 1);
    return nb;
}

int TransformTreeDecoder::lumaMode(int x, int y) const {
    if (!intraSplit_)
        return slot_.intraModes[0];
    const int half = (1 << slot_.cuLog2Size) >> 1;
    return slot_.intraModes[((y - slot_.cuY >= half) ? 2 : 0) + ((x - slot_.cuX >= half) ? 1 : 0)];
}

void TransformTreeDecoder::decodeQpDelta() {
    int v = cabac_.decodeTruncatedUnary(CtxOffset::CuQpDeltaAbs, CtxOffset::CuQpDeltaAbs + 1, 5);
    if (v == 5)
        v = static_cast<int>(std::min<uint32_t>(cabac_.decodeExpGolombBypass(0), 64) + 5);
    if (v && cabac_.decodeBypass())
        v = -v;
    v = applyCuQpDelta(ctx_, slot_, v);
    if (ctx_.blockTrace) {
        BlockEvent e;
        e.kind = BlockEvent::QpDelta;
        e.x = slot_.cuX, e.y = slot_.cuY;
        e.value = v;
        ctx_.traceBlock(e);
    }
}

void TransformTreeDecoder::residual(int x, int y, int log2, int cIdx, int predMode) {
    ResidualParams p;
    p.log2Size = log2;
    p.cIdx = cIdx;
    p.scanIdx = kScanDiagonal;
    if (slot_.predMode == MODE_INTRA && (log2 == 2 || (log2 == 3 && cIdx == 0))) {
        if (predMode >= 6 && predMode <= 14)
            p.scanIdx = kScanVertical;
        else if (predMode >= 22 && predMode <= 30)
            p.scanIdx = kScanHorizontal;
    }
    p.transformSkipAllowed = pps_.transformSkip && !slot_.transquantBypass;
    p.signHidingAllowed = pps_.signDataHiding && !slot_.transquantBypass;
    ResidualResult r;
    decodeResidual(cabac_, p, coeffs_, r);

    if (ctx_.blockTrace) {
        BlockEvent e;
        e.kind = BlockEvent::Residual;
        e.cIdx = static_cast<uint8_t>(cIdx);
        e.log2Size = static_cast<uint8_t>(log2);
        e.shape = static_cast<uint8_t>(r.shape);
        e.x = x, e.y = y;
        e.lastSubBlock = r.lastSubBlock, e.lastScanPos = r.lastScanPos;
        ctx_.traceBlock(e);
    }
    ResidualBlock b;
    b.coeffs = coeffs_;
    b.log2Size = log2;
    b.cIdx = cIdx;
    b.qp = cIdx == 0 ? slot_.qpPrimeY : cIdx == 1 ? slot_.qpPrimeCb : slot_.qpPrimeCr;
    b.intra = slot_.predMode == MODE_INTRA;
    b.transformSkip = r.transformSkip;
    b.bypass = slot_.transquantBypass;
    b.shape = r.shape;
    b.subblocks = r.subblocks;
    b.masks = r.masks;
    b.subblockCount = r.subblockCount;
    PictureRecord& pic = *ctx_.current;
    const ptrdiff_t stride = cIdx == 0 ? pic.lumaStride : pic.chromaStride;
    reconstructBlock(ctx_, b, pic.planes[cIdx] + static_cast<ptrdiff_t>(y) * stride + x, stride);

    // Leave the block all zero for the next one.
    const int n = 1 << log2;
    for (int i = 0; i < r.subblockCount; ++i) {
        const int xS = r.subblocks[i] & 7, yS = r.subblocks[i] >> 3;
        for (int row = 0; row < 4; ++row)
            std::memset(coeffs_ + (yS * 4 + row) * n + xS * 4, 0, 4 * sizeof(int16_t));
    }
}

void TransformTreeDecoder::tree(int x0, int y0, int xBase, int yBase, int log2, int depth, int blkIdx,
                                bool parentCb, bool parentCr) {
    const int maxTb = static_cast<int>(sps_.log2MaxTb), minTb = static_cast<int>(sps_.log2MinTb);
    // The forced first split of NxN intra CUs, and of inter CUs of several
    // partitions when the inter transform tree may not split itself.
    const bool forced = (intraSplit_ || interSplit_) && depth == 0;
    bool split;
    if (log2 <= maxTb && log2 > minTb && depth < maxTrafoDepth_ && !forced)
        split = cabac_.decodeDecision(CtxOffset::SplitTransformFlag + 5 - log2);
    else
        split = log2 > maxTb || forced;

    bool cbfCb = false, cbfCr = false;
    if (log2 > 2) {
        if (depth == 0 || parentCb)
            cbfCb = cabac_.decodeDecision(CtxOffset::CbfChroma + depth);
        if (depth == 0 || parentCr)
            cbfCr = cabac_.decodeDecision(CtxOffset::CbfChroma + depth);
    } else {
        // 4x4 luma blocks: the chroma of the 8x8 parent carries its flags.
        cbfCb = parentCb;
        cbfCr = parentCr;
    }

    if (split) {
        const int half = 1 << (log2 - 1);
        for (int i = 0; i < 4; ++i)
            tree(x0 + (i & 1) * half, y0 + (i >> 1) * half, x0, y0, log2 - 1, depth + 1, i, cbfCb, cbfCr);
        return;
    }
    bool cbfLuma = true;
    if (slot_.predMode == MODE_INTRA || depth != 0 || cbfCb || cbfCr)
        cbfLuma = cabac_.decodeDecision(CtxOffset::CbfLuma + (depth == 0 ? 1 : 0));
    unit(x0, y0, xBase, yBase, log2, blkIdx, cbfLuma, cbfCb, cbfCr);
}

void TransformTreeDecoder::unit(int x0, int y0, int xBase, int yBase, int log2, int blkIdx, bool cbfLuma,
                                bool cbfCb, bool cbfCr) {
    const bool intra = slot_.predMode == MODE_INTRA;
    if ((cbfLuma || cbfCb || cbfCr) && pps_.cuQpDeltaEnabled && slot_.qpDeltaPending)
        decodeQpDelta();

    const int size = 1 << log2;
    IntraNeighbours nb;
    if (intra) {
        nb = neighbours(x0, y0, size);
        predict(x0, y0, log2, 0, lumaMode(x0, y0), nb);
    }
    if (cbfLuma) {
        residual(x0, y0, log2, 0, intra ? lumaMode(x0, y0) : 0);
        const int n = size >> 2;
        uint8_t* map = ctx_.maps.codedResidual;
        for (int j = 0; j < n; ++j)
            std::memset(map + static_cast<size_t>((y0 >> 2) + j) * ctx_.maps.stride4 + (x0 >> 2), 1,
                        static_cast<size_t>(n));
    }

    // Chroma: at half size, or for 4x4 luma blocks once after the fourth, at
    // the 8x8 parent's position.
    if (log2 > 2 || blkIdx == 3) {
        const int xc = log2 > 2 ? x0 : xBase, yc = log2 > 2 ? y0 : yBase;
        const int log2c = log2 > 2 ? log2 - 1 : 2;
        if (intra && log2 == 2)
            nb = neighbours(xBase, yBase, 8);
        for (int cIdx = 1; cIdx < 3; ++cIdx) {
            if (intra)
                predict(xc / 2, yc / 2, log2c, cIdx, slot_.chromaMode, nb);
            if (cIdx == 1 ? cbfCb : cbfCr)
                residual(xc / 2, yc / 2, log2c, cIdx, slot_.chromaMode);
        }
    }
    if (deblock_ && (x0 != slot_.cuX || y0 != slot_.cuY))
        markTransformEdges(ctx_, slot_, x0, y0, log2);
}

}  // namespace

bool decodeTransformTree(DecoderContext& ctx, DecodingSlot& slot, int x0, int y0, int log2CbSize) {
    TransformTreeDecoder(ctx, slot).run(x0, y0, log2CbSize);
    return true;
}

}  // namespace hevdec
