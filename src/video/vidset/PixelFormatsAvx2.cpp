// The YUV converters for processors with AVX2. They compute the same 16.16
// sums as the table converters, exactly, and saturate by packing: every result
// equals the table converters' (tests compare them over random pictures and
// every chroma pair).
//
// The planar converter takes 32 pixels a step in 16-bit lanes. Each factor of
// 65536 is split into a whole part and a part below 32768 (76309 = 65536 +
// 10773, 132201 = 2 x 65536 + 1129, 104597 = 2 x 65536 - 26475, -53279 =
// -65536 + 12257), so that a channel is
//   Y + whole chroma part + floor((10773 Y + small chroma product) / 65536)
// with Y = y - 16 (and U = u - 128, V = v - 128). The floor of a sum of two
// products is the sum of their high halves (mulhi) plus the carry of their
// low halves (mullo): one low half above 65535 less the other, by a signed
// comparison of both with their top bits turned. Even and odd pixels are
// taken apart, so that both meet their chroma pair in the same lane without
// a shuffle; each channel is packed to bytes once and put in its places by
// one shuffle. The packed converter splits its rows to the same words.
#include "PixelFormatsKernels.h"

#include <immintrin.h>

#include <algorithm>

namespace vidset {

namespace {

// A 32-bit product or sum held as its high (floor of / 65536) and low
// (mod 65536) 16-bit halves.
struct Halves {
    __m256i hi, lo;
};

__attribute__((target("avx2"))) inline Halves product(__m256i a, int16_t factor) {
    const __m256i f = _mm256_set1_epi16(factor);
    return {_mm256_mulhi_epi16(a, f), _mm256_mullo_epi16(a, f)};
}

// -1 in each word where the low halves' sum `sum` = a + b did not carry (sum
// >= a, unsigned), else 0.
__attribute__((target("avx2"))) inline __m256i noCarry(__m256i a, __m256i sum) {
    return _mm256_cmpeq_epi16(_mm256_max_epu16(sum, a), sum);
}

__attribute__((target("avx2"))) inline Halves sum(Halves a, Halves b) {
    const __m256i lo = _mm256_add_epi16(a.lo, b.lo);
    // hi + 1 + (-1 without carry): the carry added.
    const __m256i hi =
        _mm256_add_epi16(_mm256_add_epi16(a.hi, b.hi), _mm256_add_epi16(noCarry(a.lo, lo), _mm256_set1_epi16(1)));
    return {hi, lo};
}

// The low halves a (luma) and b (chroma) of a sum carry exactly when
// a > 65535 - b, unsigned: a signed comparison of both with their top bits
// turned, each made ready once (a luma's for the three channels, a chroma
// pair's for both its pixels).

// One chroma pair's share of a channel, for both pixels of the pair: the
// whole part plus the high half, and 65535 less the low half, top bit turned.
struct ChromaTerm {
    __m256i whole, lo;
};

__attribute__((target("avx2"))) inline ChromaTerm chromaTerm(__m256i whole, __m256i lo) {
    return {whole, _mm256_xor_si256(lo, _mm256_set1_epi16(0x7FFF))};
}

// The luma share of a channel: Y plus the high half of 10773 Y, and the low
// half, top bit turned.
struct LumaTerm {
    __m256i whole, lo;
};

__attribute__((target("avx2"))) inline LumaTerm lumaTerm(__m256i y) {
    const Halves p = product(y, kLumaGain - 65536);
    return {_mm256_add_epi16(y, p.hi), _mm256_xor_si256(p.lo, _mm256_set1_epi16(int16_t(0x8000)))};
}

// The channel's value of 16 pixels (words, before saturation): the
// comparison gives -1 where the low halves carry.
__attribute__((target("avx2"))) inline __m256i channelOf(const LumaTerm& l, const ChromaTerm& c) {
    return _mm256_sub_epi16(_mm256_add_epi16(l.whole, c.whole), _mm256_cmpgt_epi16(l.lo, c.lo));
}

// The channel's bytes of the even pixels of 16 pairs (8 a lane), then of the
// odd ones.
__attribute__((target("avx2"), always_inline)) inline __m256i channelBytes(const LumaTerm& even,
                                                                           const LumaTerm& odd,
                                                                           const ChromaTerm& c) {
    return _mm256_packus_epi16(channelOf(even, c), channelOf(odd, c));
}

// 48 bytes of three registers, each lane holding one channel of its own 16
// pixels (even pixels of the pairs in bytes 0-7, odd ones in 8-15), as blue,
// green, red per pixel: lane k of the three results holds bytes 0-15, 16-31
// and 32-47 of the lane's pixels. Byte i of result j is channel (i + j) mod 3,
// so each channel is put in place once for all three results, which then
// pick their bytes from the three.
__attribute__((target("avx2"), always_inline)) inline void interleave(__m256i blue, __m256i green, __m256i red,
                                                                      __m256i out[3]) {
    const __m256i b =
        _mm256_shuffle_epi8(blue, _mm256_setr_epi8(0, 13, 3, 8, 6, 11, 1, 14, 4, 9, 7, 12, 2, 15, 5, 10, 0, 13, 3,
                                                   8, 6, 11, 1, 14, 4, 9, 7, 12, 2, 15, 5, 10));
    const __m256i g =
        _mm256_shuffle_epi8(green, _mm256_setr_epi8(10, 0, 13, 3, 8, 6, 11, 1, 14, 4, 9, 7, 12, 2, 15, 5, 10, 0,
                                                    13, 3, 8, 6, 11, 1, 14, 4, 9, 7, 12, 2, 15, 5));
    const __m256i r =
        _mm256_shuffle_epi8(red, _mm256_setr_epi8(5, 10, 0, 13, 3, 8, 6, 11, 1, 14, 4, 9, 7, 12, 2, 15, 5, 10, 0,
                                                  13, 3, 8, 6, 11, 1, 14, 4, 9, 7, 12, 2, 15));
    // Bytes i with i mod 3 = 0, 1, 2.
    const __m256i m0 = _mm256_setr_epi8(-1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, -1, 0, 0, -1, 0, 0,
                                        -1, 0, 0, -1, 0, 0, -1, 0, 0, -1);
    const __m256i m1 = _mm256_setr_epi8(0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, 0, -1, 0, 0, -1, 0, 0,
                                        -1, 0, 0, -1, 0, 0, -1, 0, 0);
    const __m256i m2 = _mm256_setr_epi8(0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, 0, -1, 0, 0, -1, 0,
                                        0, -1, 0, 0, -1, 0, 0, -1, 0);
    out[0] = _mm256_blendv_epi8(_mm256_blendv_epi8(b, g, m1), r, m2);
    out[1] = _mm256_blendv_epi8(_mm256_blendv_epi8(b, g, m0), r, m1);
    out[2] = _mm256_blendv_epi8(_mm256_blendv_epi8(b, g, m2), r, m0);
}

// The bytes of 32 pixels from their lumas and chroma pairs as words, lane k
// holding pairs 8k .. 8k+7 (pixels 16k .. 16k+15): the even (first) and odd
// (second) pixel's luma of each pair, its U and its V. Lane k of o[0], o[1]
// and o[2] holds bytes 0-15, 16-31 and 32-47 of the lane's pixels.
__attribute__((target("avx2"), always_inline)) inline void pixelBytes(__m256i yEven, __m256i yOdd, __m256i u8,
                                                                      __m256i v8, __m256i o[3]) {
    const __m256i black = _mm256_set1_epi16(kLumaBlack), zero = _mm256_set1_epi16(kChromaZero);
    const LumaTerm even = lumaTerm(_mm256_sub_epi16(yEven, black));
    const LumaTerm odd = lumaTerm(_mm256_sub_epi16(yOdd, black));
    const __m256i u = _mm256_sub_epi16(u8, zero);
    const __m256i v = _mm256_sub_epi16(v8, zero);

    // Blue: 2 U + (1129 U); red: 2 V + (-26475 V); green: -V + (12257 V - 25675 U).
    // Each channel is finished before the next is begun, so that few terms
    // are live at once.
    const Halves pb = product(u, int16_t(kCbToBlue - 2 * 65536));
    const __m256i blue =
        channelBytes(even, odd, chromaTerm(_mm256_add_epi16(_mm256_add_epi16(u, u), pb.hi), pb.lo));
    const Halves pg = sum(product(v, int16_t(65536 - kCrToGreen)), product(u, int16_t(-kCbToGreen)));
    const __m256i green = channelBytes(even, odd, chromaTerm(_mm256_sub_epi16(pg.hi, v), pg.lo));
    const Halves pr = product(v, int16_t(kCrToRed - 2 * 65536));
    const __m256i red =
        channelBytes(even, odd, chromaTerm(_mm256_add_epi16(_mm256_add_epi16(v, v), pr.hi), pr.lo));

    interleave(blue, green, red, o);
}

// 32 pixels (96 bytes), as pixelBytes takes them.
__attribute__((target("avx2"), always_inline)) inline void pixels32(__m256i yEven, __m256i yOdd, __m256i u8,
                                                                    __m256i v8, uint8_t* out) {
    __m256i o[3];
    pixelBytes(yEven, yOdd, u8, v8, o);
    // Lane 0 holds pixels 0-15 (bytes 0-47), lane 1 pixels 16-31.
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                        _mm256_inserti128_si256(o[0], _mm256_castsi256_si128(o[1]), 1));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 32), _mm256_blend_epi32(o[2], o[0], 0xF0));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 64), _mm256_permute2x128_si256(o[1], o[2], 0x31));
}

// 16 pixels (48 bytes) from the pairs in the low lanes of the words, as
// pixelBytes takes them (the high lanes' are worked out and left).
__attribute__((target("avx2"), always_inline)) inline void pixels16(__m256i yEven, __m256i yOdd, __m256i u8,
                                                                    __m256i v8, uint8_t* out) {
    __m256i o[3];
    pixelBytes(yEven, yOdd, u8, v8, o);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(o[0]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), _mm256_castsi256_si128(o[1]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 32), _mm256_castsi256_si128(o[2]));
}

// Lumas and chroma pairs as pixelBytes takes them.
struct PairWords {
    __m256i yEven, yOdd, u, v;
};

// A planar row's words: 32 luma bytes and their 16 pairs.
__attribute__((target("avx2"), always_inline)) inline PairWords planarWords(__m256i y32, __m128i u16,
                                                                            __m128i v16) {
    const __m256i byteMask = _mm256_set1_epi16(0xFF);
    return {_mm256_and_si256(y32, byteMask), _mm256_srli_epi16(y32, 8), _mm256_cvtepu8_epi16(u16),
            _mm256_cvtepu8_epi16(v16)};
}

}  // namespace

template <bool kUFirst>
__attribute__((target("avx2"))) void convertPlanar420RowAvx2(const uint8_t* ys, const uint8_t* us,
                                                             const uint8_t* vs, uint8_t* d, int from, int w) {
    const int wider = w & ~31, wide = w & ~15;
    for (int x = from; x < wider; x += 32) {
        const PairWords p = planarWords(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(ys + x)),
                                        _mm_loadu_si128(reinterpret_cast<const __m128i*>(us + x / 2)),
                                        _mm_loadu_si128(reinterpret_cast<const __m128i*>(vs + x / 2)));
        pixels32(p.yEven, p.yOdd, p.u, p.v, d + size_t(x) * 3);
    }
    // 16 lumas and their 8 pairs in the low lanes.
    for (int x = std::max(from, wider); x < wide; x += 16) {
        const PairWords p =
            planarWords(_mm256_zextsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(ys + x))),
                        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(us + x / 2)),
                        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(vs + x / 2)));
        pixels16(p.yEven, p.yOdd, p.u, p.v, d + size_t(x) * 3);
    }
    convertPlanar420Row<kUFirst>(ys, us, vs, d, std::max(from, wide), w);
}

template <bool kUFirst>
__attribute__((target("avx2"))) void convertPlanar420Avx2(const uint8_t* src, uint8_t* dst, int w, int h) {
    const ChromaPlanes<kUFirst> c(src, w, h);
    for (int r = 0; r < h; ++r)
        convertPlanar420RowAvx2<kUFirst>(src + size_t(r) * w, c.uRow(r), c.vRow(r),
                                         dst + size_t(h - 1 - r) * w * 3, 0, w);
}

// Two registers of packed pairs, each lane's four split by `lumaWords` to
// words (first lumas, second lumas) and by `chromaWords` (U, V), as the
// planar rows' words: lane k of the result takes the pairs of lane k of `a`,
// then of `b`.
__attribute__((target("avx2"), always_inline)) inline PairWords packedWords(__m256i lumaWords, __m256i chromaWords,
                                                                            __m256i a, __m256i b) {
    const __m256i lumaA = _mm256_shuffle_epi8(a, lumaWords), lumaB = _mm256_shuffle_epi8(b, lumaWords);
    const __m256i chromaA = _mm256_shuffle_epi8(a, chromaWords), chromaB = _mm256_shuffle_epi8(b, chromaWords);
    return {_mm256_unpacklo_epi64(lumaA, lumaB), _mm256_unpackhi_epi64(lumaA, lumaB),
            _mm256_unpacklo_epi64(chromaA, chromaB), _mm256_unpackhi_epi64(chromaA, chromaB)};
}

// Packed 4:2:2 with Y0, U, Y1, V at the given byte offsets of each 4 bytes.
template <int kY0, int kU, int kY1, int kV>
__attribute__((target("avx2"))) void convertPacked422Avx2(const uint8_t* src, uint8_t* dst, int w, int h) {
    // Of 16 bytes (4 pairs) as words: the first lumas, then the second ones;
    // the U, then the V.
    const __m256i lumaWords = _mm256_setr_epi8(kY0, -1, kY0 + 4, -1, kY0 + 8, -1, kY0 + 12, -1, kY1, -1, kY1 + 4,
                                               -1, kY1 + 8, -1, kY1 + 12, -1, kY0, -1, kY0 + 4, -1, kY0 + 8, -1,
                                               kY0 + 12, -1, kY1, -1, kY1 + 4, -1, kY1 + 8, -1, kY1 + 12, -1);
    const __m256i chromaWords =
        _mm256_setr_epi8(kU, -1, kU + 4, -1, kU + 8, -1, kU + 12, -1, kV, -1, kV + 4, -1, kV + 8, -1, kV + 12, -1,
                         kU, -1, kU + 4, -1, kU + 8, -1, kU + 12, -1, kV, -1, kV + 4, -1, kV + 8, -1, kV + 12, -1);
    const int wider = w & ~31, wide = w & ~15;
    for (int r = 0; r < h; ++r) {
        const uint8_t* s = src + size_t(r) * w * 2;
        uint8_t* d = dst + size_t(h - 1 - r) * w * 3;
        // 32 pixels (64 bytes) at a time into the planar rows' kernel: pixels
        // 0-7 with 16-23 and 8-15 with 24-31 in one register each, each lane's
        // four pairs split to words (first lumas, second lumas | U, V), so
        // that joining the halves of the two leaves lane k with pairs
        // 8k .. 8k+7 in order.
        for (int x = 0; x < wider; x += 32) {
            const uint8_t* p = s + x * 2;
            const PairWords w32 = packedWords(
                lumaWords, chromaWords,
                _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(p + 32), reinterpret_cast<const __m128i*>(p)),
                _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(p + 48),
                                    reinterpret_cast<const __m128i*>(p + 16)));
            pixels32(w32.yEven, w32.yOdd, w32.u, w32.v, d + size_t(x) * 3);
        }
        // 16 pixels: pairs 0-3 and 4-7 in the low lanes.
        for (int x = wider; x < wide; x += 16) {
            const uint8_t* p = s + x * 2;
            const PairWords w16 =
                packedWords(lumaWords, chromaWords,
                            _mm256_zextsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))),
                            _mm256_zextsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16))));
            pixels16(w16.yEven, w16.yOdd, w16.u, w16.v, d + size_t(x) * 3);
        }
        convertPacked422Row<kY0, kU, kY1, kV>(s, d, wide, w);
    }
}

template void convertPlanar420Avx2<true>(const uint8_t*, uint8_t*, int, int);
template void convertPlanar420Avx2<false>(const uint8_t*, uint8_t*, int, int);
template void convertPlanar420RowAvx2<true>(const uint8_t*, const uint8_t*, const uint8_t*, uint8_t*, int, int);
template void convertPlanar420RowAvx2<false>(const uint8_t*, const uint8_t*, const uint8_t*, uint8_t*, int, int);
template void convertPacked422Avx2<0, 1, 2, 3>(const uint8_t*, uint8_t*, int, int);
template void convertPacked422Avx2<1, 0, 3, 2>(const uint8_t*, uint8_t*, int, int);

}  // namespace vidset
