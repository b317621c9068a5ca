#include "GradeFrames.h"

#include <cstdint>

#include <immintrin.h>

namespace scorepane {

bool frameUsable(const GradeFrame* f) {
    if (!f || !f->data || f->width <= 0 || f->height <= 0)
        return false;
    const int64_t bytes = int64_t(f->width) * f->height * 3;
    return bytes <= INT32_MAX && f->size >= bytes;
}

namespace {

// One row each way, plain.
void rowIn(const uint8_t* s, uint32_t* d, int from, int w) {
    s += size_t(from) * 3;
    for (int x = from; x < w; ++x, s += 3)
        d[x] = 0xFF000000u | uint32_t(s[2]) << 16 | uint32_t(s[1]) << 8 | s[0];
}
void rowOut(const uint32_t* s, uint8_t* d, int from, int w) {
    d += size_t(from) * 3;
    for (int x = from; x < w; ++x, d += 3) {
        d[0] = uint8_t(s[x]);
        d[1] = uint8_t(s[x] >> 8);
        d[2] = uint8_t(s[x] >> 16);
    }
}

// Four pixels a step; a step reads (in) or writes (out) 16 bytes of the
// row's 3-byte pixels, so it stops while 16 bytes remain in the row.
__attribute__((target("ssse3"))) void rowInSsse3(const uint8_t* s, uint32_t* d, int w) {
    const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i opaque = _mm_set1_epi32(int(0xFF000000u));
    int x = 0;
    for (; x * 3 + 16 <= w * 3; x += 4)
        _mm_storeu_si128(
            reinterpret_cast<__m128i*>(d + x),
            _mm_or_si128(_mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x * 3)), spread),
                         opaque));
    rowIn(s, d, x, w);
}
__attribute__((target("ssse3"))) void rowOutSsse3(const uint32_t* s, uint8_t* d, int w) {
    const __m128i pack = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    int x = 0;
    for (; x * 3 + 16 <= w * 3; x += 4) {
        const __m128i p = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x)), pack);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x * 3), p);  // the last 4 bytes are rewritten next
    }
    rowOut(s, d, x, w);
}

const bool kSsse3 = __builtin_cpu_supports("ssse3");

}  // namespace

void frameToImage(const GradeFrame& f, QImage& image) {
    const int w = f.width, h = f.height;
    for (int r = 0; r < h; ++r) {
        const uint8_t* s = f.data + size_t(h - 1 - r) * w * 3;
        auto* d = reinterpret_cast<uint32_t*>(image.scanLine(r));
        if (kSsse3)
            rowInSsse3(s, d, w);
        else
            rowIn(s, d, 0, w);
    }
}

void imageToFrame(const QImage& image, GradeFrame& f) {
    const int w = f.width, h = f.height;
    for (int r = 0; r < h; ++r) {
        const auto* s = reinterpret_cast<const uint32_t*>(image.constScanLine(r));
        uint8_t* d = f.data + size_t(h - 1 - r) * w * 3;
        if (kSsse3)
            rowOutSsse3(s, d, w);
        else
            rowOut(s, d, 0, w);
    }
}

}  // namespace scorepane
