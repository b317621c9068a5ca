// A network plug-in that has logged in, fed what a server sends it: frames
// built the way the servers build them (plain authentication frames,
// fixed-key frames before a session key, 'T' frames under the session key the
// client holds, 'C' frames) go through the real wire client's splitter,
// unwrapping and decoders into the plug-in's response intake; the main-thread
// update then runs every handler, the store and the listener calls. Tunnel
// events, the passing of time and the commands a user gives come in between.
//
// An input is a run of records, each starting with one byte:
//   bit 7 clear, a frame:
//     bits 0-1  tunnel: 0 authentication, 1 lobby, 2 room, 3 channel list
//     bit 2     a compressed 'C' frame (lobby and room)
//     bit 3     the plug-in waits for this reply: a pending record for its seq
//     bit 4     the room tunnel is a query connection for this frame
//     bits 5-6  plug-in seconds that pass after it (0 to 3)
//     then u16 command, u16 seq, u16 field length (cut to what is left), fields
//   bit 7 set, an event or a command: bits 0-6 pick it from the table in
//     SessionHarness.cpp, then u16 value (a user id offset, a count, an error)
// All numbers are big-endian, as on the wire. FUZZSESSION_LOG in the
// environment writes the plug-in's log lines to the console (a reproduction).
#pragma once

#include <cstddef>
#include <cstdint>

namespace Net {
class INetListener;
}

namespace fuzzsession {

// Once per process: quiet logs and debugger output, the plug-in's tables from
// an empty installation folder, the response sink and the fixed keys;
// `listener` hears the plug-in.
void setUp(Net::INetListener* listener);

// Back to a plug-in logged in to lobby 11 and standing in room 501 with its
// tunnels token-logged, nothing queued, waiting or pending.
void reset();

// Plays the records of one input, then lets every queued game message run
// (bounded) and drops the requests the handlers queued.
void play(const uint8_t* data, size_t size);

// The user ids the store knows after reset (me first).
constexpr int32_t kMe = 700001;
constexpr int32_t kLobby = 11;
constexpr int32_t kRoom = 501;

}  // namespace fuzzsession
