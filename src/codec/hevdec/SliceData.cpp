// The slice data loop: substreams of tiles and wavefront rows, the decoding
// slots, the CTU visit and the filters behind it; the per-size buffers.
#include "codec/hevdec/SliceData.h"

#include "codec/hevdec/CodingTree.h"
#include "codec/hevdec/Hevdec.h"
#include "codec/hevdec/Stages.h"

#include <algorithm>
#include <cstring>

namespace hevdec {

namespace {

size_t align(size_t v, size_t a) { return (v + a - 1) / a * a; }

}  // namespace

bool allocatePerSizeBuffers(DecoderContext& ctx) {
    const SequenceParams& sps = ctx.sps;
    const size_t alignedW = static_cast<size_t>(sps.picWidthInCtbs) << sps.log2Ctb;
    const size_t alignedH = static_cast<size_t>(sps.picHeightInCtbs) << sps.log2Ctb;
    BlockMaps& m = ctx.maps;
    m.stride4 = static_cast<uint32_t>(alignedW / 4);
    m.rows4 = static_cast<uint32_t>(alignedH / 4);
    const size_t blocks = static_cast<size_t>(m.stride4) * m.rows4;
    const size_t cbCols = alignedW >> sps.log2MinCb, cbRows = alignedH >> sps.log2MinCb;
    const size_t parts[] = {blocks, blocks, blocks, blocks,    blocks, cbCols,
                            cbRows, cbCols, cbRows, m.stride4, m.rows4};
    size_t total = 0;
    for (size_t p : parts)
        total += align(p, 64);
    m.memory = makeBlock(total);
    if (!m.memory)
        return false;
    uint8_t* p = m.memory.get();
    uint8_t** slots[] = {reinterpret_cast<uint8_t**>(&m.qp),
                         &m.codedResidual,
                         &m.noFilter,
                         &m.bsVertical,
                         &m.bsHorizontal,
                         &m.ctDepthCol,
                         &m.ctDepthRow,
                         &m.skipCol,
                         &m.skipRow,
                         &m.intraModeCol,
                         &m.intraModeRow};
    for (size_t i = 0; i < sizeof parts / sizeof parts[0]; ++i) {
        *slots[i] = p;
        p += align(parts[i], 64);
    }

    const size_t lumaLine = align(alignedW, 64), chromaLine = align(alignedW / 2, 64);
    const size_t perSlot = 2 * (lumaLine + 2 * chromaLine);
    ctx.slotLines = makeBlock(perSlot * kDecodingSlots);
    if (!ctx.slotLines)
        return false;
    uint8_t* q = ctx.slotLines.get();
    for (DecodingSlot& slot : ctx.slots)
        for (int parity = 0; parity < 2; ++parity) {
            slot.topLine[parity][0] = q;
            slot.topLine[parity][1] = q + lumaLine;
            slot.topLine[parity][2] = q + lumaLine + chromaLine;
            q += lumaLine + 2 * chromaLine;
        }
    for (auto& s : ctx.sao)
        s.assign(sps.picSizeInCtbs, SaoParams{});
    return allocateSaoLines(ctx);
}

void setUpSlice(DecoderContext& ctx) {
    const SliceHeader& sh = ctx.sh;
    const int qp = sh.dependent ? ctx.segmentEndQpY : sh.sliceQpY;
    for (DecodingSlot& slot : ctx.slots) {
        slot.qpY = qp;
        slot.qpYPred = qp;
        slot.qpDeltaPending = false;
        slot.cuQpDeltaVal = 0;
        slot.transquantBypass = false;
        slot.skip = false;
        slot.pcm = false;
        slot.mergeFlag = false;
        deriveChromaQp(ctx, slot, qp);
    }
    // Every slot but the first of a row or tile starts from the slice QP.
    for (int i = 1; i < kDecodingSlots; ++i) {
        ctx.slots[i].qpY = sh.sliceQpY;
        ctx.slots[i].qpYPred = sh.sliceQpY;
        deriveChromaQp(ctx, ctx.slots[i], sh.sliceQpY);
    }
    const PictureParams& pps = ctx.pps;
    const uint32_t shift = 2 * (ctx.sps.log2Ctb - ctx.sps.log2MinTb);
    ctx.sliceStartZ = pps.ctbAddrRsToTs[sh.sliceAddress] << shift;

    // What the filters and later pictures need of an independent slice.
    PictureRecord& pic = *ctx.current;
    if (!sh.dependent || pic.slices.empty()) {
        SliceInfo info;
        info.firstCtbTs = pps.ctbAddrRsToTs[sh.sliceAddress];
        info.betaOffsetDiv2 = static_cast<int8_t>(sh.betaOffsetDiv2);
        info.tcOffsetDiv2 = static_cast<int8_t>(sh.tcOffsetDiv2);
        info.deblockingDisabled = sh.deblockingDisabled;
        info.loopFilterAcrossSlices = sh.loopFilterAcrossSlices;
        info.saoLuma = sh.saoLuma;
        info.saoChroma = sh.saoChroma;
        for (int l = 0; l < 2; ++l) {
            const RefPicList& list = ctx.refLists[l];
            info.refCount[l] = static_cast<uint8_t>(list.count);
            for (int i = 0; i < list.count; ++i) {
                info.refPoc[l][i] = list.pocs[i];
                info.refLongTerm[l][i] = list.longTerm[i];
            }
        }
        pic.slices.push_back(info);
    }
    ctx.sliceIndex = static_cast<uint32_t>(pic.slices.size() - 1);

    // Motion prediction: the collocated picture, and whether any reference
    // follows the current picture in output order.
    ctx.colPic = nullptr;
    if (sh.temporalMvp && sh.sliceType != SLICE_I) {
        const RefPicList& list = ctx.refLists[sh.sliceType == SLICE_B && !sh.collocatedFromL0 ? 1 : 0];
        if (sh.collocatedRefIdx < static_cast<uint32_t>(list.count))
            ctx.colPic = list.pics[sh.collocatedRefIdx];
    }
    ctx.noBackwardPred = true;
    for (const RefPicList& list : ctx.refLists)
        for (int i = 0; i < list.count; ++i)
            if (list.pocs[i] > ctx.poc)
                ctx.noBackwardPred = false;
}

int32_t decodeSliceData(DecoderContext& ctx) {
    const SequenceParams& sps = ctx.sps;
    const PictureParams& pps = ctx.pps;
    const SliceHeader& sh = ctx.sh;
    const NalUnit& nal = ctx.nal;
    const uint32_t wCtbs = sps.picWidthInCtbs, hCtbs = sps.picHeightInCtbs, size = sps.picSizeInCtbs;
    const uint32_t first = std::min(sh.segmentAddress, size - 1);
    const bool wavefront = pps.entropyCodingSync, tiles = pps.tiles;
    // The filters trail every CTU of a picture where any slice may use them,
    // so that a slice without them still completes the CTUs before it.
    const bool deblock = ctx.deblockingCanRun();
    const bool sao = ctx.saoCanRun();
    uint32_t* ctuSlice = ctx.current->ctuSlice;

    // Entry points must agree with the rows or tiles the segment carries. A
    // wavefront segment may span fewer rows than the picture (several
    // slices): it carries at most one entry point per row from its first
    // one down (a whole picture of 12 rows: 11 or 12), and a row beyond its
    // last entry point ends it with the same error (below).
    const uint32_t n = sh.numEntryPoints;
    const uint32_t rowsLeft = hCtbs - first / wCtbs;
    if (wavefront && n > rowsLeft)
        return streamError(DEC_ERR_BAD_ENTRY_POINTS);
    const uint32_t tileCount = pps.numTileColumns * pps.numTileRows;
    if (tiles && (n != tileCount - 1 || n < 1))
        return streamError(DEC_ERR_BAD_ENTRY_POINTS);

    // Substream starts in the payload. Offsets count transmitted bytes, so the
    // emulation-prevention bytes removed inside each stretch come off.
    const uint8_t* payload = nal.payload;
    const size_t payloadSize = nal.payloadSize;
    size_t starts[kMaxEntryPoints + 1];
    starts[0] = sh.dataOffset;
    size_t raw = nal.rawPosition(sh.dataOffset);
    for (uint32_t i = 1; i <= n; ++i) {
        raw += sh.entryPointOffset[i - 1];
        const size_t pos = nal.payloadPosition(raw);
        if (pos < payloadSize) {
            starts[i] = pos;
        } else if (i + 3 >= n) {
            starts[i] = starts[i - 1];  // one of the last three: tolerated
        } else {
            ctx.errorPending = true;
            return streamError(DEC_ERR_BAD_ENTRY_POINTS);
        }
    }

    const int initType = cabacInitType(static_cast<int>(sh.sliceType), sh.cabacInit);
    const uint32_t firstRow = first / wCtbs;
    const uint32_t firstTile = pps.tileIdRs[first];
    auto slotOf = [&](uint32_t addr) -> int {
        if (wavefront)
            return static_cast<int>(std::min<uint32_t>(addr / wCtbs, kDecodingSlots - 1));
        if (tiles)
            return static_cast<int>(std::min<uint32_t>(pps.tileIdRs[addr], kDecodingSlots - 1));
        return 0;
    };
    // Start every substream's slot; a wavefront substream past the picture's
    // last row (one entry point per row) has no row and no slot.
    const uint32_t substreams = wavefront ? std::min(n + 1, rowsLeft) : n + 1;
    for (uint32_t i = 0; i < substreams; ++i) {
        int slotIdx = 0;
        if (wavefront)
            slotIdx = static_cast<int>(std::min<uint32_t>(firstRow + i, kDecodingSlots - 1));
        else if (tiles)
            slotIdx = static_cast<int>(std::min<uint32_t>(firstTile + i, kDecodingSlots - 1));
        else if (i > 0)
            break;
        DecodingSlot& slot = ctx.slots[slotIdx];
        slot.cabac.start(payload + starts[i], payloadSize - starts[i]);
        if (i == 0) {
            // Clause 9.3.1: a tile's first CTU starts from the initial
            // contexts; a wavefront row's first CTU takes over the row above
            // (decodeCtu left them in the slot) when the CTU above-right is in
            // this slice, else starts afresh; otherwise a dependent segment
            // goes on from where the segment before it ended, QP included.
            const uint32_t ts = pps.ctbAddrRsToTs[first];
            const bool tileStart =
                tiles && (ts == 0 || pps.tileIdRs[pps.ctbAddrTsToRs[ts - 1]] != pps.tileIdRs[first]);
            const bool rowStart = wavefront && first % wCtbs == 0;
            const bool aboveRightInSlice = first >= wCtbs && wCtbs > 1 && first + 1 - wCtbs >= sh.sliceAddress;
            if (!sh.dependent || tileStart || (rowStart && !aboveRightInSlice)) {
                slot.cabac.initContexts(initType, sh.sliceQpY);
            } else if (!rowStart) {
                std::memcpy(slot.cabac.contexts, ctx.segmentEndContexts, sizeof slot.cabac.contexts);
                slot.qpY = slot.qpYPred = ctx.segmentEndQpY;
                deriveChromaQp(ctx, slot, ctx.segmentEndQpY);
            }
        } else if (tiles && !wavefront) {
            slot.cabac.initContexts(initType, sh.sliceQpY);
        }
        // Wavefront rows take their contexts from the row above (decodeCtu).
    }

    for (uint32_t addr = first; addr < size; ++addr) {
        if (wavefront && addr / wCtbs > firstRow + n)
            return streamError(DEC_ERR_BAD_ENTRY_POINTS);
        DecodingSlot& slot = ctx.slots[slotOf(addr)];
        // A row whose above-right CTU is missing (a one-CTU-wide picture) or
        // belongs to an earlier slice has no contexts to take over: it starts
        // from the initial ones.
        if (wavefront && addr != first && addr % wCtbs == 0 && (wCtbs == 1 || addr + 1 - wCtbs < sh.sliceAddress))
            slot.cabac.initContexts(initType, sh.sliceQpY);
        ctuSlice[addr] = ctx.sliceIndex;
        const int r = decodeCtu(ctx, addr, slot);
        ctx.ctusDecoded = std::max(ctx.ctusDecoded, addr + 1);
        if (deblock)
            deblockCtu(ctx, addr);
        if (sao)
            saoFilterBehindCtu(ctx, addr);
        if (r != kCtuContinue)
            break;
    }
    if (ctx.ctusDecoded >= size)
        ctx.pictureComplete = true;
    return 0;
}

}  // namespace hevdec
