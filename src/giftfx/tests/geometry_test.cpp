/*
 * Checks the parsers for geometry texts such as "{{0,0},{64,32}}" with tables of text and expected
 * result. Text of the wrong shape is not reported as an error but gives Qt's default value.
 */
#include "giftfx/engine/Geometry.h"

#include <gtest/gtest.h>

namespace {

TEST(Geometry, SplitKeepsEmptyPieces) {
    const struct {
        const char* text;
        std::vector<std::string> pieces;
    } cases[] = {
        {"a,,b", {"a", "", "b"}}, {"abc", {"abc"}}, {"", {""}}, {",", {"", ""}}, {"a,b,", {"a", "b", ""}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> out;
        splitText(c.text, ",", out);
        EXPECT_EQ(out, c.pieces) << c.text;
    }
}

TEST(Geometry, PointsAndSizes) {
    // Each text goes through both parsers, which differ only on failure: (0, 0) for a point, (-1,
    // -1) for a size. The first closed pair counts, fractions are cut (1.5 gives 1), letters read
    // as 0 and large numbers saturate.
    const struct {
        const char* text;
        QPoint point;
        QSize size;
    } cases[] = {
        {"{1.5, -2}", {1, -2}, {1, -2}},
        {"{1,2,3}", {0, 0}, {-1, -1}},
        {"{,4}", {0, 0}, {-1, -1}},
        {"{4,}", {0, 0}, {-1, -1}},
        {"", {0, 0}, {-1, -1}},
        {"{}", {0, 0}, {-1, -1}},
        {"}1,2{", {0, 0}, {-1, -1}},
        {"{{1,2}", {0, 0}, {-1, -1}},
        {"1,2", {0, 0}, {-1, -1}},
        {"x{ 7,b}y{8,9}", {7, 0}, {7, 0}},
        {"{99999999999,-99999999999}", {2147483647, -2147483647 - 1}, {2147483647, -2147483647 - 1}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parsePoint(c.text), c.point) << c.text;
        EXPECT_EQ(parseSize(c.text), c.size) << c.text;
    }
}

TEST(Geometry, Rectangles) {
    const struct {
        const char* text;
        QRect rect;
    } cases[] = {
        {"{{0,0},{64,32}}", {0, 0, 64, 32}},
        {"{{2,4},{30,40}}", {2, 4, 30, 40}},
        {"{{1,2},{3,4}", {}},
        {"", {}},
        {"{{1,2},{3}}", {}},
        {"{{1,2}{3,4}}", {}},
        {"{{a,b},{-3,4.9}} tail", {0, 0, -3, 4}},
        {"}}}{", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseRect(c.text), c.rect) << c.text;
}

TEST(Geometry, RectanglesKeepTheirEdgesInsideTheIntRange) {
    // Position and size are held to 2^30 - 1, so right = x + width - 1 = 2147483645 still fits an
    // int.
    const QRect r = parseRect("{{2147483647,-2147483648},{2147483647,2147483647}}");
    EXPECT_EQ(r.x(), (1 << 30) - 1);
    EXPECT_EQ(r.y(), -(1 << 30) + 1);
    EXPECT_EQ(r.width(), (1 << 30) - 1);
    EXPECT_EQ(r.right(), 2147483647 - 2);
}

}  // namespace
