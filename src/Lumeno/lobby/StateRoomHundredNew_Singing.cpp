// The stage's mic time in the hundred-seat room, handed on to the stage
// machine.
#include "lobby/StateRoomHundredNew.h"

#include "lobby/RoomCommon.h"

void CStateRoomHundredNew::eventGuiConfirmDownMicDlgClickCancelBtn() {
    rooms::forward(m_pStageMachine, [](CStateStage& s) { s.eventGuiConfirmDownMicDlgClickCancelBtn(); });
}

void CStateRoomHundredNew::eventNetOnSetOnMicTime(intptr_t value1, intptr_t value2) {
    rooms::forward(m_pStageMachine, [&](CStateStage& s) {
        s.eventNetOnSetOnMicTime(static_cast<int32_t>(value1), static_cast<int32_t>(value2));
    });
}

void CStateRoomHundredNew::eventNetAddOnMicTime(intptr_t seconds) {
    rooms::forward(m_pStageMachine,
                   [&](CStateStage& s) { s.eventNetAddOnMicTime(static_cast<int32_t>(seconds)); });
}
