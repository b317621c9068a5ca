// Dequantisation, inverse transform and reconstruction of one coefficient
// block (clause 8.6): scaling, then the kernel the block's shape allows.
#include "codec/hevdec/Stages.h"

#include <emmintrin.h>

#include <algorithm>

namespace hevdec {

namespace {

constexpr int kLevelScale[6] = {40, 45, 51, 57, 64, 72};
constexpr int kCoeffMin = -32768, kCoeffMax = 32767;

int16_t clipCoeff(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, kCoeffMin, kCoeffMax)); }

// Flat scaling of a whole 4x4 sub-block, two rows at a time in 32 bits
// (scale < 2^15, so 16-bit halves of the product rebuild it); the
// saturating pack is the clip to 16 bits, and zero levels stay zero.
void scaleSubblockFlat(int16_t* block, int log2, int scale, int shift) {
    const __m128i factor = _mm_set1_epi16(static_cast<int16_t>(scale));
    const __m128i round = _mm_set1_epi32(1 << (shift - 1)), count = _mm_cvtsi32_si128(shift);
    const ptrdiff_t n = ptrdiff_t{1} << log2;
    for (int r = 0; r < 4; r += 2) {
        int16_t* a = block + r * n;
        int16_t* b = a + n;
        const __m128i v = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a)),
                                             _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b)));
        const __m128i lo = _mm_mullo_epi16(v, factor), hi = _mm_mulhi_epi16(v, factor);
        const __m128i p0 = _mm_sra_epi32(_mm_add_epi32(_mm_unpacklo_epi16(lo, hi), round), count);
        const __m128i p1 = _mm_sra_epi32(_mm_add_epi32(_mm_unpackhi_epi16(lo, hi), round), count);
        const __m128i packed = _mm_packs_epi32(p0, p1);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(a), packed);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(b), _mm_unpackhi_epi64(packed, packed));
    }
}

// Scales the non-zero levels of one 4x4 sub-block in place (bit (y << 2) | x
// of `mask` for each); `factors` (null for the flat matrix) are the scaling
// factors of the same positions.
void scaleSubblock(int16_t* block, int log2, uint32_t mask, const uint16_t* factors, int qp, int bdShift) {
    const int per = qp / 6;
    if (!factors) {
        // m = 16 folded into the shift: bdShift - 4. |level * scale| stays
        // below 2^30, so 32 bits hold it.
        const int scale = kLevelScale[qp % 6] << per;
        const int shift = bdShift - 4, round = 1 << (shift - 1);
        // More than three levels: clearing the lowest three set bits leaves one.
        // (Built for a base x86-64, __builtin_popcount would be a library call.)
        uint32_t rest = mask & (mask - 1);
        rest &= rest - 1;
        rest &= rest - 1;
        if (rest && scale < 32768) {
            scaleSubblockFlat(block, log2, scale, shift);
            return;
        }
        for (; mask; mask &= mask - 1) {
            const int p = __builtin_ctz(mask);
            int16_t& c = block[((p >> 2) << log2) + (p & 3)];
            c = static_cast<int16_t>(std::clamp((c * scale + round) >> shift, kCoeffMin, kCoeffMax));
        }
        return;
    }
    for (; mask; mask &= mask - 1) {
        const int p = __builtin_ctz(mask);
        const int at = ((p >> 2) << log2) + (p & 3);
        int16_t& c = block[at];
        const int64_t scaled = static_cast<int64_t>(c) * factors[at];
        if (per < bdShift) {
            const int shift = bdShift - per;
            c = clipCoeff((scaled + (int64_t{1} << (shift - 1))) >> shift);
        } else {
            // Worked in 64 bits: at qP 51 on 4x4 blocks 32 bits overflow.
            c = clipCoeff(scaled * (int64_t{1} << (per - bdShift)));
        }
    }
}

}  // namespace

void reconstructBlock(const DecoderContext& ctx, const ResidualBlock& b, uint8_t* dst, ptrdiff_t stride) {
    const Kernels& k = ctx.kernels;
    const int sizeIdx = b.log2Size - 2;
    int16_t* coeffs = b.coeffs;
    if (b.bypass) {
        k.bypassAdd[sizeIdx](dst, stride, coeffs);
        return;
    }

    // Dequantisation of the coded sub-blocks only (the rest is zero).
    const int bdShift = 8 + b.log2Size - 5;
    const uint16_t* factors = nullptr;
    if (ctx.dequant.scaled) {
        // Matrices: intra Y, Cb, Cr, then inter Y, Cb, Cr; 32x32 has luma only.
        const int matrixId = sizeIdx == 3 ? (b.intra ? 0 : 1) : (b.intra ? 0 : 3) + b.cIdx;
        factors = ctx.dequant.factor(sizeIdx, matrixId, b.qp % 6);
    }
    const int n = 1 << b.log2Size;
    for (int i = 0; i < b.subblockCount; ++i) {
        const int xS = b.subblocks[i] & 7, yS = b.subblocks[i] >> 3;
        const int offset = (yS * 4) * n + xS * 4;
        const uint32_t mask = b.masks ? b.masks[i] : 0xFFFFu;
        scaleSubblock(coeffs + offset, b.log2Size, mask, factors ? factors + offset : nullptr, b.qp, bdShift);
    }

    if (b.transformSkip) {
        k.transformSkip4(dst, stride, coeffs);
        return;
    }
    if (b.intra && b.cIdx == 0 && b.log2Size == 2) {
        if (b.shape == ResidualShape::DcOnly)
            k.idst4Dc(dst, stride, coeffs[0]);
        else
            k.idst4(dst, stride, coeffs);
        return;
    }
    switch (b.shape) {
        case ResidualShape::DcOnly: k.addValue[sizeIdx](dst, stride, (coeffs[0] + 65) >> 7); break;
        case ResidualShape::FirstSubblockOnly: k.idctFirstSubblock[sizeIdx](dst, stride, coeffs); break;
        case ResidualShape::General: {
            // The rectangle of the coded sub-blocks bounds the transform's work.
            int xMax = 0, yMax = 0;
            for (int i = 0; i < b.subblockCount; ++i) {
                xMax = std::max(xMax, b.subblocks[i] & 7);
                yMax = std::max(yMax, b.subblocks[i] >> 3);
            }
            const int rows = 4 * (yMax + 1), cols = 4 * (xMax + 1);
            if (b.subblockCount == 0 || (rows == n && cols == n))
                k.idct[sizeIdx](dst, stride, coeffs);
            else
                k.idctBounded[sizeIdx](dst, stride, coeffs, rows, cols);
            break;
        }
    }
}

}  // namespace hevdec
