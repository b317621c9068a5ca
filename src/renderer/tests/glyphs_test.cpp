// The glyph cache: how characters fill the pages, the ten-page limit, a load
// replacing the last one, measuring and drawing over glyph rectangles the
// test defines, the page files, and the system font's glow and face.
#include "renderer/MyFont.h"
#include "renderer/Texture.h"

#include "SceneRig.h"
#include "Support.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>

namespace {

using namespace glimmer;
using glimmer_test::countedUpload;
using glimmer_test::GlyphTable;
using glimmer_test::LogCapture;
using glimmer_test::noDelete;
using glimmer_test::noFile;
using glimmer_test::Quad;
using glimmer_test::TablePainter;

constexpr uint32_t kWhite = 0xFFFFFFFF, kGlow = 0xFFFEFE41;

class Glyphs : public ::testing::Test {
protected:
    // `count` distinct characters from U+4E00 on.
    static std::u16string run(size_t count, char16_t from = 0x4E00) {
        std::u16string s;
        for (size_t k = 0; k < count; ++k)
            s += static_cast<char16_t>(from + k);
        return s;
    }
    bool load(const std::u16string& characters) { return font.load(kWhite, characters, "any", kGlow); }

    GlyphTable table;
    ImagesetRegistry registry{TextureLoader{noFile, noDelete, countedUpload}};
    MyFont font{registry, std::make_unique<TablePainter>(table), nullptr};
};

TEST_F(Glyphs, PagesFillRowByRowFromTwoTwoAndAGlyphPastTheBottomOpensTheNextPage) {
    // Images 104 wide and 28 high: four to a row (a fifth would end beyond
    // 4 pixels before the right edge), rows 30 apart; the row at y 512 would
    // pass the bottom, so 17 rows of 4 fill a page.
    table.fallback = GlyphMetrics{100, 24, 0, 99};
    ASSERT_TRUE(load(run(69)));
    ASSERT_EQ(font.pageCount(), 2u);
    struct Case {
        size_t index;
        Rect want;
        size_t page;
    };
    const Case cases[] = {
        {0, Rect{0, 2, 103, 29}, 0},        // the first glyph at (2, 2): 2 pixels of margin left, 3 below
        {3, Rect{318, 2, 421, 29}, 0},      // the fourth of the row, x 2 + 3 x 106
        {4, Rect{0, 32, 103, 59}, 0},       // a new row at x 2
        {67, Rect{318, 482, 421, 509}, 0},  // the page's last
        {68, Rect{0, 2, 103, 29}, 1},       // the next page
    };
    for (const Case& c : cases) {
        const char16_t ch = static_cast<char16_t>(0x4E00 + c.index);
        const Rect* r = font.glyphRect(ch);
        ASSERT_NE(r, nullptr) << "glyph " << c.index;
        EXPECT_EQ(std::vector<int32_t>({r->x1, r->y1, r->x2, r->y2}),
                  std::vector<int32_t>({c.want.x1, c.want.y1, c.want.x2, c.want.y2}))
            << "glyph " << c.index;
        EXPECT_NE(font.page(c.page)->findImage(glyphName(ch)), nullptr) << "glyph " << c.index;
    }
    EXPECT_NE(registry.findImageset("MyFont0"), nullptr);
    EXPECT_NE(registry.findImageset("MyFont1"), nullptr);
    for (size_t k = 0; k < 2; ++k) {
        EXPECT_GE(font.page(k)->texture(), 100) << "page " << k << " uploaded";
        EXPECT_EQ(font.page(k)->width(), kGlyphPageSize);
    }
}

TEST_F(Glyphs, TheEleventhPageIsNeverMade) {
    LogCapture lines;
    table.fallback = GlyphMetrics{100, 24, 0, 99};  // 68 to a page
    EXPECT_FALSE(load(run(700)));
    EXPECT_TRUE(lines.has("MyFont::load error 1.\r\n"));
    // The tenth page was still being painted: it and what followed are missing.
    EXPECT_EQ(font.pageCount(), 9u);
    EXPECT_EQ(registry.findImageset("MyFont9"), nullptr);
    EXPECT_EQ(registry.findImageset("MyFont10"), nullptr);
    const char16_t lastKept = 0x4E00 + 9 * 68 - 1, firstLost = 0x4E00 + 9 * 68;
    EXPECT_NE(font.glyphRect(lastKept), nullptr);
    EXPECT_EQ(font.glyphRect(firstLost), nullptr);
    EXPECT_EQ(font.measure(&firstLost, 1, 1.0f).width, 0) << "a missing character takes no room";
}

TEST_F(Glyphs, ALoadReplacesEveryPageAndEachCharacterIsPaintedOnce) {
    table.fallback = GlyphMetrics{100, 24, 0, 99};
    ASSERT_TRUE(load(run(100)));  // two pages
    ASSERT_EQ(font.pageCount(), 2u);
    table.painted.clear();
    ASSERT_TRUE(load(u"xyx"));
    EXPECT_EQ(table.painted, u"xy") << "a character given twice is painted once";
    EXPECT_EQ(font.pageCount(), 1u);
    EXPECT_EQ(registry.findImageset("MyFont1"), nullptr) << "no earlier page stays registered";
    EXPECT_EQ(font.glyphRect(0x4E00), nullptr);
    EXPECT_NE(font.glyphRect(u'y'), nullptr);
}

TEST_F(Glyphs, MeasuresOverGlyphRectangles) {
    table.metrics[u'A'] = GlyphMetrics{12, 24, 0, 11};  // an image 16 wide, 28 high
    table.metrics[u'B'] = GlyphMetrics{12, 24, 0, 11};
    table.wide(u'中', 28);
    table.wide(u'文', 28);
    ASSERT_TRUE(load(u"AB中文"));
    struct Case {
        const char* what;
        std::u16string text;
        float scale;
        TextSize want;
    };
    const Case cases[] = {
        {"two capitals 16 wide: 2 less each", u"AB", 1.0f, {28, 28}},
        {"two CJK characters 28 wide", u"中文", 1.0f, {56, 28}},
        {"at half scale, narrow ones rounded", u"AB", 0.5f, {14, 14}},
        {"wide ones truncated", u"中", 0.55f, {15, 15}},
        {"characters not cached", u"xyz", 1.0f, {0, 0}},
        {"mixed", u"A?中", 1.0f, {42, 28}},
        {"empty", u"", 1.0f, {0, 0}},
    };
    for (const Case& c : cases) {
        TextSize got = font.measure(c.text.data(), c.text.size(), c.scale);
        EXPECT_EQ(got.width, c.want.width) << c.what;
        EXPECT_EQ(got.height, c.want.height) << c.what;
    }
    EXPECT_EQ(font.measure(nullptr, 3, 1.0f).width, 0);
}

TEST_F(Glyphs, DrawQueuesEachGlyphAtThePenAndMovesIt) {
    table.metrics[u'A'] = GlyphMetrics{12, 24, 0, 11};
    table.wide(u'中', 28);
    ASSERT_TRUE(load(u"A中"));
    VertexBatch batch;
    const Rect clip{0, 0, 799, 199};
    const ColourQuad tint(0xFF00FF00, 0xFF00FF00, 0xFF00FF00, 0xFF00FF00);
    Pen pen{10, 20};
    font.draw(pen, clip, batch, u"A?中", 3, 1.0f, tint);
    EXPECT_EQ(pen.x, 10 + 14 + 28) << "narrow 14, the missing one nothing, wide 28";
    EXPECT_EQ(pen.y, 20);
    std::vector<Quad> q = glimmer_test::quadsOf(batch);
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(std::vector<float>({q[0].x1, q[0].y1, q[0].x2, q[0].y2}), std::vector<float>({10, 20, 25, 47}));
    EXPECT_EQ(std::vector<float>({q[1].x1, q[1].y1, q[1].x2, q[1].y2}), std::vector<float>({24, 20, 51, 47}));
    EXPECT_EQ(q[0].colour.g, 1.0f);
    EXPECT_EQ(q[0].colour.r, 0.0f);
    EXPECT_EQ(batch.runs().size(), 1u) << "glyphs of one page share a run";
    EXPECT_EQ(batch.runs()[0].texture, font.page(0)->texture());

    // Clipped to the rectangle; text not cached leaves the pen where it was.
    batch.clear();
    pen = Pen{10, 20};
    const Rect narrow{0, 0, 17, 199};
    font.draw(pen, narrow, batch, u"A", 1, 1.0f, whiteQuad());
    q = glimmer_test::quadsOf(batch);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].x2, 17.0f);
    batch.clear();
    pen = Pen{10, 20};
    font.draw(pen, clip, batch, u"xyz", 3, 1.0f, whiteQuad());
    EXPECT_EQ(pen.x, 10);
    EXPECT_EQ(batch.vertexCount(), 0u);
}

TEST_F(Glyphs, ASetReplacingAPageIsFollowed) {
    table.wide(u'中', 28);
    ASSERT_TRUE(load(u"中"));
    // An image set of that name from elsewhere takes the page's place: its
    // one-character images are the glyphs from then on.
    Imageset* other = registry.createImageset("MyFont0");
    other->setTexture(9, 64, 64);
    other->defineImage(glyphName(u'文'), rectOf(0, 0, 20, 10));
    EXPECT_EQ(font.measure(u"中", 1, 1.0f).width, 0);
    EXPECT_EQ(font.measure(u"文", 1, 1.0f).width, 20);
    registry.clear();
    EXPECT_EQ(font.pageCount(), 0u);
    EXPECT_EQ(font.measure(u"文", 1, 1.0f).width, 0);
}

TEST_F(Glyphs, WithoutAFontNothingIsCached) {
    table.hasFont = false;
    LogCapture lines;
    EXPECT_FALSE(load(u"中"));
    EXPECT_EQ(font.pageCount(), 0u);
    EXPECT_TRUE(lines.has("MyFont::load: no font"));
}

TEST(GlyphNames, AreTheUtf8OfTheCodeUnit) {
    for (char16_t c : {char16_t(u'A'), char16_t(0xE9), char16_t(0x4E2D), char16_t(0xD800), char16_t(0xFFFF)}) {
        char16_t back = 0;
        ASSERT_TRUE(glyphCode(glyphName(c), back)) << int(c);
        EXPECT_EQ(back, c);
    }
    char16_t c;
    EXPECT_FALSE(glyphCode("Slider", c));
    EXPECT_FALSE(glyphCode("\xC1\x81", c)) << "an overlong form";
    EXPECT_FALSE(glyphCode("", c));
}

// Pages painted with the system's font, saved where the temporary folder is.
class PaintedPage : public ::testing::Test {
protected:
    void SetUp() override {
        folder = ::testing::TempDir() + "glimmer_pages_" + std::to_string(::getpid()) + "/";
        std::system(("mkdir -p '" + folder + "'").c_str());
        ::setenv("TMPDIR", folder.c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("TMPDIR");
        std::system(("rm -rf '" + folder + "'").c_str());
    }
    std::string folder;
};

TEST_F(PaintedPage, TheGlowStrokeLaysAlpha25AndThePagesLandInTheTemporaryFolder) {
    GlyphTable table;
    table.metrics[u'A'] = GlyphMetrics{12, 24, 0, 11};
    ImagesetRegistry registry{TextureLoader{noFile, noDelete, countedUpload}};
    MyFont font(registry, std::make_unique<TablePainter>(table));
    ASSERT_EQ(font.pageFolder(), folder);
    ASSERT_TRUE(font.load(kWhite, u"A", "any", kGlow));
    // An opaque glow colour gives its strokes trunc(255 x 0.1) = 25 of alpha.
    EXPECT_EQ(table.colours.glow, 0x19FEFE41u);
    EXPECT_EQ(table.colours.text, kWhite);
    Pixels page;
    ASSERT_TRUE(decodePng(folder + "GlimmerFont0.png", page));
    ASSERT_EQ(page.width, kGlyphPageSize);
    auto argb = [&](int x, int y) {
        const uint8_t* p = &page.bgra[(size_t(y) * kGlyphPageSize + size_t(x)) * 4];
        return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    };
    EXPECT_EQ(argb(1, 10), 0x19FEFE41u) << "one glow stroke, left of the ink at x 2";
    EXPECT_EQ(argb(2, 10), kWhite) << "the face";
    EXPECT_EQ(argb(20, 10), 0u) << "past the glyph";
}

TEST_F(PaintedPage, TheSystemFontPaintsTheFaceInTheTextColourOverTwoGlowStrokes) {
    ImagesetRegistry registry{TextureLoader{noFile, noDelete, countedUpload}};
    MyFont font(registry, makeFreeTypePainter());
    ASSERT_TRUE(font.load(kWhite, u"一中A", "WenQuanYi Micro Hei", kGlow));
    EXPECT_GT(font.measure(u"中", 1, 1.0f).width, 20) << "a face for Chinese text was found";
    const Rect* bar = font.glyphRect(u'一');
    ASSERT_NE(bar, nullptr);
    Pixels page;
    ASSERT_TRUE(decodePng(folder + "GlimmerFont0.png", page));
    // The face is opaque white; round it, only the glow colour, at most two
    // strokes of 25 over each other (25 + 25 x 230 / 255).
    const int both = int(std::lround(255.0 * (25 / 255.0 + 25 / 255.0 * (1 - 25 / 255.0))));
    int face = 0, glow = 0, strongest = 0, other = 0;
    for (int32_t y = bar->y1; y <= bar->y2; ++y)
        for (int32_t x = bar->x1; x <= bar->x2; ++x) {
            const uint8_t* p = &page.bgra[(size_t(y) * kGlyphPageSize + size_t(x)) * 4];
            const uint32_t rgb = uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
            if (p[3] == 255 && rgb == 0xFFFFFF)
                ++face;
            else if (p[3] > 0 && rgb == (kGlow & 0xFFFFFF))
                ++glow, strongest = std::max<int>(strongest, p[3]);
            else if (p[3] > 0)
                ++other;  // the face's anti-aliased edge over the glow
        }
    EXPECT_GT(face, 10);
    EXPECT_GT(glow, 20);
    EXPECT_GT(strongest, 25) << "the second stroke lies over the first";
    EXPECT_LE(strongest, both);
    EXPECT_GT(other, 0);
    // Nothing right of the last glyph of the row.
    const Rect* last = font.glyphRect(u'A');
    ASSERT_NE(last, nullptr);
    for (int32_t y = 0; y < kGlyphPageSize; ++y)
        for (int32_t x = last->x2 + 1; x < kGlyphPageSize; ++x)
            ASSERT_EQ(page.bgra[(size_t(y) * kGlyphPageSize + size_t(x)) * 4 + 3], 0) << x << "," << y;
}

}  // namespace
