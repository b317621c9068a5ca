// The updater window's pictures: PNG files kept with their colours
// premultiplied by alpha, drawn over what lies beneath by a small compositor,
// and the window's shape taken from the background's alpha.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace uplift {

// Four bytes a pixel: red, green and blue premultiplied by alpha
// (c × a / 255, the integer part), then the transparency 255 - a.
struct SkinImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;  // height rows of width pixels

    uint8_t* row(int y) { return pixels.data() + static_cast<size_t>(y) * width * 4; }
    const uint8_t* row(int y) const { return pixels.data() + static_cast<size_t>(y) * width * 4; }
};
constexpr uint8_t kFullyTransparent = 255;

// Turns `width` RGBA pixels into the skin form, in place.
void premultiplyRow(uint8_t* pixels, int width);

// The PNG at `path`, palette and low-depth pictures widened to 8 bits a
// channel; null unless it then has 32 bits a pixel (RGBA), or when it cannot
// be read.
std::unique_ptr<SkinImage> loadSkinImage(const std::string& path);

// A 24-bit picture: rows of width × 3 bytes (red, green, blue), `stride`
// bytes apart.
struct Canvas {
    uint8_t* bits = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
};

// Draws columns srcX to srcX + w - 1 and rows 0 to h - 1 of `image` at
// (dstX, dstY): each channel d becomes d × t / 256 + s, t the transparency and
// s the premultiplied channel. w and h are cut to the image (and the canvas).
void compositeSkin(const SkinImage& image, int srcX, int w, Canvas& canvas, int dstX, int dstY, int h);

// The window's shape: for every row, each run of pixels that are not fully
// transparent, from x1 to x2 - 1, as the rectangle (x1, y, x2, y + 1).
struct SkinRect {
    int x1, y1, x2, y2;
    bool operator==(const SkinRect& o) const { return x1 == o.x1 && y1 == o.y1 && x2 == o.x2 && y2 == o.y2; }
};
std::vector<SkinRect> regionFromImage(const SkinImage& image);

}  // namespace uplift
