// Reading layout files: built-in values, defaults of missing or malformed
// attributes, what a later load keeps, and the four shipped layouts.
#include "renderer/Layout.h"
#include "renderer/XmlFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

namespace {

using glimmer::RendererConfig;

// The starting configuration comes in by value and goes back out, so a test can chain loads by
// passing an earlier result as start. A refused document is a non-fatal failure that prints the
// XML, and the configuration is returned all the same.
RendererConfig read(const std::string& xml, RendererConfig start = {}) {
    EXPECT_TRUE(glimmer::readLayout(xml.data(), xml.size(), start, "test", true)) << xml;
    return start;
}

// Both strings go in unescaped, so callers write their own quotes and must pass well-formed
// children.
std::string root(const std::string& attributes, const std::string& children = "") {
    return "<RendererConfig " + attributes + ">" + children + "</RendererConfig>";
}

TEST(Layout, BuiltInValuesBeforeAnyLoad) {
    RendererConfig c;
    EXPECT_EQ(c.leftWidth, 150);
    EXPECT_FLOAT_EQ(c.pixelsPerMs, 0.15f);
    EXPECT_EQ(c.adjustMs, 300);
    EXPECT_EQ(c.backColorWave, 0x424242u);
    EXPECT_EQ(c.glowColor, 0xFFFEFE41u);
    EXPECT_FLOAT_EQ(c.fps, 60);
    // Right edges are inclusive, as the row with width 100 at 10 shows (10 to 109), so 0 to -1
    // spans no columns: the window is empty until a layout sets it.
    EXPECT_EQ(c.windowRect.x1, 0);
    EXPECT_EQ(c.windowRect.x2, -1);
}

// Each row loads into a fresh configuration, which tells two rules apart. The root is present in
// every row, so an attribute missing from it takes its default (LeftWidth 0, though 150 is built
// in), while a missing child element such as FPS leaves the built-in 60.
TEST(Layout, AttributeRules) {
    struct Case {
        const char* name;
        std::string xml;
        // A predicate rather than an expected value lets one row check several fields, whatever
        // their types.
        std::function<bool(const RendererConfig&)> holds;
    };
    // Rect rows expect position + size - 1: YPos 5 with Height 50 ends at 54. In the extreme row
    // that sum exceeds 32 bits and must stop at 2147483647 instead of wrapping negative.
    const Case cases[] = {
        {"root without AdjustMs gives 300", root("LeftWidth=\"7\""), [](auto& c) { return c.adjustMs == 300; }},
        {"root without LeftWidth gives 0, not 150", root("AdjustMs=\"5\""),
         [](auto& c) { return c.leftWidth == 0; }},
        {"TimeStep 0 gives 100", root("TimeStep=\"0\""), [](auto& c) { return c.timeStep == 100; }},
        {"TimeStep -5 gives 100", root("TimeStep=\"-5\""), [](auto& c) { return c.timeStep == 100; }},
        {"TimeStep 7 stays", root("TimeStep=\"7\""), [](auto& c) { return c.timeStep == 7; }},
        {"Floating true is false", root("Floating=\"true\""), [](auto& c) { return !c.floating; }},
        {"Floating 1 is true", root("Floating=\"1\""), [](auto& c) { return c.floating; }},
        {"Floating 2 is false", root("Floating=\"2\""), [](auto& c) { return !c.floating; }},
        {"malformed int gives the default", root("LeftWidth=\"12px\""), [](auto& c) { return c.leftWidth == 0; }},
        {"blanks round an int are allowed", root("LeftWidth=\" 12 \""), [](auto& c) { return c.leftWidth == 12; }},
        {"int out of range gives the default", root("WordGap=\"99999999999\""),
         [](auto& c) { return c.wordGap == 0; }},
        {"float in the C locale", root("PixelsPerMs=\"0.25\""), [](auto& c) { return c.pixelsPerMs == 0.25f; }},
        {"a decimal comma is malformed", root("PixelsPerMs=\"0,25\""), [](auto& c) { return c.pixelsPerMs == 0; }},
        {"FPS without value gives 0", root("", "<FPS/>"), [](auto& c) { return c.fps == 0; }},
        {"FPS value", root("", "<FPS value=\"30\"/>"), [](auto& c) { return c.fps == 30; }},
        {"hex colour", root("", "<BackColor Wave=\"FF00FF00\"/>"),
         [](auto& c) { return c.backColorWave == 0xFF00FF00u; }},
        {"hex colour with 0x", root("", "<BackColor Wave=\"0x10\"/>"),
         [](auto& c) { return c.backColorWave == 16u; }},
        {"malformed colour is transparent black", root("", "<FontColor Color=\"red\"/>"),
         [](auto& c) { return c.textColor == 0u && c.glowColor == 0u; }},
        {"colour above 32 bits is malformed", root("", "<BackColor Lyric=\"1FFFFFFFF\"/>"),
         [](auto& c) { return c.backColorLyric == 0u; }},
        {"a missing group keeps its built-in values", root(""),
         [](auto& c) { return c.textColor == 0xFFFFFFFFu && c.fps == 60; }},
        {"panel switches", root("", "<Panel Tip=\"1\" Score=\"1\" Countdown=\"0\"/>"),
         [](auto& c) { return c.panel.tip && c.panel.score && !c.panel.countdown && !c.panel.progress; }},
        {"anchor", root("", "<Anchor AnchorType=\"12\" RightMargin=\"10\" BottomMargin=\"20\"/>"),
         [](auto& c) { return c.anchorType == 12 && c.rightMargin == 10 && c.bottomMargin == 20; }},
        {"Rect of width 100 at 10 spans 10..109",
         root("", "<Rect Name=\"WaveRect\" XPos=\"10\" YPos=\"5\" Width=\"100\" Height=\"50\"/>"),
         [](auto& c) { return c.waveRect.x1 == 10 && c.waveRect.x2 == 109 && c.waveRect.y2 == 54; }},
        {"Rect with an unknown name is ignored", root("", "<Rect Name=\"Nowhere\" Width=\"5\"/>"),
         [](auto& c) { return c.windowRect.x2 == -1; }},
        {"names are case-sensitive", root("", "<Rect Name=\"waverect\" Width=\"5\"/><fps value=\"5\"/>"),
         [](auto& c) { return c.waveRect.x2 == -1 && c.fps == 60; }},
        {"Rects after other elements are read",
         root("", "<Rect Name=\"LyricRect\" Width=\"2\"/><FPS value=\"1\"/><Rect Name=\"TipRect\" Width=\"3\"/>"),
         [](auto& c) { return c.lyricRect.x2 == 1 && c.tipRect.x2 == 2; }},
        {"extreme Rect corners stay in range",
         root("", "<Rect Name=\"TipRect\" XPos=\"2147483647\" Width=\"2147483647\"/>"),
         [](auto& c) { return c.tipRect.x2 == 2147483647; }},
    };
    // EXPECT lets the remaining rows run after a failure, and the row's name says which rule
    // broke.
    for (const Case& c : cases)
        EXPECT_TRUE(c.holds(read(c.xml))) << c.name;
}

TEST(Layout, ALaterLoadKeepsWhatItDoesNotName) {
    RendererConfig c = read(root("", "<Rect Name=\"WaveRect\" XPos=\"1\" Width=\"10\"/><FPS value=\"30\"/>"));
    // The first result is the starting point here. With a fresh start, WaveRect would end at -1
    // and fps would be 60, and the checks below would fail.
    c = read(root("", "<Rect Name=\"LyricRect\" XPos=\"2\" Width=\"4\"/>"), c);
    // 1 + 10 - 1 = 10 from the first document; LyricRect's 2 + 4 - 1 = 5 comes from the second.
    EXPECT_EQ(c.waveRect.x2, 10);
    EXPECT_EQ(c.lyricRect.x2, 5);
    EXPECT_EQ(c.fps, 30);
}

TEST(Layout, ADocumentWithoutTheRootFailsAndChangesNothing) {
    // Four kinds of refusal: well-formed with another root, a tag cut off, no bytes at all, and
    // plain text.
    for (std::string bad : {std::string("<Other LeftWidth=\"5\"/>"), std::string("<RendererConfig"),
                            std::string(""), std::string("not xml at all")}) {
        RendererConfig c;
        // 77 is neither the built-in 150, nor the missing-attribute default 0, nor the 5 in the
        // first document, so a write from any of these would show.
        c.leftWidth = 77;
        EXPECT_FALSE(glimmer::readLayout(bad.data(), bad.size(), c, "test", true)) << bad;
        EXPECT_EQ(c.leftWidth, 77) << bad;
    }
}

// Mode 1 selects the game names; the two other modes tried, 0 and 2, both select the ktv names.
TEST(Layout, FileNamesByModeAndDesktopFlag) {
    EXPECT_STREQ(glimmer::layoutFileName(1, false), "game.xml");
    EXPECT_STREQ(glimmer::layoutFileName(1, true), "game_desktop.xml");
    EXPECT_STREQ(glimmer::layoutFileName(0, false), "ktv.xml");
    EXPECT_STREQ(glimmer::layoutFileName(2, true), "ktv_desktop.xml");
}

TEST(Layout, LoadFromAFolderInCodePage936WithoutALengthLimit) {
    // A folder named with Chinese characters, nested past 259 characters.
    std::string base = ::testing::TempDir() + "layout_\xb8\xe8\xc7\xfa/";  // code page 936 for the folder name
    std::string fsBase;
    // An ASSERT, because every path the shell and the stream use below is built from fsBase.
    ASSERT_TRUE(glimmer::fileSystemPath(base, fsBase));
    // Two spellings of one folder grow side by side: deep is what loadLayout receives, fsDeep is
    // what the shell and the stream need. They stay in step because the added segments are plain
    // ASCII.
    std::string deep = base, fsDeep = fsBase;
    std::string seg(60, 'd');
    std::system(("mkdir -p '" + fsBase + "'").c_str());
    // Five segments of 60 characters and a slash add 305, which passes 259 whatever the length of
    // the temporary folder's name.
    for (int i = 0; i < 5; ++i) {
        deep += seg + "/";
        fsDeep += seg + "/";
        std::system(("mkdir -p '" + fsDeep + "'").c_str());
    }
    ASSERT_GT(deep.size(), 259u);
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before loadLayout opens it.
    std::ofstream(fsDeep + "ktv.xml") << root("LeftWidth=\"42\"");
    RendererConfig c;
    EXPECT_TRUE(glimmer::loadLayout(deep.c_str(), 0, false, c));
    EXPECT_EQ(c.leftWidth, 42);
    EXPECT_FALSE(glimmer::loadLayout(deep.c_str(), 1, false, c)) << "game.xml is not there";
    // An empty and a null folder must both be refused; after these and the missing file, the 42
    // from the good load has to survive.
    EXPECT_FALSE(glimmer::loadLayout("", 0, false, c));
    EXPECT_FALSE(glimmer::loadLayout(nullptr, 0, false, c));
    EXPECT_EQ(c.leftWidth, 42);
    std::system(("rm -rf '" + fsBase + "'").c_str());
}

TEST(Layout, TheFourShippedLayoutsLoad) {
    // The files are read from the source tree, so the build must define LUMENO_SOURCE_DIR as a
    // string literal.
    const std::string folder = std::string(LUMENO_SOURCE_DIR) + "/src/Lumeno/dist/Media/config/";
    for (int mode : {0, 1}) {
        for (bool desktop : {false, true}) {
            // A fresh configuration for each file: its window and wave rectangles start empty, so
            // a width above 0 proves that this file sets them.
            RendererConfig c;
            // An ASSERT, since after a failed load the checks below would only describe built-in
            // values.
            ASSERT_TRUE(glimmer::loadLayout(folder.c_str(), mode, desktop, c))
                << glimmer::layoutFileName(mode, desktop);
            const char* name = glimmer::layoutFileName(mode, desktop);
            EXPECT_GT(c.windowRect.width(), 0) << name;
            EXPECT_GT(c.windowRect.height(), 0) << name;
            EXPECT_GE(c.fps, 1) << name;
            EXPECT_EQ(c.floating, desktop) << name;
            EXPECT_GT(c.waveRect.width(), 0) << name;
            EXPECT_GT(c.lyricRect.width(), 0) << name;
            EXPECT_TRUE(c.panel.progress || c.panel.countdown || c.panel.tip) << name;
        }
    }
}

// parseInt must use up the whole text as one decimal number with at most one sign. 2147483647 is
// the last value that fits and 2147483648 the first that is refused.
TEST(ValueParsers, Table) {
    struct Case {
        const char* text;
        bool intOk;
        int32_t intValue;
    };
    const Case cases[] = {
        {"12", true, 12},         {"-3", true, -3},  {"+4", true, 4},    {"", false, 0},
        {"  ", false, 0},         {"1.5", false, 0}, {"0x10", false, 0}, {"2147483647", true, INT32_MAX},
        {"2147483648", false, 0}, {"+-1", false, 0}};
    for (const Case& c : cases) {
        int32_t v = 0;
        EXPECT_EQ(glimmer::parseInt(c.text, v), c.intOk) << c.text;
        // On refusal only the return value is checked, so the table promises nothing about what is
        // left in v.
        if (c.intOk) {
            EXPECT_EQ(v, c.intValue) << c.text;
        }
    }
    float f;
    EXPECT_TRUE(glimmer::parseFloat("1e2", f));
    EXPECT_EQ(f, 100.0f);
    // 1e99 fits a double but lies above the largest float, about 3.4e38, so it is refused rather
    // than turned into infinity.
    EXPECT_FALSE(glimmer::parseFloat("1e99", f)) << "beyond float";
    uint32_t h;
    EXPECT_TRUE(glimmer::parseHex("ffffffff", h));
    EXPECT_EQ(h, 0xFFFFFFFFu);
    // A sign is no part of a hex value, and a prefix without digits is no number.
    EXPECT_FALSE(glimmer::parseHex("-1", h));
    EXPECT_FALSE(glimmer::parseHex("0x", h));
}

}  // namespace
