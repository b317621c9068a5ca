// The reply forms of the room server's management replies and notices:
// members, roles, settings, the black list, flowers, gifts, income and the
// private microphones (ResponseRoomManage.cpp).
// See ReplyForm.h for how a form is declared.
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
