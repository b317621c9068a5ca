// The hundred-seat room's gifts: the checks before a gift goes out, the
// fireworks that need no receiver, the free gifts, the server's answer, the
// stamp catalogue and the gift statistics.
#include "lobby/StateRoomHundredNew.h"

#include "machine/BoxGui.h"
#include "store/ShopCatalogues.h"
#include "lobby/RoomPeople.h"

#include "machine/GameServices.h"
#include "store/GameInfo.h"

void CStateRoomHundredNew::eventGuiGiftsOnSendGift(int32_t receiverId, int32_t giftId, int32_t, int32_t, int32_t,
                                                   int32_t count) {
    GameBox* b = box();
    Net::INet* net = b ? b->net : nullptr;
    if (giftId == shopid::kFireworks1 || giftId == shopid::kFireworks2) {
        if (count > 0 && net)
            net->sendFlower(giftId, 1);
        return;
    }
    if (giftId == shopid::kStampEntry) {
        openStampBox(receiverId);
        return;
    }
    if (receiverId <= 0) {
        rooms::roomPrompt(b, "送礼对象不能为空，请选择用户");
        return;
    }
    if (count <= 0) {
        rooms::roomPrompt(b, "送礼数量不能小于1，请重新输入");
        return;
    }
    CGameInfo* store = b ? b->gameInfo.get() : nullptr;
    if (!store || giftId != store->freeGiftItemId) {
        if (net)
            net->sendFireworks(giftId, count, receiverId);
        return;
    }
    if (count > store->freeGiftCount) {
        rooms::roomPrompt(b, "送礼数量不能超过已有数量。");
        return;
    }
    if (net)
        net->sendFreeFlower(giftId, count, receiverId);
    store->freeGiftCount -= count;
    showFreeGift();
}

void CStateRoomHundredNew::eventNetOnUseGift(int32_t result, const std::string& text, int32_t giftId,
                                             int32_t count, int32_t, const std::string&, int32_t gold,
                                             int32_t silver) {
    if (result == 0) {
        eventUpdateCoins(gold, silver);
        return;
    }
    GameBox* b = box();
    // A refused free gift is the user's again.
    if (b && b->gameInfo && giftId == b->gameInfo->freeGiftItemId) {
        b->gameInfo->freeGiftCount += count;
        showFreeGift();
    }
    rooms::roomPrompt(b, text);
}

void CStateRoomHundredNew::eventGuiStampOnClicked2() {
    if (GameBox* b = box(); b && b->shop)
        b->shop->refreshRoomGifts();
}

void CStateRoomHundredNew::eventGuiGiftStatOnRequestRecv() {
    GameBox* b = box();
    if (b && b->net)
        b->net->getGiftRecv(rooms::myPlayer(b).playerIdx);
}

void CStateRoomHundredNew::eventGuiGiftStatOnRequestSend() {
    GameBox* b = box();
    if (b && b->net)
        b->net->getGiftSend(rooms::myPlayer(b).playerIdx);
}

bool CStateRoomHundredNew::localStampPictures() const { return true; }
