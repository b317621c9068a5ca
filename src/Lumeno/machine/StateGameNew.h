// Top state of the game machine: declares the game events (one virtual
// operation each, in the order of GameEvents.def) with their default bodies,
// runs the per-frame tick and owns the game box.
#pragma once

#include "machine/GameBox.h"
#include "machine/StateMachine.h"
#include "store/GuiRows.h"

#include "Netweave/INet.h"

#include <cstdint>
#include <string>
#include <vector>

class CStateGameNew : public StateMachine::Link<CStateGameNew, StateMachine::TopBase<CStateGameNew>> {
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
#define GAME_EVENT(slot, result, name, params) \
    virtual result name params { return result(); }
#define GAME_EVENT_OWN(slot, result, name, params) virtual result name params;
#include "machine/GameEvents.def"
#undef GAME_EVENT
#undef GAME_EVENT_OWN

    // The song-select drag step's accumulated milliseconds (one game machine
    // per process).
    static uint32_t s_dragAccumulatorMs;

protected:
    // The user's own id: the first field of the player record the network
    // query returns (0 when there is none).
    int32_t myUserId() const;
    // Delivers an event to this machine's current state and runs the
    // transitions it requests.
    template <class F>
    void raise(F&& deliver);
};

// Builds the game machine: CStateGameNew is entered and initialised before
// this returns. The caller owns the machine and then delivers eventMainStart.
GameMachine* createGameMachine();
// The machine events from outside sources go to: the application's, else the
// newest one built (null when none exists).
GameMachine* currentGameMachine();

template <class F>
void CStateGameNew::raise(F&& deliver) {
    auto& machine = static_cast<GameMachine&>(stateMachine());
    auto guard = machine.operator->();
    deliver(*guard.operator->());
}

// The rows of a gift-statistics list, named from the catalogue that the id's
// range selects (gifts 100001-200000 and 400001-500000, props 200001-300000,
// stamps 300001-400000).
std::vector<GiftStatRow> makeGiftStatRows(const std::vector<GiftStatEntry>& entries, IShop* shop);

// The last graded song as update_song.ini keeps it (section LASTSONG: NAME
// up to 1023 characters, SCORE as its leading decimal number, 0 without).
struct LastSong {
    std::string name;
    int32_t score = 0;
};
LastSong readLastSong(const std::string& ini);

// Rewrites the network configuration file when the server names other hosts
// (an empty host replaces nothing); true when it was written.
bool rewriteNetConfig(const std::string& path, const char* lobbyListHost, const char* authHosts, int entrySize,
                      int count);
