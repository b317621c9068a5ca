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

// How much of a coefficient block can be non-zero, known from the position
// of its last significant coefficient; reconstruction picks its kernel by it.
enum class ResidualShape : uint8_t {
    DcOnly,             // only (0, 0)
    FirstSubblockOnly,  // 16x16 and 32x32: only the top-left 4x4
    General,
};

// residual_coding of one block (TransformTree.cpp): the levels into
// `coeffs` (all zero on entry, size x size in raster order), clipped to
// 16 bits.
struct ResidualParams {
    int log2Size = 2;
    int cIdx = 0;
    int scanIdx = 0;  // ScanIdx
    bool transformSkipAllowed = false;
    bool signHidingAllowed = false;
};
struct ResidualResult {
    ResidualShape shape = ResidualShape::General;
    bool transformSkip = false;
    uint8_t subblocks[64];  // sub-blocks with non-zero levels, as (yS << 3) | xS
    uint16_t masks[64];     // of each: bit (y << 2) | x set where its level is non-zero
    int subblockCount = 0;
    int lastSubBlock = 0, lastScanPos = 0;  // where the last significant coefficient is
};
void decodeResidual(CabacDecoder& cabac, const ResidualParams& p, int16_t* coeffs, ResidualResult& out);

// Which neighbouring areas of a transform block's size are available for
// intra prediction (each judged by its first 4x4 block).
struct IntraNeighbours {
    bool bottomLeft = false, left = false, topLeft = false, top = false, topRight = false;
};

// Intra prediction of one transform block (IntraPrediction.cpp): writes the
// N x N prediction of `mode` into plane `cIdx` at (x, y) of that plane.
void intraPredict(DecoderContext& ctx, DecodingSlot& slot, int x, int y, int log2Size, int cIdx, int mode,
                  const IntraNeighbours& nb);

// Dequantisation, inverse transform and reconstruction of one coefficient
// block (Reconstruct.cpp): adds the residual to the prediction at `dst`.
// The levels in `coeffs` are scaled in place.
struct ResidualBlock {
    int16_t* coeffs = nullptr;  // size x size levels, raster order
    int log2Size = 2;
    int cIdx = 0;
    int qp = 26;  // Qp' of the component
    bool intra = false;
    bool transformSkip = false;
    bool bypass = false;  // cu_transquant_bypass_flag
    ResidualShape shape = ResidualShape::General;
    // 4x4 sub-blocks that hold non-zero levels, as (yS << 3) | xS, and in
    // each the non-zero positions (bit (y << 2) | x); only these are scaled.
    const uint8_t* subblocks = nullptr;
    const uint16_t* masks = nullptr;
    int subblockCount = 0;
};
void reconstructBlock(const DecoderContext& ctx, const ResidualBlock& block, uint8_t* dst, ptrdiff_t stride);

// Deblocking: edge marking while the syntax is decoded, filtering behind each CTU.
void markCuEdges(DecoderContext& ctx, DecodingSlot& slot, int x0, int y0, int log2CbSize);
// The left and top edges of a transform block inside its CU.
void markTransformEdges(DecoderContext& ctx, DecodingSlot& slot, int x0, int y0, int log2TrafoSize);
void deblockCtu(DecoderContext& ctx, uint32_t ctbAddrRs);

// Sample adaptive offset: set-up at a picture's first segment, then filtering behind each CTU.
void prepareSaoNeighbours(DecoderContext& ctx);
void addSaoSlice(DecoderContext& ctx, uint32_t firstCtbAddrRs);
void saoFilterBehindCtu(DecoderContext& ctx, uint32_t ctbAddrRs);

}  // namespace hevdec
