// Lobby state: inside a lobby, and the parent of the room states.
#pragma once

#include "StateGameNew.h"

class CStateLobbyNew : public StateMachine::Link<CStateLobbyNew, CStateGameNew> {
public:
    static constexpr int kStateId = 5;
    static constexpr char kStateName[] = "CStateLobbyNew";

    void exit() override;
    void entry() override;
    // Back from a room (or a logout of the room): no new lobby data.
    void init() override;
    // After a lobby login.
    void init(const Net::_tNetLobbyInfo& lobby, const Net::_tNetPlayerInfo& player);
};
