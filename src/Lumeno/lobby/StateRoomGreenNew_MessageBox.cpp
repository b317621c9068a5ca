// The practice room's answers to the message and tip boxes: the lobby's
// answers first, then the room's kinds; every answer then reaches the stage
// machine.
#include "lobby/StateRoomGreenNew.h"

#include "lobby/RoomCommon.h"

#include "store/TransLogoutGame.h"

void CStateRoomGreenNew::eventGuiMessageBoxOnClickBtnOK(int kind) {
    GAME_LOG(GAME_TAG, "enter CStateRoomGreenNew - eventGuiMessageBoxOnClickBtnOK");
    CStateLobbyNew::eventGuiMessageBoxOnClickBtnOK(kind);
    const GameBox* b = box();
    Net::INet* net = b ? b->net : nullptr;
    switch (kind) {
        case rooms::kBoxLeavePracticeRoom:
            TransLogoutGame::add(net, rooms::guiActions(rooms::appGui(b)), TransLogoutGame::kRoom,
                                 TransLogoutGame::kRoom);
            break;
        case rooms::kBoxLeaveMicOrder:
            if (net)
                net->giveupMicOrder();
            break;
        // The room black-list question: confirmed as in the hundred-seat room.
        case rooms::kBoxRoomBlackList: eventGuiAddBlackDlgClickOkBtn(); break;
        default: break;
    }
    rooms::forward(m_pStageMachine, [kind](CStateStage& s) { s.eventGuiMessageBoxOnClickBtnOK(kind); });
}

void CStateRoomGreenNew::eventGuiMessageBoxOnClickBtnCancel(int kind) {
    GAME_LOG(GAME_TAG, "enter CStateRoomGreenNew - eventGuiMessageBoxOnClickBtnCancel");
    CStateLobbyNew::eventGuiMessageBoxOnClickBtnCancel(kind);
    const GameBox* b = box();
    if (kind == rooms::kTipForcedLogoutPracticeRoom)
        TransLogoutGame::add(b ? b->net : nullptr, rooms::guiActions(rooms::appGui(b)), TransLogoutGame::kRoom,
                             TransLogoutGame::kLobby);
    rooms::forward(m_pStageMachine, [kind](CStateStage& s) { s.eventGuiMessageBoxOnClickBtnCancel(kind); });
}
