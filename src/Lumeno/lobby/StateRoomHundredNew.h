// Hundred-seat room: the room base plus the host-microphone and the
// private-microphone machines.
#pragma once

#include "stage/StatePrivateVj.h"
#include "lobby/StateRoomBaseNew.h"
#include "stage/StateVj.h"

class CStateRoomHundredNew : public StateMachine::Link<CStateRoomHundredNew, CStateRoomBaseNew> {
public:
    static constexpr int kStateId = 7;
    static constexpr char kStateName[] = "CStateRoomHundredNew";

    ~CStateRoomHundredNew() override;

    void exit() override;
    void entry() override;
    using Link::init;
    void init(const Net::_tNetRoomInfo& room, const Net::_tNetPlayerInfo& hostMicHolder);

    VjMachine* vjMachine() const { return m_pVjMachine; }
    PrivateVjMachine* privateVjMachine() const { return m_pPrivateVjMachine; }

protected:
    VjMachine* m_pVjMachine = nullptr;
    PrivateVjMachine* m_pPrivateVjMachine = nullptr;
};
