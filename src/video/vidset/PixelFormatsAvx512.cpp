// The planar 4:2:0 converter for processors with AVX-512 (BW), 64 pixels a
// step: the AVX2 converter's arithmetic (PixelFormatsAvx2.cpp) in registers
// twice as wide, the carries added under a mask. Every result equals the
// table converters' (tests compare them over random pictures and every
// chroma pair); a row's last pixels, past a multiple of 64, go to the AVX2
// converter.
#include "PixelFormatsKernels.h"

// GCC 12's own intrinsics (broadcast, lane extraction) start from an
// undefined register, which it then warns about.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>

namespace vidset {

namespace {

#define VIDSET_AVX512 __attribute__((target("avx512bw"), always_inline)) inline

// A 32-bit product held as its high (floor of / 65536) and low (mod 65536)
// 16-bit halves.
struct Halves {
    __m512i hi, lo;
};

VIDSET_AVX512 Halves product(__m512i a, int16_t factor) {
    const __m512i f = _mm512_set1_epi16(factor);
    return {_mm512_mulhi_epi16(a, f), _mm512_mullo_epi16(a, f)};
}

// whole + the carry of the low halves a + b.
VIDSET_AVX512 __m512i plusCarry(__m512i whole, __m512i a, __m512i b) {
    const __m512i lo = _mm512_add_epi16(a, b);
    return _mm512_mask_add_epi16(whole, _mm512_cmplt_epu16_mask(lo, a), whole, _mm512_set1_epi16(1));
}

VIDSET_AVX512 Halves sum(Halves a, Halves b) {
    return {plusCarry(_mm512_add_epi16(a.hi, b.hi), a.lo, b.lo), _mm512_add_epi16(a.lo, b.lo)};
}

// A channel's share: the whole part (with the high half), and the low half.
struct Term {
    __m512i whole, lo;
};

VIDSET_AVX512 Term lumaTerm(__m512i y) {
    const Halves p = product(y, kLumaGain - 65536);
    return {_mm512_add_epi16(y, p.hi), p.lo};
}

VIDSET_AVX512 __m512i channelOf(const Term& l, const Term& c) {
    return plusCarry(_mm512_add_epi16(l.whole, c.whole), l.lo, c.lo);
}

VIDSET_AVX512 __m512i lanes(__m128i m) { return _mm512_broadcast_i32x4(m); }

// As the AVX2 converter's interleave, lane by lane.
VIDSET_AVX512 void interleave(__m512i a, __m512i b, __m512i c, __m512i out[3]) {
    // xk: which byte of x (a, b or c) each byte of result k takes, -1 none.
    const __m512i a0 = lanes(_mm_setr_epi8(0, 8, -1, -1, -1, -1, 1, 9, -1, -1, -1, -1, 2, 10, -1, -1));
    const __m512i b0 = lanes(_mm_setr_epi8(-1, -1, 0, 8, -1, -1, -1, -1, 1, 9, -1, -1, -1, -1, 2, 10));
    const __m512i c0 = lanes(_mm_setr_epi8(-1, -1, -1, -1, 0, 8, -1, -1, -1, -1, 1, 9, -1, -1, -1, -1));
    const __m512i a1 = lanes(_mm_setr_epi8(-1, -1, 3, 11, -1, -1, -1, -1, 4, 12, -1, -1, -1, -1, 5, 13));
    const __m512i b1 = lanes(_mm_setr_epi8(-1, -1, -1, -1, 3, 11, -1, -1, -1, -1, 4, 12, -1, -1, -1, -1));
    const __m512i c1 = lanes(_mm_setr_epi8(2, 10, -1, -1, -1, -1, 3, 11, -1, -1, -1, -1, 4, 12, -1, -1));
    const __m512i a2 = lanes(_mm_setr_epi8(-1, -1, -1, -1, 6, 14, -1, -1, -1, -1, 7, 15, -1, -1, -1, -1));
    const __m512i b2 = lanes(_mm_setr_epi8(5, 13, -1, -1, -1, -1, 6, 14, -1, -1, -1, -1, 7, 15, -1, -1));
    const __m512i c2 = lanes(_mm_setr_epi8(-1, -1, 5, 13, -1, -1, -1, -1, 6, 14, -1, -1, -1, -1, 7, 15));
    out[0] = _mm512_or_si512(_mm512_or_si512(_mm512_shuffle_epi8(a, a0), _mm512_shuffle_epi8(b, b0)),
                             _mm512_shuffle_epi8(c, c0));
    out[1] = _mm512_or_si512(_mm512_or_si512(_mm512_shuffle_epi8(a, a1), _mm512_shuffle_epi8(b, b1)),
                             _mm512_shuffle_epi8(c, c1));
    out[2] = _mm512_or_si512(_mm512_or_si512(_mm512_shuffle_epi8(a, a2), _mm512_shuffle_epi8(b, b2)),
                             _mm512_shuffle_epi8(c, c2));
}

// 64 pixels of a planar row (192 bytes) from 64 luma bytes and their 32
// chroma pairs.
VIDSET_AVX512 void pixels64(__m512i y64, __m256i u32, __m256i v32, uint8_t* out) {
    const __m512i black = _mm512_set1_epi16(kLumaBlack), zero = _mm512_set1_epi16(kChromaZero);
    const Term even = lumaTerm(_mm512_sub_epi16(_mm512_and_si512(y64, _mm512_set1_epi16(0xFF)), black));
    const Term odd = lumaTerm(_mm512_sub_epi16(_mm512_srli_epi16(y64, 8), black));
    const __m512i u = _mm512_sub_epi16(_mm512_cvtepu8_epi16(u32), zero);
    const __m512i v = _mm512_sub_epi16(_mm512_cvtepu8_epi16(v32), zero);

    const Halves pb = product(u, int16_t(kCbToBlue - 2 * 65536));
    const Halves pr = product(v, int16_t(kCrToRed - 2 * 65536));
    const Halves pg = sum(product(v, int16_t(65536 - kCrToGreen)), product(u, int16_t(-kCbToGreen)));
    const Term blue{_mm512_add_epi16(_mm512_add_epi16(u, u), pb.hi), pb.lo};
    const Term red{_mm512_add_epi16(_mm512_add_epi16(v, v), pr.hi), pr.lo};
    const Term green{_mm512_sub_epi16(pg.hi, v), pg.lo};

    const __m512i a = _mm512_packus_epi16(channelOf(even, blue), channelOf(even, green));
    const __m512i b = _mm512_packus_epi16(channelOf(even, red), channelOf(odd, blue));
    const __m512i c = _mm512_packus_epi16(channelOf(odd, green), channelOf(odd, red));
    __m512i o[3];
    interleave(a, b, c, o);
    // Lane k holds pixels 16k .. 16k+15: bytes 48k .. 48k+47.
#define VIDSET_STORE_LANE(k) \
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 48 * k), _mm512_extracti32x4_epi32(o[0], k)); \
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 48 * k + 16), _mm512_extracti32x4_epi32(o[1], k)); \
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 48 * k + 32), _mm512_extracti32x4_epi32(o[2], k));
    VIDSET_STORE_LANE(0)
    VIDSET_STORE_LANE(1)
    VIDSET_STORE_LANE(2)
    VIDSET_STORE_LANE(3)
#undef VIDSET_STORE_LANE
}

#undef VIDSET_AVX512

}  // namespace

template <bool kUFirst>
__attribute__((target("avx512bw"))) void convertPlanar420Avx512(const uint8_t* src, uint8_t* dst, int w, int h) {
    const ChromaPlanes<kUFirst> c(src, w, h);
    const int widest = w & ~63;
    for (int r = 0; r < h; ++r) {
        const uint8_t* ys = src + size_t(r) * w;
        const uint8_t* us = c.uRow(r);
        const uint8_t* vs = c.vRow(r);
        uint8_t* d = dst + size_t(h - 1 - r) * w * 3;
        for (int x = 0; x < widest; x += 64)
            pixels64(_mm512_loadu_si512(ys + x), _mm256_loadu_si256(reinterpret_cast<const __m256i*>(us + x / 2)),
                     _mm256_loadu_si256(reinterpret_cast<const __m256i*>(vs + x / 2)), d + size_t(x) * 3);
        if (widest < w)
            convertPlanar420RowAvx2<kUFirst>(ys, us, vs, d, widest, w);
    }
}

template void convertPlanar420Avx512<true>(const uint8_t*, uint8_t*, int, int);
template void convertPlanar420Avx512<false>(const uint8_t*, uint8_t*, int, int);

}  // namespace vidset
