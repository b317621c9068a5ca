// Requests of the room tunnel after the room token confirmation.
#include <cstring>

#include "RequestBase.h"
#include "Wire.h"

using namespace wk;

namespace {

constexpr int kChatMax = 65523;

Request room(int code, uint16_t cmd, Send send, uint32_t capacity, Seq seq = Seq::Fresh) {
    return Request({code, kRoom, cmd, send, capacity, seq});
}

int queueRoom(Request& r, int extra = 0) { return roomTokenLogged() ? r.queue(extra) : -1; }

// The members of the named request codes log their refusals.
int queueLogged(Request& r, const char* name) {
    if (!roomTokenLogged()) {
        WK_LOG(LOG_ERROR, "is not token login");
        return -1;
    }
    if (r.queue() != 0) {
        WK_LOG(LOG_ERROR, "PostMessage %s error", name);
        return -1;
    }
    return 0;
}

bool lengthOk(const char* text, int len) { return len >= 0 && (text || len == 0); }

int textLen(const char* text) { return text ? int(strnlen(text, kChatMax)) : 0; }

int seqOnly(int code, uint16_t cmd, Send send, uint32_t capacity) {
    Request r = room(code, cmd, send, capacity);
    return queueRoom(r);
}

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

// u32 1 (or 0) in the sequence position, then the idx.
int constIdx(int code, uint16_t cmd, Send send, uint32_t capacity, Seq seq, int idx) {
    Request r = room(code, cmd, send, capacity, seq);
    r.u32(uint32_t(idx));
    return queueRoom(r);
}

}  // namespace

// ---- session, microphone queue, host microphone ----

int RequestBase::EnterRoom(int key, int value, const char* text, short flag) {
    Request r = room(71, 1002, Send::Enciphered, 512);
    r.u32(uint32_t(value)).str(text, 63).u16(uint16_t(flag)).keep(PendingKind::V, key);
    return queueRoom(r);
}

int RequestBase::GetRoomAllInfomation(int) { return seqOnly(72, 1007, Send::Enciphered, 512); }
int RequestBase::LeaveRoom() { return seqOnly(120, 1003, Send::Auto, 64); }

int RequestBase::ExitRoomMember() {
    Request r = room(39, 1091, Send::Auto, 64);
    r.keep(PendingKind::V);
    return queueRoom(r);
}

int RequestBase::RoomWaitMic(int value1, short value2, char value3, const char* text, char value4) {
    Request r = room(74, 1008, Send::Enciphered, 512);
    r.u32(uint32_t(value1)).u16(uint16_t(value2)).u8(uint8_t(value3)).str(text, 127).u8(uint8_t(value4));
    return queueRoom(r);
}

int RequestBase::RoomCancleWaitMic(int idx) { return constIdx(75, 1009, Send::Enciphered, 512, Seq::Fresh, idx); }

int RequestBase::RoomWaitMicPK(int value1, int value2, short value3) {
    Request r = room(76, 1012, Send::Enciphered, 512);
    r.u32(uint32_t(value1)).u32(uint32_t(value2)).u16(uint16_t(value3));
    return queueRoom(r);
}

int RequestBase::RoomCancleWaitMicPK(int idx) {
    return constIdx(77, 1013, Send::Enciphered, 512, Seq::Fresh, idx);
}

static int moveWaitMic(int code, uint16_t cmd, char tag, int idx, char flag) {
    Request r = room(code, cmd, Send::Enciphered, 512);
    r.u8(uint8_t(tag)).u32(uint32_t(idx)).u8(uint8_t(flag));
    return queueRoom(r);
}

int RequestBase::RoomUpWaitMic(char tag, int idx, char flag) { return moveWaitMic(78, 1016, tag, idx, flag); }
int RequestBase::RoomDownWaitMic(char tag, int idx, char flag) { return moveWaitMic(79, 1018, tag, idx, flag); }
int RequestBase::GetWaitMicList() { return seqOnly(98, 1136, Send::Enciphered, 32); }

int RequestBase::RoomOnvjMic() {
    Request r = room(87, 1038, Send::Enciphered, 64, Seq::One);
    return queueRoom(r);
}

int RequestBase::RoomOffvjMic() {
    Request r = room(88, 1040, Send::Enciphered, 64, Seq::One);
    return queueRoom(r);
}

int RequestBase::RoomGivOnevjMic(int idx) { return constIdx(89, 1043, Send::Enciphered, 64, Seq::One, idx); }
int RequestBase::RoomGiveOffvjMic(int idx) { return constIdx(90, 1044, Send::Enciphered, 64, Seq::One, idx); }
int RequestBase::RoomGiveOffMic(int idx) { return constIdx(91, 1045, Send::Enciphered, 64, Seq::One, idx); }
int RequestBase::InviteMic(int idx) { return constIdx(97, 1045, Send::Enciphered, 64, Seq::One, idx); }

int RequestBase::ApplyGetVJmic(int idx, char flag) {
    Request r = room(122, 1096, Send::Enciphered, 64, Seq::One);
    r.u32(uint32_t(idx)).u8(uint8_t(flag));
    return queueRoom(r);
}

int RequestBase::RoomScore(const char* data, int len) {
    if (len < 1 || len > 256 || !data)
        return -1;
    Request r = room(82, 1025, Send::Enciphered, 512, Seq::One);
    r.bytes(data, size_t(len), 256);
    return queueRoom(r);
}

int RequestBase::SendSongRemnantsTime(short seconds) {
    Request r = room(137, 1135, Send::Auto, 32, Seq::One);
    r.u16(uint16_t(seconds));
    return queueRoom(r);
}

int RequestBase::SetOnMicTemainTime(int value1, int value2) {
    Request r = room(136, 1130, Send::Auto, 32, Seq::One);
    r.u32(uint32_t(value1)).u32(uint32_t(value2));
    return queueRoom(r);
}

int RequestBase::SingerScores(int value, const short* scores, int count) {
    if (count < 0 || count > 2000 || (count > 0 && !scores))
        return -1;
    Request r = room(170, 1154, Send::Auto, 65535);
    r.u32(uint32_t(value)).u16(uint16_t(count));
    for (int i = 0; i < count; ++i)
        r.u16(uint16_t(scores[i]));
    return queueLogged(r, "170");
}

int RequestBase::UpdateSong(int song) {
    Request r = room(171, 1155, Send::Auto, 32);
    r.u32(uint32_t(song));
    return queueLogged(r, "VATYPE_UPDATESONG");
}

// ---- members, black list, managers, settings ----

int RequestBase::RoomKickSomeOne(int idx) { return constIdx(83, 1027, Send::Enciphered, 64, Seq::One, idx); }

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
int RequestBase::GetRoomPanelInfo(int) { return seqOnly(109, 1092, Send::Enciphered, 64); }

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

// ---- chat, notices, invitations, gifts, income, games ----

int RequestBase::RoomPrivateChat(int, int idx, const char* text) {
    Request r = room(85, 1036, Send::Auto, 65535, Seq::One);
    r.u32(uint32_t(idx)).str(text, kChatMax);
    return queueRoom(r);
}

int RequestBase::SendChatToRoom(const char* text, int len) {
    if (!lengthOk(text, len))
        return -1;
    Request r = room(86, 1037, Send::Auto, 65535, Seq::One);
    r.bytes(text, size_t(len), kChatMax);
    return queueRoom(r);
}

int RequestBase::RoomPublicChat(const char* text) { return SendChatToRoom(text, textLen(text)); }

int RequestBase::SendRoomNotice(const char* text, int len) {
    if (!lengthOk(text, len))
        return -1;
    Request r = room(144, 1051, Send::Auto, 65535, Seq::One);
    r.bytes(text, size_t(len), kChatMax);
    return queueRoom(r);
}

int RequestBase::SendRoomNotice(const char* text) { return SendRoomNotice(text, textLen(text)); }

int RequestBase::SendPcData(const char* data, int len) {
    if (len < 1 || len > 1023 || !data)
        return -1;
    Request r = room(129, 1118, Send::Auto, 1040, Seq::One);
    r.bytes(data, size_t(len), 1023);
    return queueRoom(r);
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

static int flower(int code, uint16_t cmd, int value1, int value2, int value3) {
    Request r = room(code, cmd, Send::Enciphered, 64);
    r.u32(uint32_t(value1)).u32(uint32_t(value2)).u32(uint32_t(value3));
    r.keep(PendingKind::SendGift, 0, 0, value1, value2, value3);
    return queueRoom(r);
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

int RequestBase::sendGameHandle(int game, const char* info, int len) {
    if (!lengthOk(info, len))
        return -1;
    Request r = room(172, 1162, Send::Auto, 4096);
    r.u32(uint32_t(game)).bytes(info, size_t(len), 4096);
    return queueLogged(r, "VATYPE_SENDGAMEHANDLE");
}

int RequestBase::uploss(char rate) {
    Request r = room(173, 1166, Send::Auto, 32);
    r.u8(uint8_t(rate));
    return queueLogged(r, "VATYPE_UPLOSSRATE");
}

int RequestBase::setDiceNum(int number) {
    Request r = room(174, 1168, Send::Auto, 64);
    r.u32(uint32_t(number));
    return queueLogged(r, "VATYPE_SETDICENUM");
}

int RequestBase::diceStart() {
    Request r = room(175, 1169, Send::Auto, 64);
    return queueLogged(r, "VATYPE_DICESTART");
}

int RequestBase::diceOpen() {
    Request r = room(176, 1172, Send::Auto, 64);
    return queueLogged(r, "VATYPE_DICEOPEN");
}

// ---- private microphones ----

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
