// Coding tree unit and coding unit syntax: SAO parameters, the coding
// quadtree, skip, prediction mode, partitioning, PCM samples, intra modes and
// the QP of each CU, with the picture-wide maps they feed.
#pragma once

#include "codec/hevdec/DecoderContext.h"

#include <cstdint>

namespace hevdec {

enum CtuResult : int {
    kCtuStop = -1,         // a stage this build does not carry was needed; the segment ends here
    kCtuEndOfSegment = 0,  // end_of_slice_segment_flag was 1
    kCtuContinue = 1,
};

// Decodes the CTU at raster address `ctbAddrRs` with `slot`.
int decodeCtu(DecoderContext& ctx, uint32_t ctbAddrRs, DecodingSlot& slot);

// QpC of 4:2:0 chroma from its index qPi (Table 8-10).
int chromaQpFromIndex(int qPi);

// Qp'Y, Qp'Cb and Qp'Cr of the slot's current CU for QpY `qpY`.
void deriveChromaQp(const DecoderContext& ctx, DecodingSlot& slot, int qpY);

// Called by the transform tree when it has decoded cu_qp_delta: sets
// CuQpDeltaVal, held to kMinCuQpDelta..kMaxCuQpDelta, and the QP of the
// current CU (and of the QP map over it). Returns the CuQpDeltaVal in force.
constexpr int kMinCuQpDelta = -26, kMaxCuQpDelta = 25;
int applyCuQpDelta(DecoderContext& ctx, DecodingSlot& slot, int cuQpDeltaVal);

// Whether the block at (xN, yN) is available to the block at (xCur, yCur)
// (clause 6.4.1): inside the picture, in the same slice and tile, and not
// after the current block in z-scan order.
bool zAvailable(const DecoderContext& ctx, int xCur, int yCur, int xN, int yN);

}  // namespace hevdec
