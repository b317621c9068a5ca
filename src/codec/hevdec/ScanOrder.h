// Up-right diagonal scan order of a square block (clause 6.5.3).
#pragma once

#include <cstdint>

namespace hevdec {

struct ScanPos {
    uint8_t x, y;
};

template <int N>
struct DiagonalScan {
    ScanPos pos[N * N];
    constexpr DiagonalScan() : pos() {
        int i = 0, x = 0, y = 0;
        while (i < N * N) {
            while (y >= 0) {
                if (x < N && y < N)
                    pos[i++] = ScanPos{static_cast<uint8_t>(x), static_cast<uint8_t>(y)};
                --y;
                ++x;
            }
            y = x;
            x = 0;
        }
    }
};

inline constexpr DiagonalScan<4> kDiagScan4{};
inline constexpr DiagonalScan<8> kDiagScan8{};

}  // namespace hevdec
