#include "lobby/StateRoomHundredNew.h"

CStateRoomHundredNew::~CStateRoomHundredNew() {
    delete m_pVjMachine;
    delete m_pPrivateVjMachine;
}

void CStateRoomHundredNew::exit() {
    stopVjMachine(m_pVjMachine);
    stopPrivateVjMachine(m_pPrivateVjMachine);
    GAME_LOG(GAME_TAG, "CStateRoomHundred -exit()");
    CStateRoomBaseNew::exit();
}

void CStateRoomHundredNew::entry() {
    GAME_LOG(GAME_TAG, "CStateRoomHundred -entry()");
    CStateRoomBaseNew::entry();
}

void CStateRoomHundredNew::init(const Net::_tNetRoomInfo&, const Net::_tNetPlayerInfo& hostMicHolder) {
    GAME_LOG(GAME_TAG, "CStateRoomHundred - init()");
    if (!m_pVjMachine)
        m_pVjMachine = startVjMachine(box(), hostMicHolder);
    if (!m_pPrivateVjMachine)
        m_pPrivateVjMachine = startPrivateVjMachine(box());
    setupRoom();
}
