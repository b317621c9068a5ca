// Leaving the lobby: the system menu's leave question and exit, the
// get-back box, the logout's box, and the server's lobby logout and removal,
// which lead to the login state. The room states add their own steps
// (StateRoom*_Leave.cpp).
#include "lobby/StateLobbyNew.h"

#include "actions/TransLogoutGame.h"
#include "common/GameLog.h"
#include "common/MessageBoxes.h"
#include "gui/GuiRootActions.h"
#include "lobby/StateLoginNew.h"
#include "machine/BoxGui.h"

// Only asks the question. Nothing is left here: the box carries kBoxLeaveLobby, and leaving
// depends on the answer to it.
void CStateLobbyNew::eventGuiSystemMenuOnLeave() {
    IGuiApplication* root = boxgui::appGui(box());
    if (root)
        root->showMessageBox(boxgui::ownerWindow(root), "是否要离开当前大厅？", "系统提示", kStyleQuestion,
                             kBoxLeaveLobby, kBoxLast);
}

void CStateLobbyNew::eventGuiSystemMenuOnExitGame() {
    const GameBox* b = box();
    // Without a box the net is passed as null, and add() is still called. kLobby and kQuit mark
    // this as quitting from the lobby.
    TransLogoutGame::add(b ? b->net : nullptr, guiActions(boxgui::appGui(b)), TransLogoutGame::kLobby,
                         TransLogoutGame::kQuit);
}

void CStateLobbyNew::eventGuiMsgBoxConfirmOnClickBtnOK() { eventGuiSystemMenuOnExitGame(); }

void CStateLobbyNew::eventMainLogoutGame(const std::string& text, bool isError) {
    IGuiApplication* root = boxgui::appGui(box());
    if (!root)
        return;
    root->showMessageBox(boxgui::ownerWindow(root), text.c_str(), isError ? "错误提示" : "系统提示",
                         isError ? kStyleError : kStyleInformation, kBoxNotice, kBoxLast);
}

// Sends the request and stays in the lobby state. The change to the login state is made by
// eventNetOnLogoutLobby, so a missing net leaves everything as it is.
void CStateLobbyNew::eventGuiMsgBoxGetBackOnClickBtnOK() {
    GAME_LOG(GAME_TAG, "enter CStateLobbyNew - eventGuiMsgBoxGetBackOnClickBtnOK()");
    const GameBox* b = box();
    if (b && b->net)
        b->net->logoutLobby();
}

void CStateLobbyNew::eventNetOnLogoutLobby(int reason, const char* message) {
    GAME_LOG(GAME_TAG, "CStateLobbyNew::eventNetOnLogoutLobby()");
    // Reason 0 enters the login state without a text. Other reasons hand it the server's message,
    // and a null message becomes an empty string, because std::string can't be built from a null
    // pointer.
    if (reason == 0)
        setState<CStateLoginNew>();
    else
        setState<CStateLoginNew>(std::string(message ? message : ""));
    const GameBox* b = box();
    if (b && b->net) {
        // The grouped room list is requested before clearData() runs.
        b->net->getRoomListInGroup();
        b->net->clearData();
    }
}

void CStateLobbyNew::eventNetKickoutLobby(intptr_t) {
    GAME_LOG(GAME_TAG, "CStateLobbyNew::eventNetKickoutLobby()");
    setState<CStateLoginNew>();
}

void CStateLobbyNew::eventLobbyReturnLogin() { setState<CStateLoginNew>(); }
