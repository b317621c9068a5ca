// Players and rooms asked about: the player card's request, the answers
// offered to the transactions that wait for them, the store's player table
// and the gift ranking. The room states inherit these.
#include "machine/BoxGui.h"
#include "gui/GuiRootActions.h"
#include "lobby/RoomPeople.h"
#include "lobby/RoomData.h"
#include "lobby/StateLobbyNew.h"

#include "common/GameLog.h"
#include "chat/Chat.h"
#include "lobby/RoomData.h"
#include "net/Shop.h"
#include "store/GameInfo.h"
#include "actions/TransCommon.h"
#include "actions/TransShowPlayerCard.h"
#include "machine/TransactionEvent.h"
#include "machine/TransactionMgr.h"

namespace {

// Hands the transaction to the manager (which owns it from then on).
void addTransaction(CTransactionHandle* transaction) {
    if (CTransactionMgr* mgr = CTransactionMgr::instance())
        mgr->add(transaction);
    else
        delete transaction;
}

}  // namespace

void CStateLobbyNew::eventGuiPlayerCardOnRequestInfo(intptr_t userId) {
    const int32_t id = static_cast<int32_t>(userId);
    if (id == 0)
        return;
    const GameBox* b = box();
    if (b && b->net)
        b->net->getPlayerInfo(id);
    addTransaction(new CTransShowPlayerCard(0, guiActions(boxgui::appGui(b)), id));
}

void CStateLobbyNew::eventNetOnGetPlayerInfo(int32_t result, const std::string& errorText, int32_t userId,
                                             const Net::_tNetPlayerInfo& player) {
    // Offered once, also when it failed: every waiting transaction decides.
    raisePlayerInfoEvent(&player, result, userId);
    if (result == 0)
        return;
    GAME_LOG(ERROR_GAME_TAG, "GetPlayerInfo failed : ", userId);
    const GameBox* b = box();
    if (b && b->chat)
        b->chat->showPromptInfo(0, 0, 2, "%s", errorText.c_str());
}

void CStateLobbyNew::eventNetOnGetRoomInfo(int32_t result, const std::string& errorText, int32_t roomId,
                                           const Net::_tNetRoomInfo& room) {
    {
        CTransactionEventEx event(TRANS_EVT_GET_ROOM_INFO);
        event.data.writePointer(&room);
        event.data.writeInt(result);
        event.data.writeInt(roomId);
    }
    if (result == 0)
        return;
    GAME_LOG(ERROR_GAME_TAG, "GetRoomInfo failed : ", roomId);
    const GameBox* b = box();
    if (b && b->chat)
        b->chat->showPromptInfo(0, 0, 2, "%s", errorText.c_str());
}

void CStateLobbyNew::eventNetUpdatePlayerInfo(const Net::_tNetPlayerInfo& player) {
    const GameBox* b = box();
    if (b && b->gameInfo)
        b->gameInfo->updatePlayer(player);
    const int32_t me = rooms::myPlayer(b).playerIdx;
    if (me == 0 || player.playerIdx != me)
        return;
    refreshVipTitle();
    eventMainUpdateMyInfo(player);
}

void CStateLobbyNew::eventNetOnReceiveRankingListGiftInfo(int32_t, int32_t, const std::string& dateText,
                                                          const std::vector<Net::_tNetGiftRankInfo>& entries) {
    const GameBox* b = box();
    IGuiRankingList* ranking = boxgui::form(b, &IGuiApplication::getRankingList);
    const std::string period = roomdata::rankingPeriod(dateText);
    for (const Net::_tNetGiftRankInfo& entry : entries) {
        GuiGiftRankRow row{};
        row.giftId = entry.value1;
        row.value3 = entry.value3;
        row.value2 = entry.value2;
        const roomdata::CatalogueEntry item = roomdata::findGiftOrProp(b ? b->shop.get() : nullptr, entry.value1);
        if (item.found)
            copyGuiText(row.picture, (b->shop->pictureFolder() + "/" + item.picture).c_str());
        copyGuiText(row.name, entry.name.c_str());
        copyGuiText(row.period, period.c_str());
        if (ranking)
            ranking->addGiftEntry(&row);
    }
}
