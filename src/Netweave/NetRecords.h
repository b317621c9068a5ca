// The records handed to the main program, built afresh from the session
// store for every call, and the room-role rules.
#pragma once

#include "DataManage.h"
#include "INet.h"

#include <vector>

namespace ac {

// Room-role codes.
enum RoomRole : int32_t {
    kRoleOwner = 1000,
    kRoleHost = 1001,
    kRoleManager = 1002,
    kRoleAssistant = 1003,
    kRoleMember = 1004,
    kRoleNone = 1005,
    kRoleSpecial = 1006,
    kRoleCrown = 1007,
    kRoleFamilyHead = 1008,
};

// 3 from 8000 users, 2 from 6000, 1 from 3000, else 0.
int32_t CrowdLevel(int32_t userCount);

void MakeLobbyInfo(const LobbyEntry& entry, Net::_tNetLobbyInfo& out);
// The main program's record of a room; false, with a log line and `out`
// the empty record, when the room's type code names no kind of room
// (Net::RoomType): such a room is refused, not shown as another kind.
bool MakeRoomInfo(const RoomRecord& room, Net::_tNetRoomInfo& out);
void MakePlayerInfo(const UserRecord& user, Net::_tNetPlayerInfo& out);
void MakeAvatarInfo(const AvatarBlock& avatar, Net::_tNetAvatarInfo& out);
void MakeRoomUserItem(const UserRecord& user, Net::_tNetRoomUserInfo& out);
void MakeRoomManageItem(const UserRecord& user, Net::_tNetRoomUserInfo& out);
void MakeRoomMemberItem(const UserRecord& user, Net::_tNetRoomMemberInfo& out);
void MakeFriendInfo(const UserRecord& user, Net::_tNetFriendInfo& out);
void MakeBlackInfo(const UserRecord& user, Net::_tNetBlackInfo& out);
void MakeRoomBlackItem(const UserRecord& user, Net::_tNetRoomBlackInfo& out);
void MakeRoomApplyItem(const UserRecord& user, Net::_tNetRoomApplyInfo& out);
void MakeFamilyInfo(const wk::FamilyEntry& family, Net::_tNetFamilyInfo& out);
void MakeGiftRecvList(std::vector<Net::_tNetGiftUserInfo>& out);
void MakeGiftSendList(std::vector<Net::_tNetGiftUserInfo>& out);
// Appends both lists interleaved: first-list server, second-list server, ...
void MakeAvServerList(const std::vector<wk::AvServerEntry>& first, const std::vector<wk::AvServerEntry>& second,
                      std::vector<Net::_tNetAvServerInfo>& out);
void MakePrivateMicItem(const UserRecord& user, Net::_tNetPrivateMicInfo& out);
// The same with the microphone's type (1 or 2, any other 0) and value (the
// entry's first int) from the user's private-microphone entry.
void MakePrivateMicItem(const UserRecord& user, const PrivateMicEntry& entry, Net::_tNetPrivateMicInfo& out);
void MakeBagInfo(const wk::PackList& entry, Net::_tNetBagInfo& out);
void MakeSongClickInfo(const wk::SongInfoList& entry, Net::_tNetSongClickInfo& out);

// The role a user shows everywhere, and his role in a given room.
int32_t GetUserPower(const UserRecord& user);
int32_t GetRoomPower(int32_t roomIdx, const UserRecord& user);

}  // namespace ac
