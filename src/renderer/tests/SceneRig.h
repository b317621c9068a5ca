// What the drawing tests share: a glyph painter whose characters have the
// sizes a test gives them, the artwork with the sizes the shipped image table
// gives, a render thread without GL that makes the drawn scene, and the batch
// read back as quads.
#pragma once

#include "renderer/GlimmerThread.h"
#include "renderer/MyFont.h"
#include "renderer/SceneObjects.h"

#include "Support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <string>
#include <vector>

namespace glimmer_test {

// Character sizes a test defines; characters it does not name get `fallback`.
struct GlyphTable {
    std::map<char16_t, glimmer::GlyphMetrics> metrics;
    glimmer::GlyphMetrics fallback{10, 24, 0, 9};
    std::u16string painted;               // in painting order
    glimmer::GlyphColours colours{0, 0};  // of the last paint
    bool hasFont = true;

    // A character whose image is `width` pixels wide (its ink and the margins)
    // and 28 high.
    void wide(char16_t c, int32_t width) { metrics[c] = glimmer::GlyphMetrics{width - 4, 24, 0, width - 5}; }
};

// Paints each character's ink as a block of the text colour, with one
// stroke of the glow in the column left of it.
class TablePainter final : public glimmer::GlyphPainter {
public:
    explicit TablePainter(GlyphTable& table) : table_(table) {}
    bool open(const char*, int32_t) override { return table_.hasFont; }
    glimmer::GlyphMetrics prepare(char16_t c) override {
        auto it = table_.metrics.find(c);
        current_ = it == table_.metrics.end() ? table_.fallback : it->second;
        table_.painted += c;
        return current_;
    }
    void paint(glimmer::Canvas& canvas, int32_t x, int32_t y, const glimmer::GlyphColours& colours) override {
        table_.colours = colours;
        for (int32_t row = 0; row < current_.height; ++row) {
            canvas.blend(x + current_.inkLeft - 1, y + row, colours.glow, 255);
            for (int32_t col = current_.inkLeft; col <= current_.inkRight; ++col)
                canvas.blend(x + col, y + row, colours.text, 255);
        }
    }

private:
    GlyphTable& table_;
    glimmer::GlyphMetrics current_;
};

// Textures without GL.
inline glimmer::TextureSize noFile(const char*, uint32_t&) { return {}; }
inline void noDelete(uint32_t) {}
inline uint32_t countedUpload(const uint8_t*, int32_t, int32_t) {
    static std::atomic<uint32_t> next{100};
    return next++;
}

// The artwork's texture, and each image's band of rows in it: image k of the
// image table sits at (0, k x kArtBand), so that a quad's texture rows tell
// which image it shows, clipped or not.
constexpr uint32_t kArtTexture = 7;
constexpr int32_t kArtBand = 256;

struct ArtImage {
    const char* name;
    int32_t width, height;
    uint32_t argb;
};
const std::vector<ArtImage>& artwork();
// Defines the set "Renderer" with every image of the table, or all but `missing`.
void defineArtwork(glimmer::ImagesetRegistry& registry, const char* missing = nullptr);
const ArtImage& art(const char* name);

// One queued image: its texture, corners (inclusive), texture corners and
// top-left colour.
struct Quad {
    uint32_t texture;
    float x1, y1, x2, y2;
    float s0, t0, s1, t1;
    glimmer::ColourF colour;
    // The artwork image it shows ("" for other textures).
    std::string image() const;
};
std::vector<Quad> quadsOf(const glimmer::VertexBatch& batch);

// A render thread on a window of 800 by 200 without GL, making the drawn
// scene with a table of glyphs; its artwork is defined and its batch empty.
class SceneRig : public ::testing::Test {
protected:
    // Done before the test's own members are made, so that the scene objects
    // among them find their artwork.
    SceneRig() {
        thread.attach(&surface);
        defineArtwork(thread.imagesets());
    }
    // Sets the song through the command, as the host does (glyphs loaded).
    void setSong(const SongInfo& song, const char16_t* title = nullptr) {
        size_t bytes = title ? (std::char_traits<char16_t>::length(title) + 1) * 2 : 0;
        thread.post(RENDERER_CMD_SET_SONG_INFO, &song, -1, title, static_cast<int32_t>(bytes));
        thread.runPass();
    }
    glimmer::MyFont& font() { return *static_cast<glimmer::MyFont*>(thread.glyphs()); }
    glimmer::RendererConfig& layout() { return thread.layout(); }
    std::vector<Quad> quads() { return quadsOf(thread.batch()); }
    // The quads of one artwork image, in drawing order.
    std::vector<Quad> quads(const std::string& image) {
        std::vector<Quad> out;
        for (const Quad& q : quads())
            if (q.image() == image)
                out.push_back(q);
        return out;
    }
    // The quads of glyphs (any page), in drawing order.
    std::vector<Quad> glyphQuads() {
        std::vector<Quad> out;
        for (const Quad& q : quads())
            if (q.texture != kArtTexture)
                out.push_back(q);
        return out;
    }
    void clearBatch() { thread.batch().clear(); }
    static RealtimeGradeInfo at(uint32_t t, float pitch = 0) { return RealtimeGradeInfo{t, pitch, 0, 0, 0, 0, 0}; }

    GlyphTable glyphs;
    FakeClock clock;
    glimmer::DrawingSceneFactory factory{[this] { return std::make_unique<TablePainter>(glyphs); }, nullptr};
    glimmer::GlimmerThread thread{factory, clock, glimmer::TextureLoader{noFile, noDelete, countedUpload}};
    FakeSurface surface;
};

}  // namespace glimmer_test
