// wirekit.ini of any content: the fixed keys of the lobby and the room
// (LobbyKey= and RoomKey= lines, at most 16 bytes of each taken).
#include "FuzzFolder.h"

#include "Wire.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzzfiles::Folder folder("fuzz_wirekitini");
    static const bool once = [] {
        unsetenv("WIREKIT_LOBBY_KEY");
        unsetenv("WIREKIT_ROOM_KEY");
        logSetOutputs(logInstance(), 0);  // a file without keys logs a line
        return true;
    }();
    (void)once;
    wk::loadFixedKeysFrom(folder.write("wirekit.ini", data, size));
    if (!wk::fixedKey(wk::kLobby) || !wk::fixedKey(wk::kRoom))
        __builtin_trap();
    return 0;
}
