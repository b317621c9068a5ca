// Waits for the singer-microphone state and hands it to the game machine as
// the event of its purpose.
#pragma once

#include "store/TransCommon.h"

#include <cstdint>

class CTransGetSingerMicState4Sth : public CTransStep {
public:
    enum Purpose { kGetMic = 0, kLoadSong = 1, kSing = 2, kScore = 3, kOffMic = 4 };

    explicit CTransGetSingerMicState4Sth(int value);
    void handle(CTransactionEvent* event) override;

    int purpose = kLoadSong;
    int value1 = 0;
    int value2 = 0;
    uint8_t record[32] = {};

private:
    [[maybe_unused]] int value_;
};
