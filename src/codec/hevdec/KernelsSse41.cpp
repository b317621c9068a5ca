// SSE4.1 versions of the sample kernels (compiled with -msse4.1 alone; the
// table takes them only when the CPU has the set).
#include "codec/hevdec/Kernels.h"

#include "codec/hevdec/TransformMatrix.h"

#include <smmintrin.h>

#include <cstring>

namespace hevdec {

namespace {

// Wraps 128-bit integer vectors as a type the transform templates take as a parameter, then enters
// the resulting kernels in a function table. The templates are included after this struct and
// inside the unnamed namespace, so their instantiations stay local to this translation unit.
struct Vec128 {
    using T = __m128i;
    static constexpr int kLanes16 = 8;
    static T zero() { return _mm_setzero_si128(); }
    static T load16(const int16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
    static void store16(int16_t* p, T v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
    static T set1_32(int32_t v) { return _mm_set1_epi32(v); }
    static T unpacklo16(T a, T b) { return _mm_unpacklo_epi16(a, b); }
    static T unpackhi16(T a, T b) { return _mm_unpackhi_epi16(a, b); }
    // On operands interleaved by the unpack calls, each 32-bit lane becomes a0*c0 + b0*c1, one
    // step of a matrix product.
    static T madd(T a, T b) { return _mm_madd_epi16(a, b); }
    static T add32(T a, T b) { return _mm_add_epi32(a, b); }
    static T sub32(T a, T b) { return _mm_sub_epi32(a, b); }
    // The count is a template parameter because the intrinsic wants an immediate; the sign is
    // kept, so -5 shifted by 1 gives -3.
    template <int S>
    static T srai32(T a) {
        return _mm_srai_epi32(a, S);
    }
    // Saturates instead of wrapping: 40000 becomes 32767. The lanes of a land in the low half.
    static T packs32(T a, T b) { return _mm_packs_epi32(a, b); }
};

#include "codec/hevdec/KernelsSimd.inl"

}  // namespace

void fillSse41Kernels(Kernels& k) {
    // The index is log2 of the block size minus 2, so 4x4 is 0 and 32x32 is 3.
    k.idct[0] = transform4x4Sse<false>;
    k.idct[1] = idctFull<Vec128, 8>;
    k.idct[2] = idctFull<Vec128, 16>;
    k.idct[3] = idctFull<Vec128, 32>;
    k.idctFirstSubblock[0] = transform4x4Sse<false>;
    k.idctFirstSubblock[1] = idctFull<Vec128, 8>;
    k.idctFirstSubblock[2] = idctFirstSubblock<Vec128, 16>;
    k.idctFirstSubblock[3] = idctFirstSubblock<Vec128, 32>;
    k.idctBounded[1] = idctBounded<Vec128, 8>;
    k.idctBounded[2] = idctBounded<Vec128, 16>;
    k.idctBounded[3] = idctBounded<Vec128, 32>;
    k.addValue[0] = addValueSse<4>;
    k.addValue[1] = addValueSse<8>;
    k.addValue[2] = addValueSse<16>;
    k.addValue[3] = addValueSse<32>;
    k.idst4 = transform4x4Sse<true>;
    k.transformSkip4 = transformSkip4Sse;
    k.bypassAdd[0] = bypassAddSse<4>;
    k.bypassAdd[1] = bypassAddSse<8>;
    k.bypassAdd[2] = bypassAddSse<16>;
    k.bypassAdd[3] = bypassAddSse<32>;
    // Slot 0 of planar and angular is not assigned here.
    k.planar[1] = planarSse<8>;
    k.planar[2] = planarSse<16>;
    k.planar[3] = planarSse<32>;
    k.angular[1] = angularSse<8>;
    k.angular[2] = angularSse<16>;
    k.angular[3] = angularSse<32>;
    fillSse41InterKernels(k);
}

}  // namespace hevdec
