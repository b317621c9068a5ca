// The pixel stages that the coding-tree syntax and the slice-data loop hand
// work to: prediction units, transform trees and the in-loop filters.
//
// Each stage lives in a file of its own (PredictionUnit.cpp,
// InterPrediction.cpp, TransformTree.cpp, IntraPrediction.cpp,
// Reconstruct.cpp, Deblocking.cpp, SampleOffset.cpp). To add a stage:
// declare its entry points here, define them in its own file, and call them
// from the syntax layer.
#pragma once

#include "codec/hevdec/DecoderContext.h"
#include "codec/hevdec/Motion.h"

namespace hevdec {

// Prediction unit syntax, merge/AMVP and motion compensation of one PU
// (PredictionUnit.cpp) of the slot's current CU. Sets slot.mergeFlag for
// partIdx 0. Gives false when the stage cannot decode the unit; the slice
// segment then ends.
bool decodePredictionUnit(DecoderContext& ctx, DecodingSlot& slot, int x, int y, int width, int height,
                          int partIdx);
// Writes "no motion" over the motion field under an intra CU of a P or B slice.
void storeIntraMotion(DecoderContext& ctx, int x0, int y0, int size);

// One prediction block of a CU, as merge mode and motion vector prediction see it.
struct PredictionBlock {
    int xCb = 0, yCb = 0, log2Cb = 3;
    PartMode partMode = PART_2Nx2N;
    int xPb = 0, yPb = 0, width = 8, height = 8;
    int partIdx = 0;
};
// The merge_idx-th candidate of the merge list (clauses 8.5.3.2.2 to
// 8.5.3.2.5); only the candidates up to it are derived.
MotionRecord deriveMergeCandidate(DecoderContext& ctx, const PredictionBlock& pb, int mergeIdx);
// The luma vector predictor mvp_lX_flag names for list X and refIdx
// (clauses 8.5.3.2.6 and 8.5.3.2.7).
Mv deriveMvpCandidate(DecoderContext& ctx, const PredictionBlock& pb, int list, int refIdx, int mvpFlag);
// The collocated vector of the block covering (x, y) of the collocated
// picture, for list X and refIdx of the current slice (clause 8.5.3.2.8).
bool collocatedMv(DecoderContext& ctx, int x, int y, int list, int refIdx, Mv& out);

// Inter sample prediction of one PU into the current picture
// (InterPrediction.cpp), from a copy of its motion.
void motionCompensate(DecoderContext& ctx, int xPb, int yPb, int width, int height, MotionRecord motion);
// Copies a width x height block at (x, y) of a plane, replicating the
// nearest edge sample for positions outside it.
void fetchEmulated(const uint8_t* plane, ptrdiff_t stride, int x, int y, int width, int height, int planeWidth,
                   int planeHeight, uint8_t* dst, ptrdiff_t dstStride);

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

// Deblocking (Deblocking.cpp): edge marking while the syntax is decoded,
// filtering behind each CTU.
// The left and top edges of a transform block inside its CU: noted, worked
// out when the CU is complete.
void markTransformEdges(DecoderContext& ctx, DecodingSlot& slot, int x0, int y0, int log2TrafoSize);
// The boundary strengths of a decoded CU: its left and top edges, its
// prediction-block edges and the transform edges noted inside it.
void markCuEdges(DecoderContext& ctx, DecodingSlot& slot, int x0, int y0, int log2CbSize);
// The boundary strength of one 4-sample edge segment whose q side starts at
// (xq, yq); `vertical` for an edge between left and right.
int boundaryStrength(const DecoderContext& ctx, int xq, int yq, bool vertical, bool transformEdge);
// Filters the edges behind the CTU just decoded: its vertical edges, and the
// horizontal ones up to 8 samples short of its right side (to the picture's
// right edge at the end of a CTU row).
void deblockCtu(DecoderContext& ctx, uint32_t ctbAddrRs);

// Sample adaptive offset (SampleOffset.cpp): filtering behind deblocking,
// one CTU column behind decoding and 4 luma lines above each CTU row's
// bottom; every CTU by its own parameters and its own slice's flags.
void saoFilterBehindCtu(DecoderContext& ctx, uint32_t ctbAddrRs);
// The saved lines of the activated picture size; false when memory runs out.
bool allocateSaoLines(DecoderContext& ctx);
// Filters CTU column `column` of band `band`: the last 4 luma lines of CTU row
// band - 1 and the lines of row `band` down to 4 above its bottom (to the
// picture's bottom in the last row).
void saoFilterRows(DecoderContext& ctx, uint32_t band, uint32_t column);

}  // namespace hevdec
