// SSE4.1 versions of the inter prediction and in-loop filter kernels
// (compiled with -msse4.1 alone; the table takes them only when the CPU has
// the set). Each gives the samples of its C version in KernelsC.cpp.
//
// Interpolation works on 8 samples at a time: byte pairs times filter tap
// pairs (maddubs) for the passes over 8-bit samples, 16-bit pairs (madd) for
// the vertical pass over intermediate samples. Blocks narrower than a
// multiple of 8 store only their own samples into the picture; intermediate
// planes are scratch of 64 columns and take whole groups of 8.
#include "codec/hevdec/InterFilters.h"
#include "codec/hevdec/Kernels.h"

#include <smmintrin.h>

#include <cstring>

namespace hevdec {

namespace {

// Makes predicted pixels, applies SAO offsets and smooths luma block edges in 128-bit registers,
// reached through the table that fillSse41InterKernels fills. The interpolation kernels build a
// filter object once per block, take sums of 8 outputs from it, and either round them to pixels or
// keep them as 16-bit samples with kInterOffset subtracted. For the HV kinds horizontalPass writes
// such samples to a stack buffer, which VerticalOfIntermediate then reads. Averaging and weighting
// turn these samples into pixels and cancel the offset. Deblocking stands apart: it filters in
// place, while the others go from source to destination.
inline __m128i loadBytes(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
// Reads 8 bytes only and clears the upper half, for places where a 16-byte read would take in more
// than is needed.
inline __m128i loadBytes8(const uint8_t* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); }
inline __m128i load16(const int16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void store16(int16_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// Stores the low n (2, 4, 6 or 8) bytes of v.
inline void storeBytes(uint8_t* p, __m128i v, int n) {
    // Callers pass all the columns that are left, so n can exceed 8. For w = 12 the first group
    // comes with n = 12 and stores 8 bytes, the second with n = 4.
    if (n >= 8) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v);
        return;
    }
    if (n >= 4) {
        // memcpy of a fixed size is a plain store that needs no alignment and keeps the columns
        // after the block untouched. For n = 6 this writes 4 bytes, then shifts the register so
        // that the last 2 are at the bottom.
        const int32_t w = _mm_cvtsi128_si32(v);
        std::memcpy(p, &w, 4);
        v = _mm_srli_si128(v, 4);
        p += 4;
        n -= 4;
    }
    if (n >= 2) {
        const int16_t w = static_cast<int16_t>(_mm_extract_epi16(v, 0));
        std::memcpy(p, &w, 2);
    }
}
// Stores the low n (4 or more: 16) bytes of v.
inline void storeBytes16(uint8_t* p, __m128i v, int n) {
    if (n >= 16) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
        return;
    }
    // For n = 12 this stores 8 bytes here and 4 from the upper half below; for n = 4 only the
    // first call runs.
    storeBytes(p, v, n >= 8 ? 8 : n);
    if (n > 8)
        storeBytes(p + 8, _mm_srli_si128(v, 8), n - 8);
}

// Tap pair (a, b) as bytes for maddubs, and as 16-bit words for madd.
inline __m128i bytePair(int a, int b) {
    // The pair goes into one word, a low and b high, to match samples interleaved in the order
    // first, second. Without the cast a negative a would set all bits of b's byte.
    return _mm_set1_epi16(static_cast<int16_t>((static_cast<uint8_t>(b) << 8) | static_cast<uint8_t>(a)));
}
// Here a pair fills 32 bits, since madd multiplies words and adds neighbours. weightUniSse and
// weightBiSse use it for weights too, so those must fit in 16 signed bits.
inline __m128i wordPair(int a, int b) {
    return _mm_set1_epi32(
        static_cast<int32_t>((static_cast<uint32_t>(b) << 16) | (static_cast<uint32_t>(a) & 0xFFFF)));
}

template <int Taps>
const int8_t* taps(int f) {
    if constexpr (Taps == 8)
        return kLumaFilter[f];
    else
        return kChromaFilter[f];
}

// Horizontal filter sums of 8 outputs from src[x - Taps/2 + 1 ...].
template <int Taps>
struct Horizontal {
    __m128i pair[Taps / 2];
    __m128i shuffle[Taps / 2];
    // For each tap pair the shuffle lists samples o, o+1, then o+1, o+2, and so on to o+7, o+8,
    // one pair for each of the 8 outputs. With 8 taps the last pair starts at o = 6 and ends at
    // index 14, still inside the 16 bytes loaded.
    explicit Horizontal(int f) {
        const int8_t* c = taps<Taps>(f);
        for (int k = 0; k < Taps / 2; ++k) {
            pair[k] = bytePair(c[2 * k], c[2 * k + 1]);
            const int o = 2 * k;
            shuffle[k] = _mm_setr_epi8(
                static_cast<char>(o), static_cast<char>(o + 1), static_cast<char>(o + 1), static_cast<char>(o + 2),
                static_cast<char>(o + 2), static_cast<char>(o + 3), static_cast<char>(o + 3),
                static_cast<char>(o + 4), static_cast<char>(o + 4), static_cast<char>(o + 5),
                static_cast<char>(o + 5), static_cast<char>(o + 6), static_cast<char>(o + 6),
                static_cast<char>(o + 7), static_cast<char>(o + 7), static_cast<char>(o + 8));
        }
    }
    __m128i sums(const uint8_t* s) const {
        // Reads 16 bytes whatever the block's width: s - 3 to s + 12 for 8 taps, s - 1 to s + 14
        // for 4. Even a block 4 wide needs that much readable source to its right.
        const __m128i v = loadBytes(s - (Taps / 2 - 1));
        __m128i sum = _mm_maddubs_epi16(_mm_shuffle_epi8(v, shuffle[0]), pair[0]);
        for (int k = 1; k < Taps / 2; ++k)
            sum = _mm_add_epi16(sum, _mm_maddubs_epi16(_mm_shuffle_epi8(v, shuffle[k]), pair[k]));
        return sum;
    }
};

// Vertical filter sums of 8 outputs over 8-bit rows.
template <int Taps>
struct Vertical {
    __m128i pair[Taps / 2];
    explicit Vertical(int f) {
        const int8_t* c = taps<Taps>(f);
        for (int k = 0; k < Taps / 2; ++k)
            pair[k] = bytePair(c[2 * k], c[2 * k + 1]);
    }
    // s is the output row itself; the filter reaches Taps / 2 - 1 rows above it and Taps / 2
    // below. Each row is read 8 bytes at a time, also for narrower blocks.
    __m128i sums(const uint8_t* s, ptrdiff_t ss) const {
        const uint8_t* r = s - (Taps / 2 - 1) * ss;
        __m128i sum = _mm_setzero_si128();
        for (int k = 0; k < Taps / 2; ++k, r += 2 * ss)
            sum = _mm_add_epi16(sum,
                                _mm_maddubs_epi16(_mm_unpacklo_epi8(loadBytes8(r), loadBytes8(r + ss)), pair[k]));
        return sum;
    }
};

// Vertical filter over intermediate rows: 32-bit sums of 8 outputs.
template <int Taps>
struct VerticalOfIntermediate {
    __m128i pair[Taps / 2];
    explicit VerticalOfIntermediate(int f) {
        const int8_t* c = taps<Taps>(f);
        for (int k = 0; k < Taps / 2; ++k)
            pair[k] = wordPair(c[2 * k], c[2 * k + 1]);
    }
    // t is the first of the Taps rows to be summed. Rows 2k and 2k + 1 are interleaved word by
    // word, so madd gives one 32-bit sum per column: columns 0-3 in lo and 4-7 in hi, the order
    // packs_epi32 expects.
    void sums(const int16_t* t, __m128i& lo, __m128i& hi) const {
        lo = hi = _mm_setzero_si128();
        for (int k = 0; k < Taps / 2; ++k, t += 2 * kInterStride) {
            const __m128i a = load16(t), b = load16(t + kInterStride);
            lo = _mm_add_epi32(lo, _mm_madd_epi16(_mm_unpacklo_epi16(a, b), pair[k]));
            hi = _mm_add_epi32(hi, _mm_madd_epi16(_mm_unpackhi_epi16(a, b), pair[k]));
        }
    }
};

// Rounds away the filter's gain of 64 and clips: a sum of 6400 gives 100, and a sum of -200 gives
// -168 >> 6 = -3, which packus turns into 0. The pixels are in the low 8 bytes.
inline __m128i toPixels(__m128i sum) {
    return _mm_packus_epi16(_mm_srai_epi16(_mm_add_epi16(sum, _mm_set1_epi16(32)), 6), _mm_setzero_si128());
}

template <int Taps>
void horizontalPass(int16_t* tmp, const uint8_t* src, ptrdiff_t ss, int w, int h, int fx) {
    const Horizontal<Taps> f(fx);
    const __m128i offset = _mm_set1_epi16(kInterOffset);
    // The vertical filter needs rows above and below the block, so the pass begins Taps / 2 - 1
    // rows early and makes Taps - 1 rows more than h. Row y of tmp thus lines up with the first
    // row that output y reads.
    src -= (Taps / 2 - 1) * ss;
    for (int y = 0; y < h + Taps - 1; ++y, src += ss, tmp += kInterStride)
        for (int x = 0; x < w; x += 8)
            store16(tmp + x, _mm_sub_epi16(f.sums(src + x), offset));
}

template <int Taps, int Kind>
void interpSse(uint8_t* dst, ptrdiff_t ds, const uint8_t* src, ptrdiff_t ss, int w, int h, int fx, int fy) {
    if constexpr (Kind == kInterpCopy) {
        for (int y = 0; y < h; ++y, dst += ds, src += ss)
            std::memcpy(dst, src, static_cast<size_t>(w));
    } else if constexpr (Kind == kInterpH) {
        const Horizontal<Taps> f(fx);
        for (int y = 0; y < h; ++y, dst += ds, src += ss)
            for (int x = 0; x < w; x += 8)
                storeBytes(dst + x, toPixels(f.sums(src + x)), w - x);
    } else if constexpr (Kind == kInterpV) {
        const Vertical<Taps> f(fy);
        for (int y = 0; y < h; ++y, dst += ds, src += ss)
            for (int x = 0; x < w; x += 8)
                storeBytes(dst + x, toPixels(f.sums(src + x, ss)), w - x);
    } else {
        // Sized for 64 output rows and the Taps - 1 extra ones; a taller block would run past the
        // end.
        alignas(16) int16_t tmp[(64 + Taps - 1) * kInterStride];
        horizontalPass<Taps>(tmp, src, ss, w, h, fx);
        const VerticalOfIntermediate<Taps> f(fy);
        // The first term cancels the offset, which the vertical taps, adding up to 64, have
        // multiplied by 64; the second rounds the shift by 12, the two passes' gain of 64 * 64.
        // Only here is anything rounded, so the first pass loses no bits.
        const __m128i round = _mm_set1_epi32((kInterOffset << 6) + (1 << 11));
        for (int y = 0; y < h; ++y, dst += ds)
            for (int x = 0; x < w; x += 8) {
                __m128i lo, hi;
                f.sums(tmp + y * kInterStride + x, lo, hi);
                lo = _mm_srai_epi32(_mm_add_epi32(lo, round), 12);
                hi = _mm_srai_epi32(_mm_add_epi32(hi, round), 12);
                storeBytes(dst + x, _mm_packus_epi16(_mm_packs_epi32(lo, hi), _mm_setzero_si128()), w - x);
            }
    }
}

template <int Taps, int Kind>
void interpInterSse(int16_t* dst, const uint8_t* src, ptrdiff_t ss, int w, int h, int fx, int fy) {
    // Subtracted in the copy, H and V kinds so that all kinds give samples on one scale, pixel *
    // 64 - kInterOffset. The steps that make pixels rely on it when they add the offset back.
    const __m128i offset = _mm_set1_epi16(kInterOffset);
    if constexpr (Kind == kInterpCopy) {
        for (int y = 0; y < h; ++y, dst += kInterStride, src += ss)
            for (int x = 0; x < w; x += 8) {
                const __m128i v = _mm_cvtepu8_epi16(loadBytes8(src + x));
                // Shifting by 6 matches the gain of the filters: a whole-sample 100 and a filter
                // over a flat 100 both give 6400 - kInterOffset.
                store16(dst + x, _mm_sub_epi16(_mm_slli_epi16(v, 6), offset));
            }
    } else if constexpr (Kind == kInterpH) {
        const Horizontal<Taps> f(fx);
        for (int y = 0; y < h; ++y, dst += kInterStride, src += ss)
            for (int x = 0; x < w; x += 8)
                store16(dst + x, _mm_sub_epi16(f.sums(src + x), offset));
    } else if constexpr (Kind == kInterpV) {
        const Vertical<Taps> f(fy);
        for (int y = 0; y < h; ++y, dst += kInterStride, src += ss)
            for (int x = 0; x < w; x += 8)
                store16(dst + x, _mm_sub_epi16(f.sums(src + x, ss), offset));
    } else {
        alignas(16) int16_t tmp[(64 + Taps - 1) * kInterStride];
        horizontalPass<Taps>(tmp, src, ss, w, h, fx);
        const VerticalOfIntermediate<Taps> f(fy);
        for (int y = 0; y < h; ++y, dst += kInterStride)
            for (int x = 0; x < w; x += 8) {
                __m128i lo, hi;
                f.sums(tmp + y * kInterStride + x, lo, hi);
                // The intermediate rows already had the offset subtracted and the taps add up to
                // 64, so after >> 6 it is there once, and nothing is subtracted again.
                store16(dst + x, _mm_packs_epi32(_mm_srai_epi32(lo, 6), _mm_srai_epi32(hi, 6)));
            }
    }
}

void averageCopiesSse(uint8_t* dst, ptrdiff_t ds, const uint8_t* a, ptrdiff_t as, const uint8_t* b, ptrdiff_t bs,
                      int w, int h) {
    for (int y = 0; y < h; ++y, dst += ds, a += as, b += bs)
        for (int x = 0; x < w; x += 16)
            storeBytes16(dst + x, _mm_avg_epu8(loadBytes(a + x), loadBytes(b + x)), w - x);
}

void biAverageSse(uint8_t* dst, ptrdiff_t ds, const int16_t* a, const int16_t* b, int w, int h) {
    // Each of the two samples lacks one kInterOffset, hence twice the offset in the constant, plus
    // 64 to round the shift by 7. Multiplying by ones is only a way to add two words into 32 bits.
    const __m128i ones = _mm_set1_epi16(1), round = _mm_set1_epi32(2 * kInterOffset + 64);
    for (int y = 0; y < h; ++y, dst += ds, a += kInterStride, b += kInterStride)
        for (int x = 0; x < w; x += 8) {
            const __m128i va = load16(a + x), vb = load16(b + x);
            const __m128i lo =
                _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(va, vb), ones), round), 7);
            const __m128i hi =
                _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(va, vb), ones), round), 7);
            storeBytes(dst + x, _mm_packus_epi16(_mm_packs_epi32(lo, hi), _mm_setzero_si128()), w - x);
        }
}

void weightUniSse(uint8_t* dst, ptrdiff_t ds, const int16_t* a, int w, int h, int weight, int offset, int log2Wd) {
    const __m128i wv = wordPair(weight, 0);
    // Since a holds pixel * 64 - kInterOffset, the product lacks kInterOffset * weight, which is
    // added back before the shift. The rounding term needs log2Wd of at least 1.
    const __m128i add = _mm_set1_epi32(kInterOffset * weight + (1 << (log2Wd - 1)));
    const __m128i shift = _mm_cvtsi32_si128(log2Wd);
    const __m128i off = _mm_set1_epi32(offset);
    const __m128i zero = _mm_setzero_si128();
    for (int y = 0; y < h; ++y, dst += ds, a += kInterStride)
        for (int x = 0; x < w; x += 8) {
            const __m128i v = load16(a + x);
            __m128i lo = _mm_madd_epi16(_mm_unpacklo_epi16(v, zero), wv);
            __m128i hi = _mm_madd_epi16(_mm_unpackhi_epi16(v, zero), wv);
            // The offset joins after the shift, so it counts in whole pixels; the two packs then
            // clip the result to 0..255.
            lo = _mm_add_epi32(_mm_sra_epi32(_mm_add_epi32(lo, add), shift), off);
            hi = _mm_add_epi32(_mm_sra_epi32(_mm_add_epi32(hi, add), shift), off);
            storeBytes(dst + x, _mm_packus_epi16(_mm_packs_epi32(lo, hi), zero), w - x);
        }
}

void weightBiSse(uint8_t* dst, ptrdiff_t ds, const int16_t* a, const int16_t* b, int w, int h, int w0, int w1,
                 int offsetSum, int log2Wd) {
    const __m128i wv = wordPair(w0, w1);
    // offsetSum is added ahead of the shift by log2Wd + 1, so it is halved with the weighted sum,
    // and the 1 beside it rounds. With both weights 1, log2Wd 6 and offsetSum 0 this is the
    // default average: (6400 + 6464 + 64) >> 7 = 101 for pixels 100 and 101.
    const __m128i add = _mm_set1_epi32(kInterOffset * (w0 + w1) + (offsetSum + 1) * (1 << log2Wd));
    const __m128i shift = _mm_cvtsi32_si128(log2Wd + 1);
    for (int y = 0; y < h; ++y, dst += ds, a += kInterStride, b += kInterStride)
        for (int x = 0; x < w; x += 8) {
            const __m128i va = load16(a + x), vb = load16(b + x);
            const __m128i lo =
                _mm_sra_epi32(_mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(va, vb), wv), add), shift);
            const __m128i hi =
                _mm_sra_epi32(_mm_add_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(va, vb), wv), add), shift);
            storeBytes(dst + x, _mm_packus_epi16(_mm_packs_epi32(lo, hi), _mm_setzero_si128()), w - x);
        }
}

// Adds signed byte offsets to 16 samples, clipped to 0..255.
inline __m128i addOffsets(__m128i v, __m128i off) {
    const __m128i zero = _mm_setzero_si128();
    // cvtepi8_epi16 widens the low 8 offsets with their sign, and the line after shifts the upper
    // 8 down first. In 16 bits 250 + 10 is 260 and packs to 255 instead of wrapping.
    const __m128i lo = _mm_add_epi16(_mm_unpacklo_epi8(v, zero), _mm_cvtepi8_epi16(off));
    const __m128i hi = _mm_add_epi16(_mm_unpackhi_epi8(v, zero), _mm_cvtepi8_epi16(_mm_srli_si128(off, 8)));
    return _mm_packus_epi16(lo, hi);
}

void saoBandSse(uint8_t* dst, ptrdiff_t ds, const uint8_t* src, ptrdiff_t ss, int w, int h, const int8_t* band) {
    // The two loads read all 32 entries of band, indexed by sample >> 3, in halves of 16 because
    // one shuffle can look up no more.
    const __m128i tableLo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(band));
    const __m128i tableHi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(band + 16));
    const __m128i mask = _mm_set1_epi8(31), fifteen = _mm_set1_epi8(15);
    for (int y = 0; y < h; ++y, dst += ds, src += ss)
        for (int x = 0; x < w; x += 16) {
            const __m128i v = loadBytes(src + x);
            // The shift works on words and lets low bits of the upper byte into the lower one; the
            // mask removes them. Sample 77 gives index 9, which stays in tableLo.
            const __m128i idx = _mm_and_si128(_mm_srli_epi16(v, 3), mask);
            const __m128i high = _mm_cmpgt_epi8(idx, fifteen);
            const __m128i off =
                _mm_blendv_epi8(_mm_shuffle_epi8(tableLo, idx), _mm_shuffle_epi8(tableHi, idx), high);
            storeBytes16(dst + x, addOffsets(v, off), w - x);
        }
}

template <int Class>
void saoEdgeSse(uint8_t* dst, ptrdiff_t ds, const uint8_t* src, ptrdiff_t ss, int w, int h, const int8_t* table) {
    static constexpr int kDx[4] = {-1, 0, -1, 1}, kDy[4] = {0, -1, -1, -1};
    // Class fixes the direction, and the opposite neighbour is simply -a. Neighbours are read from
    // src one sample beyond the block, so src has to be readable there and must not be overwritten
    // by dst as the rows go down.
    const ptrdiff_t a = kDy[Class] * ss + kDx[Class];
    alignas(16) int8_t padded[16] = {};
    // Copies the five entries so that the 16-byte load stays inside known memory. The index is
    // between 0 and 4, so the padding is never looked up.
    std::memcpy(padded, table, 5);
    const __m128i lookup = _mm_load_si128(reinterpret_cast<const __m128i*>(padded));
    // The signed byte compare would put 130 below 120; with the top bit flipped they are 2 and -8,
    // in the right order. two moves the sum of the two signs from -2..2 to 0..4.
    const __m128i flip = _mm_set1_epi8(static_cast<char>(0x80)), two = _mm_set1_epi8(2);
    for (int y = 0; y < h; ++y, dst += ds, src += ss)
        for (int x = 0; x < w; x += 16) {
            const __m128i v = loadBytes(src + x);
            const __m128i c = _mm_xor_si128(v, flip);
            const __m128i n0 = _mm_xor_si128(loadBytes(src + x + a), flip);
            const __m128i n1 = _mm_xor_si128(loadBytes(src + x - a), flip);
            // Sign(c - n) as bytes: (n > c) - (c > n), with both compares giving -1 for true.
            const __m128i s0 = _mm_sub_epi8(_mm_cmpgt_epi8(n0, c), _mm_cmpgt_epi8(c, n0));
            const __m128i s1 = _mm_sub_epi8(_mm_cmpgt_epi8(n1, c), _mm_cmpgt_epi8(c, n1));
            // A sample lower than both neighbours gives 0, one higher than both 4. With 50 between
            // 40 and 50 the signs are 1 and 0, and the index is 3.
            const __m128i idx = _mm_add_epi8(_mm_add_epi8(two, s0), s1);
            storeBytes16(dst + x, addOffsets(v, _mm_shuffle_epi8(lookup, idx)), w - x);
        }
}

// Deblocking ----------------------------------------------------------------

// Transposes the 8x8 bytes held in the low halves of in[0..7].
inline void transpose8x8(const __m128i in[8], __m128i out[8]) {
    // Interleaving bytes, then words, then doublewords gathers each column into 8 adjacent bytes:
    // b0 holds columns 0-3 of rows 0-3, b2 the same of rows 4-7, and c[0] columns 0 and 1 in full.
    const __m128i a0 = _mm_unpacklo_epi8(in[0], in[1]), a1 = _mm_unpacklo_epi8(in[2], in[3]);
    const __m128i a2 = _mm_unpacklo_epi8(in[4], in[5]), a3 = _mm_unpacklo_epi8(in[6], in[7]);
    const __m128i b0 = _mm_unpacklo_epi16(a0, a1), b1 = _mm_unpackhi_epi16(a0, a1);
    const __m128i b2 = _mm_unpacklo_epi16(a2, a3), b3 = _mm_unpackhi_epi16(a2, a3);
    const __m128i c[4] = {_mm_unpacklo_epi32(b0, b2), _mm_unpackhi_epi32(b0, b2), _mm_unpacklo_epi32(b1, b3),
                          _mm_unpackhi_epi32(b1, b3)};
    for (int i = 0; i < 4; ++i) {
        // Each c[i] holds two output rows. The upper half of the even ones still contains the next
        // row, so callers may use only the low 8 bytes.
        out[2 * i] = c[i];
        out[2 * i + 1] = _mm_srli_si128(c[i], 8);
    }
}

// Clamps v to centre - range .. centre + range. The strong filter uses it around the old sample,
// the normal filter around zero.
inline __m128i clampAround(__m128i v, __m128i centre, __m128i range) {
    return _mm_min_epi16(_mm_max_epi16(v, _mm_sub_epi16(centre, range)), _mm_add_epi16(centre, range));
}

// Both 4-line segments of a luma span at once: the eight positions p3..q3
// across the edge are vectors of the eight lines (lanes 0-3 the first
// segment, 4-7 the second). The decisions read lines 0 and 3 of a segment
// and are taken per segment; the filters run on every lane and lane masks
// pick what each line keeps.
template <bool Horizontal>
void deblockLumaSse(uint8_t* pix, ptrdiff_t stride, int beta, const int* tc, const uint8_t* noP,
                    const uint8_t* noQ) {
    // tc[0] and tc[1] belong to the first and second segment of 4 lines, and 0 turns a segment
    // off; with both off the picture is not even read.
    if (!tc[0] && !tc[1])
        return;
    __m128i rows[8];
    // pix is the first sample on the q side, so position k lies at k - 4 across the edge. For a
    // horizontal edge the positions are rows and load directly; for a vertical edge each line is a
    // row of the picture and has to be transposed first.
    if constexpr (Horizontal) {
        for (int k = 0; k < 8; ++k)
            rows[k] = loadBytes8(pix + (k - 4) * stride);
    } else {
        __m128i lines[8];
        for (int l = 0; l < 8; ++l)
            lines[l] = loadBytes8(pix - 4 + l * stride);
        transpose8x8(lines, rows);
    }
    __m128i v[8];
    // Widened to 16 bits because the filters need signed differences and sums of several samples.
    for (int k = 0; k < 8; ++k)
        v[k] = _mm_cvtepu8_epi16(rows[k]);
    const __m128i p3 = v[0], p2 = v[1], p1 = v[2], p0 = v[3], q0 = v[4], q1 = v[5], q2 = v[6], q3 = v[7];

    auto second = [](__m128i a, __m128i b, __m128i c) {  // |a - 2b + c|
        return _mm_abs_epi16(_mm_add_epi16(_mm_sub_epi16(a, _mm_add_epi16(b, b)), c));
    };
    // dp and dq measure how far each side is from a straight slope: 100, 102, 104 gives 0 and 100,
    // 110, 100 gives 20. Low values mean a smooth side, where a step at the edge would show.
    const __m128i dp = second(p2, p1, p0), dq = second(q2, q1, q0), dpq = _mm_add_epi16(dp, dq);
    const __m128i side = _mm_add_epi16(_mm_abs_epi16(_mm_sub_epi16(p3, p0)), _mm_abs_epi16(_mm_sub_epi16(q0, q3)));
    const __m128i across = _mm_abs_epi16(_mm_sub_epi16(p0, q0));

    // Lane masks per segment (its four lanes alike): strong filter on P / Q,
    // normal filter on P0 / Q0, P1 / Q1. The decisions, which read lines 0
    // and 3 of a segment, are taken in the lanes too: line 0's and line 3's
    // values are spread over their segment's lanes, and no branch depends
    // on the samples. An unfiltered segment gets masks of 0.
    auto line0 = [](__m128i x) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, 0x00), 0x00); };
    auto line3 = [](__m128i x) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, 0xFF), 0xFF); };
    auto bothLines = [&](__m128i x) { return _mm_add_epi16(line0(x), line3(x)); };
    auto below = [](int limit, __m128i x) {
        return _mm_cmpgt_epi16(_mm_set1_epi16(static_cast<int16_t>(limit)), x);
    };
    // Multiplying by 0x0001000100010001 copies tc into four words: 5 becomes 0x0005000500050005.
    // The first argument is the upper half, so tc[1] goes to lanes 4-7.
    const __m128i tcv = _mm_set_epi64x(static_cast<int64_t>(tc[1]) * 0x0001000100010001LL,
                                       static_cast<int64_t>(tc[0]) * 0x0001000100010001LL);
    const __m128i zero = _mm_setzero_si128();
    const __m128i on = _mm_andnot_si128(_mm_cmpeq_epi16(tcv, zero), below(beta, bothLines(dpq)));
    if (_mm_testz_si128(on, on))
        return;
    // (5 * tc + 1) >> 1, the limit for the step across the edge in the strong decision: tc = 4
    // gives 10, so a step of 9 passes and one of 10 does not.
    const __m128i strongTc =
        _mm_srai_epi16(_mm_add_epi16(_mm_mullo_epi16(tcv, _mm_set1_epi16(5)), _mm_set1_epi16(1)), 1);
    const __m128i strongLine =
        _mm_and_si128(_mm_and_si128(below(beta >> 2, _mm_add_epi16(dpq, dpq)), below(beta >> 3, side)),
                      _mm_cmpgt_epi16(strongTc, across));
    const __m128i strong = _mm_and_si128(line0(strongLine), line3(strongLine));
    const int sideBeta = (beta + (beta >> 1)) >> 3;
    const __m128i dEp = below(sideBeta, bothLines(dp)), dEq = below(sideBeta, bothLines(dq));
    // A nonzero noP or noQ leaves that side of the segment unchanged, while the other side is
    // still filtered using its samples.
    const __m128i onP = _mm_and_si128(on, _mm_set_epi64x(noP[1] ? 0 : -1, noP[0] ? 0 : -1));
    const __m128i onQ = _mm_and_si128(on, _mm_set_epi64x(noQ[1] ? 0 : -1, noQ[0] ? 0 : -1));
    // The strong and normal masks split the enabled lanes between them, so no lane has both and
    // the order of the blends below does not matter.
    const __m128i mSP = _mm_and_si128(strong, onP), mSQ = _mm_and_si128(strong, onQ);
    const __m128i nP = _mm_andnot_si128(strong, onP), nQ = _mm_andnot_si128(strong, onQ);
    const __m128i tc2 = _mm_add_epi16(tcv, tcv), four = _mm_set1_epi16(4), twoV = _mm_set1_epi16(2);

    // Strong filter, written for the p side (x0 = p0, y1 = q1); the q side
    // is the same with p and q exchanged.
    const __m128i p0q0 = _mm_add_epi16(p0, q0);
    auto strong0 = [&](__m128i x2, __m128i x1, __m128i y1) {  // (x2 + 2 x1 + 2 x0 + 2 y0 + y1 + 4) >> 3
        return _mm_srai_epi16(
            _mm_add_epi16(_mm_add_epi16(x2, _mm_slli_epi16(_mm_add_epi16(x1, p0q0), 1)), _mm_add_epi16(y1, four)),
            3);
    };
    auto strong1 = [&](__m128i x2, __m128i x1) {  // (x2 + x1 + x0 + y0 + 2) >> 2
        return _mm_srai_epi16(_mm_add_epi16(_mm_add_epi16(x2, x1), _mm_add_epi16(p0q0, twoV)), 2);
    };
    auto strong2 = [&](__m128i x3, __m128i x2, __m128i x1) {  // (2 x3 + 3 x2 + x1 + x0 + y0 + 4) >> 3
        return _mm_srai_epi16(_mm_add_epi16(_mm_add_epi16(_mm_slli_epi16(_mm_add_epi16(x3, x2), 1), x2),
                                            _mm_add_epi16(_mm_add_epi16(x1, p0q0), four)),
                              3);
    };
    const __m128i sp0 = strong0(p2, p1, q1), sp1 = strong1(p2, p1), sp2 = strong2(p3, p2, p1);
    const __m128i sq0 = strong0(q2, q1, p1), sq1 = strong1(q2, q1), sq2 = strong2(q3, q2, q1);

    // Normal filter: delta, the lines it runs on, and the p1 / q1 changes.
    const __m128i nine = _mm_set1_epi16(9), three = _mm_set1_epi16(3), eight = _mm_set1_epi16(8);
    // With p1 = p0 = 100 and q0 = q1 = 108 this is (72 - 24 + 8) >> 4 = 3. The 16-bit products
    // cannot overflow for 8-bit samples.
    __m128i delta = _mm_srai_epi16(_mm_add_epi16(_mm_sub_epi16(_mm_mullo_epi16(_mm_sub_epi16(q0, p0), nine),
                                                               _mm_mullo_epi16(_mm_sub_epi16(q1, p1), three)),
                                                 eight),
                                   4);
    // Has to be tested before delta is clamped to -tc..tc, since afterwards the test would pass
    // wherever tc is above 0. It is taken line by line: a large delta counts as a real edge and
    // leaves that line alone.
    const __m128i lineOn = _mm_cmpgt_epi16(_mm_mullo_epi16(tcv, _mm_set1_epi16(10)), _mm_abs_epi16(delta));
    delta = _mm_min_epi16(_mm_max_epi16(delta, _mm_sub_epi16(zero, tcv)), tcv);
    const __m128i half = _mm_srai_epi16(tcv, 1), one = _mm_set1_epi16(1);
    // x1 + Clip3(-tc/2, tc/2, (((x2 + x0 + 1) >> 1) - x1 + d) >> 1), d = delta on the p side, -delta on the q
    // side.
    auto normal1 = [&](__m128i x2, __m128i x1, __m128i x0, __m128i d) {
        // Goes on with the example: with tc = 2, delta is clamped to 2, and with p2 = 100 the
        // change to p1 is (100 - 100 + 2) >> 1 = 1, within tc >> 1. On the q side with q2 = 108 it
        // is -1, so the line becomes 100, 101, 102 | 106, 107, 108.
        const __m128i mid = _mm_srai_epi16(_mm_add_epi16(_mm_add_epi16(x2, x0), one), 1);
        return _mm_add_epi16(x1,
                             clampAround(_mm_srai_epi16(_mm_add_epi16(_mm_sub_epi16(mid, x1), d), 1), zero, half));
    };
    const __m128i np1 = normal1(p2, p1, p0, delta), nq1 = normal1(q2, q1, q0, _mm_sub_epi16(zero, delta));

    const __m128i mNP = _mm_and_si128(nP, lineOn), mNQ = _mm_and_si128(nQ, lineOn);
    // p1 and q1 change only on lines where the normal filter runs and their own side is smooth, so
    // one of them may change without the other.
    const __m128i mNP1 = _mm_and_si128(mNP, dEp), mNQ1 = _mm_and_si128(mNQ, dEq);
    // Strong results may move a sample by at most 2 * tc from its old value. All inputs are the
    // old samples p3..q3, not the entries of v replaced just before, so the assignments can stand
    // in any order.
    v[1] = _mm_blendv_epi8(p2, clampAround(sp2, p2, tc2), mSP);
    v[2] = _mm_blendv_epi8(_mm_blendv_epi8(p1, clampAround(sp1, p1, tc2), mSP), np1, mNP1);
    v[3] = _mm_blendv_epi8(_mm_blendv_epi8(p0, clampAround(sp0, p0, tc2), mSP), _mm_add_epi16(p0, delta), mNP);
    v[4] = _mm_blendv_epi8(_mm_blendv_epi8(q0, clampAround(sq0, q0, tc2), mSQ), _mm_sub_epi16(q0, delta), mNQ);
    v[5] = _mm_blendv_epi8(_mm_blendv_epi8(q1, clampAround(sq1, q1, tc2), mSQ), nq1, mNQ1);
    v[6] = _mm_blendv_epi8(q2, clampAround(sq2, q2, tc2), mSQ);
    for (int k = 0; k < 8; ++k)
        rows[k] = _mm_packus_epi16(v[k], _mm_setzero_si128());
    if constexpr (Horizontal) {
        // Only p2 to q2 can have changed, so the outer rows p3 and q3 are not written.
        for (int k = 1; k < 7; ++k)
            _mm_storel_epi64(reinterpret_cast<__m128i*>(pix + (k - 4) * stride), rows[k]);
    } else {
        __m128i lines[8];
        transpose8x8(rows, lines);
        // After the transpose each line is stored as 8 bytes, so p3 and q3 are written back with
        // their old values, and nothing else may change those columns meanwhile.
        for (int l = 0; l < 8; ++l)
            _mm_storel_epi64(reinterpret_cast<__m128i*>(pix - 4 + l * stride), lines[l]);
    }
}

}  // namespace

// The first index is 0 for 8 taps and 1 for 4. The copy kind of interp is not set here, so
// whatever fills the table earlier decides it.
void fillSse41InterKernels(Kernels& k) {
    k.interp[0][kInterpH] = interpSse<8, kInterpH>;
    k.interp[0][kInterpV] = interpSse<8, kInterpV>;
    k.interp[0][kInterpHV] = interpSse<8, kInterpHV>;
    k.interp[1][kInterpH] = interpSse<4, kInterpH>;
    k.interp[1][kInterpV] = interpSse<4, kInterpV>;
    k.interp[1][kInterpHV] = interpSse<4, kInterpHV>;
    k.interpInter[0][kInterpCopy] = interpInterSse<8, kInterpCopy>;
    k.interpInter[0][kInterpH] = interpInterSse<8, kInterpH>;
    k.interpInter[0][kInterpV] = interpInterSse<8, kInterpV>;
    k.interpInter[0][kInterpHV] = interpInterSse<8, kInterpHV>;
    k.interpInter[1][kInterpCopy] = interpInterSse<4, kInterpCopy>;
    k.interpInter[1][kInterpH] = interpInterSse<4, kInterpH>;
    k.interpInter[1][kInterpV] = interpInterSse<4, kInterpV>;
    k.interpInter[1][kInterpHV] = interpInterSse<4, kInterpHV>;
    // The bi kernels are put together from the intermediate kernel of their kind and biAverageSse,
    // passed as template arguments, so a change to either shows up here too.
    k.interpBi[0][kInterpCopy] = interpBiComposite<interpInterSse<8, kInterpCopy>, biAverageSse>;
    k.interpBi[0][kInterpH] = interpBiComposite<interpInterSse<8, kInterpH>, biAverageSse>;
    k.interpBi[0][kInterpV] = interpBiComposite<interpInterSse<8, kInterpV>, biAverageSse>;
    k.interpBi[0][kInterpHV] = interpBiComposite<interpInterSse<8, kInterpHV>, biAverageSse>;
    k.interpBi[1][kInterpCopy] = interpBiComposite<interpInterSse<4, kInterpCopy>, biAverageSse>;
    k.interpBi[1][kInterpH] = interpBiComposite<interpInterSse<4, kInterpH>, biAverageSse>;
    k.interpBi[1][kInterpV] = interpBiComposite<interpInterSse<4, kInterpV>, biAverageSse>;
    k.interpBi[1][kInterpHV] = interpBiComposite<interpInterSse<4, kInterpHV>, biAverageSse>;
    // The first argument is the copy kernel in all the interpBiPixels entries, as the other list
    // is a whole-sample block; the second one follows the entry's own kind.
    k.interpBiPixels[0][kInterpCopy] =
        interpBiPixelsComposite<interpInterSse<8, kInterpCopy>, interpInterSse<8, kInterpCopy>, biAverageSse>;
    k.interpBiPixels[0][kInterpH] =
        interpBiPixelsComposite<interpInterSse<8, kInterpCopy>, interpInterSse<8, kInterpH>, biAverageSse>;
    k.interpBiPixels[0][kInterpV] =
        interpBiPixelsComposite<interpInterSse<8, kInterpCopy>, interpInterSse<8, kInterpV>, biAverageSse>;
    k.interpBiPixels[0][kInterpHV] =
        interpBiPixelsComposite<interpInterSse<8, kInterpCopy>, interpInterSse<8, kInterpHV>, biAverageSse>;
    k.interpBiPixels[1][kInterpCopy] =
        interpBiPixelsComposite<interpInterSse<4, kInterpCopy>, interpInterSse<4, kInterpCopy>, biAverageSse>;
    k.interpBiPixels[1][kInterpH] =
        interpBiPixelsComposite<interpInterSse<4, kInterpCopy>, interpInterSse<4, kInterpH>, biAverageSse>;
    k.interpBiPixels[1][kInterpV] =
        interpBiPixelsComposite<interpInterSse<4, kInterpCopy>, interpInterSse<4, kInterpV>, biAverageSse>;
    k.interpBiPixels[1][kInterpHV] =
        interpBiPixelsComposite<interpInterSse<4, kInterpCopy>, interpInterSse<4, kInterpHV>, biAverageSse>;
    k.biAverage = biAverageSse;
    k.averageCopies = averageCopiesSse;
    k.weightUni = weightUniSse;
    k.weightBi = weightBiSse;
    k.saoBand = saoBandSse;
    k.saoEdge[0] = saoEdgeSse<0>;
    k.saoEdge[1] = saoEdgeSse<1>;
    k.saoEdge[2] = saoEdgeSse<2>;
    k.saoEdge[3] = saoEdgeSse<3>;
    // Index 0 is for vertical edges, which need the transposes, and index 1 for horizontal ones.
    k.deblockLuma[0] = deblockLumaSse<false>;
    k.deblockLuma[1] = deblockLumaSse<true>;
}

}  // namespace hevdec
