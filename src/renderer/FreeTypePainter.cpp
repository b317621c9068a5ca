// Glyphs of the system's fonts: fontconfig picks the face (the family asked
// for, else a face for Chinese text) from a configuration of the painter's
// own, so that the process's default one is left alone; FreeType loads each
// character's outline, widens it, strokes the glow rings and fills the face
// with anti-aliased spans laid straight onto the canvas.
#include "renderer/GlyphPainter.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_OUTLINE_H
#include FT_STROKER_H

#include <string>

namespace glimmer {
namespace {

// 64 units make one pixel.
constexpr FT_Fixed kHalfPixel = 32;  // 26.6 fixed point
// Multiples of the half pixel used as stroke radius, so the strokes are 1 and 2 pixels wide in
// all.
constexpr int kGlowWidths[] = {1, 2};
constexpr char kPreferredLanguage[] = "zh-cn";

// The face file and index fontconfig gives for the family.
bool matchFace(FcConfig* config, const char* family, int32_t pixelSize, std::string& file, int& index) {
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return false;
    // With no family given, the language and the other wishes below decide alone.
    if (family && *family)
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(kPreferredLanguage));
    FcPatternAddDouble(pattern, FC_PIXEL_SIZE, pixelSize);
    FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_LIGHT);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Both substitutions have to come before the match: the first applies the configuration's
    // rules, the second fills in what is still unset.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // Gives the nearest face, not an exact one, so a family that is not installed still yields a
    // font.
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return false;
    FcChar8* path = nullptr;
    bool found = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path;
    if (found) {
        // The path belongs to the match, so it is copied before the match is destroyed.
        file = reinterpret_cast<const char*>(path);
        // A font file may hold several faces; without an index the first is taken.
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch)
            index = 0;
    }
    FcPatternDestroy(match);
    return found;
}

// Where the spans of one fill go.
struct SpanTarget {
    // Borrowed for the duration of one fill.
    Canvas* canvas;
    int32_t x;         // canvas column of the outline's x 0
    int32_t baseline;  // canvas row just below the outline's y 0
    uint32_t argb;
};

void laySpans(int y, int count, const FT_Span* spans, void* user) {
    const SpanTarget& t = *static_cast<const SpanTarget*>(user);
    // Outline rows count upwards and canvas rows downwards: with baseline 20, y 0 lands on row 19
    // and y -1 on row 20.
    const int32_t row = t.baseline - 1 - y;
    for (int i = 0; i < count; ++i)
        for (int k = 0; k < spans[i].len; ++k)
            t.canvas->blend(t.x + spans[i].x + k, row, t.argb, spans[i].coverage);
}

// Calls go in the order open, prepare, paint. prepare leaves the character in the face's glyph
// slot and paint reads it from there, so each character is painted before the next is prepared.
class FreeTypePainter final : public GlyphPainter {
public:
    ~FreeTypePainter() override {
        // The stroker and the face were made from the library, so they go before it.
        closeFace();
        if (library_)
            FT_Done_FreeType(library_);
        if (fonts_)
            FcConfigDestroy(fonts_);
    }

    bool open(const char* family, int32_t pixelSize) override {
        // The line break keeps family and size apart, so a name ending in a digit cannot be
        // mistaken for another size.
        std::string key = std::string(family ? family : "") + '\n' + std::to_string(pixelSize);
        if (face_ && key == key_)
            return true;
        // The old face goes before the new one is looked for, so a failed open leaves none, and
        // prepare then reports no ink.
        closeFace();
        std::string file;
        int index = 0;
        // The configuration and the library are made on first need and kept for later faces.
        if (!fonts_)
            fonts_ = FcInitLoadConfigAndFonts();
        if (!fonts_ || pixelSize < 1 || !matchFace(fonts_, family, pixelSize, file, index))
            return false;
        if (!library_ && FT_Init_FreeType(&library_) != 0) {
            library_ = nullptr;
            return false;
        }
        if (FT_New_Face(library_, file.c_str(), index, &face_) != 0) {
            face_ = nullptr;
            return false;
        }
        // Width 0 means the same as the height.
        if (FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(pixelSize)) != 0 ||
            FT_Stroker_New(library_, &stroker_) != 0) {
            closeFace();
            return false;
        }
        FT_Select_Charmap(face_, FT_ENCODING_UNICODE);
        // Both are rounded up to whole pixels: an ascender of 1000 units gives 16. The descender
        // is negative below the baseline, so it is negated first: -250 gives 4. Their sum is the
        // height of each glyph.
        ascent_ = static_cast<int32_t>((face_->size->metrics.ascender + 63) >> 6);
        descent_ = static_cast<int32_t>((-face_->size->metrics.descender + 63) >> 6);
        key_ = key;
        return true;
    }

    GlyphMetrics prepare(char16_t c) override {
        prepared_ = false;
        GlyphMetrics m;
        m.height = ascent_ + descent_;
        // Embedded bitmaps are refused because the stroking and filling need an outline.
        if (!face_ || FT_Load_Char(face_, c, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT) != 0)
            return m;
        const FT_GlyphSlot slot = face_->glyph;
        m.advance = static_cast<int32_t>((slot->advance.x + 32) >> 6);
        // A space has an advance but no points, so it stays unprepared and paint draws nothing.
        if (slot->format == FT_GLYPH_FORMAT_OUTLINE && slot->outline.n_points > 0) {
            FT_BBox box;
            FT_Outline_Get_CBox(&slot->outline, &box);
            // Rounded outwards to whole pixels, with inkRight the last column touched: -10 to 700
            // units give -1 to 10.
            m.inkLeft = static_cast<int32_t>(box.xMin >> 6);
            m.inkRight = static_cast<int32_t>((box.xMax + 63) >> 6) - 1;
            prepared_ = true;
        }
        return m;
    }

    void paint(Canvas& canvas, int32_t x, int32_t y, const GlyphColours& colours) override {
        if (!prepared_)
            return;
        FT_Glyph face = nullptr, widened = nullptr;
        // Works on a copy, so the slot stays unchanged and the same character can be painted
        // again.
        if (FT_Get_Glyph(face_->glyph, &face) != 0)
            return;
        const SpanTarget glow{&canvas, x, y + ascent_, colours.glow};
        // The outline widened by half a pixel: the glyph with the outer border
        // of a stroke 1 pixel wide.
        FT_Stroker_Set(stroker_, kHalfPixel, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
        // The widened outline replaces the copy, which FreeType then frees, so one release below
        // is enough.
        if (FT_Glyph_Copy(face, &widened) == 0 && FT_Glyph_StrokeBorder(&widened, stroker_, 0, 1) == 0) {
            // Both strokes run along the widened outline, so the narrower one falls within the
            // wider and the glow is strongest there.
            for (int width : kGlowWidths) {
                FT_Glyph ring = nullptr;
                FT_Stroker_Set(stroker_, width * kHalfPixel, FT_STROKER_LINECAP_SQUARE, FT_STROKER_LINEJOIN_ROUND,
                               0);
                if (FT_Glyph_Copy(widened, &ring) == 0 && FT_Glyph_Stroke(&ring, stroker_, 1) == 0)
                    fill(ring, glow);
                if (ring)
                    FT_Done_Glyph(ring);
            }
        }
        if (widened)
            FT_Done_Glyph(widened);
        // Comes last so that the text covers the glow, and is drawn even when the stroking failed.
        fill(face, SpanTarget{&canvas, x, y + ascent_, colours.text});
        FT_Done_Glyph(face);
    }

private:
    void fill(FT_Glyph glyph, const SpanTarget& target) {
        if (glyph->format != FT_GLYPH_FORMAT_OUTLINE)
            return;
        // The cast holds only for outline glyphs, hence the test above.
        FT_Outline& outline = reinterpret_cast<FT_OutlineGlyph>(glyph)->outline;
        FT_Raster_Params params{};
        params.source = &outline;
        // Direct mode sends the spans to laySpans instead of a bitmap, and it is the mode in which
        // clip_box applies.
        params.flags = FT_RASTER_FLAG_AA | FT_RASTER_FLAG_DIRECT | FT_RASTER_FLAG_CLIP;
        params.gray_spans = laySpans;
        params.user = const_cast<SpanTarget*>(&target);
        // The canvas in the outline's coordinates (y up from the baseline).
        params.clip_box.xMin = -target.x;
        // With x 10, baseline 20 and a canvas of 64 by 32, the box runs from -10 to 54 across and
        // from -12 to 20 upwards, the upper ends not included.
        params.clip_box.xMax = target.canvas->width() - target.x;
        params.clip_box.yMin = target.baseline - target.canvas->height();
        params.clip_box.yMax = target.baseline;
        FT_Outline_Render(library_, &outline, &params);
    }

    // Can be called with nothing open or after a half-finished open, as each handle is tested and
    // then nulled. Clearing the key makes the next open load a face, and prepared_ is dropped
    // because the glyph slot goes with the face.
    void closeFace() {
        if (stroker_)
            FT_Stroker_Done(stroker_);
        stroker_ = nullptr;
        if (face_)
            FT_Done_Face(face_);
        face_ = nullptr;
        key_.clear();
        prepared_ = false;
    }

    FcConfig* fonts_ = nullptr;
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
    FT_Stroker stroker_ = nullptr;
    std::string key_;
    int32_t ascent_ = 0;
    int32_t descent_ = 0;
    bool prepared_ = false;
};

}  // namespace

// Nothing is loaded yet; fonts and library wait for the first open.
std::unique_ptr<GlyphPainter> makeFreeTypePainter() { return std::make_unique<FreeTypePainter>(); }

}  // namespace glimmer
