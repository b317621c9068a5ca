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
// Intra kernels write an N x N prediction.
using PlanarFn = void (*)(uint8_t* dst, ptrdiff_t stride, const uint8_t* top, const uint8_t* left);
using AngularFn = void (*)(uint8_t* dst, ptrdiff_t stride, const uint8_t* ref, int angle, bool transposed);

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

}  // namespace hevdec
