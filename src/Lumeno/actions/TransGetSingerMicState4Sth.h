// Waits for the singer-microphone state and hands it to the game machine as
// the event of its purpose. The event's pack carries the address of the
// raiser's singer-mic record (pointer-sized), valid while it is dispatched.
#pragma once

#include "actions/TransCommon.h"

#include "Netweave/INet.h"

#include <cstdint>

class CTransGetSingerMicState4Sth : public CTransStep {
public:
    enum Purpose { kGetMic = 0, kLoadSong = 1, kSing = 2, kScore = 3, kOffMic = 4 };

    explicit CTransGetSingerMicState4Sth(int value);
    void handle(CTransactionEvent* event) override;

    int purpose = kLoadSong;
    int32_t value1 = 0;
    int32_t value2 = 0;
    Net::_tNetSingScore score;

private:
    [[maybe_unused]] int value_;
};
