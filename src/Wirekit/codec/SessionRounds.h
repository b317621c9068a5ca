// The session cipher's 16 cycles, unrolled at compile time: every cycle's two
// sums and key words are constants, and each step works on several
// independent blocks at once (blocks are not chained). Written once over a
// lane type, so that the scalar and the vector kernels share them: Ops gives
// the lane type V (one 32-bit word, or a vector of them) and add, sub, bxor,
// mix (v >> 5 xor v << 4) and splat<constant>.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

namespace wk {
namespace session {

constexpr uint32_t kDelta = 0x9E3779B9u;
constexpr size_t kCycles = 16;
constexpr size_t kBlockSize = 8;

// y += mix(z) + k[sum & 3] + (sum ^ z); sum += delta;
// z += mix(y) + k[(sum >> 11) & 3] + (sum ^ y)
// The key word is added to the word being changed first, off the chain that
// runs from one word to the other.
template <class Ops, size_t C, size_t... L>
inline void encipherCycle(typename Ops::V* y, typename Ops::V* z, const typename Ops::V* k,
                          std::index_sequence<L...>) {
    constexpr uint32_t s0 = kDelta * uint32_t(C);
    constexpr uint32_t s1 = kDelta * uint32_t(C + 1);
    ((y[L] = Ops::add(Ops::add(y[L], k[s0 & 3]),
                      Ops::add(Ops::mix(z[L]), Ops::bxor(z[L], Ops::template splat<s0>())))),
     ...);
    ((z[L] = Ops::add(Ops::add(z[L], k[(s1 >> 11) & 3]),
                      Ops::add(Ops::mix(y[L]), Ops::bxor(y[L], Ops::template splat<s1>())))),
     ...);
}

// The same cycle undone; `nk` holds the key words negated, so that the one
// subtraction is the chain's own and the constants are added.
template <class Ops, size_t C, size_t... L>
inline void decipherCycle(typename Ops::V* y, typename Ops::V* z, const typename Ops::V* nk,
                          std::index_sequence<L...>) {
    constexpr uint32_t s0 = kDelta * uint32_t(C);
    constexpr uint32_t s1 = kDelta * uint32_t(C + 1);
    ((z[L] = Ops::sub(Ops::add(z[L], nk[(s1 >> 11) & 3]),
                      Ops::add(Ops::mix(y[L]), Ops::bxor(y[L], Ops::template splat<s1>())))),
     ...);
    ((y[L] = Ops::sub(Ops::add(y[L], nk[s0 & 3]),
                      Ops::add(Ops::mix(z[L]), Ops::bxor(z[L], Ops::template splat<s0>())))),
     ...);
}

template <class Ops, size_t Lanes, size_t... C>
inline void encipherCycles(typename Ops::V* y, typename Ops::V* z, const typename Ops::V* k,
                           std::index_sequence<C...>) {
    (encipherCycle<Ops, C>(y, z, k, std::make_index_sequence<Lanes>()), ...);
}

template <class Ops, size_t Lanes, size_t... C>
inline void decipherCycles(typename Ops::V* y, typename Ops::V* z, const typename Ops::V* nk,
                           std::index_sequence<C...>) {
    (decipherCycle<Ops, kCycles - 1 - C>(y, z, nk, std::make_index_sequence<Lanes>()), ...);
}

// All 16 cycles on `Lanes` independent (y, z) pairs: with the key words `k`,
// or undone with the key words negated (`nk`).
template <class Ops, size_t Lanes>
inline void encipherLanes(typename Ops::V* y, typename Ops::V* z, const typename Ops::V* k) {
    encipherCycles<Ops, Lanes>(y, z, k, std::make_index_sequence<kCycles>());
}
template <class Ops, size_t Lanes>
inline void decipherLanes(typename Ops::V* y, typename Ops::V* z, const typename Ops::V* nk) {
    decipherCycles<Ops, Lanes>(y, z, nk, std::make_index_sequence<kCycles>());
}

// Kernels: `blocks` whole 8-byte blocks from `in` to `out` (the same buffer,
// or two that do not overlap), with the key as four words.
using BlockKernel = void (*)(const uint8_t* in, uint8_t* out, size_t blocks, const uint32_t key[4]);

struct Kernels {
    BlockKernel encipher;
    BlockKernel decipher;
};

// One word at a time, the plain C path every CPU runs.
extern const Kernels kScalarKernels;
#if defined(WIREKIT_HAVE_AVX2)
// Eight blocks per register (AVX2); only where the CPU offers it.
extern const Kernels kAvx2Kernels;
#endif

}  // namespace session
}  // namespace wk
