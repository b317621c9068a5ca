// The practice room's answers to the message and tip boxes: the lobby's
// answers first, then the room's kinds; every answer then reaches the stage
// machine.
#include "lobby/StateRoomGreenNew.h"

#include "common/MessageBoxes.h"

#include "actions/TransLogoutGame.h"

void CStateRoomGreenNew::eventGuiMessageBoxOnClickBtnOK(int kind) {
    GAME_LOG(GAME_TAG, "enter CStateRoomGreenNew - eventGuiMessageBoxOnClickBtnOK");
    CStateLobbyNew::eventGuiMessageBoxOnClickBtnOK(kind);
    const GameBox* b = box();
    Net::INet* net = b ? b->net : nullptr;
    switch (kind) {
        case kBoxLeavePracticeRoom: logoutUpTo(TransLogoutGame::kRoom); break;
        case kBoxLeaveMicOrder:
            if (net)
                net->giveupMicOrder();
            break;
        // The room black-list question: confirmed as in the hundred-seat room.
        case kBoxRoomBlackList: eventGuiAddBlackDlgClickOkBtn(); break;
        default: break;
    }
    forwardBoxAnswer(kind, true);
}

void CStateRoomGreenNew::eventGuiMessageBoxOnClickBtnCancel(int kind) {
    GAME_LOG(GAME_TAG, "enter CStateRoomGreenNew - eventGuiMessageBoxOnClickBtnCancel");
    CStateLobbyNew::eventGuiMessageBoxOnClickBtnCancel(kind);
    if (kind == kTipForcedLogoutPracticeRoom)
        logoutUpTo(TransLogoutGame::kLobby);
    forwardBoxAnswer(kind, false);
}
