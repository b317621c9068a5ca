// Coding tree unit and coding unit syntax (clauses 7.3.8.2 to 7.3.8.7).
#include "codec/hevdec/CodingTree.h"

#include "codec/hevdec/Kernels.h"
#include "codec/hevdec/Stages.h"

#include <algorithm>
#include <cstring>

namespace hevdec {

namespace {

// Decodes one CTU. Members are only references into the context and slot plus signed copies of a
// few sizes, so nothing here outlives the call: the running QP, the CABAC contexts and the
// neighbour maps that the next CTU needs all live in the slot or the context.
class CtuDecoder {
public:
    CtuDecoder(DecoderContext& ctx, DecodingSlot& slot)
        : ctx_(ctx),
          slot_(slot),
          sps_(ctx.sps),
          pps_(ctx.pps),
          sh_(ctx.sh),
          cabac_(slot.cabac),
          maps_(ctx.maps),
          width_(static_cast<int>(ctx.sps.width)),
          height_(static_cast<int>(ctx.sps.height)),
          log2MinCb_(static_cast<int>(ctx.sps.log2MinCb)),
          log2Ctb_(static_cast<int>(ctx.sps.log2Ctb)),
          log2QgSize_(static_cast<int>(ctx.sps.log2Ctb - ctx.pps.diffCuQpDeltaDepth)) {}

    int run(uint32_t addr);

private:
    bool availableLeft(int x, int y) { return zAvailable(ctx_, x, y, x - 1, y); }
    bool availableAbove(int x, int y) { return zAvailable(ctx_, x, y, x, y - 1); }
    void parseSao(uint32_t addr, int rx, int ry);
    bool quadtree(int x0, int y0, int log2Size, int depth);
    bool codingUnit(int x0, int y0, int log2Size, int depth);
    PartMode parseInterPartMode(int log2Size);
    void readPcm(int x0, int y0, int size);
    void parseIntraModes(int x0, int y0, int size);
    void setCuQp(int x0, int y0, int size);
    void fillIntraModes(int x0, int y0, int w, int h, int mode);
    void fill2d(uint8_t* map, int x0, int y0, int size, uint8_t value);

    DecoderContext& ctx_;
    DecodingSlot& slot_;
    const SequenceParams& sps_;
    const PictureParams& pps_;
    const SliceHeader& sh_;
    CabacDecoder& cabac_;
    BlockMaps& maps_;
    const int width_, height_, log2MinCb_, log2Ctb_, log2QgSize_;
};

// Maps filled here hold one byte per 4x4 block. A 16x16 CU at (32, 8) gives n = 4 and covers map
// rows 2 to 5, columns 8 to 11.
void CtuDecoder::fill2d(uint8_t* map, int x0, int y0, int size, uint8_t value) {
    const int n = size >> 2;
    for (int j = 0; j < n; ++j)
        std::memset(map + (static_cast<size_t>((y0 >> 2) + j) * maps_.stride4) + (x0 >> 2), value,
                    static_cast<size_t>(n));
}

// Keeps one mode per 4-sample column and one per 4-sample row, not a full map. Blocks are decoded
// in z-order, so the last value written at a column or row belongs to the nearest decoded block
// above or to the left.
void CtuDecoder::fillIntraModes(int x0, int y0, int w, int h, int mode) {
    std::memset(maps_.intraModeCol + (x0 >> 2), mode, static_cast<size_t>(w >> 2));
    std::memset(maps_.intraModeRow + (y0 >> 2), mode, static_cast<size_t>(h >> 2));
}

void CtuDecoder::parseSao(uint32_t addr, int rx, int ry) {
    const uint32_t w = sps_.picWidthInCtbs;
    const std::vector<uint32_t>& tile = pps_.tileIdRs;
    SaoParams* rec[3] = {&ctx_.sao[0][addr], &ctx_.sao[1][addr], &ctx_.sao[2][addr]};
    for (SaoParams* r : rec) {
        // A component the slice does not filter is not applied.
        r->mergeLeft = r->mergeUp = 0;
        r->type = kSaoNotApplied;
        r->count = 0;
    }
    // A merge flag is read only if that neighbour lies in this slice and this tile; reading it
    // otherwise would put the arithmetic decoder out of step. Testing rx > 0 and ry > 0 first
    // keeps addr - 1 from meaning the end of the row above and the unsigned addr - w from
    // wrapping.
    bool mergeLeft = false, mergeUp = false;
    if (rx > 0 && addr - 1 >= sh_.sliceAddress && tile[addr] == tile[addr - 1])
        mergeLeft = cabac_.decodeDecision(CtxOffset::SaoMergeFlag);
    if (!mergeLeft && ry > 0 && addr - w >= sh_.sliceAddress && tile[addr] == tile[addr - w])
        mergeUp = cabac_.decodeDecision(CtxOffset::SaoMergeFlag);
    if (mergeLeft || mergeUp) {
        const uint32_t from = mergeLeft ? addr - 1 : addr - w;
        for (int c = 0; c < 3; ++c) {
            *rec[c] = ctx_.sao[c][from];
            // The copy brings the neighbour's own merge flags with it, so they are replaced by the
            // ones read for this CTU.
            rec[c]->mergeLeft = mergeLeft;
            rec[c]->mergeUp = mergeUp;
        }
        return;
    }
    int typeIdx = 0, eoClass = 0;
    for (int c = 0; c < 3; ++c) {
        if (c == 0 ? !sh_.saoLuma : !sh_.saoChroma)
            continue;
        SaoParams& p = *rec[c];
        // Cb and Cr share one type and one edge class: both are read at c == 1 and kept in typeIdx
        // and eoClass for c == 2, while each component still reads its own four offsets.
        if (c < 2) {
            typeIdx = 0;
            if (cabac_.decodeDecision(CtxOffset::SaoTypeIdx))
                typeIdx = cabac_.decodeBypass() ? 2 : 1;
        }
        if (typeIdx == 0) {
            p.type = kSaoNotApplied;
            p.count = 0;
            continue;
        }
        int offsets[4];
        for (int& o : offsets)
            o = cabac_.decodeTruncatedUnaryBypass(7);
        // Band offsets are coded as four magnitudes, then a sign for each non-zero one, then the
        // 5-bit band position, so the signs cannot be read in the magnitude loop.
        if (typeIdx == 1) {
            for (int& o : offsets)
                if (o != 0 && cabac_.decodeBypass())
                    o = -o;
            p.type = kSaoBandOffset;
            p.classOrBand = static_cast<int32_t>(cabac_.decodeBypassBits(5));
        } else {
            if (c < 2)
                eoClass = static_cast<int>(cabac_.decodeBypassBits(2));
            // Edge offsets carry no sign bits: the first two categories are positive and the last
            // two negative. Coded magnitudes 3, 1, 1, 2 become 3, 1, -1, -2.
            offsets[2] = -offsets[2];
            offsets[3] = -offsets[3];
            p.type = eoClass;
            p.classOrBand = eoClass;
        }
        for (int i = 0; i < 4; ++i)
            p.offsets[i] = offsets[i];
        p.count = 4;
    }
}

// Parses SAO first, then the coding quadtree, then hands rows and contexts on to the next CTU row,
// and reads the end-of-segment flag last. Returns one of the CtuResult values; after kCtuStop none
// of the later steps has run.
int CtuDecoder::run(uint32_t addr) {
    slot_.ctbAddr = addr;
    const uint32_t wCtbs = sps_.picWidthInCtbs;
    const int rx = static_cast<int>(addr % wCtbs), ry = static_cast<int>(addr / wCtbs);
    const int x = rx << log2Ctb_, y = ry << log2Ctb_;
    if (sps_.sao && (sh_.saoLuma || sh_.saoChroma)) {
        parseSao(addr, rx, ry);
    } else if (sps_.sao) {
        // The records are kept per CTU address, so this CTU's entries are reset even when the
        // slice uses no SAO; otherwise values left from earlier use would remain.
        for (auto& params : ctx_.sao)
            params[addr] = SaoParams{};  // not applied
    }
    if (!quadtree(x, y, log2Ctb_, 0))
        return kCtuStop;

    // The CTU's bottom rows before deblocking, for intra prediction of the next CTU row.
    const int ctb = 1 << log2Ctb_;
    // The last CTU row is left out because no row below it predicts from these samples.
    if (static_cast<uint32_t>(ry) + 1 < sps_.picHeightInCtbs && ctx_.deblockingCanRun()) {
        const bool wavefront = pps_.entropyCodingSync;
        // With wavefronts the rows go to the slot of the next CTU row, limited to the last slot;
        // without them the same slot goes on to that row. The pointer difference requires slot_ to
        // be an element of ctx_.slots.
        const int target =
            wavefront ? std::min(ry + 1, kDecodingSlots - 1) : static_cast<int>(&slot_ - ctx_.slots);
        DecodingSlot& next = ctx_.slots[target];
        // Successive CTU rows write to alternate buffers, so saving this row's bottom samples does
        // not overwrite those saved by the row above.
        const int parity = ry & 1;
        const PictureRecord& pic = *ctx_.current;
        // The CTU may reach past the right picture edge, so only the samples inside it are copied:
        // with width 1928 and a CTU at x = 1920, count is 8 for luma and 4 for each chroma plane.
        const int count = std::min(ctb, width_ - x);
        const Kernels& k = ctx_.kernels;
        k.copyRow(next.topLine[parity][0] + x,
                  pic.planes[0] + static_cast<size_t>(y + ctb - 1) * pic.lumaStride + x, count);
        for (int c = 1; c < 3; ++c)
            k.copyRow(next.topLine[parity][c] + x / 2,
                      pic.planes[c] + static_cast<size_t>((y + ctb) / 2 - 1) * pic.chromaStride + x / 2,
                      count / 2);
    }
    // Wavefront storage: the contexts after the second CTU of a row go to the next row.
    if (pps_.entropyCodingSync && rx == 1 && ry + 1 < kDecodingSlots)
        std::memcpy(ctx_.slots[ry + 1].cabac.contexts, cabac_.contexts, sizeof cabac_.contexts);

    if (cabac_.decodeTerminate()) {
        // A dependent slice segment carries on from the contexts and luma QP at the end of the
        // segment before it, so both are put in the shared context rather than left in the slot.
        std::memcpy(ctx_.segmentEndContexts, cabac_.contexts, sizeof cabac_.contexts);
        ctx_.segmentEndQpY = slot_.qpY;
        return kCtuEndOfSegment;
    }
    return kCtuContinue;
}

// Walks the CTU depth first in z-order and calls codingUnit at each leaf. A false result from a CU
// ends the walk at once and is passed up to run.
bool CtuDecoder::quadtree(int x0, int y0, int log2Size, int depth) {
    const int size = 1 << log2Size;
    bool split;
    // The flag is coded only for a block that fits in the picture and can still be split. Others
    // infer it: with height 1080, a 64x64 block at y = 1024 ends at 1088 and is split without
    // reading a bin, down to 8x8 blocks that end exactly at 1080 if the minimum allows.
    if (x0 + size <= width_ && y0 + size <= height_ && log2Size > log2MinCb_) {
        // The context increment, 0 to 2, counts the available left and above neighbours that were
        // split deeper than this block.
        int inc = 0;
        if (availableLeft(x0, y0) && maps_.ctDepthRow[y0 >> log2MinCb_] > depth)
            ++inc;
        if (availableAbove(x0, y0) && maps_.ctDepthCol[x0 >> log2MinCb_] > depth)
            ++inc;
        split = cabac_.decodeDecision(CtxOffset::SplitCuFlag + inc);
    } else {
        split = log2Size > log2MinCb_;
    }
    // This runs at every node no smaller than the group size, so the last run before a CU sets its
    // group. With 64x64 CTUs and a depth difference of 1, each 32x32 node starts a group, and
    // 16x16 or 8x8 CUs below it share one prediction and one delta.
    if (log2Size >= log2QgSize_) {
        // A new quantization group.
        if (pps_.cuQpDeltaEnabled) {
            slot_.qpDeltaPending = true;
            slot_.cuQpDeltaVal = 0;
        }
        const int ctbMask = (1 << log2Ctb_) - 1;
        // slot_.qpY still holds the QP of the previous CU in decoding order. It stands in for a
        // left or above neighbour outside this CTU; a neighbour inside the CTU is already decoded
        // and needs no availability check. For instance, 30 on the left and 33 above predict (30 +
        // 33 + 1) >> 1 = 32.
        const int prev = slot_.qpY;
        const int qpA =
            (x0 & ctbMask) ? maps_.qp[static_cast<size_t>(y0 >> 2) * maps_.stride4 + ((x0 - 1) >> 2)] : prev;
        const int qpB =
            (y0 & ctbMask) ? maps_.qp[static_cast<size_t>((y0 - 1) >> 2) * maps_.stride4 + (x0 >> 2)] : prev;
        slot_.qpYPred = (qpA + qpB + 1) >> 1;
        if (ctx_.blockTrace) {
            BlockEvent e;
            e.kind = BlockEvent::QuantGroup;
            e.log2Size = static_cast<uint8_t>(log2Size);
            e.x = x0, e.y = y0;
            ctx_.traceBlock(e);
        }
    }
    if (!split)
        return codingUnit(x0, y0, log2Size, depth);
    const int half = size >> 1;
    for (int i = 0; i < 4; ++i) {
        const int cx = x0 + (i & 1) * half, cy = y0 + (i >> 1) * half;
        // Quarters that start outside the picture have no syntax at all, so they are skipped
        // without reading anything.
        if (cx < width_ && cy < height_ && !quadtree(cx, cy, log2Size - 1, depth + 1))
            return false;
    }
    return true;
}

// Decodes the binarised mode bin by bin; which bins exist depends on the CU size and on AMP. Above
// the minimum size with AMP, the bins 0, 1, 0, 1 mean not 2Nx2N, horizontal, asymmetric, second
// form: PART_2NxnD.
PartMode CtuDecoder::parseInterPartMode(int log2Size) {
    if (cabac_.decodeDecision(CtxOffset::PartMode + 0))
        return PART_2Nx2N;
    if (log2Size == log2MinCb_) {
        if (cabac_.decodeDecision(CtxOffset::PartMode + 1))
            return PART_2NxN;
        // An 8x8 CU has no NxN inter split, so the third bin is absent and the mode is already
        // settled.
        if (log2Size == 3)
            return PART_Nx2N;
        return cabac_.decodeDecision(CtxOffset::PartMode + 2) ? PART_Nx2N : PART_NxN;
    }
    const bool horizontal = cabac_.decodeDecision(CtxOffset::PartMode + 1);
    if (!sps_.amp)
        return horizontal ? PART_2NxN : PART_Nx2N;
    if (cabac_.decodeDecision(CtxOffset::PartMode + 3))
        return horizontal ? PART_2NxN : PART_Nx2N;
    const bool second = cabac_.decodeBypass();
    if (horizontal)
        return second ? PART_2NxnD : PART_2NxnU;
    return second ? PART_nRx2N : PART_nLx2N;
}

void CtuDecoder::setCuQp(int x0, int y0, int size) {
    // Adding 52 before the modulo lets the QP wrap both ways: prediction 1 with delta -3 gives 50,
    // and 50 with delta 5 gives 3. The delta is 0 until one is decoded in the group, and later CUs
    // of that group then reuse it.
    const int qpY = ((slot_.qpYPred + slot_.cuQpDeltaVal + 52) % 52);
    slot_.qpY = qpY;
    deriveChromaQp(ctx_, slot_, qpY);
    // The map is written for every CU, even one without residual, because both later QP prediction
    // and deblocking read it.
    const int n = size >> 2;
    for (int j = 0; j < n; ++j)
        std::memset(maps_.qp + static_cast<size_t>((y0 >> 2) + j) * maps_.stride4 + (x0 >> 2), qpY,
                    static_cast<size_t>(n));
}

void CtuDecoder::readPcm(int x0, int y0, int size) {
    const uint8_t* at = cabac_.pcmPosition();
    const uint8_t* end = cabac_.end();
    const int depthY = static_cast<int>(sps_.pcmBitDepthY), depthC = static_cast<int>(sps_.pcmBitDepthC);
    // Samples are packed at the PCM bit depth, and both products divide evenly by 8 for CUs of 8x8
    // and up. An 8x8 CU at 5 bits takes 40 luma bytes and 10 for each chroma plane, 60 in all.
    const size_t lumaBytes = static_cast<size_t>(size) * size * depthY / 8;
    const size_t chromaBytes = static_cast<size_t>(size / 2) * (size / 2) * depthC / 8;
    const size_t need = lumaBytes + 2 * chromaBytes;
    // A damaged stream may end inside the samples: the missing ones read as zeros.
    uint8_t padded[32 * 32 * 3 / 2];
    const uint8_t* src = at;
    // The padding buffer holds 1536 bytes, which is a 32x32 CU at 8 bits per sample; a larger CU
    // or depth would not fit.
    if (static_cast<size_t>(end - at) < need) {
        std::memset(padded, 0, sizeof padded);
        std::memcpy(padded, at, static_cast<size_t>(end - at));
        src = padded;
    }
    PictureRecord& pic = *ctx_.current;
    const Kernels& k = ctx_.kernels;
    k.storePcm(pic.planes[0] + static_cast<size_t>(y0) * pic.lumaStride + x0, pic.lumaStride, size, src, depthY);
    for (int c = 1; c < 3; ++c)
        k.storePcm(pic.planes[c] + static_cast<size_t>(y0 / 2) * pic.chromaStride + x0 / 2, pic.chromaStride,
                   size / 2, src + lumaBytes + (c - 1) * chromaBytes, depthC);
    // PCM samples interrupt the arithmetic code, so the decoder is started afresh on the byte
    // after them. If the data ran out, it starts at the end with a length of 0.
    const uint8_t* resume = std::min(at + need, end);
    cabac_.start(resume, static_cast<size_t>(end - resume));
}

// The flags of all four blocks precede the first index or remainder in the stream, hence two
// loops. Modes are derived in the second loop, since each block may use the ones before it as
// neighbours.
void CtuDecoder::parseIntraModes(int x0, int y0, int size) {
    const int parts = slot_.partMode == PART_NxN ? 4 : 1;
    const int pb = parts == 4 ? size / 2 : size;
    bool prevFlag[4];
    for (int i = 0; i < parts; ++i)
        prevFlag[i] = cabac_.decodeDecision(CtxOffset::PrevIntraLumaPredFlag);
    const int ctbMask = (1 << log2Ctb_) - 1;
    for (int i = 0; i < parts; ++i) {
        const int xPb = x0 + (i & 1) * pb, yPb = y0 + (i >> 1) * pb;
        int mpmIdx = -1, rem = 0;
        if (prevFlag[i])
            mpmIdx = cabac_.decodeTruncatedUnaryBypass(2);
        else
            rem = static_cast<int>(cabac_.decodeBypassBits(5));
        // Skipped, inter and PCM CUs store kIntraDc in these lines, so no test for a non-intra
        // neighbour is needed. The above candidate also counts as DC when it lies in the CTU row
        // above.
        const int candA = availableLeft(xPb, yPb) ? maps_.intraModeRow[yPb >> 2] : kIntraDc;
        const int candB = (yPb & ctbMask) && availableAbove(xPb, yPb) ? maps_.intraModeCol[xPb >> 2] : kIntraDc;
        int list[3];
        if (candA == candB) {
            if (candA < 2) {
                list[0] = kIntraPlanar, list[1] = kIntraDc, list[2] = 26;
            } else {
                // Equal angular candidates give the mode and its two neighbours, wrapping within
                // the angular range: 10 gives 10, 9, 11, and 2 gives 2, 33, 3.
                list[0] = candA, list[1] = 2 + ((candA + 29) % 32), list[2] = 2 + ((candA - 2 + 1) % 32);
            }
        } else {
            list[0] = candA, list[1] = candB;
            // The third entry is the first of planar, DC and 26 that is not already in the list.
            list[2] = (candA != kIntraPlanar && candB != kIntraPlanar) ? kIntraPlanar
                      : (candA != kIntraDc && candB != kIntraDc)       ? kIntraDc
                                                                       : 26;
        }
        int mode;
        if (mpmIdx >= 0) {
            mode = list[mpmIdx];
        } else {
            // The remainder numbers the modes that are not in the list. Sorting matters because
            // each comparison uses the mode as already shifted: with the list 0, 1, 26, a
            // remainder of 24 steps through 25 and 26 to 27.
            std::sort(list, list + 3);
            mode = rem;
            for (int v : list)
                if (mode >= v)
                    ++mode;
        }
        slot_.intraModes[i] = mode;
        // Must come before the next block is handled, which may read this mode as its left or
        // above candidate.
        fillIntraModes(xPb, yPb, pb, pb, mode);
    }
    for (int i = parts; i < 4; ++i)
        slot_.intraModes[i] = slot_.intraModes[0];
    // intra_chroma_pred_mode (clause 8.4.3).
    int chroma = 4;
    if (cabac_.decodeDecision(CtxOffset::IntraChromaPredMode))
        chroma = static_cast<int>(cabac_.decodeBypassBits(2));
    const int luma = slot_.intraModes[0];
    if (chroma == 4) {
        slot_.chromaMode = luma;
    } else {
        static constexpr int kModes[4] = {0, 26, 10, 1};
        // A coded chroma mode equal to luma would duplicate the derived case, so it means 34
        // instead. With luma 26, the coded value 1 selects 26 and therefore becomes 34.
        slot_.chromaMode = kModes[chroma] == luma ? 34 : kModes[chroma];
    }
}

// Fills the slot's CU fields first, because the prediction and transform stages work from the
// slot, then parses the CU by its mode. Returns false only when one of those stages does; the CU's
// edges are then left unmarked.
bool CtuDecoder::codingUnit(int x0, int y0, int log2Size, int depth) {
    const int size = 1 << log2Size;
    DecodingSlot& s = slot_;
    s.cuX = x0;
    s.cuY = y0;
    s.cuLog2Size = log2Size;
    s.pcm = false;
    s.mergeFlag = false;
    s.partMode = PART_2Nx2N;
    s.ctDepth = depth;
    const size_t cbCount = static_cast<size_t>(size >> log2MinCb_);
    std::memset(maps_.ctDepthCol + (x0 >> log2MinCb_), depth, cbCount);
    std::memset(maps_.ctDepthRow + (y0 >> log2MinCb_), depth, cbCount);

    s.transquantBypass = pps_.transquantBypass && cabac_.decodeDecision(CtxOffset::CuTransquantBypassFlag);
    if (s.transquantBypass) {
        fill2d(maps_.noFilter, x0, y0, size, 1);
        ctx_.noFilterUsed = true;
    }
    PictureRecord& pic = *ctx_.current;
    const bool deblock = !sh_.deblockingDisabled && ctx_.deblockingCanRun();

    s.skip = false;
    if (sh_.sliceType != SLICE_I) {
        int inc = 0;
        if (availableLeft(x0, y0) && maps_.skipRow[y0 >> log2MinCb_])
            ++inc;
        if (availableAbove(x0, y0) && maps_.skipCol[x0 >> log2MinCb_])
            ++inc;
        s.skip = cabac_.decodeDecision(CtxOffset::CuSkipFlag + inc);
    }
    // The skip lines are updated only after the flag is parsed: its context reads the neighbours'
    // values from the very entries overwritten here.
    std::memset(maps_.skipCol + (x0 >> log2MinCb_), s.skip, cbCount);
    std::memset(maps_.skipRow + (y0 >> log2MinCb_), s.skip, cbCount);
    if (s.skip) {
        s.predMode = MODE_SKIP;
        fill2d(pic.intraMap, x0, y0, size, 0);
        fillIntraModes(x0, y0, size, size, kIntraDc);
        setCuQp(x0, y0, size);
        if (!decodePredictionUnit(ctx_, s, x0, y0, size, size, 0))
            return false;
        if (deblock)
            markCuEdges(ctx_, s, x0, y0, log2Size);
        return true;
    }

    s.predMode =
        (sh_.sliceType == SLICE_I || cabac_.decodeDecision(CtxOffset::PredModeFlag)) ? MODE_INTRA : MODE_INTER;
    fill2d(pic.intraMap, x0, y0, size, s.predMode == MODE_INTRA);
    if (s.predMode == MODE_INTRA && sh_.sliceType != SLICE_I)
        storeIntraMotion(ctx_, x0, y0, size);
    if (s.predMode == MODE_INTRA) {
        if (log2Size == log2MinCb_)
            s.partMode = cabac_.decodeDecision(CtxOffset::PartMode + 0) ? PART_2Nx2N : PART_NxN;
        // The PCM flag is coded only for an unsplit intra CU within the permitted sizes. The size
        // tests must come first, as decodeTerminate consumes data.
        if (s.partMode == PART_2Nx2N && sps_.pcm && log2Size >= static_cast<int>(sps_.log2MinPcm) &&
            log2Size <= static_cast<int>(sps_.log2MaxPcm))
            s.pcm = cabac_.decodeTerminate() != 0;
        if (s.pcm) {
            readPcm(x0, y0, size);
            fillIntraModes(x0, y0, size, size, kIntraDc);
            setCuQp(x0, y0, size);
            if (sps_.pcmLoopFilterDisabled) {
                fill2d(maps_.noFilter, x0, y0, size, 1);
                ctx_.noFilterUsed = true;
            }
            if (deblock)
                markCuEdges(ctx_, s, x0, y0, log2Size);
            return true;
        }
        parseIntraModes(x0, y0, size);
        // Sets the QP from the group's prediction before the residual is decoded. If the transform
        // tree then finds a delta, applyCuQpDelta replaces the QP for the whole CU.
        setCuQp(x0, y0, size);
        if (!decodeTransformTree(ctx_, s, x0, y0, log2Size))
            return false;
    } else {
        s.partMode = parseInterPartMode(log2Size);
        fillIntraModes(x0, y0, size, size, kIntraDc);
        const int h = size / 2, q = size / 4;
        struct Pu {
            int x, y, w, h;
        };
        Pu pus[4];
        int n = 0;
        // Offsets are relative to the CU. For a 32x32 CU, PART_2NxnU gives a 32x8 block at y = 0
        // and a 32x24 block at y = 8.
        switch (s.partMode) {
            case PART_2Nx2N: pus[n++] = {0, 0, size, size}; break;
            case PART_2NxN: pus[n++] = {0, 0, size, h}, pus[n++] = {0, h, size, h}; break;
            case PART_Nx2N: pus[n++] = {0, 0, h, size}, pus[n++] = {h, 0, h, size}; break;
            case PART_2NxnU: pus[n++] = {0, 0, size, q}, pus[n++] = {0, q, size, size - q}; break;
            case PART_2NxnD: pus[n++] = {0, 0, size, size - q}, pus[n++] = {0, size - q, size, q}; break;
            case PART_nLx2N: pus[n++] = {0, 0, q, size}, pus[n++] = {q, 0, size - q, size}; break;
            case PART_nRx2N: pus[n++] = {0, 0, size - q, size}, pus[n++] = {size - q, 0, q, size}; break;
            case PART_NxN:
                pus[n++] = {0, 0, h, h}, pus[n++] = {h, 0, h, h}, pus[n++] = {0, h, h, h}, pus[n++] = {h, h, h, h};
                break;
        }
        for (int i = 0; i < n; ++i)
            if (!decodePredictionUnit(ctx_, s, x0 + pus[i].x, y0 + pus[i].y, pus[i].w, pus[i].h, i))
                return false;
        bool rqtRootCbf = true;
        // A merged 2Nx2N CU without residual would have been coded as a skip, so the flag is not
        // sent and residual is inferred. With this partitioning there is a single prediction
        // block, so mergeFlag is that block's.
        if (!(s.partMode == PART_2Nx2N && s.mergeFlag))
            rqtRootCbf = cabac_.decodeDecision(CtxOffset::RqtRootCbf);
        setCuQp(x0, y0, size);
        if (rqtRootCbf && !decodeTransformTree(ctx_, s, x0, y0, log2Size))
            return false;
    }
    // Marked last because the boundary strengths depend on the CU's motion, its coded residual
    // flags and the transform edges noted while it was decoded.
    if (deblock)
        markCuEdges(ctx_, s, x0, y0, log2Size);
    return true;
}

}  // namespace

int chromaQpFromIndex(int qPi) {
    // Table 8-10: QpC for qPi 30..43.
    static constexpr uint8_t kChromaQp30[14] = {29, 30, 31, 32, 33, 33, 34, 34, 35, 35, 36, 36, 37, 37};
    // Values below 30, including negative ones that deblocking can pass in, are returned
    // unchanged. The table joins the upper range without a jump: 43 maps to 37 and 44 to 38.
    if (qPi < 30)
        return qPi;
    if (qPi > 43)
        return qPi - 6;
    return kChromaQp30[qPi - 30];
}

bool zAvailable(const DecoderContext& ctx, int xCur, int yCur, int xN, int yN) {
    const SequenceParams& sps = ctx.sps;
    // Tested first because the coordinates index the CTU tables below, where a negative or outside
    // position has no entry.
    if (xN < 0 || yN < 0 || xN >= static_cast<int>(sps.width) || yN >= static_cast<int>(sps.height))
        return false;
    // A block's z-scan address is its CTU's place in the tile scan, then the
    // interleaving of its minimum-block coordinates inside the CTU (x in the
    // even bits, y in the odd ones): worked out from the small CTU tables
    // rather than read from the picture-wide table of every minimum block.
    static constexpr uint8_t kSpread[16] = {0x00, 0x01, 0x04, 0x05, 0x10, 0x11, 0x14, 0x15,
                                            0x40, 0x41, 0x44, 0x45, 0x50, 0x51, 0x54, 0x55};
    const PictureParams& pps = ctx.pps;
    const int shift = static_cast<int>(sps.log2MinTb), ctbShift = static_cast<int>(sps.log2Ctb);
    const int inCtb = ctbShift - shift, mask = (1 << inCtb) - 1;
    const uint32_t w = sps.picWidthInCtbs;
    const uint32_t ctbN = static_cast<uint32_t>(yN >> ctbShift) * w + static_cast<uint32_t>(xN >> ctbShift);
    const uint32_t ctbC = static_cast<uint32_t>(yCur >> ctbShift) * w + static_cast<uint32_t>(xCur >> ctbShift);
    // With 64x64 CTUs and 4x4 minimum blocks, inCtb is 4. A block at (12, 4) inside the CTU at
    // tile-scan place 2 has coordinates 3 and 1, which interleave to 5 | 2 = 7, so its address is
    // (2 << 8) | 7 = 519. The 16-entry table covers at most 16 minimum blocks per CTU side.
    auto z = [&](uint32_t ctb, int x, int y) {
        return pps.ctbAddrRsToTs[ctb] << (2 * inCtb) |
               static_cast<uint32_t>(kSpread[(x >> shift) & mask] | kSpread[(y >> shift) & mask] << 1);
    };
    const uint32_t zN = z(ctbN, xN, yN), zC = z(ctbC, xCur, yCur);
    // Equal addresses count as available, so positions within one minimum block can see each
    // other. The single & evaluates all three tests without branching.
    return (zN <= zC) & (zN >= ctx.sliceStartZ) & (pps.tileIdRs[ctbN] == pps.tileIdRs[ctbC]);
}

void deriveChromaQp(const DecoderContext& ctx, DecodingSlot& slot, int qpY) {
    slot.qpPrimeY = qpY;
    // The upper limit of 57 maps to 51, so the chroma QP stays within 0..51 whatever the offsets
    // add up to.
    const int cb = std::clamp(qpY + ctx.pps.cbQpOffset + ctx.sh.cbQpOffset, 0, 57);
    const int cr = std::clamp(qpY + ctx.pps.crQpOffset + ctx.sh.crQpOffset, 0, 57);
    slot.qpPrimeCb = chromaQpFromIndex(cb);
    slot.qpPrimeCr = chromaQpFromIndex(cr);
}

int applyCuQpDelta(DecoderContext& ctx, DecodingSlot& slot, int cuQpDeltaVal) {
    // Held to the standard's range for 8-bit video, so that QpY stays inside
    // 0..51 whatever a damaged stream codes.
    cuQpDeltaVal = std::clamp(cuQpDeltaVal, kMinCuQpDelta, kMaxCuQpDelta);
    slot.cuQpDeltaVal = cuQpDeltaVal;
    slot.qpDeltaPending = false;
    // With the prediction at 0 or more and the delta at least -26, the sum before the modulo is at
    // least 26, so the remainder cannot be negative.
    const int qpY = (slot.qpYPred + cuQpDeltaVal + 52) % 52;
    slot.qpY = qpY;
    deriveChromaQp(ctx, slot, qpY);
    // Covers the whole CU, including transform blocks handled before the delta was read. Earlier
    // CUs of the same group keep the QP they already have in the map.
    const int n = (1 << slot.cuLog2Size) >> 2;
    for (int j = 0; j < n; ++j)
        std::memset(ctx.maps.qp + static_cast<size_t>((slot.cuY >> 2) + j) * ctx.maps.stride4 + (slot.cuX >> 2),
                    qpY, static_cast<size_t>(n));
    return cuQpDeltaVal;
}

int decodeCtu(DecoderContext& ctx, uint32_t ctbAddrRs, DecodingSlot& slot) {
    return CtuDecoder(ctx, slot).run(ctbAddrRs);
}

}  // namespace hevdec
