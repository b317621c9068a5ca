// Scan orders of square blocks (clauses 6.5.3 to 6.5.5): up-right diagonal,
// horizontal and vertical, for blocks of 1, 2, 4 and 8 positions a side (4x4
// coefficients inside a sub-block, and sub-blocks inside a transform block).
#pragma once

#include <cstdint>

namespace hevdec {

struct ScanPos {
    uint8_t x, y;
};

enum ScanIdx : int { kScanDiagonal = 0, kScanHorizontal = 1, kScanVertical = 2 };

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

// Every scan of every size with its inverse: [scanIdx][log2 side][...].
struct ScanTables {
    ScanPos pos[3][4][64];
    uint8_t index[3][4][64];  // scan position of raster position (y << log2 side) + x
    constexpr ScanTables() : pos(), index() {
        for (int log2 = 0; log2 < 4; ++log2) {
            const int n = 1 << log2;
            // Diagonal.
            int i = 0, x = 0, y = 0;
            while (i < n * n) {
                while (y >= 0) {
                    if (x < n && y < n)
                        pos[kScanDiagonal][log2][i++] = ScanPos{static_cast<uint8_t>(x), static_cast<uint8_t>(y)};
                    --y;
                    ++x;
                }
                y = x;
                x = 0;
            }
            for (int j = 0; j < n * n; ++j) {
                pos[kScanHorizontal][log2][j] = ScanPos{static_cast<uint8_t>(j % n), static_cast<uint8_t>(j / n)};
                pos[kScanVertical][log2][j] = ScanPos{static_cast<uint8_t>(j / n), static_cast<uint8_t>(j % n)};
            }
            for (int s = 0; s < 3; ++s)
                for (int j = 0; j < n * n; ++j)
                    index[s][log2][(pos[s][log2][j].y << log2) + pos[s][log2][j].x] = static_cast<uint8_t>(j);
        }
    }
};
inline const ScanTables kScans{};

}  // namespace hevdec
