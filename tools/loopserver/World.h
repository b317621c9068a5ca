// A community on the loopback servers: one world that the authentication,
// lobby and room servers share across all their connections, as the real
// servers do. It knows its people (accounts, records, coins, received
// flowers, room roles, friends), its lobby with a hundred-seat room, a
// practice room and a family, and for each room who is in, the microphone
// queue and the singer, the host and private microphones, managers, the
// black list and the bans of kicked users. What one client sends reaches the
// clients it concerns, in the messages of the protocol: a room line to the
// room, a private line to its target, a loudspeaker to the lobby, a gift's
// notices to the room and its receiver, a kick or a role to the room, a
// friend's state to the friend.
//
// The commands are tables, one row per command (WorldLobby.cpp for the lobby,
// WorldRoom.cpp for the rooms): its number, its name, the fields the client
// sends (read into World::Fields, and written to the log) and what the
// server does. Adding a command is adding a row. Every message a client sends
// is logged as one line, after the seconds since the world began:
//   [seconds] sent <lobby|room|auth|channel> <user idx> <command> <name> <field>=<value> ...
// (unknown commands show as "?" with their bytes in hex); every notice a
// user is sent on the world's behalf (not the replies) as
//   [seconds] told <lobby|room> <user idx> <command>
//
// Thread contract: the servers' threads call the handlers; every handler
// runs under the world's lock, so the state is never seen half changed, and
// a send to another server's connection is safe (Conn takes its own lock).
#pragma once

#include "LoopServer.h"
#include "Messages.h"
#include "MessagesLogin.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace loop {

// One user of the world.
struct Person {
    Account account;
    LobbyUser user;
    int32_t gold = 50000, silver = 1000;
    std::vector<int32_t> friends;
    // While online: the lobby connection and lobby; the room connection and
    // the room the user is in (0: none).
    Conn* lobby = nullptr;
    int32_t lobbyId = 0;
    Conn* room = nullptr;
    int32_t roomId = 0;
};

// One room of the world and what goes on in it.
struct Place {
    int32_t id = 0;
    uint32_t kind = 0;  // 0 hundred-seat room, 2 practice room
    std::string name;
    int32_t owner = 0;
    std::string greeting, notice;
    std::set<int32_t> blacks;  // refused at the door for good
    // Kicked users, refused until their ban ends.
    std::map<int32_t, std::chrono::steady_clock::time_point> bans;
    std::vector<int32_t> present;  // in the order they came in
    std::vector<RoomMic> queue;
    RoomMic singer;                           // idx 0: the microphone is free
    int32_t vj = 0;                           // the host microphone's holder
    int32_t vjInvited = 0, vjInviter = 0;     // asked onto the host microphone, and by whom
    std::map<int32_t, uint16_t> privateMics;  // holder -> kind
    std::vector<int32_t> invited;             // asked to join as members
    std::vector<int32_t> applicants;          // asked to become members
    int32_t income = 0;                       // the owner's share of the gifts
    // Asked to watch a private microphone: (holder, invited user).
    std::set<std::pair<int32_t, int32_t>> privateInvites;
};

// A family: its head and its rooms.
struct Family {
    int32_t id = 0;
    std::string name;
    int32_t head = 0;
    std::vector<int32_t> rooms;
};

// A gift of the world's shop: its price in gold coins per piece, the
// owner's share of it, and whether it runs across every room as a runway
// banner (with its special effect) besides its line in the room.
struct GiftPrice {
    int32_t id = 0;
    int32_t gold = 0;
    int32_t ownerShare = 0;
    bool runway = false;
};

struct WorldSetup {
    std::vector<Person> people;
    std::vector<Place> rooms;
    std::vector<Family> families;
    std::vector<GiftPrice> gifts;
    Channel channel;  // the one lobby
    std::string lobbySessionKey = "lobby-session-01";
    std::string roomSessionKey = "room-session-001";
    int32_t bigSpeakerPrice = 20000, smallSpeakerPrice = 2000;
    int banSeconds = 60;     // a kick keeps its user out this long
    int grantDelayMs = 300;  // a free microphone goes to the queue's first this late
    std::string avAddress;   // the rooms' A/V server (the relay), none when empty
    uint16_t avPort = 0;
    uint8_t identity = 5;  // what the entry reply tells every user
};

// The community of the world scenes: "anna" (700011, Anna, owner of the
// hundred-seat room 501), "bob" (700012, Bob), "cara" (700013, Cara, a VIP
// and a member of room 501) and "dan" (700014, Dan, head of the family),
// each with the password
// "secret" (sent by the login form as its MD5 digest); lobby 11 "Lobby One"
// lists the rooms 501 "Hall of Song" and the practice room 601 "Practice
// One"; the family 9001 "Night Singers" holds room 601. Gift 150000 (a rose)
// costs 100 gold coins, 20 of them the owner's; gift 150001 (a box of
// sparks) 1000, with its runway.
WorldSetup communitySetup();

class World {
public:
    explicit World(WorldSetup setup, std::FILE* log = stdout);
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Adds the world's commands to the servers' scenarios (the same world
    // behind all of them). The lobby's and the room server's ports go to
    // setLobbyPort and setRoomPort once they listen, before the lobby names
    // them.
    void addTo(Scenario& auth, Scenario& lobby, Scenario& room, Scenario& channel);
    void setRoomPort(uint16_t port);
    void setLobbyPort(uint16_t port);

    // The fields of one message, read by a row's spec: "u8 name", "u16
    // name", "u32 name", "str name" and "ids name" (a u32 count and that many
    // u32), separated by commas. A missing field reads as 0 or empty.
    class Fields {
    public:
        int32_t i(const std::string& name) const;
        const std::string& s(const std::string& name) const;
        const std::vector<int32_t>& list(const std::string& name) const;
        std::string text() const;  // for the log

    private:
        friend class World;
        struct Field {
            std::string name, kind;
            int32_t number = 0;
            std::string bytes;
            std::vector<int32_t> ids;
        };
        std::vector<Field> fields_;
    };

    // One row of a command table.
    using Action = void (*)(World&, Conn&, const Message&, const Fields&);
    struct Row {
        uint16_t command;
        const char* name;
        const char* fields;
        Action action;
    };

    // What the rows work with (under the lock, on a server's thread).
    Person* person(int32_t idx);
    Person* personOfToken(const std::string& token);
    Place* place(int32_t id);
    Place* placeOf(const Conn& c);  // the room the connection's user is in
    const WorldSetup& setup() const { return setup_; }
    uint16_t roomPort() const { return roomPort_; }

    // Sends to one user's lobby or room connection (nothing while offline).
    void toLobbyOf(int32_t idx, uint16_t command, const Body& body);
    void toRoomOf(int32_t idx, uint16_t command, const Body& body);
    // To every user in the room (but `except`), or in the lobby.
    void toRoom(const Place& room, uint16_t command, const Body& body, int32_t except = 0);
    void toLobby(int32_t lobbyId, uint16_t command, const Body& body, int32_t except = 0);
    // To the online friends of idx.
    void toFriends(int32_t idx, uint16_t command, const Body& body);

    // The user's record as the lobby hands it out.
    LobbyUser recordOf(const Person& p) const;
    // The room's information (1007) as it stands.
    Body roomInformation(const Place& room) const;
    // `idx` is out of the room (left, lost, kicked): the others are told,
    // the queue and the microphones move on.
    void leaveRoom(Place& room, int32_t idx, bool tellLeaver);
    // While the microphone is free, the queue's first takes it.
    void grantNext(Place& room);
    void grantLater(Place& room, Server& server);
    // The user went online (lobby id) or off line (0): friends are told.
    void tellFriendsWhere(const Person& p);

    int32_t now() const;  // seconds since 1970, the time of chat lines

    std::mutex& lock() { return lock_; }

private:
    void install(Scenario& s, const char* server, const std::vector<Row>& rows);
    static Fields read(const char* spec, const Message& m);
    void told(const char* server, int32_t idx, uint16_t command);
    void log(const char* server, const Conn& c, const Message& m, const std::string& what);

    WorldSetup setup_;
    std::FILE* log_;
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
    uint16_t roomPort_ = 0;
    std::mutex lock_;
};

// The command tables.
const std::vector<World::Row>& lobbyRows();
const std::vector<World::Row>& roomRows();

}  // namespace loop
