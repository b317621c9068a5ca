// Image sets, drawImage's vertices and the vertex batch's runs, without GL.
#include "renderer/Imageset.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using namespace glimmer;

std::map<std::string, uint32_t> g_loaded;  // path -> texture
std::vector<uint32_t> g_deleted;
// SetUp() does not reset this, so texture numbers stay distinct across the tests in this program.
uint32_t g_next = 1;

// Touches no file: a path containing "missing" gets a default TextureSize and leaves `texture`
// unset, which the registry must take as a failed load. Other paths get a new number and a size of
// 256 by 128.
TextureSize fakeLoad(const char* path, uint32_t& texture) {
    std::string p(path);
    if (p.find("missing") != std::string::npos)
        return {};
    texture = g_next++;
    g_loaded[p] = texture;
    return {256, 128};
}
void fakeDelete(uint32_t texture) { g_deleted.push_back(texture); }

// Each test gets its own registry, but the loader functions are plain functions that record into
// globals, so those have to be emptied before every test.
class Sets : public ::testing::Test {
protected:
    void SetUp() override {
        g_loaded.clear();
        g_deleted.clear();
    }
    bool read(const std::string& xml, const std::string& folder = "") {
        return registry.readImageset(xml.data(), xml.size(), folder, "test", true);
    }
    ImagesetRegistry registry{TextureLoader{fakeLoad, fakeDelete}};
};

TEST_F(Sets, ImagesAndTheirFolder) {
    ASSERT_TRUE(read(R"(<Imageset Name="Renderer" Imagefile="art.png">
        <Image Name="A" XPos="10" YPos="20" Width="30" Height="40"/>
        <Image Name="A" XPos="1" YPos="2" Width="3" Height="4"/>
        <Image Name="Bare"/>
        <Image Name="Bad" XPos="x"/></Imageset>)",
                     "/media/ui/"));
    Imageset* set = registry.findImageset("Renderer");
    ASSERT_NE(set, nullptr);
    // The folder is put in front of Imagefile as it stands, so it must bring its own trailing
    // separator.
    EXPECT_EQ(set->imageFile(), "/media/ui/art.png");
    // The size is the one the loader reported, as the XML gives none.
    EXPECT_EQ(set->width(), 256);
    Image* a = set->findImage("A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->source.x1, 1) << "the second image of a name wins";
    // Right and bottom edges are inclusive: XPos 1 with Width 3 ends at 1 + 3 - 1 = 3, and YPos 2
    // with Height 4 ends at 5.
    EXPECT_EQ(a->source.x2, 3);
    EXPECT_EQ(a->source.y2, 5);
    Image* bare = set->findImage("Bare");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->source.x2, -1) << "no attributes: (0, 0, -1, -1)";
    EXPECT_EQ(set->findImage("Nowhere"), nullptr);
}

TEST_F(Sets, FolderOfAPath) {
    EXPECT_EQ(folderOf("a/b/c.imageset"), "a/b/");
    // Either slash counts as a separator; the last one decides and is kept.
    EXPECT_EQ(folderOf("a\\b/c\\d.imageset"), "a\\b/c\\");
    EXPECT_EQ(folderOf("c.imageset"), "") << "no separator: the working folder";
}

TEST_F(Sets, Refusals) {
    // In order: a wrong root element, no name, no image file, a texture that does not load, an
    // element left open, and empty input.
    const char* bad[] = {
        R"(<Other Name="X" Imagefile="a.png"/>)",
        R"(<Imageset Imagefile="a.png"/>)",
        R"(<Imageset Name="X"/>)",
        R"(<Imageset Name="X" Imagefile="missing.png"/>)",
        R"(<Imageset Name="X" Imagefile="a.png">)",
        "",
    };
    for (const char* xml : bad)
        EXPECT_FALSE(read(xml)) << xml;
    // A refused set must leave nothing registered, even the one whose XML is sound and whose
    // texture fails to load.
    EXPECT_EQ(registry.size(), 0u);
    EXPECT_FALSE(registry.loadImagesetFile("/nonexistent/renderer.imageset"));
    EXPECT_FALSE(registry.loadImagesetFile(""));
    EXPECT_FALSE(registry.loadImagesetFile(nullptr));
}

TEST_F(Sets, ASetOfTheSameNameReplacesTheEarlierAndDeletesItsTexture) {
    ASSERT_TRUE(read(R"(<Imageset Name="Renderer" Imagefile="one.png"/>)"));
    // The number is taken before the second read, because from then on the name finds the new set.
    uint32_t first = static_cast<uint32_t>(registry.findImageset("Renderer")->texture());
    ASSERT_TRUE(read(R"(<Imageset Name="Renderer" Imagefile="two.png"/>)"));
    // Exactly one deletion: the earlier texture goes, while the new set's texture is kept.
    EXPECT_EQ(g_deleted, std::vector<uint32_t>{first});
    EXPECT_EQ(registry.findImageset("Renderer")->imageFile(), "two.png");
    EXPECT_EQ(registry.size(), 1u);
    Imageset* made = registry.createImageset("MyFont0");
    // A set made by name has no texture yet, and -1 marks both the texture and the size as not
    // set.
    EXPECT_EQ(made->texture(), -1);
    EXPECT_EQ(made->width(), -1);
    EXPECT_EQ(registry.findImageset("MyFont0"), made);
}

// A set of texture 5, 200 by 100 pixels.
struct DrawSet {
    DrawSet() : set("T", TextureLoader{fakeLoad, fakeDelete}) { set.setTexture(5, 200, 100); }
    Imageset set;
};

TEST(DrawImage, UnclippedClippedAndEmpty) {
    DrawSet d;
    VertexBatch batch;
    // Edges are inclusive, so S and D are both 100 by 50 and the image is drawn at its own size,
    // shifted by (10, 10).
    const Rect S{0, 0, 99, 49}, D{10, 10, 109, 59};
    drawImage(batch, whiteQuad(), d.set, S, D, nullptr);
    ASSERT_EQ(batch.vertexCount(), 6u);
    const BatchVertex* v = batch.vertices();
    // Top-left, bottom-left, bottom-right; top-right, top-left, bottom-right.
    EXPECT_FLOAT_EQ(v[0].x, 10);
    // The batch stores y negated: screen y 10 becomes -10, and the bottom edge 59 becomes -59.
    EXPECT_FLOAT_EQ(v[0].y, -10);
    EXPECT_FLOAT_EQ(v[0].s, 0);
    EXPECT_FLOAT_EQ(v[0].t, 0);
    EXPECT_FLOAT_EQ(v[2].x, 109);
    EXPECT_FLOAT_EQ(v[2].y, -59);
    // Texture coordinates come from the inclusive edge itself, 99 / 200, not from the width of
    // 100.
    EXPECT_FLOAT_EQ(v[2].s, 99.0f / 200);
    EXPECT_FLOAT_EQ(v[2].t, 49.0f / 100);
    EXPECT_FLOAT_EQ(v[3].x, 109);
    EXPECT_FLOAT_EQ(v[3].y, -10);
    EXPECT_EQ(batch.runs().size(), 1u);
    EXPECT_EQ(batch.runs()[0].texture, 5u);

    batch.clear();
    const Rect clip{60, 0, 200, 200};
    drawImage(batch, whiteQuad(), d.set, S, D, &clip);
    ASSERT_EQ(batch.vertexCount(), 6u);
    // Fetched again because the batch was cleared and refilled, and the earlier pointer need not
    // still hold.
    v = batch.vertices();
    EXPECT_FLOAT_EQ(v[0].x, 60);
    // The clip cuts 60 - 10 = 50 pixels off the left. At one source pixel per screen pixel the
    // source edge moves from 0 to 50 as well, so the picture is cropped and not squeezed.
    EXPECT_FLOAT_EQ(v[0].s, 50.0f / 200);
    EXPECT_FLOAT_EQ(v[2].x, 109) << "the right edge is unchanged";
    EXPECT_FLOAT_EQ(v[2].s, 99.0f / 200);

    batch.clear();
    const Rect apart{200, 200, 300, 300};
    // With inclusive edges, zeroWide has a width of 9 - 10 + 1 = 0, while reversed has its right
    // edge left of its left one.
    const Rect reversed{50, 50, 40, 60}, zeroWide{10, 10, 9, 59};
    drawImage(batch, whiteQuad(), d.set, S, D, &apart);
    drawImage(batch, whiteQuad(), d.set, S, reversed, nullptr);
    drawImage(batch, whiteQuad(), d.set, S, zeroWide, nullptr);
    Imageset noTexture("N", TextureLoader{fakeLoad, fakeDelete});
    drawImage(batch, whiteQuad(), noTexture, S, D, nullptr);
    EXPECT_TRUE(batch.vertexCount() == 0);
    // Nothing drawn must also mean no run opened; an empty run would be a draw call for no
    // vertices.
    EXPECT_TRUE(batch.runs().empty());
}

TEST(DrawImage, CornerColoursInQuadOrder) {
    DrawSet d;
    VertexBatch batch;
    // The colours are given as top-left, bottom-left, top-right, bottom-right, but the vertices
    // place top-right at index 3 and bottom-right at index 2, so the last two checks swap places.
    ColourQuad q(0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0x80FFFFFFu);  // tl blue, bl green, tr red, br white half
    drawImage(batch, q, d.set, Rect{0, 0, 9, 9}, Rect{0, 0, 9, 9}, nullptr);
    const BatchVertex* v = batch.vertices();
    EXPECT_FLOAT_EQ(v[0].b, 1);             // top-left
    EXPECT_FLOAT_EQ(v[1].g, 1);             // bottom-left
    EXPECT_FLOAT_EQ(v[3].r, 1);             // top-right
    EXPECT_FLOAT_EQ(v[2].a, 128.0f / 255);  // bottom-right
}

TEST(VertexBatch, RunsByTexture) {
    VertexBatch batch;
    InputVertex six[6] = {};
    // Only neighbours of one texture are joined: the first two appends make one run of 12, and the
    // last 5 opens a third run, since joining it to the first would draw it before the 7.
    for (uint32_t texture : {5u, 5u, 7u, 5u}) {
        batch.setTexture(texture);
        batch.append(six, 6);
    }
    ASSERT_EQ(batch.runs().size(), 3u);
    EXPECT_EQ(batch.runs()[0].texture, 5u);
    EXPECT_EQ(batch.runs()[0].count, 12u);
    EXPECT_EQ(batch.runs()[1].texture, 7u);
    EXPECT_EQ(batch.runs()[1].count, 6u);
    EXPECT_EQ(batch.runs()[2].count, 6u);
    EXPECT_EQ(batch.vertexCount(), 24u);
    InputVertex one{10, 20, 0.5f, 0.25f, ColourF{}};
    batch.append(&one, 1);
    EXPECT_FLOAT_EQ(batch.vertices()[batch.vertexCount() - 1].x, 10);
    // append() negates y itself, so callers pass y growing downwards.
    EXPECT_FLOAT_EQ(batch.vertices()[batch.vertexCount() - 1].y, -20);
    batch.clear();
    EXPECT_TRUE(batch.runs().empty());
    EXPECT_TRUE(batch.vertexCount() == 0);
    // clear() also forgets the current texture, so setTexture() is needed again before the next
    // append.
    EXPECT_EQ(batch.texture(), 0u);
}

TEST(Colours, ArgbWords) {
    // A single colour fills all four corners. The word reads alpha, red, green, blue from the top
    // byte: 0xFF, 0xFE, 0xFE, 0x41 are 255, 254, 254 and 65.
    ColourQuad q(colourFromArgb(0xFFFEFE41u));
    for (const ColourF& c : q.c) {
        EXPECT_FLOAT_EQ(c.r, 254.0f / 255);
        EXPECT_FLOAT_EQ(c.g, 254.0f / 255);
        EXPECT_FLOAT_EQ(c.b, 65.0f / 255);
        EXPECT_FLOAT_EQ(c.a, 1.0f);
    }
    EXPECT_FLOAT_EQ(greenQuad().c[2].g, 1);
    EXPECT_FLOAT_EQ(greenQuad().c[2].r, 0);
    ColourF white;
    // A default colour must be opaque; with alpha 0, vertices given ColourF{} would vanish under
    // ordinary alpha blending.
    EXPECT_FLOAT_EQ(white.a, 1);
}

}  // namespace
