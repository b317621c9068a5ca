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
#include "actions/TransCommon.h"
#include "actions/TransLogoutGame.h"
#include "machine/TransactionEvent.h"

namespace {

// The notice of a room stay the server ended (kicked, room closed): shown
// once the room has given way to the lobby, whose exit closes the message
// box that is open (so a notice shown in the room would be gone at once).
class CTransLogoutNotice : public CTransStep {
public:
    CTransLogoutNotice(IGuiApplication* root, std::string text) : root_(root), text_(std::move(text)) {
        key = "LogoutNotice";
    }
    void handle(CTransactionEvent* event) override {
        if (event->name != TRANS_EVT_STATE_CHANGE)
            return;
        finish();
        if (root_)
            root_->showMessageBox(boxgui::ownerWindow(root_), text_.c_str(), "系统提示", kStyleError, kBoxNotice,
                                  kBoxLast);
    }

private:
    IGuiApplication* root_;  // the GUI's, which outlives the transactions
    std::string text_;
};

}  // namespace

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
        if (CTransactionMgr* manager = CTransactionMgr::instance())
            manager->add(new CTransLogoutNotice(boxgui::appGui(b), text));
    }
    if (b && b->gameInfo) {
        b->gameInfo->singerMicOrder = Net::_tNetRoomPanelMicOrderInfo();
        b->gameInfo->hasSinger = false;
    }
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
    // No room logout is sent and none awaited: the leaves the room server must
    // hear (the get-back box, the leave question) send it and wait for its
    // answer; this box returns at once and clears the room's data as that
    // answer does.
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
