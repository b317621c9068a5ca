#include "lobby/StateRoomBaseNew.h"

CStateRoomBaseNew::~CStateRoomBaseNew() { delete m_pStageMachine; }

void CStateRoomBaseNew::exit() {
    GAME_LOG(GAME_TAG, "CStateRoomBaseNew -exit()");
    stopStageMachine(m_pStageMachine);
}

void CStateRoomBaseNew::entry() { GAME_LOG(GAME_TAG, "CStateRoomBaseNew -entry()"); }

void CStateRoomBaseNew::setupRoom() {
    GAME_LOG(GAME_TAG, "CStateRoomBaseNew - init()");
    if (!m_pStageMachine)
        m_pStageMachine = startStageMachine(box());
}
