// What the two room kinds share; entered only on the way into a room kind.
// Each room object holds its own stage machine while the room is entered.
#pragma once

#include "lobby/StateLobbyNew.h"
#include "stage/StateStage.h"

class CStateRoomBaseNew : public StateMachine::Link<CStateRoomBaseNew, CStateLobbyNew> {
public:
    static constexpr int kStateId = 6;
    static constexpr char kStateName[] = "CStateRoomBaseNew";

    ~CStateRoomBaseNew() override;

    void exit() override;
    void entry() override;

    StageMachine* stageMachine() const { return m_pStageMachine; }

protected:
    // The room set-up that both room kinds' inits end with: creates the
    // stage machine when this object holds none.
    void setupRoom();

    StageMachine* m_pStageMachine = nullptr;
};
