// The rows the sorted lists keep, their search conditions, the predicates
// that decide whether a row passes, the rank of room roles in the room
// manager list, and the process-wide room sort priority per room group.
//
// The rows are the GUI library's row types: the lists read only the fields
// named here, everything else passes through unchanged. Texts are narrow
// code-page text, zero-terminated. Main thread only.
#pragma once

#include "store/GuiRows.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#pragma pack(push, 1)

// A room of the lobby's room list (built by the lobby state from the
// network's room record).
struct CRoomData {
    int32_t id;         // room id
    char name[260];     // room name
    char picture[260];  // the local picture file; empty when none is known
    int32_t roomClass;  // 2: hundred-seat room, 4: any other kind
    int32_t userCount;  // the room's four counters, users first
    int32_t counter2;
    int32_t counter3;
    int32_t rankValue;  // the last of the room's four counters
    uint8_t modeFlagA;  // the two mode flags, the password, members-only and closed flags
    uint8_t modeFlagB;
    uint8_t hasPassword;
    uint8_t membersOnly;
    uint8_t closed;
    int32_t maxUsers;  // three further values of the record, passed through
    int32_t isKtv;
    int32_t showGame;
};

// A row of the room-manager form's member list (532 bytes).
struct RoomMemberRow {
    int32_t userId;
    int32_t roomRole;  // the member's role code in this room
    uint8_t isFamily;  // the member belongs to a family
    uint8_t isMale;
    char avatar[260];
    char nickName[260];
    uint8_t reserved[2];
};

// A row of the room-manager form's application list and black list (532 bytes).
struct RoomUserRow {
    int32_t userId;
    char nickName[260];
    int32_t level;  // the user's level value as the plug-in gives it
    uint8_t isMale;
    char avatar[260];
    uint8_t reserved[3];
};

#pragma pack(pop)

static_assert(sizeof(RoomMemberRow) == 532 && offsetof(RoomMemberRow, avatar) == 10 &&
              offsetof(RoomMemberRow, nickName) == 270);
static_assert(sizeof(RoomUserRow) == 532 && offsetof(RoomUserRow, level) == 264 &&
              offsetof(RoomUserRow, isMale) == 268 && offsetof(RoomUserRow, avatar) == 269);

// A friend row. onlineValue is the row's lobbyId (0: offline), presenceValue
// the roomId delivered with it; isHidden is set while the friend hides.
using CFriendData = GuiFriendItem;
// A row of the room's player list: levelValue is userByte, vipCode vipLevel
// (1 VIP, 2 life VIP, 100..600 crown grades, 0 none), vipFlag isVip.
using CRoomPlayerData = GuiRoomPlayerItem;
// The same row for the room's manager list; a type of its own, so that the
// two lists of the room-control form stay apart.
struct CRoomManageData : GuiRoomPlayerItem {};

// The rows that the lists keep whole, with a virtual table before the row;
// the views get the row.
class CGreenRoomData {
public:
    virtual ~CGreenRoomData() = default;
    CRoomData row{};
};

class CMemberManageData {
public:
    virtual ~CMemberManageData() = default;
    RoomMemberRow row{};
};

class CMemberCheckData {
public:
    virtual ~CMemberCheckData() = default;
    RoomUserRow row{};
};

class CPrivateInviteData {
public:
    virtual ~CPrivateInviteData() = default;
    CRoomPlayerData row{};
};

// One room group of the room list's group filter, as the room-list form
// passes it. Owns its id array; copies duplicate it.
struct _tRoomGroupItem {
    int32_t id = 0;
    char name[260] = {};
    bool flag = false;
    int32_t count = 0;
    int32_t* roomIds = nullptr;  // `count` room ids, or none

    _tRoomGroupItem() = default;
    _tRoomGroupItem(const _tRoomGroupItem& other);
    _tRoomGroupItem& operator=(const _tRoomGroupItem& other);
    ~_tRoomGroupItem();

    bool holds(int32_t roomId) const;
};

// The room list's condition. Without words only roomClass is tested.
struct _tRoomSearchCondition {
    int32_t roomClass = 2;  // hundred-seat rooms until the lobby sets the class
    std::vector<std::string> words;
    std::map<int32_t, _tRoomGroupItem> groups;
};

// The practice-room list's condition. Without a text only roomClass is tested.
struct _tGreenRoomSearchCondition {
    int32_t roomClass = 4;
    std::string text;
};

// Predicates: true when the row passes.
bool matchFriend(const CFriendData& row, const std::string& text);
bool matchRoomUser(const CRoomPlayerData& row, const std::string& text);
bool matchMember(const RoomMemberRow& row, const std::string& text);
bool matchApplicant(const RoomUserRow& row, const std::string& text);
bool matchRoom(const _tRoomSearchCondition& condition, const CRoomData& room);
// matchRoom for many rooms against one condition: its first word is lowered
// once. Refers to the condition, which must outlive it unchanged.
class RoomSearchMatcher {
public:
    explicit RoomSearchMatcher(const _tRoomSearchCondition& condition);
    bool operator()(const CRoomData& room) const;

private:
    const _tRoomSearchCondition* condition_;
    std::string lowFirstWord_;
};
bool matchPracticeRoom(const _tGreenRoomSearchCondition& condition, const CRoomData& room);
bool matchInviteGroup(const CRoomPlayerData& row, int selector);

// The room manager list's first sort component: 100 for role 1007, 101..104
// for owner, deputy owner, host and assistant, 105 for 1008, else 0.
int roomManagerRank(const CRoomPlayerData& row);

// Room sort priority: group id -> (room id -> priority).
using RoomPriorityTable = std::map<int32_t, std::map<int32_t, int32_t>>;
// The process's one table (empty at start, never cleared by the program).
RoomPriorityTable& roomSortPriorityTable();
// The room group the room-list form shows (0 at start); the room-list form's
// kind selection replaces it.
int32_t& selectedRoomKind();
// The room list's first sort component: 11 minus the room's priority in the
// selected group, 11 when the group or the room has none.
int roomSortPriority(const CRoomData& room);
// Replaces the group's priorities by `pairs` (room id, priority) in order; a
// later pair for a room wins. True when the group is the selected one.
bool roomSortPriorityUpdate(int32_t groupId, const std::vector<std::pair<int32_t, int32_t>>& pairs);

// Lower-cases the ASCII letters of code-page text; the two bytes of a
// double-byte character are left as they are.
std::string lowerCodePageText(const std::string& text);
