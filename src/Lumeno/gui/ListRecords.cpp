/*
 * Decides which rows pass a list's search condition and supplies the values that order room and
 * manager rows. The list model in ObjectSearch.h calls the match functions through its row traits
 * and builds sort keys from roomManagerRank and roomSortPriority. Room priorities depend on two
 * process-wide values, the priority table and the selected kind, which are read each time a
 * priority is computed.
 */
#include "gui/ListRecords.h"

#include <cstdio>
#include <cstring>

namespace {

bool contains(const char* text, const std::string& part) { return std::strstr(text, part.c_str()) != nullptr; }

std::string decimal(int32_t id) {
    // The longest value, -2147483648, takes 11 characters plus the terminator, so 16 bytes
    // suffice.
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", id);
    return buf;
}

// The text field with its terminator guaranteed within the field.
std::string fieldText(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

// Empty text passes every row. Otherwise the text may occur anywhere in the name, compared byte
// for byte with case, or in the decimal id: "234" finds id 12345.
bool matchNameOrId(const char* name, size_t nameSize, int32_t id, const std::string& text) {
    if (text.empty())
        return true;
    return fieldText(name, nameSize).find(text) != std::string::npos ||
           decimal(id).find(text) != std::string::npos;
}

}  // namespace

// Each item owns its id array, so a copy allocates its own; sharing the pointer would make both
// destructors delete it.
_tRoomGroupItem::_tRoomGroupItem(const _tRoomGroupItem& other)
    : id(other.id), flag(other.flag), count(other.count) {
    std::memcpy(name, other.name, sizeof name);
    if (other.roomIds && other.count > 0) {
        roomIds = new int32_t[other.count];
        std::memcpy(roomIds, other.roomIds, sizeof(int32_t) * other.count);
    }
}

_tRoomGroupItem& _tRoomGroupItem::operator=(const _tRoomGroupItem& other) {
    if (this == &other)
        return *this;
    // Copying first means a failed allocation leaves this item unchanged. After the swaps the
    // local copy holds the old array and frees it on return.
    _tRoomGroupItem copy(other);
    std::swap(id, copy.id);
    std::memcpy(name, copy.name, sizeof name);
    std::swap(flag, copy.flag);
    std::swap(count, copy.count);
    std::swap(roomIds, copy.roomIds);
    return *this;
}

_tRoomGroupItem::~_tRoomGroupItem() { delete[] roomIds; }

bool _tRoomGroupItem::holds(int32_t roomId) const {
    if (!roomIds)
        return false;
    for (int32_t i = 0; i < count; ++i)
        if (roomIds[i] == roomId)
            return true;
    return false;
}

// Hidden friends fail before the text is looked at, so even an empty search leaves them out.
bool matchFriend(const CFriendData& row, const std::string& text) {
    if (row.isHidden)
        return false;
    return matchNameOrId(row.name, sizeof row.name, row.userId, text);
}

bool matchRoomUser(const CRoomPlayerData& row, const std::string& text) {
    if (row.isHidden)
        return false;
    return matchNameOrId(row.name, sizeof row.name, row.userId, text);
}

bool matchMember(const RoomMemberRow& row, const std::string& text) {
    return matchNameOrId(row.nickName, sizeof row.nickName, row.userId, text);
}

bool matchApplicant(const RoomUserRow& row, const std::string& text) {
    return matchNameOrId(row.nickName, sizeof row.nickName, row.userId, text);
}

// Lowers only ASCII capitals and steps over two-byte characters whole, so the byte length never
// changes. A lead byte with nothing after it is kept as it is.
std::string lowerCodePageText(const std::string& text) {
    std::string out(text);
    for (size_t i = 0; i < out.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(out[i]);
        if (c >= 0x81 && c <= 0xFE && i + 1 < out.size()) {
            ++i;  // lead byte: its trail byte may look like a capital letter
            continue;
        }
        if (c >= 'A' && c <= 'Z')
            out[i] = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// Without words the room class alone decides, and the groups are ignored. With words, the first
// must occur in the name regardless of ASCII case, or any one of them in the decimal id; the class
// then plays no part.
bool matchRoom(const _tRoomSearchCondition& condition, const CRoomData& room) {
    if (condition.words.empty())
        return room.roomClass == condition.roomClass;
    bool matched = false;
    const std::string lowName = lowerCodePageText(fieldText(room.name, sizeof room.name));
    if (lowName.find(lowerCodePageText(condition.words.front())) != std::string::npos)
        matched = true;
    if (!matched) {
        const std::string id = decimal(room.id);
        for (const std::string& word : condition.words)
            if (id.find(word) != std::string::npos) {
                matched = true;
                break;
            }
    }
    if (!matched)
        return false;
    // Groups narrow a text match further: at least one of them must hold the room. No groups means
    // no restriction.
    if (condition.groups.empty())
        return true;
    for (const auto& group : condition.groups)
        if (group.second.holds(room.id))
            return true;
    return false;
}

// Unlike matchRoom, the name comparison here respects case and there is a single search text.
bool matchPracticeRoom(const _tGreenRoomSearchCondition& condition, const CRoomData& room) {
    if (condition.text.empty())
        return room.roomClass == condition.roomClass;
    return contains(fieldText(room.name, sizeof room.name).c_str(), condition.text) ||
           decimal(room.id).find(condition.text) != std::string::npos;
}

// The selectors overlap: a vipLevel of 100 passes 2, 3 and 4 but not 1. An unknown selector passes
// nobody.
bool matchInviteGroup(const CRoomPlayerData& row, int selector) {
    switch (selector) {
        case 0:
            return row.roomRole == 1000 || row.roomRole == 1001 || row.roomRole == 1002 || row.roomRole == 1007 ||
                   row.roomRole == 1008;
        case 1: return row.vipLevel == 1 || row.vipLevel == 2;
        case 2: return row.vipLevel >= 100;
        case 3: return row.vipLevel >= 1;
        case 4: return true;
        default: return false;
    }
}

// First sort component of the manager list, where smaller comes first: role 1007 precedes 1000,
// and a role not listed here gets 0 and precedes them all.
int roomManagerRank(const CRoomPlayerData& row) {
    switch (row.roomRole) {
        case 1007: return 100;
        case 1000: return 101;
        case 1001: return 102;
        case 1002: return 103;
        case 1003: return 104;
        case 1008: return 105;
        default: return 0;
    }
}

RoomPriorityTable& roomSortPriorityTable() {
    static RoomPriorityTable table;
    return table;
}

int32_t& selectedRoomKind() {
    static int32_t kind = 0;
    return kind;
}

// Smaller results sort first, so a higher priority moves a room up: priority 3 gives 8. A room or
// kind without an entry gives 11, the same as priority 0.
int roomSortPriority(const CRoomData& room) {
    const RoomPriorityTable& table = roomSortPriorityTable();
    const auto group = table.find(selectedRoomKind());
    if (group == table.end())
        return 11;
    const auto entry = group->second.find(room.id);
    if (entry == group->second.end())
        return 11;
    // Wrapping subtraction: a priority from the network may be any int.
    return static_cast<int>(11u - static_cast<uint32_t>(entry->second));
}

// Replaces the group's whole set, so rooms missing from the pairs lose their priority, and for a
// repeated room id the last pair wins. True means the group is the selected kind, the one
// roomSortPriority reads.
bool roomSortPriorityUpdate(int32_t groupId, const std::vector<std::pair<int32_t, int32_t>>& pairs) {
    std::map<int32_t, int32_t>& rooms = roomSortPriorityTable()[groupId];
    rooms.clear();
    for (const auto& [roomId, priority] : pairs)
        rooms[roomId] = priority;
    return groupId == selectedRoomKind();
}
