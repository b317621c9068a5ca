// Image sets: one texture and its named source rectangles, found by name in
// the registry, and drawImage, which turns a named rectangle into two
// textured triangles of the vertex batch. Render thread only.
#pragma once

#include "renderer/Layout.h"
#include "renderer/Texture.h"
#include "renderer/VertexBatch.h"

#include <map>
#include <memory>
#include <string>

namespace glimmer {

class Imageset;

struct Image {
    std::string name;
    Rect source;  // in the image file's pixels, inclusive corners
    Imageset* owner = nullptr;
};

// How an image set gets its texture: (image file path in code page 936, out
// texture name) → size; (0, 0) when there is none. Deleting undoes it, and
// also frees the textures of pixels uploaded (the glyph pages).
struct TextureLoader {
    TextureSize (*load)(const char* path, uint32_t& texture) = loadTexture;
    void (*destroy)(uint32_t texture) = deleteTexture;
    uint32_t (*upload)(const uint8_t* bgra, int32_t width, int32_t height) = uploadTexture;
};

class Imageset {
public:
    Imageset(std::string name, const TextureLoader& loader) : name_(std::move(name)), loader_(loader) {}
    ~Imageset();
    Imageset(const Imageset&) = delete;
    Imageset& operator=(const Imageset&) = delete;

    // Adds an image, or replaces the rectangle of the image of that name.
    Image* defineImage(const std::string& name, const Rect& source);
    Image* findImage(const std::string& name);

    const std::string& name() const { return name_; }
    const std::string& imageFile() const { return imageFile_; }
    // -1 while the set has no texture.
    int64_t texture() const { return texture_; }
    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    size_t imageCount() const { return images_.size(); }
    const std::map<std::string, std::unique_ptr<Image>>& images() const { return images_; }

    // For sets whose texture the caller makes (glyph pages); an owned texture
    // is deleted with the set.
    void setTexture(uint32_t texture, int32_t width, int32_t height, bool owned = false);

private:
    friend class ImagesetRegistry;
    std::string name_;
    std::string imageFile_;
    TextureLoader loader_;
    int64_t texture_ = -1;
    bool ownsTexture_ = false;
    int32_t width_ = -1;
    int32_t height_ = -1;
    std::map<std::string, std::unique_ptr<Image>> images_;
};

// Image sets by name. Owned by the render thread; destroying it deletes every
// set and its texture (while the thread's GL context is still current).
class ImagesetRegistry {
public:
    explicit ImagesetRegistry(TextureLoader loader = {}) : loader_(loader) {}

    // Reads an image-set file (path in code page 936), loads its texture and
    // registers it, replacing a set of the same name. False, registry
    // unchanged, when the file, its "Imageset" element, its Name or Imagefile
    // or the texture is missing.
    bool loadImagesetFile(const char* path);
    // The same over the file's text, `folder` (code page 936) holding its image
    // file; `quiet` drops the messages.
    bool readImageset(const char* text, size_t size, const std::string& folder, const std::string& what,
                      bool quiet);

    Imageset* findImageset(const std::string& name) const;
    // A new empty set under `name`; a set already there is destroyed.
    Imageset* createImageset(const std::string& name);
    // Destroys the set of that name (its texture is deleted); false when none.
    bool destroyImageset(const std::string& name);
    // Destroys every set.
    void clear();
    size_t size() const { return sets_.size(); }
    const TextureLoader& loader() const { return loader_; }
    // Counts the entries and removals: whoever keeps a set's address across
    // calls looks again when it has moved on.
    uint64_t generation() const { return generation_; }

private:
    void enter(std::unique_ptr<Imageset> set);
    TextureLoader loader_;
    std::map<std::string, std::unique_ptr<Imageset>> sets_;
    uint64_t generation_ = 0;
};

// The folder of a path, up to and including its last backslash or, when it
// has none, its last slash; empty without either.
std::string folderOf(const std::string& path);

// Queues image rectangle `source` of `set` into `destination` (window pixels,
// inclusive), cut to `clip` when given, with the corner colours `colours`.
// Nothing is queued when the visible part or the destination is empty.
void drawImage(VertexBatch& batch, const ColourQuad& colours, const Imageset& set, const Rect& source,
               const Rect& destination, const Rect* clip);

}  // namespace glimmer
