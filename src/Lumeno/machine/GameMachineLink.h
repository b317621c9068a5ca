// What the transactions need of the game machine: the name of its current
// state's class, and the delivery of the game events they raise (the current
// state handles the event, then the machine runs its pending transitions).
// The application installs the link to its machine; with none installed the
// transactions see no state and raise nothing.
#pragma once

#include "Netweave/INet.h"

#include <cstdint>
#include <string>

class IGameMachineLink {
public:
    virtual ~IGameMachineLink() = default;

    virtual std::string currentStateName() = 0;
    virtual void eventMainLogoutGame(const std::string& text, bool flag) = 0;                  // 16
    virtual void eventMainUpdateVjWndBtnState(const Net::_tNetPlayerInfo& player) = 0;         // 17
    virtual void eventMainGetSingerMicState4GetMic(const Net::_tNetSingerMicInfo& mic) = 0;    // 22
    virtual void eventMainGetSingerMicState4LoadSong(const Net::_tNetSingerMicInfo& mic) = 0;  // 23
    virtual void eventMainGetSingerMicState4Sing(const Net::_tNetSingerMicInfo& mic) = 0;      // 24
    virtual void eventMainGetSingerMicState4Score(const Net::_tNetSingerMicInfo& mic,
                                                  const Net::_tNetSingScore& score) = 0;  // 25
    virtual void eventMainGetSingerMicState4OffMic(const Net::_tNetSingerMicInfo& mic, int32_t value1,
                                                   int32_t value2, const Net::_tNetSingScore& score) = 0;  // 26

    static IGameMachineLink* get();
    static void set(IGameMachineLink* link);
};
