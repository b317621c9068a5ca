/*
 * Holds the session's data in memory behind one process-wide instance: users, rooms, lobbies,
 * families, the microphone queue, gift tables, login fields and the token. Callers mostly copy a
 * record out, change the copy and store it again, so a getter's result does not follow later
 * changes. The fields a user record carries for the local user alone live apart in myExtras and
 * are merged in on reading. Walks over users, rooms and waiting singers keep their position here
 * between calls, so two loops over the same table share one cursor. ClearRoomData drops what
 * belongs to the current room; Clear calls it first, then resets the login state and seeds the
 * system user again. Within this code a lock guards the token and nothing else.
 */
#include "DataManage.h"

#include "INet.h"
#include "NetRecords.h"
#include "base/Log.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace ac {

namespace {

// Copies at most max characters and a NUL into a field of size bytes.
void copyText(char* field, size_t size, const char* text, size_t max) {
    // Zeroing the whole field first means a null text leaves it empty and no bytes of a longer old
    // value stay behind the new one. It also supplies the closing NUL, as at most size - 1 bytes
    // are copied below. The text must not lie inside the field, which is wiped before it is read.
    std::memset(field, 0, size);
    if (!text)
        return;
    std::memcpy(field, text, strnlen(text, std::min(max, size - 1)));
}

// Takes the size from the array itself. A field known only as a pointer, such as an array
// parameter, needs the overload above with its size given.
template <size_t N>
void copyText(char (&field)[N], const char* text, size_t max = N - 1) {
    copyText(field, N, text, max);
}

}  // namespace

CMngData& CMngData::GetInstance() {
    static CMngData data;
    return data;
}

CMngData::CMngData() {
    // Clear gives the members their first values, so a member added to the class needs its start
    // value there or here. broadcastText is set here alone and therefore survives a later Clear.
    Clear();
    std::memset(broadcastText, 0, sizeof(broadcastText));
}

CMngData::~CMngData() { Clear(); }

// ---- users -----------------------------------------------------------------

void CMngData::FillMine(UserRecord& out) const {
    // Layout of myExtras: slot 0 the short, the block from slot 1, slot 4 the flag, slot 5 the
    // last value. SetUser writes the same layout, so the two must change together.
    out.extraShort = myExtras[0];
    std::memcpy(out.extraBlock, &myExtras[1], sizeof(out.extraBlock));
    out.extraFlag = myExtras[4];
    out.extraLast = myExtras[5];
}

bool CMngData::GetUser(UserRecord& out, int32_t userId) {
    // Set before the lookup, so even a failed call leaves the asked id in the record;
    // GetUserOrEmpty relies on this to return an otherwise zeroed record that names its user.
    out.data.userIdx = userId;
    if (userId == 0)
        return false;
    auto it = users_.find(userId);
    if (it == users_.end())
        return false;
    out = it->second;
    // The row in the table holds zeros in the extra fields, for me as well; my real values are
    // laid over the copy here.
    if (userId == myUserId) {
        FillMine(out);
    } else {
        out.extraShort = 0;
        std::memset(out.extraBlock, 0, sizeof(out.extraBlock));
        out.extraFlag = 0;
        out.extraLast = 0;
    }
    return true;
}

// Adds the user or updates the held row, and ignores id 0. My extras are filed apart only when
// myUserId already matches, so myUserId has to be set before my own record is stored.
void CMngData::SetUser(const UserRecord& record) {
    const int32_t id = record.data.userIdx;
    if (id == 0)
        return;
    auto it = users_.find(id);
    if (it == users_.end()) {
        UserRecord stored = record;
        // Fields after the relation are kept for me alone, in my extras.
        stored.extraShort = 0;
        std::memset(stored.extraBlock, 0, sizeof(stored.extraBlock));
        stored.extraFlag = stored.extraLast = 0;
        users_.emplace(id, stored);
    } else {
        // Copied field by field so that the extra fields of the held row stay zero. A field newly
        // added to UserRecord must be added here too, or updates of a known user would silently
        // lose it.
        UserRecord& held = it->second;
        held.dataState = record.dataState;
        held.locationState = record.locationState;
        held.extraState = record.extraState;
        held.hideOnEnter = record.hideOnEnter;
        held.hidden = record.hidden;
        held.friendRequest = record.friendRequest;
        held.data = record.data;
        held.avatar = record.avatar;
        held.lobbyIdx = record.lobbyIdx;
        held.roomIdx = record.roomIdx;
        held.locationChange = record.locationChange;
        held.relation = record.relation;
    }
    if (id == myUserId) {
        // Overwrites all my extras with what the record carries. A record from GetUser brings the
        // current values back unchanged; one from NextUser has zeros there and would wipe them.
        myExtras[0] = record.extraShort;
        std::memcpy(&myExtras[1], record.extraBlock, sizeof(record.extraBlock));
        myExtras[4] = record.extraFlag;
        myExtras[5] = record.extraLast;
    }
}

void CMngData::GetUserOrEmpty(UserRecord& out, int32_t userId) {
    // Clearing the raw bytes requires UserRecord to stay a plain struct, without strings or
    // containers. For an unknown user the result is all zero but for the id.
    std::memset(&out, 0, sizeof(out));
    if (userId != 0)
        GetUser(out, userId);
}

// Stores the user's data together with the avatar, whose parts are unpacked into record.avatar.
// The list is cut to 76 parts, so a count of 80 keeps the first 76, and a null list counts as
// none. A model of -1 is held as 255, the avatar's model being unsigned.
void CMngData::SetUserData(UserRecord& record, const UserData& data, int8_t model, uint8_t count,
                           const uint16_t* parts) {
    record.data = data;
    std::memset(&record.avatar, 0, sizeof(record.avatar));
    record.avatar.model = static_cast<uint8_t>(model);
    const uint8_t n = parts ? std::min<uint8_t>(count, 76) : 0;
    record.avatar.count = n;
    for (uint8_t i = 0; i < n; ++i)
        record.avatar.parts[i] = static_cast<int16_t>(parts[i]);
    // The avatar now lives in record.avatar, so the data's own avatar fields are reset. This has
    // to follow the copy of data above, which would bring the values back.
    record.data.avatarModel = -1;
    record.data.avatarCount = 0;
    record.data.avatarPartsRef = 0;
    record.dataState = 2;
    SetUser(record);
}

void CMngData::SetUserLocation(UserRecord& record, int32_t lobbyIdx, int32_t roomIdx) {
    // Compares with the lobby the caller's record still holds, so it must run before lobbyIdx is
    // overwritten. From lobby 0 to 3 gives 1, from 3 to 0 gives 2; from 3 to 5, or a change of
    // room alone, gives 0.
    if (record.lobbyIdx == 0 && lobbyIdx != 0)
        record.locationChange = 1;
    else if (record.lobbyIdx != 0 && lobbyIdx == 0)
        record.locationChange = 2;
    else
        record.locationChange = 0;
    record.lobbyIdx = lobbyIdx;
    record.roomIdx = roomIdx;
    record.locationState = 2;
    SetUser(record);
}

// Changes the user's role in a room, stores the record and returns a code for the kind of change.
// The old role comes from the record passed in, not from the table, and is reported through
// oldKind if that is given.
int CMngData::SetUserClub(int* oldKind, UserRecord& record, int kind, int32_t roomIdx) {
    // The code is kept as text that may fill its four bytes without a NUL, so a bounded copy is
    // made for atoi. An empty text reads as 0, which is also the kind that clears the role.
    const int old = std::atoi(std::string(record.data.roleCodeText, strnlen(record.data.roleCodeText, 4)).c_str());
    if (oldKind)
        *oldKind = old;
    // An unchanged kind returns before anything is written, so a different roomIdx given with the
    // same kind is not stored.
    if (kind == old)
        return 1;
    char number[16];
    if (kind == 0) {
        std::memset(record.data.roleRoomText, 0, sizeof(record.data.roleRoomText));
        std::memset(record.data.roleCodeText, 0, sizeof(record.data.roleCodeText));
        std::memset(record.data.roleRoomName, 0, sizeof(record.data.roleRoomName));
    } else if (kind == 4 || kind == 5 || kind == 6 || kind == 8) {
        std::snprintf(number, sizeof(number), "%d", roomIdx);
        copyText(record.data.roleRoomText, number);
        std::snprintf(number, sizeof(number), "%d", kind);
        copyText(record.data.roleCodeText, number);
        auto it = rooms_.find(roomIdx);
        if (it != rooms_.end())
            copyText(record.data.roleRoomName, it->second.name, 49);
    }
    SetUser(record);
    // The result depends on both roles: from 6 to 4 gives 1, from 0 to 4 gives 2, from 5 to 6
    // gives 3, from 0 to 6 gives 4, and any change to 0 gives 5. A kind not listed leaves the role
    // texts as they were and gives 0.
    switch (kind) {
        case 0: return 5;
        case 4:
        case 5:
        case 8: return old == 6 ? 1 : 2;
        case 6: return old != 0 ? 3 : 4;
        default: return 0;
    }
}

// Replaces the role code alone; the role's room number and name stay. Kind 0 is written here as
// the text "0", where SetUserClub empties the field, and SetUserClub reads both back as 0.
void CMngData::SetUserRoleCode(UserRecord& record, int kind) {
    char number[16];
    std::snprintf(number, sizeof(number), "%d", kind);
    copyText(record.data.roleCodeText, number);
    SetUser(record);
}

void CMngData::SetMyLocation() {
    auto it = users_.find(myUserId);
    if (it == users_.end())
        return;
    // Written straight into the row, so locationState and locationChange do not move as they would
    // through SetUserLocation.
    it->second.lobbyIdx = lobbyId;
    it->second.roomIdx = roomId;
}

// The cursor is the next user's id, not an iterator, so the table may change between two NextUser
// calls. An empty table counts as walked already.
void CMngData::RestartUserWalk() {
    userWalk_ = users_.empty() ? 0 : users_.begin()->first;
    userWalkDone_ = users_.empty();
}

bool CMngData::NextUser(UserRecord& out) {
    if (userWalkDone_)
        return false;
    // Goes on at the first id not below the cursor. With users 5 and 9 the calls give 5, then 9,
    // then false. The walk is marked done on handing out the last user, so one added afterwards is
    // not seen until RestartUserWalk.
    auto it = users_.lower_bound(userWalk_);
    if (it == users_.end()) {
        userWalkDone_ = true;
        return false;
    }
    out = it->second;
    out.extraShort = 0;
    std::memset(out.extraBlock, 0, sizeof(out.extraBlock));
    out.extraFlag = out.extraLast = 0;
    if (++it == users_.end())
        userWalkDone_ = true;
    else
        userWalk_ = it->first;
    return true;
}

// Changes the name and keeps whatever else is known of the user. An unknown user gets a row
// holding just the id and the name; id 0 is dropped by SetUser.
void CMngData::SetUserName(int32_t userId, const std::string& name) {
    UserRecord record;
    GetUserOrEmpty(record, userId);
    record.data.userIdx = userId;
    copyText(record.data.nickName, name.c_str());
    SetUser(record);
}

std::string CMngData::UserName(int32_t userId) {
    auto it = users_.find(userId);
    if (it == users_.end())
        return std::string();
    const char* nick = it->second.data.nickName;
    return std::string(nick, strnlen(nick, sizeof(it->second.data.nickName)));
}

// ---- rooms and lobbies -------------------------------------------------------

bool CMngData::GetRoom(RoomRecord& out, int32_t roomIdx) {
    auto it = rooms_.find(roomIdx);
    if (it == rooms_.end())
        return false;
    out = it->second;
    return true;
}

// Gives a defined record in every case: for an unknown room it is zeroed and carries the asked id,
// which a caller can't tell from the return type, as there is none.
void CMngData::GetRoomOrEmpty(RoomRecord& out, int32_t roomIdx) {
    std::memset(&out, 0, sizeof(out));
    if (roomIdx == 0 || !GetRoom(out, roomIdx))
        out.idx = roomIdx;
}

void CMngData::SetRoom(const RoomRecord& room) {
    auto it = rooms_.find(room.idx);
    if (it == rooms_.end()) {
        rooms_.emplace(room.idx, room);
        return;
    }
    // The whole record is replaced, familyIdx included, so a caller changing one field should
    // start from the record GetRoom gives.
    it->second = room;
    // The address fields are 20 bytes and may lack a NUL, so bounded copies are what is handed to
    // %s.
    LOG_AT(LOG_TRACE, "change room info id:%d, ip1:%s, ip2:%s, ip3:%s, port:%d", room.idx,
           std::string(room.ip, strnlen(room.ip, 20)).c_str(),
           std::string(room.ip2, strnlen(room.ip2, 20)).c_str(),
           std::string(room.mobileIp, strnlen(room.mobileIp, 20)).c_str(), room.port);
    LOG_AT(LOG_INFO, "change room info id:%d, privatemicflag:%d", room.idx, room.privateMicFlag);
}

bool CMngData::EraseRoom(int32_t roomIdx) { return rooms_.erase(roomIdx) != 0; }

// Rooms have their own cursor, working like the users' one, so a walk over rooms can run inside a
// walk over users. Two nested room walks would disturb each other.
void CMngData::RestartRoomWalk() {
    roomWalk_ = rooms_.empty() ? 0 : rooms_.begin()->first;
    roomWalkDone_ = rooms_.empty();
}

bool CMngData::NextRoom(RoomRecord& out) {
    if (roomWalkDone_)
        return false;
    auto it = rooms_.lower_bound(roomWalk_);
    if (it == rooms_.end()) {
        roomWalkDone_ = true;
        return false;
    }
    out = it->second;
    if (++it == rooms_.end())
        roomWalkDone_ = true;
    else
        roomWalk_ = it->first;
    return true;
}

bool CMngData::GetLobby(LobbyEntry& out, int32_t lobbyIdx) {
    auto it = lobbies_.find(lobbyIdx);
    if (it == lobbies_.end())
        return false;
    out = it->second;
    return true;
}

// Returns a copy of the ids, so the caller may change lobbies while going through them.
std::vector<int32_t> CMngData::LobbyIds() const {
    std::vector<int32_t> ids;
    for (const auto& kv : lobbies_)
        ids.push_back(kv.first);
    return ids;
}

void CMngData::SetLobby(const LobbyEntry& entry) { lobbies_[entry.lobbyIdx] = entry; }

// An unknown lobby reads as version 0, the same as a lobby whose stored version is 0.
// SetLobbyGroupVersion in turn ignores an unknown lobby instead of creating it.
uint16_t CMngData::GetLobbyGroupVersion(int32_t lobbyIdx) {
    auto it = lobbies_.find(lobbyIdx);
    return it == lobbies_.end() ? 0 : it->second.groupVersion;
}

void CMngData::SetLobbyGroupVersion(int32_t lobbyIdx, uint16_t version) {
    auto it = lobbies_.find(lobbyIdx);
    if (it != lobbies_.end())
        it->second.groupVersion = version;
}

bool CMngData::SetFamily(int32_t familyIdx, const std::vector<int32_t>& roomIdxs, int32_t headIdx) {
    // The family's old head and rooms are removed before the new ones are entered; in the other
    // order the new entries would be wiped as well.
    for (auto it = familyHeads_.begin(); it != familyHeads_.end();) {
        if (it->second == familyIdx)
            it = familyHeads_.erase(it);
        else
            ++it;
    }
    bool lost = false;
    for (auto& kv : rooms_) {
        if (kv.second.familyIdx == familyIdx) {
            kv.second.familyIdx = 0;
            lost = true;
        }
    }
    // A user heads one family at a time: an entry this user had for another family is overwritten.
    familyHeads_[headIdx] = familyIdx;
    for (int32_t id : roomIdxs) {
        auto it = rooms_.find(id);
        if (it != rooms_.end())
            it->second.familyIdx = familyIdx;
    }
    // True when a held room belonged to the family before the call, even if it belongs again now.
    // With rooms 1 and 2 in family 7 and a new list of 2 and 3, room 1 ends at 0, rooms 2 and 3 at
    // 7, and the result is true.
    return lost;
}

int32_t CMngData::FamilyOfHead(int32_t userId) const {
    auto it = familyHeads_.find(userId);
    return it == familyHeads_.end() ? 0 : it->second;
}

void CMngData::QueueRoomRefresh(int32_t roomIdx) { roomRefresh_.push_back(roomIdx); }

bool CMngData::TakeRoomRefresh(RoomRecord& out) {
    while (!roomRefresh_.empty()) {
        const int32_t id = roomRefresh_.front();
        roomRefresh_.pop_front();
        // The queue holds ids, so the record is read as it stands now, not as it was when queued.
        // A room erased in the meantime comes out empty with its id.
        GetRoomOrEmpty(out, id);
        return true;
    }
    return false;
}

// ---- session -------------------------------------------------------------------

void CMngData::AddUserIds(int count, const int32_t* ids) {
    for (int i = 0; ids && i < count; ++i)
        pendingChecks.insert(ids[i]);
}

// Each text is cut to its limit and a null one empties its field, so a call replaces the previous
// login's values completely.
void CMngData::SetLoginParams(const char* auth1, uint16_t port1, const char* auth2, uint16_t port2,
                              const char* acc, const char* pwd) {
    copyText(authAddress, auth1, 19);
    authPort = port1;
    copyText(authAddress2, auth2, 19);
    authPort2 = port2;
    copyText(account, acc, 20);
    copyText(password, pwd, 32);
}

void CMngData::SetLobbyAddress(const char* address, uint16_t port) {
    copyText(lobbyAddress, address, 19);
    lobbyPort = port;
}

void CMngData::SetRoomPassword(int32_t roomIdx, const char* pwd, int length) {
    // With no room current, the given room becomes the current one, which lets its password pass
    // the check below.
    if (roomId == 0)
        roomId = roomIdx;
    // The room login makes its room current before it stores the password,
    // and the panel gives the current room's: another room's is not kept.
    if (roomIdx != roomId)
        return;
    // Must come before the cast to size_t below, where a negative length would turn into a huge
    // one.
    if (length <= 0 || !pwd) {
        std::memset(roomPassword, 0, sizeof(roomPassword));
        return;
    }
    copyText(roomPassword, pwd, std::min<size_t>(static_cast<size_t>(length), 24));
}

void CMngData::ClearRoomData() {
    roomId = 0;
    waitMicWalk = 0;
    waitMics_.clear();
    waitMicIds.clear();
    kickedUsers.clear();
    privateMics_.clear();
    myPrivateMicClosing = false;
    giftRecv.clear();
    giftSend.clear();
    // With these flags down, gift counts are ignored until the tables are loaded again.
    giftRecvLoaded = giftSendLoaded = 0;
    for (auto& kv : users_) {
        UserRecord& u = kv.second;
        if (u.relation == kRelFriend || u.relation == kRelMe)
            continue;
        u.lobbyIdx = 0;
        u.roomIdx = 0;
    }
    moderationIds.clear();
}

void CMngData::Clear() {
    // Runs while myUserId and the users are still there; the full tables are emptied further down.
    ClearRoomData();
    myUserId = 0;
    std::memset(myExtras, 0, sizeof(myExtras));
    mySealId = -1;
    newUserTaskStep = -1;
    authPort = authPort2 = lobbyPort = 0;
    lobbyId = 0;
    dayTime = onlineTime = 0;
    authCountdown = 0;
    loginTimeLimit = 0;
    lastLossRate = 0;
    relationIds.clear();
    boughtGoodsIds.clear();
    boughtValues.clear();
    std::memset(buyText, 0, sizeof(buyText));
    std::memset(authAddress, 0, sizeof(authAddress));
    std::memset(authAddress2, 0, sizeof(authAddress2));
    std::memset(account, 0, sizeof(account));
    std::memset(password, 0, sizeof(password));
    std::memset(lobbyAddress, 0, sizeof(lobbyAddress));
    std::memset(pendingNickname, 0, sizeof(pendingNickname));
    std::memset(&pendingAvatar, 0, sizeof(pendingAvatar));
    lobbies_.clear();
    rooms_.clear();
    users_.clear();
    RestartRoomWalk();
    RestartUserWalk();
    songs.clear();
    speakerLines.clear();
    roomRefresh_.clear();

    // The system user is an ordinary row with id 10000, so name lookups and user walks find it
    // like anyone else. It has to be stored after users_ is cleared.
    UserRecord system;
    std::memset(&system, 0, sizeof(system));
    system.data.userIdx = 10000;
    copyText(system.data.nickName, "Lumeno系统");
    system.dataState = system.locationState = system.extraState = 2;
    system.relation = kRelSystem;
    SetUser(system);
    // Needed a second time: the restart above ran on an empty table and marked the walk as done,
    // which would hide the system user.
    RestartUserWalk();
}

// Picks the current room's address for the network type in use. With no current room, or a type
// outside 0 to 3, out is not written, so the caller must give it a defined content first.
void CMngData::GetRoomAddress(char out[20]) {
    if (roomId == 0)
        return;
    RoomRecord room;
    GetRoomOrEmpty(room, roomId);
    const char* src = nullptr;
    switch (EffectiveNetType()) {
        case 0:
        case 1: src = room.ip; break;
        case 2: src = room.ip2; break;
        case 3: src = room.mobileIp; break;
        default: return;
    }
    copyText(out, 20, std::string(src, strnlen(src, 20)).c_str(), 19);
}

// ---- goods, avatar, speakers, messages -------------------------------------------

void CMngData::SetBoughtGoods(const int16_t* ids, const int32_t* values, const char* text, int count) {
    // Cleared before the arguments are checked, so a call with missing input or a count of 0
    // leaves no earlier purchase behind. Both arrays must hold count entries.
    boughtGoodsIds.clear();
    boughtValues.clear();
    std::memset(buyText, 0, sizeof(buyText));
    if (!ids || !values || !text || count <= 0)
        return;
    boughtGoodsIds.assign(ids, ids + count);
    boughtValues.assign(values, values + count);
    copyText(buyText, text, 50);
}

bool CMngData::SetPendingAvatar(int mode, const char* model, const AvatarPartIn* parts, int count) {
    if (!model)
        return false;
    if (std::strcmp(model, "yadang") == 0)
        pendingAvatar.model = 0;
    else if (std::strcmp(model, "xiawa") == 0)
        pendingAvatar.model = 1;
    else
        return false;
    struct Filed {
        int16_t part;
        int32_t value;
    };
    std::map<int16_t, std::vector<Filed>> byKind;
    for (int i = 0; parts && i < count; ++i) {
        // Mode 0 files the parts with value 0, mode 1 with the values given. Another mode is
        // refused here, which happens only once there is a part to file.
        int32_t value;
        if (mode == 0)
            value = 0;
        else if (mode == 1)
            value = parts[i].value;
        else
            return false;
        if (parts[i].kind < 0)
            return false;
        byKind[static_cast<int16_t>(parts[i].kind)].push_back({static_cast<int16_t>(parts[i].part), value});
    }
    pendingAvatar.count = 0;
    int pair = 0;
    // Groups are laid out by rising kind, their parts one after another in a single flat list, and
    // kinds tells how many belong to which. Parts 10 and 11 of kind 3 and part 20 of kind 1 give
    // the kinds 1 (one part) and 3 (two parts), and the list 20, 10, 11.
    for (const auto& kv : byKind) {
        // The block holds 13 kinds and 76 parts; anything beyond is not kept.
        if (pair >= 13)
            break;
        pendingAvatar.kinds[pair].kind = static_cast<uint8_t>(kv.first & 0xff);
        pendingAvatar.kinds[pair].parts = static_cast<uint8_t>(kv.second.size());
        ++pair;
        for (const Filed& f : kv.second) {
            if (pendingAvatar.count >= 76)
                break;
            pendingAvatar.parts[pendingAvatar.count] = f.part;
            pendingAvatar.values[pendingAvatar.count] = f.value;
            ++pendingAvatar.count;
        }
    }
    return true;
}

void CMngData::AddSpeakerLine(const SpeakerLine& line) {
    // Keeps the newest five lines: a sixth pushes out the oldest.
    if (speakerLines.size() >= 5)
        speakerLines.pop_front();
    speakerLines.push_back(line);
}

void CMngData::GetOfflineMessages(std::vector<std::string>& out) const {
    for (const wk::OfflineMessage& m : offlineMessages) {
        // A player_id of 0 marks the end of the filled entries; what follows it is not read. Texts
        // are appended to out, which is not cleared first.
        if (m.player_id == 0)
            break;
        out.emplace_back(m.buy_msg, strnlen(m.buy_msg, sizeof(m.buy_msg)));
    }
}

void CMngData::TakeBagRows(std::vector<Net::_tNetBagInfo>& out) {
    for (const wk::PackList& entry : bagList) {
        Net::_tNetBagInfo row;
        MakeBagInfo(entry, row);
        out.push_back(row);
    }
    // Emptied once handed over, so a second call adds no row twice.
    bagList.clear();
}

void CMngData::GetIncomeRows(std::vector<Net::_tNetRoomIncomeInfo>& out, int32_t& income) const {
    income = roomIncome;
    for (int i = 0; i < incomeRowCount && i < 5; ++i) {
        Net::_tNetRoomIncomeInfo row;
        row.income = incomeRows[i].amount;
        row.date.assign(incomeRows[i].date, strnlen(incomeRows[i].date, sizeof(incomeRows[i].date)));
        out.push_back(row);
    }
}

// ---- gifts -------------------------------------------------------------------------

std::vector<int32_t> CMngData::KeysOf(const GiftTable& table) {
    // The table's key is user and gift, and the user's id is returned once per gift: a user with
    // two different gifts appears twice.
    std::vector<int32_t> ids;
    for (const auto& kv : table)
        ids.push_back(kv.first.first);
    return ids;
}

void CMngData::AddGift(GiftTable& table, uint8_t loaded, int32_t userId, int32_t giftId, int32_t count) {
    // Before the table is loaded a count is dropped, as there is no base to add it to. Afterwards
    // a missing row starts at 0, so adding 2 to a row of 3 gives 5 and to no row gives 2.
    if (!loaded)
        return;
    table[{userId, giftId}] += count;
}

void CMngData::AddGiftRecvCount(int32_t userId, int32_t giftId, int32_t count) {
    AddGift(giftRecv, giftRecvLoaded, userId, giftId, count);
}

void CMngData::AddGiftSendCount(int32_t userId, int32_t giftId, int32_t count) {
    AddGift(giftSend, giftSendLoaded, userId, giftId, count);
}

void CMngData::LoadGiftRecvTable(int count, const GiftRowIn* rows) {
    for (int i = 0; rows && i < count; ++i)
        giftRecv[{rows[i].userId, rows[i].giftId}] = rows[i].count;
    // Set even for an empty or null list: a table without rows is still loaded, and counts are
    // added from then on. Loaded rows replace held counts, they are not summed.
    giftRecvLoaded = 1;
}

void CMngData::LoadGiftSendTable(int count, const GiftRowIn* rows) {
    for (int i = 0; rows && i < count; ++i)
        giftSend[{rows[i].userId, rows[i].giftId}] = rows[i].count;
    giftSendLoaded = 1;
}

// ---- A/V servers, private mics, wait mics ---------------------------------------------

void CMngData::AddSpeedTestServer(const char* address, uint16_t port) {
    wk::AvServerEntry entry = {};
    copyText(entry.address, address, 19);
    entry.port = port;
    // Servers are told apart by address alone, compared after the cut to 19 characters. A known
    // address with another port is not added, and the first port stays.
    for (const wk::AvServerEntry& held : speedTestServers)
        if (std::strncmp(held.address, entry.address, sizeof(entry.address)) == 0)
            return;
    speedTestServers.push_back(entry);
}

void CMngData::SetPrivateMic(int32_t userId, const PrivateMicEntry& entry) { privateMics_[userId] = entry; }

bool CMngData::GetPrivateMic(int32_t userId, PrivateMicEntry& out) const {
    // Zeroed first, so out is defined even when the user has no private microphone.
    std::memset(&out, 0, sizeof(out));
    auto it = privateMics_.find(userId);
    if (it == privateMics_.end())
        return false;
    out = it->second;
    return true;
}

void CMngData::ErasePrivateMic(int32_t userId) { privateMics_.erase(userId); }

// Keeps two views in step: waitMics_ finds an entry by user, waitMicIds holds the order of
// arrival. A user who is already waiting gets new data but keeps the place in the list.
// EraseWaitMic removes from both.
void CMngData::SetWaitMic(const wk::WaitMicInfo& entry) {
    if (waitMics_.find(entry.idx) == waitMics_.end())
        waitMicIds.push_back(entry.idx);
    waitMics_[entry.idx] = entry;
}

bool CMngData::GetWaitMic(int32_t userId, wk::WaitMicInfo& out) const {
    auto it = waitMics_.find(userId);
    if (it == waitMics_.end())
        return false;
    out = it->second;
    return true;
}

bool CMngData::EraseWaitMic(int32_t userId) {
    if (waitMics_.erase(userId) == 0)
        return false;
    RemoveListId(waitMicIds, userId);
    return true;
}

bool CMngData::EraseKickedUser(int32_t userId) { return kickedUsers.erase(userId) != 0; }

void CMngData::SetMyFlowerCount(int32_t count) {
    auto it = users_.find(myUserId);
    if (it != users_.end())
        it->second.data.flowerCount = count;
}

void CMngData::SetMyTopScore(int32_t songCount, int32_t topScore, const char* name, int length) {
    auto it = users_.find(myUserId);
    if (it == users_.end())
        return;
    UserData& d = it->second.data;
    d.songCount = songCount;
    d.topScore = topScore;
    // Never past the field: a longer name is cut.
    const size_t n = name && length > 0 ? std::min<size_t>(length, sizeof(d.topSongName) - 1) : 0;
    // At most one byte less than the field is copied over these zeros, so the name always ends in
    // a NUL. A null name or a length of 0 or less leaves it empty.
    std::memset(d.topSongName, 0, sizeof(d.topSongName));
    if (n)
        std::memcpy(d.topSongName, name, n);
}

// Gives one user's avatar parts per call: the waiting singers with kind 1, then the current singer
// with kind 0. With two waiting and one singing, three calls return true with kinds 1, 1, 0, and
// the next starts over. Kind 0 therefore marks the end of a round, whether the result is true or
// false. Parts are appended, so the caller empties the vector between users.
bool CMngData::NextAvatarParts(int& kind, std::vector<int32_t>& parts) {
    const int32_t entries = static_cast<int32_t>(waitMics_.size());
    auto appendParts = [&](int32_t userId) {
        UserRecord u;
        GetUserOrEmpty(u, userId);
        for (int i = 0; i < u.avatar.count && i < 76; ++i)
            parts.push_back(u.avatar.parts[i]);
    };
    // The queue can shrink between calls and leave the position beyond its end; the round is then
    // broken off and the next call begins at the front.
    if (waitMicWalk > entries) {
        kind = 0;
        waitMicWalk = 0;
        return false;
    }
    if (waitMicWalk == entries) {
        kind = 0;
        // The singer is asked for through a callback; while none is set, it counts as nobody
        // singing.
        const int32_t singer = roomSources.currentSinger ? roomSources.currentSinger() : 0;
        if (singer == 0)
            return false;
        appendParts(singer);
        waitMicWalk = 0;
        return true;
    }
    kind = 1;
    auto it = waitMics_.begin();
    std::advance(it, waitMicWalk);
    appendParts(it->first);
    ++waitMicWalk;
    return true;
}

// ---- token -----------------------------------------------------------------------------

void CMngData::SetToken(const char* token, uint32_t length) {
    // Bytes and length change under one lock, the one GetToken takes, so a reader never gets the
    // length of one token with the bytes of another.
    std::lock_guard<std::mutex> hold(tokenLock_);
    std::memset(token_, 0, sizeof(token_));
    // The length comes from the server: never past the field.
    tokenLen_ = std::min<uint32_t>(length, sizeof(token_));
    if (token)
        std::memcpy(token_, token, tokenLen_);
}

uint32_t CMngData::GetToken(char out[256]) {
    std::lock_guard<std::mutex> hold(tokenLock_);
    // Copies the whole field, so out must have room for all of it. The returned length says how
    // much is token; a token that fills the field has no closing NUL.
    std::memcpy(out, token_, sizeof(token_));
    return tokenLen_;
}

// Removes the first match and leaves later duplicates; false means the id was not there. The order
// of the others is kept, which waitMicIds depends on.
bool RemoveListId(std::list<int32_t>& list, int32_t id) {
    auto it = std::find(list.begin(), list.end(), id);
    if (it == list.end())
        return false;
    list.erase(it);
    return true;
}

bool RemoveListId(std::vector<int32_t>& list, int32_t id) {
    auto it = std::find(list.begin(), list.end(), id);
    if (it == list.end())
        return false;
    list.erase(it);
    return true;
}

}  // namespace ac
