// Requests of the lobby tunnel after the lobby token login.
#include <cstring>

#include "RequestBase.h"
#include "RequestTypes.h"
#include "Wire.h"

using namespace wk;

namespace {

// Chat and speaker texts are cut here.
constexpr int kChatMax = 65523;

Request lobby(int code, uint16_t cmd, uint32_t capacity, Seq seq = Seq::Fresh, Send send = Send::Auto) {
    return Request({code, kLobby, cmd, send, capacity, seq});
}

int queueIf(bool precondition, Request& r, int extra = 0) { return precondition ? r.queue(extra) : -1; }

// u32 count, then count x u32 id.
bool idList(Request& r, const int* ids, int count, int max) {
    if (count < 0 || count > max || (count > 0 && !ids))
        return false;
    r.u32(uint32_t(count));
    for (int i = 0; i < count; ++i)
        r.u32(uint32_t(ids[i]));
    return true;
}

// A text of `len` bytes cut at `limit`; a negative length or a missing text
// with a positive length is refused.
bool lengthOk(const char* text, int len) { return len >= 0 && (text || len == 0); }

// u8 N, then for each group and each item of it: u16 item, u16 group kind
// (sign-extended), and the u32 extra when it is not 0.
void avatarItems(Request& r, const ResultData_Avatar_Updata& a) {
    const int n = a.count;
    r.u8(uint8_t(n));
    int i = 0;
    for (int g = 0; g < 13 && i < n; ++g) {
        const int kind = a.groups[g][0];
        for (int k = 0; k < a.groups[g][1] && i < n; ++k, ++i) {
            r.u16(a.items[i]).u16(uint16_t(int16_t(kind)));
            if (a.extras[i] != 0)
                r.u32(a.extras[i]);
        }
    }
}

}  // namespace

int RequestBase::GetUserInfo(const int* ids, int count) {
    Request r = lobby(12, 5, 65535);
    if (!idList(r, ids, count, 1000))
        return -1;
    return queueIf(lobbyTokenLogged(), r);
}

int RequestBase::GetUserInfo(int id) { return GetUserInfo(&id, 1); }

int RequestBase::GetFriendListWithUserInfo() {
    Request r = lobby(14, 16, 64, Seq::Zero);
    r.u8(1);
    return queueIf(lobbyTokenLogged(), r);
}

int RequestBase::GetFriendListWithoutUserInfo() {
    Request r = lobby(15, 16, 64);
    r.u8(0).keep(PendingKind::V);
    return queueIf(lobbyTokenLogged(), r);
}

int RequestBase::GetBlackListWithUserInfo() {
    Request r = lobby(16, 17, 64, Seq::Zero);
    r.u8(1);
    return queueIf(lobbyTokenLogged(), r);
}

int RequestBase::GetBlackListWithoutUserInfo() {
    Request r = lobby(17, 17, 64);
    r.u8(0).keep(PendingKind::V);
    return queueIf(lobbyTokenLogged(), r);
}

int RequestBase::GetClubListWithUserInfo() {
    Request r = lobby(18, 29, 64, Seq::Zero);
    r.u8(1);
    return queueIf(lobbyTokenLogged(), r);
}

int RequestBase::GetClubListWithoutUserInfo() {
    Request r = lobby(19, 29, 64, Seq::Zero);
    r.u8(0);
    return queueIf(lobbyTokenLogged(), r);
}

int RequestBase::AddFriend(int idx) {
    Request r = lobby(20, 11, 64);
    r.u32(uint32_t(idx));
    return queueIf(lobbyTokenLogged(), r);
}

static int friendOp(int code, uint16_t cmd, int key, int idx) {
    Request r = lobby(code, cmd, 64);
    r.u32(uint32_t(idx)).keep(PendingKind::AddFriend, key, 0, idx);
    return queueIf(lobbyTokenLogged(), r);
}

int RequestBase::AddBlack(int key, int idx) { return friendOp(21, 13, key, idx); }
int RequestBase::DelFriend(int key, int idx) { return friendOp(22, 14, key, idx); }
int RequestBase::DelBlack(int key, int idx) { return friendOp(23, 15, key, idx); }

int RequestBase::GetRoomList(int) {
    Request r = lobby(27, 35, 64);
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

int RequestBase::CreateAvatar(const char* name, ResultData_Avatar_Updata* data) {
    if (!data || data->count > 76)
        return -1;
    if (name && std::strlen(name) >= 21)
        return -1;
    Request r = lobby(31, 38, 1024);
    r.str(name, 20).u8(data->flag);
    avatarItems(r, *data);
    r.keep(PendingKind::V);
    return queueIf(lobbyTokenLogged(), r);
}

int RequestBase::GetLobbyInfo(int key, int lobbyId) {
    Request r = lobby(32, 42, 64);
    r.u32(uint32_t(lobbyId)).keep(PendingKind::LobbyInfo, key, 0, lobbyId);
    return queueIf(lobbyTokenLogged(), r);
}

int RequestBase::QueryFriendLocation(int key, int idx) { return friendOp(33, 46, key, idx); }

int RequestBase::GetPartInfo(int key, int idx) {
    Request r = lobby(34, 47, 64);
    r.u32(uint32_t(idx)).keep(PendingKind::V, key);
    return queueIf(lobbyTokenLogged(), r);
}

int RequestBase::GetRoomList(int lobbyId, int) {
    Request r = lobby(35, 48, 64);
    r.u32(uint32_t(lobbyId));
    return queueIf(lobbyTokenLogged(), r);
}

int RequestBase::ApplyAddFriend(int idx, char flag) {
    Request r = lobby(36, 49, 64);
    r.u32(uint32_t(idx)).u8(uint8_t(flag));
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

int RequestBase::ChangeAvatar(ResultData_Avatar_Updata* data) {
    if (!data || data->count > 76)
        return -1;
    Request r = lobby(42, 57, 512);
    r.u8(data->flag);
    avatarItems(r, *data);
    r.keep(PendingKind::V);
    return queueIf(lobbyTokenLogged(), r);
}

int RequestBase::ChangeNickName(int idx, const char* name, int) {
    if (name && std::strlen(name) >= 64)
        return -1;
    Request r = lobby(43, 6, 128);
    r.u32(uint32_t(idx)).str(name, 63).keep(PendingKind::V);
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

static int lobbySeqOnly(int code, uint16_t cmd) {
    Request r = lobby(code, cmd, 64);
    return queueIf(lobbyTokenLogged(), r);
}

static int lobbySeqShort(int code, uint16_t cmd, short v) {
    Request r = lobby(code, cmd, 64);
    r.u16(uint16_t(v));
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

int RequestBase::SendSysteInfo(const char* data, int len) {
    if (len <= 0 || len >= 2048 || !data)
        return -1;
    Request r = lobby(56, 89, 65535, Seq::One);
    r.bytes(data, size_t(len), 2047);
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

int RequestBase::GetGroupInfo() { return lobbyOne(57, 91, 32); }
int RequestBase::GetRoomListInGroup(int group) { return lobbyOneShort(58, 92, 64, uint16_t(group)); }
int RequestBase::GetSongInfoList() { return lobbyOne(59, 93, 64); }
int RequestBase::GetAvServerList(short kind) { return lobbyOneShort(60, 94, 64, uint16_t(kind)); }
int RequestBase::GetOffLineMsg() { return lobbyOne(61, 96, 64); }
int RequestBase::GetRoomSortInGroup(short group) { return lobbyOneShort(62, 98, 32, uint16_t(group)); }
int RequestBase::GetUserSpeakerInfo() { return lobbyOne(63, 101, 32); }

int RequestBase::GetUserHideInfo(const int* ids, int count) {
    Request r = lobby(64, 10015, 65535);
    if (!idList(r, ids, count, 1000))
        return -1;
    return queueIf(lobbyTokenLogged(), r);
}

int RequestBase::GetUserHideInfo(int id) { return GetUserHideInfo(&id, 1); }

int RequestBase::ChangeUserHideInfo(char hide) {
    Request r = lobby(65, 10016, 32);
    r.u8(uint8_t(hide));
    return r.queue();
}

int RequestBase::ChangeUserDefaultHideInfo(char hide) {
    Request r = lobby(66, 10017, 32);
    r.u8(uint8_t(hide));
    return r.queue();
}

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

static int chatText(int code, uint16_t cmd, const char* text) {
    Request r = lobby(code, cmd, 65535, Seq::Zero);
    r.str(text, kChatMax);
    return queueIf(lobbyTokenLogged(), r);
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

int RequestBase::ApplyAddClub(int key, int club) {
    Request r = lobby(145, 22, 64, Seq::Fresh, Send::Enciphered);
    r.u32(uint32_t(club)).keep(PendingKind::ApplyClub, 0, 0, club, key);
    return queueIf(lobbyTokenLogged(), r);
}

int RequestBase::ApplyExitClub(int key, int club) {
    Request r = lobby(146, 23, 64, Seq::Fresh, Send::Enciphered);
    r.keep(PendingKind::ApplyClub, 0, 0, club, key);
    return queueIf(lobbyTokenLogged(), r);
}

int RequestBase::GetApplyListCount(int key, int club, int value) {
    Request r = lobby(147, 24, 128);
    r.u32(uint32_t(club)).keep(PendingKind::ApplyClub, 0, 0, value, key);
    return queueIf(lobbyTokenLogged(), r);
}

int RequestBase::GetApplyList(int key, int club, int value1, int value2, int value) {
    Request r = lobby(148, 25, 128);
    r.u32(uint32_t(club)).u32(uint32_t(value1)).u32(uint32_t(value2));
    r.keep(PendingKind::ApplyClub, 0, 0, value, key);
    return queueIf(lobbyTokenLogged(), r);
}

int RequestBase::ApprovelResult(int count, const int* ids, char flag) {
    Request r = lobby(149, flag == 1 ? 26 : 28, 2048, Seq::Zero);
    if (!idList(r, ids, count, 500))
        return -1;
    return queueIf(lobbyTokenLogged(), r);
}

int RequestBase::CreateClub(int key, const char* name, const char* text, const char* text2, const char* text3,
                            int value) {
    auto longer = [](const char* s, size_t n) { return s && std::strlen(s) >= n; };
    if (longer(name, 20) || longer(text, 50) || longer(text2, 20) || longer(text3, 20))
        return -1;
    Request r = lobby(150, 18, 224);
    r.str(name, 19).str(text, 49).str(text2, 19).str(text3, 19);
    r.keep(PendingKind::ApplyClub, 0, 0, value, key);
    return queueIf(lobbyTokenLogged(), r);
}

int RequestBase::DismissClub(int key, int club) {
    Request r = lobby(151, 19, 64);
    r.keep(PendingKind::ApplyClub, 0, 0, club, key);
    return queueIf(lobbyTokenLogged(), r);
}

// Codes 152 and 153 have no packet: reporting them as queued would promise a
// request that never goes out.
int RequestBase::ChangeClubInfo() { return -1; }
int RequestBase::ChangeClubAssistant() { return -1; }

int RequestBase::GetClubInfo(int key, int club) {
    Request r = lobby(154, 30, 64);
    r.u32(uint32_t(club)).keep(PendingKind::ApplyClub, 0, 0, club, key);
    return queueIf(lobbyTokenLogged(), r);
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
