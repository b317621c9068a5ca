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
// 38 always carry the add-friend answer and notice handlers).
#define NETWEAVE_RESPONSE_HANDLERS(X) \
    X(OnAddBlack) \
    X(OnAddDelBlack) \
    X(OnAllowRoomAllChat) \
    X(OnAllowRoomAllChatNotice) \
    X(OnApplyAddFriend) \
    X(OnAuditAddApplyNotice_Listener) \
    X(OnAuditAddApplyNotice_Net) \
    X(OnAuth) \
    X(OnAuthClose) \
    X(OnAuthTunnelError) \
    X(OnAvServerAddress) \
    X(OnBuyPack) \
    X(OnBuyPackForOther) \
    X(OnChangeAvatar) \
    X(OnChangeNickName) \
    X(OnChangeUserDefaultHideInfo) \
    X(OnChangeUserHideInfo) \
    X(OnChatMessage) \
    X(OnClosedPrivateMicNotice) \
    X(OnClubChat) \
    X(OnConfirmToken) \
    X(OnConnectAuth) \
    X(OnConnectAuthError) \
    X(OnConnectLobby) \
    X(OnConnectLobbyError) \
    X(OnConnectRoom) \
    X(OnConnectRoomError) \
    X(OnCreateAvatar) \
    X(OnCreateRoom) \
    X(OnDelBlack) \
    X(OnDelFriend) \
    X(OnDelPack) \
    X(OnDiceNotice) \
    X(OnDiceStart) \
    X(OnDiceTimes) \
    X(OnEnterRoom) \
    X(OnExitRoomMember) \
    X(OnFamilyInfo) \
    X(OnFireworksNotice) \
    X(OnFlowerNotice) \
    X(OnForbidUserIp) \
    X(OnGetAvServerList) \
    X(OnGetChannellist) \
    X(OnGetFriendList) \
    X(OnGetGiftRecv) \
    X(OnGetGiftSend) \
    X(OnGetGiftTopList) \
    X(OnGetGroupInfo) \
    X(OnGetKtvRoomInfo) \
    X(OnGetLobbyBlackList) \
    X(OnGetLobbyOnlineNum) \
    X(OnGetNewUserTask) \
    X(OnGetOffLineMsg) \
    X(OnGetOnlineTime) \
    X(OnGetPack) \
    X(OnGetPartInfo) \
    X(OnGetRoomIncome) \
    X(OnGetRoomInfo) \
    X(OnGetRoomListEx) \
    X(OnGetRoomListInGroup) \
    X(OnGetRoomPanelInfo) \
    X(OnGetRoomSimpleInfo) \
    X(OnGetRoomSimpleInfoEx) \
    X(OnGetRoomSortInGroup) \
    X(OnGetSongInfoList) \
    X(OnGetTmpRoomInfo) \
    X(OnGetUserHideInfo) \
    X(OnGetUserInfo) \
    X(OnGetUserSeel) \
    X(OnGetWaitMicList) \
    X(OnGiftRunway) \
    X(OnGmIdxNotice) \
    X(OnGoldSilverChanged_Listener) \
    X(OnGoldSilverChanged_Net) \
    X(OnGroupNumNotice) \
    X(OnInviteJoinRoom) \
    X(OnInviteJoinRoomNotice_Data) \
    X(OnInviteJoinRoomNotice_Listener) \
    X(OnInviteWatchPrivateMicNotice) \
    X(OnItemNotice) \
    X(OnKickSomeOneNotice) \
    X(OnKickUserByIp) \
    X(OnKickUserByMac) \
    X(OnKtvGetUserNum) \
    X(OnLevelExp_Listener) \
    X(OnLevelExp_Net) \
    X(OnLevelUp) \
    X(OnLobbyClose) \
    X(OnLobbyEvent100) \
    X(OnLobbyEvent1000) \
    X(OnLobbyEvent1005_Data) \
    X(OnLobbyEvent1005_Listener1) \
    X(OnLobbyEvent1005_Listener2) \
    X(OnLobbyEvent1005_Reply) \
    X(OnLobbyEvent1005_Request) \
    X(OnLobbyEvent1007) \
    X(OnLobbyEvent1012) \
    X(OnLobbyEvent107) \
    X(OnLobbyEvent108) \
    X(OnLobbyEvent109) \
    X(OnLobbyEvent51_Listener) \
    X(OnLobbyEvent51_Reply) \
    X(OnLobbyEvent53) \
    X(OnLobbyEvent54A_Listener) \
    X(OnLobbyEvent54A_Net) \
    X(OnLobbyEvent54B_Listener) \
    X(OnLobbyEvent54B_Net) \
    X(OnLobbyEvent54C_Listener) \
    X(OnLobbyEvent54C_Net) \
    X(OnLobbyEvent86_Listener) \
    X(OnLobbyEvent86_Request) \
    X(OnLobbyIdxMessage) \
    X(OnLobbyResult95) \
    X(OnLobbyRoomIdxNotice) \
    X(OnLobbyTunnelError) \
    X(OnLoginLobby) \
    X(OnLoginTimeLimit) \
    X(OnLotteryNotice_Data) \
    X(OnLotteryNotice_Listener) \
    X(OnLuckyGift) \
    X(OnLuckyGiftNotice) \
    X(OnModifyRoomName) \
    X(OnModifyRoomNameNotice) \
    X(OnMonthChargeGold) \
    X(OnOnMic_Listener) \
    X(OnOnMic_Net) \
    X(OnOpenRoomPrivateMicFlag) \
    X(OnPackReceived) \
    X(OnPackTimeout) \
    X(OnPrivateMicCloseNotice) \
    X(OnPrivateMicOpenNotice_Listener) \
    X(OnPrivateMicOpenNotice_Net) \
    X(OnPrivateMicWatchNotice) \
    X(OnQueryFriendLocation) \
    X(OnRecvFlowerCountNotice) \
    X(OnRecvFlowerCount_Listener) \
    X(OnRecvFlowerCount_Net) \
    X(OnRecvPcData) \
    X(OnRelationNotice2_Listener) \
    X(OnRelationNotice2_Net) \
    X(OnRelationNotice33_Listener) \
    X(OnRelationNotice33_Net) \
    X(OnRelationNotice34_Listener) \
    X(OnRelationNotice34_Net) \
    X(OnRelationNotice3_Listener) \
    X(OnRelationNotice3_Net) \
    X(OnResponseInviteWatchPrivateMicReject) \
    X(OnRoomClose) \
    X(OnRoomDeleted) \
    X(OnRoomEvent1113) \
    X(OnRoomEvent1114) \
    X(OnRoomIdxNotice1101) \
    X(OnRoomIdxNotice1108) \
    X(OnRoomIdxNotice1109) \
    X(OnRoomIdxNotice1117_Listener) \
    X(OnRoomIdxNotice1117_Net) \
    X(OnRoomMemberNotice1095) \
    X(OnRoomNoticeMessage) \
    X(OnRoomPlayerEnter_First) \
    X(OnRoomPlayerEnter_Second) \
    X(OnRoomPlayerLeave) \
    X(OnRoomPlayerLeave_78) \
    X(OnRoomPlayerLeave_80) \
    X(OnRoomPrivateMicFlagNotice) \
    X(OnRoomPublicChat) \
    X(OnRoomResult1131) \
    X(OnRoomScoreResult) \
    X(OnRoomSpeakerMessage) \
    X(OnRoomTunnelError) \
    X(OnSeabedGameResult) \
    X(OnSeabedGameRoomResult) \
    X(OnSendFireworks) \
    X(OnSendFlower) \
    X(OnSendGameHandle) \
    X(OnSendSpeakerToAll) \
    X(OnSendSpeakerToLobby) \
    X(OnServerAddressNotice) \
    X(OnSetGetMicSwitch) \
    X(OnSetGetMicSwitchNotice) \
    X(OnSetOnMicSwitch) \
    X(OnSetOnMicSwitchNotice) \
    X(OnSetOnMicTemainTime) \
    X(OnSetRoomAffiche) \
    X(OnSetRoomAfficheNotice) \
    X(OnSetRoomLogo) \
    X(OnSetRoomMember) \
    X(OnSetRoomMemberNotice_Listener) \
    X(OnSetRoomMemberNotice_Net) \
    X(OnSetRoomPassword) \
    X(OnSetRoomPasswordNotice) \
    X(OnSetRoomPeside) \
    X(OnSetRoomPesideAssistant) \
    X(OnSetRoomPesideAssistantNotice_Listener) \
    X(OnSetRoomPesideAssistantNotice_Net) \
    X(OnSetRoomPesideNotice_Listener) \
    X(OnSetRoomPesideNotice_Net) \
    X(OnSetRoomPrivate) \
    X(OnSetRoomPrivateNotice) \
    X(OnSetRoomSalutatory) \
    X(OnSetRoomSalutatoryNotice) \
    X(OnSetRoomSubHost) \
    X(OnSetRoomSubHostNotice_Listener) \
    X(OnSetRoomSubHostNotice_Net) \
    X(OnSetRoomSwitch) \
    X(OnSetRoomSwitchNotice) \
    X(OnSetUserInOutSwitch) \
    X(OnSetUserInOutSwitchNotice) \
    X(OnShowRoomGetIncome) \
    X(OnShowRoomIncome) \
    X(OnSingerLevel) \
    X(OnSpeakerMessage) \
    X(OnSystemAnnouncement) \
    X(OnSystemBroadcast) \
    X(OnTaskGift) \
    X(OnTaskStep) \
    X(OnTopMusicScore_Listener) \
    X(OnTopMusicScore_Net) \
    X(OnUnchainMember) \
    X(OnUnchainMemberNotice_Listener) \
    X(OnUnchainMemberNotice_Net) \
    X(OnUpLossNotice) \
    X(OnUpdateAvConfig) \
    X(OnUpdateSong) \
    X(OnUsePack) \
    X(OnUserHideChanged_Listener1) \
    X(OnUserHideChanged_Listener2) \
    X(OnUserHideChanged_Net) \
    X(OnUserLogeNotice) \
    X(OnUserStateNotice_Listener) \
    X(OnUserStateNotice_Net) \
    X(OnVersionIdNotice_Listener1) \
    X(OnVersionIdNotice_Listener2) \
    X(OnVersionIdNotice_Net) \
    X(OnVipLevel_Listener) \
    X(OnVipLevel_Net) \
    X(OnWatchPrivateMicRequestNotice) \
    X(OnWealthLevel) \
    X(RecvAddFriend) \
    X(RecvAddFriendNotice)

enum class HandlerId : int {
#define NETWEAVE_HANDLER_ENUM(name) name,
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
