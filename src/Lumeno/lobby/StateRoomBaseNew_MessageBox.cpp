// The room base's part of the message-box answers: every answer a room
// kind has served goes on to the room's stage machine.
#include "lobby/StateRoomBaseNew.h"

void CStateRoomBaseNew::forwardBoxAnswer(int kind, bool ok) {
    StateMachine::forward(m_pStageMachine, [kind, ok](CStateStage& s) {
        if (ok)
            s.eventGuiMessageBoxOnClickBtnOK(kind);
        else
            s.eventGuiMessageBoxOnClickBtnCancel(kind);
    });
}
