// Prediction unit syntax (clauses 7.3.8.6 and 7.3.8.9), merge mode and
// motion vector prediction (clause 8.5.3.2) with collocated vectors, the
// storage of the result in the picture's motion field, and the hand-over to
// motion compensation.
#include "codec/hevdec/CodingTree.h"
#include "codec/hevdec/Stages.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace hevdec {

namespace {

// Room for four spatial candidates and the temporal one. The add step in merge does not check this
// bound, so maxNumMergeCand must not exceed it.
constexpr int kMaxMergeCandidates = 5;
// The order in which combined bi-predictive candidates pair the list
// (clause 8.5.3.2.4): l0CandIdx and l1CandIdx of each combIdx.
constexpr uint8_t kCombL0[12] = {0, 1, 0, 2, 1, 2, 0, 3, 1, 3, 2, 3};
// With n candidates the first n * (n - 1) pairs use only indices below n: the first six stay
// within three candidates, and all twelve need four.
constexpr uint8_t kCombL1[12] = {1, 0, 2, 0, 2, 1, 3, 0, 3, 1, 3, 2};

enum InterPredIdc { kPredL0 = 0, kPredL1 = 1, kPredBi = 2 };

// Scales a vector by the ratio of two POC distances (clause 8.5.3.2.7).
Mv scaleMv(Mv mv, int distCol, int distCur) {
    // distCol must not be zero; the callers test for it first. With distCol 4 and distCur 2, tx is
    // 4096 and the factor 128, so a component of 20 becomes (2560 + 127) >> 8 = 10.
    const int td = std::clamp(distCol, -128, 127), tb = std::clamp(distCur, -128, 127);
    const int tx = (16384 + (std::abs(td) >> 1)) / td;
    const int factor = std::clamp((tb * tx + 32) >> 6, -4096, 4095);
    auto scale = [factor](int v) {
        // Rounds the magnitude and puts the sign back afterwards, so opposite vectors scale to
        // opposite results.
        const int p = factor * v;
        const int s = p < 0 ? -1 : (p > 0 ? 1 : 0);
        return static_cast<int16_t>(std::clamp(s * ((std::abs(p) + 127) >> 8), -32768, 32767));
    };
    return Mv{scale(mv.x), scale(mv.y)};
}

// A spatial predictor whose reference has the current picture's POC cannot
// be scaled (a damaged stream): the predictor is then the zero vector.
Mv unscalable() {
    streamMessage("fillMvpCand div by zero\r\n");
    return Mv{};
}

// Reads neighbours from the motion field of the picture being decoded, so a PU's motion must be
// stored before the next PU is derived. It keeps references into the context and is built afresh
// for each use.
class MotionPredictor {
public:
    explicit MotionPredictor(DecoderContext& ctx)
        : ctx_(ctx),
          field_(motionField(*ctx.current)),
          intra_(ctx.current->intraMap),
          stride_(ctx.maps.stride4),
          lists_(ctx.refLists) {}

    MotionRecord merge(const PredictionBlock& pb, int mergeIdx);
    Mv mvp(const PredictionBlock& pb, int list, int refIdx, int mvpFlag);
    bool collocated(int x, int y, int list, int refIdx, Mv& out) const;

private:
    // Sample position to 4x4 block: (20, 9) is row 2, column 5. Positions must lie inside the
    // picture, so neighbours go through available first.
    size_t index(int x, int y) const {
        return static_cast<size_t>(y >> 2) * stride_ + static_cast<size_t>(x >> 2);
    }
    const MotionRecord& at(int x, int y) const { return field_[index(x, y)]; }
    // Prediction block availability (clause 6.4.2): z-scan availability
    // outside the CU, the NxN rule inside it, and no intra neighbours.
    bool available(const PredictionBlock& pb, int xN, int yN) const;
    // The temporal candidate of list X: the bottom-right block when it lies
    // inside the picture and the CU's CTB row, else (or when that gives
    // nothing) the centre block.
    bool temporal(const PredictionBlock& pb, int list, int refIdx, Mv& out) const;
    int32_t refPoc(int list, int refIdx) const { return lists_[list].pocs[refIdx]; }
    bool refLongTerm(int list, int refIdx) const { return lists_[list].longTerm[refIdx]; }
    void trace(const PredictionBlock& pb, MergeSource source) const {
        if (!ctx_.blockTrace)
            return;
        BlockEvent e;
        e.kind = BlockEvent::MergeCandidate;
        e.x = pb.xPb, e.y = pb.yPb;
        e.value = source;
        ctx_.traceBlock(e);
    }

    DecoderContext& ctx_;
    const MotionRecord* field_;
    const uint8_t* intra_;
    const uint32_t stride_;
    const RefPicList* lists_;
};

// The availability test comes before the intra map is read, because a neighbour at the picture
// edge can have coordinate -1, for which there is no map entry.
bool MotionPredictor::available(const PredictionBlock& pb, int xN, int yN) const {
    const int size = 1 << pb.log2Cb;
    const bool sameCb = pb.xCb <= xN && pb.yCb <= yN && pb.xCb + size > xN && pb.yCb + size > yN;
    if (!sameCb) {
        if (!zAvailable(ctx_, pb.xPb, pb.yPb, xN, yN))
            return false;
    } else if ((pb.width << 1) == size && (pb.height << 1) == size && pb.partIdx == 1 &&
               pb.yCb + pb.height <= yN && pb.xCb + pb.width > xN) {
        return false;  // the third block of an NxN CU is not decoded yet
    }
    return !intra_[index(xN, yN)];
}

// Writes `out` only when it returns true, which lets temporal try a second position with the same
// variable.
bool MotionPredictor::collocated(int x, int y, int list, int refIdx, Mv& out) const {
    const PictureRecord* col = ctx_.colPic;
    if (!col || refIdx < 0 || refIdx >= lists_[list].count)
        return false;
    // Collocated motion is sampled on a 16x16 grid, at the top-left block of each cell: (37, 50)
    // reads (32, 48).
    x = (x >> 4) << 4;
    y = (y >> 4) << 4;
    const size_t at = index(x, y);
    if (col->intraMap[at])
        return false;
    const MotionRecord& m = motionField(*col)[at];
    int listCol;
    if (!m.uses(0) && !m.uses(1))
        return false;
    // A block with one vector offers that one. With two, the current list is taken if no reference
    // follows the current picture, else the list given by the collocated_from_l0 switch.
    if (!m.uses(0))
        listCol = 1;
    else if (!m.uses(1))
        listCol = 0;
    else
        listCol = ctx_.noBackwardPred ? list : (ctx_.sh.collocatedFromL0 ? 1 : 0);
    // The reference of the collocated block, as its own slice's list named it.
    const uint32_t log2Ctb = ctx_.sps.log2Ctb;
    const uint32_t ctb =
        static_cast<uint32_t>(y >> log2Ctb) * ctx_.sps.picWidthInCtbs + static_cast<uint32_t>(x >> log2Ctb);
    // A reference index only has meaning within the slice that coded it, so the POC and long-term
    // mark come from the collocated picture's own slice record. The range checks give no candidate
    // where the index does not fit that record.
    const uint32_t slice = col->ctuSlice[ctb];
    if (slice >= col->slices.size())
        return false;
    const SliceInfo& s = col->slices[slice];
    const int refIdxCol = m.refIdx[listCol];
    if (refIdxCol >= s.refCount[listCol])
        return false;
    const bool colLongTerm = s.refLongTerm[listCol][refIdxCol] != 0;
    const bool curLongTerm = refLongTerm(list, refIdx);
    // A long-term and a short-term reference cannot stand in for each other, since POC distance
    // says nothing useful about a long-term one.
    if (colLongTerm != curLongTerm)
        return false;
    const int64_t colDist = int64_t{col->poc} - s.refPoc[listCol][refIdxCol];
    const int64_t curDist = int64_t{ctx_.poc} - refPoc(list, refIdx);
    // Keeps a zero divisor away from scaleMv.
    if (colDist == 0)
        return false;  // a reference at the collocated picture's own POC
    const Mv mvCol = m.mv[listCol];
    // Long-term vectors are copied unscaled, as are those whose distances already agree.
    if (curLongTerm || colDist == curDist)
        out = mvCol;
    else
        out = scaleMv(mvCol, static_cast<int>(std::clamp<int64_t>(colDist, -128, 127)),
                      static_cast<int>(std::clamp<int64_t>(curDist, -128, 127)));
    return true;
}

bool MotionPredictor::temporal(const PredictionBlock& pb, int list, int refIdx, Mv& out) const {
    if (!ctx_.sh.temporalMvp)
        return false;
    const int xBr = pb.xPb + pb.width, yBr = pb.yPb + pb.height;
    const int log2Ctb = static_cast<int>(ctx_.sps.log2Ctb);
    // Staying in the CU's CTB row means that no collocated motion from the row below is needed. A
    // block that starts exactly at the right or bottom picture edge is already outside.
    if ((pb.yCb >> log2Ctb) == (yBr >> log2Ctb) && yBr < static_cast<int>(ctx_.sps.height) &&
        xBr < static_cast<int>(ctx_.sps.width) && collocated(xBr, yBr, list, refIdx, out))
        return true;
    return collocated(pb.xPb + (pb.width >> 1), pb.yPb + (pb.height >> 1), list, refIdx, out);
}

// Candidates are added in a fixed order and the work stops as soon as the one at mergeIdx exists.
// Changing the order, or a pruning test, changes which candidate an index selects and so breaks
// decoding.
MotionRecord MotionPredictor::merge(const PredictionBlock& in, int mergeIdx) {
    PredictionBlock pb = in;
    const int log2Mer = static_cast<int>(ctx_.pps.log2ParallelMergeLevel);
    if (log2Mer > 2 && pb.log2Cb == 3) {
        // Every PU of an 8x8 CU shares the list of its 2Nx2N PU.
        pb.xPb = pb.xCb, pb.yPb = pb.yCb, pb.width = pb.height = 8, pb.partIdx = 0;
    }
    MotionRecord list[kMaxMergeCandidates];
    int n = 0;
    auto finish = [&](int idx) {
        MotionRecord m = list[idx];
        // Tests the size of the real PU, not of `pb`, which may have been widened to 8x8: an 8x4
        // PU with a shared list must still lose its second vector.
        if (m.uses(0) && m.uses(1) && in.width + in.height == 12) {
            m.refIdx[1] = -1;  // 8x4 and 4x8 PUs are never bi-predicted
            m.mv[1] = Mv{};
        }
        return m;
    };
    auto add = [&](const MotionRecord& m, MergeSource source) {
        list[n++] = m;
        trace(pb, source);
        // True once the wanted entry exists: for mergeIdx 1, after the second candidate.
        return n > mergeIdx;
    };
    // Neighbours in the same merge region are left out, so PUs of one region do not depend on each
    // other. With log2Mer 4, a PU at (20, 20) and its neighbour (19, 27) both fall in region (1,
    // 1), so that neighbour is skipped.
    auto outsideMer = [&](int xN, int yN) {
        return (pb.xPb >> log2Mer) != (xN >> log2Mer) || (pb.yPb >> log2Mer) != (yN >> log2Mer);
    };
    const PartMode pm = pb.partMode;
    // For the second PU of a vertical split A1 lies in the first PU; merging with it would only
    // give the motion of an unsplit CU. The same holds for B1 and a horizontal split.
    const bool secondOfVertical = pb.partIdx == 1 && (pm == PART_Nx2N || pm == PART_nLx2N || pm == PART_nRx2N);
    const bool secondOfHorizontal = pb.partIdx == 1 && (pm == PART_2NxN || pm == PART_2NxnU || pm == PART_2NxnD);

    // Spatial candidates (clause 8.5.3.2.3).
    const int xA1 = pb.xPb - 1, yA1 = pb.yPb + pb.height - 1;
    const bool availA1 = !secondOfVertical && outsideMer(xA1, yA1) && available(pb, xA1, yA1);
    if (availA1 && add(at(xA1, yA1), kMergeA1))
        return finish(mergeIdx);
    const int xB1 = pb.xPb + pb.width - 1, yB1 = pb.yPb - 1;
    const bool availB1 = !secondOfHorizontal && outsideMer(xB1, yB1) && available(pb, xB1, yB1);
    // Only certain pairs are compared, never the whole list, so equal candidates can remain; a
    // fuller comparison would shift the later indices. The availability flags come first, so that
    // motion is read only from usable blocks.
    if (availB1 && !(availA1 && at(xA1, yA1) == at(xB1, yB1)) && add(at(xB1, yB1), kMergeB1))
        return finish(mergeIdx);
    const int xB0 = pb.xPb + pb.width, yB0 = pb.yPb - 1;
    const bool availB0 = outsideMer(xB0, yB0) && available(pb, xB0, yB0);
    if (availB0 && !(availB1 && at(xB1, yB1) == at(xB0, yB0)) && add(at(xB0, yB0), kMergeB0))
        return finish(mergeIdx);
    const int xA0 = pb.xPb - 1, yA0 = pb.yPb + pb.height;
    const bool availA0 = outsideMer(xA0, yA0) && available(pb, xA0, yA0);
    if (availA0 && !(availA1 && at(xA1, yA1) == at(xA0, yA0)) && add(at(xA0, yA0), kMergeA0))
        return finish(mergeIdx);
    // B2 is a substitute, looked at only when one of the other four positions gave nothing.
    if (n < 4) {
        const int xB2 = pb.xPb - 1, yB2 = pb.yPb - 1;
        const bool availB2 = outsideMer(xB2, yB2) && available(pb, xB2, yB2);
        if (availB2 && !(availA1 && at(xA1, yA1) == at(xB2, yB2)) && !(availB1 && at(xB1, yB1) == at(xB2, yB2)) &&
            add(at(xB2, yB2), kMergeB2))
            return finish(mergeIdx);
    }

    // The temporal candidate, reference index 0 in each list.
    const bool bSlice = ctx_.sh.sliceType == SLICE_B;
    // Starting from kNoMotion leaves a list without a temporal vector unused. In a P slice list 1
    // stays that way.
    MotionRecord col = kNoMotion;
    if (temporal(pb, 0, 0, col.mv[0]))
        col.refIdx[0] = 0;
    if (bSlice && temporal(pb, 1, 0, col.mv[1]))
        col.refIdx[1] = 0;
    if ((col.uses(0) || col.uses(1)) && add(col, kMergeCol))
        return finish(mergeIdx);

    const int maxCand = static_cast<int>(ctx_.sh.maxNumMergeCand);
    // Combined bi-predictive candidates (clause 8.5.3.2.4).
    const int numOrig = n;
    // Pairing needs two candidates and a free place. numOrig is fixed beforehand, so combined
    // candidates are not themselves paired.
    if (bSlice && numOrig > 1 && numOrig < maxCand) {
        for (int combIdx = 0; combIdx < numOrig * (numOrig - 1) && n < maxCand; ++combIdx) {
            const MotionRecord& l0 = list[kCombL0[combIdx]];
            const MotionRecord& l1 = list[kCombL1[combIdx]];
            if (!l0.uses(0) || !l1.uses(1))
                continue;
            // The same picture with the same vector in both lists would add nothing over a single
            // prediction. POCs are compared because one picture can have different indices in the
            // two lists.
            if (refPoc(0, l0.refIdx[0]) == refPoc(1, l1.refIdx[1]) && l0.mv[0] == l1.mv[1])
                continue;
            MotionRecord m;
            m.mv[0] = l0.mv[0], m.refIdx[0] = l0.refIdx[0];
            m.mv[1] = l1.mv[1], m.refIdx[1] = l1.refIdx[1];
            if (add(m, kMergeCombined))
                return finish(mergeIdx);
        }
    }

    // Zero candidates (clause 8.5.3.2.5).
    const int numRefIdx = bSlice
                              ? static_cast<int>(std::min(ctx_.sh.numRefIdxActive[0], ctx_.sh.numRefIdxActive[1]))
                              : static_cast<int>(ctx_.sh.numRefIdxActive[0]);
    // Fills the list up with zero vectors over rising reference indices, then index 0 again: with
    // two references the indices run 0, 1, 0, 0.
    for (int zeroIdx = 0; n < maxCand; ++zeroIdx) {
        const int r = zeroIdx < numRefIdx ? zeroIdx : 0;
        MotionRecord m = kNoMotion;
        m.refIdx[0] = static_cast<int8_t>(r);
        if (bSlice)
            m.refIdx[1] = static_cast<int8_t>(r);
        if (add(m, kMergeZero))
            return finish(mergeIdx);
    }
    // Reached only when mergeIdx is not below the filled length; the last candidate is then taken
    // instead of reading past the list.
    return finish(std::min(mergeIdx, n - 1));
}

// Predictor list of at most two entries, in the order A, B, temporal. It returns as soon as the
// entry chosen by mvpFlag is settled, so the costlier temporal look-up is often skipped.
Mv MotionPredictor::mvp(const PredictionBlock& pb, int X, int refIdx, int mvpFlag) {
    const int Y = 1 - X;
    const int32_t targetPoc = refPoc(X, refIdx);
    const bool targetLongTerm = refLongTerm(X, refIdx);
    // A neighbour's vector that points at the target picture itself, from
    // either list.
    auto unscaled = [&](const MotionRecord& m, Mv& out) {
        // Compares POCs, not indices, because the neighbour may reach the target picture through
        // the other list or under another index.
        if (m.uses(X) && refPoc(X, m.refIdx[X]) == targetPoc)
            out = m.mv[X];
        else if (m.uses(Y) && refPoc(Y, m.refIdx[Y]) == targetPoc)
            out = m.mv[Y];
        else
            return false;
        return true;
    };
    // A neighbour's vector of the same long-term kind, scaled to the target
    // when both are short-term. False when none; `broken` when the scaling
    // would divide by zero.
    auto scaled = [&](const MotionRecord& m, Mv& out, bool& broken) {
        int list;
        if (m.uses(X) && refLongTerm(X, m.refIdx[X]) == targetLongTerm)
            list = X;
        else if (m.uses(Y) && refLongTerm(Y, m.refIdx[Y]) == targetLongTerm)
            list = Y;
        else
            return false;
        out = m.mv[list];
        if (!targetLongTerm) {
            // td is the distance of the neighbour's reference and tb that of the target, both from
            // the current picture; the vector is scaled by tb / td.
            const int64_t td = int64_t{ctx_.poc} - refPoc(list, m.refIdx[list]);
            const int64_t tb = int64_t{ctx_.poc} - targetPoc;
            if (td == 0)
                broken = true;
            else
                out = scaleMv(out, static_cast<int>(std::clamp<int64_t>(td, -128, 127)),
                              static_cast<int>(std::clamp<int64_t>(tb, -128, 127)));
        }
        return true;
    };

    // Candidate A: A0, then A1.
    const int xA[2] = {pb.xPb - 1, pb.xPb - 1}, yA[2] = {pb.yPb + pb.height, pb.yPb + pb.height - 1};
    const bool availA[2] = {available(pb, xA[0], yA[0]), available(pb, xA[1], yA[1])};
    // Notes whether an A neighbour is available at all, even if it then yields no vector. The
    // treatment of B below depends on this, not on haveA.
    const bool isScaled = availA[0] || availA[1];
    Mv mvA, mvB;
    bool haveA = false, haveB = false, broken = false;
    // Both positions are tried unscaled before either is scaled, so an exact match at A1 wins over
    // a scaled vector from A0.
    for (int k = 0; k < 2 && !haveA; ++k)
        haveA = availA[k] && unscaled(at(xA[k], yA[k]), mvA);
    for (int k = 0; k < 2 && !haveA; ++k)
        haveA = availA[k] && scaled(at(xA[k], yA[k]), mvA, broken);
    if (broken)
        return unscalable();
    // A takes the first place whenever it exists, so B cannot change the answer for flag 0.
    if (haveA && mvpFlag == 0)
        return mvA;

    // Candidate B: B0, B1, B2 without scaling; with no A neighbour it also
    // stands in for A, and B is searched again with scaling.
    const int xB[3] = {pb.xPb + pb.width, pb.xPb + pb.width - 1, pb.xPb - 1}, yB = pb.yPb - 1;
    bool availB[3];
    for (int k = 0; k < 3; ++k) {
        // Filled for all three positions even after a hit, because the scaled search below reads
        // the flags again.
        availB[k] = available(pb, xB[k], yB);
        if (!haveB)
            haveB = availB[k] && unscaled(at(xB[k], yB), mvB);
    }
    if (!isScaled) {
        if (haveB) {
            mvA = mvB;
            haveA = true;
        }
        // The scaled search may find the very vector just copied to A; the duplicate test below
        // then drops it.
        haveB = false;
        for (int k = 0; k < 3 && !haveB; ++k)
            haveB = availB[k] && scaled(at(xB[k], yB), mvB, broken);
        if (broken)
            return unscalable();
    }

    Mv list[2];
    int n = 0;
    if (haveA)
        list[n++] = mvA;
    // Dropping an equal B leaves the second place to the temporal candidate.
    if (haveB && !(haveA && mvA == mvB))
        list[n++] = mvB;
    if (mvpFlag < n)
        return list[mvpFlag];
    Mv col;
    if (n < 2 && temporal(pb, X, refIdx, col))
        list[n++] = col;
    // Places that no candidate filled count as zero vectors.
    return mvpFlag < n ? list[mvpFlag] : Mv{};
}

// The syntax of one PU.
int decodeMergeIdx(CabacDecoder& c, int maxCand) {
    // With a single candidate no bin is read. The first bin uses a context and the rest are bypass
    // coded: with five candidates they add 0 to 3, for an index of 1 to 4.
    if (maxCand <= 1 || !c.decodeDecision(CtxOffset::MergeIdx))
        return 0;
    return 1 + c.decodeTruncatedUnaryBypass(maxCand - 2);
}

int decodeRefIdx(CabacDecoder& c, int active) {
    const int cMax = active - 1;
    int v = 0;
    // Truncated unary with contexts for the first two bins only. With four active references, bins
    // 1, 1, 0 give index 2, and three ones end the code without a closing zero.
    while (v < cMax && (v < 2 ? c.decodeDecision(CtxOffset::RefIdx + v) : c.decodeBypass()))
        ++v;
    return v;
}

// mvd_coding: each component as a wide integer; the sum with the predictor
// wraps to 16 bits.
void decodeMvd(CabacDecoder& c, int64_t mvd[2]) {
    // The x and y flags are interleaved in the stream. A braced list evaluates its elements from
    // left to right, so x is read before y; as function arguments the order would be open.
    const int g0[2] = {c.decodeDecision(CtxOffset::AbsMvdGreater0Flag),
                       c.decodeDecision(CtxOffset::AbsMvdGreater0Flag)};
    int g1[2] = {0, 0};
    for (int i = 0; i < 2; ++i)
        if (g0[i])
            g1[i] = c.decodeDecision(CtxOffset::AbsMvdGreater1Flag);
    for (int i = 0; i < 2; ++i) {
        mvd[i] = 0;
        if (!g0[i])
            continue;
        // The two flags already account for a magnitude of 2, so an Exp-Golomb value of 3 means 5.
        // With only the first flag set the magnitude is 1 and just the sign follows.
        mvd[i] = g1[i] ? int64_t{c.decodeExpGolombBypass(1)} + 2 : 1;
        if (c.decodeBypass())
            mvd[i] = -mvd[i];
    }
}

int16_t wrap16(int64_t v) {
    // Keeps the low 16 bits, so 32767 + 1 becomes -32768, the modular sum the standard prescribes.
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint64_t>(v) & 0xFFFF));
}

// One 16-byte store per 4x4 block but a row's last: each spills into the
// next record, which the next store writes again.
void storeMotion(const DecoderContext& ctx, int x0, int y0, int w, int h, const MotionRecord& m) {
    // Position and size are in luma samples and must be multiples of 4, with a width of at least
    // 4, or row[last] would lie before the block.
    MotionRecord* row = motionField(*ctx.current) + static_cast<size_t>(y0 >> 2) * ctx.maps.stride4 + (x0 >> 2);
    alignas(16) uint8_t bytes[16] = {};
    std::memcpy(bytes, &m, sizeof m);
    const __m128i record = _mm_load_si128(reinterpret_cast<const __m128i*>(bytes));
    const int last = (w >> 2) - 1;
    for (int j = 0; j < h >> 2; ++j, row += ctx.maps.stride4) {
        for (int i = 0; i < last; ++i)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), record);
        // Copies just the record itself: a 16-byte store here would overwrite the start of the
        // record to the right of the block.
        row[last] = m;
    }
}

}  // namespace

MotionRecord deriveMergeCandidate(DecoderContext& ctx, const PredictionBlock& pb, int mergeIdx) {
    return MotionPredictor(ctx).merge(pb, mergeIdx);
}

Mv deriveMvpCandidate(DecoderContext& ctx, const PredictionBlock& pb, int list, int refIdx, int mvpFlag) {
    return MotionPredictor(ctx).mvp(pb, list, refIdx, mvpFlag);
}

bool collocatedMv(DecoderContext& ctx, int x, int y, int list, int refIdx, Mv& out) {
    return MotionPredictor(ctx).collocated(x, y, list, refIdx, out);
}

// takeBuffer does not clear the motion field, so intra blocks must overwrite whatever vectors an
// earlier picture left there.
void storeIntraMotion(DecoderContext& ctx, int x0, int y0, int size) {
    storeMotion(ctx, x0, y0, size, size, kNoMotion);
}

// Parses one PU, derives its motion, stores it and predicts its samples. The bins must be read in
// exactly this order, as each one moves the arithmetic decoder on.
bool decodePredictionUnit(DecoderContext& ctx, DecodingSlot& slot, int x, int y, int width, int height,
                          int partIdx) {
    CabacDecoder& c = slot.cabac;
    const SliceHeader& sh = ctx.sh;
    PredictionBlock pb;
    pb.xCb = slot.cuX, pb.yCb = slot.cuY, pb.log2Cb = slot.cuLog2Size, pb.partMode = slot.partMode;
    pb.xPb = x, pb.yPb = y, pb.width = width, pb.height = height, pb.partIdx = partIdx;
    MotionPredictor predictor(ctx);

    // A skipped CU is merged by definition, and the short circuit keeps a flag that is not in the
    // stream from being read.
    const bool merge = slot.skip || c.decodeDecision(CtxOffset::MergeFlag);
    // Only the first PU's flag is kept for the CU; a second PU must not overwrite it.
    if (partIdx == 0)
        slot.mergeFlag = merge;
    MotionRecord m = kNoMotion;
    if (merge) {
        m = predictor.merge(pb, decodeMergeIdx(c, static_cast<int>(sh.maxNumMergeCand)));
    } else {
        int idc = kPredL0;
        if (sh.sliceType == SLICE_B) {
            // 8x4 and 4x8 PUs cannot be bi-predicted, so the bin for that is absent and only the
            // choice between the lists is read.
            if (width + height != 12 && c.decodeDecision(CtxOffset::InterPredIdc + std::min(slot.ctDepth, 3)))
                idc = kPredBi;
            else
                idc = c.decodeDecision(CtxOffset::InterPredIdc + 4) ? kPredL1 : kPredL0;
        }
        int64_t mvd[2][2] = {};
        int mvpFlag[2] = {};
        for (int X = 0; X < 2; ++X) {
            // Passes over the list that is not used: kPredL1 skips list 0, kPredL0 skips list 1
            // and kPredBi neither. The skipped list keeps the unused index from kNoMotion.
            if (idc == (X == 0 ? kPredL1 : kPredL0))
                continue;
            const int active = static_cast<int>(sh.numRefIdxActive[X]);
            m.refIdx[X] = static_cast<int8_t>(active > 1 ? decodeRefIdx(c, active) : 0);
            // With mvdL1Zero a bi-predicted PU carries no list 1 difference, which stays at its
            // initial zero; the predictor flag is still read.
            if (!(X == 1 && sh.mvdL1Zero && idc == kPredBi))
                decodeMvd(c, mvd[X]);
            mvpFlag[X] = c.decodeDecision(CtxOffset::MvpFlag);
        }
        for (int X = 0; X < 2; ++X) {
            if (!m.uses(X))
                continue;
            const Mv mvp = predictor.mvp(pb, X, m.refIdx[X], mvpFlag[X]);
            // The sum is formed in 64 bits and wrapped only at the end, so a large coded
            // difference cannot overflow.
            m.mv[X] = Mv{wrap16(mvp.x + mvd[X][0]), wrap16(mvp.y + mvd[X][1])};
        }
    }
    // Must happen before the next PU is parsed, since that PU may take this one as a spatial
    // neighbour.
    storeMotion(ctx, x, y, width, height, m);
    motionCompensate(ctx, x, y, width, height, m);
    return true;
}

}  // namespace hevdec
