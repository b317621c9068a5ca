// The program's shop as the initial state makes it: the real service with
// its picture folder under the program and the four catalogues of the
// configuration folder, answering look-ups once the login state is current.
#include "net/Shop.h"

#include "topstate/GameFixture.h"
#include "webservice/Support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class ShopStartup : public topfakes::GameFixture {};

TEST_F(ShopStartup, TheInitialStateMakesTheShopAndLoadsItsFourCatalogues) {
    // The paths below are joined with no slash added, so this folder name has to end in one. The
    // four catalogues use indices from separate ranges, so an entry loaded into the wrong table
    // shows up in the look-ups.
    const std::string root = folder();
    websupport::writeFile(root + "cfg/shop_gift.xml",
                          "<shopgift><item><index>101</index><type>1</type><itemname>rose</itemname>"
                          "<flag>1</flag><itemvalue>5</itemvalue></item></shopgift>");
    websupport::writeFile(root + "cfg/shop_gift_prop.xml",
                          "<shopgiftprop><item><index>201</index><title>horn</title></item></shopgiftprop>");
    websupport::writeFile(root + "cfg/shop_gift_luxury.xml",
                          "<shop_gift_luxury><item><index>401</index><type>2</type><itemname>car</itemname>"
                          "</item></shop_gift_luxury>");
    websupport::writeFile(root + "cfg/stamp_items.xml",
                          "<stamp_items><aristocrat><item><index>301</index><name>crown</name></item>"
                          "</aristocrat></stamp_items>");
    CFrameApp* a = app();
    // Each byte becomes one UTF-16 unit, which is right only while the temporary path is plain
    // ASCII.
    const std::u16string root16(root.begin(), root.end());
    a->media.ProgramFolder = root16;
    a->media.DirConfig = root16 + u"cfg/";
    // This has to come before start(), because entering the initial state makes the shop.
    installShopFactory();
    start();
    auto* shop = static_cast<CShop*>(box()->shop.get());
    ASSERT_NE(shop, nullptr);
    // The static_cast above checks nothing at run time; this dynamic_cast proves that the
    // fixture's fake was not put in place.
    EXPECT_EQ(dynamic_cast<topfakes::Shop*>(shop), nullptr);  // the real one
    EXPECT_EQ(shop->pictureFolder(), root + "qml/images/chat");
    ASSERT_NE(shop->findGift(101), nullptr);
    EXPECT_EQ(shop->findGift(101)->coin, 5);
    ASSERT_NE(shop->findGift(401), nullptr);
    EXPECT_EQ(shop->findGift(401)->name, "car");
    ASSERT_NE(shop->findProp(201), nullptr);
    EXPECT_EQ(shop->findProp(201)->title, "horn");
    ASSERT_NE(shop->findStamp(301), nullptr);
    EXPECT_EQ(shop->findStamp(301)->name, "crown");
    // Gifts and luxuries share findGift, which is why 401 was found there, but a prop's index must
    // not be found among them.
    EXPECT_EQ(shop->findGift(201), nullptr);
}

}  // namespace
