// The reply forms, handler ids and reply kinds of the room server's management replies and notices:
// members, roles, settings, the black list, flowers, gifts, income and the
// private microphones (ResponseRoomManage.cpp).
// See ReplyForm.h for how a form is declared, Replies.h for how the slots and
// handlers use them.
#pragma once

#include "Wirekit/Records.h"

#include <cstdint>

namespace ac {
namespace reply {
// What a sent flower or fireworks leaves: two values, my gold and silver.
struct GiftBalance {
    int32_t value1;
    int32_t value2;
    int32_t gold;
    int32_t silver;
};
}  // namespace reply
}  // namespace ac

// My gold and silver.
#define NW_FORM_Coins(F, IF) F(Int, gold) F(Int, silver)

// A club (room member) notice: the room, through the lobby, with its name
// (0: my room, through the room); two users (who acts and who is concerned,
// in the order of the notice), and whether it succeeded.
#define NW_FORM_ClubNotice(F, IF) \
    F(Int, room) IF(r.room != 0, Text<>, name) F(Int, first) F(Int, second) F(Byte, result)
// A change of the room's information: the room (0: mine), what changed,
// then what it changed to: 0 the name; 1-6, 9 a switch; 10 a private
// microphone's flag; 7, 8, 11, 12 nothing (the greeting or notice text, a
// closed or a deleted room).
#define NW_FORM_RoomInfoNotice(F, IF) \
    F(Int, room) \
    F(Int, change) \
    IF(r.change == 0, Text<>, name) \
    IF((r.change >= 1 && r.change <= 6) || r.change == 9, Byte, flag) \
    IF(r.change == 10, Int, user) \
    IF(r.change == 10, Byte, privateMic)

// A role reply (kind 84): the result, the user (the one asked for when it
// failed) and the role.
#define NW_FORM_RoleReply(F, IF) F(Int, result) F(Int, user) F(Int, role)
// A role notice: who acts, who is concerned, the role.
#define NW_FORM_RoleNotice(F, IF) F(Int, acting) F(Int, concerned) F(Int, role)
// A settings reply: the result, its code and a value.
#define NW_FORM_PlainReply(F, IF) F(Int, result) F(Int, code) F(Int, value)
// A switch's reply: the result, its code, the switch and a value.
#define NW_FORM_SettingReply(F, IF) F(Int, result) F(Int, code) F(Byte, flag) F(Int, value)
// The private-microphone switch's reply: the result and the switch.
#define NW_FORM_PrivateMicFlag(F, IF) F(Int, result) F(Byte, flag)
// A change of the room's black list (kind 86): the result; the user and
// whether he was added (1).
#define NW_FORM_BlackListChange(F, IF) F(Int, result) IF(r.result == 0, Int, user) IF(r.result == 0, Int, kind)
// An invitation's reply (kind 87): the user, whether it failed; why.
#define NW_FORM_Invite(F, IF) F(Int, user) F(Int, failed) IF(r.failed != 0, Int, code)
// A user and the result concerning him (kinds 90-92, 100).
#define NW_FORM_IdResult(F, IF) F(Int, user) F(Int, result)
// A flower's or fireworks' reply (kind 85): the result and the gift's id;
// what it left when the block holds more.
#define NW_FORM_SendFlower(F, IF) F(Int, result) F(Int, id) F(Maybe<Rec<GiftBalance>>, balance)
// A flower notice (fireworks in the same record).
#define NW_FORM_FlowerNotice(F, IF) F(Rec<wk::FlowerNotice>, flower)
// The room's income rows, the gift rows (kinds 52, 88, 89).
#define NW_FORM_IncomeRows(F, IF) F(List<wk::IncomeRow>, rows)
#define NW_FORM_GiftRows(F, IF) F(List<wk::GiftRow>, rows)
// A private microphone watched: the owner, the result; the error code, or
// its type and values.
#define NW_FORM_OwnerEntry(F, IF) \
    F(Int, owner) \
    F(Int, result) \
    IF(r.result == -1, Int, code) \
    IF(r.result != -1, Short, type) \
    IF(r.result != -1, Int, value1) \
    IF(r.result != -1, Int, value2)
// My private microphone opened (kind 93): the result; the error code, or the
// owner with the entry's type and values.
#define NW_FORM_OpenEntry(F, IF) \
    F(Int, result) \
    IF(r.result == -1, Int, code) \
    IF(r.result != -1, Int, owner) \
    IF(r.result != -1, Short, type) \
    IF(r.result != -1, Int, value1) \
    IF(r.result != -1, Int, value2)
// A private microphone closed by another (kind 95): the other, the result;
// the error code or the user.
#define NW_FORM_ClosedEntry(F, IF) F(Int, by) F(Int, result) F(Int, value)
// A result and, for -1, the error code (kind 97).
#define NW_FORM_FailCode(F, IF) F(Int, result) IF(r.result == -1, Int, code)
// A private microphone's entry: the user, its type and values.
#define NW_FORM_PrivateMicWatch(F, IF) F(Int, user) F(Short, type) F(Int, value1) F(Int, value2)
// A kick-out by the crown (kind 99): the result, the kicks used and allowed, the user.
#define NW_FORM_CrownKickout(F, IF) F(Int, result) F(Int, used) F(Int, total) F(Int, user)

#define NW_FORMS_ROOM_MANAGE(X) \
    X(RoleReply) \
    X(RoleNotice) \
    X(PlainReply) \
    X(SettingReply) \
    X(PrivateMicFlag) \
    X(BlackListChange) \
    X(Invite) \
    X(IdResult) \
    X(SendFlower) \
    X(FlowerNotice) \
    X(IncomeRows) \
    X(GiftRows) \
    X(OwnerEntry) \
    X(OpenEntry) \
    X(ClosedEntry) \
    X(FailCode) \
    X(PrivateMicWatch) \
    X(CrownKickout) \
    X(Coins) \
    X(ClubNotice) \
    X(RoomInfoNotice)

// The handlers of the area's slots: X(handler id, form).
#define NW_HANDLERS_ROOM_MANAGE(X) \
    X(OnAddDelBlack, BlackListChange) \
    X(OnAllowRoomAllChat, SettingReply) \
    X(OnAllowRoomAllChatNotice, RoomInfoNotice) \
    X(OnAuditAddApplyNotice_Listener, OptionalUser) \
    X(OnAuditAddApplyNotice_Net, ClubNotice) \
    X(OnClosedPrivateMicNotice, User) \
    X(OnExitRoomMember, RoleReply) \
    X(OnFireworksNotice, FlowerNotice) \
    X(OnFlowerNotice, FlowerNotice) \
    X(OnForbidUserIp, IdResult) \
    X(OnGetGiftRecv, GiftRows) \
    X(OnGetGiftSend, GiftRows) \
    X(OnGetRoomIncome, Result) \
    X(OnGoldSilverChanged_Listener, None) \
    X(OnGoldSilverChanged_Net, Coins) \
    X(OnInviteJoinRoom, Invite) \
    X(OnInviteJoinRoomNotice_Data, User) \
    X(OnInviteJoinRoomNotice_Listener, User) \
    X(OnInviteWatchPrivateMicNotice, User) \
    X(OnKickUserByIp, IdResult) \
    X(OnKickUserByMac, IdResult) \
    X(OnLotteryNotice_Data, User) \
    X(OnLotteryNotice_Listener, Lottery) \
    X(OnModifyRoomName, PlainReply) \
    X(OnModifyRoomNameNotice, RoomInfoNotice) \
    X(OnOpenRoomPrivateMicFlag, PrivateMicFlag) \
    X(OnPrivateMicCloseNotice, User) \
    X(OnPrivateMicOpenNotice_Listener, UserValue) \
    X(OnPrivateMicOpenNotice_Net, UserValue) \
    X(OnPrivateMicWatchNotice, PrivateMicWatch) \
    X(OnResponseInviteWatchPrivateMicReject, UserValue) \
    X(OnRoomIdxNotice1108, UserValue) \
    X(OnRoomIdxNotice1109, UserValue) \
    X(OnRoomIdxNotice1117_Listener, OptionalUser) \
    X(OnRoomIdxNotice1117_Net, ClubNotice) \
    X(OnRoomMemberNotice1095, User) \
    X(OnRoomPrivateMicFlagNotice, RoomInfoNotice) \
    X(OnRoomResult1131, UserValue) \
    X(OnSendFireworks, SendFlower) \
    X(OnSendFlower, SendFlower) \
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
    X(OnUnchainMember, RoleReply) \
    X(OnUnchainMemberNotice_Listener, OptionalUser) \
    X(OnUnchainMemberNotice_Net, ClubNotice) \
    X(OnWatchPrivateMicRequestNotice, User)

// The reply kinds the area's slots push: X(kind, number, form).
#define NW_KINDS_ROOM_MANAGE(X) \
    X(kReplyShowRoomGetIncome, 52, IncomeRows) \
    X(kReplyRoomIncome, 53, Result) \
    X(kReplyShowRoomIncome, 83, Number) \
    X(kReplyRoomMember, 84, RoleReply) \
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
