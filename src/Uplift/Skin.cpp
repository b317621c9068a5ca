#include "Uplift/Skin.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>

namespace uplift {

namespace {

constexpr int kChannels = 4;
constexpr int kBitDepth = 8;
constexpr int kCanvasChannels = 3;

// Reads the whole picture into `image`; false on any fault. Only plain data
// lives across the library's long jump.
bool readPng(FILE* file, SkinImage& image, std::vector<png_bytep>& rows) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    png_set_expand(png);
    png_read_update_info(png, info);
    const bool rgba = png_get_channels(png, info) == kChannels && png_get_bit_depth(png, info) == kBitDepth;
    if (rgba) {
        image.width = static_cast<int32_t>(png_get_image_width(png, info));
        image.height = static_cast<int32_t>(png_get_image_height(png, info));
        image.pixels.resize(static_cast<size_t>(image.width) * image.height * kChannels);
        rows.resize(static_cast<size_t>(image.height));
        for (int y = 0; y < image.height; ++y)
            rows[y] = image.row(y);
        png_read_image(png, rows.data());
        png_read_end(png, nullptr);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return rgba;
}

}  // namespace

void premultiplyRow(uint8_t* p, int width) {
    for (int x = 0; x < width; ++x, p += kChannels) {
        const unsigned a = p[3];
        for (int c = 0; c < 3; ++c)
            p[c] = static_cast<uint8_t>(p[c] * a / 255);
        p[3] = static_cast<uint8_t>(255 - a);
    }
}

std::unique_ptr<SkinImage> loadSkinImage(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return nullptr;
    auto image = std::make_unique<SkinImage>();
    std::vector<png_bytep> rows;
    const bool ok = readPng(file, *image, rows);
    std::fclose(file);
    if (!ok || image->width <= 0 || image->height <= 0)
        return nullptr;
    for (int y = 0; y < image->height; ++y)
        premultiplyRow(image->row(y), image->width);
    return image;
}

void compositeSkin(const SkinImage& image, int srcX, int w, Canvas& canvas, int dstX, int dstY, int h) {
    w = std::min(w, image.width - srcX);
    h = std::min(h, image.height);
    if (w <= 0 || h <= 0 || srcX < 0)
        return;
    for (int y = 0; y < h; ++y) {
        const int cy = dstY + y;
        if (cy < 0 || cy >= canvas.height)
            continue;
        const uint8_t* s = image.row(y) + static_cast<size_t>(srcX) * kChannels;
        uint8_t* d = canvas.bits + static_cast<size_t>(cy) * canvas.stride;
        for (int x = 0; x < w; ++x, s += kChannels) {
            const int cx = dstX + x;
            if (cx < 0 || cx >= canvas.width)
                continue;
            uint8_t* px = d + static_cast<size_t>(cx) * kCanvasChannels;
            const unsigned t = s[3];
            for (int c = 0; c < 3; ++c)
                px[c] = static_cast<uint8_t>(px[c] * t / 256 + s[c]);
        }
    }
}

std::vector<SkinRect> regionFromImage(const SkinImage& image) {
    std::vector<SkinRect> rects;
    for (int y = 0; y < image.height; ++y) {
        const uint8_t* p = image.row(y);
        for (int x = 0; x < image.width;) {
            if (p[x * kChannels + 3] == kFullyTransparent) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < image.width && p[x * kChannels + 3] != kFullyTransparent)
                ++x;
            rects.push_back({start, y, x, y + 1});
        }
    }
    return rects;
}

}  // namespace uplift
