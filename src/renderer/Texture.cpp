/*
 * Turns PNG files into GL textures: loadTexture converts the path, has libpng decode the file into
 * memory and uploads the pixels, stopping at the first step that fails with `texture` untouched.
 * Uploading and deleting need the GL context current on the calling thread.
 */
#include "renderer/Texture.h"

#include "renderer/XmlFile.h"

#include <GL/gl.h>
#include <png.h>

#include <cstring>

#ifndef GL_BGRA
#define GL_BGRA 0x80E1
#endif

namespace glimmer {

bool decodePng(const std::string& fsPath, Pixels& out) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, fsPath.c_str()))
        return false;
    image.format = PNG_FORMAT_BGRA;
    // Checked before the buffer is sized from the header's numbers; at the limit, 16384 x 16384 x
    // 4 bytes is already 1 GiB.
    if (image.width == 0 || image.height == 0 || image.width > 16384 || image.height > 16384) {
        png_image_free(&image);
        return false;
    }
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    out.width = static_cast<int32_t>(image.width);
    out.height = static_cast<int32_t>(image.height);
    out.bgra = std::move(pixels);
    return true;
}

uint32_t uploadTexture(const uint8_t* bgra, int32_t width, int32_t height) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, bgra);
    // GL's default minifying filter wants mipmaps; with level 0 alone the texture would be
    // incomplete and not be sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return name;
}

TextureSize loadTexture(const char* path, uint32_t& texture) {
    std::string fsPath;
    Pixels pixels;
    if (!path || !fileSystemPath(path, fsPath) || !decodePng(fsPath, pixels))
        return {};
    texture = uploadTexture(pixels.bgra.data(), pixels.width, pixels.height);
    return {pixels.width, pixels.height};
}

void deleteTexture(uint32_t texture) {
    GLuint name = texture;
    glDeleteTextures(1, &name);
}

}  // namespace glimmer
