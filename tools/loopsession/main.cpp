// The loopback servers of one scenario on 127.0.0.1, until standard input
// closes or says "quit". Prints "<role> <port>" for the authentication,
// lobby, room and channel-list servers. The fixed keys come from
// WIREKIT_LOBBY_KEY and WIREKIT_ROOM_KEY (the client must use the same).
//
//   loopsession [--scenario login|form|song|web|world] [--auth P] [--lobby P] [--room P] [--channel P]
//               [--relay HOST:PORT] [--ban SECONDS] [--pictures URL] [--failing URL]
//
// Scenario "login": account "singer01", password "secret" (idx 700001, token
// "token-0001"); the lobby list holds lobby 11 "Lobby One" at 127.0.0.1 and
// the lobby port; the lobby answers the login, its data steps, chat and
// loudspeakers. Scenario "form": the same for the main program's login form,
// which sends the password as its MD5 digest, with a lobby that lists the
// hundred-seat room 501 and the practice room 601 on the room server, which
// lets the user in and out again. Scenario "song": two users of the form
// login, the singer "singer01" (700001) and the listener "listener02"
// (700003), both with the password "secret"; lobby 11 lists the practice
// room 601 alone. Its room server keeps one room for all its connections:
// each user who comes in is announced to those already in (1005) and finds
// them in the room information (1007), whose A/V servers are the relay of
// --relay; a queue join (1008) is announced to the room (1010), and while
// the microphone is free the first of the queue is granted it with the
// song 300 ms later (1022, to the room); the singer's score (1025) goes to
// the room as the end of the turn (1026, the score's bytes as sent) and the
// next in the queue is granted the microphone; a leave (1003) or a closed
// connection is announced (1006). The singer's remaining song time (1135)
// and sentence scores (1154) are taken in silence: no client reads them.
// Scenario "web": the form world whose rooms and families have pictures in
// the folder of --pictures (one room's and one family's at --failing, a
// server that cuts them, and one room's address names no file), whose room
// 501 sells the shop's goods (the gift 100001 at 100 gold coins, 100002 at
// 300, the fireworks prop 200001 at 500, from 30000) and whose lobby prints
// "version N" for the version each client logs in with; each purchase
// prints "shop: ..." with the gold left.
// Scenario "world": the community of several users (World.h): anna, bob,
// cara and dan, each with the password "secret", in lobby 11 with the
// hundred-seat room 501, the practice room 601 and a family; one world for
// all the connections, whose rooms' A/V server is the relay of --relay; a
// kicked user stays out of the room for --ban seconds (60).
// Every message a client sends is written to standard output as a "sent"
// line (World.h tells its form).
// Lines on standard input, for the newest lobby connection:
//   chat <from> <text>   a private chat line from user <from>
//   elsewhere            "logged in elsewhere", then the lobby closes
//   reset                the lobby connection is reset (the client reconnects)
//   close                the lobby connection is closed (the lobby is left)
//   uploadlog HOST PORT  the lobby asks the client to upload its logs there
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "LoopServer.h"
#include "MessagesLogin.h"
#include "MessagesSongRoom.h"
#include "MessagesWeb.h"
#include "World.h"

int main(int argc, char** argv) {
    uint16_t ports[4] = {0, 0, 0, 0};
    const char* names[4] = {"--auth", "--lobby", "--room", "--channel"};
    std::string scenario = "login", relay;
    loop::WebSetup web;
    int banSeconds = 60;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--scenario") == 0)
            scenario = argv[i + 1];
        if (std::strcmp(argv[i], "--relay") == 0)
            relay = argv[i + 1];
        if (std::strcmp(argv[i], "--pictures") == 0)
            web.pictures = argv[i + 1];
        if (std::strcmp(argv[i], "--failing") == 0)
            web.failing = argv[i + 1];
        if (std::strcmp(argv[i], "--ban") == 0)
            banSeconds = std::atoi(argv[i + 1]);
        for (int k = 0; k < 4; ++k)
            if (std::strcmp(argv[i], names[k]) == 0)
                ports[k] = uint16_t(std::atoi(argv[i + 1]));
    }
    if (scenario != "login" && scenario != "form" && scenario != "song" && scenario != "web" &&
        scenario != "world") {
        std::fprintf(stderr, "unknown scenario %s (known: login, form, song, web, world)\n", scenario.c_str());
        return 2;
    }
    std::string relayHost;
    int relayPort = 0;
    if (!relay.empty()) {
        const size_t colon = relay.rfind(':');
        char* end = nullptr;
        if (colon != std::string::npos && colon > 0)
            relayPort = int(std::strtol(relay.c_str() + colon + 1, &end, 10));
        if (colon == std::string::npos || colon == 0 || !end || *end || relayPort <= 0 || relayPort > 65535) {
            std::fprintf(stderr, "--relay wants HOST:PORT, not %s\n", relay.c_str());
            return 2;
        }
        relayHost = relay.substr(0, colon);
    }
    const char* lk = std::getenv("WIREKIT_LOBBY_KEY");
    const char* rk = std::getenv("WIREKIT_ROOM_KEY");
    uint8_t lobbyKey[16], roomKey[16];
    loop::keyBytes(lk ? lk : "", lobbyKey);
    loop::keyBytes(rk ? rk : "", roomKey);

    loop::LoginWorld world = scenario == "form"   ? loop::formLoginWorld()
                             : scenario == "song" ? loop::songWorld()
                             : scenario == "web"  ? loop::webWorld(web)
                                                  : loop::LoginWorld();
    world.channels[0].ip1 = "127.0.0.1";
    if (ports[1])
        world.channels[0].port1 = ports[1];
    loop::Scenario auth, lobby, room, channel;
    std::unique_ptr<loop::World> community;
    if (scenario == "world") {
        loop::WorldSetup setup = loop::communitySetup();
        setup.avAddress = relayHost;
        setup.avPort = uint16_t(relayPort);
        setup.banSeconds = banSeconds;
        community = std::make_unique<loop::World>(setup);
        community->addTo(auth, lobby, room, channel);
    } else {
        std::vector<loop::Account> accounts{world.account};
        for (const loop::LoginWorld::Member& m : world.members)
            accounts.push_back(m.account);
        loop::addAuth(auth, accounts);
        loop::addLobbySession(lobby, world);
    }
    if (community) {
    } else if (scenario == "song") {
        loop::SongRoomSetup setup = loop::songRoomSetup(world);
        setup.avAddress = relayHost;
        setup.avPort = uint16_t(relayPort);
        loop::addSongRoom(room, setup);
    } else {
        loop::addRoomSession(room, world);
    }
    if (scenario == "web") {
        auto report = [](const std::string& line) {
            std::printf("%s\n", line.c_str());
            std::fflush(stdout);
        };
        loop::announceRoomPictures(lobby, world);
        loop::addFamilies(lobby, loop::webFamilies(web));
        loop::reportVersions(lobby, report);
        loop::Shop shop;
        shop.me = world.user.idx;
        shop.gold = world.startGold;
        shop.silver = world.startSilver;
        shop.prices = {{100001, 100}, {100002, 300}, {200001, 500}};
        loop::addPurchases(room, shop, [report](const std::string& line) { report("shop: " + line); });
    }
    if (!community)
        loop::addChannelList(channel, {{11, 120}});
    loop::Server servers[4] = {{loop::Role::Auth, auth, lobbyKey},
                               {loop::Role::Lobby, lobby, lobbyKey},
                               {loop::Role::Room, room, roomKey},
                               {loop::Role::Channel, channel, lobbyKey}};
    for (int k = 0; k < 4; ++k) {
        if (!servers[k].start(ports[k])) {
            std::fprintf(stderr, "cannot listen on port %u\n", ports[k]);
            return 1;
        }
        if (servers[k].role() == loop::Role::Room) {
            *world.roomPort = servers[k].port();  // before the lobby names it
            if (community)
                community->setRoomPort(servers[k].port());
        }
        if (servers[k].role() == loop::Role::Lobby && community)
            community->setLobbyPort(servers[k].port());
        std::printf("%s %u\n", names[k] + 2, servers[k].port());
    }
    std::fflush(stdout);
    loop::Server& lobbyServer = servers[1];
    char line[1024];
    while (std::fgets(line, sizeof line, stdin)) {
        std::string l(line);
        while (!l.empty() && (l.back() == '\n' || l.back() == '\r'))
            l.pop_back();
        if (l == "quit")
            break;
        if (l == "elsewhere") {
            lobbyServer.post([](loop::Conn& c) { loop::sendLoginElsewhere(c); });
        } else if (l == "reset") {
            lobbyServer.post([](loop::Conn& c) { loop::resetConnection(c); });
        } else if (l == "close") {
            lobbyServer.post([](loop::Conn& c) { c.drop(); });
        } else if (l.compare(0, 10, "uploadlog ") == 0) {
            const size_t sp = l.find(' ', 10);
            const std::string host = l.substr(10, sp == std::string::npos ? std::string::npos : sp - 10);
            const uint16_t port = sp == std::string::npos ? 0 : uint16_t(std::atoi(l.c_str() + sp + 1));
            lobbyServer.post([host, port](loop::Conn& c) { c.send(1011, 0, loop::uploadLogRequest(host, port)); });
        } else if (l.compare(0, 5, "chat ") == 0) {
            const size_t sp = l.find(' ', 5);
            const int32_t from = std::atoi(l.substr(5, sp - 5).c_str());
            const std::string text = sp == std::string::npos ? std::string() : l.substr(sp + 1);
            lobbyServer.post([from, text](loop::Conn& c) { loop::sendChat(c, from, text, 0); });
        } else if (!l.empty()) {
            std::fprintf(stderr, "unknown command: %s\n", l.c_str());
        }
    }
    return 0;
}
