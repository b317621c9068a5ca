// The reply kinds: the key under which the response side queues a reply, a
// notice or a connection event, and under which a transaction's step waits
// for it. A kind's number also picks the tunnel that must be up while a step
// waits for it (CTransactionStore::TunnelOfKind): authentication 9, lobby 12,
// 13 and 16-69, room 72-100.
//
// Each kind names the form of its block (Replies<Area>.h): the slots that
// push it write that form, and the steps that wait for it read it.
//
// To add a kind: give it a free number in its tunnel's range and its form
// here, push it from the slot that receives the reply (Response<Area>.cpp)
// and wait for it by its name.
#pragma once

// X(kind, number, form)
#define NETWEAVE_REPLY_KINDS(X) \
    X(kReplyAuthConnect, 1, ConnEvent) /* the authentication tunnel connected, failed or closed */ \
    X(kReplyLobbyConnect, 3, ConnEvent) \
    X(kReplyLobbyClose, 4, ConnEvent) /* the lobby tunnel closed or broke */ \
    X(kReplyRoomConnect, 5, ConnEvent) \
    X(kReplyRoomClose, 6, ConnEvent) \
    X(kReplyLobbyRelogin, 7, None) /* the automatic lobby login put me back in my lobby */ \
    X(kReplyAuth, 9, Result) \
    X(kReplyChannelList, 12, ChannelList) /* the channel list, or the login-time limit */ \
    X(kReplyLobbyOnlineNum, 13, OnlineNumbers) \
    X(kReplyLoginLobby, 16, LoginLobby) \
    X(kReplyLobbyEvent107, 17, MobileIps) \
    X(kReplyUserInfo, 18, UserInfo) \
    X(kReplyPartInfo, 19, PartInfo) \
    X(kReplyFriendLocation, 20, Location) \
    X(kReplyFriendList, 21, IdList) \
    X(kReplyLobbyBlackList, 22, IdList) \
    X(kReplyRoomListEx, 27, RoomListEx) \
    X(kReplyRoomSimpleInfo, 28, RoomSimpleInfo) \
    X(kReplyRoomInfo, 30, RoomInfo) \
    X(kReplyCreateRoom, 35, CreatedRoom) \
    X(kReplyAddFriendRequest, 37, ResultId) \
    X(kReplyAddFriendNotice, 38, ResultId) \
    X(kReplyAddBlack, 39, ResultId) \
    X(kReplyDelFriend, 40, ResultId) \
    X(kReplyDelBlack, 41, ResultId) \
    X(kReplyCreateAvatar, 42, Result) \
    X(kReplyChangeAvatar, 43, Result) \
    X(kReplyChangeNickName, 44, NickName) \
    X(kReplyBuyPack, 45, BuyPack) \
    X(kReplyBuyPackForOther, 46, Present) \
    X(kReplyGetPack, 47, Pack) \
    X(kReplyDelPack, 48, ResultId) \
    X(kReplyUsePack, 49, ResultId) \
    X(kReplyOnlineTime, 51, OnlineTime) \
    X(kReplyShowRoomGetIncome, 52, IncomeRows) \
    X(kReplyRoomIncome, 53, Result) \
    X(kReplyNewUserTask, 54, NewUserTask) \
    X(kReplyTaskStep, 55, TaskStep) \
    X(kReplyTaskGift, 56, TaskGift) \
    X(kReplyGroupInfo, 57, Groups) \
    X(kReplyRoomListInGroup, 58, GroupRooms) \
    X(kReplySystemBroadcast, 59, SystemBroadcast) \
    X(kReplySpeakerToAll, 61, SpeakerReply) \
    X(kReplySpeakerToLobby, 62, SpeakerReply) \
    X(kReplySongInfoList, 63, SongList) \
    X(kReplyAvServerList, 64, AvServers) \
    X(kReplyOffLineMsg, 65, OfflineMessages) \
    X(kReplyFamilyInfo, 66, Families) \
    X(kReplyUserHideInfo, 67, HideList) \
    X(kReplyChangeUserHideInfo, 68, Result) \
    X(kReplyChangeUserDefaultHideInfo, 69, Result) \
    X(kReplyConfirmToken, 73, Result) \
    X(kReplyEnterRoom, 75, EnterRoom) \
    X(kReplyRoomAllInfo, 76, RoomAllInfo) \
    X(kReplyRoomPanelInfo, 77, PanelInfo) \
    X(kReplyRoomPlayerLeave, 78, User) \
    X(kReplyRoomPlayerLeft, 80, User) \
    X(kReplyShowRoomIncome, 83, Number) \
    X(kReplyRoomMember, 84, RoleReply)  /* role replies and a member's exit */ \
    X(kReplySendFlower, 85, SendFlower) /* flowers and fireworks */ \
    X(kReplyAddDelBlack, 86, BlackListChange) \
    X(kReplyInviteJoinRoom, 87, Invite) \
    X(kReplyGiftSend, 88, GiftRows) \
    X(kReplyGiftRecv, 89, GiftRows) \
    X(kReplyKickUserByMac, 90, IdResult) \
    X(kReplyKickUserByIp, 91, IdResult) \
    X(kReplySetOnMicTime, 92, IdResult) \
    X(kReplyOpenPrivateMic, 93, OpenEntry) \
    X(kReplyClosePrivateMic, 94, ResultId) \
    X(kReplyClosedPrivateMic, 95, ClosedEntry) \
    X(kReplyWatchPrivateMic, 96, OwnerEntry) \
    X(kReplyInviteWatchPrivateMic, 97, FailCode) \
    X(kReplyResponseInviteWatchPrivateMic, 98, OwnerEntry) \
    X(kReplyCrownKickout, 99, CrownKickout) \
    X(kReplyForbidUserIp, 100, IdResult)

enum ReplyKind : int {
    kReplyPause = -1,  // a handler-less wait that only the time-out ends
    kReplyNone = 0,    // a call step: it waits for nothing
#define NETWEAVE_REPLY_KIND_ENUM(kind, number, form) kind = number,
    NETWEAVE_REPLY_KINDS(NETWEAVE_REPLY_KIND_ENUM)
#undef NETWEAVE_REPLY_KIND_ENUM

    // The tunnels' ranges.
    kLobbyReplyFirst = 16,
    kLobbyReplyLast = 69,
    kRoomReplyFirst = 72,
    kRoomReplyLast = 100,
};
