// Painting glyph pages: a canvas of 32-bit pixels, and the painter that lays
// one character after another onto it with its glow and face. The glyph cache
// owns both; render thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace glimmer {

// Pixels as bytes B, G, R, A (colour not premultiplied by alpha), first row
// first, transparent black when made or cleared.
class Canvas {
public:
    Canvas(int32_t width, int32_t height);
    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    const uint8_t* bgra() const { return bgra_.get(); }
    void clear();
    // Lays the ARGB colour `argb` over the pixel at (x, y), `coverage` / 255 of
    // it (source over); a pixel outside the canvas is left alone.
    void blend(int32_t x, int32_t y, uint32_t argb, uint8_t coverage);
    // The pixel as an ARGB word; 0 outside the canvas.
    uint32_t pixel(int32_t x, int32_t y) const;
    // Writes a PNG file (file-system path), through a temporary file beside it
    // so that a reader never sees half a file; false when it cannot.
    bool savePng(const std::string& path) const;

private:
    struct Free {
        void operator()(uint8_t* p) const;
    };
    int32_t width_;
    int32_t height_;
    // From the system's zeroed pages (calloc): a page is only touched once
    // something is painted on it.
    std::unique_ptr<uint8_t[], Free> bgra_;
};

// A character's size, as the page layout needs it.
struct GlyphMetrics {
    int32_t advance = 0;  // the font's advance, whole pixels
    int32_t height = 0;   // the font's line height: ascent and descent
    // The painted columns from the pen position, inclusive (-1 past 0 when
    // the character paints nothing).
    int32_t inkLeft = 0;
    int32_t inkRight = -1;
};

struct GlyphColours {
    uint32_t text;  // ARGB
    uint32_t glow;  // ARGB
};

// To add a painter: implement the three operations; the glyph cache calls
// open once per load, then prepare and paint for each character in turn.
class GlyphPainter {
public:
    virtual ~GlyphPainter() = default;
    // Chooses the light face of `family` at `pixelSize`; false when there is
    // no face at all.
    virtual bool open(const char* family, int32_t pixelSize) = 0;
    // Takes `c` (one UTF-16 code unit) as the character to paint next and
    // gives its metrics; a character the face lacks still gets metrics.
    virtual GlyphMetrics prepare(char16_t c) = 0;
    // Paints the prepared character with its top-left corner (the line's top,
    // the pen's column) at (x, y): its outline widened by half a pixel is
    // stroked in the glow colour 1 and then 2 pixels wide, then its face is
    // filled in the text colour.
    virtual void paint(Canvas& canvas, int32_t x, int32_t y, const GlyphColours& colours) = 0;
};

// The painter of the system's fonts: the family found through fontconfig
// (preferring faces for Chinese text), painted with FreeType.
std::unique_ptr<GlyphPainter> makeFreeTypePainter();

}  // namespace glimmer
