// AVX2 versions of the interpolation, bi-prediction, weighting and SAO kernels (compiled
// with -mavx2 alone; the table takes them only when the CPU has the set).
// Each gives the samples of its C version in KernelsC.cpp.
//
// They work on 16 samples at a time, each 128-bit lane on 8 neighbouring
// ones, so that sums come out in sample order; what is left of a block
// narrower than a multiple of 16 goes to the SSE4.1 version of the kernel.
// The SAO kernels, which take each sample alone, work on 32 at a time.
#include "codec/hevdec/InterFilters.h"
#include "codec/hevdec/Kernels.h"

#include <immintrin.h>

namespace hevdec {

namespace {

// Filters, averages and weights prediction blocks and applies SAO offsets in 256-bit registers;
// fillAvx2InterKernels puts the entry points into a table. Each kernel first gives the columns
// past its last full group to kernels from sse(), then loops over the full groups. Horizontal,
// Vertical and VerticalOfIntermediate make the filter sums, which either become pixels at once or
// go on as 16-bit intermediate samples: 64 times the pixel scale, less kInterOffset. Averaging and
// weighting take such samples and add the offset back within their rounding constants.
inline __m128i load128(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
inline __m256i load256(const void* p) { return _mm256_loadu_si256(static_cast<const __m256i*>(p)); }
inline void store256(void* p, __m256i v) { _mm256_storeu_si256(static_cast<__m256i*>(p), v); }
inline __m256i lanes(__m128i lo, __m128i hi) { return _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1); }

// 16 words to 16 bytes (clipped), in order.
inline __m128i packPixels(__m256i words) {
    // packus works inside each 128-bit lane, so words 0-7 end up in quadwords 0 and 1, and words
    // 8-15 in quadwords 2 and 3. Selector 0x08 takes quadwords 0 and 2 into the low half, which
    // restores the order. The saturation is the clipping: -3 becomes 0 and 300 becomes 255.
    const __m256i packed = _mm256_packus_epi16(words, words);
    return _mm256_castsi256_si128(_mm256_permute4x64_epi64(packed, 0x08));
}

// Repeats a tap pair over the register, a in the low byte of each word, where maddubs meets the
// first sample of a pair. The casts to uint8_t stop a negative a from spreading its sign over b:
// (-1, 4) gives 0x04FF.
inline __m256i bytePair(int a, int b) {
    return _mm256_set1_epi16(static_cast<int16_t>((static_cast<uint8_t>(b) << 8) | static_cast<uint8_t>(a)));
}
// The same for madd_epi16, with a in the low word of each 32-bit lane. The mask on a does the work
// of the cast above: (-1, 2) gives 0x0002FFFF.
inline __m256i wordPair(int a, int b) {
    return _mm256_set1_epi32(
        static_cast<int32_t>((static_cast<uint32_t>(b) << 16) | (static_cast<uint32_t>(a) & 0xFFFF)));
}

// The tap count alone picks the table, so f has to be a row of the luma table for 8 taps and of
// the chroma table otherwise.
template <int Taps>
const int8_t* taps(int f) {
    if constexpr (Taps == 8)
        return kLumaFilter[f];
    else
        return kChromaFilter[f];
}

// The SSE4.1 kernels, for the columns left over.
const Kernels& sse() {
    // A local static is built once, on the first call, even if several threads arrive together.
    // The SSE4.1 fill must come second: it replaces entries of the plain table, and those it does
    // not set stay callable.
    static const Kernels k = [] {
        Kernels t{};
        fillPlainKernels(t);
        fillSse41Kernels(t);
        return t;
    }();
    return k;
}

// One filter made ready for a block: pair[k] holds taps 2k and 2k + 1, and shuffle[k] brings the
// two samples they multiply side by side for each output. The kernels build it once, ahead of
// their row loops.
template <int Taps>
struct Horizontal {
    __m256i pair[Taps / 2];
    __m256i shuffle[Taps / 2];
    explicit Horizontal(int f) {
        const int8_t* c = taps<Taps>(f);
        for (int k = 0; k < Taps / 2; ++k) {
            pair[k] = bytePair(c[2 * k], c[2 * k + 1]);
            alignas(32) int8_t s[32];
            // Neighbouring outputs share a sample, so the indices run 0,1, 1,2, 2,3 up to 7,8 for
            // k = 0, and 6,7 up to 13,14 for k = 3; all stay within the 16 bytes of a lane. The
            // two halves are alike because shuffle_epi8 looks up in each lane separately.
            for (int i = 0; i < 16; ++i)
                s[i] = s[16 + i] = static_cast<int8_t>(2 * k + (i + 1) / 2);
            shuffle[k] = load256(s);
        }
    }
    // Sums of the 16 outputs at s: each lane reads its own 8 outputs' samples.
    __m256i sums(const uint8_t* s) const {
        // The first output needs samples from Taps / 2 - 1 to its left. The two loads overlap by 8
        // bytes and read from[0..23], which is s - 3 to s + 20 for 8 taps and s - 1 to s + 22 for
        // 4. That is more than the filter uses, and all of it must be readable.
        const uint8_t* from = s - (Taps / 2 - 1);
        const __m256i v = lanes(load128(from), load128(from + 8));
        // maddubs takes its first operand as unsigned and its second as signed, so the samples go
        // first and the taps second.
        __m256i sum = _mm256_maddubs_epi16(_mm256_shuffle_epi8(v, shuffle[0]), pair[0]);
        for (int k = 1; k < Taps / 2; ++k)
            sum = _mm256_add_epi16(sum, _mm256_maddubs_epi16(_mm256_shuffle_epi8(v, shuffle[k]), pair[k]));
        return sum;
    }
};

// Filters down the columns: two rows are interleaved byte by byte, so that one maddubs multiplies
// a column's two samples by a tap pair and adds the products.
template <int Taps>
struct Vertical {
    __m256i pair[Taps / 2];
    explicit Vertical(int f) {
        const int8_t* c = taps<Taps>(f);
        for (int k = 0; k < Taps / 2; ++k)
            pair[k] = bytePair(c[2 * k], c[2 * k + 1]);
    }
    __m256i sums(const uint8_t* s, ptrdiff_t ss) const {
        // Begins Taps / 2 - 1 rows above the output row; with 8 taps rows -3 to +4 are read, so
        // they must exist around the block.
        const uint8_t* r = s - (Taps / 2 - 1) * ss;
        __m256i sum = _mm256_setzero_si256();
        for (int k = 0; k < Taps / 2; ++k, r += 2 * ss) {
            const __m128i a = load128(r), b = load128(r + ss);
            // Unpacking the 128-bit halves and then joining them puts columns 0-7 in the lower
            // lane and 8-15 in the upper, so the sums need no permute.
            const __m256i pairs = lanes(_mm_unpacklo_epi8(a, b), _mm_unpackhi_epi8(a, b));
            sum = _mm256_add_epi16(sum, _mm256_maddubs_epi16(pairs, pair[k]));
        }
        return sum;
    }
};

// 32-bit sums of 16 outputs over intermediate rows: lo holds outputs 0-3
// and 8-11, hi 4-7 and 12-15, as packs_epi32 wants them.
template <int Taps>
struct VerticalOfIntermediate {
    __m256i pair[Taps / 2];
    explicit VerticalOfIntermediate(int f) {
        const int8_t* c = taps<Taps>(f);
        for (int k = 0; k < Taps / 2; ++k)
            pair[k] = wordPair(c[2 * k], c[2 * k + 1]);
    }
    // t is the topmost of the Taps rows, not the output row as in Vertical, because horizontalPass
    // already starts that far above the block. The sums need 32 bits: with taps that add up to 64,
    // a flat 6400 gives 409600.
    void sums(const int16_t* t, __m256i& lo, __m256i& hi) const {
        lo = hi = _mm256_setzero_si256();
        for (int k = 0; k < Taps / 2; ++k, t += 2 * kInterStride) {
            const __m256i a = load256(t), b = load256(t + kInterStride);
            lo = _mm256_add_epi32(lo, _mm256_madd_epi16(_mm256_unpacklo_epi16(a, b), pair[k]));
            hi = _mm256_add_epi32(hi, _mm256_madd_epi16(_mm256_unpackhi_epi16(a, b), pair[k]));
        }
    }
};

template <int Taps>
void horizontalPass(int16_t* tmp, const uint8_t* src, ptrdiff_t ss, int w16, int h, int fx) {
    const Horizontal<Taps> f(fx);
    const __m256i offset = _mm256_set1_epi16(kInterOffset);
    // Starts above the block and makes h + Taps - 1 rows, so that row y of tmp is the first one
    // output row y needs. With h = 8 and 8 taps that is 15 rows, source rows -3 to 11.
    src -= (Taps / 2 - 1) * ss;
    for (int y = 0; y < h + Taps - 1; ++y, src += ss, tmp += kInterStride)
        for (int x = 0; x < w16; x += 16)
            store256(tmp + x, _mm256_sub_epi16(f.sums(src + x), offset));
}

template <int Taps, int Kind>
void interpAvx2(uint8_t* dst, ptrdiff_t ds, const uint8_t* src, ptrdiff_t ss, int w, int h, int fx, int fy) {
    // For w = 24 this is 16 and leaves 8 columns; for w = 12 it is 0 and the whole block goes to
    // SSE4.1. The leftover call comes before the loops because they move dst and src.
    const int w16 = w & ~15;
    if (w16 < w)
        sse().interp[Taps == 8 ? 0 : 1][Kind](dst + w16, ds, src + w16, ss, w - w16, h, fx, fy);
    if (!w16)
        return;
    // H reads only fx and V only fy. The last branch is HV; the table instantiates this template
    // for H, V and HV, and a copy kind would fall into that branch too.
    if constexpr (Kind == kInterpH) {
        const Horizontal<Taps> f(fx);
        // Half of 64, the sum of the taps: a flat 100 sums to 6400, and (6400 + 32) >> 6 is 100.
        const __m256i round = _mm256_set1_epi16(32);
        for (int y = 0; y < h; ++y, dst += ds, src += ss)
            for (int x = 0; x < w16; x += 16)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x),
                                 packPixels(_mm256_srai_epi16(_mm256_add_epi16(f.sums(src + x), round), 6)));
    } else if constexpr (Kind == kInterpV) {
        const Vertical<Taps> f(fy);
        const __m256i round = _mm256_set1_epi16(32);
        for (int y = 0; y < h; ++y, dst += ds, src += ss)
            for (int x = 0; x < w16; x += 16)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x),
                                 packPixels(_mm256_srai_epi16(_mm256_add_epi16(f.sums(src + x, ss), round), 6)));
    } else {
        // Holds the extra rows of the vertical filter on top of 64 output rows, so h may be at
        // most 64, and w16 at most kInterStride.
        alignas(32) int16_t tmp[(64 + Taps - 1) * kInterStride];
        horizontalPass<Taps>(tmp, src, ss, w16, h, fx);
        const VerticalOfIntermediate<Taps> f(fy);
        // Removes the first pass's offset and rounds in one addition. The vertical taps add up to
        // 64, so the sum carries -64 * kInterOffset, which the first term cancels; 1 << 11 is half
        // of what >> 12 divides by. A flat 100 gives 409600 + 2048 = 411648, and >> 12 is 100.
        const __m256i round = _mm256_set1_epi32((kInterOffset << 6) + (1 << 11));
        for (int y = 0; y < h; ++y, dst += ds)
            for (int x = 0; x < w16; x += 16) {
                __m256i lo, hi;
                f.sums(tmp + y * kInterStride + x, lo, hi);
                lo = _mm256_srai_epi32(_mm256_add_epi32(lo, round), 12);
                hi = _mm256_srai_epi32(_mm256_add_epi32(hi, round), 12);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), packPixels(_mm256_packs_epi32(lo, hi)));
            }
    }
}

template <int Taps, int Kind>
void interpInterAvx2(int16_t* dst, const uint8_t* src, ptrdiff_t ss, int w, int h, int fx, int fy) {
    const int w16 = w & ~15;
    // The SSE4.1 kernel writes whole groups of 8, so a leftover of 4 columns still fills 8 in the
    // plane. dst therefore has to be a plane with room for that, not a picture.
    if (w16 < w)
        sse().interpInter[Taps == 8 ? 0 : 1][Kind](dst + w16, src + w16, ss, w - w16, h, fx, fy);
    if (!w16)
        return;
    const __m256i offset = _mm256_set1_epi16(kInterOffset);
    if constexpr (Kind == kInterpCopy) {
        for (int y = 0; y < h; ++y, dst += kInterStride, src += ss)
            for (int x = 0; x < w16; x += 16) {
                const __m256i v = _mm256_cvtepu8_epi16(load128(src + x));
                // Brings a whole sample to the scale of a filtered one: 100 becomes 6400 -
                // kInterOffset, just what a filter gives over a flat 100. Later steps need not
                // know which kind made the samples.
                store256(dst + x, _mm256_sub_epi16(_mm256_slli_epi16(v, 6), offset));
            }
    } else if constexpr (Kind == kInterpH) {
        const Horizontal<Taps> f(fx);
        for (int y = 0; y < h; ++y, dst += kInterStride, src += ss)
            for (int x = 0; x < w16; x += 16)
                store256(dst + x, _mm256_sub_epi16(f.sums(src + x), offset));
    } else if constexpr (Kind == kInterpV) {
        const Vertical<Taps> f(fy);
        for (int y = 0; y < h; ++y, dst += kInterStride, src += ss)
            for (int x = 0; x < w16; x += 16)
                store256(dst + x, _mm256_sub_epi16(f.sums(src + x, ss), offset));
    } else {
        alignas(32) int16_t tmp[(64 + Taps - 1) * kInterStride];
        horizontalPass<Taps>(tmp, src, ss, w16, h, fx);
        const VerticalOfIntermediate<Taps> f(fy);
        for (int y = 0; y < h; ++y, dst += kInterStride)
            for (int x = 0; x < w16; x += 16) {
                __m256i lo, hi;
                f.sums(tmp + y * kInterStride + x, lo, hi);
                // The second pass multiplies the offset by 64 and >> 6 takes that back, so one
                // kInterOffset remains, as in the other kinds. The shift rounds down; rounding to
                // nearest is left to the step that makes pixels.
                store256(dst + x, _mm256_packs_epi32(_mm256_srai_epi32(lo, 6), _mm256_srai_epi32(hi, 6)));
            }
    }
}

// 16 pixels of the default bi-prediction from two rows of 16 intermediate
// samples.
inline __m128i average16(__m256i va, __m256i vb) {
    // madd by ones adds each interleaved pair in 32 bits, so the sum cannot overflow 16. The
    // constant gives back the offsets of both lists and adds half of 128: pixels 100 and 101 give
    // 6400 + 6464 + 64 = 12928, and >> 7 is 101.
    const __m256i ones = _mm256_set1_epi16(1), round = _mm256_set1_epi32(2 * kInterOffset + 64);
    const __m256i lo =
        _mm256_srai_epi32(_mm256_add_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi16(va, vb), ones), round), 7);
    const __m256i hi =
        _mm256_srai_epi32(_mm256_add_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi16(va, vb), ones), round), 7);
    return packPixels(_mm256_packs_epi32(lo, hi));
}

// The first list's intermediate samples, 16 at a time: from its plane, or
// widened on the fly from its whole-sample block in the picture.
struct PlaneRows {
    const int16_t* p;
    __m256i at(int x) const { return load256(p + x); }
    void next() { p += kInterStride; }
};
// Has the same at and next as PlaneRows, so filterAndAverage takes either one as Rows, resolved at
// compile time. at gives what the copy kind of interpInter would store, without a plane in
// between.
struct PixelRows {
    const uint8_t* p;
    ptrdiff_t stride;
    __m256i at(int x) const {
        const __m256i v = _mm256_cvtepu8_epi16(load128(p + x));
        return _mm256_sub_epi16(_mm256_slli_epi16(v, 6), _mm256_set1_epi16(kInterOffset));
    }
    void next() { p += stride; }
};

// The second list filtered and averaged with the first's samples in one
// pass: its intermediate samples never leave the registers.
template <int Taps, int Kind, class Rows>
void filterAndAverage(uint8_t* dst, ptrdiff_t ds, const uint8_t* src, ptrdiff_t ss, int w16, int h, int fx, int fy,
                      Rows other) {
    const __m256i offset = _mm256_set1_epi16(kInterOffset);
    // Captures by reference, so it follows dst and other as the loops move them; next has to be
    // called once per row, in step with dst.
    auto put = [&](int x, __m256i v) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), average16(other.at(x), v));
    };
    // Each branch makes its samples as interpInterAvx2 does for the same kind, but hands them to
    // put instead of storing them.
    if constexpr (Kind == kInterpCopy) {
        for (int y = 0; y < h; ++y, dst += ds, src += ss, other.next())
            for (int x = 0; x < w16; x += 16)
                put(x, _mm256_sub_epi16(_mm256_slli_epi16(_mm256_cvtepu8_epi16(load128(src + x)), 6), offset));
    } else if constexpr (Kind == kInterpH) {
        const Horizontal<Taps> f(fx);
        for (int y = 0; y < h; ++y, dst += ds, src += ss, other.next())
            for (int x = 0; x < w16; x += 16)
                put(x, _mm256_sub_epi16(f.sums(src + x), offset));
    } else if constexpr (Kind == kInterpV) {
        const Vertical<Taps> f(fy);
        for (int y = 0; y < h; ++y, dst += ds, src += ss, other.next())
            for (int x = 0; x < w16; x += 16)
                put(x, _mm256_sub_epi16(f.sums(src + x, ss), offset));
    } else {
        alignas(32) int16_t tmp[(64 + Taps - 1) * kInterStride];
        horizontalPass<Taps>(tmp, src, ss, w16, h, fx);
        const VerticalOfIntermediate<Taps> f(fy);
        for (int y = 0; y < h; ++y, dst += ds, other.next())
            for (int x = 0; x < w16; x += 16) {
                __m256i lo, hi;
                f.sums(tmp + y * kInterStride + x, lo, hi);
                put(x, _mm256_packs_epi32(_mm256_srai_epi32(lo, 6), _mm256_srai_epi32(hi, 6)));
            }
    }
}

template <int Taps, int Kind>
void interpBiAvx2(uint8_t* dst, ptrdiff_t ds, const uint8_t* src, ptrdiff_t ss, int w, int h, int fx, int fy,
                  const int16_t* other) {
    const int w16 = w & ~15;
    if (w16 < w) {
        // The leftover columns do pass through a plane. They are filtered into it from column 0
        // but averaged with other from column w16, hence the offset on one pointer and not on the
        // other.
        alignas(32) int16_t plane[64 * kInterStride];
        sse().interpInter[Taps == 8 ? 0 : 1][Kind](plane, src + w16, ss, w - w16, h, fx, fy);
        sse().biAverage(dst + w16, ds, other + w16, plane, w - w16, h);
    }
    if (w16)
        filterAndAverage<Taps, Kind>(dst, ds, src, ss, w16, h, fx, fy, PlaneRows{other});
}

template <int Taps, int Kind>
void interpBiPixelsAvx2(uint8_t* dst, ptrdiff_t ds, const uint8_t* src, ptrdiff_t ss, int w, int h, int fx, int fy,
                        const uint8_t* other, ptrdiff_t os) {
    const int w16 = w & ~15;
    // Here other is a block of pixels with its own stride os, so it moves by w16 bytes just as src
    // does.
    if (w16 < w)
        sse().interpBiPixels[Taps == 8 ? 0 : 1][Kind](dst + w16, ds, src + w16, ss, w - w16, h, fx, fy,
                                                      other + w16, os);
    if (w16)
        filterAndAverage<Taps, Kind>(dst, ds, src, ss, w16, h, fx, fy, PixelRows{other, os});
}

void biAverageAvx2(uint8_t* dst, ptrdiff_t ds, const int16_t* a, const int16_t* b, int w, int h) {
    const int w16 = w & ~15;
    if (w16 < w)
        sse().biAverage(dst + w16, ds, a + w16, b + w16, w - w16, h);
    const __m256i ones = _mm256_set1_epi16(1), round = _mm256_set1_epi32(2 * kInterOffset + 64);
    // The test of w16 ends the loop at once when all columns have gone to SSE4.1. The arithmetic
    // is that of average16.
    for (int y = 0; y < h && w16; ++y, dst += ds, a += kInterStride, b += kInterStride)
        for (int x = 0; x < w16; x += 16) {
            const __m256i va = load256(a + x), vb = load256(b + x);
            const __m256i lo = _mm256_srai_epi32(
                _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi16(va, vb), ones), round), 7);
            const __m256i hi = _mm256_srai_epi32(
                _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi16(va, vb), ones), round), 7);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), packPixels(_mm256_packs_epi32(lo, hi)));
        }
}

void averageCopiesAvx2(uint8_t* dst, ptrdiff_t ds, const uint8_t* a, ptrdiff_t as, const uint8_t* b, ptrdiff_t bs,
                       int w, int h) {
    // For two whole-sample blocks ((a << 6) + (b << 6) + 64) >> 7 equals (a + b + 1) >> 1, which
    // is what avg_epu8 computes. So nothing is widened and 32 bytes go at a time; 100 and 101 give
    // 101 either way.
    const int w32 = w & ~31;
    if (w32 < w)
        sse().averageCopies(dst + w32, ds, a + w32, as, b + w32, bs, w - w32, h);
    for (int y = 0; y < h && w32; ++y, dst += ds, a += as, b += bs)
        for (int x = 0; x < w32; x += 32)
            store256(dst + x, _mm256_avg_epu8(load256(a + x), load256(b + x)));
}

void weightUniAvx2(uint8_t* dst, ptrdiff_t ds, const int16_t* a, int w, int h, int weight, int offset,
                   int log2Wd) {
    const int w16 = w & ~15;
    if (w16 < w)
        sse().weightUni(dst + w16, ds, a + w16, w - w16, h, weight, offset, log2Wd);
    // Each sample is paired with a zero, so madd yields the 32-bit product of sample and weight
    // alone. The weight must fit in a signed 16-bit word.
    const __m256i wv = wordPair(weight, 0), zero = _mm256_setzero_si256();
    // Cancels the -kInterOffset * weight in each product and adds half of the divisor, so log2Wd
    // must be at least 1. Pixel 100 with weight 64, log2Wd 12 and offset 5 gives (409600 + 2048)
    // >> 12 = 100, then 105.
    const __m256i add = _mm256_set1_epi32(kInterOffset * weight + (1 << (log2Wd - 1)));
    const __m128i shift = _mm_cvtsi32_si128(log2Wd);
    const __m256i off = _mm256_set1_epi32(offset);
    for (int y = 0; y < h && w16; ++y, dst += ds, a += kInterStride)
        for (int x = 0; x < w16; x += 16) {
            const __m256i v = load256(a + x);
            __m256i lo = _mm256_madd_epi16(_mm256_unpacklo_epi16(v, zero), wv);
            __m256i hi = _mm256_madd_epi16(_mm256_unpackhi_epi16(v, zero), wv);
            lo = _mm256_add_epi32(_mm256_sra_epi32(_mm256_add_epi32(lo, add), shift), off);
            hi = _mm256_add_epi32(_mm256_sra_epi32(_mm256_add_epi32(hi, add), shift), off);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), packPixels(_mm256_packs_epi32(lo, hi)));
        }
}

void weightBiAvx2(uint8_t* dst, ptrdiff_t ds, const int16_t* a, const int16_t* b, int w, int h, int w0, int w1,
                  int offsetSum, int log2Wd) {
    const int w16 = w & ~15;
    if (w16 < w)
        sse().weightBi(dst + w16, ds, a + w16, b + w16, w - w16, h, w0, w1, offsetSum, log2Wd);
    const __m256i wv = wordPair(w0, w1);
    // Gives back both offsets, each times its weight, and adds the pixel offsets and the rounding
    // ahead of the shift. The product with 1 << log2Wd also serves a negative offsetSum + 1. With
    // both weights 1, log2Wd 6 and offsetSum 4, pixels 100 and 101 give (12864 + 320) >> 7 = 103.
    const __m256i add = _mm256_set1_epi32(kInterOffset * (w0 + w1) + (offsetSum + 1) * (1 << log2Wd));
    const __m128i shift = _mm_cvtsi32_si128(log2Wd + 1);
    for (int y = 0; y < h && w16; ++y, dst += ds, a += kInterStride, b += kInterStride)
        for (int x = 0; x < w16; x += 16) {
            const __m256i va = load256(a + x), vb = load256(b + x);
            const __m256i lo = _mm256_sra_epi32(
                _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi16(va, vb), wv), add), shift);
            const __m256i hi = _mm256_sra_epi32(
                _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi16(va, vb), wv), add), shift);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), packPixels(_mm256_packs_epi32(lo, hi)));
        }
}

// Adds signed byte offsets to 32 samples, clipped to 0..255 (in-lane
// unpacking and packing keep the samples' order).
inline __m256i addOffsets(__m256i v, __m256i off) {
    // sign is 0xFF under a negative offset and 0 otherwise; as the high byte in the unpack it
    // sign-extends the offset to 16 bits. 250 + 7 then packs to 255 and 3 - 7 to 0.
    const __m256i zero = _mm256_setzero_si256(), sign = _mm256_cmpgt_epi8(zero, off);
    const __m256i lo = _mm256_add_epi16(_mm256_unpacklo_epi8(v, zero), _mm256_unpacklo_epi8(off, sign));
    const __m256i hi = _mm256_add_epi16(_mm256_unpackhi_epi8(v, zero), _mm256_unpackhi_epi8(off, sign));
    return _mm256_packus_epi16(lo, hi);
}

void saoBandAvx2(uint8_t* dst, ptrdiff_t ds, const uint8_t* src, ptrdiff_t ss, int w, int h, const int8_t* band) {
    const int w32 = w & ~31;
    if (w32 < w)
        sse().saoBand(dst + w32, ds, src + w32, ss, w - w32, h, band);
    if (!w32)
        return;
    // band has 32 entries, one for each value of sample >> 3. shuffle_epi8 reaches only 16 bytes,
    // so the table is split in two, each half repeated in both lanes.
    const __m256i tableLo = _mm256_broadcastsi128_si256(load128(band));
    const __m256i tableHi = _mm256_broadcastsi128_si256(load128(band + 16));
    const __m256i mask = _mm256_set1_epi8(31), fifteen = _mm256_set1_epi8(15);
    for (int y = 0; y < h; ++y, dst += ds, src += ss)
        for (int x = 0; x < w32; x += 32) {
            const __m256i v = load256(src + x);
            // There is no shift on bytes, so words are shifted and the mask drops the bits that
            // came in from the neighbouring byte. Sample 200 gives band 25.
            const __m256i idx = _mm256_and_si256(_mm256_srli_epi16(v, 3), mask);
            // The lookup uses the low four bits of the index, so band 25 reads entry 9 of both
            // halves; as 25 > 15 the blend keeps the one from tableHi, band[25].
            const __m256i off =
                _mm256_blendv_epi8(_mm256_shuffle_epi8(tableLo, idx), _mm256_shuffle_epi8(tableHi, idx),
                                   _mm256_cmpgt_epi8(idx, fifteen));
            store256(dst + x, addOffsets(v, off));
        }
}

template <int Class>
void saoEdgeAvx2(uint8_t* dst, ptrdiff_t ds, const uint8_t* src, ptrdiff_t ss, int w, int h, const int8_t* table) {
    const int w32 = w & ~31;
    if (w32 < w)
        sse().saoEdge[Class](dst + w32, ds, src + w32, ss, w - w32, h, table);
    if (!w32)
        return;
    static constexpr int kDx[4] = {-1, 0, -1, 1}, kDy[4] = {0, -1, -1, -1};
    // The two neighbours lie at +a and -a: left and right for class 0, above and below for 1, the
    // diagonals for 2 and 3. They are read from src, also just outside the block, so dst must not
    // overlap src, or finished output would enter later comparisons.
    const ptrdiff_t a = kDy[Class] * ss + kDx[Class];
    // The table has five entries but the load takes 16 bytes; the copy keeps the load from reading
    // past its end.
    alignas(16) int8_t padded[16] = {};
    for (int i = 0; i < 5; ++i)
        padded[i] = table[i];
    const __m256i lookup = _mm256_broadcastsi128_si256(load128(padded));
    // AVX2 compares bytes only as signed. Flipping the top bit keeps the unsigned order: 200 and
    // 100 become 72 and -28, so 200 stays the larger.
    const __m256i flip = _mm256_set1_epi8(static_cast<char>(0x80)), two = _mm256_set1_epi8(2);
    for (int y = 0; y < h; ++y, dst += ds, src += ss)
        for (int x = 0; x < w32; x += 32) {
            const __m256i v = load256(src + x);
            const __m256i c = _mm256_xor_si256(v, flip);
            const __m256i n0 = _mm256_xor_si256(load256(src + x + a), flip);
            const __m256i n1 = _mm256_xor_si256(load256(src + x - a), flip);
            // Sign(c - n) as bytes: (n > c) - (c > n), with both compares giving -1 for true.
            const __m256i s0 = _mm256_sub_epi8(_mm256_cmpgt_epi8(n0, c), _mm256_cmpgt_epi8(c, n0));
            const __m256i s1 = _mm256_sub_epi8(_mm256_cmpgt_epi8(n1, c), _mm256_cmpgt_epi8(c, n1));
            // 0 for a sample below both neighbours, 4 for one above both, 2 for a flat spot or a
            // slope. A 10 between 12 and 10 gives 2 - 1 + 0 = 1.
            const __m256i idx = _mm256_add_epi8(_mm256_add_epi8(two, s0), s1);
            store256(dst + x, addOffsets(v, _mm256_shuffle_epi8(lookup, idx)));
        }
}

}  // namespace

// The first index is 0 for 8 taps and 1 for 4, as the leftover calls above assume when they index
// the SSE4.1 table. Entries not named here, such as the copy kind of interp, keep what the table
// already held.
void fillAvx2InterKernels(Kernels& k) {
    k.interp[0][kInterpH] = interpAvx2<8, kInterpH>;
    k.interp[0][kInterpV] = interpAvx2<8, kInterpV>;
    k.interp[0][kInterpHV] = interpAvx2<8, kInterpHV>;
    k.interp[1][kInterpH] = interpAvx2<4, kInterpH>;
    k.interp[1][kInterpV] = interpAvx2<4, kInterpV>;
    k.interp[1][kInterpHV] = interpAvx2<4, kInterpHV>;
    k.interpInter[0][kInterpCopy] = interpInterAvx2<8, kInterpCopy>;
    k.interpInter[0][kInterpH] = interpInterAvx2<8, kInterpH>;
    k.interpInter[0][kInterpV] = interpInterAvx2<8, kInterpV>;
    k.interpInter[0][kInterpHV] = interpInterAvx2<8, kInterpHV>;
    k.interpInter[1][kInterpCopy] = interpInterAvx2<4, kInterpCopy>;
    k.interpInter[1][kInterpH] = interpInterAvx2<4, kInterpH>;
    k.interpInter[1][kInterpV] = interpInterAvx2<4, kInterpV>;
    k.interpInter[1][kInterpHV] = interpInterAvx2<4, kInterpHV>;
    k.interpBi[0][kInterpCopy] = interpBiAvx2<8, kInterpCopy>;
    k.interpBi[0][kInterpH] = interpBiAvx2<8, kInterpH>;
    k.interpBi[0][kInterpV] = interpBiAvx2<8, kInterpV>;
    k.interpBi[0][kInterpHV] = interpBiAvx2<8, kInterpHV>;
    k.interpBi[1][kInterpCopy] = interpBiAvx2<4, kInterpCopy>;
    k.interpBi[1][kInterpH] = interpBiAvx2<4, kInterpH>;
    k.interpBi[1][kInterpV] = interpBiAvx2<4, kInterpV>;
    k.interpBi[1][kInterpHV] = interpBiAvx2<4, kInterpHV>;
    k.interpBiPixels[0][kInterpCopy] = interpBiPixelsAvx2<8, kInterpCopy>;
    k.interpBiPixels[0][kInterpH] = interpBiPixelsAvx2<8, kInterpH>;
    k.interpBiPixels[0][kInterpV] = interpBiPixelsAvx2<8, kInterpV>;
    k.interpBiPixels[0][kInterpHV] = interpBiPixelsAvx2<8, kInterpHV>;
    k.interpBiPixels[1][kInterpCopy] = interpBiPixelsAvx2<4, kInterpCopy>;
    k.interpBiPixels[1][kInterpH] = interpBiPixelsAvx2<4, kInterpH>;
    k.interpBiPixels[1][kInterpV] = interpBiPixelsAvx2<4, kInterpV>;
    k.interpBiPixels[1][kInterpHV] = interpBiPixelsAvx2<4, kInterpHV>;
    k.biAverage = biAverageAvx2;
    k.averageCopies = averageCopiesAvx2;
    k.weightUni = weightUniAvx2;
    k.weightBi = weightBiAvx2;
    k.saoBand = saoBandAvx2;
    k.saoEdge[0] = saoEdgeAvx2<0>;
    k.saoEdge[1] = saoEdgeAvx2<1>;
    k.saoEdge[2] = saoEdgeAvx2<2>;
    k.saoEdge[3] = saoEdgeAvx2<3>;
}

}  // namespace hevdec
