// The renderer's glyph cache: each character of a song painted once into
// 512 by 512 pages, the image sets "MyFont<k>" of the registry, and from then
// on measured and drawn from them by looking it up. Render thread only.
#pragma once

#include "renderer/GlyphPainter.h"
#include "renderer/Imageset.h"
#include "renderer/Scene.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace glimmer {

constexpr int32_t kGlyphPageSize = 512;
constexpr size_t kMaxGlyphPages = 10;
constexpr int32_t kGlyphPixels = 24;   // the font's pixel size
constexpr float kGlowShare = 0.1f;     // of the glow colour's alpha, per stroke
extern const char kGlyphPagePrefix[];  // "MyFont": page k is the image set "MyFont<k>"
extern const char kGlyphFilePrefix[];  // "GlimmerFont": page k is saved as "GlimmerFont<k>.png"

// A glyph's image name: the UTF-8 form of its one code unit.
std::string glyphName(char16_t c);
// The code unit an image name stands for; false when it is no glyph's name.
bool glyphCode(const std::string& name, char16_t& c);
// The ASCII letters and digits advance 2 pixels less than their image.
inline bool isNarrow(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

class MyFont final : public GlyphCache {
public:
    // Pages are registered in `registry` and uploaded through its texture
    // loader. `pageFolder` is where each page is saved as a PNG file when it
    // is done: "" for the system's temporary folder ($TMPDIR, else /tmp),
    // null for nowhere.
    MyFont(ImagesetRegistry& registry, std::unique_ptr<GlyphPainter> painter, const char* pageFolder = "");
    MyFont(const MyFont&) = delete;
    MyFont& operator=(const MyFont&) = delete;

    bool load(uint32_t textColour, const std::u16string& characters, const char* fontFamily,
              uint32_t glowColour) override;
    TextSize measure(const char16_t* text, size_t length, float scale) override;
    void draw(Pen& pen, const Rect& clip, VertexBatch& batch, const char16_t* text, size_t length, float scale,
              const ColourQuad& colours) override;

    size_t pageCount() { return (refresh(), pages_.size()); }
    Imageset* page(size_t k) { return (refresh(), k < pages_.size() ? pages_[k] : nullptr); }
    // The glyph rectangle of `c` in its page; null when `c` is not cached.
    const Rect* glyphRect(char16_t c);
    // The folder the pages are saved in, ending with its separator; empty
    // when they are not saved.
    std::string pageFolder() const;

private:
    struct Glyph {
        const Imageset* page = nullptr;  // null: not cached
        Rect source;
        int32_t w = 0, h = 0;
        bool narrow = false;
    };
    using Block = std::array<Glyph, 256>;

    const Glyph* find(char16_t c) const {
        const std::unique_ptr<Block>& block = index_[c >> 8];
        if (!block)
            return nullptr;
        const Glyph& g = (*block)[c & 0xFF];
        return g.page ? &g : nullptr;
    }
    void index(char16_t c, const Imageset* page, const Rect& source);
    void discard();
    Imageset* openPage();
    void finishPage();
    // Pages are found again by name when the registry has changed under them.
    void refresh();
    void reindex();

    ImagesetRegistry& registry_;
    std::unique_ptr<GlyphPainter> painter_;
    bool savePages_;
    std::string folder_;
    Canvas canvas_;
    std::vector<Imageset*> pages_;
    std::array<std::unique_ptr<Block>, 256> index_;
    uint64_t generation_;
};

}  // namespace glimmer
