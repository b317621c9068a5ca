/*
 * Answers queries about the lobby, rooms, users and microphone queue by reading records from
 * CMngData and converting them to the Net structures. The getters that return pointers fill the
 * members lobby_, room_ and player_, so a result holds only until the next call that uses the same
 * member. The list getters overwrite room_ and player_ too, and append copies to the caller's
 * vector without clearing it. Room and user walks keep their position in the store, so each loop
 * restarts its walk first.
 */
#include "GameInfo.h"

#include "DataManage.h"
#include "MachineInfo.h"
#include "NetRecords.h"

#include <algorithm>
#include <cstring>

namespace ac {

CMgrGameInfo& CMgrGameInfo::GetInstance() {
    static CMgrGameInfo info;
    return info;
}

int32_t CMgrGameInfo::getTableCount() { return static_cast<int32_t>(CMngData::GetInstance().waitMicIds.size()); }

// A user not in the queue gets the queue's length: with ids 5, 9, 12, user 9 gives 1 and user 7
// gives 3, equal to getTableCount.
int32_t CMgrGameInfo::getIndexOf(int32_t userId) {
    const auto& ids = CMngData::GetInstance().waitMicIds;
    return static_cast<int32_t>(std::find(ids.begin(), ids.end(), userId) - ids.begin());
}

// Returns 0 when the user has no queue entry.
int32_t CMgrGameInfo::getTableValue(int32_t userId) {
    wk::WaitMicInfo entry;
    return CMngData::GetInstance().GetWaitMic(userId, entry) ? entry.musicid : 0;
}

uint8_t CMgrGameInfo::getMachineFlag() { return GetMachineInfo().soundCardFlag ? 1 : 0; }

uint8_t CMgrGameInfo::getMyFlag() { return static_cast<uint8_t>(CMngData::GetInstance().EffectiveNetType()); }

Net::_tNetLobbyInfo* CMgrGameInfo::getLobbyInfo() {
    CMngData& data = CMngData::GetInstance();
    LobbyEntry entry;
    std::memset(&entry, 0, sizeof(entry));
    data.GetLobby(entry, data.lobbyId);
    MakeLobbyInfo(entry, lobby_);
    return &lobby_;
}

Net::_tNetRoomInfo* CMgrGameInfo::getMyRoomInfo() { return getRoomInfo(CMngData::GetInstance().roomId); }

void CMgrGameInfo::getRoomList(std::vector<Net::_tNetRoomInfo>& rooms) {
    CMngData& data = CMngData::GetInstance();
    RoomRecord room;
    data.RestartRoomWalk();
    // Rooms for which MakeRoomInfo returns false are left out.
    while (data.NextRoom(room))
        if (MakeRoomInfo(room, room_))
            rooms.push_back(room_);
}

Net::_tNetRoomInfo* CMgrGameInfo::getRoomInfo(int32_t roomId) {
    RoomRecord room;
    CMngData::GetInstance().GetRoomOrEmpty(room, roomId);
    MakeRoomInfo(room, room_);
    return &room_;
}

Net::_tNetPlayerInfo* CMgrGameInfo::player(int32_t userId) {
    UserRecord user;
    CMngData::GetInstance().GetUserOrEmpty(user, userId);
    // Set after the lookup, so a user the store does not hold still carries the id asked for.
    user.data.userIdx = userId;
    MakePlayerInfo(user, player_);
    return &player_;
}

Net::_tNetPlayerInfo* CMgrGameInfo::getMyPlayerInfo() { return player(CMngData::GetInstance().myUserId); }

Net::_tNetPlayerInfo* CMgrGameInfo::getMicPlayerInfo() {
    const RoomSources& s = CMngData::GetInstance().roomSources;
    // Without a registered vjHolder the record is built for user 0.
    return player(s.vjHolder ? s.vjHolder() : 0);
}

Net::_tNetPlayerInfo* CMgrGameInfo::getPlayerInfo(int32_t userId) { return player(userId); }

namespace {

// Wider than the test in hasRoomMaster, which accepts only the owner, host and manager roles.
bool isStaff(int32_t role) {
    switch (role) {
        case kRoleOwner:
        case kRoleHost:
        case kRoleManager:
        case kRoleAssistant:
        case kRoleCrown:
        case kRoleFamilyHead: return true;
        default: return false;
    }
}

}  // namespace

// The first match ends the walk part-way, so the next walk has to restart.
bool CMgrGameInfo::hasRoomMaster() {
    CMngData& data = CMngData::GetInstance();
    if (data.roomId == 0)
        return false;
    UserRecord user;
    data.RestartUserWalk();
    while (data.NextUser(user)) {
        if (user.roomIdx != data.roomId)
            continue;
        const int32_t role = GetRoomPower(data.roomId, user);
        if (role == kRoleOwner || role == kRoleHost || role == kRoleManager)
            return true;
    }
    return false;
}

void CMgrGameInfo::getRoomPlayerList(std::vector<Net::_tNetPlayerInfo>& players) {
    CMngData& data = CMngData::GetInstance();
    if (data.roomId == 0)
        return;
    UserRecord user;
    data.RestartUserWalk();
    while (data.NextUser(user)) {
        if (user.roomIdx != data.roomId)
            continue;
        MakePlayerInfo(user, player_);
        players.push_back(player_);
    }
}

void CMgrGameInfo::getRoomStaffList(std::vector<Net::_tNetPlayerInfo>& staff) {
    CMngData& data = CMngData::GetInstance();
    if (data.roomId == 0)
        return;
    UserRecord user;
    data.RestartUserWalk();
    while (data.NextUser(user)) {
        if (user.roomIdx != data.roomId || !isStaff(GetRoomPower(data.roomId, user)))
            continue;
        MakePlayerInfo(user, player_);
        staff.push_back(player_);
    }
}

bool CMgrGameInfo::isPlayerInRoom(int32_t userId) {
    CMngData& data = CMngData::GetInstance();
    // Room 0 means no current room; without this test, users whose roomIdx is 0 would count as
    // being in it.
    if (data.roomId == 0)
        return false;
    UserRecord user;
    return data.GetUser(user, userId) && user.roomIdx == data.roomId;
}

}  // namespace ac
