// Requests of the lobby tunnel about me, other users, friends, the black list
// and clubs, after the lobby token login.
#include <cstring>

#include "RequestBase.h"
#include "RequestBuild.h"
#include "RequestTypes.h"
#include "Wire.h"

using namespace wk;
using namespace wk::requests;

namespace {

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

static int friendOp(int code, uint16_t cmd, int key, int idx) {
    Request r = lobby(code, cmd, 64);
    r.u32(uint32_t(idx)).keep(PendingKind::AddFriend, key, 0, idx);
    return queueIf(lobbyTokenLogged(), r);
}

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

int RequestBase::AddBlack(int key, int idx) { return friendOp(21, 13, key, idx); }

int RequestBase::DelFriend(int key, int idx) { return friendOp(22, 14, key, idx); }

int RequestBase::DelBlack(int key, int idx) { return friendOp(23, 15, key, idx); }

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

int RequestBase::ApplyAddFriend(int idx, char flag) {
    Request r = lobby(36, 49, 64);
    r.u32(uint32_t(idx)).u8(uint8_t(flag));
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

int RequestBase::SendSysteInfo(const char* data, int len) {
    if (len <= 0 || len >= 2048 || !data)
        return -1;
    Request r = lobby(56, 89, 65535, Seq::One);
    r.bytes(data, size_t(len), 2047);
    return queueIf(lobbyTokenLogged(), r);
}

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
