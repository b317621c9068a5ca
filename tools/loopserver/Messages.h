// The server side of the messages the wire client's tests use: the
// authentication server, the lobby's token login and channel list, the
// channel-list service, and the room's token confirmation, entry, room
// information and microphone queue. Each function adds its handlers to a
// Scenario; replies follow the field order of the real servers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "LoopServer.h"

namespace loop {

// Fields of a str-heavy message, read back by handlers.
class Reader {
public:
    explicit Reader(const std::vector<uint8_t>& fields) : data_(fields) {}
    bool u8(uint8_t& v);
    bool u16(uint16_t& v);
    bool u32(uint32_t& v);
    bool str(std::string& s);

private:
    const std::vector<uint8_t>& data_;
    size_t pos_ = 0;
};

// Authentication: commands 1 (id and password), 2 (idx and password), 9
// (guest) and 8 (newest token). A wrong password answers ret -1, an unknown
// id ret -2; a guest always gets the token.
struct Account {
    std::string id = "singer01";
    uint32_t idx = 700001;
    std::string password = "secret";
    std::string token = "token-0001";
    std::string newestToken = "token-0002";
};
void addAuth(Scenario& s, const Account& account);
// The same for several accounts, each known by its id and its idx.
void addAuth(Scenario& s, const std::vector<Account>& accounts);

// The user record block of the lobby's login and user-info replies.
struct LobbyUser {
    int32_t idx = 700001;
    std::string nick = "Singer";
    int32_t value8 = 99;  // 100 or more adds two values to the login reply
    std::vector<uint16_t> list;
    uint16_t singerlevel = 3, wealthlevel = 4;
    int32_t singerExp = 1200, wealthExp = 3400;
    int32_t flowers = 77;
    uint8_t hidden = 1;  // the lobby login's status byte: hidden in rooms
    // The room role the record carries: the room it holds in, its kind (1
    // owner, 8 deputy, 4 and 5 managers, 6 member; other texts: none) and
    // the room's name.
    std::string roleRoom = "t11", roleCode = "t12", roleRoomName = "t13";
};
Body userBlock(const LobbyUser& u);

// One entry of the channel list.
struct Channel {
    int32_t section = 1;
    std::string sectionName = "North";
    int32_t lobby = 11;
    std::string lobbyName = "Lobby One";
    std::string ip1 = "127.0.0.1";
    uint16_t port1 = 9100;
    std::string ip2 = "127.0.0.2";
};

// Lobby: command 1 (token login: a fixed-key reply with the session key when
// the token matches, ret -2 otherwise; the connection then uses the key) and
// command 37 (the channel list).
void addLobby(Scenario& s, const std::string& token, const std::string& sessionKey, const LobbyUser& user,
              const std::vector<Channel>& channels);
// A token login for each of several users: the token tells the user, who is
// then the connection's user.
struct LobbyLogin {
    std::string token;
    LobbyUser user;
};
void addLobby(Scenario& s, const std::vector<LobbyLogin>& logins, const std::string& sessionKey,
              const std::vector<Channel>& channels);

// Channel-list service: command 1001 (lobby, number online) pairs.
void addChannelList(Scenario& s, const std::vector<std::pair<int32_t, int32_t>>& online);

// A room's state for its information reply.
struct RoomMic {
    int32_t idx = 0, musicid = 0;
    uint16_t bk = 0;
    uint8_t level = 1;
    std::string name;
};
struct Room {
    std::vector<int32_t> users;
    std::vector<RoomMic> mics;
    int32_t vj = 0;
    RoomMic current;
    std::vector<std::pair<int32_t, uint8_t>> managers;
    std::string text = "welcome";
    std::string telcom = "10.0.0.1|10.0.0.2";
    uint16_t telcomPort = 7000;
    std::string netcom = "10.1.0.1";
    uint16_t netcomPort = 7001;
    std::vector<int32_t> waitMic;  // the microphone queue
    uint8_t identity = 5;
};

// Room: command 1001 (token confirmation: fixed-key reply with the session
// key, ret -1 for another token), 1002 (entry: ret 1 and the identity), 1007
// (room information) and 1136 (microphone queue).
void addRoom(Scenario& s, const std::string& token, const std::string& sessionKey, const Room& room);
// A practice room's connection reads the short form: no VJ, managers or
// room text.
Body roomInformation(const Room& room, bool shortForm = false);

}  // namespace loop
