// The callback interface of the wire client. The user of the library derives
// from ResponseBase and hands one instance to RequestBase::SetResponseHandle.
//
// Every call comes on the network thread, one at a time, with no lock held and
// never from inside a RequestBase call. Pointer arguments point into buffers
// of the decoder that are reused or freed as soon as the call returns: copy
// what you need before returning.
//
// Argument conventions: `ret` 0 for success, -1 (or the server's own negative
// status) for failure; `code` the result code (1000-1005 authentication,
// 2000-2048 lobby, 3000-3052 room, 9999 time-out of a pending request); `key`
// the first argument of the RequestBase method, returned unchanged; `text`,
// `len` bytes copied from a wire string (not zero-terminated unless the
// message says so); record pointers point to records filled in wire order;
// `count` and a pointer give a list of `count` records.
#pragma once

#include "WirekitApi.h"

namespace wk {
// Records passed to the callbacks. They are defined, field by field in wire
// order, in Wirekit/Records.h beside this header; the interface only needs
// their names.
struct ApplyList;
struct ApprovalResult;
struct AvServerAddress;
struct AvServerEntry;
struct ChannelList;
struct ClubApplyNotice;
struct ClubInfo;
struct ClubList;
struct CreatedRoom;
struct EnterRoomResult;
struct FamilyEntry;
struct FlowerNotice;
struct GiftRow;
struct GiftRunway;
struct GiftTopList;
struct GroupEntry;
struct IdList;
struct IdxFlag;
struct IncomeRow;
struct Lobby107Entry;
struct Lobby108Entry;
struct Lobby108First;
struct LobbyInfo;
struct LoginLobbyInfo;
struct MicMove;
struct OfflineMessage;
struct OnMicInfo;
struct OnlineList;
struct PackList;
struct PartInfo;
struct PkMicInfo;
struct RelationNotice;
struct RoomAllInfo;
struct RoomInfo;
struct RoomList;
struct RoomListEx;
struct RoomManagerNotice;
struct RoomMemberListHeader;
struct RoomPanelInfo;
struct RoomPlayerEnter;
struct RoomSimpleExList;
struct RoomSimpleList;
struct RoomSortList;
struct SongInfoList;
struct UserHideList;
struct UserRecord;
struct WaitMicInfo;
}  // namespace wk

// The slots, in order: X(slot, name, (arguments)).
#define WIREKIT_RESPONSE_SLOTS(X) \
    X(0, OnLobbyIdxMessage, (int ret, int idx, const char* text, int len, int value)) \
    X(1, OnChatMessage, (int ret, int idx, const char* text, int len, int value)) \
    X(2, OnClubChat, (int ret, int idx, const char* text, int len)) \
    X(3, OnRoomPublicChat, (int ret, int code, int idx, const char* text, int len, int value)) \
    X(4, OnSpeakerMessage, (int ret, int kind, int from, const char* text, int len)) \
    X(5, OnRoomSpeakerMessage, (int ret, int from_idx, const char* text, int len, int time, int room_id)) \
    X(6, OnGiftRunway, (int ret, const wk::GiftRunway* first, const wk::GiftRunway* second)) \
    X(7, OnSystemBroadcast, (int bspeak, const char* text, int len)) \
    X(8, OnLuckyGift, (const char* msg_buf, int len, int idx, int roomid, int giftid, int luckmultiple)) \
    X(9, OnSystemAnnouncement, (const char* text, int len, bool oneshot, int interval_minuter)) \
    X(10, OnLuckyGiftNotice, (const char* msg_buf, int len, int idx, int roomid, int giftid, int luckmultiple)) \
    X(11, OnRoomNoticeMessage, (int reserved, const char* text, int len)) \
    X(12, OnQueryFriendLocation, (int ret, int code, int friend_idx, int lobbyid, int roomid, int key)) \
    X(13, OnGetRoomApplyList, (int ret, int code, const wk::RoomMemberListHeader* list, int key)) \
    X(14, OnApplyRoomMember, (int ret, int code, int key)) \
    X(15, OnAuditAddApply, (int ret, int code, int idx, int key)) \
    X(16, OnRoomApplyNotice, (int reserved, int ret)) \
    X(17, OnGetRoomMemberList, (int ret, int code, const wk::RoomMemberListHeader* list, int key)) \
    X(18, OnUnchainMember, (int ret, int code, int idx, int key)) \
    X(19, OnSetRoomPesideAssistant, (int ret, int code, int idx, int key)) \
    X(20, OnSetRoomPesideAssistantNotice, (int reserved, int idx, int value)) \
    X(21, OnSetRoomPeside, (int ret, int code, int idx, int key)) \
    X(22, OnSetRoomPesideNotice, (int reserved, int idx, int value)) \
    X(23, OnSetRoomSubHost, (int ret, int code, int idx, int key)) \
    X(24, OnSetRoomSubHostNotice, (int reserved, int idx, int value)) \
    X(25, OnGetRoomBlackList, (int ret, int code, const wk::RoomMemberListHeader* list, int key)) \
    X(26, OnAddDelBlack, (int ret, int code, int idx, int type)) \
    X(27, OnGetRoomPanelInfo, (int ret, int code, const wk::RoomPanelInfo* panel)) \
    X(28, OnSetRoomPassword, (int ret, int status, int key)) \
    X(29, OnSetRoomPasswordNotice, (int reserved, int idx, int pwdflag)) \
    X(30, OnSetRoomSwitch, (int ret, int status, int roomflag, int key)) \
    X(31, OnSetRoomSwitchNotice, (int status, int idx, int flag)) \
    X(32, OnSetRoomPrivate, (int ret, int status, int flag, int key)) \
    X(33, OnSetRoomPrivateNotice, (int status, int idx, int flag)) \
    X(34, OnSetUserInOutSwitch, (int ret, int status, int flag, int key)) \
    X(35, OnSetUserInOutSwitchNotice, (int reserved, int idx, int flag)) \
    X(36, OnSetGetMicSwitch, (int ret, int status, int flag, int key)) \
    X(37, OnSetOnMicSwitch, (int ret, int status, int flag, int key)) \
    X(38, OnSetGetMicSwitchNotice, (int status, int idx, int flag)) \
    X(39, OnSetOnMicSwitchNotice, (int status, int idx, int flag)) \
    X(40, OnModifyRoomName, (int ret, int status, int key)) \
    X(41, OnModifyRoomNameNotice, (int status, int roomid, const char* roomname, int len)) \
    X(42, OnSetRoomAffiche, (int ret, int status, int key)) \
    X(43, OnSetRoomAfficheNotice, (int status)) \
    X(44, OnAllowRoomAllChat, (int ret, int status, int flag, int key)) \
    X(45, OnAllowRoomAllChatNotice, (int status, int idx, int flag)) \
    X(46, OnSetRoomSalutatory, (int ret, int status, int key)) \
    X(47, OnSetRoomSalutatoryNotice, (int status, int idx)) \
    X(48, OnSetRoomLogo, (int ret, int status, int key)) \
    X(49, OnSetRoomLogoNotice, (int status, int idx)) \
    X(50, OnRoomIdxNotice1101, (int room_idx)) \
    X(51, OnCreateRoom, (int ret, int code, const wk::CreatedRoom* created_room)) \
    X(52, OnGetTmpRoomInfo, (int ret, int code, const wk::CreatedRoom* created_room)) \
    X(53, OnLobbyRoomIdxNotice, (int room_idx)) \
    X(54, OnRoomCreatedNotice, (const wk::CreatedRoom* created_room)) \
    X(55, OnRoomDeleted, (int room_idx)) \
    X(56, OnRoomPlayerIdxNotice, (int player_idx)) \
    X(57, OnItemNotice, (int item_id)) \
    X(58, OnGetPartInfo, (int reserved, int status, const wk::PartInfo* part_info, int key)) \
    X(59, OnGetPartInfoResult, (int reserved, int status, const wk::PartInfo* part_info, int key)) \
    X(60, OnGetRoomList, (int ret, const wk::RoomList* room_list)) \
    X(61, OnGetRoomListEx, (int ret, const wk::RoomListEx* room_list_ex)) \
    X(62, OnRoomScoreResult, (int idx, int reserved, int exp, const char* scoreinfo, int len)) \
    X(63, OnRoomGiveOnVjMic, (int idx, int flag)) \
    X(64, OnApplyGetVJmic, (int ret)) \
    X(65, OnApplyAddFriend, (int idx)) \
    X(66, OnConnectAuth, ()) \
    X(67, OnConnectLobby, ()) \
    X(68, OnConnectRoom, ()) \
    X(69, OnConnectChannellist, ()) \
    X(70, OnConnectAuthTimeout, ()) \
    X(71, OnConnectLobbyTimeout, ()) \
    X(72, OnConnectRoomTimeout, ()) \
    X(73, OnConnectChannellistTimeout, ()) \
    X(74, OnConnectAuthError, (int error)) \
    X(75, OnConnectLobbyError, (int error)) \
    X(76, OnConnectRoomError, (int error)) \
    X(77, OnConnectChannellistError, (int error)) \
    X(78, OnAuthClose, ()) \
    X(79, OnLobbyClose, ()) \
    X(80, OnRoomClose, ()) \
    X(81, OnChannellistClose, ()) \
    X(82, OnAuthTunnelError, (int error)) \
    X(83, OnLobbyTunnelError, (int error)) \
    X(84, OnRoomTunnelError, (int error)) \
    X(85, OnChannellistTunnelError, (int error)) \
    X(86, OnAuth, (int ret, int code, const char* token, int len)) \
    X(87, OnGetNewestToken, (int ret, int code)) \
    X(88, OnGetChannellist, (int ret, int code, const wk::ChannelList* channel_list, int reserved)) \
    X(89, OnLoginTimeLimit, (int ret, int code, int leftlogintime, int reserved1, int reserved2)) \
    X(90, OnLoginLobby, \
      (int ret, int code, const wk::UserRecord* login_user, const wk::LoginLobbyInfo* login_lobby, int status, \
       int key)) \
    X(91, OnLobbyEvent107, (int count, const wk::Lobby107Entry* list)) \
    X(92, OnLobbyEvent108, (const wk::Lobby108First* first, const wk::Lobby108Entry* list, int count)) \
    X(93, OnLobbyEvent109, (int value)) \
    X(94, OnRelationNotice2, (int ret, const wk::RelationNotice* relation)) \
    X(95, OnRelationNotice3, (int ret, const wk::RelationNotice* relation)) \
    X(96, OnGetUserInfo, (int ret, int code, const wk::UserRecord* user_info)) \
    X(97, OnGetUserHideInfo, (int ret, int code, const wk::UserHideList* hide_list)) \
    X(98, OnUserHideChanged, (int idx, int hide, int enter_room)) \
    X(99, OnSeabedGameResult, (int gameid, int idx, const char* username, int len, int reward, int roomid)) \
    X(100, OnMonthChargeGold, (int gold)) \
    X(101, OnChangeUserHideInfo, (int ret, int code)) \
    X(102, OnChangeUserDefaultHideInfo, (int ret, int code)) \
    X(103, OnGetFriendList, (int ret, int code, const wk::IdList* id_list)) \
    X(104, OnGetLobbyBlackList, (int ret, int code, const wk::IdList* id_list)) \
    X(105, OnGetClubList, (int ret, int code, const wk::ClubList* club_list)) \
    X(106, OnAddFriend, (int ret, int code, int value)) \
    X(107, OnAddBlack, (int ret, int code, int key)) \
    X(108, OnDelFriend, (int ret, int code, int key)) \
    X(109, OnDelBlack, (int ret, int code, int key)) \
    X(110, OnApplyAddClub, (int reserved, int status, int key)) \
    X(111, OnApplyExitClub, (int reserved, int status, int key)) \
    X(112, OnGetApplyListCount, (int ret, int code, int count, int key)) \
    X(113, OnGetApplyList, (int ret, int code, const wk::ApplyList* apply_list, int key)) \
    X(114, OnApprovelResult, (int reserved, const wk::ApprovalResult* approval)) \
    X(115, OnClubApplyNotice, (int reserved, const wk::ClubApplyNotice* club_notice)) \
    X(116, OnLobbyEvent54A, (int reserved, int number, const char* text, int value1, int value2)) \
    X(117, OnAuditAddApplyNotice, (int opidx, int status)) \
    X(118, OnLobbyEvent53, (int reserved, int number, const char* text, int value)) \
    X(119, OnLobbyEvent54B, (int reserved, int number, const char* text, int value)) \
    X(120, OnRoomIdxNotice1117, (int idx)) \
    X(121, OnLobbyEvent54C, (int reserved, int number, const char* text, int value1, int value2)) \
    X(122, OnUnchainMemberNotice, (int idx, int second_idx)) \
    X(123, OnCreateClub, (int ret, int code, int status, int key)) \
    X(124, OnDismissClub, (int status, int status_again, int key)) \
    X(125, OnGetClubInfo, (int ret, int code, const wk::ClubInfo* club_info, int key)) \
    X(126, OnGetRoomInfo, (int ret, const wk::RoomInfo* room_info)) \
    X(127, OnCreateAvatar, (int ret, int code)) \
    X(128, OnChangeAvatar, (int ret, int code)) \
    X(129, OnChangeNickName, (int ret, int code, const char* name, int len)) \
    X(130, OnRelationNotice33, (int ret, const wk::RelationNotice* relation)) \
    X(131, OnRelationNotice34, (int ret, const wk::RelationNotice* relation)) \
    X(132, OnLobbyIdxNotice12, (int ret, int idx)) \
    X(133, OnGetLobbyInfo, (int ret, int code, const wk::LobbyInfo* lobby_info, int key)) \
    X(134, OnLobbyEvent58, (int idx, int flag)) \
    X(135, OnConfirmToken, (int ret, int code)) \
    X(136, OnEnterRoom, (int ret, int code, const wk::EnterRoomResult* enter_result, int key)) \
    X(137, OnRoomPlayerEnter, (int ret, const wk::RoomPlayerEnter* player_enter)) \
    X(138, OnRoomPlayerLeave, (int ret, int idx)) \
    X(139, OnGetRoomAllInfomation, (int ret, int code, const wk::RoomAllInfo* room_all, int reserved)) \
    X(140, OnWaitMicAdded, (int ret, const wk::WaitMicInfo* wait_mic)) \
    X(141, OnOnMic, (int ret, const wk::OnMicInfo* on_mic)) \
    X(142, OnCancelWaitMicNotice, (int ret, int opidx, int bopidx)) \
    X(143, OnWaitMicPKAdded, (int ret, const wk::PkMicInfo* pk_mic)) \
    X(144, OnCancelWaitMicPKNotice, (int ret, int idx, int bopidx)) \
    X(145, OnUpWaitMicNotice, (int ret, const wk::MicMove* mic_move)) \
    X(146, OnDownWaitMicNotice, (int ret, const wk::MicMove* mic_move)) \
    X(147, OnKickSomeOneNotice, (int idx, int second_idx)) \
    X(148, OnVjMicOnNotice, (int ret, int idx)) \
    X(149, OnVjMicOffNotice, (int ret, int idx)) \
    X(150, OnGiveOffMicNotice, (int ret, int idx)) \
    X(151, OnForbidSomeOneNotice, (int ret, const wk::IdxFlag* idx_flag)) \
    X(152, OnRoomBlackListNotice, (int ret, const wk::IdxFlag* idx_flag)) \
    X(153, OnRoomManagerNotice, (int ret, const wk::RoomManagerNotice* manager_notice)) \
    X(154, OnFlowerNotice, (int ret, const wk::FlowerNotice* flower)) \
    X(155, OnRoomEvent1090, ()) \
    X(156, OnLobbyEvent51, ()) \
    X(157, OnGetRoomSimpleInfo, (int ret, int code, const wk::RoomSimpleList* simple_list)) \
    X(158, OnGetRoomSimpleInfoEx, (int ret, int code, const wk::RoomSimpleExList* simple_ex_list, int kind)) \
    X(159, OnExitRoomMember, (int ret, int code)) \
    X(160, OnLobbyEvent1000, (int ret, const char* text, int len)) \
    X(161, OnGetLobbyOnlineNum, (int ret, int code, const wk::OnlineList* online_list)) \
    X(162, OnSendFlower, (int ret, int code, int r_idx, int item_idx, int count, int gold, int silver)) \
    X(163, OnSendSpeakerToAll, (int ret, int code, int value1, int value2)) \
    X(164, OnSendSpeakerToLobby, (int ret, int code, int value1, int value2)) \
    X(165, OnSetRoomMember, (int ret, int code, int idx, int key)) \
    X(166, OnSetRoomMemberNotice, (int reserved, int idx, int value)) \
    X(167, OnRoomMemberNotice1095, (int reserved, int idx)) \
    X(168, OnUnused168, (int value)) \
    X(169, OnBuyPack, \
      (int ret, int code, int gold, int silver, const short* second_values, const int* first_values, int groups, \
       const char* buy_day)) \
    X(170, OnBuyPackForOther, (int ret, int code, int idx, int gold, int silver)) \
    X(171, OnGetPack, (int ret, int code, const wk::PackList* pack_list, int send_count, int all_count)) \
    X(172, OnDelPack, (int ret, int code, int key)) \
    X(173, OnPackTimeout, (int count, const int* ids)) \
    X(174, OnPackReceived, \
      (int player_id, int global_id, int goods_id, const char* buy_day, const char* message)) \
    X(175, OnUsePack, (int ret, int code, int key)) \
    X(176, OnLevelUp, (int idx, int level)) \
    X(177, OnLevelExp, (int nexp, int level)) \
    X(178, OnVipLevel, (int idx, int level, int is_vip)) \
    X(179, OnGoldSilverChanged, (int gold, int silver)) \
    X(180, OnLobbyEvent1005, ()) \
    X(181, OnSendFireworks, (int ret, int code, int cate_idx, int number, int gold, int silver)) \
    X(182, OnFireworksNotice, (int player_idx, int cate_idx, int count)) \
    X(183, OnUnused183, (int value1, int value2, int value3, int value4)) \
    X(184, OnLotteryNotice, (int player_idx, int cate_idx, int lotte)) \
    X(185, OnGetGiftTopList, (const wk::GiftTopList* gift_top)) \
    X(186, OnGetOnlineTime, (int idx, int current_day_time, int current_online_time)) \
    X(187, OnGetNewUserTask, (int step)) \
    X(188, OnTaskStep, (int ret, int code, int step1, int step2, int step3, int step4)) \
    X(189, OnTaskGift, (int ret, int code, int item_id, int object_id, const char* time_buf)) \
    X(190, OnLobbyEvent1007, ()) \
    X(191, OnLobbyEvent86, ()) \
    X(192, OnGetUserSeel, (int user_idx, int gift_idx)) \
    X(193, OnUserStateNotice, (int idx, int state)) \
    X(194, OnUserLogeNotice, (int idx, const char* loge, int len)) \
    X(195, OnVersionIdNotice, (int versionid)) \
    X(196, OnGetGroupInfo, (int count, const wk::GroupEntry* group_list)) \
    X(197, OnGetRoomListInGroup, (int group_num, int room_num, const int* rooms)) \
    X(198, OnServerAddressNotice, (const char* ip, int port)) \
    X(199, OnGetSongInfoList, (int totalnum, int curnum, const wk::SongInfoList* song_list)) \
    X(200, OnGetAvServerList, (const wk::AvServerEntry* av_server_list, int count)) \
    X(201, OnLobbyEvent1012, ()) \
    X(202, OnLobbyResult95, (int code)) \
    X(203, OnGetOffLineMsg, (int count, const wk::OfflineMessage* offline_list)) \
    X(204, OnGetRoomSortInGroup, (int group_num, int room_num, const wk::RoomSortList* sort_list)) \
    X(205, OnGroupNumNotice, (int group_num)) \
    X(206, OnSingerLevel, (int idx, int level, int expvalue)) \
    X(207, OnWealthLevel, (int idx, int level, int expvalue)) \
    X(208, OnRoomIdxNotice1108, (int idx, int second_idx)) \
    X(209, OnRoomIdxNotice1109, (int idx, int second_idx)) \
    X(210, OnShowRoomIncome, (int income)) \
    X(211, OnShowRoomGetIncome, (const wk::IncomeRow* income_rows, int rows)) \
    X(212, OnGetRoomIncome, (int status)) \
    X(213, OnRoomEvent1113, ()) \
    X(214, OnRoomEvent1114, ()) \
    X(215, OnAvServerAddress, (const wk::AvServerAddress* av_address)) \
    X(216, OnGmIdxNotice, (int gm_idx, int is_add)) \
    X(217, OnRecvPcData, (int value, const char* buf, int len)) \
    X(218, OnInviteJoinRoom, (int seq, int ret, int code)) \
    X(219, OnInviteJoinRoomNotice, (int player_idx)) \
    X(220, OnGetGiftSend, (int rows, const wk::GiftRow* gift_rows)) \
    X(221, OnGetGiftRecv, (int rows, const wk::GiftRow* gift_rows)) \
    X(222, OnKickUserByMac, (int status, int idx)) \
    X(223, OnKickUserByIp, (int status, int idx)) \
    X(224, OnSetOnMicTemainTime, (int status, int idx)) \
    X(225, OnRoomResult1131, (int idx, int status)) \
    X(226, OnGetWaitMicList, (int count, const int* list)) \
    X(227, OnLobbyEvent100, ()) \
    X(228, OnFamilyInfo, (int flag, int count, const wk::FamilyEntry* family_data)) \
    X(229, OnUpdateAvConfig, (int len, const char* avconfig)) \
    X(230, OnOpenPrivateMic, (int idx, int mictype, int posindex, int roomid)) \
    X(231, OnOpenPrivateMicError, (int errorcode, int idx, int bidx)) \
    X(232, OnPrivateMicOpenNotice, (int idx, int mictype)) \
    X(233, OnClosePrivateMic, (int errorcode, int idx, int bidx)) \
    X(234, OnPrivateMicCloseNotice, (int idx)) \
    X(235, OnClosedPrivateMic, (int errorcode, int idx, int bidx)) \
    X(236, OnClosedPrivateMicNotice, (int idx, int bidx)) \
    X(237, OnRequestWatchPrivateMic, (int idx, int mictype, int posindex, int roomid)) \
    X(238, OnRequestWatchPrivateMicError, (int errorcode, int idx, int bidx)) \
    X(239, OnWatchPrivateMicRequestNotice, (int idx)) \
    X(240, OnResponseWatchPrivateMicError, (int errorcode, int idx, int bidx)) \
    X(241, OnResponseWatchPrivateMicReject, (int idx)) \
    X(242, OnInviteWatchPrivateMic, ()) \
    X(243, OnInviteWatchPrivateMicError, (int errorcode, int idx, int bidx)) \
    X(244, OnInviteWatchPrivateMicNotice, (int idx)) \
    X(245, OnResponseInviteWatchPrivateMic, (int idx, int mictype, int posindex, int roomid)) \
    X(246, OnResponseInviteWatchPrivateMicError, (int errorcode, int idx, int bidx)) \
    X(247, OnResponseInviteWatchPrivateMicReject, (int idx)) \
    X(248, OnOpenRoomPrivateMicFlag, (int ret, int flag)) \
    X(249, OnRoomPrivateMicFlagNotice, (int idx, int flag)) \
    X(250, OnPrivateMicWatchNotice, (int idx, int mictype, int posindex, int roomid)) \
    X(251, OnCrownKickoutSomeOne, (int ret, int kickuse, int totalkick, int idx)) \
    X(252, OnForbidUserIp, (int ret, int idx)) \
    X(253, OnUpdateSong, ()) \
    X(254, OnRecvFlowerCount, (int recvcount)) \
    X(255, OnTopMusicScore, (int songcount, int topmusicscore, const char* topmusicname, int len)) \
    X(256, OnSendGameHandle, (int value, const char* game_info, int len)) \
    X(257, OnUpLossNotice, (int player_idx, int uploss)) \
    X(258, OnSeabedGameRoomResult, (int gameid, int idx, const char* username, int len, int reward)) \
    X(259, OnDiceStart, (int dicenum, const char* dices)) \
    X(260, OnDiceNotice, (int idx, int dicenum, const char* dices)) \
    X(261, OnDiceTimes, (int idx, int times)) \
    X(262, OnKtvGetUserNum, (int roomid, int usernum, int vjstate)) \
    X(263, OnRecvFlowerCountNotice, (int count)) \
    X(264, OnGetKtvRoomInfo, (int value, const char* name, int len, int flag))

// Number of callback slots.
constexpr int kResponseSlotCount = 265;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"

// Every operation does nothing unless overridden. Slots 168 and 183 are never
// called; they keep the slot order.
class WIREKIT_API ResponseBase {
public:
#define WIREKIT_DECLARE_SLOT(slot, name, params) \
    virtual void name params {}
    WIREKIT_RESPONSE_SLOTS(WIREKIT_DECLARE_SLOT)
#undef WIREKIT_DECLARE_SLOT

protected:
    // Not deleted through this interface: the owner keeps the object alive
    // until after RequestBase::StopClient.
    ~ResponseBase() = default;
};

#pragma GCC diagnostic pop
