// The fractional sample interpolation filters (clause 8.5.3.3.3), shared by
// the plain and the vector kernels.
#pragma once

#include <cstdint>

namespace hevdec {

// Luma 8-tap filters by quarter-sample fraction (row 0 unused).
inline constexpr int8_t kLumaFilter[4][8] = {
    {0, 0, 0, 64, 0, 0, 0, 0},
    {-1, 4, -10, 58, 17, -5, 1, 0},
    {-1, 4, -11, 40, 40, -11, 4, -1},
    {0, 1, -5, 17, 58, -10, 4, -1},
};

// Chroma 4-tap filters by eighth-sample fraction (row 0 unused).
inline constexpr int8_t kChromaFilter[8][4] = {
    {0, 64, 0, 0},    {-2, 58, 10, -2}, {-4, 54, 16, -2}, {-6, 46, 28, -4},
    {-4, 36, 36, -4}, {-4, 28, 46, -6}, {-2, 16, 54, -4}, {-2, 10, 58, -2},
};

}  // namespace hevdec
