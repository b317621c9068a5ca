// Step handlers that the plug-in's flows name by purpose. The machinery here
// (timer events, the response intake) pushes them; the modules that implement
// them register them, before the wire client starts, with SetHandler or a
// HandlerRegistrar at file scope. A handler that nobody registered is null:
// its call step runs as a step that does nothing, its pushed reply item only
// serves the transactions that wait for its kind.
#pragma once

#include "ThingsManage.h"

namespace ac {

#define NETWEAVE_TIMER_HANDLERS(X) \
    X(AuthConnectRequest)      /* request view: authentication connect */ \
    X(RoomSimpleInfoRequest)   /* request view: simple room information */ \
    X(RoomSimpleInfoExRequest) /* request view: extended room information */ \
    X(RoomInfoReply)           /* network view: room-information reply (kind 28) */ \
    X(RoomListListenerFirst)   /* listener view: after the room lists */ \
    X(RoomListListenerSecond)  /* listener view */ \
    X(MachineUsageReport)      /* listener view: the machine-usage report */ \
    X(GroupInfoRequest)        /* request view: the room-group information */ \
    X(GroupInfoReply)          /* network view: its reply (kind 57) */ \
    X(LocationRequest)         /* request view: a user's location */ \
    X(LocationReply)           /* network view: its reply (kind 20) */ \
    X(RoomListItemListener)    /* listener view: re-reports a room of the list */ \
    X(SongInfoListener)        /* listener view: reports the songs already held */

// The handlers of the response intake, named after the slot that queues them
// (a slot with several steps: one per step, suffixed by its view; kinds 37 and
// 38 always carry the add-friend answer and notice handlers), each with the
// form of the block it gets (Replies<Area>.h): X(handler, form).
#define NETWEAVE_RESPONSE_HANDLERS(X) \
    X(OnAddBlack, ResultId) \
    X(OnAddDelBlack, BlackListChange) \
    X(OnAllowRoomAllChat, SettingReply) \
    X(OnAllowRoomAllChatNotice, RoomInfoNotice) \
    X(OnApplyAddFriend, User) \
    X(OnAuditAddApplyNotice_Listener, OptionalUser) \
    X(OnAuditAddApplyNotice_Net, ClubNotice) \
    X(OnAuth, Result) \
    X(OnAuthClose, ConnEvent) \
    X(OnAuthTunnelError, ConnEvent) \
    X(OnAvServerAddress, AvAddresses) \
    X(OnBuyPack, BuyPack) \
    X(OnBuyPackForOther, Present) \
    X(OnChangeAvatar, Result) \
    X(OnChangeNickName, NickName) \
    X(OnChangeUserDefaultHideInfo, Result) \
    X(OnChangeUserHideInfo, Result) \
    X(OnChatMessage, ChatLine) \
    X(OnClosedPrivateMicNotice, User) \
    X(OnClubChat, ClubChat) \
    X(OnConfirmToken, Result) \
    X(OnConnectAuth, ConnEvent) \
    X(OnConnectAuthError, ConnEvent) \
    X(OnConnectLobby, ConnEvent) \
    X(OnConnectLobbyError, ConnEvent) \
    X(OnConnectRoom, ConnEvent) \
    X(OnConnectRoomError, ConnEvent) \
    X(OnCreateAvatar, Result) \
    X(OnCreateRoom, CreatedRoom) \
    X(OnDelBlack, ResultId) \
    X(OnDelFriend, ResultId) \
    X(OnDelPack, ResultId) \
    X(OnDiceNotice, DiceNotice) \
    X(OnDiceStart, Dice) \
    X(OnDiceTimes, DiceTimes) \
    X(OnEnterRoom, EnterRoom) \
    X(OnExitRoomMember, RoleReply) \
    X(OnFamilyInfo, Families) \
    X(OnFireworksNotice, FlowerNotice) \
    X(OnFlowerNotice, FlowerNotice) \
    X(OnForbidUserIp, IdResult) \
    X(OnGetAvServerList, AvServers) \
    X(OnGetChannellist, ChannelList) \
    X(OnGetFriendList, IdList) \
    X(OnGetGiftRecv, GiftRows) \
    X(OnGetGiftSend, GiftRows) \
    X(OnGetGiftTopList, GiftTop) \
    X(OnGetGroupInfo, Groups) \
    X(OnGetKtvRoomInfo, KtvRoomState) \
    X(OnGetLobbyBlackList, IdList) \
    X(OnGetLobbyOnlineNum, OnlineNumbers) \
    X(OnGetNewUserTask, NewUserTask) \
    X(OnGetOffLineMsg, OfflineMessages) \
    X(OnGetOnlineTime, OnlineTime) \
    X(OnGetPack, Pack) \
    X(OnGetPartInfo, PartInfo) \
    X(OnGetRoomIncome, Result) \
    X(OnGetRoomInfo, RoomInfo) \
    X(OnGetRoomListEx, RoomListEx) \
    X(OnGetRoomListInGroup, GroupRooms) \
    X(OnGetRoomPanelInfo, PanelInfo) \
    X(OnGetRoomSimpleInfo, RoomSimpleInfo) \
    X(OnGetRoomSimpleInfoEx, RoomSimpleInfo) \
    X(OnGetRoomSortInGroup, RoomSorts) \
    X(OnGetSongInfoList, SongList) \
    X(OnGetTmpRoomInfo, CreatedRoom) \
    X(OnGetUserHideInfo, HideList) \
    X(OnGetUserInfo, UserInfo) \
    X(OnGetUserSeel, Seal) \
    X(OnGetWaitMicList, Ids) \
    X(OnGiftRunway, GiftRunway) \
    X(OnGmIdxNotice, GmNotice) \
    X(OnGoldSilverChanged_Listener, None) \
    X(OnGoldSilverChanged_Net, Coins) \
    X(OnGroupNumNotice, Number) \
    X(OnInviteJoinRoom, Invite) \
    X(OnInviteJoinRoomNotice_Data, User) \
    X(OnInviteJoinRoomNotice_Listener, User) \
    X(OnInviteWatchPrivateMicNotice, User) \
    X(OnItemNotice, RoomId) \
    X(OnKickSomeOneNotice, Kick) \
    X(OnKickUserByIp, IdResult) \
    X(OnKickUserByMac, IdResult) \
    X(OnKtvGetUserNum, KtvUserCount) \
    X(OnLevelExp_Listener, OptionalUser) \
    X(OnLevelExp_Net, LevelExp) \
    X(OnLevelUp, LevelUp) \
    X(OnLobbyClose, ConnEvent) \
    X(OnLobbyEvent100, None) \
    X(OnLobbyEvent1000, Raw) \
    X(OnLobbyEvent1005_Data, OptionalUser) \
    X(OnLobbyEvent1005_Listener1, None) \
    X(OnLobbyEvent1005_Listener2, None) \
    X(OnLobbyEvent1005_Reply, None) \
    X(OnLobbyEvent1005_Request, None) \
    X(OnLobbyEvent1007, None) \
    X(OnLobbyEvent1012, None) \
    X(OnLobbyEvent107, MobileIps) \
    X(OnLobbyEvent108, Domains) \
    X(OnLobbyEvent109, Number) \
    X(OnLobbyEvent51_Listener, None) \
    X(OnLobbyEvent51_Reply, None) \
    X(OnLobbyEvent53, ClubNotice) \
    X(OnLobbyEvent54A_Listener, OptionalUser) \
    X(OnLobbyEvent54A_Net, ClubNotice) \
    X(OnLobbyEvent54B_Listener, OptionalUser) \
    X(OnLobbyEvent54B_Net, ClubNotice) \
    X(OnLobbyEvent54C_Listener, OptionalUser) \
    X(OnLobbyEvent54C_Net, ClubNotice) \
    X(OnLobbyEvent86_Listener, None) \
    X(OnLobbyEvent86_Request, None) \
    X(OnLobbyIdxMessage, ChatLine) \
    X(OnLobbyResult95, Result) \
    X(OnLobbyRoomIdxNotice, RoomId) \
    X(OnLobbyTunnelError, ConnEvent) \
    X(OnLoginLobby, LoginLobby) \
    X(OnLoginTimeLimit, ChannelList) \
    X(OnLotteryNotice_Data, User) \
    X(OnLotteryNotice_Listener, Lottery) \
    X(OnLuckyGift, LuckyGift) \
    X(OnLuckyGiftNotice, LuckyGift) \
    X(OnModifyRoomName, PlainReply) \
    X(OnModifyRoomNameNotice, RoomInfoNotice) \
    X(OnMonthChargeGold, Number) \
    X(OnOnMic_Listener, OnMic) \
    X(OnOnMic_Net, OnMic) \
    X(OnOpenRoomPrivateMicFlag, PrivateMicFlag) \
    X(OnPackReceived, GoodsReceived) \
    X(OnPackTimeout, Ids) \
    X(OnPrivateMicCloseNotice, User) \
    X(OnPrivateMicOpenNotice_Listener, UserValue) \
    X(OnPrivateMicOpenNotice_Net, UserValue) \
    X(OnPrivateMicWatchNotice, PrivateMicWatch) \
    X(OnQueryFriendLocation, Location) \
    X(OnRecvFlowerCountNotice, Number) \
    X(OnRecvFlowerCount_Listener, Number) \
    X(OnRecvFlowerCount_Net, Number) \
    X(OnRecvPcData, Statistics) \
    X(OnRelationNotice2_Listener, OptionalUser) \
    X(OnRelationNotice2_Net, Location) \
    X(OnRelationNotice33_Listener, OptionalUser) \
    X(OnRelationNotice33_Net, Location) \
    X(OnRelationNotice34_Listener, OptionalUser) \
    X(OnRelationNotice34_Net, Location) \
    X(OnRelationNotice3_Listener, OptionalUser) \
    X(OnRelationNotice3_Net, Location) \
    X(OnResponseInviteWatchPrivateMicReject, UserValue) \
    X(OnRoomClose, ConnEvent) \
    X(OnRoomDeleted, RoomInfoNotice) \
    X(OnRoomEvent1113, None) \
    X(OnRoomEvent1114, None) \
    X(OnRoomIdxNotice1101, RoomInfoNotice) \
    X(OnRoomIdxNotice1108, UserValue) \
    X(OnRoomIdxNotice1109, UserValue) \
    X(OnRoomIdxNotice1117_Listener, OptionalUser) \
    X(OnRoomIdxNotice1117_Net, ClubNotice) \
    X(OnRoomMemberNotice1095, User) \
    X(OnRoomNoticeMessage, RoomNotice) \
    X(OnRoomPlayerEnter_First, PlayerEnter) \
    X(OnRoomPlayerEnter_Second, User) \
    X(OnRoomPlayerLeave, User) \
    X(OnRoomPlayerLeave_78, User) \
    X(OnRoomPlayerLeave_80, User) \
    X(OnRoomPrivateMicFlagNotice, RoomInfoNotice) \
    X(OnRoomPublicChat, RoomChat) \
    X(OnRoomResult1131, UserValue) \
    X(OnRoomScoreResult, ScoreResult) \
    X(OnRoomSpeakerMessage, RoomSpeaker) \
    X(OnRoomTunnelError, ConnEvent) \
    X(OnSeabedGameResult, LobbyGameReward) \
    X(OnSeabedGameRoomResult, RoomGameReward) \
    X(OnSendFireworks, SendFlower) \
    X(OnSendFlower, SendFlower) \
    X(OnSendGameHandle, GameInfo) \
    X(OnSendSpeakerToAll, SpeakerReply) \
    X(OnSendSpeakerToLobby, SpeakerReply) \
    X(OnServerAddressNotice, LogServer) \
    X(OnSetGetMicSwitch, SettingReply) \
    X(OnSetGetMicSwitchNotice, RoomInfoNotice) \
    X(OnSetOnMicSwitch, SettingReply) \
    X(OnSetOnMicSwitchNotice, RoomInfoNotice) \
    X(OnSetOnMicTemainTime, IdResult) \
    X(OnSetRoomAffiche, PlainReply) \
    X(OnSetRoomAfficheNotice, RoomInfoNotice) \
    X(OnSetRoomLogo, PlainReply) \
    X(OnSetRoomMember, RoleReply) \
    X(OnSetRoomMemberNotice_Listener, OptionalUser) \
    X(OnSetRoomMemberNotice_Net, RoleNotice) \
    X(OnSetRoomPassword, PlainReply) \
    X(OnSetRoomPasswordNotice, RoomInfoNotice) \
    X(OnSetRoomPeside, RoleReply) \
    X(OnSetRoomPesideAssistant, RoleReply) \
    X(OnSetRoomPesideAssistantNotice_Listener, OptionalUser) \
    X(OnSetRoomPesideAssistantNotice_Net, RoleNotice) \
    X(OnSetRoomPesideNotice_Listener, OptionalUser) \
    X(OnSetRoomPesideNotice_Net, RoleNotice) \
    X(OnSetRoomPrivate, SettingReply) \
    X(OnSetRoomPrivateNotice, RoomInfoNotice) \
    X(OnSetRoomSalutatory, PlainReply) \
    X(OnSetRoomSalutatoryNotice, RoomInfoNotice) \
    X(OnSetRoomSubHost, RoleReply) \
    X(OnSetRoomSubHostNotice_Listener, OptionalUser) \
    X(OnSetRoomSubHostNotice_Net, RoleNotice) \
    X(OnSetRoomSwitch, SettingReply) \
    X(OnSetRoomSwitchNotice, RoomInfoNotice) \
    X(OnSetUserInOutSwitch, SettingReply) \
    X(OnSetUserInOutSwitchNotice, RoomInfoNotice) \
    X(OnShowRoomGetIncome, IncomeRows) \
    X(OnShowRoomIncome, Number) \
    X(OnSingerLevel, Level) \
    X(OnSpeakerMessage, Speaker) \
    X(OnSystemAnnouncement, Announcement) \
    X(OnSystemBroadcast, SystemBroadcast) \
    X(OnTaskGift, TaskGift) \
    X(OnTaskStep, TaskStep) \
    X(OnTopMusicScore_Listener, TopScore) \
    X(OnTopMusicScore_Net, TopScore) \
    X(OnUnchainMember, RoleReply) \
    X(OnUnchainMemberNotice_Listener, OptionalUser) \
    X(OnUnchainMemberNotice_Net, ClubNotice) \
    X(OnUpLossNotice, LossRate) \
    X(OnUpdateAvConfig, AvConfig) \
    X(OnUpdateSong, None) \
    X(OnUsePack, ResultId) \
    X(OnUserHideChanged_Listener1, OptionalUser) \
    X(OnUserHideChanged_Listener2, OptionalUser) \
    X(OnUserHideChanged_Net, HideChange) \
    X(OnUserLogeNotice, UserLoge) \
    X(OnUserStateNotice_Listener, OptionalUser) \
    X(OnUserStateNotice_Net, UserState) \
    X(OnVersionIdNotice_Listener1, None) \
    X(OnVersionIdNotice_Listener2, None) \
    X(OnVersionIdNotice_Net, GroupVersion) \
    X(OnVipLevel_Listener, OptionalUser) \
    X(OnVipLevel_Net, VipLevel) \
    X(OnWatchPrivateMicRequestNotice, User) \
    X(OnWealthLevel, Level) \
    X(RecvAddFriend, ResultId) \
    X(RecvAddFriendNotice, ResultId)

enum class HandlerId : int {
#define NETWEAVE_HANDLER_ENUM(name, ...) name,
    NETWEAVE_TIMER_HANDLERS(NETWEAVE_HANDLER_ENUM) NETWEAVE_RESPONSE_HANDLERS(NETWEAVE_HANDLER_ENUM)
#undef NETWEAVE_HANDLER_ENUM
        Count
};

StepHandler GetHandler(HandlerId id);
void SetHandler(HandlerId id, StepHandler handler);

struct HandlerRegistrar {
    HandlerRegistrar(HandlerId id, StepHandler handler) { SetHandler(id, handler); }
};

// Whether my user is the host or the singer on the microphone now (kept by
// the microphone-queue object, which registers the check). Null: no.
using OnMicCheck = bool (*)();
void SetOnMicCheck(OnMicCheck check);
bool IsMeOnMic();

}  // namespace ac
