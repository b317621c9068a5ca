// The chat of a practice room: the crown faces.
#include "lobby/RoomPeople.h"
#include "lobby/StateRoomGreenNew.h"

#include "common/GameLog.h"

void CStateRoomGreenNew::eventGuiChatOnCrownFace(intptr_t fromChat) {
    if (!switchCrownFaces(fromChat != 0))
        GAME_LOG(GAME_TAG, "使用皇冠表情失败，vip等级", rooms::myPlayer(box()).vipLevel);
}
