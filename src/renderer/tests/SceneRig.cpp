/*
 * Lets drawing tests ask which image was drawn where. defineArtwork stacks the images in one tall
 * texture, a band of kArtBand rows each; quadsOf turns the queued vertices back into rectangles,
 * and Quad::image finds the name from the band a rectangle samples.
 */
#include "SceneRig.h"

#include <cstring>

namespace glimmer_test {

const std::vector<ArtImage>& artwork() {
    static const std::vector<ArtImage> table = {
#define GLIMMER_IMAGE(name, w, h, colour, rows) {#name, w, h, colour},
#include "ImageTable.def"
#undef GLIMMER_IMAGE
    };
    return table;
}

const ArtImage& art(const char* name) {
    for (const ArtImage& a : artwork())
        if (std::strcmp(a.name, name) == 0)
            return a;
    // Marks the test as failed but goes on, with the first image standing in for the reference.
    ADD_FAILURE() << "no artwork image " << name;
    return artwork().front();
}

void defineArtwork(glimmer::ImagesetRegistry& registry, const char* missing) {
    glimmer::Imageset* set = registry.createImageset("Renderer");
    const int32_t n = static_cast<int32_t>(artwork().size());
    set->setTexture(kArtTexture, 512, n * kArtBand);
    for (int32_t k = 0; k < n; ++k) {
        const ArtImage& a = artwork()[size_t(k)];
        // A left-out image still keeps its band, so the others stay where Quad::image looks for
        // them.
        if (!missing || std::strcmp(a.name, missing) != 0)
            set->defineImage(a.name, glimmer::rectOf(0, k * kArtBand, a.width, a.height));
    }
}

std::string Quad::image() const {
    if (texture != kArtTexture)
        return {};
    const float rows = static_cast<float>(artwork().size() * kArtBand);
    // Uses the middle row, which stays inside the band when a quad is clipped. With 10 images, t
    // of 0.2 to 0.25 centres on row 576 of 2560: band 2.
    const size_t band = static_cast<size_t>((t0 + t1) * 0.5f * rows / kArtBand);
    return band < artwork().size() ? artwork()[band].name : "";
}

std::vector<Quad> quadsOf(const glimmer::VertexBatch& batch) {
    std::vector<Quad> out;
    const glimmer::BatchVertex* v = batch.vertices();
    size_t first = 0;
    for (const glimmer::BatchRun& run : batch.runs()) {
        for (size_t k = 0; k + 6 <= run.count; k += 6) {
            // Relies on appendQuad's order, where vertex 0 is top-left and vertex 2 bottom-right.
            const glimmer::BatchVertex &tl = v[first + k], &br = v[first + k + 2];
            out.push_back(Quad{run.texture, tl.x, -tl.y, br.x, -br.y, tl.s, tl.t, br.s, br.t,
                               glimmer::ColourF{tl.r, tl.g, tl.b, tl.a}});
        }
        first += run.count;
    }
    return out;
}

}  // namespace glimmer_test
