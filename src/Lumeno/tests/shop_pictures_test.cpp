// The shop's pictures: the address decoded, the local file name, names that
// would leave the folder, the check by size and digest, and missing pictures
// fetched by the real download manager from the loopback server and handed
// to the headless GUI's forms.
#include "net/Shop.h"

#include "shop/ShopFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using shoptest::ShopFixture;

TEST(ShopUrls, EscapesAreDecodedAndALoneEscapeStays) {
    struct Case {
        const char* text;
        std::string decoded;
    } cases[] = {{"a%20b.png", "a b.png"},
                 {"%41%42", "AB"},
                 {"%4a%4A", "JJ"},
                 {"x%00y", "xy"},  // a value of 0 adds nothing
                 {"%zzq", "q"},    // no hex digit: 0
                 {"%4g", "\x04"},  // as far as they are hex digits
                 {"a+b", "a+b"},
                 {"%", "%"},
                 {"a%4", "a%4"},
                 {"%%41", "1"}};
    for (const Case& c : cases)
        EXPECT_EQ(CShop::decodeUrl(c.text), c.decoded) << c.text;
}

class ShopPictures : public ShopFixture {
protected:
    void SetUp() override {
        ShopFixture::SetUp();
        ASSERT_TRUE(server.start());
    }
    void TearDown() override {
        ShopFixture::TearDown();
        server.stop();
    }
    std::string url(const std::string& target) { return server.url(target); }
    loophttp::HttpServer server;
};

TEST_F(ShopPictures, TheFileNameIsTheAddressAfterItsLastSlashOrTheId) {
    make();
    struct Case {
        const char* name;
        std::string pictureUrl;
        std::string url;   // the download's, decoded
        std::string file;  // under the picture folder
    } cases[] = {// A closed loopback port: the downloads end at once, with no name to look up.
                 {"plain", "http://127.0.0.1:9/p/rose.png", "http://127.0.0.1:9/p/rose.png", "rose.png"},
                 {"escaped", "http://127.0.0.1:9/p/a%20b.png", "http://127.0.0.1:9/p/a b.png", "a%20b.png"},
                 {"no slash", "rose.png", "rose.png", "7.png"}};
    for (const Case& c : cases) {
        shop->requestPicture(7, c.pictureUrl, "", ShopRouteGifts);
        const auto table = shop->pictures();
        ASSERT_EQ(table.count({0, 7}), 1u) << c.name;
        EXPECT_EQ(table.at({0, 7}).url, c.url) << c.name;
        EXPECT_EQ(table.at({0, 7}).path, pictures() + "/" + c.file) << c.name;
        EXPECT_EQ(table.at({0, 7}).state, _tShopPicture::Downloading) << c.name;
    }
}

TEST_F(ShopPictures, ANameThatWouldLeaveTheFolderIsNotFetched) {
    make(true);
    for (const char* pictureUrl : {"http://h/p/", "http://h/p/..", "http://h/p/.", "http://h/p\\..\\x.png"}) {
        log.lines.clear();
        shop->requestPicture(8, pictureUrl, "", ShopRouteStamps);
        EXPECT_TRUE(shop->pictures().empty()) << pictureUrl;
        EXPECT_EQ(
            log.lines,
            std::vector<std::string>{std::string("error-game  : CShop picture not fetched, no file name of its "
                                                 "own: ") +
                                     pictureUrl})
            << pictureUrl;
    }
}

TEST_F(ShopPictures, CheckedByPresenceOrBySizeAndDigestInAnyCase) {
    const std::string big = websupport::binaryBytes(1048576);
    const std::string below = big.substr(0, 1048575);
    writePicture("big.png", big);
    writePicture("below.png", below);
    std::string upper = websupport::md5Hex(below);
    for (char& ch : upper)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_TRUE(CShop::checkPicture(pictures() + "/below.png", upper));
    EXPECT_FALSE(CShop::checkPicture(pictures() + "/below.png", websupport::md5Hex(big)));
    EXPECT_FALSE(CShop::checkPicture(pictures() + "/big.png", websupport::md5Hex(big)));
    EXPECT_EQ(log.lines, std::vector<std::string>{"error-game  : check file error.file size is 1048576"});
    EXPECT_TRUE(CShop::checkPicture(pictures() + "/big.png", ""));  // presence is enough without a digest
    EXPECT_FALSE(CShop::checkPicture(pictures() + "/none.png", ""));
    EXPECT_FALSE(CShop::checkPicture(pictures(), ""));  // a folder is no picture
}

TEST_F(ShopPictures, AMissingPictureIsFetchedDecodedStoredUndecodedAndShownOnTheForms) {
    const std::string png = websupport::binaryBytes(3000);
    server.serve("/p/a b.png", png);
    server.serve("/p/s.png", "stamp");
    make(true);
    ASSERT_TRUE(shop->hasDownloadManager());
    writeConfig("shop_gift.xml",
                "<shopgift><item><index>7</index><type>1</type><picname>a%20b.png</picname>"
                "<picUrl>" +
                    url("/p/a%20b.png") + "</picUrl><picMD5>" + websupport::md5Hex(png) +
                    "</picMD5></item></shopgift>");
    // A stamp of the same id has a picture of its own.
    writeConfig("stamp_items.xml", "<stamp_items><praise><item><index>7</index><picUrl>" + url("/p/s.png") +
                                       "</picUrl><picMD5>" + websupport::md5Hex("stamp") +
                                       "</picMD5></item></praise></stamp_items>");
    writePicture("a%20b.png", "damaged");  // fails its digest: fetched anew
    shop->loadGifts(config("shop_gift.xml"));
    shop->loadStamps(config("stamp_items.xml"));
    ASSERT_EQ(shop->pictures().size(), 2u);
    ASSERT_TRUE(framesUntil([&] { return shop->pictures().empty(); }));
    const std::string file = pictures() + "/a%20b.png";
    EXPECT_EQ(websupport::readFile(file), png);
    EXPECT_EQ(screen("gifts.picture.7"), file);
    EXPECT_EQ(screen("giftpanel.picture.7"), file);
    EXPECT_EQ(screen("rankinglist.picture.7"), file);
    EXPECT_EQ(screen("stampbox.picture.7"), pictures() + "/s.png");
    // The decoded address goes out escaped again by the download manager.
    EXPECT_EQ(server.log().forPath("/p/a%20b.png").size(), 1u);
    // Present now: the list shows it and nothing is fetched again.
    shop->eventGuiShopOnGiftSearch();
    ASSERT_TRUE(framesUntil([] { return !shoptest::seen().giftLists.empty(); }));
    EXPECT_STREQ(shoptest::seen().giftLists[0].at(0).picName, "a%20b.png");
    EXPECT_TRUE(shop->pictures().empty());
}

TEST_F(ShopPictures, APictureArrivingWithoutAGiftFormReachesTheOthersAndAFailedOneNobody) {
    server.serve("/p/9.png", "nine");
    shoptest::GuiWithoutGifts root;
    make(true, &root);
    shop->requestPicture(9, url("/p/9.png"), "", ShopRouteProps);
    shop->requestPicture(10, url("/p/missing.png"), "", ShopRouteGifts);
    ASSERT_TRUE(framesUntil([&] { return shop->pictures().empty(); }));
    EXPECT_EQ(root.screen().get("giftpanel.picture.9"), pictures() + "/9.png");
    EXPECT_EQ(root.screen().get("rankinglist.picture.9"), pictures() + "/9.png");
    EXPECT_FALSE(root.screen().has("giftpanel.picture.10"));
    EXPECT_FALSE(root.screen().has("stampbox.picture.9"));
}

// A gift panel that asks the shop for another picture while it is told.
struct AskingPanel : IGuiGiftPanel {
    CShop* shop = nullptr;
    std::string url;
    void setItemPicture(int id, const char*) override {
        if (id == 11)
            shop->requestPicture(12, url, "", ShopRouteGifts);
    }
};
struct GuiWithAskingPanel : guikit::GuiApp {
    GuiWithAskingPanel() : guikit::GuiApp(nullptr) {}
    IGuiGiftPanel* getGiftPanel() override { return &panel; }
    AskingPanel panel;
};

TEST_F(ShopPictures, AFormToldOfAPictureMayAskTheShopForAnother) {
    server.serve("/p/11.png", "eleven");
    server.serve("/p/12.png", "twelve");
    GuiWithAskingPanel root;
    root.panel.shop = &make(true, &root);
    root.panel.url = url("/p/12.png");
    shop->requestPicture(11, url("/p/11.png"), "", ShopRouteGifts);
    ASSERT_TRUE(framesUntil([&] { return root.screen().has("gifts.picture.12"); }));
    EXPECT_EQ(root.screen().get("gifts.picture.11"), pictures() + "/11.png");
    EXPECT_EQ(websupport::readFile(pictures() + "/12.png"), "twelve");
}

}  // namespace
