// Goods, bag and coins: purchases and presents, the bag as the server
// reports it, VIP cards used as soon as they are in the bag, the VIP title,
// coin balances, the shop's catalogues on the gift forms and the rooms' sort
// priorities. The lobby's handlers are every room's as well.
#include "lobby/RoomFlags.h"
#include "machine/BoxGui.h"
#include "common/TextFormat.h"
#include "lobby/RoomPeople.h"
#include "lobby/StateLobbyNew.h"

#include "store/ListRecords.h"
#include "store/ShopCatalogues.h"
#include "machine/GameServices.h"
#include "store/GameInfo.h"
#include "common/MsgCenter.h"
#include "machine/TransactionEvent.h"

#include "base/DataPack.h"

#include <ctime>
#include <utility>

namespace {

// The resource items a change of the server's tables asks the updater for.
constexpr int kRightsItem = 1;
constexpr int kGiftListItem = 10;
// The gift form's catalogue kinds.
constexpr int kGiftsKind = 2;
constexpr int kPropsKind = 3;
constexpr int kLuxuriesKind = 4;
// Line codes of the use answers.
constexpr int kUsedLine = 31;
constexpr int kUseFailedLine = 32;
// VIP levels that are VIP cards (their title comes from the bag).
constexpr int32_t kVipCardLevel1 = 1;
constexpr int32_t kVipCardLevel2 = 2;

// Tells the message centre's receivers that the bag changed.
void announceBagChange(const GameBox* b) {
    if (!b || !b->msgCenter)
        return;
    CDataPack empty;
    b->msgCenter->sendMessage(CMsgCenter::MSG_MY_DATA_UPDATED, &empty);
}

// Today's date as the bag writes dates.
std::string today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

// The answer's result as a room and lobby prompt: the success text, or the
// failure text with the server's reason when it gave one.
void showGoodsAnswer(const GameBox* b, int32_t result, const std::string& reason, const char* done,
                     const char* failed, const char* failedWithReason) {
    if (result == 0)
        rooms::bothPrompts(b, done);
    else if (reason.empty())
        rooms::bothPrompts(b, failed);
    else
        rooms::bothPrompts(b, formatText(1024, failedWithReason, reason.c_str()));
}

// The coin displays: my panel, the bar, the shop form (not for a purchase or
// present answer), the gift panel and the root's own.
void showCoins(const GameBox* b, int32_t gold, int32_t silver, bool onShopForm) {
    if (IGuiMyInfo* myInfo = boxgui::form(b, &IGuiApplication::getMyInfo))
        myInfo->setCoins(gold, silver);
    if (IGuiUserInfoBar* bar = boxgui::form(b, &IGuiApplication::getUserInfoBar))
        bar->setCoins(gold, silver);
    if (IGuiGiveGifts* shop = onShopForm ? boxgui::form(b, &IGuiApplication::getGiveGifts) : nullptr)
        shop->setCoins(gold, silver);
    if (IGuiGifts* gifts = boxgui::form(b, &IGuiApplication::getGifts))
        gifts->setCoins(gold, silver);
    if (IGuiApplication* root = boxgui::appGui(b))
        root->setCoins(gold, silver);
}

void storeCoins(const GameBox* b, int32_t gold, int32_t silver) {
    if (b && b->gameInfo) {
        b->gameInfo->gold = gold;
        b->gameInfo->silver = silver;
    }
}

void showGoodsList(const GameBox* b, const std::vector<_tShopGiftItem>& items, int kind) {
    if (IGuiGiveGifts* form = boxgui::form(b, &IGuiApplication::getGiveGifts))
        form->setGoodsList(items.empty() ? nullptr : items.data(), static_cast<int>(items.size()), g_bPracticeRoom,
                           kind);
}

}  // namespace

void CStateLobbyNew::addBoughtGoods(const std::vector<Net::_tNetBuyGoodsInfo>& goods) {
    const GameBox* b = box();
    if (b && b->gameInfo)
        b->gameInfo->addBoughtGoods(goods);
    announceBagChange(b);
}

void CStateLobbyNew::useVipCards() {
    const GameBox* b = box();
    if (!b || !b->gameInfo)
        return;
    std::vector<int32_t> cards;
    b->gameInfo->getUnusedVipItems(cards);
    eventMainUseBagItem(cards);
}

void CStateLobbyNew::refreshVipTitle() {
    const GameBox* b = box();
    const int32_t level = rooms::myPlayer(b).vipLevel;
    if (level == kVipCardLevel1 || level == kVipCardLevel2) {
        if (b && b->shop)
            b->shop->notifyCurrentState();
        return;
    }
    eventUpdateVipTitle(std::string());
}

void CStateLobbyNew::eventNetOnBuyGoods(int32_t result, const std::string& text, int32_t gold, int32_t silver) {
    const GameBox* b = box();
    showGoodsAnswer(b, result, text, "购买商品成功。", "购买商品失败。", "购买商品失败(%s)。");
    if (result != 0)
        return;
    // The balances shown are the balances kept.
    storeCoins(b, gold, silver);
    showCoins(b, gold, silver, false);
}

void CStateLobbyNew::eventNetOnBuyGoods2(const std::vector<Net::_tNetBuyGoodsInfo>& goods) {
    addBoughtGoods(goods);
    useVipCards();
}

void CStateLobbyNew::eventNetOnPresentGoods(int32_t result, const std::string& text, int32_t gold,
                                            int32_t silver) {
    const GameBox* b = box();
    showGoodsAnswer(b, result, text, "赠送礼物成功。", "赠送礼物失败。", "赠送礼物失败(%s)。");
    if (result != 0)
        return;
    storeCoins(b, gold, silver);
    showCoins(b, gold, silver, false);
    CTransactionEventEx confirmed(TRANS_EVT_PRESENT_GOODS);
    confirmed.data.writeInt(result);
}

// A present is bought goods that start today, one period per copy.
void CStateLobbyNew::eventNetOnPresentGoods2(int32_t, const std::vector<Net::_tNetPresentGoodsInfo>& goods) {
    std::vector<Net::_tNetBuyGoodsInfo> bought;
    const std::string date = today();
    for (const Net::_tNetPresentGoodsInfo& present : goods) {
        Net::_tNetBuyGoodsInfo item;
        item.globalIdx = present.globalIdx;
        item.goodsIdx = present.goodsIdx;
        item.dateText = date;
        item.quantity = present.count;
        bought.push_back(std::move(item));
    }
    addBoughtGoods(bought);
    useVipCards();
}

void CStateLobbyNew::eventNetAddBagInfo(int32_t received, int32_t total,
                                        const std::vector<Net::_tNetBagInfo>& items) {
    const GameBox* b = box();
    if (b && b->gameInfo)
        b->gameInfo->addBagItems(items);
    // Only the last part of a delivery finishes the bag.
    if (received != total)
        return;
    useVipCards();
    refreshVipTitle();
    announceBagChange(b);
}

void CStateLobbyNew::eventNetUpdateBagInfo(int32_t, int32_t, const std::vector<Net::_tNetBagInfo>& items) {
    const GameBox* b = box();
    if (b && b->gameInfo)
        b->gameInfo->updateBagItems(items);
    refreshVipTitle();
}

void CStateLobbyNew::eventNetExpiredBagItem(const std::vector<int32_t>&) { refreshVipTitle(); }

void CStateLobbyNew::eventNetDeleteBagInfo(int32_t, int32_t, const std::vector<int32_t>& itemIds) {
    const GameBox* b = box();
    if (b && b->gameInfo)
        b->gameInfo->deleteBagItems(itemIds);
    refreshVipTitle();
}

void CStateLobbyNew::eventNetOnDeleteBagItem(int32_t result, const std::string&, int32_t itemId) {
    const GameBox* b = box();
    if (result != 0) {
        rooms::bothPrompts(b, "删除物品失败。");
        return;
    }
    if (b && b->gameInfo)
        b->gameInfo->deleteBagItem(itemId);
    refreshVipTitle();
}

void CStateLobbyNew::eventNetOnBagItem110() {
    const GameBox* b = box();
    if (b && b->gameInfo)
        b->gameInfo->bag.clear();
    if (b && b->net)
        b->net->getBagInfo(rooms::myPlayer(b).playerIdx);
}

void CStateLobbyNew::eventNetOnUseBagItem(int32_t result, const std::string& text, int32_t itemId) {
    const GameBox* b = box();
    if (result != 0) {
        if (!text.empty()) {
            rooms::codedRoomPrompt(b, kUseFailedLine, "使用物品失败。");
            rooms::lobbyPrompt(b, "使用物品失败。");
        }
        return;
    }
    rooms::codedRoomPrompt(b, kUsedLine, "使用物品成功。");
    rooms::lobbyPrompt(b, "使用物品成功。");
    if (b && b->gameInfo)
        b->gameInfo->markBagItemUsed(itemId);
    refreshVipTitle();
}

void CStateLobbyNew::eventNetChangePower() {
    const GameBox* b = box();
    if (b && b->update)
        b->update->requestUpdate(kRightsItem);
}

void CStateLobbyNew::eventNetChangeGift() {
    const GameBox* b = box();
    if (b && b->update)
        b->update->requestUpdate(kGiftListItem);
}

void CStateLobbyNew::eventNetChangeCoin(int32_t gold, int32_t silver) { eventUpdateCoins(gold, silver); }

void CStateLobbyNew::eventNetSetMissionReward(int32_t listKind,
                                              const std::vector<Net::_tNetRewardPair>& priorities) {
    std::vector<std::pair<int32_t, int32_t>> pairs;
    pairs.reserve(priorities.size());
    for (const Net::_tNetRewardPair& p : priorities)
        pairs.emplace_back(p.value1, p.value2);
    if (!roomSortPriorityUpdate(listKind, pairs))
        return;
    if (IGuiRoomList* rooms = boxgui::form(box(), &IGuiApplication::getRoomList))
        rooms->resort();
}

void CStateLobbyNew::eventUpdateCoins(int32_t gold, int32_t silver) {
    const GameBox* b = box();
    storeCoins(b, gold, silver);
    showCoins(b, gold, silver, true);
}

void CStateLobbyNew::eventShopOnGiftList(const std::vector<_tShopGiftItem>& items) {
    showGoodsList(box(), items, kGiftsKind);
}

void CStateLobbyNew::eventShopOnPropList(const std::vector<_tShopGiftItem>& items) {
    showGoodsList(box(), items, kPropsKind);
}

void CStateLobbyNew::eventShopOnLuxuryList(const std::vector<_tShopGiftItem>& items) {
    showGoodsList(box(), items, kLuxuriesKind);
}

void CStateLobbyNew::eventShopOnStampList(const std::vector<_tShopStampItem>& items) {
    if (IGuiStampBox* stamps = boxgui::form(box(), &IGuiApplication::getStampBox))
        stamps->setStampList(items.empty() ? nullptr : items.data(), static_cast<int>(items.size()));
}
