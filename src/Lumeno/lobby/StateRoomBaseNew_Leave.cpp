// Leaving a room, the part both rooms share: the lobby logged out by the
// server, and the first part of the server's room logout.
#include "lobby/StateRoomBaseNew.h"

#include "lobby/RoomCommon.h"

#include "store/GameInfo.h"
#include "store/TransLogoutGame.h"

void CStateRoomBaseNew::eventNetOnLogoutLobby(int, const char* message) {
    GAME_LOG(GAME_TAG, "enter CStateRoomBaseNew - eventNetOnLogoutLobby");
    const GameBox* b = box();
    TransLogoutGame::addWithText(b ? b->net : nullptr, rooms::guiActions(rooms::appGui(b)),
                                 message ? message : "");
}

void CStateRoomBaseNew::eventNetOnLogoutRoom(int result, const std::string& text) {
    GameBox* b = box();
    if (result != 0 && !text.empty()) {
        if (b && b->gui)
            b->gui->beforeLogoutNotice(true);
        GAME_LOG(GAME_TAG, "CStateRoomHundredNew - eventNetOnLogoutRoom() 5");
        if (IGuiApplication* root = rooms::appGui(b))
            root->showMessageBox(rooms::ownerWindow(root), text.c_str(), "系统提示", rooms::kStyleError,
                                 rooms::kBoxNotice, rooms::kBoxLast);
    }
    if (b && b->gameInfo)
        b->gameInfo->singerMicOrder = Net::_tNetRoomPanelMicOrderInfo();
}

void CStateRoomBaseNew::eventGuiSystemMenuOnExitGame() {
    const GameBox* b = box();
    TransLogoutGame::add(b ? b->net : nullptr, rooms::guiActions(rooms::appGui(b)), TransLogoutGame::kRoom,
                         TransLogoutGame::kQuit);
}

void CStateRoomBaseNew::eventGuiMsgBoxConfirmOnClickBtnOK() { eventGuiSystemMenuOnExitGame(); }
