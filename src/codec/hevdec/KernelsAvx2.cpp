// AVX2 versions of the sample kernels (compiled with -mavx2 alone; the table
// takes them only when the CPU has the set). The inverse transforms of 16x16
// and 32x32 blocks work on sixteen columns at once; the rest comes from the
// SSE4.1 set, whose shapes fill 128 bits already.
#include "codec/hevdec/Kernels.h"

#include "codec/hevdec/TransformMatrix.h"

#include <immintrin.h>

#include <cstring>

namespace hevdec {

namespace {

// Fills the table entries that gain from 256-bit vectors, on top of the SSE4.1 set: the 16x16 and
// 32x32 inverse DCTs, the 32-sample angular and add-value kernels, and the inter kernels set in
// another file. Vec256 wraps the intrinsics under neutral names so that the templates of
// KernelsSimd.inl, included after it, can be built for this width. fillAvx2Kernels is the one
// function visible outside; it must run only on a CPU that has AVX2.
struct Vec256 {
    using T = __m256i;
    static constexpr int kLanes16 = 16;
    static T zero() { return _mm256_setzero_si256(); }
    static T load16(const int16_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
    static void store16(int16_t* p, T v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
    static T set1_32(int32_t v) { return _mm256_set1_epi32(v); }
    // Per 128-bit lane; packs32 below puts the columns back in order.
    static T unpacklo16(T a, T b) { return _mm256_unpacklo_epi16(a, b); }
    static T unpackhi16(T a, T b) { return _mm256_unpackhi_epi16(a, b); }
    static T madd(T a, T b) { return _mm256_madd_epi16(a, b); }
    static T add32(T a, T b) { return _mm256_add_epi32(a, b); }
    static T sub32(T a, T b) { return _mm256_sub_epi32(a, b); }
    template <int S>
    static T srai32(T a) {
        return _mm256_srai_epi32(a, S);
    }
    // Narrows to 16 bits with signed saturation, so values outside -32768..32767 are clipped
    // rather than wrapped.
    static T packs32(T a, T b) { return _mm256_packs_epi32(a, b); }
};

#include "codec/hevdec/KernelsSimd.inl"

// Angular rows of 32 samples, 32 at a time.
void angular32Avx2(uint8_t* dst, ptrdiff_t stride, const uint8_t* ref, int angle, bool transposed) {
    // Columns are predicted as rows here first and transposed at the end, because the vector code
    // can only write along a row.
    alignas(32) uint8_t tmp[32 * 32];
    uint8_t* out = transposed ? tmp : dst;
    const ptrdiff_t outStride = transposed ? 32 : stride;
    const __m256i round = _mm256_set1_epi16(16);
    for (int y = 0; y < 32; ++y) {
        const int pos = (y + 1) * angle;
        // The shift rounds down for negative angles too: pos -5 gives index -1 and fraction 27, so
        // the row starts from ref[0] and ref[1].
        const uint8_t* r = ref + (pos >> 5) + 1;
        const int fact = pos & 31;
        uint8_t* row = out + y * outStride;
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r));
        // At angle 32 the last row starts at ref[33]; loading r + 1 there would read past ref[64],
        // the end of the main line.
        if (fact == 0) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(row), a);
            continue;
        }
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r + 1));
        // Each 16-bit lane holds the weight of a in its low byte and that of b in its high byte,
        // matching the interleaved samples.
        const __m256i w = _mm256_set1_epi16(static_cast<int16_t>((fact << 8) | (32 - fact)));
        const __m256i lo =
            _mm256_srli_epi16(_mm256_add_epi16(_mm256_maddubs_epi16(_mm256_unpacklo_epi8(a, b), w), round), 5);
        const __m256i hi =
            _mm256_srli_epi16(_mm256_add_epi16(_mm256_maddubs_epi16(_mm256_unpackhi_epi8(a, b), w), round), 5);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(row), _mm256_packus_epi16(lo, hi));
    }
    if (transposed)
        for (int by = 0; by < 32; by += 8)
            for (int bx = 0; bx < 32; bx += 8)
                transposeBytes8x8(tmp + by * 32 + bx, 32, dst + bx * stride + by, stride);
}

void addValue32Avx2(uint8_t* dst, ptrdiff_t stride, int value) {
    const int mag = value < 0 ? -value : value;
    // Saturating arithmetic does the clipping, so a magnitude above 255 can be cut to 255: -300
    // still takes any sample to 0.
    const __m256i v = _mm256_set1_epi8(static_cast<char>(mag > 255 ? 255 : mag));
    for (int y = 0; y < 32; ++y) {
        __m256i* row = reinterpret_cast<__m256i*>(dst + y * stride);
        const __m256i p = _mm256_loadu_si256(row);
        _mm256_storeu_si256(row, value >= 0 ? _mm256_adds_epu8(p, v) : _mm256_subs_epu8(p, v));
    }
}

}  // namespace

void fillAvx2Kernels(Kernels& k) {
    // This must come first, since it would overwrite the entries set below; those not set again
    // keep their earlier kernels.
    fillSse41Kernels(k);
    k.idct[2] = idctFull<Vec256, 16>;
    k.idct[3] = idctFull<Vec256, 32>;
    k.idctFirstSubblock[2] = idctFirstSubblock<Vec256, 16>;
    k.idctFirstSubblock[3] = idctFirstSubblock<Vec256, 32>;
    k.idctBounded[2] = idctBounded<Vec256, 16>;
    k.idctBounded[3] = idctBounded<Vec256, 32>;
    k.addValue[3] = addValue32Avx2;
    k.angular[3] = angular32Avx2;
    fillAvx2InterKernels(k);
}

}  // namespace hevdec
