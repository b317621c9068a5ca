// Image files as GL textures. Render thread only (GL calls need its context).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace glimmer {

struct TextureSize {
    int32_t width = 0;
    int32_t height = 0;
};

// A decoded image: 32-bit pixels in byte order B, G, R, A, first row first.
struct Pixels {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> bgra;
};

// Decodes a PNG file (file-system path); false when it gives no image.
bool decodePng(const std::string& fsPath, Pixels& out);

// Loads the image file at `path` (code page 936) into a new GL texture, whose
// name goes to `texture`; (0, 0) and no texture when the file gives no image.
TextureSize loadTexture(const char* path, uint32_t& texture);

// Uploads `width` x `height` pixels (B, G, R, A bytes, first row first) into
// a new GL texture and gives its name.
uint32_t uploadTexture(const uint8_t* bgra, int32_t width, int32_t height);

// Deletes a texture made by loadTexture or uploadTexture.
void deleteTexture(uint32_t texture);

}  // namespace glimmer
