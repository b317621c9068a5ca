// The session cipher's vector lane (eight 32-bit words of AVX2) for the
// unrolled rounds. Included only by files built for AVX2.
#pragma once

#include <immintrin.h>

#include "SessionRounds.h"

namespace wk {
namespace session {

struct VectorOps {
    using V = __m256i;
    static V add(V a, V b) { return _mm256_add_epi32(a, b); }
    static V sub(V a, V b) { return _mm256_sub_epi32(a, b); }
    static V bxor(V a, V b) { return _mm256_xor_si256(a, b); }
    static V mix(V v) { return _mm256_xor_si256(_mm256_srli_epi32(v, 5), _mm256_slli_epi32(v, 4)); }
    template <uint32_t C>
    static V splat() {
        return _mm256_set1_epi32(int(C));
    }
};

}  // namespace session
}  // namespace wk
