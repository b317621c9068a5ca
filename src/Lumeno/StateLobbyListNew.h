// Lobby list state: the lobbies of the channel, between login and a lobby.
#pragma once

#include "StateGameNew.h"

class CStateLobbyListNew : public StateMachine::Link<CStateLobbyListNew, CStateGameNew> {
public:
    static constexpr int kStateId = 9;
    static constexpr char kStateName[] = "CStateLobbyListNew";

    void exit() override;
    void entry() override;
    void init() override;
};
