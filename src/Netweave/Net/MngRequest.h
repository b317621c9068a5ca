// The request steps: the one place where transactions talk to the wire
// client. Each step reads its values from the step's parameters (a missing
// value reads as 0, a text as empty), calls one request (a few walk a list)
// and, when the wire client refuses to queue it, fails the transaction with a
// result code. Replies are taken by the waiting steps pushed below.
//
// A network command of an area (Auth, Connect, Lobby, LobbyRooms, Room,
// RoomManage) lives in the files of that area at every layer: its request in
// Wirekit/RequestMembers.h and Wirekit/Requests<Area>.cpp, its reply's decoder
// in Wirekit/Decoders<Area>.cpp with its slot in Wirekit/ResponseBase.h, its
// step here (NETWEAVE_REQUEST_STEPS) and in Net/Requests<Area>.cpp, its reply
// form, handler id and kind in Replies<Area>.h, the slot's intake in
// Response<Area>.cpp (see ResponseIntake.h), its handler in
// NetThings_<Area>.cpp, and the command's slot in INet.h with its body among
// the commands of UI/.
#pragma once

#include "ThingsManage.h"

#include <cstdint>
#include <string>

class RequestBase;

namespace ac {

// The plug-in's one request object.
RequestBase& GetRequestBase();

struct CMngRequest {
// clang-format off
#define NETWEAVE_REQUEST_STEPS(X)                                                              \
    X(SendChatToRoom) X(SendChatToUser) X(SendChatToClub) X(SendSpeakerToAll)                  \
    X(SendSpeakerToLobby) X(SendRoomNotice) X(ConfirmToken) X(DisConnectRoom) X(DisConnectLobby) \
    X(ConnectAuth) X(ConnectLobby) X(ConnectRoom) X(CheckAuthConnect) X(CheckLobbyConnect)     \
    X(CheckRoomConnect) X(Auth) X(LoginLobby) X(GetChannellist) X(GetPartInfo)                 \
    X(GetSystemBroad) X(GetPack) X(GetUserInfo) X(GetUserHideInfo) X(ChangeUserHideInfo)       \
    X(ChangeUserDefaultHideInfo) X(AddFriend) X(ApplyAddFriend) X(AddBlack) X(DelBlack)        \
    X(DelFriend) X(QueryFriendLocation) X(GetFriendListWithoutUserInfo)                       \
    X(GetBlackListWithoutUserInfo) X(GetOffLineMsg) X(GetUserSpeakerInfo) X(GetFamilyInfo)     \
    X(GetGroupInfo) X(GetGiftInfo) X(GetGiftTopList) X(GetOnlineTime) X(GetUserSeel)           \
    X(GetAvServerList) X(SendSysteInfo) X(GetNewUserTask) X(TaskStep) X(UsePack) X(DelPack)    \
    X(BuyPack) X(ChangeNickName) X(CreateAvatar) X(ChangeAvatar) X(CreateRoom)                 \
    X(GetRoomSimpleInfo) X(GetRoomSimpleInfoEx) X(GetRoomListEx) X(GetRoomSortInGroup)         \
    X(GetRoomListInGroup) X(GetSongInfoList) X(RefreshRoomInfo) X(EnterRoom)                   \
    X(GetRoomAllInfomation) X(GetRoomPanelInfo) X(RoomScore) X(RoomKickSomeOne) X(SetRoomPower) \
    X(AddDelBlack) X(ForbidUserIp) X(CrownKickoutSomeOne) X(KickUserByIp) X(KickUserByMac)     \
    X(InviteJoinRoom) X(ReInviteJoinRoom) X(GetGiftSend) X(GetGiftRecv) X(GetRoomIncome)       \
    X(ShowRoomGetIncome) X(ShowRoomIncome) X(SetOnMicTemainTime) X(SendSongRemnantsTime)       \
    X(SendPcData) X(OpenPrivateMic) X(ClosePrivateMic) X(ClosedPrivateMic)                     \
    X(RequestWatchPrivateMic) X(ResponseWatchPrivateMic) X(InviteWatchPrivateMic)             \
    X(ResponseInviteWatchPrivateMic) X(UpdateSong) X(SingerScores) X(SendGameHandle)          \
    X(SetDiceNum) X(DiceStart) X(DiceOpen) X(Uploss) X(GetKtvRoomInfo)
    // clang-format on

#define NETWEAVE_REQUEST_DECLARE(name) static void name(CBaseTransaction& view, CParamManage* params);
    NETWEAVE_REQUEST_STEPS(NETWEAVE_REQUEST_DECLARE)
#undef NETWEAVE_REQUEST_DECLARE

    // The address and port the last connection step asked for (also logged).
    static std::string lastHost;
    static uint16_t lastPort;

    // The process-wide lobby and room connect retry counters.
    static int lobbyRetries;
    static int roomRetries;
};

}  // namespace ac
