#include "RealFft.h"

#include <cmath>
#include <utility>

namespace lyrisco {

RealFft::RealFft(int size) : m_size(size), m_half(size / 2) {
    int bits = 0;
    while ((1 << bits) < m_half)
        ++bits;
    m_bitReverse.resize(size_t(m_half));
    for (int i = 0; i < m_half; ++i) {
        int r = 0;
        for (int b = 0; b < bits; ++b)
            if (i & (1 << b))
                r |= 1 << (bits - 1 - b);
        m_bitReverse[size_t(i)] = r;
    }
    for (int k = 0; k < m_half / 2; ++k)
        m_roots.push_back(std::polar(1.0, -2.0 * M_PI * k / m_half));
    for (int k = 0; k <= m_half; ++k)
        m_twiddle.push_back(std::polar(1.0, -2.0 * M_PI * k / m_size));
    m_work.resize(size_t(m_half));
}

void RealFft::complexFft(std::complex<double>* data, bool inverse) const {
    const int n = m_half;
    for (int i = 0; i < n; ++i) {
        int j = m_bitReverse[size_t(i)];
        if (i < j)
            std::swap(data[i], data[j]);
    }
    for (int len = 2; len <= n; len <<= 1) {
        const int step = n / len;
        for (int i = 0; i < n; i += len) {
            for (int k = 0; k < len / 2; ++k) {
                std::complex<double> w = m_roots[size_t(k * step)];
                if (inverse)
                    w = std::conj(w);
                std::complex<double> u = data[i + k], v = data[i + k + len / 2] * w;
                data[i + k] = u + v;
                data[i + k + len / 2] = u - v;
            }
        }
    }
}

void RealFft::Forward(const double* in, std::complex<double>* out) {
    const int n = m_half;
    for (int i = 0; i < n; ++i)
        m_work[size_t(i)] = {in[2 * i], in[2 * i + 1]};
    complexFft(m_work.data(), false);
    // Split the even and odd samples' spectra and combine them.
    for (int k = 0; k <= n; ++k) {
        std::complex<double> zk = m_work[size_t(k % n)], zn = std::conj(m_work[size_t((n - k) % n)]);
        std::complex<double> even = 0.5 * (zk + zn);
        std::complex<double> odd = std::complex<double>(0, -0.5) * (zk - zn);
        out[k] = even + m_twiddle[size_t(k)] * odd;
    }
}

void RealFft::Inverse(const std::complex<double>* in, double* out) {
    const int n = m_half;
    for (int k = 0; k < n; ++k) {
        std::complex<double> xk = in[k], xn = std::conj(in[n - k]);
        std::complex<double> even = 0.5 * (xk + xn);
        std::complex<double> odd = 0.5 * (xk - xn) * std::conj(m_twiddle[size_t(k)]);
        m_work[size_t(k)] = even + std::complex<double>(0, 1) * odd;
    }
    complexFft(m_work.data(), true);
    const double scale = 1.0 / n;
    for (int i = 0; i < n; ++i) {
        out[2 * i] = m_work[size_t(i)].real() * scale;
        out[2 * i + 1] = m_work[size_t(i)].imag() * scale;
    }
}

}  // namespace lyrisco
