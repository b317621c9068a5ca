// Leaving the practice room: the logout and get-back boxes, the server's
// room logout and the removal from the lobby (the leave question is the room
// base's, with the practice room's box).
#include "lobby/StateRoomGreenNew.h"

#include "lobby/RoomFlags.h"
#include "lobby/StateLobbyListNew.h"

void CStateRoomGreenNew::eventGuiMsgBoxLogoutOnClickBtnOK() { toLobbyByTheLogoutBox(); }

void CStateRoomGreenNew::eventGuiMsgBoxGetBackOnClickBtnOK() {
    GAME_LOG(GAME_TAG, "enter CStateRoomGreenNew - eventGuiMsgBoxGetBackOnClickBtnOK()");
    getBack(g_bLeaveGreenRoomAfterMic);
}

void CStateRoomGreenNew::eventNetOnLogoutRoom(int result, const std::string& text) {
    CStateRoomBaseNew::eventNetOnLogoutRoom(result, text);
    const GameBox* b = box();
    if (b && b->net)
        b->net->getRoomListInGroup();
    toLobbyAfterTheRoomLogout();
}

void CStateRoomGreenNew::eventNetKickoutLobby(intptr_t) { setState<CStateLobbyListNew>(); }
