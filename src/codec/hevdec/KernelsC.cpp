// Plain C versions of every sample kernel, and the choice of kernels.
#include "codec/hevdec/Kernels.h"

#include <cstring>

namespace hevdec {

namespace {

void storePcmC(uint8_t* dst, ptrdiff_t stride, int size, const uint8_t* src, int depth) {
    if (depth == 8) {
        for (int y = 0; y < size; ++y)
            std::memcpy(dst + y * stride, src + y * size, static_cast<size_t>(size));
        return;
    }
    const int shift = 8 - depth;
    uint32_t acc = 0;
    int bits = 0;
    for (int y = 0; y < size; ++y) {
        uint8_t* row = dst + y * stride;
        for (int x = 0; x < size; ++x) {
            while (bits < depth) {
                acc = (acc << 8) | *src++;
                bits += 8;
            }
            bits -= depth;
            row[x] = static_cast<uint8_t>(((acc >> bits) & ((1u << depth) - 1)) << shift);
        }
    }
}

void copyRowC(uint8_t* dst, const uint8_t* src, int count) { std::memcpy(dst, src, static_cast<size_t>(count)); }

Kernels selectKernels() {
    Kernels k;
    fillPlainKernels(k);
    return k;
}

}  // namespace

void fillPlainKernels(Kernels& k) {
    k.storePcm = storePcmC;
    k.copyRow = copyRowC;
}

const Kernels& kernels() {
    static const Kernels chosen = selectKernels();
    return chosen;
}

}  // namespace hevdec
