// What the scene objects and the glyph cache share when they turn song times,
// pitches and layout values into window pixels: saturating conversions, so
// that no input leads to an overflow or a coordinate beyond any screen, and
// image drawing by name. Render thread only.
#pragma once

#include "renderer/Imageset.h"
#include "renderer/Layout.h"
#include "renderer/VertexBatch.h"

#include <cstdint>

namespace glimmer {

// Window coordinates are held within this distance of the origin: far off
// every screen, and small enough that sums of a few of them stay in 32 bits.
constexpr int64_t kFarPixels = int64_t(1) << 28;

// `v` held within ±kFarPixels.
inline int32_t farClamp(int64_t v) {
    return static_cast<int32_t>(v < -kFarPixels ? -kFarPixels : v > kFarPixels ? kFarPixels : v);
}

// `v` truncated toward zero and held within 32 bits; not-a-number gives 0.
int32_t truncSat(double v);
// The same held within ±kFarPixels: a pixel position or length.
int32_t truncPixels(double v);

// A pixel level of a pitch: not-a-number lies below every lane.
inline int32_t levelPixels(double v) { return v != v ? static_cast<int32_t>(kFarPixels) : truncPixels(v); }

// a * b / c, truncated toward zero, held within ±kFarPixels; 0 when c is 0.
inline int64_t mulDiv(int64_t a, int64_t b, int64_t c) {
    if (c == 0)
        return 0;
    const __int128 q = static_cast<__int128>(a) * b / c;
    return q < -kFarPixels ? -kFarPixels : q > kFarPixels ? kFarPixels : static_cast<int64_t>(q);
}

// A rectangle of inclusive corners, each held within ±kFarPixels.
inline Rect rectFrom(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
    return Rect{farClamp(x1), farClamp(y1), farClamp(x2), farClamp(y2)};
}

// An image's size in its set's pixels.
inline int32_t widthOf(const Image& image) { return image.source.width(); }
inline int32_t heightOf(const Image& image) { return image.source.height(); }

// The image `name` of the renderer's artwork (the set "Renderer"), or null.
Image* findArtwork(ImagesetRegistry& registry, const char* name);

// Queues `image` stretched into `destination`, cut to `clip` (null: none).
void drawStretched(VertexBatch& batch, const Image& image, const Rect& destination, const Rect* clip,
                   const ColourQuad& colours);
// Queues `image` in its own size with its top-left corner at (x, y).
void drawAt(VertexBatch& batch, const Image& image, int64_t x, int64_t y, const Rect* clip,
            const ColourQuad& colours);

// The window's rectangle for a drawing area of `width` by `height`.
inline Rect windowRect(int32_t width, int32_t height) { return Rect{0, 0, width - 1, height - 1}; }

}  // namespace glimmer
