// Inter sample prediction of one prediction unit (clause 8.5.3.3):
// fractional sample interpolation from one or two reference pictures and
// default or explicit weighted prediction, written into the current picture.
//
// Reference planes have no border: blocks whose filter footprint leaves the
// plane are first copied with their edges replicated (fetchEmulated).
#include "codec/hevdec/Stages.h"

#include <algorithm>
#include <cstring>

namespace hevdec {

void fetchEmulated(const uint8_t* plane, ptrdiff_t stride, int x, int y, int width, int height, int planeWidth,
                   int planeHeight, uint8_t* dst, ptrdiff_t dstStride) {
    const int left = std::clamp(-x, 0, width);                       // samples left of the plane
    const int inside = std::clamp(planeWidth - x, 0, width) - left;  // samples inside it
    for (int j = 0; j < height; ++j, dst += dstStride) {
        const uint8_t* row = plane + static_cast<ptrdiff_t>(std::clamp(y + j, 0, planeHeight - 1)) * stride;
        if (inside <= 0) {
            std::memset(dst, x + width <= 0 ? row[0] : row[planeWidth - 1], static_cast<size_t>(width));
            continue;
        }
        std::memset(dst, row[0], static_cast<size_t>(left));
        std::memcpy(dst + left, row + x + left, static_cast<size_t>(inside));
        std::memset(dst + left + inside, row[planeWidth - 1], static_cast<size_t>(width - left - inside));
    }
}

namespace {

// Filter margins before and after a block: luma 8-tap, chroma 4-tap.
constexpr int kMarginBefore[2] = {3, 1};
constexpr int kMarginAfter[2] = {4, 2};

class InterPredictor {
public:
    InterPredictor(DecoderContext& ctx, int xPb, int yPb, int w, int h)
        : ctx_(ctx), xPb_(xPb), yPb_(yPb), w_(w), h_(h) {}

    void run(MotionRecord m);

private:
    struct Source {
        const uint8_t* samples;
        ptrdiff_t stride;
        int fx, fy;
        bool emulated;  // in the shared emulated copy, which the next fetch overwrites
        int kind() const { return (fx ? kInterpH : 0) | (fy ? kInterpV : 0); }
    };
    // The block of list l in plane c, from the reference itself or, at the
    // picture's edge, from an emulated copy.
    Source source(int c, int l) const;
    void predict(int c);

    DecoderContext& ctx_;
    const int xPb_, yPb_, w_, h_;
    const PictureRecord* ref_[2] = {};
    Mv mv_[2];
    int lists_[2] = {};
    int count_ = 0;
    int refIdx_[2] = {};
    bool weighted_ = false;
};

InterPredictor::Source InterPredictor::source(int c, int l) const {
    const int sub = c ? 1 : 0, chroma = c ? 1 : 0;
    const Mv mv = mv_[l];
    const int fracBits = 2 + sub;
    Source s;
    s.fx = mv.x & ((1 << fracBits) - 1);
    s.fy = mv.y & ((1 << fracBits) - 1);
    const int x = (xPb_ >> sub) + (mv.x >> fracBits), y = (yPb_ >> sub) + (mv.y >> fracBits);
    const int bw = w_ >> sub, bh = h_ >> sub;
    const int pw = static_cast<int>(ctx_.sps.width) >> sub, ph = static_cast<int>(ctx_.sps.height) >> sub;
    const PictureRecord& ref = *ref_[l];
    const ptrdiff_t stride = c ? ref.chromaStride : ref.lumaStride;
    const int before = kMarginBefore[chroma], after = kMarginAfter[chroma];
    const int mL = s.fx ? before : 0, mR = s.fx ? after : 0, mT = s.fy ? before : 0, mB = s.fy ? after : 0;
    if (x - mL >= 0 && y - mT >= 0 && x + bw + mR <= pw && y + bh + mB <= ph) {
        s.samples = ref.planes[c] + static_cast<ptrdiff_t>(y) * stride + x;
        s.stride = stride;
        s.emulated = false;
        return s;
    }
    uint8_t* scratch = ctx_.inter.emulated;
    fetchEmulated(ref.planes[c], stride, x - before, y - before, bw + before + after, bh + before + after, pw, ph,
                  scratch, kEmulatedStride);
    s.samples = scratch + before * kEmulatedStride + before;
    s.stride = kEmulatedStride;
    s.emulated = true;
    return s;
}

void InterPredictor::predict(int c) {
    const Kernels& k = ctx_.kernels;
    const int sub = c ? 1 : 0, chroma = c ? 1 : 0;
    const int bw = w_ >> sub, bh = h_ >> sub;
    PictureRecord& cur = *ctx_.current;
    const ptrdiff_t ds = c ? cur.chromaStride : cur.lumaStride;
    uint8_t* dst = cur.planes[c] + static_cast<ptrdiff_t>(yPb_ >> sub) * ds + (xPb_ >> sub);
    int16_t* planes[2] = {ctx_.inter.planes[0], ctx_.inter.planes[1]};
    // Explicit weights of 2^denominator with no offset give the default
    // prediction's samples exactly: the weighted path is taken only for others.
    const PredWeights& pw = ctx_.sh.weights;
    const int log2Denom = static_cast<int>(c ? pw.chromaLog2Denom : pw.lumaLog2Denom);
    int weight[2] = {}, offset[2] = {};
    bool weighted = false;
    if (weighted_)
        for (int i = 0; i < count_; ++i) {
            const int l = lists_[i], r = refIdx_[l];
            weight[i] = c ? pw.chromaWeight[l][r][c - 1] : pw.lumaWeight[l][r];
            offset[i] = c ? pw.chromaOffset[l][r][c - 1] : pw.lumaOffset[l][r];
            weighted |= weight[i] != 1 << log2Denom || offset[i] != 0;
        }
    if (count_ == 1 && !weighted) {
        const Source s = source(c, lists_[0]);
        k.interp[chroma][s.kind()](dst, ds, s.samples, s.stride, bw, bh, s.fx, s.fy);
        return;
    }
    // A whole-sample block of a default bi-prediction is read straight from
    // its picture: two such blocks average there, one is widened on the fly
    // beside the other's filter. The emulated copy holds one block: the
    // whole-sample one is taken from it only when the other needs none.
    if (count_ == 2 && !weighted) {
        const int fracMask = c ? 7 : 3;
        const Mv m0 = mv_[lists_[0]], m1 = mv_[lists_[1]];
        const bool whole0 = !((m0.x | m0.y) & fracMask), whole1 = !((m1.x | m1.y) & fracMask);
        if (whole0 || whole1) {
            const Source whole = source(c, lists_[whole0 ? 0 : 1]);
            if (!whole.emulated) {
                const Source other = source(c, lists_[whole0 ? 1 : 0]);
                if (other.kind() == kInterpCopy)
                    k.averageCopies(dst, ds, whole.samples, whole.stride, other.samples, other.stride, bw, bh);
                else
                    k.interpBiPixels[chroma][other.kind()](dst, ds, other.samples, other.stride, bw, bh, other.fx,
                                                           other.fy, whole.samples, whole.stride);
                return;
            }
        }
    }
    const Source first = source(c, lists_[0]);
    k.interpInter[chroma][first.kind()](planes[0], first.samples, first.stride, bw, bh, first.fx, first.fy);
    if (count_ == 2 && !weighted) {
        const Source second = source(c, lists_[1]);
        k.interpBi[chroma][second.kind()](dst, ds, second.samples, second.stride, bw, bh, second.fx, second.fy,
                                          planes[0]);
        return;
    }
    for (int i = 1; i < count_; ++i) {
        const Source s = source(c, lists_[i]);
        k.interpInter[chroma][s.kind()](planes[i], s.samples, s.stride, bw, bh, s.fx, s.fy);
    }
    const int log2Wd = log2Denom + 6;
    if (count_ == 1)
        k.weightUni(dst, ds, planes[0], bw, bh, weight[0], offset[0], log2Wd);
    else
        k.weightBi(dst, ds, planes[0], planes[1], bw, bh, weight[0], weight[1], offset[0] + offset[1], log2Wd);
}

void InterPredictor::run(MotionRecord m) {
    const SliceHeader& sh = ctx_.sh;
    for (int l = 0; l < 2; ++l) {
        if (!m.uses(l) || m.refIdx[l] >= ctx_.refLists[l].count || !ctx_.refLists[l].pics[m.refIdx[l]])
            continue;  // an empty list entry contributes nothing
        ref_[l] = ctx_.refLists[l].pics[m.refIdx[l]];
        refIdx_[l] = m.refIdx[l];
        lists_[count_++] = l;
    }
    if (count_ == 0)
        return;
    weighted_ = sh.sliceType == SLICE_P ? ctx_.pps.weightedPred : ctx_.pps.weightedBipred;
    // Two identical predictions average to one.
    if (count_ == 2 && !weighted_ && ref_[0] == ref_[1] && m.mv[0] == m.mv[1])
        count_ = 1;
    // Vectors that reach wholly into the replicated border are pulled in to
    // just beyond the picture: the samples stay the same.
    const int ctb = static_cast<int>(ctx_.sps.ctbSize);
    const int width = static_cast<int>(ctx_.sps.width), height = static_cast<int>(ctx_.sps.height);
    for (int l = 0; l < 2; ++l) {
        mv_[l].x = static_cast<int16_t>(std::clamp<int>(m.mv[l].x, (-ctb - xPb_ - 7) * 4, (width - xPb_ + 7) * 4));
        mv_[l].y =
            static_cast<int16_t>(std::clamp<int>(m.mv[l].y, (-ctb - yPb_ - 7) * 4, (height - yPb_ + 7) * 4));
    }
    for (int c = 0; c < 3; ++c)
        predict(c);
}

}  // namespace

void motionCompensate(DecoderContext& ctx, int xPb, int yPb, int width, int height, MotionRecord motion) {
    InterPredictor(ctx, xPb, yPb, width, height).run(motion);
}

}  // namespace hevdec
