// Last state of the game machine: releases the services of the game box.
#pragma once

#include "machine/StateGameNew.h"

class CStateReleaseNew : public StateMachine::Link<CStateReleaseNew, CStateGameNew> {
public:
    static constexpr int kStateId = 4;
    static constexpr char kStateName[] = "CStateReleaseNew";

    void exit() override;
    void entry() override;
    void init() override;

    // Stops the background music through `state` and takes apart every
    // service of the box in the release order, emptying each field.
    static void releaseServices(CStateGameNew& state);
};
