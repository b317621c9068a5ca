// The hundred-seat room's answers to the message and tip boxes (the lobby's
// answers first, then the room's kinds; every answer then reaches the stage
// machine), and to the GUI's own box of kind 2.
#include "lobby/StateRoomHundredNew.h"

#include "lobby/RoomFlags.h"
#include "common/MessageBoxes.h"
#include "machine/BoxGui.h"
#include "lobby/RoomPeople.h"
#include "lobby/RoomMics.h"

#include "gui/RoomManager.h"
#include "actions/TransLogoutGame.h"

// Box answers arrive as a kind and nothing more, so what a box was about is read from members
// stored before it was shown, such as m_nSetRoleTargetId, m_nSetRoleCode and m_nMemberInviterId.
// OK carries out the pending request through the net or the room manager, and Cancel matters for
// two kinds only. Code that opens a new box must fill its members first.
void CStateRoomHundredNew::eventGuiMessageBoxOnClickBtnOK(int kind) {
    GAME_LOG(GAME_TAG, "enter CStateRoomHundredNew - eventGuiMessageBoxOnClickBtnOK");
    CStateLobbyNew::eventGuiMessageBoxOnClickBtnOK(kind);
    const GameBox* b = box();
    Net::INet* net = b ? b->net : nullptr;
    switch (kind) {
        case kBoxLeaveMicOrder:
            if (net)
                net->giveupMicOrder();
            break;
        case kBoxLeaveHundredSeatRoom:
            // The zero score of a running song is sent before the logout starts.
            if (rooms::iAmSinger(b))
                rooms::sendZeroScore(net);
            // The room is left at once here, so the wish to leave after the microphone is dropped
            // first.
            g_bLeaveRoomAfterMic = false;
            logoutUpTo(TransLogoutGame::kRoom);
            break;
        case kBoxMembershipInvitation:
            if (net)
                net->replyInviteJoinRoom(m_nMemberInviterId, Net::InviteAnswer::kAccept);
            break;
        case kBoxQuitMembership:
            if (net) {
                const Net::_tNetPlayerInfo me = rooms::myPlayer(b);
                net->setRoomPlayerPermissions(me.roleRoomIdx, me.playerIdx, rooms::kRoleNone);
            }
            break;
        case kBoxChangeRole:
            if (b && b->roomManager) {
                b->roomManager->queueSetRole(m_nSetRoleTargetId, m_nSetRoleCode);
                b->roomManager->onMessageBoxResult(m_nSetRoleCode);
            }
            break;
        case kBoxRoomBlackList: eventGuiAddBlackDlgClickOkBtn(); break;
        case kBoxHostMicInvitation:
            eventGuiMsgBoxReInviteToVJMicOnClickBtn(rooms::myPlayer(b).playerIdx, 0);
            break;
        default: break;
    }
    forwardBoxAnswer(kind, true);
}

void CStateRoomHundredNew::eventGuiMessageBoxOnClickBtnCancel(int kind) {
    GAME_LOG(GAME_TAG, "enter CStateRoomHundredNew - eventGuiMessageBoxOnClickBtnCancel");
    CStateLobbyNew::eventGuiMessageBoxOnClickBtnCancel(kind);
    const GameBox* b = box();
    Net::INet* net = b ? b->net : nullptr;
    // Refusing an invitation is an answer too: the inviter's id goes back with kRefuse.
    if (kind == kBoxMembershipInvitation && net)
        net->replyInviteJoinRoom(m_nMemberInviterId, Net::InviteAnswer::kRefuse);
    if (kind == kTipForcedLogoutHundredSeatRoom)
        logoutUpTo(TransLogoutGame::kLobby);
    forwardBoxAnswer(kind, false);
}

void CStateRoomHundredNew::eventGuiMsgBoxOnClickBtnOK3() {
    const GameBox* b = box();
    if (m_nSetRoleTargetId == 0)
        return;
    if (b && b->roomManager)
        b->roomManager->queueSetRole(m_nSetRoleTargetId, m_nSetRoleCode);
    // Zero marks the change as handed over, so another OK returns at the check above. The role
    // code may stay, as it is not used without a target.
    m_nSetRoleTargetId = 0;
}

void CStateRoomHundredNew::eventGuiMsgBoxOnClickBtnCancel3() {
    const GameBox* b = box();
    // Cancel queues no role; it passes the stored target and role code back to the member item,
    // then refreshes the page.
    if (b && b->roomManager)
        b->roomManager->onClickMemberItem(m_nSetRoleTargetId, m_nManagerCommandTarget);
    if (IGuiRoomManager* form = boxgui::form(b, &IGuiApplication::getRoomManager))
        form->refreshMemberPage(true);
}
