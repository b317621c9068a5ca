// The response intake of the lobby server's room lists, groups, room and user notices, gifts and games.
#include "ResponseIntake.h"

#include "DataManage.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace ac {

using namespace intake;

// clang-format off
NW_CALL(OnLobbyIdxMessage, (int, int idx, const char* text, int len, int value), Listener, .i(idx).text(text, len).i(value))
NW_CALL(OnChatMessage, (int, int idx, const char* text, int len, int value), Listener, .i(idx).text(text, len).i(value))
NW_CALL(OnClubChat, (int, int club, const char* text, int len), Listener, .i(club).text(text, len))
NW_CALL(OnSpeakerMessage, (int, int from, int a3, const char* text, int len), Listener, .i(from).i(a3).text(text, len))
NW_CALL(OnRoomSpeakerMessage, (int, int from, const char* text, int len, int time, int room), Listener, .i(from).text(text, len).i(time).i(room))
NW_PUSH(OnSystemBroadcast, (int speak, const char* text, int len), kReplySystemBroadcast, .b(speak).text(text, len, 256))
NW_CALL(OnLuckyGift, (const char* text, int len, int a3, int a4, int a5, int a6), Listener, .text(text, len, 64).i(a3).i(a4).i(a5).i(a6))
NW_CALL(OnSystemAnnouncement, (const char* text, int len, bool oneShot, int interval), Listener, .i(oneShot ? 1 : 0).i(interval).text(text, len, 1024))
NW_CALL(OnLuckyGiftNotice, (const char* text, int len, int a3, int a4, int a5, int a6), Listener, .text(text, len, 64).i(a3).i(a4).i(a5).i(a6))
NW_CALL(OnLobbyRoomIdxNotice, (int room), Net, .i(room))
NW_IGNORE(OnRoomCreatedNotice, (const wk::CreatedRoom*))
NW_CALL(OnRoomDeleted, (int room), Net, .i(room).i(12))
NW_CALL(OnItemNotice, (int item), Net, .i(item))
NW_IGNORE(OnGetRoomList, (int, const wk::RoomList*))
NW_CALL(OnSeabedGameResult, (int game, int idx, const char* name, int len, int reward, int room), Listener, .i(game).i(idx).bytes(len, name).i(reward).i(room))
NW_CALL(OnMonthChargeGold, (int gold), Listener, .i(gold))
NW_CALL(OnLobbyEvent53, (int, int room, const char* name, int a4), Net, .i(room).textz(name, 19).i(a4).i(0).b(0))
NW_PUSH(OnSendSpeakerToAll, (int ret, int code, int a3, int a4), kReplySpeakerToAll, .i(ret == 0 ? 0 : code).i(a3).i(a4))
NW_PUSH(OnSendSpeakerToLobby, (int ret, int code, int a3, int a4), kReplySpeakerToLobby, .i(ret == 0 ? 0 : code).i(a3).i(a4))
NW_PUSH(OnBuyPackForOther, (int ret, int code, int a3, int a4, int a5), kReplyBuyPackForOther, .i(ret == 0 ? 0 : code).i(a3).i(a4).i(a5))
NW_PUSH(OnDelPack, (int ret, int code, int a3), kReplyDelPack, .i(ret == 0 ? 0 : code).i(a3))
NW_CALL(OnPackTimeout, (int count, const int* ids), Listener, .records(count, ids))
NW_CALL(OnPackReceived, (int sender, int a2, int a3, const char* message, const char*), Net, .i(sender).i(a2).s(a3).textz(message).i(0))
NW_PUSH(OnUsePack, (int ret, int code, int a3), kReplyUsePack, .i(ret == 0 ? 0 : code).i(a3))
NW_CALL(OnLevelUp, (int idx, int level), Net, .i(idx).b(level))
NW_PUSH(OnGetOnlineTime, (int idx, int day, int online), kReplyOnlineTime, .i(idx).i(day).i(online))
NW_PUSH(OnGetNewUserTask, (int step), kReplyNewUserTask, .s(step))
NW_CALL(OnGetUserSeel, (int user, int gift), Net, .i(user).i(gift))
NW_PUSH(OnGetGroupInfo, (int count, const wk::GroupEntry* groups), kReplyGroupInfo, .records(count, groups))
NW_PUSH(OnGetRoomListInGroup, (int group, int count, const int* rooms), kReplyRoomListInGroup, .s(group).records(count, rooms))
NW_PUSH(OnGetSongInfoList, (int a1, int count, const wk::SongInfoList* songs), kReplySongInfoList, .s(a1).records(count, songs))
NW_PUSH(OnGetAvServerList, (const wk::AvServerEntry* servers, int count), kReplyAvServerList, .records(count, servers))
NW_PUSH(OnGetOffLineMsg, (int count, const wk::OfflineMessage* messages), kReplyOffLineMsg, .records(count, messages))
NW_CALL(OnGetRoomSortInGroup, (int a1, int count, const wk::RoomSortList* records), Listener, .i(a1).records(count, records))
NW_CALL(OnSingerLevel, (int idx, int level, int exp), Net, .i(idx).s(level).i(exp))
NW_CALL(OnWealthLevel, (int idx, int level, int exp), Net, .i(idx).s(level).i(exp))
NW_PUSH(OnFamilyInfo, (int, int count, const wk::FamilyEntry* families), kReplyFamilyInfo, .records(count, families))
NW_CALL(OnUpdateAvConfig, (int len, const char* text), Listener, .text(text, len))
NW_CALL(OnKtvGetUserNum, (int room, int users, int vj), Listener, .i(room).i(users).b(vj))
NW_LIST_REPLY(OnGetRoomListEx, (int ret, const wk::RoomListEx* list), kReplyRoomListEx, ret, entries)
// clang-format on

void CResponse::OnGiftRunway(int, const wk::GiftRunway* first, const wk::GiftRunway* second) {
    Block b;
    for (const wk::GiftRunway* r : {first, second}) {
        if (r)
            b.i(1).record(r);
        else
            b.i(0);
    }
    call(View::Listener, H(OnGiftRunway), b);
}

void CResponse::OnCreateRoom(int ret, int code, const wk::CreatedRoom* room) {
    Block b;
    branch(b, ret, code, [&] {
        if (room)
            b.record(room);
    });
    push(kReplyCreateRoom, b, H(OnCreateRoom));
}

void CResponse::OnGetTmpRoomInfo(int ret, int code, const wk::CreatedRoom* room) {
    Block b;
    branch(b, ret, code, [&] {
        if (room)
            b.record(room);
    });
    call(View::Net, H(OnGetTmpRoomInfo), b);
}

void CResponse::OnLobbyEvent54A(int, int room, const char* name, int a4, int a5) {
    Block n, l;
    n.i(room).textz(name, 19).i(a4).i(a5).b(1);
    l.i(a5);
    Steps()
        .call(GetHandler(H(OnLobbyEvent54A_Net)), View::Net, n)
        .call(GetHandler(H(OnLobbyEvent54A_Listener)), View::Listener, l)
        .submit();
}

void CResponse::OnLobbyEvent54B(int, int room, const char* name, int a4) {
    Block n, l;
    n.i(room).textz(name).i(a4).i(a4).b(0);
    l.i(a4);
    Steps()
        .call(GetHandler(H(OnLobbyEvent54B_Net)), View::Net, n)
        .call(GetHandler(H(OnLobbyEvent54B_Listener)), View::Listener, l)
        .submit();
}

void CResponse::OnLobbyEvent54C(int, int room, const char* name, int a4, int a5) {
    Block n, l;
    n.i(room).textz(name).i(a5).i(a4).b(1);
    l.i(a5);
    Steps()
        .call(GetHandler(H(OnLobbyEvent54C_Net)), View::Net, n)
        .call(GetHandler(H(OnLobbyEvent54C_Listener)), View::Listener, l)
        .submit();
}

void CResponse::OnGetRoomInfo(int a1, const wk::RoomInfo* room) {
    Block b;
    b.i(a1);
    if (room)
        b.record(room);
    push(kReplyRoomInfo, b, H(OnGetRoomInfo));
}

void CResponse::OnGetRoomSimpleInfo(int ret, int code, const wk::RoomSimpleList* list) {
    Block b;
    branch(b, ret, code, [&] {
        b.i(99);
        if (list)
            b.records(list->count, list->entries);
        else
            b.i(0);
    });
    push(kReplyRoomSimpleInfo, b, H(OnGetRoomSimpleInfo));
}

void CResponse::OnGetRoomSimpleInfoEx(int ret, int code, const wk::RoomSimpleExList* list, int a4) {
    Block b;
    branch(b, ret, code, [&] {
        b.i(a4);
        if (list)
            b.records(list->count, list->entries);
        else
            b.i(0);
    });
    push(kReplyRoomSimpleInfo, b, H(OnGetRoomSimpleInfoEx));
}

void CResponse::OnBuyPack(int ret, int code, int gold, int silver, const short* goods, const int* days, int count,
                          const char* text) {
    Block b;
    branch(b, ret, code, [&] {
        b.i(gold).i(silver);
        b.records(count, goods);
        b.records(count, days);
        b.textz(text);
    });
    push(kReplyBuyPack, b, H(OnBuyPack));
}

void CResponse::OnGetPack(int ret, int code, const wk::PackList* records, int count, int a5) {
    Block b;
    branch(b, ret, code, [&] { b.i(a5).records(count, records); });
    push(kReplyGetPack, b, H(OnGetPack));
}

void CResponse::OnLevelExp(int exp, int level) {
    Block b;
    b.i(exp).i(level);
    Steps()
        .call(GetHandler(H(OnLevelExp_Net)), View::Net, b)
        .call(GetHandler(H(OnLevelExp_Listener)), View::Listener)
        .submit();
}

void CResponse::OnVipLevel(int idx, int level, int isVip) {
    Block n, l;
    n.i(idx).i(level).b(isVip);
    l.i(idx);
    Steps()
        .call(GetHandler(H(OnVipLevel_Net)), View::Net, n)
        .call(GetHandler(H(OnVipLevel_Listener)), View::Listener, l)
        .submit();
}

void CResponse::OnGetGiftTopList(const wk::GiftTopList* top) {
    Block b;
    if (top) {
        b.field(top->room_idx, sizeof(top->room_idx));
        b.records(top->gift_count, top->entries);
    } else {
        b.textz(nullptr).i(0);
    }
    call(View::Listener, H(OnGetGiftTopList), b);
}

void CResponse::OnTaskStep(int ret, int code, int a3, int a4, int a5, int a6) {
    Block b;
    branch(b, ret, code, [&] { b.i(a5).i(a6).i(a3).i(a4); });
    push(kReplyTaskStep, b, H(OnTaskStep));
}

void CResponse::OnTaskGift(int ret, int code, int a3, int a4, const char* text) {
    Block b;
    branch(b, ret, code, [&] { b.i(a4).i(a3).textz(text, 51); });
    push(kReplyTaskGift, b, H(OnTaskGift));
}

void CResponse::OnLobbyResult95(int result) {
    Block b;
    b.i(result);
    Steps().wait(GetHandler(H(OnLobbyResult95)), View::Net, kReplyLobbyClose, b, true).submit();
}

void CResponse::OnGroupNumNotice(int group) {
    if (group == 0)
        return;
    Block b;
    b.i(group);
    call(View::Request, H(OnGroupNumNotice), b);
}

}  // namespace ac
