// The session cipher with AVX2: eight blocks per register, their y words in
// one and their z words in another, four registers' worth per step (so that
// the rounds' throughput, not one chain's latency, sets the pace). This file
// is built for AVX2 and runs only where the CPU offers it; what it shares with
// other files (the lane of SessionVector.h) it shares only with files built
// the same way.
#include "SessionVector.h"

namespace wk {
namespace session {
namespace {

constexpr size_t kGroupBlocks = 8;  // blocks per register
constexpr size_t kGroupBytes = kGroupBlocks * kBlockSize;

// 64 bytes (y0 z0 y1 z1 ... y7 z7) into the y words and the z words, each in
// the lane order 0 1 4 5 2 3 6 7; `store` puts them back the same way.
inline void load(const uint8_t* p, __m256i& y, __m256i& z) {
    const __m256i a = _mm256_shuffle_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), 0xD8);
    const __m256i b = _mm256_shuffle_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32)), 0xD8);
    y = _mm256_unpacklo_epi64(a, b);
    z = _mm256_unpackhi_epi64(a, b);
}

inline void store(uint8_t* p, __m256i y, __m256i z) {
    const __m256i a = _mm256_unpacklo_epi32(y, z);  // y0 z0 y1 z1 | y2 z2 y3 z3
    const __m256i b = _mm256_unpackhi_epi32(y, z);  // y4 z4 y5 z5 | y6 z6 y7 z7
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), a);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + 32), b);
}

// `k`: the key words to encipher, negated to decipher.
template <size_t Groups, bool Encipher>
inline void run(const uint8_t* in, uint8_t* out, const __m256i* k) {
    __m256i y[Groups], z[Groups];
    for (size_t g = 0; g < Groups; ++g)
        load(in + kGroupBytes * g, y[g], z[g]);
    if (Encipher)
        encipherLanes<VectorOps, Groups>(y, z, k);
    else
        decipherLanes<VectorOps, Groups>(y, z, k);
    for (size_t g = 0; g < Groups; ++g)
        store(out + kGroupBytes * g, y[g], z[g]);
}

template <bool Encipher>
void blocks(const uint8_t* in, uint8_t* out, size_t n, const uint32_t key[4]) {
    __m256i k[4];
    for (int i = 0; i < 4; ++i)
        k[i] = _mm256_set1_epi32(int(Encipher ? key[i] : 0u - key[i]));
    size_t i = 0;
    for (; i + 4 * kGroupBlocks <= n; i += 4 * kGroupBlocks)
        run<4, Encipher>(in + kBlockSize * i, out + kBlockSize * i, k);
    if (i + 2 * kGroupBlocks <= n) {
        run<2, Encipher>(in + kBlockSize * i, out + kBlockSize * i, k);
        i += 2 * kGroupBlocks;
    }
    if (i + kGroupBlocks <= n) {
        run<1, Encipher>(in + kBlockSize * i, out + kBlockSize * i, k);
        i += kGroupBlocks;
    }
    // Fewer than eight blocks left: word by word.
    if (i < n) {
        const BlockKernel rest = Encipher ? kScalarKernels.encipher : kScalarKernels.decipher;
        rest(in + kBlockSize * i, out + kBlockSize * i, n - i, key);
    }
}

}  // namespace

const Kernels kAvx2Kernels = {blocks<true>, blocks<false>};

}  // namespace session
}  // namespace wk
