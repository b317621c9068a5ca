// A real FFT of a power-of-two size, through a complex FFT of half the
// size.
#pragma once

#include <complex>
#include <vector>

namespace lyrisco {

class RealFft {
public:
    explicit RealFft(int size);
    int size() const { return m_size; }

    // `in`: size() values. `out`: size() / 2 + 1 bins, unscaled.
    void Forward(const double* in, std::complex<double>* out);
    // `in`: size() / 2 + 1 bins of a real signal's spectrum. `out`: size()
    // values, scaled so that Inverse(Forward(x)) = x.
    void Inverse(const std::complex<double>* in, double* out);

private:
    void complexFft(std::complex<double>* data, bool inverse) const;

    int m_size;
    int m_half;
    std::vector<int> m_bitReverse;                // of the half-size transform
    std::vector<std::complex<double>> m_roots;    // e^(-2 pi i k / half), k < half / 2
    std::vector<std::complex<double>> m_twiddle;  // e^(-2 pi i k / size), k <= half
    std::vector<std::complex<double>> m_work;
};

}  // namespace lyrisco
