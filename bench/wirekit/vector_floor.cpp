// The session cipher's vector floor: its rounds alone, on blocks that stay in
// registers (no loads, stores, tails or calls). Built for AVX2.
#include "vector_floor.h"

#include "codec/SessionVector.h"

namespace benchfloor {

uint32_t decipherInRegisters(size_t steps, const uint32_t key[4]) {
    using wk::session::VectorOps;
    __m256i nk[4];  // deciphering takes the key words negated
    for (int i = 0; i < 4; ++i)
        nk[i] = _mm256_set1_epi32(int(0u - key[i]));
    // Four registers' worth at a time, so that the rounds' throughput and not
    // one chain's latency sets the pace.
    __m256i y[kGroupsPerStep], z[kGroupsPerStep];
    for (size_t g = 0; g < kGroupsPerStep; ++g) {
        y[g] = _mm256_set1_epi32(int(g));
        z[g] = _mm256_set1_epi32(int(g * 7));
    }
    for (size_t s = 0; s < steps; ++s)
        wk::session::decipherLanes<VectorOps, kGroupsPerStep>(y, z, nk);
    __m256i all = _mm256_setzero_si256();
    for (size_t g = 0; g < kGroupsPerStep; ++g)
        all = _mm256_xor_si256(all, _mm256_xor_si256(y[g], z[g]));
    return uint32_t(_mm256_extract_epi32(all, 0)) ^ uint32_t(_mm256_extract_epi32(all, 7));
}

}  // namespace benchfloor
