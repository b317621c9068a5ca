// Gifts in the lobby: the effects of a flower broadcast, the lucky-gift
// winners, a removed stamp, and the payment page with my signed login. The
// rooms add their own steps (StateRoom*_Gifts.cpp).
#include "machine/BoxGui.h"
#include "common/TextFormat.h"
#include "common/LinkOpener.h"
#include "lobby/RoomPeople.h"
#include "lobby/StateLobbyNew.h"

#include "common/AppContext.h"
#include "store/ShopCatalogues.h"
#include "chat/Chat.h"
#include "chat/Giftfx.h"
#include "machine/GameServices.h"
#include "store/GameInfo.h"

#include "base/MD5.h"

#include <cstdint>

namespace {

// The line code of the lucky-gift winner's line.
constexpr int kRaffleLine = 29;

}  // namespace

void CStateLobbyNew::eventNetBroadcastSendFlower(const std::vector<Net::_tNetFlowerInfo>& gifts) {
    const GameBox* b = box();
    if (!b || !b->giftfx)
        return;
    const bool showGift = !b->chatSet || b->chatSet->showGift();
    b->giftfx->playGiftfx(gifts, showGift);
    b->giftfx->playGiftfx2(gifts, showGift);
    b->giftfx->playGiftfx3(gifts, showGift);
}

void CStateLobbyNew::eventNetBroadcastRaffleWinners(int32_t winnerId, const std::string& winnerName,
                                                    int32_t propId, int32_t multiple) {
    const GameBox* b = box();
    const _tShopProp* prop = b && b->shop ? b->shop->findProp(propId) : nullptr;
    if (!prop || !b->chat)
        return;
    const int32_t coins = static_cast<int32_t>(static_cast<int64_t>(prop->coin) * multiple);
    const std::string line =
        formatText(1024, "恭喜！用户%s(%d)送出%s后，得到%d倍奖金共%d金币。送出幸运礼品，礼金翻倍来！",
                   winnerName.c_str(), winnerId, prop->title.c_str(), multiple, coins);
    // Named after the winner: the line waits for the winner's record.
    b->chat->showPromptInfo(kRaffleLine, winnerId, rooms::kRoomChannel, "%s", line.c_str());
}

void CStateLobbyNew::eventNetBroadcastRemoveStamp(int32_t userId) {
    if (IGuiRoomControl* control = boxgui::form(box(), &IGuiApplication::getRoomControl))
        control->removeUserStamp(userId, 0);
}

void CStateLobbyNew::eventGuiGiveGiftsOnOpenWeb() {
    GameBox* b = box();
    const Net::_tNetPlayerInfo me = rooms::myPlayer(b);
    const int32_t roomId = b && b->gameInfo ? b->gameInfo->getMyRoomInfo().roomIdx : 0;
    CMD5 md5;
    md5.feed(formatText(1024, "%s%d%d", me.userText.c_str(), me.playerIdx, roomId));
    const std::string sign = md5.hex();
    CAppContext* app = CAppContext::existing();
    // The configured address ends with the separator before "id=". The
    // account goes into the link encoded.
    const std::string link = (app ? app->config.LoginPay : std::string()) + "id=" + urlEncoded(me.userText) +
                             formatText(512, "&idx=%d&target=%d&sign=%s", me.playerIdx, roomId, sign.c_str());
    if (openLink(link))
        boxgui::minimiseMainWindow(b);
}

void CStateLobbyNew::showFreeGift() {
    const GameBox* b = box();
    if (!b || !b->gameInfo)
        return;
    if (IGuiGiveGifts* shop = boxgui::form(b, &IGuiApplication::getGiveGifts))
        shop->setFreeGiftCount(b->gameInfo->freeGiftItemId, b->gameInfo->freeGiftCount);
}
