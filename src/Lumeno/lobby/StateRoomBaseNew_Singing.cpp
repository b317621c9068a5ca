// The singer's buttons of both rooms, handed on to the stage machine.
#include "lobby/StateRoomBaseNew.h"

#include "lobby/RoomCommon.h"

void CStateRoomBaseNew::eventGuiVideoPlayerOnClickedDownMic() {
    rooms::forward(m_pStageMachine, [](CStateStage& s) { s.eventGuiVideoPlayerOnClickedDownMic(); });
}

void CStateRoomBaseNew::eventGuiVideoPlayerOnClickedMute() {
    rooms::forward(m_pStageMachine, [](CStateStage& s) { s.eventGuiVideoPlayerOnClickedMute(); });
}

void CStateRoomBaseNew::eventGuiVideoPlayerOnClickedVideo() {
    rooms::forward(m_pStageMachine, [](CStateStage& s) { s.eventGuiVideoPlayerOnClickedVideo(); });
}

void CStateRoomBaseNew::eventGuiStageOnClickedOrigin() {
    rooms::forward(m_pStageMachine, [](CStateStage& s) { s.eventGuiStageOnClickedOrigin(); });
}

void CStateRoomBaseNew::eventGuiStageOnClicked3() {
    rooms::forward(m_pStageMachine, [](CStateStage& s) { s.eventGuiStageOnClicked3(); });
}

void CStateRoomBaseNew::eventGuiStageOnClicked4() {
    rooms::forward(m_pStageMachine, [](CStateStage& s) { s.eventGuiStageOnClicked4(); });
}

void CStateRoomBaseNew::eventNetOnKickMicOrder(intptr_t result, intptr_t value, intptr_t userId) {
    rooms::forward(m_pStageMachine, [&](CStateStage& s) {
        s.eventNetOnKickMicOrder(static_cast<int32_t>(result), static_cast<int32_t>(value),
                                 static_cast<int32_t>(userId));
    });
}

void CStateRoomBaseNew::eventGuiConfirmDownMicDlgClickOkBtn() {
    rooms::forward(m_pStageMachine, [](CStateStage& s) { s.eventGuiConfirmDownMicDlgClickOkBtn(); });
}
