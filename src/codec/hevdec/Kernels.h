// Per-CPU sample kernels, chosen once per decoder (at Create) through one
// table of function pointers; every entry has a plain C version in
// KernelsC.cpp, and some have SSE4.1 (KernelsSse41.cpp) and AVX2
// (KernelsAvx2.cpp) versions that give identical samples.
//
// To add a kernel: add its pointer here, write its C version in KernelsC.cpp
// and set it in fillPlainKernels; a version for an instruction set goes in
// Kernels<Isa>.cpp and is set by that file's fill function, which
// fillKernels calls when the CPU has the set. kernels_test checks every
// version against the C one.
#pragma once

#include <cstddef>
#include <cstdint>

namespace hevdec {

// Instruction sets a kernel table can use, in increasing order.
enum class KernelIsa : int { Plain = 0, Sse41 = 1, Avx2 = 2 };

// Residual kernels add their residual to the prediction already at `dst`
// and clip to 0..255. Sizes are indexed by log2(size) - 2 (4, 8, 16, 32).
using ResidualAddFn = void (*)(uint8_t* dst, ptrdiff_t stride, const int16_t* coeffs);
using ValueAddFn = void (*)(uint8_t* dst, ptrdiff_t stride, int value);
// An inverse DCT whose non-zero coefficients all lie in the top-left `rows`
// x `cols` (multiples of 4 up to the size).
using BoundedResidualAddFn = void (*)(uint8_t* dst, ptrdiff_t stride, const int16_t* coeffs, int rows, int cols);
// Intra kernels write an N x N prediction.
using PlanarFn = void (*)(uint8_t* dst, ptrdiff_t stride, const uint8_t* top, const uint8_t* left);
using AngularFn = void (*)(uint8_t* dst, ptrdiff_t stride, const uint8_t* ref, int angle, bool transposed);

// Inter prediction: the fractional sample filters, luma 8-tap in quarter
// samples and chroma 4-tap in eighths. A block is w x h (w even, up to 64);
// `src` points at its integer position and is read 3 samples before and 4
// after (luma) or 1 before and 2 after (chroma) in each filtered direction,
// and vector loads may touch up to 64 bytes beyond the last sample they need.
// Intermediate samples are the standard's 14-bit prediction samples less
// kInterOffset, so that two-dimensional sums fit 16 bits; intermediate
// planes have the row stride kInterStride.
constexpr int kInterStride = 64;
constexpr int kInterOffset = 8192;
enum InterpKind : int { kInterpCopy, kInterpH, kInterpV, kInterpHV, kInterpKinds };
using InterpFn = void (*)(uint8_t* dst, ptrdiff_t dstStride, const uint8_t* src, ptrdiff_t srcStride, int w, int h,
                          int fx, int fy);
using InterpInterFn = void (*)(int16_t* dst, const uint8_t* src, ptrdiff_t srcStride, int w, int h, int fx,
                               int fy);
// Default bi-prediction: (a + b + 2 * kInterOffset + 64) >> 7, clipped.
using BiAverageFn = void (*)(uint8_t* dst, ptrdiff_t dstStride, const int16_t* a, const int16_t* b, int w, int h);
// Default bi-prediction with the second block's filter: the block filtered
// as interpInter would (into 14-bit samples less kInterOffset) and averaged
// with `other`, an intermediate plane of the first block, as biAverage does.
using InterpBiFn = void (*)(uint8_t* dst, ptrdiff_t dstStride, const uint8_t* src, ptrdiff_t srcStride, int w,
                            int h, int fx, int fy, const int16_t* other);
// A set without a fused kernel makes one of its own two: the second list's
// filter into an intermediate plane, then the average.
template <InterpInterFn Inter, BiAverageFn Average>
void interpBiComposite(uint8_t* dst, ptrdiff_t ds, const uint8_t* src, ptrdiff_t ss, int w, int h, int fx, int fy,
                       const int16_t* other) {
    alignas(32) int16_t plane[64 * kInterStride];
    Inter(plane, src, ss, w, h, fx, fy);
    Average(dst, ds, other, plane, w, h);
}
// Default bi-prediction of a filtered block with a whole-sample one read
// straight from its picture at `other` (row stride `otherStride`): what
// interpBi gives with the whole-sample block's intermediate plane.
using InterpBiPixelsFn = void (*)(uint8_t* dst, ptrdiff_t dstStride, const uint8_t* src, ptrdiff_t srcStride,
                                  int w, int h, int fx, int fy, const uint8_t* other, ptrdiff_t otherStride);
// A set without a fused kernel widens the whole-sample block into a plane.
template <InterpInterFn Widen, InterpInterFn Inter, BiAverageFn Average>
void interpBiPixelsComposite(uint8_t* dst, ptrdiff_t ds, const uint8_t* src, ptrdiff_t ss, int w, int h, int fx,
                             int fy, const uint8_t* other, ptrdiff_t os) {
    alignas(32) int16_t plane[64 * kInterStride];
    Widen(plane, other, os, w, h, 0, 0);
    interpBiComposite<Inter, Average>(dst, ds, src, ss, w, h, fx, fy, plane);
}
// Default bi-prediction of two whole-sample blocks straight from their
// pictures: (a + b + 1) >> 1, what biAverage gives for their copies.
using AverageCopiesFn = void (*)(uint8_t* dst, ptrdiff_t dstStride, const uint8_t* a, ptrdiff_t aStride,
                                 const uint8_t* b, ptrdiff_t bStride, int w, int h);
// Explicit weighting of one list: ((p * w + 2^(log2Wd - 1)) >> log2Wd) + o, clipped.
using WeightUniFn = void (*)(uint8_t* dst, ptrdiff_t dstStride, const int16_t* a, int w, int h, int weight,
                             int offset, int log2Wd);
// Explicit weighting of two lists: (p0 * w0 + p1 * w1 + ((o0 + o1 + 1) << log2Wd)) >> (log2Wd + 1), clipped.
using WeightBiFn = void (*)(uint8_t* dst, ptrdiff_t dstStride, const int16_t* a, const int16_t* b, int w, int h,
                            int w0, int w1, int offsetSum, int log2Wd);

// Deblocking of one edge span at its first q0 sample `pix` (clause 8.7.2.5):
// [0] filters a vertical edge (the span runs down), [1] a horizontal one.
// Luma spans are 8 lines long, two segments of 4, each with its own tc
// (0: left alone) and no-filter flags for its p and q sides; chroma spans
// are 4 lines with one tc.
using DeblockLumaFn = void (*)(uint8_t* pix, ptrdiff_t stride, int beta, const int* tc, const uint8_t* noP,
                               const uint8_t* noQ);
using DeblockChromaFn = void (*)(uint8_t* pix, ptrdiff_t stride, int tc, bool noP, bool noQ);

// Sample adaptive offset of a w x h block from `src` (the deblocked samples,
// with one sample of border readable around it) into `dst`. Band offset adds
// bandOffset[v >> 3]; edge offset of one class adds table[2 + Sign + Sign].
using SaoBandFn = void (*)(uint8_t* dst, ptrdiff_t dstStride, const uint8_t* src, ptrdiff_t srcStride, int w,
                           int h, const int8_t* bandOffset);
using SaoEdgeFn = void (*)(uint8_t* dst, ptrdiff_t dstStride, const uint8_t* src, ptrdiff_t srcStride, int w,
                           int h, const int8_t* table);

struct Kernels {
    KernelIsa isa = KernelIsa::Plain;
    // Stores a size x size block of PCM samples of `depth` bits (1..8), packed
    // MSB first at `src`, as depth-8 samples (value << (8 - depth)).
    void (*storePcm)(uint8_t* dst, ptrdiff_t stride, int size, const uint8_t* src, int depth);
    // Copies `count` samples of one row.
    void (*copyRow)(uint8_t* dst, const uint8_t* src, int count);

    // Two-stage inverse DCT of dequantised coefficients (raster order, row
    // stride = size).
    ResidualAddFn idct[4];
    // The same for 16x16 and 32x32 blocks whose non-zero coefficients all lie
    // in the top-left 4x4 ([0] and [1] are the full 4x4 and 8x8 transforms).
    ResidualAddFn idctFirstSubblock[4];
    // The same for blocks whose non-zero coefficients lie in a top-left
    // rectangle: the work of the zero rows and columns is left out.
    BoundedResidualAddFn idctBounded[4];
    // Adds one value to every sample: the DC-only inverse DCT, whose residual
    // is (dc + 65) >> 7 for every size.
    ValueAddFn addValue[4];
    // 4x4 inverse DST, full and of the DC coefficient alone.
    ResidualAddFn idst4;
    ValueAddFn idst4Dc;
    // 4x4 transform skip: residual (d + 16) >> 5.
    ResidualAddFn transformSkip4;
    // Transquant bypass: the levels are the residual.
    ResidualAddFn bypassAdd[4];
    // Planar prediction from top[0..N] (top[N] is the top-right sample) and
    // left[0..N] (left[N] is the bottom-left sample).
    PlanarFn planar[4];
    // Angular prediction from one reference line: ref[0] is the corner,
    // ref[1..2N] the main line, ref[-N..-1] the projected side line.
    // `angle` is intraPredAngle; rows are predicted from the line, or
    // columns when `transposed` (modes 2 to 17).
    AngularFn angular[4];

    // Interpolation by [0 luma, 1 chroma][InterpKind]: into the picture, and
    // into an intermediate plane.
    InterpFn interp[2][kInterpKinds];
    InterpInterFn interpInter[2][kInterpKinds];
    InterpBiFn interpBi[2][kInterpKinds];
    InterpBiPixelsFn interpBiPixels[2][kInterpKinds];
    BiAverageFn biAverage;
    AverageCopiesFn averageCopies;
    WeightUniFn weightUni;
    WeightBiFn weightBi;
    DeblockLumaFn deblockLuma[2];
    DeblockChromaFn deblockChroma[2];
    SaoBandFn saoBand;
    SaoEdgeFn saoEdge[4];  // by class: horizontal, vertical, 135 degrees, 45 degrees
};

// The C versions of every kernel.
void fillPlainKernels(Kernels& k);
// The best kernels of this CPU up to `limit`; the C ones where a set is
// missing. Returns the set actually used.
KernelIsa fillKernels(Kernels& k, KernelIsa limit);
// Whether this CPU (and build) can run the kernels of `isa`.
bool cpuHas(KernelIsa isa);
// The limit of the HEVDEC_KERNELS setting ("c", "sse4.1", "avx2"; unset:
// the best the CPU has).
KernelIsa kernelLimitFromEnvironment();

// Per-set fill functions (Kernels<Isa>.cpp): set the entries they carry.
void fillSse41Kernels(Kernels& k);
void fillAvx2Kernels(Kernels& k);
// The inter prediction and loop filter kernels of a set (KernelsInter<Isa>.cpp),
// called by the set's fill function.
void fillSse41InterKernels(Kernels& k);
void fillAvx2InterKernels(Kernels& k);

}  // namespace hevdec
