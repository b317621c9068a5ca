/*
 * Holds a picture as rows of four-byte pixels in the order B, G, R, A, with colours not multiplied
 * by alpha. Drawing outside the canvas is ignored and reading there gives 0, so callers need not
 * clip. blend lays one colour at a time over what is stored, and savePng hands the same bytes to
 * libpng unconverted.
 */
#include "renderer/GlyphPainter.h"

#include <png.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace glimmer {

void Canvas::Free::operator()(uint8_t* p) const { std::free(p); }

Canvas::Canvas(int32_t width, int32_t height)
    : width_(width > 0 ? width : 0),
      height_(height > 0 ? height : 0),
      bgra_(static_cast<uint8_t*>(
          std::calloc(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4 + 1, 1))) {
    // The extra byte asked for above keeps the request over zero for an empty canvas, so null
    // means only that the allocation failed.
    if (!bgra_)
        throw std::bad_alloc();
}

void Canvas::clear() {
    std::memset(bgra_.get(), 0, static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
}

void Canvas::blend(int32_t x, int32_t y, uint32_t argb, uint8_t coverage) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || coverage == 0)
        return;
    const float as = static_cast<float>(argb >> 24) / 255.0f * (static_cast<float>(coverage) / 255.0f);
    if (as <= 0.0f)
        return;
    uint8_t* px = &bgra_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
    const float ad = static_cast<float>(px[3]) / 255.0f;
    // Source-over on unmultiplied colours: white at as = 0.2 over opaque black gives ao = 1 and c
    // = 51. as is above 0 here, so ao, the divisor below, is too.
    const float ao = as + ad * (1.0f - as);
    const float below = ad * (1.0f - as);
    const uint32_t source[3] = {argb & 0xFF, (argb >> 8) & 0xFF, (argb >> 16) & 0xFF};  // B, G, R
    for (int k = 0; k < 3; ++k) {
        const float c = (static_cast<float>(source[k]) * as + static_cast<float>(px[k]) * below) / ao;
        px[k] = static_cast<uint8_t>(std::lround(c > 255.0f ? 255.0f : c));
    }
    px[3] = static_cast<uint8_t>(std::lround(ao * 255.0f));
}

uint32_t Canvas::pixel(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return 0;
    const uint8_t* px =
        &bgra_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
    return uint32_t(px[3]) << 24 | uint32_t(px[2]) << 16 | uint32_t(px[1]) << 8 | px[0];
}

bool Canvas::savePng(const std::string& path) const {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width_);
    image.height = static_cast<png_uint_32>(height_);
    image.format = PNG_FORMAT_BGRA;
    // Written beside the target and then renamed, so a failed write leaves an earlier picture at
    // path as it was.
    const std::string part = path + ".part" + std::to_string(::getpid());
    if (!png_image_write_to_file(&image, part.c_str(), 0, bgra_.get(), 0, nullptr)) {
        std::remove(part.c_str());
        return false;
    }
    if (std::rename(part.c_str(), path.c_str()) != 0) {
        std::remove(part.c_str());
        return false;
    }
    return true;
}

}  // namespace glimmer
