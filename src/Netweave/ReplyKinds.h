// The reply kinds: the key under which the response side queues a reply, a
// notice or a connection event, and under which a transaction's step waits
// for it. A kind's number also picks the tunnel that must be up while a step
// waits for it (CTransactionStore::TunnelOfKind): authentication 9, lobby 12,
// 13 and 16-69, room 72-100.
//
// To add a kind: give it a free number in its tunnel's range, push it from
// the slot that receives the reply (Response<Area>.cpp) and wait for it by
// its name.
#pragma once

enum ReplyKind : int {
    kReplyPause = -1,  // a handler-less wait that only the time-out ends
    kReplyNone = 0,    // a call step: it waits for nothing

    // Connection events of the tunnels: {first, second}.
    kReplyAuthConnect = 1,  // the authentication tunnel connected, failed or closed
    kReplyLobbyConnect = 3,
    kReplyLobbyClose = 4,  // the lobby tunnel closed or broke
    kReplyRoomConnect = 5,
    kReplyRoomClose = 6,
    kReplyLobbyRelogin = 7,  // the automatic lobby login put me back in my lobby

    kReplyAuth = 9,
    kReplyChannelList = 12,  // the channel list, or the login-time limit
    kReplyLobbyOnlineNum = 13,
    kReplyLoginLobby = 16,
    kReplyLobbyEvent107 = 17,
    kReplyUserInfo = 18,
    kReplyPartInfo = 19,
    kReplyFriendLocation = 20,
    kReplyFriendList = 21,
    kReplyLobbyBlackList = 22,
    kReplyRoomListEx = 27,
    kReplyRoomSimpleInfo = 28,
    kReplyRoomInfo = 30,
    kReplyCreateRoom = 35,
    kReplyAddFriendRequest = 37,
    kReplyAddFriendNotice = 38,
    kReplyAddBlack = 39,
    kReplyDelFriend = 40,
    kReplyDelBlack = 41,
    kReplyCreateAvatar = 42,
    kReplyChangeAvatar = 43,
    kReplyChangeNickName = 44,
    kReplyBuyPack = 45,
    kReplyBuyPackForOther = 46,
    kReplyGetPack = 47,
    kReplyDelPack = 48,
    kReplyUsePack = 49,
    kReplyOnlineTime = 51,
    kReplyShowRoomGetIncome = 52,
    kReplyRoomIncome = 53,
    kReplyNewUserTask = 54,
    kReplyTaskStep = 55,
    kReplyTaskGift = 56,
    kReplyGroupInfo = 57,
    kReplyRoomListInGroup = 58,
    kReplySystemBroadcast = 59,
    kReplySpeakerToAll = 61,
    kReplySpeakerToLobby = 62,
    kReplySongInfoList = 63,
    kReplyAvServerList = 64,
    kReplyOffLineMsg = 65,
    kReplyFamilyInfo = 66,
    kReplyUserHideInfo = 67,
    kReplyChangeUserHideInfo = 68,
    kReplyChangeUserDefaultHideInfo = 69,

    kReplyConfirmToken = 73,
    kReplyEnterRoom = 75,
    kReplyRoomAllInfo = 76,
    kReplyRoomPanelInfo = 77,
    kReplyRoomPlayerLeave = 78,
    kReplyRoomPlayerLeft = 80,
    kReplyShowRoomIncome = 83,
    kReplyRoomMember = 84,  // role replies and a member's exit
    kReplySendFlower = 85,  // flowers and fireworks
    kReplyAddDelBlack = 86,
    kReplyInviteJoinRoom = 87,
    kReplyGiftSend = 88,
    kReplyGiftRecv = 89,
    kReplyKickUserByMac = 90,
    kReplyKickUserByIp = 91,
    kReplySetOnMicTime = 92,
    kReplyOpenPrivateMic = 93,
    kReplyClosePrivateMic = 94,
    kReplyClosedPrivateMic = 95,
    kReplyWatchPrivateMic = 96,
    kReplyInviteWatchPrivateMic = 97,
    kReplyResponseInviteWatchPrivateMic = 98,
    kReplyCrownKickout = 99,
    kReplyForbidUserIp = 100,

    // The tunnels' ranges.
    kLobbyReplyFirst = 16,
    kLobbyReplyLast = 69,
    kRoomReplyFirst = 72,
    kRoomReplyLast = 100,
};
