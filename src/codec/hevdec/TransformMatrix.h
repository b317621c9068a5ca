// The inverse transform matrices: the 32-point DCT matrix, from which the
// 4-, 8- and 16-point ones are taken (row k of the N-point matrix is row
// k * 32 / N of the 32-point one), and the 4-point DST.
#pragma once

#include <cstdint>

namespace hevdec {

struct DctMatrix {
    int8_t m[32][32];  // [row k (frequency)][column n (sample)]
    constexpr DctMatrix() : m() {
        // Scaled cosines of pi * j / 64 for j = 0..32 (j = 0 is the DC row's 64).
        constexpr int kCos[33] = {64, 90, 90, 90, 89, 88, 87, 85, 83, 82, 80, 78, 75, 73, 70, 67, 64,
                                  61, 57, 54, 50, 46, 43, 38, 36, 31, 25, 22, 18, 13, 9,  4,  0};
        for (int k = 0; k < 32; ++k)
            for (int n = 0; n < 32; ++n) {
                int j = (k * (2 * n + 1)) % 128;
                if (j > 64)
                    j = 128 - j;
                int v = j > 32 ? -kCos[64 - j] : kCos[j];
                if (k == 0)
                    v = 64;
                m[k][n] = static_cast<int8_t>(v);
            }
    }
    // Coefficient of row k, column n of the N-point matrix.
    constexpr int at(int log2N, int k, int n) const { return m[k << (5 - log2N)][n]; }
};
inline constexpr DctMatrix kDct{};

inline constexpr int8_t kDst4[4][4] = {{29, 55, 74, 84}, {74, 74, 0, -74}, {84, -29, -74, 55}, {55, -84, 74, -29}};

}  // namespace hevdec
