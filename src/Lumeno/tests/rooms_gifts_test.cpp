// Gifts and stamps in both room kinds through the real game machine: each
// room's checks before a gift goes out, free gifts and their refusal, the
// fireworks, stamps by id range, the current singer's gifts and the server's
// refusals shown as they stand.
#include "rooms/RoomFixture.h"

#include "startup_support.h"

#include "common/AppContext.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace roomtest {
namespace {

const std::string kNoReceiver = "chat.showPromptInfo 送礼对象不能为空，请选择用户";
const std::string kNoCount = "chat.showPromptInfo 送礼数量不能小于1，请重新输入";
// Beginnings of trace lines, not whole names: "net.send" takes in sendFireworks, sendFlower and
// sendFreeFlower, so a gift sent by the wrong call shows up as a difference.
const std::vector<std::string> kOut = {"chat.showPromptInfo ", "net.send", "stamps.", "shop.refreshRoomGifts",
                                       "giveGifts.setFreeGiftCount"};

class GiftsTest : public RoomFixture {
protected:
    // The three values between gift and count stay 0, as these tests turn only on receiver, gift
    // and count.
    void send(int32_t receiver, int32_t gift, int32_t count) {
        state()->eventGuiGiftsOnSendGift(receiver, gift, 0, 0, 0, count);
    }
};

TEST_F(GiftsTest, HundredSeatRoomChecksFireworksAndFreeGifts) {
    toRoom(602, Net::kHundredSeatRoom);
    // Makes 100050 the free gift with two in stock. The stock lives in gameInfo, so it carries
    // over from case to case.
    box()->gameInfo->freeGiftItemId = 100050;
    box()->gameInfo->freeGiftCount = 2;
    struct Case {
        const char* name;
        int32_t receiver, gift, count;
        Trace out;
    };
    // The order matters: asking for 3 of 2 is refused and leaves the stock whole, and only then do
    // 2 of 2 use it up. This room stops at the first missing value, so receiver and count 0 give
    // one line. Fireworks skip the receiver check and go out singly, 9 asked and 1 sent, while a
    // count of 0 sends nothing. The stamp entry 200011 opens the stamp form without looking at the
    // count.
    const Case cases[] = {
        {"receiver and count 0", 0, 100007, 0, {kNoReceiver}},
        {"count 0", kHost, 100007, 0, {kNoCount}},
        {"a gift", kHost, 100007, 3, {"net.sendFireworks 100007 3 700009"}},
        {"fireworks need no receiver", 0, 200001, 9, {"net.sendFlower 200001 1"}},
        {"fireworks of none", 0, 200002, 0, {}},
        {"stamp entry", kHost, 200011, 0, {"stamps.show", "stamps.setTarget 700009", "shop.refreshRoomGifts"}},
        {"3 free gifts of 2", kHost, 100050, 3, {"chat.showPromptInfo 送礼数量不能超过已有数量。"}},
        {"2 free gifts of 2",
         kHost,
         100050,
         2,
         {"net.sendFreeFlower 100050 2 700009", "giveGifts.setFreeGiftCount 100050 0"}},
    };
    for (const Case& c : cases) {
        send(c.receiver, c.gift, c.count);
        EXPECT_EQ(only(take(), kOut), c.out) << c.name;
    }
    // The stock is taken down when the gift is sent, before the server has answered, which is why
    // a refusal has to give it back.
    EXPECT_EQ(box()->gameInfo->freeGiftCount, 0);
    // The refusal gives the two back and shows the server's text as it stands.
    state()->eventNetOnUseGift(1, "%s%n", 100050, 2, 0, "", 0, 0);
    EXPECT_EQ(only(take(), kOut), Trace({"giveGifts.setFreeGiftCount 100050 2", "chat.showPromptInfo %s%n"}));
    EXPECT_EQ(box()->gameInfo->freeGiftCount, 2);
    // A successful answer carries the balances as its last two values, and they replace gold and
    // silver.
    state()->eventNetOnUseGift(0, "", 100007, 3, 0, "", 880, 9);
    EXPECT_EQ(box()->gameInfo->gold, 880);
    EXPECT_EQ(box()->gameInfo->silver, 9);

    // Both statistics requests ask for my own index, not for the receiver of the last gift.
    state()->eventGuiGiftStatOnRequestRecv();
    state()->eventGuiGiftStatOnRequestSend();
    EXPECT_EQ(only(take(), {"net.getGift"}),
              Trace({"net.getGiftRecv " + num(kMe), "net.getGiftSend " + num(kMe)}));
}

TEST_F(GiftsTest, PracticeRoomRefusesFireworksAndTellsBothMissingValues) {
    toRoom(601, Net::kPracticeRoom);
    box()->gameInfo->freeGiftItemId = 100050;
    box()->gameInfo->freeGiftCount = 2;
    struct Case {
        const char* name;
        int32_t receiver, gift, count;
        Trace out;
    };
    // This room reports both missing values at once, where the hundred-seat room stops at the
    // receiver. It also has no free-gift branch: 100050 goes out as an ordinary gift, so 3 are
    // sent although the stock is 2.
    const Case cases[] = {
        {"receiver and count 0", 0, 100007, 0, {kNoReceiver, kNoCount}},
        {"receiver 0", 0, 100007, 1, {kNoReceiver}},
        {"fireworks", kHost, 200001, 1, {"chat.showPromptInfo 练歌房中不能赠送道具烟花！"}},
        {"free gift like any other", kHost, 100050, 3, {"net.sendFireworks 100050 3 700009"}},
    };
    for (const Case& c : cases) {
        send(c.receiver, c.gift, c.count);
        EXPECT_EQ(only(take(), kOut), c.out) << c.name;
    }
    // The stock is untouched, since the gift was not sent as a free one.
    EXPECT_EQ(box()->gameInfo->freeGiftCount, 2);
    // A stamp needs a receiver as a gift does, and always goes out here with a count of 1.
    state()->eventGuiStampOnSend(0, 300001);
    state()->eventGuiStampOnSend(kHost, 300001);
    EXPECT_EQ(only(take(), kOut), Trace({kNoReceiver, "net.sendFireworks 300001 1 700009"}));
}

TEST_F(GiftsTest, StampsByIdRangeWithTheDownloadedPicture) {
    startup_test::TempDir dir;
    app()->media.DirGoodsImage = std::u16string(dir.path.begin(), dir.path.end());
    // An empty file is enough: the picture only has to exist under the goods image folder for the
    // stamp to get a local path.
    FILE* f = std::fopen((dir.path + "/star.png").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    _tShopStamp stamp;
    stamp.name = "star";
    // The address is written with backslashes. Its last part, star.png, is the name under which
    // the local file is found.
    stamp.picName = "http:\\\\goods.example\\star.png";
    stamp.gold = 5;
    stamp.type = 7;
    // All four ids are put in the shop, so that 300000 and 400000 can fail only by their range.
    // 300002 is the opposite case: inside the range but not in the shop.
    for (int32_t id : {300000, 300001, 399999, 400000})
        shop->stamps[id] = stamp;
    toRoom(602, Net::kHundredSeatRoom);
    for (int32_t id : {300000, 300001, 399999, 400000, 300002})
        state()->eventNetGetStampPlayerList(kHost, id);
    const std::string local = dir.path + "/star.png";
    // Two lines for five ids: 300001 and 399999 are the first and last ids accepted.
    EXPECT_EQ(only(take(), {"roomControl.setUserStamp"}),
              Trace({"roomControl.setUserStamp 700009", "roomControl.setUserStamp 700009"}));
    // A user has one stamp, so 399999 has replaced 300001. This is a reference into the map; the
    // removal further down erases the entry, and it must not be used after that.
    const CGameInfo::UserStamp& kept = box()->gameInfo->userStamps.at(kHost);
    EXPECT_EQ(kept.stampId, 399999);
    // The two numbers are written without a gap: 57 is the gold 5 in values[0] followed by the
    // type 7 in values[3].
    EXPECT_EQ(kept.name + " " + kept.picture + " " + num(kept.values[0]) + num(kept.values[3]),
              "star " + local + " 57");
    state()->eventNetBroadcastRemoveStamp(kHost);
    EXPECT_TRUE(has(take(), "roomControl.removeUserStamp " + num(kHost) + " 0"));
    EXPECT_EQ(box()->gameInfo->userStamps.count(kHost), 0u);
}

TEST_F(GiftsTest, OnlyTheCurrentSingersGiftsReachTheSingerGiftForm) {
    _tShopGift rose;
    rose.picName = "rose.png";
    rose.bigPicName = "rose_big.png";
    shop->gifts[100007] = rose;
    toRoom(602, Net::kHundredSeatRoom);
    box()->gameInfo->hasSinger = true;
    // The singer is the host, who receives the gift. The sender is me, under the name "Singer",
    // and it is the sender's name and index that the form shows.
    box()->gameInfo->singerMicOrder.playerIdx = kHost;
    ::Net::_tNetFlowerInfo toSinger;
    toSinger.giftKind = 100007;
    toSinger.number = 9;
    toSinger.senderIdx = kMe;
    toSinger.senderName = "Singer";
    toSinger.receiverIdx = kHost;
    ::Net::_tNetFlowerInfo toOther = toSinger;
    toOther.receiverIdx = 5;
    ::Net::_tNetFlowerInfo unknown = toSinger;
    unknown.giftKind = 100008;
    // One batch with three entries. The launcher gets it whole, as the 3 in play1 shows, but the
    // singer's form takes only the first: the second goes to player 5, and the third has a gift id
    // the shop does not know.
    state()->eventNetBroadcastSendFlower({toSinger, toOther, unknown});
    EXPECT_EQ(only(take(), {"giftfx.play1", "singerGift.showGift"}),
              Trace({"giftfx.play1 3 1", "singerGift.showGift rose.png 100007 9 Singer 700001 rose_big.png"}));
}

}  // namespace
}  // namespace roomtest

namespace roomtest {
namespace {

TEST_F(GiftsTest, ShareLogCollectionAndPasswordReachTheRoomManagerForm) {
    toRoom(602, Net::kHundredSeatRoom);
    const std::vector<std::string> out = {"roomManager.", "chat.showPromptInfo ", "net.showRoomIncome"};
    ::Net::_tNetRoomIncomeInfo first, second;
    first.income = 40;
    // Longer than the form takes: 259 of the 300 characters are kept.
    first.date = std::string(300, 'd');
    second.income = -5;
    second.date = "2026-12-01";
    // The rows are added in the order received, numbered from 0, and the amount follows them. A
    // negative income is shown with its sign.
    state()->eventNetOnReceiveRoomShareLog(0, "", {first, second}, 35);
    EXPECT_EQ(only(take(), out),
              Trace({"roomManager.addShareLogRow 0 40 " + std::string(259, 'd'),
                     "roomManager.addShareLogRow 1 -5 2026-12-01", "roomManager.setShareAmount 35"}));
    // No rows is still a success, and the amount is set to 0 so that an older one does not stay on
    // show.
    state()->eventNetOnReceiveRoomShareLog(0, "", {}, 0);
    EXPECT_EQ(only(take(), out), Trace({"roomManager.setShareAmount 0"}));
    // On failure the rows and the amount that came along are ignored. The server's reason is shown
    // as text, so its %s stays as it is.
    state()->eventNetOnReceiveRoomShareLog(2, "%s", {first}, 35);
    EXPECT_EQ(only(take(), out), Trace({"chat.showPromptInfo 领取房间分成日志失败，原因是：[ %s ]。"}));
    // Once the share is paid out, the amount and the log on show are out of date: both are cleared
    // and the income is asked for again.
    state()->eventNetOnFeedbackGetRoomShare(0, "");
    EXPECT_EQ(only(take(), out), Trace({"chat.showPromptInfo 领取房间分成成功。", "roomManager.setShareAmount 0",
                                        "roomManager.clearShareLog", "net.showRoomIncome"}));
    // A failure leaves amount and log alone and only enables the button again, so that the user
    // can retry.
    state()->eventNetOnFeedbackGetRoomShare(3, "busy");
    EXPECT_EQ(only(take(), out), Trace({"chat.showPromptInfo 领取房间分成失败，原因是：[ busy ]。",
                                        "roomManager.setGetShareEnabled 1"}));
    state()->eventNetOnFeedbackGetRoomPassword("pw123");
    EXPECT_EQ(only(take(), out), Trace({"roomManager.setRoomPassword [pw123]"}));
}

}  // namespace
}  // namespace roomtest
