// The server side of the lobby's data: friend and black lists and their
// changes, room groups and the rooms of each group, the room list, the bag
// in pages, offline messages, user locations, and the system broadcast.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "LoopServer.h"

namespace loop {

struct ListEntry {
    int32_t idx = 0, lobby = 0, room = 0;
};

struct RoomGroup {
    uint16_t id = 0;
    std::string name;
    uint16_t disable = 0;
    std::vector<int32_t> rooms;
};

struct ListRoom {
    int32_t id = 0;
    uint8_t max = 100;
    std::string ip = "127.0.0.1";
    uint16_t port = 9200;
    std::string name;
    std::string ip2 = "127.0.0.2";
};

struct BagItem {
    int32_t globalid = 0;
    uint16_t goods = 0;
    uint8_t status = 0;
    int32_t days = 30;
    std::string day = "2026-12-01";
    uint8_t used = 0;
    int32_t count = 1;
};

struct OfflineNote {
    int32_t from = 0;
    std::string day;
    std::string text;
};

struct LobbyData {
    std::vector<ListEntry> friends, blacks;
    std::vector<ListEntry> locations;  // answers of the location query
    std::vector<RoomGroup> groups;
    std::vector<ListRoom> rooms;
    std::vector<BagItem> bag;
    size_t bagPage = 2;  // items per reply
    std::vector<OfflineNote> offline;
    // Friend requests: true answers that the user accepted (ret 0, then the
    // acceptance notice), false that the request was passed on to him and
    // waits for his answer (77); a `friendRet` other than 0 answers the
    // request with that ret instead (4: refused).
    bool friendAccepts = true;
    int32_t friendRet = 0;
    // Results of the black-list add, friend removal and black-list removal.
    int32_t addBlackRet = 0, delFriendRet = 0, delBlackRet = 0;
};

// Lobby commands 11, 13-17, 46, 60, 68, 91, 92 and 96.
void addLobbyData(Scenario& s, const LobbyData& data);
// The same over data that the test may change between requests (before it
// sends the request that reads it).
void addLobbyData(Scenario& s, std::shared_ptr<LobbyData> data);

// The system broadcast (command 84) with its text shown in the lobby.
Body systemBroadcast(const std::string& text);

}  // namespace loop
