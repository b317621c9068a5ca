/*
 * Checks how CGameInfo loads its XML tables and answers lookups from them. Each test writes the
 * files into a temporary folder first and then builds the store on that path, because the tables
 * are read during construction. The tests compare the public containers and the results of the
 * lookup calls with the XML text. Several cases rest on attributes carried over from the element
 * before, on sections being read in a set order, and on which codes or levels have no entry.
 */
#include "store/GameInfo.h"

#include "gameinfo/Fakes.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// "Other" is still read as wealth level 2, since only the first element of the section has to be a
// "Wealth". VIP level 5 has no image and so gets no entry.
const char* kLevels = R"(<?xml version="1.0"?>
<Images>
  <Wealths>
    <Wealth level="0" exp="100" current_title="w0" next_title="w1" image="w0.png" tooltip="t0"/>
    <Wealth level="1" exp="500" current_title="w1" next_title="w2" image="w1.png"/>
    <Other level="2" current_title="w2" next_title="" image="w2.png"/>
  </Wealths>
  <Singers>
    <Singer level="3" exp="1000" current_title="s3" next_title="s4" image="s3.png"/>
  </Singers>
  <Vips>
    <Vip level="0" image="v0.png"/>
    <Vip level="3" image="v3.png"/>
    <Vip level="5"/>
    <Vip level="8" image="v8.png"/>
  </Vips>
</Images>)";

// Must be built before the store and outlive its construction. Passing other text for the levels
// leaves the two remaining files the same.
struct Files {
    fakes::TempDir dir;
    explicit Files(const char* levels = kLevels) {
        dir.write("Wealth_Singer_level.xml", levels);
        dir.write(
            "Trusted_hyperlink.xml",
            R"(<hyperlinks><hyperlink web="http://a.example/x"/><x web="http://b.example/"/><hyperlink/></hyperlinks>)");
        // Expected steps: level 0 gives +1 up to 3, level 100 gives +2 with the maximum 3 carried
        // over. The repeated 100 and the "other" element must leave no trace.
        dir.write(
            "gift_gen.xml",
            R"(<config itemid="77" interval="5"><item level="0" inc="1" max="3"/><item level="100" inc="2"/><item level="100" inc="9" max="9"/><other level="300" inc="5" max="50"/></config>)");
    }
};

TEST(Catalogues, WealthLookupSetsTheEndFlags) {
    Files f;
    CGameInfo store(nullptr, f.dir.path());
    ASSERT_EQ(store.wealthLevels.size(), 3u);
    const struct {
        int level;
        uint8_t lowest, highest;
        int exp;
        const char* title;
    } cases[] = {{0, 1, 0, 100, "w0"}, {1, 0, 0, 500, "w1"}, {2, 0, 1, 500, "w2"}};
    for (const auto& c : cases) {
        GuiLevelInfo b{};
        // Preset so that the 0 expected below proves the lookup overwrites the field.
        b.value = 9;
        store.getWealthLevel(b, c.level);
        EXPECT_EQ(b.isLowest, c.lowest) << c.level;
        EXPECT_EQ(b.isHighest, c.highest) << c.level;
        EXPECT_EQ(b.exp, c.exp) << c.level;  // level 2 has no "exp": the previous element's
        EXPECT_EQ(b.value, 0);
        EXPECT_STREQ(b.currentTitle, c.title);
    }
    // Level 5 is not in the table, so the record has to come back as it went in.
    GuiLevelInfo untouched{};
    untouched.exp = 42;
    store.getWealthLevel(untouched, 5);
    EXPECT_EQ(untouched.exp, 42);
    EXPECT_EQ(untouched.isLowest, 0);

    // A missing tooltip keeps the previous element's.
    GuiLevelInfo b{};
    store.getWealthLevel(b, 1);
    EXPECT_STREQ(b.tooltip, "t0");
    EXPECT_STREQ(b.image, "w1.png");
}

// Level 3 is both the first and the last singer level; the lowest flag wins and the highest flag
// stays 0.
TEST(Catalogues, SingleLevelTableIsLowestOnly) {
    Files f;
    CGameInfo store(nullptr, f.dir.path());
    GuiLevelInfo b{};
    store.getSingerLevel(b, 3);
    EXPECT_EQ(b.isLowest, 1);
    EXPECT_EQ(b.isHighest, 0);
    EXPECT_STREQ(b.nextTitle, "s4");
}

// Only certain exact codes pick a later picture: 100 gives the image of level 3 and 600 that of
// level 8. Values such as 3, 150 and -5 fall back to level 0, while 1 and 300 find no picture and
// give an empty text.
TEST(Catalogues, VipImagesByGradeCode) {
    Files f;
    CGameInfo store(nullptr, f.dir.path());
    const struct {
        int code;
        const char* image;
    } cases[] = {{0, "v0.png"}, {3, "v0.png"},   {150, "v0.png"}, {100, "v3.png"},
                 {300, ""},     {600, "v8.png"}, {1, ""},         {-5, "v0.png"}};
    for (const auto& c : cases) {
        std::string image;
        store.getVipImage(c.code, image);
        EXPECT_EQ(image, c.image) << c.code;
    }
    EXPECT_EQ(store.vipImages.count(5), 0u);  // element without "image"
}

// The order is Wealths, Singers, Vips, and reading ends at the first section without its expected
// first element. In the second case the missing Singers therefore hides a valid Vips. A wrong root
// or unclosed markup loads nothing, even if a wealth element came before the break.
TEST(Catalogues, SectionsStopAtTheFirstMissingOne) {
    const struct {
        const char* xml;
        size_t wealth, singer, vip;
    } cases[] = {
        {"<Images><Wealths><Other level='1'/></Wealths><Singers><Singer level='1'/></Singers></Images>", 0, 0, 0},
        {"<Images><Wealths><Wealth level='1'/></Wealths><Vips><Vip level='0' image='a'/></Vips></Images>", 1, 0,
         0},
        {"<Images><Wealths><Wealth level='1'/></Wealths><Singers><Singer level='1'/></Singers></Images>", 1, 1, 0},
        {"<Other><Wealths><Wealth level='1'/></Wealths></Other>", 0, 0, 0},
        {"<Images><Wealths><Wealth level='1'/>", 0, 0, 0},
    };
    for (const auto& c : cases) {
        Files f(c.xml);
        CGameInfo store(nullptr, f.dir.path());
        EXPECT_EQ(store.wealthLevels.size(), c.wealth) << c.xml;
        EXPECT_EQ(store.singerLevels.size(), c.singer) << c.xml;
        EXPECT_EQ(store.vipImages.size(), c.vip) << c.xml;
    }
}

// The limits differ: a title of 400 characters keeps 259, a tooltip of 2000 keeps 260.
TEST(Catalogues, LongTextsAreCutWithinTheirFields) {
    const std::string title(400, 't'), tip(2000, 'x');
    const std::string xml = "<Images><Wealths><Wealth level='1' current_title='" + title + "' tooltip='" + tip +
                            "'/></Wealths></Images>";
    Files f(xml.c_str());
    CGameInfo store(nullptr, f.dir.path());
    const GuiLevelInfo& b = store.wealthLevels.at(1);
    EXPECT_EQ(std::strlen(b.currentTitle), 259u);
    EXPECT_EQ(std::strlen(b.tooltip), 260u);
}

// The element name does not matter, so the link of "x" is kept, while an element without "web"
// adds nothing. Matching is exact: neither a prefix nor another letter case passes.
TEST(Catalogues, TrustedLinksMatchWholeTexts) {
    Files f;
    CGameInfo store(nullptr, f.dir.path());
    EXPECT_EQ(store.trustedLinks, (std::vector<std::string>{"http://a.example/x", "http://b.example/"}));
    EXPECT_TRUE(store.isTrustedHyperlink("http://a.example/x"));
    EXPECT_FALSE(store.isTrustedHyperlink("http://a.example/"));
    EXPECT_FALSE(store.isTrustedHyperlink("HTTP://A.EXAMPLE/X"));
}

TEST(Catalogues, FreeGiftSteps) {
    Files f;
    fakes::NetGameInfo net;
    CGameInfo store(nullptr, f.dir.path());
    // The tick takes the user's VIP level from here, so this has to be set before
    // addTickIncrement.
    store.netGameInfo = &net;
    EXPECT_EQ(store.freeGiftItemId, 77);
    ASSERT_EQ(store.freeGiftSteps.size(), 2u);  // "other" is not an item; the second 100 is ignored
    EXPECT_EQ(store.freeGiftSteps.at(100).inc, 2);
    EXPECT_EQ(store.freeGiftSteps.at(100).max, 3);  // "max" from the item before

    // VIP 100 uses its own step: 0 + 2 = 2, then 2 + 2 is capped at 3. VIP 300 has no step and
    // moves by 1 up to 3, as at level 0. A count already above the maximum is pulled down, 5 to 3.
    const struct {
        int vip, before, after;
    } cases[] = {{100, 0, 2}, {100, 2, 3}, {300, 0, 1}, {300, 3, 3}, {0, 5, 3}};
    for (const auto& c : cases) {
        net.me.vipLevel = c.vip;
        store.freeGiftCount = c.before;
        store.addTickIncrement();
        EXPECT_EQ(store.freeGiftCount, c.after) << c.vip << " from " << c.before;
    }
}

TEST(Catalogues, MissingFolderLeavesEverythingEmpty) {
    fakes::TempDir empty;
    fakes::NetGameInfo net;
    CGameInfo store(nullptr, empty.path());
    store.netGameInfo = &net;
    EXPECT_TRUE(store.wealthLevels.empty() && store.singerLevels.empty() && store.vipImages.empty());
    EXPECT_TRUE(store.trustedLinks.empty() && store.freeGiftSteps.empty());
    // Without any step the tick has nothing to add and the count stays 0.
    store.addTickIncrement();
    EXPECT_EQ(store.freeGiftCount, 0);
}

}  // namespace
