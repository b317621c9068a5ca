// The server side of a room stay: entry answers, the microphone queue, a
// user's entry, leave and kick notices, the microphone taken and the score
// of a song, and the settings replies. The handlers answer the way the room
// server does: a queue change is announced to the room as a notice.
#pragma once

#include <cstdint>
#include <string>

#include "LoopServer.h"
#include "Messages.h"

namespace loop {

// Command 1002 (entry): ret 1 admits with the identity; any other ret byte
// refuses (the client reports 3002 + ret).
void addRoomEntry(Scenario& s, uint8_t ret, uint8_t identity = 5);

// The room's answers to the user `me` (0: the connection's user): 1008 (queue join: notice 1010 with
// the song), 1009 (queue leave: notice 1011), 1016 and 1018 (moves: notices
// 1017 and 1019), 1045 (singer off: notice 1046), 1027 (kick: notice 1028
// and the leave notice 1006 of the kicked user), 1003 (leave: notice 1006
// of `me`), and the settings replies (1067 to 1083, 1126: ret `settingRet`,
// the flag echoed).
void addRoomPlay(Scenario& s, int32_t me, int32_t settingRet = 0);

// Command 1092 (settings panel): no password, entry/exit announcements off,
// the name, notice and greeting given, room chat `chat`.
void addRoomPanel(Scenario& s, const std::string& name, uint8_t chat);

// Notices the room pushes.
Body playerEnterNotice(int32_t idx, uint8_t identity);                 // 1005
Body playerLeaveNotice(int32_t idx);                                   // 1006
Body onMicNotice(int32_t idx, const RoomMic& song);                    // 1022
Body scoreNotice(int32_t idx, int32_t exp, const std::string& score);  // 1026
Body waitMicListNotice(const std::vector<int32_t>& ids);               // 1136

}  // namespace loop
