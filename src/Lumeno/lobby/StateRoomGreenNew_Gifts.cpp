// The practice room's gifts: no fireworks, both missing receiver and count
// told at once, and free gifts sent like any other; the server's answer.
#include "lobby/StateRoomGreenNew.h"

#include "store/ShopCatalogues.h"
#include "lobby/RoomPeople.h"

void CStateRoomGreenNew::eventGuiGiftsOnSendGift(int32_t receiverId, int32_t giftId, int32_t, int32_t, int32_t,
                                                 int32_t count) {
    GameBox* b = box();
    if (giftId == shopid::kFireworks1 || giftId == shopid::kFireworks2) {
        rooms::roomPrompt(b, "练歌房中不能赠送道具烟花！");
        return;
    }
    if (giftId == shopid::kStampEntry) {
        openStampBox(receiverId);
        return;
    }
    if (receiverId <= 0 || count <= 0) {
        if (receiverId <= 0)
            rooms::roomPrompt(b, "送礼对象不能为空，请选择用户");
        if (count <= 0)
            rooms::roomPrompt(b, "送礼数量不能小于1，请重新输入");
        return;
    }
    if (b && b->net)
        b->net->sendFireworks(giftId, count, receiverId);
}

void CStateRoomGreenNew::eventNetOnUseGift(int32_t result, const std::string& text, int32_t, int32_t, int32_t,
                                           const std::string&, int32_t gold, int32_t silver) {
    if (result == 0)
        eventUpdateCoins(gold, silver);
    else
        rooms::roomPrompt(box(), text);
}
