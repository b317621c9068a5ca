/*
 * Decides which rows pass a list's search and supplies the first sort component for two of the
 * lists. The user predicates share one test, a case-sensitive substring of the name or of the
 * decimal id, while the room search lowers ASCII letters first and can also restrict by group.
 * Matching works on pointer and length pairs in stack buffers, so lengths must travel with the
 * text. Room priorities live in one process-wide table: roomSortPriorityUpdate fills it, and
 * roomSortPriority reads it for the group held in selectedRoomKind.
 */
#include "store/ListRecords.h"

#include <cstdio>
#include <cstring>

namespace {

// The matches are made in place: no copy of a field, a word or an id.

bool contains(const char* text, size_t length, const char* part, size_t partLength) {
    // An empty part matches everything, even an empty text.
    if (partLength == 0)
        return true;
    return partLength <= length && memmem(text, length, part, partLength) != nullptr;
}

// "%d" of the id into `out` (12 bytes); returns its length.
size_t decimal(int32_t id, char* out) {
    char digits[12];
    size_t n = 0;
    // Negating in unsigned arithmetic keeps the lowest int defined: its magnitude 2147483648 fits
    // uint32_t but not int32_t.
    uint32_t v = id < 0 ? 0u - static_cast<uint32_t>(id) : static_cast<uint32_t>(id);
    do {
        digits[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v);
    size_t at = 0;
    if (id < 0)
        out[at++] = '-';
    // Digits were produced lowest first, so they are copied back reversed: -45 gives "54", then
    // "-45" and length 3. No terminating zero is written; the longest result is 11 characters.
    while (n)
        out[at++] = digits[--n];
    return at;
}

bool idContains(int32_t id, const std::string& text) {
    char buf[12];
    return contains(buf, decimal(id, buf), text.data(), text.size());
}

bool matchNameOrId(const char* name, size_t nameSize, int32_t id, const std::string& text) {
    if (text.empty())
        return true;
    // strnlen keeps the scan inside the field even when no zero ends it. The id matches on any run
    // of digits: "234" finds user 12345.
    return contains(name, strnlen(name, nameSize), text.data(), text.size()) || idContains(id, text);
}

// The code page's ASCII capitals lowered; a double-byte character's two
// bytes are copied as they are (its trail byte may look like a capital).
void lowerCodePage(const char* in, size_t n, char* out) {
    for (size_t i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(in[i]);
        // A lead byte that ends the text has no partner and falls through to be copied alone, so
        // nothing past n is read. Output length always equals input length.
        if (c >= 0x81 && c <= 0xFE && i + 1 < n) {
            out[i] = in[i];
            ++i;
            out[i] = in[i];
            continue;
        }
        out[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : in[i];
    }
}

}  // namespace

_tRoomGroupItem::_tRoomGroupItem(const _tRoomGroupItem& other)
    : id(other.id), flag(other.flag), count(other.count) {
    std::memcpy(name, other.name, sizeof name);
    // Without a usable array roomIds stays null although count is still copied, which is why holds
    // tests the pointer first.
    if (other.roomIds && other.count > 0) {
        roomIds = new int32_t[other.count];
        std::memcpy(roomIds, other.roomIds, sizeof(int32_t) * other.count);
    }
}

_tRoomGroupItem& _tRoomGroupItem::operator=(const _tRoomGroupItem& other) {
    if (this == &other)
        return *this;
    // The copy is made before anything changes, so a failed allocation leaves this object intact.
    // After the swaps the old array belongs to the temporary, whose destructor frees it.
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

bool matchFriend(const CFriendData& row, const std::string& text) {
    // Hidden rows fail before the text is looked at, so even an empty search leaves them out.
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

std::string lowerCodePageText(const std::string& text) {
    std::string out(text.size(), '\0');
    lowerCodePage(text.data(), text.size(), &out[0]);
    return out;
}

RoomSearchMatcher::RoomSearchMatcher(const _tRoomSearchCondition& condition)
    : condition_(&condition),
      lowFirstWord_(condition.words.empty() ? std::string() : lowerCodePageText(condition.words.front())) {}

bool RoomSearchMatcher::operator()(const CRoomData& room) const {
    const _tRoomSearchCondition& c = *condition_;
    // Without words the groups are ignored; with words the room class is.
    if (c.words.empty())
        return room.roomClass == c.roomClass;
    // The first word against the lowered name, then every word against the id.
    char lowName[sizeof room.name];
    const size_t nameLength = strnlen(room.name, sizeof room.name);
    lowerCodePage(room.name, nameLength, lowName);
    // Only the first word is tried on the name. With words "abc" and "77", a room named "xABCx"
    // passes by name, and room 1775 passes by id whatever its name.
    bool matched = contains(lowName, nameLength, lowFirstWord_.data(), lowFirstWord_.size());
    if (!matched) {
        char id[12];
        const size_t idLength = decimal(room.id, id);
        for (const std::string& word : c.words)
            if (contains(id, idLength, word.data(), word.size())) {
                matched = true;
                break;
            }
    }
    if (!matched)
        return false;
    if (c.groups.empty())
        return true;
    // Membership in any one group is enough; a group's flag plays no part.
    for (const auto& group : c.groups)
        if (group.second.holds(room.id))
            return true;
    return false;
}

bool matchRoom(const _tRoomSearchCondition& condition, const CRoomData& room) {
    return RoomSearchMatcher(condition)(room);
}

bool matchPracticeRoom(const _tGreenRoomSearchCondition& condition, const CRoomData& room) {
    if (condition.text.empty())
        return room.roomClass == condition.roomClass;
    // The name as a C string holds the text up to the text's first zero byte.
    const char* text = condition.text.c_str();
    return contains(room.name, strnlen(room.name, sizeof room.name), text, std::strlen(text)) ||
           idContains(room.id, condition.text);
}

// Selectors overlap: a vipLevel of 200 passes 2, 3 and 4, but not 1.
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

int roomSortPriority(const CRoomData& room) {
    const RoomPriorityTable& table = roomSortPriorityTable();
    // find, unlike operator[], adds no empty group to the table on a mere look-up.
    const auto group = table.find(selectedRoomKind());
    if (group == table.end())
        return 11;
    const auto entry = group->second.find(room.id);
    if (entry == group->second.end())
        return 11;
    // Wrapping subtraction: a priority from the network may be any int.
    return static_cast<int>(11u - static_cast<uint32_t>(entry->second));
}

bool roomSortPriorityUpdate(int32_t groupId, const std::vector<std::pair<int32_t, int32_t>>& pairs) {
    // Creates the group if it is new. Empty pairs leave it without entries, so its rooms fall back
    // to 11.
    std::map<int32_t, int32_t>& rooms = roomSortPriorityTable()[groupId];
    rooms.clear();
    for (const auto& [roomId, priority] : pairs)
        rooms[roomId] = priority;
    return groupId == selectedRoomKind();
}
