// Image-set files of any bytes, with textures that need no GL, then drawing
// every image into a clipped rectangle.
#include "renderer/Imageset.h"

#include <cstddef>
#include <cstdint>

namespace {
glimmer::TextureSize texture(const char*, uint32_t& name) {
    name = 3;
    return {64, 64};
}
void noDelete(uint32_t) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    glimmer::ImagesetRegistry registry(glimmer::TextureLoader{texture, noDelete});
    std::string text(reinterpret_cast<const char*>(data), size);
    for (int i = 0; i < 2; ++i)  // the second load replaces the first
        registry.readImageset(text.data(), text.size(), "folder/", "fuzz", true);
    if (glimmer::Imageset* set = registry.findImageset("Renderer")) {
        glimmer::VertexBatch batch;
        const glimmer::Rect clip{0, 0, 799, 199};
        for (const char* name : {"Slider", "KtvBkg", "Number0"})
            if (glimmer::Image* image = set->findImage(name))
                glimmer::drawImage(batch, glimmer::whiteQuad(), *set, image->source, image->source, &clip);
    }
    return 0;
}
