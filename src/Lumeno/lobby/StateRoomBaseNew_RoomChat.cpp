// The chat of a room: whether a link may be sent, a clicked user's name,
// room notices of users, the room's message texts and the crown faces.
#include "machine/BoxGui.h"
#include "lobby/RoomPeople.h"
#include "lobby/StateRoomBaseNew.h"

#include "chat/Chat.h"
#include "gui/RoomManager.h"
#include "store/GameInfo.h"
#include "store/PermissionManagerEx.h"

namespace {
constexpr int kChannelRoom = 2;
constexpr int kCrownFacesOption = 47;
}  // namespace

bool CStateRoomBaseNew::eventGuiChatOnCrownFaceSend(intptr_t linkAddress) {
    const GameBox* b = box();
    if (!linkAddress || !b || !b->gameInfo)
        return false;
    return b->gameInfo->isTrustedHyperlink(*reinterpret_cast<const std::string*>(linkAddress));
}

void CStateRoomBaseNew::eventGuiChatOnClickedUserLink(intptr_t userId, intptr_t nameAddress) {
    const std::string name = nameAddress ? *reinterpret_cast<const std::string*>(nameAddress) : std::string();
    if (IGuiGifts* gifts = boxgui::form(box(), &IGuiApplication::getGifts))
        gifts->renameReceiver(static_cast<int>(userId), name.c_str());
}

void CStateRoomBaseNew::eventNetOnRoomTmpMsg(int32_t userId, const std::string& name, const std::string& text) {
    const GameBox* b = box();
    if (text.empty() || !b || !b->chat)
        return;
    const std::string line = name + "(" + std::to_string(userId) + "):" + text;
    b->chat->showRoomNotice("%s", line.c_str());
}

void CStateRoomBaseNew::eventNetOnSetRoomMsg(int32_t failed, const std::string& errorText,
                                             const Net::_tNetRoomInfo&) {
    const GameBox* b = box();
    if (failed && b && b->chat)
        b->chat->showPromptInfo(0, 0, kChannelRoom, "%s", errorText.c_str());
    if (b && b->roomManager)
        b->roomManager->showRoomMessage();
}

bool CStateRoomBaseNew::switchCrownFaces(bool fromChat) {
    const GameBox* b = box();
    if (!b || !b->gameInfo)
        return false;
    const Net::_tNetPlayerInfo me = rooms::myPlayer(b);
    const int32_t roomId = b->gameInfo->getMyRoomInfo().roomIdx;
    const int role = b->gameInfo->getPlayerRoomRole(roomId, me);
    const bool allowed =
        b->permissions && b->permissions->hasRight(role, kCrownFacesOption, me.vipLevel, me.isVip, -1, -1, -1);
    if (fromChat) {
        if (IGuiChat* chat = boxgui::form(b, &IGuiApplication::getChat))
            chat->setCrownFacesEnabled(allowed);
    } else if (IGuiSpeakerSend* input = boxgui::form(b, &IGuiApplication::getSpeakerSend)) {
        input->setCrownFacesEnabled(allowed);
    }
    if (!allowed && b->chat)
        b->chat->showPromptInfo(0, 0, kChannelRoom, "%s", "你不是皇冠用户，不能使用皇冠表情。");
    return allowed;
}
