// The server side of the room's gifts and private microphones: the flower
// reply with its room notice, and the private-microphone open and watch
// replies with the notices the room sends around them.
#pragma once

#include <cstdint>

#include "LoopServer.h"

namespace loop {

struct GiftRoom {
    int32_t me = 700001;
    int32_t gold = 500, silver = 900;  // the balances after a gift
    int32_t roomId = 77;
    int32_t position = 3;      // of an opened private microphone
    int32_t watcher = 700002;  // asks to watch my private microphone
};

// 1049 (a gift: the reply with the new balances, then the flower notice
// 1050 from `me`); 1137 (my private microphone: the open reply, then the
// watch request notice 1144 of `watcher`); 1143 (watching another's: the
// reply with that owner's place, type 2).
void addGifts(Scenario& s, const GiftRoom& room);

// Notices the room pushes.
// 1050; step: the gifts each line shows.
Body flowerNotice(int32_t sender, int32_t receiver, int32_t kind, int32_t number, int32_t left, int32_t step = 1);
Body privateMicOpenNotice(int32_t idx, uint16_t type);  // 1138
Body avAddressNotice(const std::string& telcom, uint16_t telcomPort, const std::string& netcom,
                     uint16_t netcomPort);  // 1115

}  // namespace loop
