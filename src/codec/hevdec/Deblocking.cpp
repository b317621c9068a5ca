// Deblocking filter (clause 8.7.2): boundary strengths worked out when a CU
// is complete, and the filtering that trails each decoded CTU.
//
// deblockCtu filters the vertical edges of the CTU just decoded and the
// horizontal edges up to 8 samples short of its right side, where the next
// CTU's first vertical edge still changes 3 columns; so every sample is
// filtered across vertical edges before horizontal ones, as the standard's
// picture-wide order requires.
#include "codec/hevdec/CodingTree.h"
#include "codec/hevdec/Stages.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace hevdec {

namespace {

// A transform edge noted inside a CU, not yet given its strength.
constexpr uint8_t kTransformEdge = 0x80;

// Table 8-11: beta' by Q (0..51) and tc' by Q (0..53).
constexpr uint8_t kBeta[52] = {0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  6,  7,
                               8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 20, 22, 24, 26, 28, 30, 32,
                               34, 36, 38, 40, 42, 44, 46, 48, 50, 52, 54, 56, 58, 60, 62, 64};
constexpr uint8_t kTc[54] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  0,  0,  0,  0,  0,  0,  0,  0,
                             1, 1, 1, 1, 1, 1, 1, 1, 1, 2,  2,  2,  2,  3,  3,  3,  3,  4,
                             4, 4, 5, 5, 6, 6, 7, 8, 9, 10, 11, 13, 14, 16, 18, 20, 22, 24};

size_t at4(const BlockMaps& m, int x, int y) {
    return static_cast<size_t>(y >> 2) * m.stride4 + static_cast<size_t>(x >> 2);
}

uint32_t ctbOf(const DecoderContext& ctx, int x, int y) {
    const uint32_t s = ctx.sps.log2Ctb;
    return static_cast<uint32_t>(y >> s) * ctx.sps.picWidthInCtbs + static_cast<uint32_t>(x >> s);
}

const SliceInfo& sliceAt(const DecoderContext& ctx, int x, int y) {
    static const SliceInfo kNone;
    const PictureRecord& pic = *ctx.current;
    const uint32_t i = pic.ctuSlice[ctbOf(ctx, x, y)];
    return i < pic.slices.size() ? pic.slices[i] : kNone;
}

// Whether the CU edge whose p side holds (xp, yp) is filtered at all: not on
// the picture's edge, across a tile boundary only when the picture allows it,
// across a slice boundary only when the current slice does.
bool cuEdgeFiltered(const DecoderContext& ctx, int xq, int yq, int xp, int yp) {
    if (xp < 0 || yp < 0)
        return false;
    const PictureParams& pps = ctx.pps;
    if (!pps.loopFilterAcrossTiles && pps.tileIdRs[ctbOf(ctx, xp, yp)] != pps.tileIdRs[ctbOf(ctx, xq, yq)])
        return false;
    if (!ctx.sh.loopFilterAcrossSlices) {
        const int shift = static_cast<int>(ctx.sps.log2MinTb);
        const uint32_t zp = pps.minTbAddrZs[static_cast<size_t>(yp >> shift) * pps.minTbStride + (xp >> shift)];
        if (zp < ctx.sliceStartZ)
            return false;
    }
    return true;
}

// The edges inside a CU that separate its prediction blocks, as offsets from
// its left (vertical) or top (horizontal) side; 0 where there is none.
int puEdgeOffset(PartMode mode, int size, bool vertical) {
    switch (mode) {
        case PART_Nx2N:
        case PART_NxN: return size / 2;
        case PART_nLx2N: return vertical ? size / 4 : 0;
        case PART_nRx2N: return vertical ? size * 3 / 4 : 0;
        case PART_2NxN: return vertical ? 0 : size / 2;
        case PART_2NxnU: return vertical ? 0 : size / 4;
        case PART_2NxnD: return vertical ? 0 : size * 3 / 4;
        default: return 0;
    }
}

// |a - b| >= 4 quarter samples in either component.
bool farApart(Mv a, Mv b) { return std::abs(a.x - b.x) >= 4 || std::abs(a.y - b.y) >= 4; }

// bS from the motion of the two sides (clause 8.7.2.4): pictures are
// compared, not the indices that name them.
int motionStrength(const MotionRecord& p, const SliceInfo& sp, const MotionRecord& q, const SliceInfo& sq) {
    const int np = p.uses(0) + p.uses(1), nq = q.uses(0) + q.uses(1);
    if (np != nq)
        return 1;
    auto pocOf = [](const MotionRecord& m, const SliceInfo& s, int l) {
        return s.refPoc[l][std::min(int{m.refIdx[l]}, kMaxRefList - 1)];
    };
    if (np == 1) {
        const int lp = p.uses(0) ? 0 : 1, lq = q.uses(0) ? 0 : 1;
        if (pocOf(p, sp, lp) != pocOf(q, sq, lq))
            return 1;
        return farApart(p.mv[lp], q.mv[lq]) ? 1 : 0;
    }
    const int32_t p0 = pocOf(p, sp, 0), p1 = pocOf(p, sp, 1), q0 = pocOf(q, sq, 0), q1 = pocOf(q, sq, 1);
    if (!((p0 == q0 && p1 == q1) || (p0 == q1 && p1 == q0)))
        return 1;
    if (p0 != p1) {
        if (p0 == q0)
            return farApart(p.mv[0], q.mv[0]) || farApart(p.mv[1], q.mv[1]) ? 1 : 0;
        return farApart(p.mv[0], q.mv[1]) || farApart(p.mv[1], q.mv[0]) ? 1 : 0;
    }
    // Both sides predict twice from one picture: either pairing may match.
    const bool straight = farApart(p.mv[0], q.mv[0]) || farApart(p.mv[1], q.mv[1]);
    const bool crossed = farApart(p.mv[0], q.mv[1]) || farApart(p.mv[1], q.mv[0]);
    return straight && crossed ? 1 : 0;
}

}  // namespace

namespace {

// bS of the edge between the 4x4 blocks p and q (map indices), each side
// with its slice's reference lists.
int strength(const DecoderContext& ctx, size_t p, size_t q, const SliceInfo& sp, const SliceInfo& sq,
             bool transformEdge) {
    const BlockMaps& m = ctx.maps;
    const PictureRecord& pic = *ctx.current;
    // One test per rule, not one per side (the map entries are 0 or 1).
    if (pic.intraMap[p] | pic.intraMap[q])
        return 2;
    if (transformEdge & ((m.codedResidual[p] | m.codedResidual[q]) != 0))
        return 1;
    const MotionRecord* field = motionField(pic);
    if (&sp == &sq && field[p] == field[q])
        return 0;  // the same motion in one slice
    return motionStrength(field[p], sp, field[q], sq);
}

}  // namespace

int boundaryStrength(const DecoderContext& ctx, int xq, int yq, bool vertical, bool transformEdge) {
    const int xp = vertical ? xq - 1 : xq, yp = vertical ? yq : yq - 1;
    const SliceInfo& sp = sliceAt(ctx, xp, yp);
    const SliceInfo& sq = sliceAt(ctx, xq, yq);
    return strength(ctx, at4(ctx.maps, xp, yp), at4(ctx.maps, xq, yq), sp, sq, transformEdge);
}

void markTransformEdges(DecoderContext& ctx, DecodingSlot&, int x0, int y0, int log2TrafoSize) {
    BlockMaps& m = ctx.maps;
    const int n = (1 << log2TrafoSize) >> 2;
    if ((x0 & 7) == 0)
        for (int j = 0; j < n; ++j)
            m.bsVertical[at4(m, x0, y0) + static_cast<size_t>(j) * m.stride4] = kTransformEdge;
    if ((y0 & 7) == 0)
        for (int i = 0; i < n; ++i)
            m.bsHorizontal[at4(m, x0, y0) + static_cast<size_t>(i)] = kTransformEdge;
}

namespace {

// Whether the n map entries of a row from p are all 0.
bool rowClear(const uint8_t* p, int n) {
    uint64_t any = 0;
    for (; n >= 8; n -= 8, p += 8) {
        uint64_t eight;
        std::memcpy(&eight, p, sizeof eight);
        any |= eight;
    }
    for (; n > 0; --n)
        any |= *p++;
    return any == 0;
}

// The edges of one direction of a CU on the 8x8 grid: `along` steps to the
// next 4x4 block on an edge, `across` to the next block off it (the p side of
// an edge lies one `across` back).
void markCuEdgeLines(DecoderContext& ctx, DecodingSlot& slot, int x0, int y0, int size, bool vertical) {
    BlockMaps& m = ctx.maps;
    const SliceInfo& own = ctx.current->slices[ctx.sliceIndex];
    uint8_t* map = vertical ? m.bsVertical : m.bsHorizontal;
    const size_t along = vertical ? m.stride4 : 1, across = vertical ? 1 : m.stride4;
    const int blocks = size >> 2;
    const size_t origin = at4(m, x0, y0);
    const int pu = slot.predMode != MODE_INTRA ? puEdgeOffset(slot.partMode, size, vertical) : 0;

    // The CU's own left or top edge.
    if (!(vertical ? cuEdgeFiltered(ctx, x0, y0, x0 - 1, y0) : cuEdgeFiltered(ctx, x0, y0, x0, y0 - 1))) {
        for (int s = 0; s < blocks; ++s)
            map[origin + static_cast<size_t>(s) * along] = 0;
    } else {
        // The p side may lie in another slice.
        const SliceInfo& pSlice = sliceAt(ctx, vertical ? x0 - 1 : x0, vertical ? y0 : y0 - 1);
        for (int s = 0; s < blocks; ++s) {
            const size_t q = origin + static_cast<size_t>(s) * along;
            map[q] = static_cast<uint8_t>(strength(ctx, q - across, q, pSlice, own, true));
        }
    }
    // Inner edges: transform edges noted by the transform tree, and the edge
    // between prediction blocks. Off the prediction blocks' edge both sides
    // of an inner line lie in one CU and one prediction block: bS is 2 on a
    // transform edge of an intra CU; in an inter CU (one motion on both
    // sides) 1 on a transform edge with coded residual beside it, else 0.
    // Those lines are worked out without branching on each block.
    const bool intra = slot.predMode == MODE_INTRA;
    for (int e = 8; e < size; e += 8) {
        const size_t line = origin + static_cast<size_t>(e >> 2) * across;
        const bool puEdge = e == pu;
        if (!vertical && !puEdge && rowClear(map + line, blocks))
            continue;  // no transform edge on the line: it stays 0
        if (!puEdge) {
            const uint8_t* coded = m.codedResidual;
            for (int s = 0; s < blocks; ++s) {
                const size_t q = line + static_cast<size_t>(s) * along;
                const bool transformEdge = map[q] == kTransformEdge;
                map[q] = static_cast<uint8_t>(intra ? transformEdge << 1
                                                    : transformEdge & ((coded[q - across] | coded[q]) != 0));
            }
            continue;
        }
        for (int s = 0; s < blocks; ++s) {
            const size_t q = line + static_cast<size_t>(s) * along;
            const bool transformEdge = map[q] == kTransformEdge;
            map[q] = transformEdge || puEdge
                         ? static_cast<uint8_t>(strength(ctx, q - across, q, own, own, transformEdge))
                         : 0;
        }
    }
}

}  // namespace

void markCuEdges(DecoderContext& ctx, DecodingSlot& slot, int x0, int y0, int log2CbSize) {
    const int size = 1 << log2CbSize;
    markCuEdgeLines(ctx, slot, x0, y0, size, true);
    markCuEdgeLines(ctx, slot, x0, y0, size, false);
}

namespace {

class CtuDeblocker {
public:
    CtuDeblocker(DecoderContext& ctx)
        : ctx_(ctx),
          m_(ctx.maps),
          pic_(*ctx.current),
          k_(ctx.kernels),
          cbOffset_(ctx.pps.cbQpOffset),
          crOffset_(ctx.pps.crQpOffset) {}

    // The 8-line luma span of the edge at (x, y), and its chroma when it falls on the chroma grid.
    void filterSpan(int x, int y, bool vertical);

private:
    DecoderContext& ctx_;
    const BlockMaps& m_;
    PictureRecord& pic_;
    const Kernels& k_;
    const int cbOffset_, crOffset_;
};

void CtuDeblocker::filterSpan(int x, int y, bool vertical) {
    const uint8_t* map = vertical ? m_.bsVertical : m_.bsHorizontal;
    const size_t q = at4(m_, x, y);
    const size_t second = vertical ? q + m_.stride4 : q + 1;
    const int bs[2] = {map[q], map[second]};
    if (!bs[0] && !bs[1])
        return;
    // Both segments of an 8-aligned span lie in the same two CUs: one QP, one slice, one no-filter flag per side.
    const size_t p = vertical ? q - 1 : q - m_.stride4;
    const int qpL = (m_.qp[q] + m_.qp[p] + 1) >> 1;
    const SliceInfo& slice = sliceAt(ctx_, x, y);
    const int beta = kBeta[std::clamp(qpL + slice.betaOffsetDiv2 * 2, 0, 51)];
    int tc[2];
    for (int i = 0; i < 2; ++i)
        tc[i] = bs[i] ? kTc[std::clamp(qpL + 2 * (bs[i] - 1) + slice.tcOffsetDiv2 * 2, 0, 53)] : 0;
    // The no-filter map is read only in a picture that marked some CU in it.
    const uint8_t np = ctx_.noFilterUsed ? m_.noFilter[p] : 0, nq = ctx_.noFilterUsed ? m_.noFilter[q] : 0;
    const uint8_t noP[2] = {np, np}, noQ[2] = {nq, nq};
    const ptrdiff_t ls = pic_.lumaStride;
    if (tc[0] || tc[1])
        k_.deblockLuma[vertical ? 0 : 1](pic_.planes[0] + static_cast<ptrdiff_t>(y) * ls + x, ls, beta, tc, noP,
                                         noQ);

    if (bs[0] != 2 || ((vertical ? x : y) & 15))
        return;
    const ptrdiff_t cs = pic_.chromaStride;
    for (int c = 1; c < 3; ++c) {
        const int qpC = chromaQpFromIndex(((m_.qp[q] + m_.qp[p] + 1) >> 1) + (c == 1 ? cbOffset_ : crOffset_));
        const int tcC = kTc[std::clamp(qpC + 2 + slice.tcOffsetDiv2 * 2, 0, 53)];
        if (tcC)
            k_.deblockChroma[vertical ? 0 : 1](pic_.planes[c] + static_cast<ptrdiff_t>(y / 2) * cs + x / 2, cs,
                                               tcC, noP[0], noQ[0]);
    }
}

}  // namespace

void deblockCtu(DecoderContext& ctx, uint32_t ctbAddrRs) {
    const SequenceParams& sps = ctx.sps;
    const int ctb = static_cast<int>(sps.ctbSize);
    const int rx = static_cast<int>(ctbAddrRs % sps.picWidthInCtbs),
              ry = static_cast<int>(ctbAddrRs / sps.picWidthInCtbs);
    const int width = static_cast<int>(sps.width), height = static_cast<int>(sps.height);
    const int x0 = rx * ctb, y0 = ry * ctb;
    const int xEnd = std::min(x0 + ctb, width), yEnd = std::min(y0 + ctb, height);
    CtuDeblocker d(ctx);
    // Spans whose two segments both have bS 0 are passed over here, without a
    // call: a row's spans to filter are gathered as bits first, so that the
    // walk over them does not branch on each span's strength.
    const BlockMaps& m = ctx.maps;
    auto spans = [](const uint8_t* first, const uint8_t* second, int count) {
        uint32_t live = 0;
        for (int i = 0; i < count; ++i)
            live |= static_cast<uint32_t>((first[2 * i] | second[2 * i]) != 0) << i;
        return live;
    };
    const int vStart = std::max(x0, 8);
    const int vCount = vStart < xEnd ? (xEnd - vStart + 7) >> 3 : 0;
    for (int y = y0; y < yEnd; y += 8) {
        const uint8_t* row = m.bsVertical + at4(m, vStart, y);
        for (uint32_t live = spans(row, row + m.stride4, vCount); live; live &= live - 1)
            d.filterSpan(vStart + 8 * __builtin_ctz(live), y, true);
    }
    // Horizontal edges from 8 columns back (where the previous CTU stopped)
    // to 8 short of this CTU's right side, or to the picture's right edge.
    const bool lastInRow = static_cast<uint32_t>(rx) + 1 == sps.picWidthInCtbs;
    const int hStart = std::max(x0 - 8, 0), hEnd = lastInRow ? width : x0 + ctb - 8;
    const int hCount = hStart < hEnd ? (hEnd - hStart + 7) >> 3 : 0;
    for (int y = std::max(y0, 8); y < yEnd; y += 8) {
        const uint8_t* row = m.bsHorizontal + at4(m, hStart, y);
        for (uint32_t live = spans(row, row + 1, hCount); live; live &= live - 1)
            d.filterSpan(hStart + 8 * __builtin_ctz(live), y, false);
    }
}

}  // namespace hevdec
