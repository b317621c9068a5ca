// The session cipher on 32-bit words, two blocks at a time.
#include <cstring>

#include "SessionRounds.h"

namespace wk {
namespace session {
namespace {

struct WordOps {
    using V = uint32_t;
    static V add(V a, V b) { return a + b; }
    static V sub(V a, V b) { return a - b; }
    static V bxor(V a, V b) { return a ^ b; }
    static V mix(V v) { return (v >> 5) ^ (v << 4); }
    template <uint32_t C>
    static V splat() {
        return C;
    }
};

inline uint32_t loadLe32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    v = __builtin_bswap32(v);
#endif
    return v;
}

inline void storeLe32(uint8_t* p, uint32_t v) {
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    v = __builtin_bswap32(v);
#endif
    std::memcpy(p, &v, 4);
}

// `k`: the key words to encipher, negated to decipher.
template <size_t Lanes, bool Encipher>
inline void run(const uint8_t* in, uint8_t* out, const uint32_t* k) {
    uint32_t y[Lanes], z[Lanes];
    for (size_t l = 0; l < Lanes; ++l) {
        y[l] = loadLe32(in + kBlockSize * l);
        z[l] = loadLe32(in + kBlockSize * l + 4);
    }
    if (Encipher)
        encipherLanes<WordOps, Lanes>(y, z, k);
    else
        decipherLanes<WordOps, Lanes>(y, z, k);
    for (size_t l = 0; l < Lanes; ++l) {
        storeLe32(out + kBlockSize * l, y[l]);
        storeLe32(out + kBlockSize * l + 4, z[l]);
    }
}

// Two blocks per step keep the ALUs busy while one block's chain waits.
template <bool Encipher>
void blocks(const uint8_t* in, uint8_t* out, size_t n, const uint32_t key[4]) {
    uint32_t k[4];
    for (int i = 0; i < 4; ++i)
        k[i] = Encipher ? key[i] : 0u - key[i];
    size_t i = 0;
    for (; i + 2 <= n; i += 2)
        run<2, Encipher>(in + kBlockSize * i, out + kBlockSize * i, k);
    if (i < n)
        run<1, Encipher>(in + kBlockSize * i, out + kBlockSize * i, k);
}

}  // namespace

const Kernels kScalarKernels = {blocks<true>, blocks<false>};

}  // namespace session
}  // namespace wk
