// Top state of the game machine: declares the game events (one virtual
// operation each) with their default bodies and owns the game box.
#pragma once

#include "GameBox.h"
#include "StateMachine.h"

#include <cstdint>

class CStateGameNew
    : public StateMachine::Link<CStateGameNew, StateMachine::TopBase<CStateGameNew>> {
public:
    static constexpr int kStateId = 1;
    static constexpr int kStateCount = 10;  // ids 0 (Root) to 9
    static constexpr char kStateName[] = "CStateGameNew";
    using Box = GameBox;

    void exit() override;
    void entry() override;
    void init() override;
    void onStateChanged() override;

    // Game events.
    virtual void eventMainStart();
    virtual void eventMainQuit();
    virtual void eventMainUpdate(uint32_t elapsedMs);
};

using GameMachine = StateMachine::Machine<CStateGameNew>;

// Builds the game machine: CStateGameNew is entered and initialised before
// this returns. The caller owns the machine and then delivers eventMainStart.
GameMachine* createGameMachine();
