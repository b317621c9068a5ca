/*
 * Loads image sets from XML text, keeps them by name and queues their rectangles as textured
 * quads. A load runs from the file's text through the "Imageset" element and the texture to the
 * images, and enters the registry as its last step, so a failed load leaves the registered sets
 * alone. Sets carry their own copy of the loader and use it to delete a texture they own. Entering
 * or removing a set moves the generation on, since addresses of sets and images kept elsewhere may
 * then dangle.
 */
#include "renderer/Imageset.h"

#include "renderer/Log.h"
#include "renderer/XmlFile.h"
#include "platform/Path.h"

#include <tinyxml.h>

#include <algorithm>

namespace glimmer {

Imageset::~Imageset() {
    // Texture name 0 counts as a texture here; only -1 means none. A borrowed texture is left to
    // its maker.
    if (ownsTexture_ && texture_ >= 0 && loader_.destroy)
        loader_.destroy(static_cast<uint32_t>(texture_));
}

Image* Imageset::defineImage(const std::string& name, const Rect& source) {
    std::unique_ptr<Image>& slot = images_[name];
    // A name defined again keeps its Image object, so pointers handed out earlier stay valid and
    // see the new rectangle.
    if (!slot)
        slot.reset(new Image{name, source, this});
    slot->source = source;
    return slot.get();
}

Image* Imageset::findImage(const std::string& name) {
    auto it = images_.find(name);
    return it == images_.end() ? nullptr : it->second.get();
}

void Imageset::setTexture(uint32_t texture, int32_t width, int32_t height, bool owned) {
    // The old owned texture goes before the new name is stored, so the caller must not pass the
    // one the set already owns.
    if (ownsTexture_ && texture_ >= 0 && loader_.destroy)
        loader_.destroy(static_cast<uint32_t>(texture_));
    texture_ = texture;
    ownsTexture_ = owned;
    width_ = width;
    height_ = height;
}

std::string folderOf(const std::string& path) {
    size_t cut = path.rfind('\\');
    if (cut == std::string::npos)
        cut = path.rfind('/');
    // Keeping the separator lets the caller append a file name directly: "ui/a.xml" gives "ui/".
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

bool ImagesetRegistry::loadImagesetFile(const char* path) {
    if (!path || !*path)
        return false;
    std::string fsPath, text;
    if (!fileSystemPath(path, fsPath) || !plat::readWholeFile(fsPath, text)) {
        logRawf("open file error: %s\n", path);
        return false;
    }
    // The folder comes from the original path, not from fsPath, because the texture loader expects
    // code page 936.
    return readImageset(text.data(), text.size(), folderOf(path), fsPath, false);
}

bool ImagesetRegistry::readImageset(const char* text, size_t size, const std::string& folder,
                                    const std::string& what, bool quiet) {
    TiXmlDocument doc;
    if (!parseXml(text, size, doc, what, quiet))
        return false;
    const TiXmlElement* root = doc.FirstChildElement("Imageset");
    if (!root)
        return false;
    std::string name = textAttribute(*root, "Name"), file = textAttribute(*root, "Imagefile");
    if (name.empty() || file.empty())
        return false;
    auto set = std::make_unique<Imageset>(name, loader_);
    set->imageFile_ = folder + file;
    uint32_t texture = 0;
    TextureSize got = loader_.load ? loader_.load(set->imageFile_.c_str(), texture) : TextureSize{};
    if (got.width > 0 && got.height > 0) {
        set->texture_ = texture;
        // From here the set's destructor deletes the texture.
        set->ownsTexture_ = true;
    } else if (got.width != 0 || got.height != 0) {
        // A texture was made for an image the renderer cannot use.
        if (loader_.destroy)
            loader_.destroy(texture);
    }
    set->width_ = got.width;
    set->height_ = got.height;
    if (got.width <= 0 || got.height <= 0)
        return false;
    for (const TiXmlElement* e = root->FirstChildElement("Image"); e; e = e->NextSiblingElement("Image")) {
        int32_t x = intAttribute(*e, "XPos", 0), y = intAttribute(*e, "YPos", 0);
        int32_t w = intAttribute(*e, "Width", 0), h = intAttribute(*e, "Height", 0);
        set->defineImage(textAttribute(*e, "Name"), rectOf(x, y, w, h));
    }
    // Only the pointer moves; the set stays at its address, so the owner pointers of its images
    // hold.
    enter(std::move(set));
    return true;
}

void ImagesetRegistry::enter(std::unique_ptr<Imageset> set) {
    std::string key = set->name();
    sets_[key] = std::move(set);  // the set it replaces is destroyed here
    ++generation_;
}

void ImagesetRegistry::clear() {
    sets_.clear();
    ++generation_;
}

bool ImagesetRegistry::destroyImageset(const std::string& name) {
    // A miss leaves the generation alone, as no address has become stale.
    if (sets_.erase(name) == 0)
        return false;
    ++generation_;
    return true;
}

Imageset* ImagesetRegistry::findImageset(const std::string& name) const {
    auto it = sets_.find(name);
    return it == sets_.end() ? nullptr : it->second.get();
}

Imageset* ImagesetRegistry::createImageset(const std::string& name) {
    auto set = std::make_unique<Imageset>(name, loader_);
    // Taken before the move empties `set`; good until the set is replaced or removed.
    Imageset* raw = set.get();
    enter(std::move(set));
    return raw;
}

void drawImage(VertexBatch& batch, const ColourQuad& colours, const Imageset& set, const Rect& S, const Rect& D,
               const Rect* C) {
    Rect V = D;
    // Rectangles that don't meet come out reversed: 0..9 cut to 20..29 gives 20..9, width -10,
    // refused below.
    if (C)
        V = Rect{std::max(D.x1, C->x1), std::max(D.y1, C->y1), std::min(D.x2, C->x2), std::min(D.y2, C->y2)};
    // Empty or reversed rectangles, and a set without a texture, draw nothing.
    if (int64_t(V.x2) - V.x1 + 1 <= 0 || int64_t(V.y2) - V.y1 + 1 <= 0)
        return;
    if (int64_t(D.x2) - D.x1 + 1 <= 0 || int64_t(D.y2) - D.y1 + 1 <= 0)
        return;
    if (set.texture() < 0 || set.width() <= 0 || set.height() <= 0)
        return;
    // Source pixels per window pixel, from the uncut rectangles so that clipping doesn't change
    // the scale. Source 0..9 on 100..119 gives 0.5; cut to start at 105, the left edge samples 5 *
    // 0.5 = 2.5.
    const float sx = float(int64_t(S.x2) - S.x1 + 1) / float(int64_t(D.x2) - D.x1 + 1);
    const float sy = float(int64_t(S.y2) - S.y1 + 1) / float(int64_t(D.y2) - D.y1 + 1);
    const float W = float(set.width()), H = float(set.height());
    const float s0 = (float(int64_t(V.x1) - D.x1) * sx + float(S.x1)) / W;
    // Measured from the right edge, so an uncut edge lands exactly on S.x2.
    const float s1 = (float(int64_t(V.x2) - D.x2) * sx + float(S.x2)) / W;
    const float t0 = (float(int64_t(V.y1) - D.y1) * sy + float(S.y1)) / H;
    const float t1 = (float(int64_t(V.y2) - D.y2) * sy + float(S.y2)) / H;
    const float x1 = float(V.x1), x2 = float(V.x2), y1 = float(V.y1), y2 = float(V.y2);
    batch.setTexture(static_cast<uint32_t>(set.texture()));
    batch.appendQuad(x1, y1, x2, y2, s0, t0, s1, t1, colours);
}

}  // namespace glimmer
