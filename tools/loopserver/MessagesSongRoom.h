// The world of one sung song: two users of the form login in one practice
// room whose server keeps the room's state across its connections (who is
// in, the microphone queue, the singer) and tells every user in the room of
// each change, not only the user who asked.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "LoopServer.h"
#include "MessagesLogin.h"

namespace loop {

// The practice room the song is sung in, the song and its two users.
constexpr int32_t kSongRoom = 601;
constexpr int32_t kSongId = 880001;
constexpr int32_t kSingerIdx = 700001;
constexpr int32_t kListenerIdx = 700003;

// The world: the form login's world (MD5 digests of the passwords) with
// the singer "singer01" and the listener "listener02", both with the
// password "secret"; lobby 11 lists the practice room 601 alone.
LoginWorld songWorld();

// What the room server of the song world needs to know.
struct SongRoomSetup {
    std::string name = "Practice One";
    std::vector<std::pair<std::string, int32_t>> tokens;  // token -> user idx
    std::string sessionKey = "room-session-001";
    uint8_t identity = 5;
    // The room's A/V servers as its information gives them (no address: none).
    std::string avAddress;
    uint16_t avPort = 0;
    int32_t experience = 10;  // what a finished song earns its singer
    // How long after a queue change a free microphone is given, so that the
    // clients have shown the queue first.
    int grantDelayMs = 300;
};
SongRoomSetup songRoomSetup(const LoginWorld& world);

// The room server: 1001 (token confirmation: the token tells the user),
// 1002 (entry: the others are told with notice 1005), 1092 (the practice
// room's panel), 1007 (the room's information as it stands: its users, the
// queue, the singer and the A/V servers), 1136 (the queue), 1008 (queue
// join: notice 1010 to the room, then, while the microphone is free, the
// first of the queue gets it with notice 1022 a moment later), 1009 (queue leave: notice
// 1011), 1025 (the singer's score: notice 1026 with it to the room; the
// turn ends and the next in the queue is granted the microphone), 1003 (leave:
// notice 1006 to the room, the leaver included) and a closed connection
// (notice 1006 to the others); the settings replies of addRoomPlay.
// Everything else (the singer's remaining song time 1135 and sentence
// scores 1154 among it) is only recorded: no client reads it back.
void addSongRoom(Scenario& s, const SongRoomSetup& setup);

}  // namespace loop
