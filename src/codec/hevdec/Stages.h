// The pixel stages that the coding-tree syntax and the slice-data loop hand
// work to: prediction units, transform trees and the in-loop filters.
//
// Each stage lives in a file of its own (PredictionUnit.cpp, TransformTree.cpp,
// Deblocking.cpp, SampleOffset.cpp). To add a stage: declare its entry points
// here, define them in its own file, and call them from the syntax layer.
#pragma once

#include "codec/hevdec/DecoderContext.h"

namespace hevdec {

// Prediction unit syntax, merge/AMVP and motion compensation of one PU.
// Sets slot.mergeFlag for partIdx 0. Gives false when the stage cannot
// decode the unit; the slice segment then ends.
bool decodePredictionUnit(DecoderContext& ctx, DecodingSlot& slot, int x, int y, int width, int height,
                          int partIdx);

// Transform tree of the slot's current CU: coded block flags, cu_qp_delta,
// intra prediction, residuals and reconstruction. Gives false when the stage
// cannot decode the tree; the slice segment then ends.
bool decodeTransformTree(DecoderContext& ctx, DecodingSlot& slot, int x0, int y0, int log2CbSize);

// Deblocking: edge marking while the syntax is decoded, filtering behind each CTU.
void markCuEdges(DecoderContext& ctx, DecodingSlot& slot, int x0, int y0, int log2CbSize);
void deblockCtu(DecoderContext& ctx, uint32_t ctbAddrRs);

// Sample adaptive offset: set-up at a picture's first segment, then filtering behind each CTU.
void prepareSaoNeighbours(DecoderContext& ctx);
void addSaoSlice(DecoderContext& ctx, uint32_t firstCtbAddrRs);
void saoFilterBehindCtu(DecoderContext& ctx, uint32_t ctbAddrRs);

}  // namespace hevdec
