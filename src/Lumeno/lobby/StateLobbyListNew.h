// Lobby list state: the lobbies of the channel, between login and a lobby.
// Keeps every lobby the server announced (with its server address) and turns
// the user's choice into a lobby login.
#pragma once

#include "machine/StateGameNew.h"

#include <cstdint>
#include <map>

class CStateLobbyListNew : public StateMachine::Link<CStateLobbyListNew, CStateGameNew> {
public:
    static constexpr int kStateId = 9;
    static constexpr char kStateName[] = "CStateLobbyListNew";

    void exit() override;
    void entry() override;
    void init() override;

    void eventGuiLobbyListOnEnterLobby(intptr_t lobbyId) override;
    void eventGuiLobbyListOnReturnLogin() override;
    void eventGuiSystemMenuOnLeave() override;
    void eventNetAddLobbyListItem(const Net::_tNetLobbyInfo& lobby) override;
    void eventNetUpdateLobbyListItem(const Net::_tNetLobbyInfo& lobby) override;
    void eventNetDeleteLobbyListItem(int32_t lobbyId) override;
    void eventNetOnLoginLobby(int result, const char* message, const Net::_tNetLobbyInfo& lobby,
                              const Net::_tNetPlayerInfo& player) override;

    // Every lobby announced and not withdrawn, by id. Kept while the state
    // is left and entered again.
    const std::map<int32_t, Net::_tNetLobbyInfo>& lobbies() const { return m_lobbies; }

private:
    IGuiLobbyList* lobbyList() const;
    void setListUsable(bool usable) const;

    std::map<int32_t, Net::_tNetLobbyInfo> m_lobbies;
};

// The row of the lobby-list form: id, name (cut to 259 bytes without
// splitting a double-byte character) and busy level; every other byte zero.
GuiLobbyItem makeLobbyRow(const Net::_tNetLobbyInfo& lobby);
