// Leaving the hundred-seat room: the logout and get-back boxes, the server's
// room logout and the removal from the lobby (the leave question is the room
// base's, with the hundred-seat room's box).
#include "lobby/StateRoomHundredNew.h"

#include "lobby/RoomFlags.h"
#include "lobby/StateLobbyListNew.h"

void CStateRoomHundredNew::eventGuiMsgBoxLogoutOnClickBtnOK() {
    GAME_LOG(GAME_TAG, "enter CStateRoomHundredNew - eventGuiMsgBoxLogoutOnClickBtnOK()");
    toLobbyByTheLogoutBox();
}

void CStateRoomHundredNew::eventGuiMsgBoxGetBackOnClickBtnOK() {
    GAME_LOG(GAME_TAG, "enter CStateRoomHundredNew - eventGuiMsgBoxGetBackOnClickBtnOK()");
    getBack(g_bLeaveRoomAfterMic);
}

void CStateRoomHundredNew::eventNetOnLogoutRoom(int result, const std::string& text) {
    GAME_LOG(GAME_TAG, "enter CStateRoomHundredNew - eventNetOnLogoutRoom()");
    CStateRoomBaseNew::eventNetOnLogoutRoom(result, text);
    const GameBox* b = box();
    if (b && b->net)
        b->net->getRoomListInGroup();
    StateMachine::forward(m_pPrivateVjMachine,
                          [result, &text](CStatePrivateVj& s) { s.eventNetOnLogoutRoom(result, text); });
    toLobbyAfterTheRoomLogout();
}

void CStateRoomHundredNew::eventNetKickoutLobby(intptr_t) {
    GAME_LOG(GAME_TAG, "enter CStateRoomHundredNew - eventNetKickoutLobby()");
    setState<CStateLobbyListNew>();
}
