// The room's chat lines of users coming and going. A user's dice have
// their line with the dice game (StateRoomBaseNew_Games.cpp).
#include "lobby/StateRoomBaseNew.h"

#include "chat/Chat.h"
#include "machine/GameServices.h"
#include "store/GameInfo.h"

#include <string>

namespace {

constexpr char kLeaveText[] = "离开房间";

// The room announces its users' coming and going, and my settings show it.
bool arrivalsShown(const GameBox* b) {
    if (!b || !b->chat || !b->gameInfo)
        return false;
    if (b->chatSet && !b->chatSet->showInRoom())
        return false;
    return b->gameInfo->getMyRoomInfo().inOutSwitch != 0;
}

// The plug-in's record of a user (a record with only the id when it has none).
Net::_tNetPlayerInfo playerOf(const GameBox* b, int32_t userId) {
    Net::_tNetPlayerInfo player;
    player.playerIdx = userId;
    if (b && b->gameInfo && b->gameInfo->netGameInfo)
        if (const Net::_tNetPlayerInfo* p = b->gameInfo->netGameInfo->getPlayerInfo(userId))
            player = *p;
    return player;
}

}  // namespace

void CStateRoomBaseNew::eventNetPlayerEnterRoom(const Net::_tNetPlayerInfo& player) {
    const GameBox* b = box();
    if (arrivalsShown(b))
        b->chat->showPlayerEnterRoomInfo(player, false);
}

void CStateRoomBaseNew::eventNetPlayerLeaveRoom(int userId, const std::string& name, const std::string& text) {
    const GameBox* b = box();
    if (!arrivalsShown(b))
        return;
    // A user the plug-in no longer knows is named as the event names him.
    Net::_tNetPlayerInfo player = playerOf(b, userId);
    if (player.nickName.empty())
        player.nickName = name;
    b->chat->showPlayerLeaveRoomInfo(player, text.empty() ? std::string(kLeaveText) : text, false);
}

void CStateRoomBaseNew::eventNetRoomEnterLeave(int32_t userId, int32_t hidden) {
    const GameBox* b = box();
    if (!b || !b->chat || !b->gameInfo || !b->gameInfo->netGameInfo)
        return;
    const int32_t id = userId;
    if (!b->gameInfo->netGameInfo->isPlayerInRoom(id))
        return;
    const Net::_tNetPlayerInfo player = playerOf(b, id);
    if (hidden)
        b->chat->showPlayerLeaveRoomInfo(player, kLeaveText, true);
    else
        b->chat->showPlayerEnterRoomInfo(player, true);
}
