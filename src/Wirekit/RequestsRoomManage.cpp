// Requests of the room tunnel that manage the room: members and roles,
// settings, kicks and bans, gifts and income, private microphones.
#include <cstring>

#include "RequestBase.h"
#include "RequestBuild.h"
#include "Wire.h"

using namespace wk;
using namespace wk::requests;

namespace {

int seqKept(int code, uint16_t cmd, int key) {
    Request r = room(code, cmd, Send::Enciphered, 64);
    r.keep(PendingKind::V, key);
    return queueRoom(r);
}

int seqIdxKept(int code, uint16_t cmd, int key, int idx) {
    Request r = room(code, cmd, Send::Enciphered, 64);
    r.u32(uint32_t(idx)).keep(PendingKind::V, key);
    return queueRoom(r);
}

// Flag sent as a sign-extended u32.
int flagWordKept(int code, uint16_t cmd, int key, char flag) {
    Request r = room(code, cmd, Send::Enciphered, 64);
    r.u32(uint32_t(int32_t(int8_t(flag)))).keep(PendingKind::V, key);
    return queueRoom(r);
}

int flagByteKept(int code, uint16_t cmd, int key, char flag) {
    Request r = room(code, cmd, Send::Enciphered, 64);
    r.u8(uint8_t(flag)).keep(PendingKind::V, key);
    return queueRoom(r);
}

}  // namespace

static int flower(int code, uint16_t cmd, int value1, int value2, int value3) {
    Request r = room(code, cmd, Send::Enciphered, 64);
    r.u32(uint32_t(value1)).u32(uint32_t(value2)).u32(uint32_t(value3));
    r.keep(PendingKind::SendGift, 0, 0, value1, value2, value3);
    return queueRoom(r);
}

int RequestBase::ExitRoomMember() {
    Request r = room(39, 1091, Send::Auto, 64);
    r.keep(PendingKind::V);
    return queueRoom(r);
}

int RequestBase::SetOnMicTemainTime(int value1, int value2) {
    Request r = room(136, 1130, Send::Auto, 32, Seq::One);
    r.u32(uint32_t(value1)).u32(uint32_t(value2));
    return queueRoom(r);
}

int RequestBase::RoomForbidenSomeOne(int idx, char flag) {
    Request r = room(84, 1029, Send::Enciphered, 64, Seq::One);
    r.u32(uint32_t(idx)).u8(uint8_t(flag));
    return queueRoom(r);
}

int RequestBase::AddDelBlack(int idx, char flag) {
    Request r = room(92, 1031, Send::Enciphered, 64);
    r.u32(uint32_t(idx)).u8(uint8_t(flag));
    return queueRoom(r);
}

int RequestBase::RoomUpdateBlackList(int, int idx, char flag) { return AddDelBlack(idx, flag); }

int RequestBase::RoomUpdateMgrList(int idx, char value1, char value2) {
    Request r = room(93, 1033, Send::Enciphered, 64);
    r.u32(uint32_t(idx)).u8(uint8_t(value1)).u8(uint8_t(value2));
    return queueRoom(r);
}

int RequestBase::GetRoomApplyList(int key) { return seqKept(99, 1085, key); }

int RequestBase::ApplyRoomMember(int key) { return seqKept(100, 1055, key); }

int RequestBase::AuditAddApply(int key, int idx, char flag) {
    Request r = room(101, 1056, Send::Enciphered, 64);
    r.u32(uint32_t(idx)).u32(uint32_t(int32_t(int8_t(flag)))).keep(PendingKind::V, key);
    return queueRoom(r);
}

int RequestBase::GetRoomMemberList(int key) { return seqKept(102, 1087, key); }

int RequestBase::UnchainMember(int key, int idx) { return seqIdxKept(103, 1059, key, idx); }

int RequestBase::SetRoomPesideAssistant(int key, int idx) { return seqIdxKept(104, 1061, key, idx); }

int RequestBase::SetRoomPeside(int key, int idx) { return seqIdxKept(105, 1063, key, idx); }

int RequestBase::SetRoomSubHost(int key, int idx) { return seqIdxKept(106, 1065, key, idx); }

int RequestBase::SetRoomMember(int key, int idx) { return seqIdxKept(121, 1093, key, idx); }

int RequestBase::GetBlackList(int key) { return seqKept(107, 1086, key); }

int RequestBase::SetRoomPassword(int key, const char* password, int len) {
    if (!lengthOk(password, len))
        return -1;
    Request r = room(110, 1067, Send::Enciphered, 64);
    r.bytes(password, size_t(len), 32).keep(PendingKind::V, key);
    return queueRoom(r);
}

int RequestBase::SetRoomSwitch(int key, char flag) { return flagWordKept(111, 1069, key, flag); }

int RequestBase::SetRoomPrivate(int key, char flag) { return flagWordKept(112, 1071, key, flag); }

int RequestBase::SetUserInOutSwitch(int key, char flag) { return flagWordKept(113, 1073, key, flag); }

int RequestBase::SetGetMicSwitch(int key, char flag) { return flagByteKept(114, 1075, key, flag); }

int RequestBase::SetOnMicSwitch(int key, char flag) { return flagByteKept(115, 1126, key, flag); }

int RequestBase::AllowRoomAllChat(int key, char flag) { return flagWordKept(117, 1079, key, flag); }

int RequestBase::ModifyRoomName(int key, const char* name, int len) {
    if (!lengthOk(name, len))
        return -1;
    Request r = room(116, 1077, Send::Enciphered, 1024);
    r.bytes(name, size_t(len), 50).keep(PendingKind::V, key);
    return queueRoom(r);
}

int RequestBase::SetRoomAffiche(int key, const char* text, int len) {
    if (!lengthOk(text, len))
        return -1;
    Request r = room(94, 1047, Send::Auto, 1024);
    r.bytes(text, size_t(len), 1024).keep(PendingKind::V, key);
    return queueRoom(r);
}

int RequestBase::SetRoomSalutatory(int key, const char* text, int len) {
    if (len > 65535)
        return -2;
    if (!lengthOk(text, len))
        return -1;
    // At most 1023 bytes, up to the first zero byte.
    size_t n = strnlen(text ? text : "", size_t(len) < 1023 ? size_t(len) : 1023);
    Request r = room(118, 1081, Send::Enciphered, 1024);
    r.bytes(text, n, 1023).keep(PendingKind::V, key);
    return queueRoom(r);
}

int RequestBase::SetRoomLogo(int key, const char* data, int len) {
    if (!lengthOk(data, len))
        return -1;
    Request r = room(119, 1083, Send::Enciphered, 512);
    r.bytes(data, size_t(len), 256).keep(PendingKind::V, key);
    return queueRoom(r);
}

int RequestBase::KickUserByMac(int idx) { return constIdx(134, 1129, Send::Auto, 32, Seq::One, idx); }

int RequestBase::KickUserByIp(int idx) { return constIdx(135, 1128, Send::Auto, 32, Seq::One, idx); }

int RequestBase::CrownKickoutSomeOne(int idx) {
    Request r = room(167, 1152, Send::Auto, 32, Seq::Zero);
    r.u32(uint32_t(idx));
    return queueLogged(r, "VATYPE_CROWN_KICKOUT_SOMEONE");
}

int RequestBase::ForbidUserIp(int idx) {
    Request r = room(168, 1153, Send::Auto, 32, Seq::Zero);
    r.u32(uint32_t(idx));
    return queueLogged(r, "VATYPE_FORBID_USERIP");
}

int RequestBase::InviteJoinRoom(int idx, int value) {
    if (value < 0)
        return -1;
    // The value travels as the queue entry's extra and goes in the sequence
    // position.
    Request r = room(130, 1120, Send::Auto, 1040, Seq::Zero);
    r.u32(uint32_t(idx));
    return queueRoom(r, value);
}

int RequestBase::ReInviteJoinRoom(char flag) {
    Request r = room(131, 1122, Send::Auto, 1040, Seq::Zero);
    r.u8(uint8_t(flag));
    return queueRoom(r, 0);
}

int RequestBase::SendFlower(int, int value1, int value2, int value3) {
    return flower(95, 1049, value1, value2, value3);
}

int RequestBase::SendFreeFlower(int, int value1, int value2, int value3) {
    return flower(96, 1173, value1, value2, value3);
}

int RequestBase::SendFireworks(int value1, int value2) {
    Request r = room(123, 1104, Send::Auto, 64);
    r.u32(uint32_t(value1)).u32(uint32_t(value2));
    return queueRoom(r);
}

int RequestBase::GetGiftSend() {
    Request r = room(132, 1124, Send::Auto, 32, Seq::One);
    return queueRoom(r);
}

int RequestBase::GetGiftRecv() {
    Request r = room(133, 1125, Send::Auto, 32, Seq::One);
    return queueRoom(r);
}

int RequestBase::ShowRoomIncome() { return seqOnly(126, 1110, Send::Auto, 64); }

int RequestBase::ShowRoomGetIncome() { return seqOnly(127, 1111, Send::Auto, 64); }

int RequestBase::GetRoomIncome() { return seqOnly(128, 1112, Send::Auto, 64); }

int RequestBase::OpenPrivateMic(short value) {
    Request r = room(159, 1137, Send::Auto, 32, Seq::Zero);
    r.u16(uint16_t(value));
    return queueLogged(r, "VATYPE_OPEN_PRIVATEMIC");
}

int RequestBase::ClosePrivateMic() {
    Request r = room(160, 1139, Send::Auto, 32, Seq::Zero);
    return queueLogged(r, "VATYPE_CLOSE_PRIVATEMIC");
}

int RequestBase::ClosedPrivateMic(int idx) {
    Request r = room(161, 1141, Send::Auto, 32, Seq::Zero);
    r.u32(uint32_t(idx));
    return queueLogged(r, "VATYPE_CLOSED_PRIVATEMIC");
}

int RequestBase::RequestWatchPrivateMic(int idx) {
    Request r = room(162, 1143, Send::Auto, 32, Seq::Zero);
    r.u32(uint32_t(idx));
    return queueLogged(r, "VATYPE_REQUEST_WATCH_PRIVATEMIC");
}

int RequestBase::ResponseWatchPrivateMic(int value1, int value2) {
    Request r = room(163, 1145, Send::Auto, 32, Seq::Zero);
    r.u32(uint32_t(value1)).u32(uint32_t(value2));
    return queueLogged(r, "VATYPE_RESPONSE_WATCH_PRIVATEMIC");
}

int RequestBase::InviteWatchPrivateMic(int num, const int* ids) {
    if (num < 1 || !ids) {
        WK_LOG(LOG_ERROR, "num=%d", num);
        return -1;
    }
    // The frame holds at most 508 ids; more would not fit it.
    if (num > 16380)
        return -1;
    Request r = room(164, 1146, Send::Auto, 2048, Seq::Zero);
    r.u32(uint32_t(num));
    for (int i = 0; i < num; ++i)
        r.u32(uint32_t(ids[i]));
    return queueLogged(r, "VATYPE_INVITEPRIVATEMIC");
}

int RequestBase::ResponseInviteWatchPrivateMic(int allow, int idx) {
    Request r = room(165, 1148, Send::Auto, 32, Seq::Zero);
    r.u32(uint32_t(allow)).u32(uint32_t(idx));
    return queueLogged(r, "VATYPE_RESPONSE_INVITEPRIVATEMIC");
}

int RequestBase::OpenRoomPrivateMicFlag(char flag) {
    Request r = room(166, 1150, Send::Auto, 32, Seq::Zero);
    r.u8(uint8_t(flag));
    return queueLogged(r, "VATYPE_OPEN_ROOMPRIVATEMIC_FLAG");
}
