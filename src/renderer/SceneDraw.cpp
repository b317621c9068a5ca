/*
 * Converts doubles to bounded 32-bit pixels and queues artwork: drawAt builds a rectangle for
 * drawStretched, which hands the image's owning set and source to drawImage.
 */
#include "renderer/SceneDraw.h"

#include <cmath>

namespace glimmer {
namespace {
constexpr char kArtworkSet[] = "Renderer";
}

int32_t truncSat(double v) {
    // NaN fails every range comparison, so it needs its own test before the cast, which is
    // undefined for it.
    if (std::isnan(v))
        return 0;
    if (v <= -2147483648.0)
        return INT32_MIN;
    if (v >= 2147483647.0)
        return INT32_MAX;
    return static_cast<int32_t>(v);
}

int32_t truncPixels(double v) {
    if (std::isnan(v))
        return 0;
    const double far = static_cast<double>(kFarPixels);
    return static_cast<int32_t>(v < -far ? -far : v > far ? far : v);
}

Image* findArtwork(ImagesetRegistry& registry, const char* name) {
    Imageset* set = registry.findImageset(kArtworkSet);
    return set ? set->findImage(name) : nullptr;
}

void drawStretched(VertexBatch& batch, const Image& image, const Rect& destination, const Rect* clip,
                   const ColourQuad& colours) {
    drawImage(batch, colours, *image.owner, image.source, destination, clip);
}

void drawAt(VertexBatch& batch, const Image& image, int64_t x, int64_t y, const Rect* clip,
            const ColourQuad& colours) {
    // Corners are inclusive, hence the -1: an image 10 wide at x 5 spans 5 to 14.
    drawStretched(batch, image, rectFrom(x, y, x + widthOf(image) - 1, y + heightOf(image) - 1), clip, colours);
}

}  // namespace glimmer
