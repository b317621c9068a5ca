// The YUV converters for processors with AVX2, 16 pixels a step. They compute
// the same 16.16 sums as the table converters, with exact 32-bit products
// instead of table look-ups, and saturate by packing: every result equals the
// table converters' (tests compare them over random pictures).
#include "PixelFormatsKernels.h"

#include <immintrin.h>

namespace vidset {

namespace {

// One channel of 16 pixels as 16 words in pixel order: the luma terms of
// pixels 0-7 and 8-15 plus (or minus) the chroma term of their pair.
__attribute__((target("avx2"))) inline __m256i channel(__m256i yLo, __m256i yHi, __m256i term, bool subtract) {
    const __m256i tLo = _mm256_permutevar8x32_epi32(term, _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3));
    const __m256i tHi = _mm256_permutevar8x32_epi32(term, _mm256_setr_epi32(4, 4, 5, 5, 6, 6, 7, 7));
    const __m256i lo = _mm256_srai_epi32(subtract ? _mm256_sub_epi32(yLo, tLo) : _mm256_add_epi32(yLo, tLo), 16);
    const __m256i hi = _mm256_srai_epi32(subtract ? _mm256_sub_epi32(yHi, tHi) : _mm256_add_epi32(yHi, tHi), 16);
    // Packing works per 128-bit lane: put the four quarters back in order.
    return _mm256_permute4x64_epi64(_mm256_packs_epi32(lo, hi), 0xD8);
}

// Writes 16 pixels (48 bytes of blue, green, red) from 16 luma bytes and the
// 8 chroma pairs they share (two pixels per pair).
__attribute__((target("avx2"))) inline void pixels16(__m128i y16, __m128i u8, __m128i v8, uint8_t* out) {
    const __m256i u = _mm256_sub_epi32(_mm256_cvtepu8_epi32(u8), _mm256_set1_epi32(kChromaZero));
    const __m256i v = _mm256_sub_epi32(_mm256_cvtepu8_epi32(v8), _mm256_set1_epi32(kChromaZero));
    const __m256i blue = _mm256_mullo_epi32(u, _mm256_set1_epi32(kCbToBlue));
    const __m256i red = _mm256_mullo_epi32(v, _mm256_set1_epi32(kCrToRed));
    const __m256i green = _mm256_add_epi32(_mm256_mullo_epi32(v, _mm256_set1_epi32(kCrToGreen)),
                                           _mm256_mullo_epi32(u, _mm256_set1_epi32(kCbToGreen)));
    const __m256i gain = _mm256_set1_epi32(kLumaGain), black = _mm256_set1_epi32(kLumaBlack);
    const __m256i yLo = _mm256_mullo_epi32(_mm256_sub_epi32(_mm256_cvtepu8_epi32(y16), black), gain);
    const __m256i yHi =
        _mm256_mullo_epi32(_mm256_sub_epi32(_mm256_cvtepu8_epi32(_mm_srli_si128(y16, 8)), black), gain);

    const __m256i b = channel(yLo, yHi, blue, false), g = channel(yLo, yHi, green, true),
                  r = channel(yLo, yHi, red, false);
    // Lane k holds pixels 8k .. 8k+7: blue in bytes 0-7, green in 8-15; red
    // in bytes 0-7 (and again in 8-15).
    const __m256i bgLanes = _mm256_packus_epi16(b, g);
    const __m256i rLanes = _mm256_packus_epi16(r, r);
    const __m256i m1bg = _mm256_setr_epi8(0, 8, -1, 1, 9, -1, 2, 10, -1, 3, 11, -1, 4, 12, -1, 5, 0, 8, -1, 1, 9,
                                          -1, 2, 10, -1, 3, 11, -1, 4, 12, -1, 5);
    const __m256i m1r = _mm256_setr_epi8(-1, -1, 0, -1, -1, 1, -1, -1, 2, -1, -1, 3, -1, -1, 4, -1, -1, -1, 0, -1,
                                         -1, 1, -1, -1, 2, -1, -1, 3, -1, -1, 4, -1);
    const __m256i m2bg = _mm256_setr_epi8(13, -1, 6, 14, -1, 7, 15, -1, -1, -1, -1, -1, -1, -1, -1, -1, 13, -1, 6,
                                          14, -1, 7, 15, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    const __m256i m2r = _mm256_setr_epi8(-1, 5, -1, -1, 6, -1, -1, 7, -1, -1, -1, -1, -1, -1, -1, -1, -1, 5, -1,
                                         -1, 6, -1, -1, 7, -1, -1, -1, -1, -1, -1, -1, -1);
    const __m256i first = _mm256_or_si256(_mm256_shuffle_epi8(bgLanes, m1bg), _mm256_shuffle_epi8(rLanes, m1r));
    const __m256i last = _mm256_or_si256(_mm256_shuffle_epi8(bgLanes, m2bg), _mm256_shuffle_epi8(rLanes, m2r));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(first));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 16), _mm256_castsi256_si128(last));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 24), _mm256_extracti128_si256(first, 1));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 40), _mm256_extracti128_si256(last, 1));
}

}  // namespace

template <bool kUFirst>
__attribute__((target("avx2"))) void convertPlanar420Avx2(const uint8_t* src, uint8_t* dst, int w, int h) {
    const int cw = (w + 1) / 2, ch = (h + 1) / 2;
    const uint8_t* first = src + size_t(w) * h;
    const uint8_t* second = first + size_t(cw) * ch;
    const uint8_t* uPlane = kUFirst ? first : second;
    const uint8_t* vPlane = kUFirst ? second : first;
    const int wide = w & ~15;
    for (int r = 0; r < h; ++r) {
        const uint8_t* ys = src + size_t(r) * w;
        const uint8_t* us = uPlane + size_t(r / 2) * cw;
        const uint8_t* vs = vPlane + size_t(r / 2) * cw;
        uint8_t* d = dst + size_t(h - 1 - r) * w * 3;
        for (int x = 0; x < wide; x += 16)
            pixels16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(ys + x)),
                     _mm_loadl_epi64(reinterpret_cast<const __m128i*>(us + x / 2)),
                     _mm_loadl_epi64(reinterpret_cast<const __m128i*>(vs + x / 2)), d + size_t(x) * 3);
        convertPlanar420Row<kUFirst>(ys, us, vs, d, wide, w);
    }
}

// Packed 4:2:2 with Y0, U, Y1, V at the given byte offsets of each 4 bytes.
template <int kY0, int kU, int kY1, int kV>
__attribute__((target("avx2"))) void convertPacked422Avx2(const uint8_t* src, uint8_t* dst, int w, int h) {
    // Of 16 bytes (8 pixels): the 8 lumas, then the 4 U and 4 V.
    const __m128i split = _mm_setr_epi8(kY0, kY1, kY0 + 4, kY1 + 4, kY0 + 8, kY1 + 8, kY0 + 12, kY1 + 12, kU,
                                        kU + 4, kU + 8, kU + 12, kV, kV + 4, kV + 8, kV + 12);
    const int wide = w & ~15;
    for (int r = 0; r < h; ++r) {
        const uint8_t* s = src + size_t(r) * w * 2;
        uint8_t* d = dst + size_t(h - 1 - r) * w * 3;
        for (int x = 0; x < wide; x += 16) {
            const __m128i a =
                _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x * 2)), split);
            const __m128i b =
                _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x * 2 + 16)), split);
            const __m128i y16 = _mm_unpacklo_epi64(a, b);
            const __m128i uv = _mm_unpackhi_epi32(a, b);  // the 8 U, then the 8 V
            pixels16(y16, uv, _mm_srli_si128(uv, 8), d + size_t(x) * 3);
        }
        convertPacked422Row<kY0, kU, kY1, kV>(s, d, wide, w);
    }
}

template void convertPlanar420Avx2<true>(const uint8_t*, uint8_t*, int, int);
template void convertPlanar420Avx2<false>(const uint8_t*, uint8_t*, int, int);
template void convertPacked422Avx2<0, 1, 2, 3>(const uint8_t*, uint8_t*, int, int);
template void convertPacked422Avx2<1, 0, 3, 2>(const uint8_t*, uint8_t*, int, int);

}  // namespace vidset
