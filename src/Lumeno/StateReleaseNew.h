// Last state of the game machine: releases the services of the game box.
#pragma once

#include "StateGameNew.h"

class CStateReleaseNew : public StateMachine::Link<CStateReleaseNew, CStateGameNew> {
public:
    static constexpr int kStateId = 4;
    static constexpr char kStateName[] = "CStateReleaseNew";

    void exit() override;
    void entry() override;
    void init() override;
};
