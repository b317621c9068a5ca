// The loopback test server as a program: the four servers on the given ports
// (0: any), printing the ports, until standard input closes. The fixed keys
// come from WIREKIT_LOBBY_KEY and WIREKIT_ROOM_KEY.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "LoopServer.h"

int main(int argc, char** argv) {
    uint16_t ports[4] = {0, 0, 0, 0};
    const char* names[4] = {"--auth", "--lobby", "--room", "--channel"};
    for (int i = 1; i + 1 < argc; i += 2)
        for (int k = 0; k < 4; ++k)
            if (std::strcmp(argv[i], names[k]) == 0)
                ports[k] = uint16_t(std::atoi(argv[i + 1]));
    const char* lk = std::getenv("WIREKIT_LOBBY_KEY");
    const char* rk = std::getenv("WIREKIT_ROOM_KEY");
    uint8_t lobbyKey[16], roomKey[16];
    loop::keyBytes(lk ? lk : "", lobbyKey);
    loop::keyBytes(rk ? rk : "", roomKey);
    loop::Server auth(loop::Role::Auth, {}, lobbyKey), lobby(loop::Role::Lobby, {}, lobbyKey),
        room(loop::Role::Room, {}, roomKey), channel(loop::Role::Channel, {}, lobbyKey);
    loop::Server* all[4] = {&auth, &lobby, &room, &channel};
    for (int k = 0; k < 4; ++k) {
        if (!all[k]->start(ports[k])) {
            std::fprintf(stderr, "cannot listen on port %u\n", ports[k]);
            return 1;
        }
        std::printf("%s %u\n", names[k] + 2, all[k]->port());
    }
    std::fflush(stdout);
    char line[256];
    while (std::fgets(line, sizeof line, stdin)) {
    }
    return 0;
}
