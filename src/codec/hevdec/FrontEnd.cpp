// The decoding flow: NAL units, parameter sets, picture start, slice
// segments, bumping and output.
#include "codec/hevdec/FrontEnd.h"

#include "codec/hevdec/Kernels.h"
#include "codec/hevdec/NalUnit.h"
#include "codec/hevdec/SliceData.h"
#include "codec/hevdec/Stages.h"

#include <cstring>

namespace hevdec {

namespace {

void traceUnit(const DecoderContext& ctx, const NalUnit& nal) {
    if (!ctx.trace || !ctx.trace->element)
        return;
    ctx.trace->element(ctx.trace->user, "#nal", nal.type);
    ctx.trace->element(ctx.trace->user, "nal_unit_type", nal.type);
    ctx.trace->element(ctx.trace->user, "nuh_temporal_id_plus1", nal.temporalIdPlus1);
}

// resolveSets compares this with the activated geometry, so a size that the buffers depend on must
// be among these fields, or a change of it would pass unnoticed.
Geometry geometryOf(const SequenceParams& sps) {
    Geometry g;
    g.width = sps.width;
    g.height = sps.height;
    g.log2Ctb = sps.log2Ctb;
    g.log2MinCb = sps.log2MinCb;
    g.log2MinTb = sps.log2MinTb;
    return g;
}

// The activated flag is set last, so a failed check or allocation leaves the context inactive and
// the next slice header tries again.
int32_t activate(DecoderContext& ctx) {
    if (!ctx.pps.valid)
        return streamError(DEC_ERR_NO_PPS);
    if (!ctx.sps.valid)
        return streamError(DEC_ERR_NO_SPS);
    if (!ctx.store.allocate(ctx.sps))
        return static_cast<int32_t>(DEC_ERR_NO_MEMORY);
    if (!allocatePerSizeBuffers(ctx))
        return static_cast<int32_t>(DEC_ERR_NO_MEMORY);
    ctx.geometry = geometryOf(ctx.sps);
    ctx.activated = true;
    return 0;
}

// Gives a slice the parameter sets it is read against.
int32_t resolveSets(void* user, uint32_t, bool, HeaderContext& sets) {
    DecoderContext& ctx = *static_cast<DecoderContext*>(user);
    // This runs inside parseSliceHeader, as the callback given by parseHeaderOf, so buffers are
    // allocated only once a slice needs them.
    if (!ctx.activated) {
        if (int32_t rc = activate(ctx))
            return rc;
    }
    if (!ctx.sps.valid)
        return streamError(DEC_ERR_NO_SPS);
    if (!ctx.pps.valid)
        return streamError(DEC_ERR_NO_PPS);
    // The per-size buffers and picture buffers keep the activated geometry:
    // sets that change it cannot be decoded with them.
    const PictureParams& pps = ctx.pps;
    // The PPS was parsed against the SPS held when it arrived. An SPS that comes later with
    // another block grid no longer fits it, and slices are refused until the two agree.
    if (!(geometryOf(ctx.sps) == ctx.geometry) || pps.builtWidthInCtbs != ctx.sps.picWidthInCtbs ||
        pps.builtHeightInCtbs != ctx.sps.picHeightInCtbs || pps.builtLog2Ctb != ctx.geometry.log2Ctb ||
        pps.builtLog2MinTb != ctx.geometry.log2MinTb)
        return streamError(DEC_ERR_BAD_SLICE_HEADER);
    if (ctx.dequantDirty)
        buildDequantTables(ctx);
    sets.sps = &ctx.sps;
    sets.pps = &ctx.pps;
    return 0;
}

// Every segment's header lands in the same ctx.sh, so startPicture and decodeSegment see the one
// parsed last.
int32_t parseHeaderOf(DecoderContext& ctx, const NalUnit& nal) {
    BitReader bits(nal.payload, nal.payloadSize);
    SyntaxReader r(bits, ctx.trace);
    return parseSliceHeader(r, nal.type, ctx.sh, resolveSets, &ctx);
}

int32_t parseParameterSet(DecoderContext& ctx, const NalUnit& nal) {
    BitReader bits(nal.payload, nal.payloadSize);
    SyntaxReader r(bits, ctx.trace);
    switch (nal.type) {
        case NAL_VPS: return parseVideoParams(r, ctx.vps);
        // The flag goes up before parsing, so a parse that fails after changing part of the set
        // still causes a rebuild.
        case NAL_SPS: ctx.dequantDirty = true; return parseSequenceParams(r, ctx.sps);
        default: ctx.dequantDirty = true; return parsePictureParams(r, ctx.sps, ctx.pps);
    }
}

// The slice header carries only the low bits of the POC; the high part is chosen to land nearest
// the previous picture. With 4 low bits, prevPoc 14 and lsb 1 give 16 + 1 = 17, because the drop
// of 13 is at least 8. Going back, prevPoc 17 and lsb 15 give 0 + 15 = 15.
int32_t derivePoc(const DecoderContext& ctx, const SliceHeader& sh) {
    if (isIdr(sh.nalType))
        return 0;
    const int64_t maxLsb = int64_t{1} << ctx.sps.log2MaxPocLsb;
    const int64_t lsb = sh.pocLsb;
    // The mask also suits a negative prevPoc: -3 with 4 low bits gives prevLsb 13 and prevMsb -16.
    const int64_t prevLsb = ctx.prevPoc & (maxLsb - 1);
    const int64_t prevMsb = ctx.prevPoc - prevLsb;
    int64_t msb;
    if (isBla(sh.nalType))
        msb = 0;
    else if (lsb < prevLsb && prevLsb - lsb >= maxLsb / 2)
        msb = prevMsb + maxLsb;
    else if (lsb > prevLsb && lsb - prevLsb > maxLsb / 2)
        msb = prevMsb - maxLsb;
    else
        msb = prevMsb;
    return static_cast<int32_t>(static_cast<uint32_t>(msb + lsb));
}

int32_t startPicture(DecoderContext& ctx) {
    const NalUnit& nal = ctx.nal;
    // The standard forbids zero, and it would leave no valid index into maxNumReorder below.
    if (nal.temporalIdPlus1 == 0)
        return streamError(DEC_ERR_BAD_NAL);
    ctx.temporalId = nal.temporalIdPlus1 - 1;
    ctx.nalType = nal.type;
    if (int32_t rc = parseHeaderOf(ctx, nal))
        return rc;
    const SliceHeader& sh = ctx.sh;
    // A call that begins in the middle of a picture stops here, before a POC is derived or a
    // buffer taken.
    if (!sh.firstSliceSegmentInPic)
        return static_cast<int32_t>(DEC_ERR_INCOMPLETE);

    const SequenceParams& sps = ctx.sps;
    PictureStore& store = ctx.store;
    const int32_t poc = derivePoc(ctx, sh);
    ctx.poc = poc;
    if (isIdr(nal.type) || isBla(nal.type)) {
        store.flushAndEmpty();
    } else if (nal.type == NAL_CRA && (int64_t{poc} < int64_t{ctx.prevPoc} - 20 || ctx.errorPending)) {
        // A CRA picture restarts the store only when its POC lies more than 20 below the previous
        // one or a reference went missing earlier. With prevPoc 100, POC 79 restarts and POC 80
        // does not.
        store.flushAndEmpty();
        ctx.errorPending = false;
    }
    // Any picture's POC is the next prevPicOrderCnt: the streams met here have no sub-layers nor leading pictures.
    ctx.prevPoc = poc;
    if (!isIdr(nal.type) && !isBla(nal.type)) {
        if (int32_t rc = markReferences(store, sh, poc, 1u << sps.log2MaxPocLsb, nullptr))
            return rc;
    } else {
        // IDR and BLA pictures refer to nothing before them, so no held picture may keep a buffer
        // busy as a reference.
        for (PictureRecord* p : store.held)
            p->usedForReference = false;
    }
    // Must follow the marking above, since a picture that is still a reference keeps its buffer.
    PictureRecord* pic = store.takeBuffer();
    if (!pic)
        return static_cast<int32_t>(DEC_ERR_UNKNOWN_CODE);
    pic->kind = 0;
    pic->poc = poc;
    pic->usedForReference = true;
    pic->longTerm = false;
    pic->waitingForOutput = true;
    pic->reserved[0] = pic->reserved[1] = 0;
    pic->cropLeft = static_cast<int32_t>(sps.cropLeft);
    pic->cropRight = static_cast<int32_t>(sps.cropRight);
    pic->cropTop = static_cast<int32_t>(sps.cropTop);
    pic->cropBottom = static_cast<int32_t>(sps.cropBottom);
    ctx.current = pic;
    ctx.ctusDecoded = 0;
    ctx.pictureComplete = false;

    // Copied before the insert, so the snapshot does not contain the current picture.
    store.snapshot = store.held;
    store.insert(pic);
    // This runs before any sample is decoded, so the current picture may already be queued, as
    // with a reorder depth of 0. runFrontEnd withdraws it if decoding then fails.
    store.bump(static_cast<int>(sps.maxNumReorder[ctx.temporalId]));
    return 0;
}

int32_t decodeSegment(DecoderContext& ctx, bool firstOfPicture) {
    if (firstOfPicture) {
        // The maps are cleared once per picture, one byte per 4x4 block. Clearing them for a
        // further segment would wipe what earlier segments recorded.
        const size_t blocks = static_cast<size_t>(ctx.maps.stride4) * ctx.maps.rows4;
        std::memset(ctx.maps.qp, 0, blocks);
        std::memset(ctx.maps.codedResidual, 0, blocks);
        std::memset(ctx.maps.noFilter, 0, blocks);
        if (ctx.deblockingCanRun()) {
            std::memset(ctx.maps.bsVertical, 0, blocks);
            std::memset(ctx.maps.bsHorizontal, 0, blocks);
        }
        ctx.noFilterUsed = false;
        ctx.current->slices.clear();
    }
    if (int32_t rc = buildRefLists(ctx.store, ctx.sh, ctx.poc, 1u << ctx.sps.log2MaxPocLsb, ctx.refLists)) {
        // Remembered across calls, so that the next CRA picture empties the store.
        if (rc == static_cast<int32_t>(DEC_ERR_MISSING_REF))
            ctx.errorPending = true;
        return rc;
    }
    setUpSlice(ctx);
    return decodeSliceData(ctx);
}

// A slice segment type that may follow the first segment of a picture.
bool isFurtherSegmentType(int type) { return isSliceSegment(type); }

}  // namespace

void initContext(DecoderContext& ctx) {
    ctx.store.bufferCount = kDefaultPictureBuffers;
    // The prediction code calls through this table without checking its entries, so it must be
    // filled before the first decode.
    fillKernels(ctx.kernels, kernelLimitFromEnvironment());
}

namespace {

// The front end proper; `started` receives the picture it started, if any.
int32_t decodeUnits(DecoderContext& ctx, uint8_t* bytes, size_t length, PictureRecord*& started) {
    size_t pos = 0;
    NalUnit& nal = ctx.nal;
    // Parameter sets and other units up to the picture's first slice segment.
    for (;;) {
        // A buffer with only parameter sets ends here too; the sets are already stored in the
        // context. The subtraction is unsigned, so pos must never pass length.
        if (length - pos < 4)
            return static_cast<int32_t>(DEC_ERR_NEED_DATA);
        int32_t error = 0;
        size_t consumed = nextNalUnit(bytes + pos, length - pos, nal, error);
        if (error)
            return error;
        traceUnit(ctx, nal);
        if (nal.type >= NAL_VPS && nal.type <= NAL_PPS) {
            if (int32_t rc = parseParameterSet(ctx, nal))
                return rc;
        } else if (isSliceSegment(nal.type)) {
            if (int32_t rc = startPicture(ctx))
                return rc;
            // Set before the segment is decoded, so that runFrontEnd can withdraw the picture if
            // that decoding fails.
            started = ctx.current;
            if (int32_t rc = decodeSegment(ctx, true))
                return rc;
            pos += consumed;
            break;
        }
        pos += consumed;
    }
    // The picture's further slice segments.
    int segments = 1;
    // Up to three trailing bytes are ignored.
    while (length - pos > 3) {
        int32_t error = 0;
        size_t consumed = nextNalUnit(bytes + pos, length - pos, nal, error);
        // Unlike in the first loop, an error here only ends the picture; the completeness check
        // below decides the result.
        if (error)
            break;
        traceUnit(ctx, nal);
        // Any unit other than a slice segment fails the call here, parameter sets included, so
        // they must precede the picture's first segment.
        if (!isFurtherSegmentType(nal.type) || nal.temporalIdPlus1 == 0)
            return streamError(DEC_ERR_BAD_NAL);
        if (int32_t rc = parseHeaderOf(ctx, nal))
            return rc;
        // A segment that starts a new picture belongs in the next call.
        if (ctx.sh.firstSliceSegmentInPic)
            return streamError(DEC_ERR_BAD_NAL);
        if (int32_t rc = decodeSegment(ctx, false))
            return rc;
        ++segments;
        pos += consumed;
    }
    // An unfinished picture is an error when it had one segment, but only a warning when it had
    // more; it is then output as it stands.
    if (!ctx.pictureComplete) {
        if (segments == 1)
            return static_cast<int32_t>(DEC_ERR_INCOMPLETE);
        streamMessage("warning: not whole frame decoded!!!\n");
    }
    // The request is cleared only after a successful call; a call that fails leaves it pending for
    // the next one.
    if (ctx.outputNow) {
        ctx.store.bump(0);
        ctx.outputNow = 0;
    }
    return 0;
}

}  // namespace

int32_t runFrontEnd(DecoderContext& ctx, uint8_t* bytes, size_t length) {
    // Stays null when the call fails before a picture is started, and withdrawOutput is then
    // called with null.
    PictureRecord* started = nullptr;
    const int32_t rc = decodeUnits(ctx, bytes, length, started);
    // A picture whose call failed is not handed out: the caller is told of
    // the failure instead, and its buffer is free once it is no reference.
    if (rc != 0)
        ctx.store.withdrawOutput(started);
    return rc;
}

void takeOutput(DecoderContext& ctx, DecodedPicture& picture, DecodeInfo& info) {
    PictureRecord* pic = ctx.store.popOutput();
    if (!pic) {
        // Only status, more and luma are written in this case; the other fields keep what the
        // caller had in them.
        info.status = HEVDEC_STATUS_NO_PICTURE;
        info.more = 0;
        picture.luma = nullptr;
        return;
    }
    // The planes start at the conformance window's top-left sample.
    picture.luma = pic->planes[0] + static_cast<size_t>(pic->cropTop) * pic->lumaStride + pic->cropLeft;
    // Chroma planes have half the luma size each way, so the crop offsets are halved: a cropTop of
    // 8 skips 4 chroma rows.
    picture.cb = pic->planes[1] + static_cast<size_t>(pic->cropTop / 2) * pic->chromaStride + pic->cropLeft / 2;
    picture.cr = pic->planes[2] + static_cast<size_t>(pic->cropTop / 2) * pic->chromaStride + pic->cropLeft / 2;
    picture.lumaStride = pic->lumaStride;
    picture.cbStride = pic->chromaStride;
    picture.crStride = pic->chromaStride;
    picture.planeCount = 3;
    picture.reserved[0] = pic->reserved[0];
    picture.reserved[1] = pic->reserved[1];
    // A coded height of 1088 with a cropBottom of 8, for example, is reported as 1080.
    info.width = pic->width - pic->cropLeft - pic->cropRight;
    info.height = pic->height - pic->cropTop - pic->cropBottom;
    info.status = HEVDEC_STATUS_PICTURE;
    // Read after the pop, so it tells only of pictures still waiting.
    info.more = ctx.store.outputQueue.empty() ? 0 : 1;
}

}  // namespace hevdec
