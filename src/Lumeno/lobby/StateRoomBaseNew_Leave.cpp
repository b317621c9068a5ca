// Leaving a room, the part both rooms share: the system menu's leave (with
// the kind's box), the lobby logged out by the server, and the first part of
// the server's room logout.
#include "lobby/StateRoomBaseNew.h"

#include "common/MessageBoxes.h"
#include "machine/BoxGui.h"
#include "gui/GuiRootActions.h"
#include "lobby/RoomPeople.h"
#include "lobby/RoomMics.h"

#include "store/GameInfo.h"
#include "actions/TransLogoutGame.h"

void CStateRoomBaseNew::eventNetOnLogoutLobby(int, const char* message) {
    GAME_LOG(GAME_TAG, "enter CStateRoomBaseNew - eventNetOnLogoutLobby");
    const GameBox* b = box();
    TransLogoutGame::addWithText(b ? b->net : nullptr, guiActions(boxgui::appGui(b)), message ? message : "");
}

void CStateRoomBaseNew::eventNetOnLogoutRoom(int result, const std::string& text) {
    GameBox* b = box();
    if (result != 0 && !text.empty()) {
        if (b && b->gui)
            b->gui->beforeLogoutNotice(true);
        GAME_LOG(GAME_TAG, "CStateRoomHundredNew - eventNetOnLogoutRoom() 5");
        if (IGuiApplication* root = boxgui::appGui(b))
            root->showMessageBox(boxgui::ownerWindow(root), text.c_str(), "系统提示", kStyleError, kBoxNotice,
                                 kBoxLast);
    }
    if (b && b->gameInfo)
        b->gameInfo->singerMicOrder = Net::_tNetRoomPanelMicOrderInfo();
}

void CStateRoomBaseNew::eventGuiSystemMenuOnLeave() {
    if (IGuiApplication* root = boxgui::appGui(box()))
        root->showMessageBox(boxgui::ownerWindow(root), "是否要离开当前房间？", "系统提示", kStyleQuestion,
                             kind().leaveBox, kBoxLast);
}

void CStateRoomBaseNew::eventGuiSystemMenuOnExitGame() { logoutUpTo(TransLogoutGame::kQuit); }

void CStateRoomBaseNew::eventGuiMsgBoxConfirmOnClickBtnOK() { eventGuiSystemMenuOnExitGame(); }

void CStateRoomBaseNew::getBack(bool& leaveAfterMic) {
    const GameBox* b = box();
    if (rooms::iAmSinger(b)) {
        rooms::sendZeroScore(b->net);
        leaveAfterMic = true;
        return;
    }
    leaveAfterMic = false;
    if (b && b->net)
        b->net->logoutRoom();
}

void CStateRoomBaseNew::toLobbyByTheLogoutBox() {
    setState<CStateLobbyNew>();
    const GameBox* b = box();
    if (b && b->net)
        b->net->getRoomListInGroup();
}

void CStateRoomBaseNew::toLobbyAfterTheRoomLogout() {
    setState<CStateLobbyNew>();
    const GameBox* b = box();
    if (b && b->gameInfo)
        b->gameInfo->userStamps.clear();
}

void CStateRoomBaseNew::logoutUpTo(int lastStep) {
    const GameBox* b = box();
    TransLogoutGame::add(b ? b->net : nullptr, guiActions(boxgui::appGui(b)), TransLogoutGame::kRoom, lastStep);
}
