// Practice room: the room base plus the room's host-microphone machine.
#pragma once

#include "lobby/StateRoomBaseNew.h"
#include "stage/StateVj.h"

class CStateRoomGreenNew : public StateMachine::Link<CStateRoomGreenNew, CStateRoomBaseNew> {
public:
    static constexpr int kStateId = 8;
    static constexpr char kStateName[] = "CStateRoomGreenNew";

    ~CStateRoomGreenNew() override;

    void exit() override;
    void entry() override;
    using Link::init;
    void init(const Net::_tNetRoomInfo& room, const Net::_tNetPlayerInfo& hostMicHolder);

    VjMachine* vjMachine() const { return m_pVjMachine; }

protected:
    VjMachine* m_pVjMachine = nullptr;
};
