// The shop's catalogues from their files: which gifts enter, the price by
// flag, repeated ids, the stamp groups, the error lines, numbers; the lists
// built from them byte for byte, the generated gift first, the VIP line.
#include "net/Shop.h"

#include "shop/ShopFixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

namespace {

using shoptest::ShopFixture;

// Picture, price and name elements are passed in as ready-made XML, so a case can leave an element
// out altogether instead of sending it empty.
std::string giftItem(const std::string& children) { return "<item>" + children + "</item>"; }
// The root must be named "shopgift": the same items under a root named "gifts" are refused with an
// error line of their own, as a later test shows.
std::string giftFile(const std::string& items) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<shopgift>" + items + "</shopgift>";
}

class ShopCatalogues : public ShopFixture {};

// Each case makes a new shop, so the picture table starts empty and a size of 1 can only come from
// this load. The table is read before any frame runs, while the request still stands in it.
TEST_F(ShopCatalogues, OnlyGiftsOfTypeOneOrTwoEnterYetEveryPictureWithAnMd5IsAskedFor) {
    struct Case {
        const char* name;
        const char* type;  // null: no element
        // "01" would read as the number 1, yet that gift stays out: the type is matched as text
        // against "1" and "2".
        bool kept;
    } cases[] = {{"type 0", "0", false}, {"type 3", "3", false}, {"no type", nullptr, false},
                 {"type 1", "1", true},  {"type 2", "2", true},  {"type 01", "01", false}};
    for (const Case& c : cases) {
        make();
        const std::string type = c.type ? std::string("<type>") + c.type + "</type>" : "";
        // The picture folder holds no 7.png, so the check against this digest fails and the
        // picture is requested, even for a gift that is itself turned away.
        writeConfig("shop_gift.xml", giftFile(giftItem("<index>7</index>" + type +
                                                       "<picUrl>http://127.0.0.1:1/p/7.png</picUrl><picMD5>" +
                                                       std::string(32, 'a') + "</picMD5>")));
        shop->loadGifts(config("shop_gift.xml"));
        EXPECT_EQ(shop->findGift(7) != nullptr, c.kept) << c.name;
        const auto table = shop->pictures();
        ASSERT_EQ(table.size(), 1u) << c.name;
        // The key is the route and then the id. Gifts use route 0, so a prop or a stamp with id 7
        // would have an entry of its own.
        EXPECT_EQ(table.begin()->first, std::make_pair(0, 7)) << c.name;
        // No picname is given here; the local name is the part of the address after its last
        // slash.
        EXPECT_EQ(table.begin()->second.path, pictures() + "/7.png") << c.name;
    }
}

// The file holds index 5 twice, and the second item replaces the first as a whole: type 2 and the
// new name must come out, not "old" and type 1.
TEST_F(ShopCatalogues, FieldsPriceByFlagAndTheLaterOfARepeatedIndex) {
    make();
    struct Case {
        const char* name;
        const char* flag;  // null: no element
        // The single itemvalue of 120 goes to one of two prices: coin for flag 1, cash for flag 0
        // or no flag at all. With flag 2 it goes to neither; -1 marks that case, and the checks
        // below turn it into the 0 of a fresh record.
        int cash, coin;
    } cases[] = {
        {"flag 0", "0", 120, 0}, {"flag 1", "1", 0, 120}, {"no flag", nullptr, 120, 0}, {"flag 2", "2", -1, -1}};
    // One shop serves all the cases, so each load must replace what the one before it left. The
    // flag 2 case follows one that set cash to 120 and still has to find 0.
    for (const Case& c : cases) {
        const std::string flag = c.flag ? std::string("<flag>") + c.flag + "</flag>" : "";
        // A field a flag of its own leaves unset stays as a fresh record has it.
        writeConfig("shop_gift.xml",
                    giftFile(giftItem("<index>5</index><type>1</type><itemname>old</itemname>") +
                             giftItem("<index>5</index><type>2</type>" + flag +
                                      "<itemvalue>120</itemvalue><itemname>" + u8"玫瑰" +
                                      "</itemname><picname>rose.png</picname><luxurious>3</luxurious>"
                                      "<sort>9</sort><type3D>4</type3D><id3DLv2>22</id3DLv2>"
                                      "<endpoint5>50</endpoint5><unitname>" +
                                      u8"朵" + "</unitname><Introduce>x</Introduce>")));
        shop->loadGifts(config("shop_gift.xml"));
        const _tShopGift* g = shop->findGift(5);
        ASSERT_NE(g, nullptr) << c.name;
        // The file received UTF-8 bytes from the u8 literal, while this plain literal is in the
        // execution character set. The two agree only if loading converted the name.
        EXPECT_EQ(g->name, "玫瑰") << c.name;  // converted into the program's code page
        EXPECT_EQ(g->unitName, "朵") << c.name;
        EXPECT_EQ(g->cash, c.cash < 0 ? 0 : c.cash) << c.name;
        EXPECT_EQ(g->coin, c.coin < 0 ? 0 : c.coin) << c.name;
        EXPECT_EQ(g->type, 2) << c.name;
        EXPECT_EQ(g->luxurious, 3) << c.name;
        EXPECT_EQ(g->sort, 9) << c.name;
        EXPECT_EQ(g->type3D, 4) << c.name;
        // The elements count from 1 and the array from 0, so id3DLv2 lands in slot 1.
        EXPECT_EQ(g->id3DLv[1], 22) << c.name;
        // Endpoints without an element keep their defaults 1 to 4; only endpoint5 was given, and
        // it replaces the 5 in the last slot.
        EXPECT_EQ(std::vector<int>(g->endpoint, g->endpoint + 5), (std::vector<int>{1, 2, 3, 4, 50})) << c.name;
    }
}

TEST_F(ShopCatalogues, LuxuriesPropsAndStampsOfOnlyTwoGroups) {
    make();
    writeConfig("shop_gift_luxury.xml",
                "<shop_gift_luxury><item><index>400001</index><type>1</type><itemname>car</itemname>"
                "</item></shop_gift_luxury>");
    writeConfig("shop_gift_prop.xml",
                "<shopgiftprop><item><index>200001</index><title>horn</title><cash>3</cash><coin>4</coin>"
                "</item><item><index>200002</index></item></shopgiftprop>");
    // Id 300001 stands in both groups under different names, so the name that survives tells which
    // group was read last.
    writeConfig("stamp_items.xml",
                "<stamp_items><title><item><index>300002</index><name>b</name><gold>1</gold><silver>2</silver>"
                "<time>3</time><type>4</type></item><item><index>300001</index><name>later</name></item></title>"
                "<praise><item><index>300001</index><name>a</name></item></praise></stamp_items>");
    shop->loadLuxuries(config("shop_gift_luxury.xml"));
    shop->loadProps(config("shop_gift_prop.xml"));
    shop->loadStamps(config("stamp_items.xml"));
    ASSERT_NE(shop->findGift(400001), nullptr);  // a luxury is found as a gift
    EXPECT_EQ(shop->findGift(400001)->name, "car");
    ASSERT_NE(shop->findProp(200001), nullptr);
    EXPECT_EQ(shop->findProp(200001)->title, "horn");
    EXPECT_EQ(shop->findProp(200001)->coin, 4);
    EXPECT_NE(shop->findProp(200002), nullptr);  // every prop enters
    // "praise" is read before "title": the title group's item of the same id wins.
    ASSERT_NE(shop->findStamp(300001), nullptr);
    EXPECT_EQ(shop->findStamp(300001)->name, "later");
    const _tShopStamp* s = shop->findStamp(300002);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(std::vector<int>({s->gold, s->silver, s->time, s->type}), (std::vector<int>{1, 2, 3, 4}));
    // The counts are of records kept, not of items read: three stamp items give 2 because 300001
    // occurs twice, and the prop with nothing but an index is counted too.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"game        : load luxury xml okay. count=1",
                                                   "game        : load props xml. count=2",
                                                   "game        : load stamp xml. count=2"}));
}

TEST_F(ShopCatalogues, AFileMissingBrokenOrWithoutItsNodeLeavesThatCatalogueEmpty) {
    make();
    // A gift and a stamp are loaded properly first. A failed gift load must then drop the gift but
    // leave the stamp, since each catalogue is cleared on its own.
    writeConfig("shop_gift.xml", giftFile(giftItem("<index>1</index><type>1</type>")));
    shop->loadGifts(config("shop_gift.xml"));
    writeConfig("stamp_items.xml", "<stamp_items><praise><item><index>3</index></item></praise></stamp_items>");
    shop->loadStamps(config("stamp_items.xml"));
    log.lines.clear();
    struct Case {
        const char* name;
        const char* text;  // null: no file
        const char* line;
    } cases[] = {{"missing", nullptr, "error-game  : load gifts xml error!"},
                 {"not XML", "<shopgift><item>", "error-game  : load gifts xml error!"},
                 {"other node", "<gifts><item><index>1</index><type>1</type></item></gifts>",
                  "error-game  : load gifts xml error 1!"}};
    // The "other node" text holds a gift that would be accepted under the right root, so its
    // absence shows that the root's name decides. Text that cannot be parsed gives the same line
    // as a missing file; a parsed file without the node gives the "error 1" line.
    for (const Case& c : cases) {
        const std::string path = folder.file(std::string("gifts_") + c.name);
        if (c.text)
            websupport::writeFile(path, c.text);
        shop->loadGifts(path);
        EXPECT_EQ(shop->findGift(1), nullptr) << c.name;
        EXPECT_NE(shop->findStamp(3), nullptr) << c.name;
        EXPECT_EQ(log.lines, std::vector<std::string>{c.line}) << c.name;
        log.lines.clear();
    }
}

// Leading blanks and one sign are accepted, reading stops at the first character that is no digit,
// and no digits at all give 0. Values out of range are held at the nearest limit: 2147483648 gives
// INT_MAX, and so does a number too long even for 64 bits.
TEST(ShopNumbers, ReadLikeDecimalIntegersHeldWithinInt) {
    struct Case {
        const char* text;
        int32_t value;
    } cases[] = {{"42", 42},
                 {"  -7x", -7},
                 {"+12abc", 12},
                 {"abc", 0},
                 {"", 0},
                 {"2147483647", INT_MAX},
                 {"2147483648", INT_MAX},
                 {"-2147483648", INT_MIN},
                 {"-99999999999999999999", INT_MIN},
                 {"99999999999999999999", INT_MAX}};
    for (const Case& c : cases)
        EXPECT_EQ(shopxml::number(c.text), c.value) << "'" << c.text << "'";
}

// ---- lists ---------------------------------------------------------------------

class ShopLists : public ShopFixture {};

// Expected layout: the id at 0, the name in 260 bytes from 4, the picture name in 260 bytes from
// 264, then fourteen 4-byte integers from 524. Moving or resizing a field of the record breaks
// this test.
TEST_F(ShopLists, GiftRecordHoldsItsFieldsAtTheirOffsets) {
    make();
    // 130 double-byte characters: cut to 129 (258 bytes), never in the middle of one.
    std::string longName;
    // 130 characters of two bytes make 260, which would fill the field and leave no room for the
    // closing zero. 129 take 258, and a lone 259th byte would be half a character.
    for (int i = 0; i < 130; ++i)
        longName += u8"礼";
    writeConfig("shop_gift.xml",
                giftFile(giftItem("<index>101</index><type>1</type><itemname>" + longName +
                                  "</itemname><picname>a.png</picname><flag>1</flag><itemvalue>77</itemvalue>"
                                  "<luxurious>2</luxurious><type3D>3</type3D><id3DLv1>11</id3DLv1>"
                                  "<id3DLv5>15</id3DLv5><endpoint1>21</endpoint1>")));
    // The file has to exist, or the record's picture name would be empty. Without a picMD5 its
    // presence is enough, so the content does not matter.
    writePicture("a.png", "png");
    shop->loadGifts(config("shop_gift.xml"));
    shop->eventGuiShopOnGiftSearch();
    // The list arrives through frames and not from the search call itself, so the test must wait
    // before it takes the first record.
    ASSERT_TRUE(framesUntil([] { return !shoptest::seen().giftLists.empty(); }));
    ASSERT_EQ(shoptest::seen().giftLists[0].size(), 1u);
    const _tShopGiftItem& item = shoptest::seen().giftLists[0][0];
    const auto* bytes = reinterpret_cast<const unsigned char*>(&item);
    // Copying the bytes out reads an integer at any offset without relying on alignment or on the
    // record's declared members.
    auto word = [&](size_t offset) {
        int32_t v;
        std::memcpy(&v, bytes + offset, 4);
        return v;
    };
    EXPECT_EQ(word(0), 101);
    const std::string name(reinterpret_cast<const char*>(bytes + 4));
    EXPECT_EQ(name.size(), 258u);
    // The catalogue keeps the full name; only the copy in the record is shortened.
    EXPECT_EQ(name, std::string(shop->findGift(101)->name, 0, 258));
    EXPECT_TRUE(std::all_of(bytes + 4 + 258, bytes + 264, [](unsigned char b) { return b == 0; }));
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes + 264), "a.png");  // the bare name
    EXPECT_TRUE(std::all_of(bytes + 264 + 5, bytes + 524, [](unsigned char b) { return b == 0; }));
    // In order: cash, coin, luxurious, type3D, five id3DLv values and five endpoints. Flag 1 puts
    // the 77 into coin and leaves cash 0; levels 2 to 4 were not given and stay 0, while endpoints
    // 2 to 5 keep their defaults.
    const int32_t words[] = {0, 77, 2, 3, 11, 0, 0, 0, 15, 21, 2, 3, 4, 5};
    for (size_t i = 0; i < 14; ++i)
        EXPECT_EQ(word(524 + 4 * i), words[i]) << "offset " << 524 + 4 * i;
}

TEST_F(ShopLists, StampRecordAndAPropsTitleWithoutLuxury) {
    make();
    writeConfig("stamp_items.xml",
                "<stamp_items><tricky><item><index>300009</index><name>s</name><pic>s.png</pic><gold>1</gold>"
                "<silver>2</silver><time>3</time><type>4</type></item></tricky></stamp_items>");
    writeConfig("shop_gift_prop.xml",
                "<shopgiftprop><item><index>200001</index><title>horn</title><cash>8</cash><coin>9</coin>"
                "</item></shopgiftprop>");
    shop->loadStamps(config("stamp_items.xml"));
    shop->loadProps(config("shop_gift_prop.xml"));
    shop->refreshRoomGifts();
    shop->searchProps();
    ASSERT_TRUE(framesUntil([] { return shoptest::seen().events.size() == 2; }));
    // Taking the events empties only the event lines; the copied lists stay in place for the
    // checks below.
    EXPECT_EQ(events(), (std::vector<std::string>{"stamps 300009", "props 200001"}));
    const _tShopStampItem& s = shoptest::seen().stampLists.at(0).at(0);
    const auto* b = reinterpret_cast<const unsigned char*>(&s);
    int32_t w[4];
    std::memcpy(w, b + 524, 16);
    EXPECT_STREQ(reinterpret_cast<const char*>(b + 4), "s");
    EXPECT_STREQ(reinterpret_cast<const char*>(b + 264), "");  // no picture file: fetched instead
    EXPECT_EQ(std::vector<int>(w, w + 4), (std::vector<int>{1, 2, 3, 4}));
    const _tShopGiftItem& p = shoptest::seen().giftLists.at(0).at(0);
    EXPECT_STREQ(p.name, "horn");
    EXPECT_EQ(std::vector<int>({p.cash, p.coin, p.luxurious}), (std::vector<int>{8, 9, 0}));
    // Routes 2 and 1 are the stamps and the props. Neither item names a picture address or a
    // digest, yet both have an entry once their lists are built.
    EXPECT_EQ(shop->pictures().count({2, 300009}), 1u);
    EXPECT_EQ(shop->pictures().count({1, 200001}), 1u);
}

// The file gives the ids as 3, 1, 2 and the list comes out in id order. A generated id that is in
// the catalogue moves to the front and is not repeated in its old place; 9, which is not there,
// and 0 change nothing.
TEST_F(ShopLists, TheGeneratedGiftComesFirstOnce) {
    make();
    writeConfig("shop_gift.xml",
                giftFile(giftItem("<index>3</index><type>1</type>") + giftItem("<index>1</index><type>1</type>") +
                         giftItem("<index>2</index><type>2</type>")));
    shop->loadGifts(config("shop_gift.xml"));
    struct Case {
        int generated;
        const char* list;
    } cases[] = {{2, "gifts 2,1,3"}, {9, "gifts 1,2,3"}, {0, "gifts 1,2,3"}};
    for (const Case& c : cases) {
        // The id is read at each search, so changing it needs no new load of the catalogue.
        gameInfo.freeGiftItemId = c.generated;
        log.lines.clear();
        shop->eventGuiShopOnGiftSearch();
        ASSERT_TRUE(framesUntil([] { return !shoptest::seen().events.empty(); }));
        // Taking the events also empties them, so the next case waits for its own list instead of
        // finding this one.
        EXPECT_EQ(events(), std::vector<std::string>{c.list}) << c.generated;
        EXPECT_EQ(log.lines, (std::vector<std::string>{"game        : eventGuiShopOnGiftSearch.",
                                                       "game        : CShop room_gifts size is 3"}));
    }
}

// No frame runs here: both events are already noted when the calls return. Without a matching bag
// item the event is still sent, with empty text, which leaves "vip " with its trailing blank.
TEST_F(ShopLists, TheVipLineIsSentFilledOrEmpty) {
    make();
    shop->notifyCurrentState();
    Net::_tNetBagInfo lifetime;
    // A bag item with this goods index is what turns the empty line into the lifetime one.
    lifetime.goodsIdx = 1222;
    gameInfo.addBagItems({lifetime});
    shop->notifyCurrentState();
    EXPECT_EQ(events(), (std::vector<std::string>{"vip ", "vip 您是终身VIP"}));
}

}  // namespace
