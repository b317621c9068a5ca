// The response intake of the lobby server's room lists, groups, room and user notices, gifts and games.
#include "ResponseIntake.h"

#include "DataManage.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace ac {

using namespace intake;

// clang-format off
NW_CALL(OnLobbyIdxMessage, (int, int idx, const char* text, int len, int value), Listener, (idx, {text, len}, value))
NW_CALL(OnChatMessage, (int, int idx, const char* text, int len, int value), Listener, (idx, {text, len}, value))
NW_CALL(OnClubChat, (int, int club, const char* text, int len), Listener, (club, {text, len}))
NW_CALL(OnSpeakerMessage, (int, int from, int a3, const char* text, int len), Listener, (from, a3, {text, len}))
NW_CALL(OnRoomSpeakerMessage, (int, int from, const char* text, int len, int time, int room), Listener, (from, {text, len}, time, room))
NW_PUSH(OnSystemBroadcast, (int speak, const char* text, int len), kReplySystemBroadcast, (speak, {text, len}))
NW_CALL(OnLuckyGift, (const char* text, int len, int a3, int a4, int a5, int a6), Listener, ({text, len}, a3, a4, a5, a6))
NW_CALL(OnSystemAnnouncement, (const char* text, int len, bool oneShot, int interval), Listener, (oneShot ? 1 : 0, interval, {text, len}))
NW_CALL(OnLuckyGiftNotice, (const char* text, int len, int a3, int a4, int a5, int a6), Listener, ({text, len}, a3, a4, a5, a6))
NW_CALL(OnLobbyRoomIdxNotice, (int room), Net, (room))
NW_IGNORE(OnRoomCreatedNotice, (const wk::CreatedRoom*))
NW_CALL(OnRoomDeleted, (int room), Net, (room, 12))
NW_CALL(OnItemNotice, (int item), Net, (item))
NW_IGNORE(OnGetRoomList, (int, const wk::RoomList*))
NW_CALL(OnSeabedGameResult, (int game, int idx, const char* name, int len, int reward, int room), Listener, (game, idx, {name, len}, reward, room))
NW_CALL(OnMonthChargeGold, (int gold), Listener, (gold))
NW_CALL(OnLobbyEvent53, (int, int room, const char* name, int a4), Net, (room, TextField::z(name, 19), a4, 0, 0))
NW_PUSH(OnSendSpeakerToAll, (int ret, int code, int a3, int a4), kReplySpeakerToAll, (ret == 0 ? 0 : code, a3, a4))
NW_PUSH(OnSendSpeakerToLobby, (int ret, int code, int a3, int a4), kReplySpeakerToLobby, (ret == 0 ? 0 : code, a3, a4))
NW_PUSH(OnBuyPackForOther, (int ret, int code, int a3, int a4, int a5), kReplyBuyPackForOther, (ret == 0 ? 0 : code, a3, a4, a5))
NW_PUSH(OnDelPack, (int ret, int code, int a3), kReplyDelPack, (ret == 0 ? 0 : code, a3))
NW_CALL(OnPackTimeout, (int count, const int* ids), Listener, ({count, ids}))
NW_CALL(OnPackReceived, (int sender, int a2, int a3, const char* message, const char*), Net, (sender, a2, a3, TextField::z(message), 0))
NW_PUSH(OnUsePack, (int ret, int code, int a3), kReplyUsePack, (ret == 0 ? 0 : code, a3))
NW_CALL(OnLevelUp, (int idx, int level), Net, (idx, level))
NW_PUSH(OnGetOnlineTime, (int idx, int day, int online), kReplyOnlineTime, (idx, day, online))
NW_PUSH(OnGetNewUserTask, (int step), kReplyNewUserTask, (step))
NW_CALL(OnGetUserSeel, (int user, int gift), Net, (user, gift))
NW_PUSH(OnGetGroupInfo, (int count, const wk::GroupEntry* groups), kReplyGroupInfo, ({count, groups}))
NW_PUSH(OnGetRoomListInGroup, (int group, int count, const int* rooms), kReplyRoomListInGroup, (group, {count, rooms}))
NW_PUSH(OnGetSongInfoList, (int a1, int count, const wk::SongInfoList* songs), kReplySongInfoList, (a1, {count, songs}))
NW_PUSH(OnGetAvServerList, (const wk::AvServerEntry* servers, int count), kReplyAvServerList, ({count, servers}))
NW_PUSH(OnGetOffLineMsg, (int count, const wk::OfflineMessage* messages), kReplyOffLineMsg, ({count, messages}))
NW_CALL(OnGetRoomSortInGroup, (int a1, int count, const wk::RoomSortList* records), Listener, (a1, {count, records}))
NW_CALL(OnSingerLevel, (int idx, int level, int exp), Net, (idx, level, exp))
NW_CALL(OnWealthLevel, (int idx, int level, int exp), Net, (idx, level, exp))
NW_PUSH(OnFamilyInfo, (int, int count, const wk::FamilyEntry* families), kReplyFamilyInfo, ({count, families}))
NW_CALL(OnUpdateAvConfig, (int len, const char* text), Listener, ({text, len}))
NW_CALL(OnKtvGetUserNum, (int room, int users, int vj), Listener, (room, users, vj))
NW_LIST_REPLY(OnGetRoomListEx, (int ret, const wk::RoomListEx* list), kReplyRoomListEx, ret, entries)
// clang-format on

void CResponse::OnGiftRunway(int, const wk::GiftRunway* first, const wk::GiftRunway* second) {
    callWith<H(OnGiftRunway)>(View::Listener, {first ? 1 : 0, OrZero(first), second ? 1 : 0, OrZero(second)});
}

void CResponse::OnCreateRoom(int ret, int code, const wk::CreatedRoom* room) {
    pushForm<kReplyCreateRoom, H(OnCreateRoom)>({ret == 0 ? 0 : code, IfAny(room)});
}

void CResponse::OnGetTmpRoomInfo(int ret, int code, const wk::CreatedRoom* room) {
    callWith<H(OnGetTmpRoomInfo)>(View::Net, {ret == 0 ? 0 : code, IfAny(room)});
}

void CResponse::OnLobbyEvent54A(int, int room, const char* name, int a4, int a5) {
    concernedNotice<H(OnLobbyEvent54A_Net), H(OnLobbyEvent54A_Listener)>({room, TextField::z(name, 19), a4, a5, 1},
                                                                         a5);
}

void CResponse::OnLobbyEvent54B(int, int room, const char* name, int a4) {
    concernedNotice<H(OnLobbyEvent54B_Net), H(OnLobbyEvent54B_Listener)>({room, TextField::z(name), a4, a4, 0},
                                                                         a4);
}

void CResponse::OnLobbyEvent54C(int, int room, const char* name, int a4, int a5) {
    concernedNotice<H(OnLobbyEvent54C_Net), H(OnLobbyEvent54C_Listener)>({room, TextField::z(name), a5, a4, 1},
                                                                         a5);
}

void CResponse::OnGetRoomInfo(int a1, const wk::RoomInfo* room) {
    pushForm<kReplyRoomInfo, H(OnGetRoomInfo)>({a1, IfAny(room)});
}

void CResponse::OnGetRoomSimpleInfo(int ret, int code, const wk::RoomSimpleList* list) {
    pushForm<kReplyRoomSimpleInfo, H(OnGetRoomSimpleInfo)>(
        {ret == 0 ? 0 : code, 99, {list ? list->count : 0, list ? list->entries : nullptr}, {}});
}

void CResponse::OnGetRoomSimpleInfoEx(int ret, int code, const wk::RoomSimpleExList* list, int a4) {
    pushForm<kReplyRoomSimpleInfo, H(OnGetRoomSimpleInfoEx)>(
        {ret == 0 ? 0 : code, a4, {}, {list ? list->count : 0, list ? list->entries : nullptr}});
}

void CResponse::OnBuyPack(int ret, int code, int gold, int silver, const short* goods, const int* days, int count,
                          const char* text) {
    pushForm<kReplyBuyPack, H(OnBuyPack)>(
        {ret == 0 ? 0 : code, gold, silver, {count, goods}, {count, days}, TextField::z(text)});
}

void CResponse::OnGetPack(int ret, int code, const wk::PackList* records, int count, int a5) {
    pushForm<kReplyGetPack, H(OnGetPack)>({ret == 0 ? 0 : code, a5, {count, records}});
}

void CResponse::OnLevelExp(int exp, int level) {
    Steps s;
    stepWith<H(OnLevelExp_Net)>(s, View::Net, {exp, level});
    stepWith<H(OnLevelExp_Listener)>(s, View::Listener, {});
    s.submit();
}

void CResponse::OnVipLevel(int idx, int level, int isVip) {
    Steps s;
    stepWith<H(OnVipLevel_Net)>(s, View::Net, {idx, level, isVip});
    stepWith<H(OnVipLevel_Listener)>(s, View::Listener, {idx});
    s.submit();
}

void CResponse::OnGetGiftTopList(const wk::GiftTopList* top) {
    if (top)
        callWith<H(OnGetGiftTopList)>(View::Listener, {TextField::in(top->room_idx, sizeof(top->room_idx)),
                                                       {top->gift_count, top->entries}});
    else
        callWith<H(OnGetGiftTopList)>(View::Listener, {TextField::z(nullptr), {}});
}

void CResponse::OnTaskStep(int ret, int code, int a3, int a4, int a5, int a6) {
    pushForm<kReplyTaskStep, H(OnTaskStep)>({ret == 0 ? 0 : code, a5, a6, a3, a4});
}

void CResponse::OnTaskGift(int ret, int code, int a3, int a4, const char* text) {
    pushForm<kReplyTaskGift, H(OnTaskGift)>({ret == 0 ? 0 : code, a4, a3, TextField::z(text, 51)});
}

void CResponse::OnLobbyResult95(int result) {
    Steps()
        .wait(GetHandler(H(OnLobbyResult95)), View::Net, kReplyLobbyClose, BlockOf<H(OnLobbyResult95)>({result}),
              true)
        .submit();
}

void CResponse::OnGroupNumNotice(int group) {
    if (group == 0)
        return;
    callWith<H(OnGroupNumNotice)>(View::Request, {group});
}

}  // namespace ac
