// The pixel arithmetic shared by the plain converters and the AVX2 ones: the
// colour tables, saturation, and the row loops the wide converters finish
// their rows with.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace vidset {

// ITU-R BT.601 limited range in 16.16 fixed point: 1.164, 1.596, 0.813,
// 0.392 and 2.017.
constexpr int32_t kLumaGain = 76309;
constexpr int32_t kCrToRed = 104597;
constexpr int32_t kCrToGreen = 53279;
constexpr int32_t kCbToGreen = 25675;
constexpr int32_t kCbToBlue = 132201;
constexpr int kLumaBlack = 16;
constexpr int kChromaZero = 128;

using ColourTable = std::array<int32_t, 256>;

constexpr ColourTable makeColourTable(int32_t gain, int zero) {
    ColourTable t{};
    for (int i = 0; i < 256; ++i)
        t[i] = gain * (i - zero);
    return t;
}

// The five colour tables, built once for the module.
inline constexpr ColourTable kY = makeColourTable(kLumaGain, kLumaBlack);
inline constexpr ColourTable kCrR = makeColourTable(kCrToRed, kChromaZero);
inline constexpr ColourTable kCrG = makeColourTable(kCrToGreen, kChromaZero);
inline constexpr ColourTable kCbG = makeColourTable(kCbToGreen, kChromaZero);
inline constexpr ColourTable kCbB = makeColourTable(kCbToBlue, kChromaZero);

// 16.16 fixed point to a byte, saturated.
inline uint8_t sat(int32_t v) {
    v >>= 16;
    return uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// Two pixels sharing one chroma pair (the second only when `two`).
inline void yuvPair(uint8_t* d, uint8_t y0, uint8_t y1, uint8_t u, uint8_t v, bool two = true) {
    const int32_t blue = kCbB[u], green = kCrG[v] + kCbG[u], red = kCrR[v];
    const int32_t a = kY[y0];
    d[0] = sat(a + blue);
    d[1] = sat(a - green);
    d[2] = sat(a + red);
    if (!two)
        return;
    const int32_t b = kY[y1];
    d[3] = sat(b + blue);
    d[4] = sat(b - green);
    d[5] = sat(b + red);
}

// Where the chroma planes of a planar 4:2:0 picture lie: behind the luma
// plane, half its width and height, U then V (kUFirst, as I420) or V then U
// (as YV12).
template <bool kUFirst>
struct ChromaPlanes {
    ChromaPlanes(const uint8_t* src, int w, int h) : width((w + 1) / 2) {
        const uint8_t* first = src + size_t(w) * h;
        const uint8_t* second = first + size_t(width) * ((h + 1) / 2);
        u = kUFirst ? first : second;
        v = kUFirst ? second : first;
    }
    // The chroma rows of picture row r.
    const uint8_t* uRow(int r) const { return u + size_t(r / 2) * width; }
    const uint8_t* vRow(int r) const { return v + size_t(r / 2) * width; }

    int width;
    const uint8_t* u;
    const uint8_t* v;
};

// Pixels `from` to `w` of one planar 4:2:0 row (`from` even).
template <bool kUFirst>
inline void convertPlanar420Row(const uint8_t* ys, const uint8_t* us, const uint8_t* vs, uint8_t* d, int from,
                                int w) {
    for (int x = from; x < w; x += 2)
        yuvPair(d + size_t(x) * 3, ys[x], ys[x + 1 < w ? x + 1 : x], us[x / 2], vs[x / 2], x + 1 < w);
}

// Pixels `from` to `w` of one packed 4:2:2 row (`from` and `w` even).
template <int kY0, int kU, int kY1, int kV>
inline void convertPacked422Row(const uint8_t* s, uint8_t* d, int from, int w) {
    for (int x = from; x + 1 < w; x += 2) {
        const uint8_t* p = s + size_t(x) * 2;
        yuvPair(d + size_t(x) * 3, p[kY0], p[kY1], p[kU], p[kV]);
    }
}

// The same converters, 16 pixels a step, for processors with AVX2.
template <bool kUFirst>
__attribute__((target("avx2"))) void convertPlanar420Avx2(const uint8_t* src, uint8_t* dst, int w, int h);
// Pixels `from` (a multiple of 32) to `w` of one planar row, with AVX2.
template <bool kUFirst>
__attribute__((target("avx2"))) void convertPlanar420RowAvx2(const uint8_t* ys, const uint8_t* us,
                                                             const uint8_t* vs, uint8_t* d, int from, int w);
// The planar converter 64 pixels a step, for processors with AVX-512 (BW).
template <bool kUFirst>
__attribute__((target("avx512bw"))) void convertPlanar420Avx512(const uint8_t* src, uint8_t* dst, int w, int h);
template <int kY0, int kU, int kY1, int kV>
__attribute__((target("avx2"))) void convertPacked422Avx2(const uint8_t* src, uint8_t* dst, int w, int h);

}  // namespace vidset
