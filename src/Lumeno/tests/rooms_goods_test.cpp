// Goods, bag, coins and gifts through the real game machine: the answers to
// purchases and presents, the bag's VIP cards, coin pushes, the shop's
// catalogues, the rooms' sort priorities, the lucky-gift line and the signed
// payment page. The lobby's handlers are every room's, so a room is entered
// where the room matters.
#include "rooms/RoomFixture.h"

#include "store/ListRecords.h"
#include "common/LinkOpener.h"
#include "common/MsgCenter.h"
#include "machine/TransactionHandle.h"
#include "machine/TransactionMgr.h"

#include <gtest/gtest.h>

#include <cstring>

namespace roomtest {
namespace {

// Every place that shows the balance. Which of them an event reaches differs: the answers to
// purchases leave out giveGifts, a coin push reaches all five.
const std::vector<std::string> kCoinLines = {"myInfo.setCoins", "infoBar.setCoins", "giveGifts.setCoins",
                                             "gifts.setCoins", "gui.setCoins"};
const std::vector<std::string> kPromptLines = {"chat.showPromptInfo ", "chat.showLobbyPromptInfo"};

// Counts the message centre's "my data changed" messages.
struct BagMessages : CMsgHandler {
    void onMessage(int id, CDataPack*) override {
        // The centre delivers other messages to this handler too; without the check they would be
        // noted as data changes and upset the exact traces.
        if (id == CMsgCenter::MSG_MY_DATA_UPDATED)
            note("msg 7");
    }
};

// A transaction waiting for the present's confirmation (the manager owns it).
struct PresentWaiter : CTransactionHandle {
    // Finishes only on the present's event; others leave it waiting. The number noted is read from
    // the event's data, and reading it a second time would not give the same value again.
    void handle(CTransactionEvent* event) override {
        if (event->name != TRANS_EVT_PRESENT_GOODS)
            return;
        note("present confirmed " + num(event->data.readInt()));
        finished = true;
    }
    bool isFinished() override { return finished; }
    bool finished = false;
};

class GoodsTest : public RoomFixture {
protected:
    void SetUp() override {
        RoomFixture::SetUp();
        toLobby();
        // Added after the lobby is entered, so messages sent on the way in are not noted.
        box()->msgCenter->addHandler(&messages);
    }
    void TearDown() override {
        // The centre holds a pointer to a member of this fixture, so the handler is taken out
        // before the base class tears down the rest.
        box()->msgCenter->removeHandler(&messages);
        RoomFixture::TearDown();
    }
    // One bag entry. The entry number is what a use request names, while the goods number decides
    // whether it is a VIP card.
    static ::Net::_tNetBagInfo bagItem(int32_t entry, int32_t goods, int32_t used) {
        ::Net::_tNetBagInfo item;
        item.globalIdx = entry;
        item.goodsIdx = goods;
        item.isUse = used;
        item.expireText = "2030-01-01";
        item.count = 1;
        return item;
    }
    BagMessages messages;
};

TEST_F(GoodsTest, PurchaseAndPresentAnswersShowTheirTextsAndKeepTheBalancesTheyShow) {
    struct Case {
        const char* name;
        bool present;
        int32_t result;
        const char* reason;
        const char* prompt;
    };
    const Case cases[] = {
        {"bought", false, 0, "", "购买商品成功。"},
        {"purchase failed", false, 3, "", "购买商品失败。"},
        {"purchase failed with a reason", false, 3, "余额不足", "购买商品失败(余额不足)。"},
        {"presented", true, 0, "", "赠送礼物成功。"},
        {"present failed", true, 1, "", "赠送礼物失败。"},
        {"present failed with a reason", true, 1, "%s%n", "赠送礼物失败(%s%n)。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case adds a waiter, and those of the purchase cases are still waiting when the
        // present succeeds. The check below therefore asks whether the confirmation was noted, not
        // how often.
        box()->transactionMgr->add(new PresentWaiter);
        // Balances unlike the 500 and 60 of the answer, so a failure that stored them anyway would
        // be seen.
        box()->gameInfo->gold = 1;
        box()->gameInfo->silver = 2;
        take();
        if (c.present)
            state()->eventNetOnPresentGoods(c.result, c.reason, 500, 60);
        else
            state()->eventNetOnBuyGoods(c.result, c.reason, 500, 60);
        const Trace t = take();
        EXPECT_EQ(only(t, kPromptLines), Trace({"chat.showPromptInfo " + std::string(c.prompt),
                                                "chat.showLobbyPromptInfo " + std::string(c.prompt)}));
        const bool ok = c.result == 0;
        // Every display but the shop form's; the store holds what they show.
        EXPECT_EQ(only(t, kCoinLines), ok ? Trace({"myInfo.setCoins 500 60", "infoBar.setCoins 500 60",
                                                   "gifts.setCoins 500 60", "gui.setCoins 500 60"})
                                          : Trace());
        EXPECT_EQ(box()->gameInfo->gold, ok ? 500 : 1);
        EXPECT_EQ(box()->gameInfo->silver, ok ? 60 : 2);
        // Only a successful present confirms; a successful purchase must not finish a waiting
        // present.
        EXPECT_EQ(has(t, "present confirmed 0"), ok && c.present);
    }
}

TEST_F(GoodsTest, OnlyTheLastPartOfTheBagUsesItsUnusedVipCards) {
    // Part 1 of 2. Entry 11 is an unused VIP card, but nothing is used or announced until the last
    // part is in.
    state()->eventNetAddBagInfo(1, 2, {bagItem(11, 1221, 0), bagItem(12, 5, 0)});
    EXPECT_EQ(only(take(), {"net.useBagItem", "msg", "shop.notifyCurrentState"}), Trace());

    // The last part sets things going for the whole bag: entry 11 from the first part is used, 12
    // is no VIP card, and 13 is a card already in use.
    state()->eventNetAddBagInfo(2, 2, {bagItem(13, 1222, 1)});
    // VIP level 2 (a card kind): the shop composes the title.
    EXPECT_EQ(only(take(), {"net.useBagItem", "msg", "shop.notifyCurrentState"}),
              Trace({"net.useBagItem 11", "shop.notifyCurrentState", "msg 7"}));

    // A result of 0 marks entry 11 as used in the stored bag, which is what keeps the next arrival
    // of goods from sending it again.
    state()->eventNetOnUseBagItem(0, "", 11);
    EXPECT_EQ(only(take(), {"chat.showPromptInfo ", "shop.notifyCurrentState"}),
              Trace({"chat.showPromptInfo 使用物品成功。", "shop.notifyCurrentState"}));
    // The used card is not used again when goods arrive.
    state()->eventNetOnBuyGoods2({});
    EXPECT_EQ(only(take(), {"net.useBagItem", "msg"}), Trace({"msg 7"}));
}

TEST_F(GoodsTest, BoughtAndPresentedVipCardsAreUsedAtOnce) {
    ::Net::_tNetBuyGoodsInfo bought;
    bought.globalIdx = 21;
    bought.goodsIdx = 1222;
    bought.dateText = "2026-12-19";
    bought.quantity = 1;
    // The change is announced first and the card is used after it, so listeners already know the
    // new entry.
    state()->eventNetOnBuyGoods2({bought});
    EXPECT_EQ(only(take(), {"net.useBagItem", "msg"}), Trace({"msg 7", "net.useBagItem 21"}));

    ::Net::_tNetPresentGoodsInfo present;
    present.globalIdx = 22;
    present.goodsIdx = 1221;
    // Two pieces in one entry still make one request: cards are used by entry, not by piece.
    present.count = 2;
    state()->eventNetOnPresentGoods2(kHost, {present});
    // Card 21 has had no use answer yet: both go, in the bag's order.
    EXPECT_EQ(only(take(), {"net.useBagItem", "msg"}), Trace({"msg 7", "net.useBagItem 22", "net.useBagItem 21"}));
}

TEST_F(GoodsTest, UseAndDeleteFailuresAndTheVipTitleOfOtherLevels) {
    // Without a reason the failure is passed over in silence. With one, a fixed text is shown and
    // the reason itself is not.
    state()->eventNetOnUseBagItem(5, "", 11);
    EXPECT_EQ(only(take(), kPromptLines), Trace());
    state()->eventNetOnUseBagItem(5, "x", 11);
    EXPECT_EQ(only(take(), kPromptLines),
              Trace({"chat.showPromptInfo 使用物品失败。", "chat.showLobbyPromptInfo 使用物品失败。"}));
    // The reason is left out here as well; both prompts show the fixed text.
    state()->eventNetOnDeleteBagItem(5, "reason", 11);
    EXPECT_EQ(only(take(), kPromptLines),
              Trace({"chat.showPromptInfo 删除物品失败。", "chat.showLobbyPromptInfo 删除物品失败。"}));
    // At level 2 the bag test above sees the shop asked to compose the title. These levels must
    // not lead there, and 9 stands for one beyond the usual few.
    for (int32_t level : {0, 3, 4, 9}) {
        data.me.vipLevel = level;
        state()->eventNetExpiredBagItem({});
        EXPECT_FALSE(has(take(), "shop.notifyCurrentState")) << level;
    }
}

TEST_F(GoodsTest, ReloadUpdatesAndCoinPushes) {
    // The notice carries no goods, so the whole bag is asked for again under my index.
    state()->eventNetOnBagItem110();
    EXPECT_TRUE(has(take(), "net.getBagInfo " + num(kMe)));
    // The two notices differ only in the update they request: 1 for power, 10 for gifts.
    state()->eventNetChangePower();
    state()->eventNetChangeGift();
    EXPECT_EQ(only(take(), {"update.requestUpdate"}),
              Trace({"update.requestUpdate 1", "update.requestUpdate 10"}));

    // Unlike the answer to a purchase, a push also reaches the giveGifts form, and the stored
    // balances follow it.
    state()->eventNetChangeCoin(1200, 34);
    EXPECT_EQ(only(take(), kCoinLines),
              Trace({"myInfo.setCoins 1200 34", "infoBar.setCoins 1200 34", "giveGifts.setCoins 1200 34",
                     "gifts.setCoins 1200 34", "gui.setCoins 1200 34"}));
    EXPECT_EQ(box()->gameInfo->gold, 1200);
    EXPECT_EQ(box()->gameInfo->silver, 34);

    // With no forms there, the four form displays are skipped and the main window alone is told.
    gui.withForms = false;
    state()->eventNetChangeCoin(7, 8);
    EXPECT_EQ(only(take(), kCoinLines), Trace({"gui.setCoins 7 8"}));
}

TEST_F(GoodsTest, CataloguesReachTheFormsWithTheirKindAndThePracticeRoomFlag) {
    _tShopGiftItem gift{};
    std::strcpy(gift.name, "rose");
    _tShopStampItem stamp{};
    std::strcpy(stamp.name, "star");
    // Read the traced line as first name, number of items, practice-room flag, kind: two roses,
    // flag 0, kind 2.
    state()->eventShopOnGiftList({gift, gift});
    // Changed between two lists on purpose: the flag is read when a list arrives, so props and
    // luxuries carry 1 while the gifts before them carried 0.
    g_bPracticeRoom = true;
    state()->eventShopOnPropList({});
    state()->eventShopOnLuxuryList({gift});
    state()->eventShopOnStampList({stamp});
    // An empty list is still passed on, as null with 0 items, so that the form can drop what it
    // showed.
    state()->eventShopOnStampList({});
    EXPECT_EQ(
        only(take(), {"giveGifts.setGoodsList", "stamps.setStampList"}),
        Trace({"giveGifts.setGoodsList rose 2 0 2", "giveGifts.setGoodsList null 0 1 3",
               "giveGifts.setGoodsList rose 1 1 4", "stamps.setStampList star 1", "stamps.setStampList null 0"}));
}

TEST_F(GoodsTest, RaffleWinnerLineWaitsForTheWinnerAndUnknownPropsSayNothing) {
    // The price of 150 is needed for the prize: 500 times 150 makes the 75000 coins of the line.
    // Prop 32 is not in the shop, so there is neither name nor price and no line appears.
    shop->props[31] = topfakes::Shop::prop("lucky", 150);
    state()->eventNetBroadcastRaffleWinners(kHost, "Owner", 31, 500);
    state()->eventNetBroadcastRaffleWinners(kHost, "Owner", 32, 500);
    EXPECT_EQ(only(take(), {"chat.showPromptInfo "}),
              Trace({"chat.showPromptInfo 恭喜！用户Owner(" + num(kHost) +
                     ")送出lucky后，得到500倍奖金共75000金币。送出幸运礼品，礼金翻倍来！"}));
}

TEST_F(GoodsTest, FlowerBroadcastPlaysAllThreeCataloguesWithTheChatsGiftSwitch) {
    ::Net::_tNetFlowerInfo flower;
    state()->eventNetBroadcastSendFlower({flower, flower});
    // The switch is read at each broadcast. Turning it off does not stop the calls: the last
    // figure of each play line becomes 0 and the three launchers still get the batch.
    static_cast<topfakes::ChatSet*>(box()->chatSet.get())->gift = false;
    state()->eventNetBroadcastSendFlower({flower});
    EXPECT_EQ(only(take(), {"giftfx.play"}), Trace({"giftfx.play1 2 1", "giftfx.play2 2 1", "giftfx.play3 2 1",
                                                    "giftfx.play1 1 0", "giftfx.play2 1 0", "giftfx.play3 1 0"}));
}

TEST_F(GoodsTest, PaymentPageCarriesTheSignAndMinimisesOnlyWhenTheOpenerStarted) {
    app()->config.LoginPay = "http://pay.example/gift?";
    data.me.userText = "singer01";
    data.myRoom.roomIdx = 8001;
    // The spawner is shared by the whole program, and the ones set below capture locals of this
    // test. It has to be put back before the test ends, or a later link would call into dead
    // variables.
    const LinkSpawner saved = linkSpawner();
    std::vector<std::string> opened;
    int pid = 4242;
    // Stands in for starting a process: it keeps the address, the last argument, and returns pid.
    // As pid is captured by reference, the change to -1 below makes the next start fail without a
    // new spawner.
    linkSpawner() = [&](const std::vector<std::string>& argv) {
        opened.push_back(argv.back());
        return pid;
    };
    state()->eventGuiGiveGiftsOnOpenWeb();
    EXPECT_TRUE(has(take(), "gui.postSysCommand " + num(GUI_SC_MINIMIZE)));
    pid = -1;
    state()->eventGuiGiveGiftsOnOpenWeb();
    EXPECT_FALSE(has(take(), "gui.postSysCommand " + num(GUI_SC_MINIMIZE)));
    linkSpawner() = saved;
    // MD5("singer01" "700001" "8001"), worked out apart.
    const std::string want =
        "http://pay.example/gift?id=singer01&idx=700001&target=8001&"
        "sign=a7e9f0d6c8c371694f02726851372354";
    // The address is there twice because the failed start was tried as well; only the minimising
    // depends on its outcome.
    EXPECT_EQ(opened, std::vector<std::string>({want, want}));

    // A name with '&', a space and a two-byte character stays one value of
    // the address; the sign is over the name as it stands.
    data.me.userText = "k&id=2 小";
    opened.clear();
    linkSpawner() = [&](const std::vector<std::string>& argv) {
        opened.push_back(argv.back());
        return 1;
    };
    state()->eventGuiGiveGiftsOnOpenWeb();
    linkSpawner() = saved;
    // In the address & becomes %26 and the space %20, while = stays as it is. The Chinese
    // character goes out as its two GBK bytes, D0 A1, not as three bytes of UTF-8.
    EXPECT_EQ(opened,
              std::vector<std::string>({"http://pay.example/gift?id=k%26id=2%20%D0%A1&idx=700001&target=8001&"
                                        "sign=27c2bc5bbd47fa6a24e6aa1eb17dfdde"}));
}

TEST_F(GoodsTest, SortPrioritiesResortTheListOnlyForTheKindItShows) {
    // The list shows kind 1. Priorities for kind 1 sort it again once, however many rooms they
    // name; those for 987654 cause no second sort.
    selectedRoomKind() = 1;
    state()->eventNetSetMissionReward(1, {{101, 5}, {102, 9}});
    state()->eventNetSetMissionReward(987654, {{101, 5}});
    EXPECT_EQ(only(take(), {"roomList.resort"}), Trace({"roomList.resort"}));
}

TEST_F(GoodsTest, ARemovedStampLeavesTheUsersRows) {
    // No stamp was given to this user in the test, and the lobby is the current state, yet the
    // removal still reaches the room control.
    state()->eventNetBroadcastRemoveStamp(kHost);
    EXPECT_EQ(only(take(), {"roomControl.removeUserStamp"}),
              Trace({"roomControl.removeUserStamp " + num(kHost) + " 0"}));
}

}  // namespace
}  // namespace roomtest
