// Leaving the practice room: the leave question, the logout and get-back
// boxes, the server's room logout and the removal from the lobby.
#include "lobby/StateRoomGreenNew.h"

#include "lobby/RoomCommon.h"
#include "lobby/StateLobbyListNew.h"

#include "store/GameInfo.h"

void CStateRoomGreenNew::eventGuiSystemMenuOnLeave() {
    if (IGuiApplication* root = rooms::appGui(box()))
        root->showMessageBox(rooms::ownerWindow(root), "是否要离开当前房间？", "系统提示", rooms::kStyleQuestion,
                             rooms::kBoxLeavePracticeRoom, rooms::kBoxLast);
}

void CStateRoomGreenNew::eventGuiMsgBoxLogoutOnClickBtnOK() {
    setState<CStateLobbyNew>();
    const GameBox* b = box();
    if (b && b->net)
        b->net->getRoomListInGroup();
}

void CStateRoomGreenNew::eventGuiMsgBoxGetBackOnClickBtnOK() {
    GAME_LOG(GAME_TAG, "enter CStateRoomGreenNew - eventGuiMsgBoxGetBackOnClickBtnOK()");
    const GameBox* b = box();
    if (rooms::iAmSinger(b)) {
        rooms::sendZeroScore(b->net);
        g_bLeaveGreenRoomAfterMic = true;
        return;
    }
    g_bLeaveGreenRoomAfterMic = false;
    if (b && b->net)
        b->net->logoutRoom();
}

void CStateRoomGreenNew::eventNetOnLogoutRoom(int result, const std::string& text) {
    CStateRoomBaseNew::eventNetOnLogoutRoom(result, text);
    GameBox* b = box();
    if (b && b->net)
        b->net->getRoomListInGroup();
    setState<CStateLobbyNew>();
    if (b && b->gameInfo)
        b->gameInfo->userStamps.clear();
}

void CStateRoomGreenNew::eventNetKickoutLobby(intptr_t) { setState<CStateLobbyListNew>(); }
