// First state after the top state: builds the shared services into the game
// box and hands over to the login state.
#pragma once

#include "StateGameNew.h"

class CStateInit : public StateMachine::Link<CStateInit, CStateGameNew> {
public:
    static constexpr int kStateId = 3;
    static constexpr char kStateName[] = "CStateInit";

    void exit() override;
    void entry() override;
    void init() override;
};
