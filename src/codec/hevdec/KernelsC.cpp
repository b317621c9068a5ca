// Plain C versions of every sample kernel, and the choice of kernels.
#include "codec/hevdec/Kernels.h"

#include "codec/hevdec/TransformMatrix.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace hevdec {

namespace {

uint8_t clip8(int v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }
int16_t clip16(int v) { return static_cast<int16_t>(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }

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

// One N-point inverse DCT by even-odd decomposition: out[n] for n < N from
// in[k * step] for k < N, of which only the first `nz` can be non-zero.
template <int N>
void inverseDct1d(const int32_t* in, int step, int nz, int32_t* out) {
    constexpr int log2N = N == 4 ? 2 : N == 8 ? 3 : N == 16 ? 4 : 5;
    if constexpr (N == 4) {
        const int32_t e0 = 64 * (in[0] + in[2 * step]), e1 = 64 * (in[0] - in[2 * step]);
        const int32_t o0 = 83 * in[step] + 36 * in[3 * step], o1 = 36 * in[step] - 83 * in[3 * step];
        out[0] = e0 + o0;
        out[1] = e1 + o1;
        out[2] = e1 - o1;
        out[3] = e0 - o0;
    } else {
        int32_t even[N / 2];
        inverseDct1d<N / 2>(in, 2 * step, (nz + 1) / 2, even);
        for (int n = 0; n < N / 2; ++n) {
            int32_t odd = 0;
            for (int k = 1; k < nz; k += 2)
                odd += kDct.at(log2N, k, n) * in[k * step];
            out[n] = even[n] + odd;
            out[N - 1 - n] = even[n] - odd;
        }
    }
}

// The two stages of clause 8.6.4.2 over the top-left `nz` x `nz` coefficients.
template <int N>
void idctAddC(uint8_t* dst, ptrdiff_t stride, const int16_t* coeffs, int nz) {
    int16_t mid[N * N];  // first-stage output, row y, column x
    int32_t col[N], res[N];
    std::memset(mid, 0, sizeof mid);
    for (int x = 0; x < nz; ++x) {
        int32_t in[N];
        for (int k = 0; k < N; ++k)
            in[k] = coeffs[k * N + x];
        inverseDct1d<N>(in, 1, nz, col);
        for (int y = 0; y < N; ++y)
            mid[y * N + x] = clip16((col[y] + 64) >> 7);
    }
    for (int y = 0; y < N; ++y) {
        int32_t in[N];
        for (int k = 0; k < N; ++k)
            in[k] = mid[y * N + k];
        inverseDct1d<N>(in, 1, nz, res);
        uint8_t* row = dst + y * stride;
        for (int x = 0; x < N; ++x)
            row[x] = clip8(row[x] + ((res[x] + 2048) >> 12));
    }
}

template <int N>
void idctFullC(uint8_t* dst, ptrdiff_t stride, const int16_t* coeffs) {
    idctAddC<N>(dst, stride, coeffs, N);
}
template <int N>
void idctFirstSubblockC(uint8_t* dst, ptrdiff_t stride, const int16_t* coeffs) {
    idctAddC<N>(dst, stride, coeffs, 4);
}

template <int N>
void addValueC(uint8_t* dst, ptrdiff_t stride, int value) {
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x)
            dst[y * stride + x] = clip8(dst[y * stride + x] + value);
}

void idst4C(uint8_t* dst, ptrdiff_t stride, const int16_t* coeffs) {
    int16_t mid[16];
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 4; ++y) {
            int32_t s = 0;
            for (int k = 0; k < 4; ++k)
                s += kDst4[k][y] * coeffs[k * 4 + x];
            mid[y * 4 + x] = clip16((s + 64) >> 7);
        }
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            int32_t s = 0;
            for (int k = 0; k < 4; ++k)
                s += kDst4[k][x] * mid[y * 4 + k];
            dst[y * stride + x] = clip8(dst[y * stride + x] + ((s + 2048) >> 12));
        }
}

void idst4DcC(uint8_t* dst, ptrdiff_t stride, int dc) {
    // Only column 0 of the first stage is non-zero: mid[y][0] = (dc * c[y] + 64) >> 7.
    int32_t mid[4];
    for (int y = 0; y < 4; ++y)
        mid[y] = clip16((dc * kDst4[0][y] + 64) >> 7);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            dst[y * stride + x] = clip8(dst[y * stride + x] + ((kDst4[0][x] * mid[y] + 2048) >> 12));
}

void transformSkip4C(uint8_t* dst, ptrdiff_t stride, const int16_t* d) {
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            dst[y * stride + x] = clip8(dst[y * stride + x] + ((d[y * 4 + x] + 16) >> 5));
}

template <int N>
void bypassAddC(uint8_t* dst, ptrdiff_t stride, const int16_t* levels) {
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x)
            dst[y * stride + x] = clip8(dst[y * stride + x] + levels[y * N + x]);
}

template <int N>
void planarC(uint8_t* dst, ptrdiff_t stride, const uint8_t* top, const uint8_t* left) {
    constexpr int shift = N == 4 ? 3 : N == 8 ? 4 : N == 16 ? 5 : 6;
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x)
            dst[y * stride + x] = static_cast<uint8_t>(
                ((N - 1 - x) * left[y] + (x + 1) * top[N] + (N - 1 - y) * top[x] + (y + 1) * left[N] + N) >>
                shift);
}

template <int N>
void angularC(uint8_t* dst, ptrdiff_t stride, const uint8_t* ref, int angle, bool transposed) {
    const ptrdiff_t along = transposed ? stride : 1, across = transposed ? 1 : stride;
    for (int y = 0; y < N; ++y) {
        const int pos = (y + 1) * angle;
        const int idx = pos >> 5, fact = pos & 31;
        const uint8_t* r = ref + idx + 1;
        uint8_t* out = dst + y * across;
        if (fact == 0) {
            for (int x = 0; x < N; ++x)
                out[x * along] = r[x];
        } else {
            for (int x = 0; x < N; ++x)
                out[x * along] = static_cast<uint8_t>(((32 - fact) * r[x] + fact * r[x + 1] + 16) >> 5);
        }
    }
}

}  // namespace

void fillPlainKernels(Kernels& k) {
    k.isa = KernelIsa::Plain;
    k.storePcm = storePcmC;
    k.copyRow = copyRowC;
    k.idct[0] = idctFullC<4>;
    k.idct[1] = idctFullC<8>;
    k.idct[2] = idctFullC<16>;
    k.idct[3] = idctFullC<32>;
    k.idctFirstSubblock[0] = idctFullC<4>;
    k.idctFirstSubblock[1] = idctFullC<8>;
    k.idctFirstSubblock[2] = idctFirstSubblockC<16>;
    k.idctFirstSubblock[3] = idctFirstSubblockC<32>;
    k.addValue[0] = addValueC<4>;
    k.addValue[1] = addValueC<8>;
    k.addValue[2] = addValueC<16>;
    k.addValue[3] = addValueC<32>;
    k.idst4 = idst4C;
    k.idst4Dc = idst4DcC;
    k.transformSkip4 = transformSkip4C;
    k.bypassAdd[0] = bypassAddC<4>;
    k.bypassAdd[1] = bypassAddC<8>;
    k.bypassAdd[2] = bypassAddC<16>;
    k.bypassAdd[3] = bypassAddC<32>;
    k.planar[0] = planarC<4>;
    k.planar[1] = planarC<8>;
    k.planar[2] = planarC<16>;
    k.planar[3] = planarC<32>;
    k.angular[0] = angularC<4>;
    k.angular[1] = angularC<8>;
    k.angular[2] = angularC<16>;
    k.angular[3] = angularC<32>;
}

bool cpuHas(KernelIsa isa) {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    switch (isa) {
        case KernelIsa::Plain: return true;
        case KernelIsa::Sse41: return __builtin_cpu_supports("sse4.1");
        case KernelIsa::Avx2: return __builtin_cpu_supports("avx2");
    }
    return false;
#else
    return isa == KernelIsa::Plain;
#endif
}

KernelIsa fillKernels(Kernels& k, KernelIsa limit) {
    fillPlainKernels(k);
#if defined(__x86_64__) || defined(__i386__)
    if (limit >= KernelIsa::Sse41 && cpuHas(KernelIsa::Sse41)) {
        fillSse41Kernels(k);
        k.isa = KernelIsa::Sse41;
    }
    if (limit >= KernelIsa::Avx2 && cpuHas(KernelIsa::Avx2)) {
        fillAvx2Kernels(k);
        k.isa = KernelIsa::Avx2;
    }
#else
    (void)limit;
#endif
    return k.isa;
}

KernelIsa kernelLimitFromEnvironment() {
    const char* v = std::getenv("HEVDEC_KERNELS");
    if (!v || !*v)
        return KernelIsa::Avx2;
    if (std::strcmp(v, "c") == 0)
        return KernelIsa::Plain;
    if (std::strcmp(v, "sse4.1") == 0)
        return KernelIsa::Sse41;
    return KernelIsa::Avx2;
}

}  // namespace hevdec
