#include "lobby/StateRoomGreenNew.h"

CStateRoomGreenNew::~CStateRoomGreenNew() { delete m_pVjMachine; }

void CStateRoomGreenNew::exit() {
    stopVjMachine(m_pVjMachine);
    GAME_LOG(GAME_TAG, "CStateRoomGreenNew -exit()");
    CStateRoomBaseNew::exit();
}

void CStateRoomGreenNew::entry() {
    GAME_LOG(GAME_TAG, "CStateRoomGreenNew -entry()");
    CStateRoomBaseNew::entry();
}

void CStateRoomGreenNew::init(const Net::_tNetRoomInfo&, const Net::_tNetPlayerInfo& hostMicHolder) {
    GAME_LOG(GAME_TAG, "CStateRoomGreenNew - init()");
    if (!m_pVjMachine)
        m_pVjMachine = startVjMachine(box(), hostMicHolder);
    setupRoom();
}
