// Leaving the hundred-seat room: the leave question, the logout and get-back
// boxes, the server's room logout and the removal from the lobby.
#include "lobby/StateRoomHundredNew.h"

#include "lobby/RoomCommon.h"
#include "lobby/StateLobbyListNew.h"

#include "store/GameInfo.h"

void CStateRoomHundredNew::eventGuiSystemMenuOnLeave() {
    if (IGuiApplication* root = rooms::appGui(box()))
        root->showMessageBox(rooms::ownerWindow(root), "是否要离开当前房间？", "系统提示", rooms::kStyleQuestion,
                             rooms::kBoxLeaveHundredSeatRoom, rooms::kBoxLast);
}

void CStateRoomHundredNew::eventGuiMsgBoxLogoutOnClickBtnOK() {
    GAME_LOG(GAME_TAG, "enter CStateRoomHundredNew - eventGuiMsgBoxLogoutOnClickBtnOK()");
    setState<CStateLobbyNew>();
    const GameBox* b = box();
    if (b && b->net)
        b->net->getRoomListInGroup();
}

void CStateRoomHundredNew::eventGuiMsgBoxGetBackOnClickBtnOK() {
    GAME_LOG(GAME_TAG, "enter CStateRoomHundredNew - eventGuiMsgBoxGetBackOnClickBtnOK()");
    const GameBox* b = box();
    if (rooms::iAmSinger(b)) {
        rooms::sendZeroScore(b->net);
        g_bLeaveRoomAfterMic = true;
        return;
    }
    g_bLeaveRoomAfterMic = false;
    if (b && b->net)
        b->net->logoutRoom();
}

void CStateRoomHundredNew::eventNetOnLogoutRoom(int result, const std::string& text) {
    GAME_LOG(GAME_TAG, "enter CStateRoomHundredNew - eventNetOnLogoutRoom()");
    CStateRoomBaseNew::eventNetOnLogoutRoom(result, text);
    GameBox* b = box();
    if (b && b->net)
        b->net->getRoomListInGroup();
    rooms::forward(m_pPrivateVjMachine,
                   [result, &text](CStatePrivateVj& s) { s.eventNetOnLogoutRoom(result, text); });
    setState<CStateLobbyNew>();
    if (b && b->gameInfo)
        b->gameInfo->userStamps.clear();
}

void CStateRoomHundredNew::eventNetKickoutLobby(intptr_t) {
    GAME_LOG(GAME_TAG, "enter CStateRoomHundredNew - eventNetKickoutLobby()");
    setState<CStateLobbyListNew>();
}
