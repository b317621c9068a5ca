// Requests of the room tunnel about the entry, the microphone queue, the
// host microphone, songs, chat and games, after the room token confirmation.
#include <cstring>

#include "RequestBase.h"
#include "RequestBuild.h"
#include "Wire.h"

using namespace wk;
using namespace wk::requests;

namespace {

int textLen(const char* text) { return text ? int(strnlen(text, kChatMax)) : 0; }

}  // namespace

static int moveWaitMic(int code, uint16_t cmd, char tag, int idx, char flag) {
    Request r = room(code, cmd, Send::Enciphered, 512);
    r.u8(uint8_t(tag)).u32(uint32_t(idx)).u8(uint8_t(flag));
    return queueRoom(r);
}

int RequestBase::getKtvRoomInfo(int room) {
    if (!lobbyTokenLogged()) {
        WK_LOG(LOG_ERROR, "is not token login");
        return -1;
    }
    Request r({178, kRoom, 1175, Send::Auto, 64});
    r.u32(uint32_t(room));
    if (r.queue() != 0) {
        WK_LOG(LOG_ERROR, "PostMessage VATYPE_GET_KTVROOM_INFO error");
        return -1;
    }
    return 0;
}

int RequestBase::EnterRoom(int key, int value, const char* text, short flag) {
    Request r = room(71, 1002, Send::Enciphered, 512);
    r.u32(uint32_t(value)).str(text, 63).u16(uint16_t(flag)).keep(PendingKind::V, key);
    return queueRoom(r);
}

int RequestBase::GetRoomAllInfomation(int) { return seqOnly(72, 1007, Send::Enciphered, 512); }

int RequestBase::LeaveRoom() { return seqOnly(120, 1003, Send::Auto, 64); }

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

int RequestBase::RoomKickSomeOne(int idx) { return constIdx(83, 1027, Send::Enciphered, 64, Seq::One, idx); }

int RequestBase::GetRoomPanelInfo(int) { return seqOnly(109, 1092, Send::Enciphered, 64); }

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
