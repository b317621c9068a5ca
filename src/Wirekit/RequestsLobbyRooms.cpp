// Requests of the lobby tunnel about rooms, groups and families, goods and
// the bag, tasks, songs, chat and loudspeakers, after the lobby token login.
#include <cstring>

#include "RequestBase.h"
#include "RequestBuild.h"
#include "RequestTypes.h"
#include "Wire.h"

using namespace wk;
using namespace wk::requests;

int RequestBase::GetRoomList(int) {
    Request r = lobby(27, 35, 64);
    return queueIf(lobbyTokenLogged(), r);
}

int RequestBase::GetRoomList(int lobbyId, int) {
    Request r = lobby(35, 48, 64);
    r.u32(uint32_t(lobbyId));
    return queueIf(lobbyTokenLogged(), r);
}

static int lobbySeqOnly(int code, uint16_t cmd) {
    Request r = lobby(code, cmd, 64);
    return queueIf(lobbyTokenLogged(), r);
}

static int lobbySeqShort(int code, uint16_t cmd, short v) {
    Request r = lobby(code, cmd, 64);
    r.u16(uint16_t(v));
    return queueIf(lobbyTokenLogged(), r);
}

static int lobbyOne(int code, uint16_t cmd, uint32_t capacity) {
    Request r = lobby(code, cmd, capacity, Seq::One);
    return queueIf(lobbyTokenLogged(), r);
}

static int lobbyOneShort(int code, uint16_t cmd, uint32_t capacity, uint16_t v) {
    Request r = lobby(code, cmd, capacity, Seq::One);
    r.u16(v);
    return queueIf(lobbyTokenLogged(), r);
}

static int chatText(int code, uint16_t cmd, const char* text) {
    Request r = lobby(code, cmd, 65535, Seq::Zero);
    r.str(text, kChatMax);
    return queueIf(lobbyTokenLogged(), r);
}

int RequestBase::GetRoomListEx(int lobbyId, int kind) {
    if (kind == 99)
        return GetRoomList(lobbyId);
    Request r = lobby(28, 68, 64);
    r.u32(uint32_t(int32_t(int8_t(kind))));
    return queueIf(lobbyTokenLogged(), r);
}

int RequestBase::GetRoomInfo(int, int count, const int* ids) {
    // The frame holds at most 124 ids; more would not fit it.
    Request r = lobby(29, 36, 512, Seq::Zero);
    if (!idList(r, ids, count, 16383))
        return -1;
    return queueIf(lobbyTokenLogged(), r);
}

int RequestBase::GetTmpRoomInfo(int room) {
    Request r = lobby(30, 82, 64, Seq::Zero);
    r.u32(uint32_t(room));
    return queueIf(lobbyTokenLogged(), r);
}

int RequestBase::GetRoomSimpleInfo() {
    Request r = lobby(37, 52, 64);
    r.keep(PendingKind::V);
    return queueIf(lobbyTokenLogged(), r);
}

int RequestBase::GetRoomSimpleInfoEx(int kind) {
    if (kind == 99)
        return GetRoomSimpleInfo();
    Request r = lobby(38, 69, 64);
    return queueIf(lobbyTokenLogged(), r);
}

int RequestBase::BuyPack(ResultData_Buy* items, int count, int mode, int target) {
    if ((mode != 0 && mode != 1) || count < 0 || count > 10 || (count > 0 && !items))
        return -1;
    if (mode == 0) {
        Request r = lobby(44, 59, 512);
        r.u8(uint8_t(count));
        for (int i = 0; i < count; ++i)
            r.u16(items[i].goods).u8(items[i].days);
        return queueIf(lobbyTokenLogged(), r);
    }
    // A present: the first item (an empty one when none is given).
    ResultData_Buy first{};
    if (count > 0)
        first = items[0];
    first.message[256] = '\0';
    Request r = lobby(45, 63, 512);
    r.u32(uint32_t(target)).u16(first.goods).str(first.message, 256);
    return queueIf(lobbyTokenLogged(), r, 0);
}

int RequestBase::GetPack() {
    Request r = lobby(46, 60, 64);
    return queueIf(lobbyTokenLogged(), r);
}

int RequestBase::DelPack(int key, const int* ids, int count) {
    if (count < 0 || count > 100 || (count > 0 && !ids))
        return -1;
    Request r = lobby(47, 62, 512);
    r.u8(uint8_t(count));
    for (int i = 0; i < count; ++i)
        r.u32(uint32_t(ids[i]));
    r.keep(PendingKind::V, key);
    return queueIf(tunnelConnected(kLobby), r);
}

int RequestBase::UsePack(int id) {
    Request r = lobby(48, 73, 64);
    r.u32(uint32_t(id)).keep(PendingKind::V, id);
    return queueIf(tunnelConnected(kLobby), r);
}

int RequestBase::CreateRoom(ResultData_CreateRoom* room) {
    if (!room)
        return -1;
    char name[21], text[7];
    std::memcpy(name, room->name, 20);
    name[20] = '\0';
    std::memcpy(text, room->text, 6);
    text[6] = '\0';
    Request r = lobby(49, 65, 64);
    r.str(name, 20).u8(room->flag2).u8(room->flag3).u8(room->flag4).u8(room->flag1).str(text, 6);
    return queueIf(lobbyTokenLogged(), r);
}

int RequestBase::GetNewUserTask() { return lobbySeqOnly(50, 78); }

int RequestBase::TaskStep(short step) { return lobbySeqShort(51, 79, step); }

int RequestBase::TaskGift(short step) { return lobbySeqShort(52, 80, step); }

int RequestBase::GetGiftInfo() { return lobbySeqOnly(53, 81); }

int RequestBase::GetSystemBroad() { return lobbySeqOnly(54, 84); }

int RequestBase::GetUserSeel(const int* ids, int count) {
    Request r = lobby(55, 87, 65535);
    if (!idList(r, ids, count, 16380))
        return -1;
    return queueIf(lobbyTokenLogged(), r);
}

int RequestBase::GetGroupInfo() { return lobbyOne(57, 91, 32); }

int RequestBase::GetRoomListInGroup(int group) { return lobbyOneShort(58, 92, 64, uint16_t(group)); }

int RequestBase::GetSongInfoList() { return lobbyOne(59, 93, 64); }

int RequestBase::GetAvServerList(short kind) { return lobbyOneShort(60, 94, 64, uint16_t(kind)); }

int RequestBase::GetOffLineMsg() { return lobbyOne(61, 96, 64); }

int RequestBase::GetRoomSortInGroup(short group) { return lobbyOneShort(62, 98, 32, uint16_t(group)); }

int RequestBase::GetUserSpeakerInfo() { return lobbyOne(63, 101, 32); }

int RequestBase::GetGiftTopList() { return lobbySeqOnly(124, 74); }

int RequestBase::GetOnlineTime(int idx) {
    Request r = lobby(125, 75, 64);
    r.u32(uint32_t(idx));
    return queueIf(lobbyTokenLogged(), r);
}

int RequestBase::SendChatToUser(int idx, const char* text, int len) {
    if (!lengthOk(text, len))
        return -1;
    Request r = lobby(138, 7, 65535, Seq::Zero);
    r.u32(uint32_t(idx)).bytes(text, size_t(len), kChatMax);
    return queueIf(lobbyTokenLogged(), r);
}

int RequestBase::ChatToUser(int idx, const char* text) {
    return SendChatToUser(idx, text, text ? int(strnlen(text, kChatMax)) : 0);
}

int RequestBase::SendChatToClub(const char* text, int len) {
    if (!lengthOk(text, len))
        return -1;
    Request r = lobby(139, 8, 65535, Seq::Zero);
    r.bytes(text, size_t(len), kChatMax);
    return queueIf(lobbyTokenLogged(), r);
}

int RequestBase::ChatToClub(int, const char* text) {
    return SendChatToClub(text, text ? int(strnlen(text, kChatMax)) : 0);
}

int RequestBase::ChatToLobby(const char* text) { return chatText(140, 9, text); }

int RequestBase::ChatToAll(const char* text) { return chatText(141, 10, text); }

int RequestBase::SendSpeakerToAll(const char* text, int len) {
    if (!lengthOk(text, len))
        return -1;
    size_t n = size_t(len) < size_t(kChatMax) ? size_t(len) : size_t(kChatMax);
    Request r = lobby(142, 39, 65535);
    r.bytes(text, n, kChatMax).keep(PendingKind::SendBroad).keepText(text, n);
    return queueIf(lobbyTokenLogged(), r);
}

int RequestBase::BroadAll(const char* text) {
    return SendSpeakerToAll(text, text ? int(strnlen(text, kChatMax)) : 0);
}

int RequestBase::SendSpeakerToLobby(int lobbyId, const char* text, int len) {
    if (!lengthOk(text, len))
        return -1;
    size_t n = size_t(len) < size_t(kChatMax) ? size_t(len) : size_t(kChatMax);
    Request r = lobby(143, 40, 65535);
    r.u32(uint32_t(lobbyId)).bytes(text, n, kChatMax).keep(PendingKind::SendBroad).keepText(text, n);
    return queueIf(lobbyTokenLogged(), r);
}

int RequestBase::BroadLobby(int lobbyId, const char* text) {
    return SendSpeakerToLobby(lobbyId, text, text ? int(strnlen(text, kChatMax)) : 0);
}

int RequestBase::GetFamilyInfo() {
    if (!lobbyTokenLogged()) {
        WK_LOG(LOG_ERROR, "is not token login for lobby");
        return -1;
    }
    Request r = lobby(169, 104, 32, Seq::Zero);
    if (r.queue() != 0) {
        WK_LOG(LOG_ERROR, "PostMessage VATYPE_GETFAMILYINFO error");
        return -1;
    }
    return 0;
}
