#include "GradeFrames.h"

#include <cstdint>

namespace scorepane {

bool frameUsable(const GradeFrame* f) {
    if (!f || !f->data || f->width <= 0 || f->height <= 0) return false;
    const int64_t bytes = int64_t(f->width) * f->height * 3;
    return bytes <= INT32_MAX && f->size >= bytes;
}

void frameToImage(const GradeFrame& f, QImage& image) {
    const int w = f.width, h = f.height;
    for (int r = 0; r < h; ++r) {
        const uint8_t* s = f.data + size_t(h - 1 - r) * w * 3;
        auto* d = reinterpret_cast<uint32_t*>(image.scanLine(r));
        for (int x = 0; x < w; ++x, s += 3) d[x] = 0xFF000000u | uint32_t(s[2]) << 16 | uint32_t(s[1]) << 8 | s[0];
    }
}

void imageToFrame(const QImage& image, GradeFrame& f) {
    const int w = f.width, h = f.height;
    for (int r = 0; r < h; ++r) {
        const auto* s = reinterpret_cast<const uint32_t*>(image.constScanLine(r));
        uint8_t* d = f.data + size_t(h - 1 - r) * w * 3;
        for (int x = 0; x < w; ++x, d += 3) {
            const uint32_t p = s[x];
            d[0] = uint8_t(p);
            d[1] = uint8_t(p >> 8);
            d[2] = uint8_t(p >> 16);
        }
    }
}

}  // namespace scorepane
