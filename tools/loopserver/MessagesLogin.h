// The server side of a whole session: authentication, the lobby list, the
// lobby login with the replies its data steps wait for, chat and
// loudspeakers, and the lobby's own notices (a login elsewhere, a dropped
// tunnel).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Messages.h"

namespace loop {

// A room of the lobby: its kind (0 hundred-seat room, 2 practice room), its
// owner and its A/V configuration text, the owner's greeting, the room
// notice and whether the room announces its users' coming and going. Its
// room server is the world's.
struct WorldRoom {
    int32_t id = 0;
    uint32_t kind = 0;
    std::string name;
    int32_t owner = 700009;
    std::string avConfig;
    std::string greeting;
    std::string notice;
    uint8_t announcesArrivals = 0;
    bool guestArrives = false;  // the world's guest comes in right after me
    // Flower notices the room sends right after the room information (or,
    // with flowersFirst, right before it, while my room login is still
    // going on): sender, receiver, gift number, total, gifts to show, gifts
    // per line.
    struct Flower {
        int32_t sender, receiver, gift, total, left, step;
    };
    std::vector<Flower> flowers;
    bool flowersFirst = false;
};

struct LoginWorld {
    Account account;
    LobbyUser user;
    // Further users who log in to the same world, each with an account of
    // its own; the lobby and the room tell them apart by their tokens.
    struct Member {
        Account account;
        LobbyUser user;
    };
    std::vector<Member> members;
    // Another user, whose record the lobby hands out on request.
    LobbyUser guest;
    std::vector<Channel> channels = {Channel{}};
    std::string sessionKey = "lobby-session-01";
    int32_t gold = 500, silver = 800;            // my coins after a loudspeaker
    int32_t startGold = 100, startSilver = 200;  // and before, in my part information
    std::vector<WorldRoom> rooms;
    // The rooms' picture addresses (room information), by room id; none
    // for a room not named.
    std::map<int32_t, std::string> roomLogos;
    // The room server's port, set once it listens (the lobby names it).
    std::shared_ptr<uint16_t> roomPort = std::make_shared<uint16_t>(0);
    std::string roomSessionKey = "room-session-001";
    // Who sings in the rooms at entry (nobody unless set).
    RoomMic singer;
    // The lobby's A/V servers (command 94), one address each, in order.
    std::vector<std::pair<std::string, uint16_t>> avServers;
};

// The world the main program's login form logs into: account "singer01"
// with the password "secret", which the form sends as its MD5 digest; its
// lobby lists the hundred-seat room 501 (with a greeting, a notice and its
// arrivals announced; the guest Anna, 700002, rank 150, comes in right after
// me) and the practice room 601; I have 30000 gold coins.
LoginWorld formLoginWorld();

// The A/V configuration of the world's rooms.
std::string worldAvConfig();

// The room server of the world: token confirmation, entry, room
// information, the queue, the room's answers to `me` (leaving among them),
// its settings panel, and a room line (1037) sent back to its sender.
void addRoomSession(Scenario& s, const LoginWorld& world);

// Lobby commands answered for the connection's user (any account of the
// world): 1 and 37 (addLobby), 47 (my part information), 5 and 10015 (the
// records and hidden flags of the guest and of the world's other users), 91
// (room groups: one), 92 (rooms of a group: none), 52 and 69 (simple room
// information: the world's hundred-seat and practice rooms), 36 (a room's
// information, the world's rooms), 84 (system broadcast: none), 104
// (families: none), 75 (online time), 68 (room list: the world's practice
// rooms), 94 (A/V servers: none), 16 and 17 (friend and black lists: empty),
// 7 (a private chat: the addressee answers "echo:" and the text), 8 (club
// chat: echoed), 39 and 40 (loudspeakers: accepted with my coins; the big
// one is also sent back as a loudspeaker message).
void addLobbySession(Scenario& s, const LoginWorld& world);

// Notices the lobby sends on its own.
void sendChat(Conn& c, int32_t from, const std::string& text, int32_t time);
// "Logged in elsewhere", then the connection is closed.
void sendLoginElsewhere(Conn& c);
// Resets the connection (the client sees a tunnel error, not a close).
void resetConnection(Conn& c);

// The text after a 64-byte name field, as loudspeakers and club chat carry it.
std::string namedContent(const std::string& name, const std::string& text);

}  // namespace loop
