// The chat of a hundred-seat room: the crown faces and the room notice form.
#include "machine/BoxGui.h"
#include "lobby/RoomPeople.h"
#include "lobby/StateRoomHundredNew.h"

#include "common/GameLog.h"
#include "chat/Chat.h"

void CStateRoomHundredNew::eventGuiChatOnCrownFace(intptr_t fromChat) {
    if (!switchCrownFaces(fromChat != 0))
        GAME_LOG(GAME_TAG, "房间使用皇冠表情失败，vip等级", rooms::myPlayer(box()).vipLevel);
}

void CStateRoomHundredNew::eventNetOnSetRoomMsg(int32_t failed, const std::string& errorText,
                                                const Net::_tNetRoomInfo& room) {
    CStateRoomBaseNew::eventNetOnSetRoomMsg(failed, errorText, room);
    if (!room.content.empty())
        rooms::showNoticeMarkup(box(), room.content);
}
