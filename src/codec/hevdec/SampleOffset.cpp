// Sample adaptive offset filter (clause 8.7.3), in place, right behind
// deblocking.
//
// The picture is filtered in bands: band t runs from 4 luma lines (2 chroma
// lines) above the top of CTU row t to as far above its bottom (to the
// picture's bottom in the last row), so that every sample a band reads has
// been deblocked on all sides. A band is filtered one CTU column behind
// decoding. Because the filter writes into the picture, the deblocked values
// its neighbours still need are kept: the last column of the block to the
// left and the last line of the band above (SaoLines).
#include "codec/hevdec/Stages.h"

#include <algorithm>
#include <cstring>

namespace hevdec {

namespace {

constexpr int kLumaDelay = 4;          // lines a band starts above its CTU row
constexpr int kTempStride = 80;        // of the block copy: a CTU and its border, and room for vector loads
constexpr int kTempRows = 64 + 4 + 2;  // the last band's block and its border
constexpr int kLeftLines = 64 + 4;

// Offsets (x, y) of the first neighbour of each edge class; the second is opposite.
constexpr int kClassDx[4] = {-1, 0, -1, 1}, kClassDy[4] = {0, -1, -1, -1};

class BandFilter {
public:
    BandFilter(DecoderContext& ctx, uint32_t band, uint32_t column)
        : ctx_(ctx),
          sps_(ctx.sps),
          pic_(*ctx.current),
          band_(static_cast<int>(band)),
          column_(static_cast<int>(column)) {}

    void run();

private:
    void component(int c);
    // Whether CTU (cx + dx, cy + dy) may lend samples to CTU (cx, cy): inside
    // the picture, in the same tile unless filtering crosses tiles, and in
    // the same slice unless the later of the two slices filters across.
    bool usable(int cx, int cy, int dx, int dy) const;
    void filterStrip(int c, int cy, int yFrom, int yTo);

    DecoderContext& ctx_;
    const SequenceParams& sps_;
    PictureRecord& pic_;
    const int band_, column_;
    // The block being filtered: its first line and column, size and plane.
    int x0_ = 0, y0_ = 0, w_ = 0, h_ = 0, planeW_ = 0, planeH_ = 0, log2Ctb_ = 0;
    uint8_t* plane_ = nullptr;
    ptrdiff_t stride_ = 0;
    uint8_t* tmp_ = nullptr;  // (x0 - 1, y0 - 1) of the block's deblocked copy
};

bool BandFilter::usable(int cx, int cy, int dx, int dy) const {
    const int nx = cx + dx, ny = cy + dy;
    const int wCtbs = static_cast<int>(sps_.picWidthInCtbs);
    if (nx < 0 || ny < 0 || nx >= wCtbs || ny >= static_cast<int>(sps_.picHeightInCtbs))
        return false;
    const uint32_t a = static_cast<uint32_t>(cy * wCtbs + cx), b = static_cast<uint32_t>(ny * wCtbs + nx);
    const PictureParams& pps = ctx_.pps;
    if (!pps.loopFilterAcrossTiles && pps.tileIdRs[a] != pps.tileIdRs[b])
        return false;
    const uint32_t sa = pic_.ctuSlice[a], sb = pic_.ctuSlice[b];
    if (sa == sb)
        return true;
    const uint32_t later = pps.ctbAddrRsToTs[a] > pps.ctbAddrRsToTs[b] ? sa : sb;
    return later < pic_.slices.size() && pic_.slices[later].loopFilterAcrossSlices;
}

void BandFilter::filterStrip(int c, int cy, int yFrom, int yTo) {
    const uint32_t addr = static_cast<uint32_t>(cy) * sps_.picWidthInCtbs + static_cast<uint32_t>(column_);
    const SaoParams& p = ctx_.sao[c][addr];
    if (p.type == kSaoNotApplied)
        return;
    const Kernels& k = ctx_.kernels;
    const int rows = yTo - yFrom;
    uint8_t* dst = plane_ + static_cast<ptrdiff_t>(yFrom) * stride_ + x0_;
    const uint8_t* src = tmp_ + (yFrom - y0_ + 1) * kTempStride + 1;
    if (p.type == kSaoBandOffset) {
        int8_t table[32] = {};
        for (int i = 0; i < 4; ++i)
            table[(p.classOrBand + i) & 31] = static_cast<int8_t>(p.offsets[i]);
        k.saoBand(dst, stride_, src, kTempStride, w_, rows, table);
    } else {
        const int8_t table[5] = {static_cast<int8_t>(p.offsets[0]), static_cast<int8_t>(p.offsets[1]), 0,
                                 static_cast<int8_t>(p.offsets[2]), static_cast<int8_t>(p.offsets[3])};
        k.saoEdge[p.type](dst, stride_, src, kTempStride, w_, rows, table);
        // Samples on the CTU's border whose neighbour may not be used keep their value.
        bool ok[3][3];
        bool allOk = true;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                allOk &= ok[dy + 1][dx + 1] = usable(column_, cy, dx, dy);
        const int dxs[2] = {kClassDx[p.type], -kClassDx[p.type]}, dys[2] = {kClassDy[p.type], -kClassDy[p.type]};
        const int ctbTop = cy << log2Ctb_, ctbBottom = std::min((cy + 1) << log2Ctb_, planeH_) - 1;
        const int xLast = x0_ + w_ - 1;
        auto check = [&](int x, int y) {
            for (int i = 0; i < 2; ++i) {
                const int nx = x + dxs[i], ny = y + dys[i];
                const int ox = nx < x0_ ? -1 : (nx > xLast ? 1 : 0),
                          oy = ny < ctbTop ? -1 : (ny > ctbBottom ? 1 : 0);
                if ((ox || oy) && !ok[oy + 1][ox + 1]) {
                    plane_[static_cast<ptrdiff_t>(y) * stride_ + x] =
                        tmp_[(y - y0_ + 1) * kTempStride + (x - x0_ + 1)];
                    return;
                }
            }
        };
        // A line strictly inside the CTU reaches across one side only: its
        // samples are checked only when that side's neighbour may not be used.
        const bool tall = ctbBottom > ctbTop;
        const bool leftOk = ok[1][0] && (xLast != x0_ || ok[1][2]), rightOk = ok[1][2];
        const bool topOk = ok[0][1] && (tall || ok[2][1]), bottomOk = ok[2][1] && tall;
        for (int y = yFrom; y < yTo && !allOk; ++y) {
            const bool inner = y != ctbTop && y != ctbBottom;
            if (!(inner && leftOk))
                check(x0_, y);
            if (xLast != x0_ && !(inner && rightOk))
                check(xLast, y);
        }
        for (int x = x0_ + 1; x < xLast && !allOk; ++x) {
            if (yFrom == ctbTop && !topOk)
                check(x, yFrom);
            if (yTo - 1 == ctbBottom && yTo - 1 != yFrom && !bottomOk)
                check(x, yTo - 1);
        }
    }
    if (!ctx_.noFilterUsed)
        return;
    // Samples of transquant-bypass CUs and of PCM CUs kept out of the loop filters.
    const int sub = c ? 1 : 0, unit = 4 >> sub;
    const BlockMaps& m = ctx_.maps;
    for (int y = yFrom; y < yTo; ++y)
        for (int x = x0_; x < x0_ + w_; x += unit)
            if (m.noFilter[static_cast<size_t>((y << sub) >> 2) * m.stride4 +
                           static_cast<size_t>((x << sub) >> 2)])
                std::memcpy(plane_ + static_cast<ptrdiff_t>(y) * stride_ + x,
                            tmp_ + (y - y0_ + 1) * kTempStride + (x - x0_ + 1), static_cast<size_t>(unit));
}

void BandFilter::component(int c) {
    const int sub = c ? 1 : 0;
    const int ctb = static_cast<int>(sps_.ctbSize) >> sub, delay = kLumaDelay >> sub;
    log2Ctb_ = static_cast<int>(sps_.log2Ctb) - sub;
    planeW_ = static_cast<int>(sps_.width) >> sub;
    planeH_ = static_cast<int>(sps_.height) >> sub;
    const bool lastBand = static_cast<uint32_t>(band_) + 1 == sps_.picHeightInCtbs;
    y0_ = band_ == 0 ? 0 : band_ * ctb - delay;
    const int y1 = lastBand ? planeH_ : (band_ + 1) * ctb - delay;
    x0_ = column_ * ctb;
    w_ = std::min(ctb, planeW_ - x0_);
    h_ = y1 - y0_;
    plane_ = pic_.planes[c];
    stride_ = c ? pic_.chromaStride : pic_.lumaStride;
    SaoLines& lines = ctx_.saoLines;
    uint8_t* above = lines.above[band_ & 1][c] + 1;        // line y0 - 1, indexed by x
    uint8_t* below = lines.above[(band_ + 1) & 1][c] + 1;  // line y1 - 1, for the next band
    uint8_t* left = lines.left[c];
    const uint32_t wCtbs = sps_.picWidthInCtbs;
    const uint32_t addrB = static_cast<uint32_t>(band_) * wCtbs + static_cast<uint32_t>(column_);
    const bool needA = band_ > 0 && ctx_.sao[c][addrB - wCtbs].type != kSaoNotApplied;
    const bool needB = ctx_.sao[c][addrB].type != kSaoNotApplied;
    const uint8_t* first = plane_ + static_cast<ptrdiff_t>(y0_) * stride_ + x0_;
    if (!needA && !needB) {
        // Nothing changes here: keep what the next block and the next band read.
        for (int y = 0; y < h_; ++y)
            left[y] = first[static_cast<ptrdiff_t>(y) * stride_ + w_ - 1];
        std::memcpy(below + x0_, first + static_cast<ptrdiff_t>(h_ - 1) * stride_, static_cast<size_t>(w_));
        return;
    }
    // The deblocked block with its border: above from the band above's
    // line, left from the block to the left, the rest from the picture.
    tmp_ = lines.temp;
    const bool hasLeft = x0_ > 0, hasRight = x0_ + w_ < planeW_;
    const int from = hasLeft ? -1 : 0, to = hasRight ? w_ + 1 : w_;  // columns of the picture present
    if (y0_ > 0)
        std::memcpy(tmp_ + 1 + from, above + x0_ + from, static_cast<size_t>(to - from));
    for (int y = 0; y < h_; ++y) {
        uint8_t* row = tmp_ + (y + 1) * kTempStride + 1;
        const uint8_t* pic = first + static_cast<ptrdiff_t>(y) * stride_;
        std::memcpy(row, pic, static_cast<size_t>(to));
        if (hasLeft)
            row[-1] = left[y];
    }
    if (y0_ + h_ < planeH_)
        std::memcpy(tmp_ + (h_ + 1) * kTempStride + 1 + from, first + static_cast<ptrdiff_t>(h_) * stride_ + from,
                    static_cast<size_t>(to - from));
    for (int y = 0; y < h_; ++y)
        left[y] = tmp_[(y + 1) * kTempStride + w_];
    std::memcpy(below + x0_, tmp_ + h_ * kTempStride + 1, static_cast<size_t>(w_));

    const int split = band_ * ctb;  // first line of CTU row `band`
    if (needA)
        filterStrip(c, band_ - 1, y0_, split);
    if (needB)
        filterStrip(c, band_, std::max(split, y0_), y1);
}

void BandFilter::run() {
    for (int c = 0; c < 3; ++c)
        component(c);
}

}  // namespace

bool allocateSaoLines(DecoderContext& ctx) {
    const size_t width = ctx.sps.width;
    const size_t luma = width + 2, chroma = width / 2 + 2;
    const size_t temp = kTempStride * kTempRows + 128;
    SaoLines& l = ctx.saoLines;
    l.memory = makeBlock(2 * (luma + 2 * chroma) + 3 * kLeftLines + temp);
    if (!l.memory)
        return false;
    uint8_t* p = l.memory.get();
    for (auto& parity : l.above)
        for (int c = 0; c < 3; ++c) {
            parity[c] = p;
            p += c ? chroma : luma;
        }
    for (uint8_t*& left : l.left) {
        left = p;
        p += kLeftLines;
    }
    l.temp = p;
    return true;
}

void saoFilterRows(DecoderContext& ctx, uint32_t band, uint32_t column) { BandFilter(ctx, band, column).run(); }

void saoFilterBehindCtu(DecoderContext& ctx, uint32_t ctbAddrRs) {
    const uint32_t w = ctx.sps.picWidthInCtbs;
    const uint32_t rx = ctbAddrRs % w, ry = ctbAddrRs / w;
    if (rx > 0)
        saoFilterRows(ctx, ry, rx - 1);
    if (rx + 1 == w)
        saoFilterRows(ctx, ry, rx);
}

}  // namespace hevdec
