#include "Response.h"

#include "DataManage.h"
#include "HandlerTable.h"
#include "RoomIntake.h"
#include "Steps.h"
#include "ThingsManage.h"
#include "Wirekit/Records.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

// Records the wire client hands over are copied in its own layout
// (Wirekit/Records.h), so that the handlers read them with the same
// definitions; counts that index a record's fixed tables are clamped to what
// the table holds.

namespace ac {

namespace {

std::mutex g_intakeLock;
RoomIntakes g_intakes;

// ------------------------------------------------------------- hand-overs

#define H(name) HandlerId::name

void push(int kind, const Block& b, HandlerId h) {
    CTransactionStore::GetInstance().PushNetTransaction(b.params(), kind, GetHandler(h), View::Net);
}

// A reply item that only serves the transactions waiting for its kind.
void pushBare(int kind, const Block& b) {
    CTransactionStore::GetInstance().PushNetTransaction(b.params(), kind, nullptr, View::Net);
}

void call(View v, HandlerId h, const Block& b) { Steps().call(GetHandler(h), v, b).submit(); }
void call(View v, HandlerId h) { Steps().call(GetHandler(h), v).submit(); }

// The connection events of the tunnels: {first, second}.
void connEvent(int first, int second, int kind, HandlerId h) {
    Block b;
    b.i(first).i(second);
    push(kind, b, h);
}

RoomIntakes intakes() {
    std::lock_guard<std::mutex> hold(g_intakeLock);
    return g_intakes;
}

// Ret 0: int 0 and the payload; otherwise int code.
template <class F>
void branch(Block& b, int ret, int code, F payload) {
    if (ret == 0) {
        b.i(0);
        payload();
    } else {
        b.i(code);
    }
}

// Role changes: {0, idx} or {code, idx on failure}, then the role.
void roleReply(int ret, int code, int idx, int key, int role, HandlerId h) {
    Block b;
    if (ret == 0)
        b.i(0).i(idx);
    else
        b.i(code).i(key);
    b.i(role);
    push(kReplyRoomMember, b, h);
}

// Role notices: the acting and the concerned user, the new role; then the
// concerned user's rows.
void roleNotice(int acting, int concerned, int role, HandlerId net, HandlerId listener) {
    Block n, l;
    n.i(acting).i(concerned).i(role);
    l.i(concerned);
    Steps().call(GetHandler(net), View::Net, n).call(GetHandler(listener), View::Listener, l).submit();
}

// Room settings replies {ret, code, flag, a4} and notices {0, live code, flag}.
void settingReply(int ret, int code, int flag, int a4, HandlerId h) {
    Block b;
    b.i(ret).i(code).b(flag).i(a4);
    call(View::Net, h, b);
}
void settingNotice(int live, int flag, HandlerId h) {
    Block b;
    b.i(0).i(live).b(flag);
    call(View::Net, h, b);
}
void plainReply(int ret, int code, int a3, HandlerId h) {
    Block b;
    b.i(ret).i(code).i(a3);
    call(View::Net, h, b);
}

// The address lists of the A/V servers: count (signed byte, at most six),
// that many texts, the port; twice.
void addresses(Block& b, const wk::AvServerAddress& a) {
    auto list = [&b](const wk::AddressList& l, uint16_t port) {
        const int count = std::max(0, std::min<int>(l.count, 6));
        b.b(count);
        for (int k = 0; k < count; ++k)
            b.field(l.entries[k], sizeof(l.entries[k]), 20);
        b.s(port);
    };
    list(a.telcom, a.telcomPort);
    list(a.netcom, a.netcomPort);
}

// The user record and its short list (at most what the record's list holds).
void userRecord(Block& b, const wk::UserRecord* u) {
    b.record(u);
    if (u)
        b.records(std::max(0, std::min<int>(u->listCount, wk::kUserListMax)), u->list);
    else
        b.i(0);
}

void ignoreReply(CBaseTransaction&, CParamManage*) {}

}  // namespace

void SetRoomIntakes(const RoomIntakes& i) {
    std::lock_guard<std::mutex> hold(g_intakeLock);
    g_intakes = i;
}

RoomIntakes GetRoomIntakes() { return intakes(); }

// ---------------------------------------------------------------- the slots

void CResponse::OnLobbyIdxMessage(int, int idx, const char* text, int len, int value) {
    Block b;
    b.i(idx).text(text, len).i(value);
    call(View::Listener, H(OnLobbyIdxMessage), b);
}

void CResponse::OnChatMessage(int, int idx, const char* text, int len, int value) {
    Block b;
    b.i(idx).text(text, len).i(value);
    call(View::Listener, H(OnChatMessage), b);
}

void CResponse::OnClubChat(int, int club, const char* text, int len) {
    Block b;
    b.i(club).text(text, len);
    call(View::Listener, H(OnClubChat), b);
}

void CResponse::OnRoomPublicChat(int ret, int code, int idx, const char* text, int len, int a6) {
    Block b;
    branch(b, ret, code, [&] { b.i(idx).text(text, len).i(a6); });
    call(View::Listener, H(OnRoomPublicChat), b);
}

void CResponse::OnSpeakerMessage(int, int from, int a3, const char* text, int len) {
    Block b;
    b.i(from).i(a3).text(text, len);
    call(View::Listener, H(OnSpeakerMessage), b);
}

void CResponse::OnRoomSpeakerMessage(int, int from, const char* text, int len, int time, int room) {
    Block b;
    b.i(from).text(text, len).i(time).i(room);
    call(View::Listener, H(OnRoomSpeakerMessage), b);
}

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

void CResponse::OnSystemBroadcast(int speak, const char* text, int len) {
    Block b;
    b.b(speak).text(text, len, 256);
    push(kReplySystemBroadcast, b, H(OnSystemBroadcast));
}

void CResponse::OnLuckyGift(const char* text, int len, int a3, int a4, int a5, int a6) {
    Block b;
    b.text(text, len, 64).i(a3).i(a4).i(a5).i(a6);
    call(View::Listener, H(OnLuckyGift), b);
}

void CResponse::OnSystemAnnouncement(const char* text, int len, bool oneShot, int interval) {
    Block b;
    b.i(oneShot ? 1 : 0).i(interval).text(text, len, 1024);
    call(View::Listener, H(OnSystemAnnouncement), b);
}

void CResponse::OnLuckyGiftNotice(const char* text, int len, int a3, int a4, int a5, int a6) {
    Block b;
    b.text(text, len, 64).i(a3).i(a4).i(a5).i(a6);
    call(View::Listener, H(OnLuckyGiftNotice), b);
}

void CResponse::OnRoomNoticeMessage(int ret, const char* text, int len) {
    Block b;
    branch(b, ret, ret, [&] { b.text(text, len); });
    call(View::Listener, H(OnRoomNoticeMessage), b);
}

void CResponse::OnQueryFriendLocation(int ret, int code, int friendIdx, int lobby, int room, int failedIdx) {
    Block b;
    if (ret == 0)
        b.i(0).i(friendIdx);
    else
        b.i(code).i(failedIdx);
    b.i(lobby).i(room);
    push(kReplyFriendLocation, b, H(OnQueryFriendLocation));
}

void CResponse::OnGetRoomApplyList(int ret, int code, const wk::RoomMemberListHeader* list, int) {
    if (IClubIntake* c = intakes().club)
        c->PostRecvApplyList(ret, code, list);
}

void CResponse::OnApplyRoomMember(int ret, int code, int value) {
    if (IClubIntake* c = intakes().club)
        c->PostRecvApplyResult(ret, code, value);
}

void CResponse::OnAuditAddApply(int ret, int code, int idx, int key) {
    if (IClubIntake* c = intakes().club)
        c->PostRecvAuditResult(ret, code, idx, key);
}

void CResponse::OnRoomApplyNotice(int, int) {}

void CResponse::OnGetRoomMemberList(int ret, int code, const wk::RoomMemberListHeader* list, int) {
    if (IClubIntake* c = intakes().club)
        c->PostRecvMemberList(ret, code, list);
}

void CResponse::OnUnchainMember(int ret, int code, int idx, int key) {
    roleReply(ret, code, idx, key, 1005, H(OnUnchainMember));
}

void CResponse::OnSetRoomPesideAssistant(int ret, int code, int idx, int key) {
    roleReply(ret, code, idx, key, 1003, H(OnSetRoomPesideAssistant));
}

void CResponse::OnSetRoomPesideAssistantNotice(int, int acting, int concerned) {
    roleNotice(acting, concerned, 5, H(OnSetRoomPesideAssistantNotice_Net),
               H(OnSetRoomPesideAssistantNotice_Listener));
}

void CResponse::OnSetRoomPeside(int ret, int code, int idx, int key) {
    roleReply(ret, code, idx, key, 1002, H(OnSetRoomPeside));
}

void CResponse::OnSetRoomPesideNotice(int, int acting, int concerned) {
    roleNotice(acting, concerned, 4, H(OnSetRoomPesideNotice_Net), H(OnSetRoomPesideNotice_Listener));
}

void CResponse::OnSetRoomSubHost(int ret, int code, int idx, int key) {
    roleReply(ret, code, idx, key, 1001, H(OnSetRoomSubHost));
}

void CResponse::OnSetRoomSubHostNotice(int, int acting, int concerned) {
    roleNotice(acting, concerned, 8, H(OnSetRoomSubHostNotice_Net), H(OnSetRoomSubHostNotice_Listener));
}

void CResponse::OnGetRoomBlackList(int ret, int code, const wk::RoomMemberListHeader* list, int) {
    if (IClubIntake* c = intakes().club)
        c->PostRecvBlackList(ret, code, list);
}

void CResponse::OnAddDelBlack(int ret, int code, int idx, int type) {
    Block b;
    branch(b, ret, code, [&] { b.i(idx).i(type); });
    push(kReplyAddDelBlack, b, H(OnAddDelBlack));
}

void CResponse::OnGetRoomPanelInfo(int ret, int code, const wk::RoomPanelInfo* panel) {
    Block b;
    branch(b, ret, code, [&] {
        if (panel)
            b.record(panel);
    });
    push(kReplyRoomPanelInfo, b, H(OnGetRoomPanelInfo));
}

void CResponse::OnSetRoomPassword(int ret, int code, int a3) { plainReply(ret, code, a3, H(OnSetRoomPassword)); }

void CResponse::OnSetRoomPasswordNotice(int, int, int flag) { settingNotice(1, flag, H(OnSetRoomPasswordNotice)); }

void CResponse::OnSetRoomSwitch(int ret, int code, int flag, int a4) {
    settingReply(ret, code, flag, a4, H(OnSetRoomSwitch));
}

void CResponse::OnSetRoomSwitchNotice(int, int, int flag) { settingNotice(9, flag, H(OnSetRoomSwitchNotice)); }

void CResponse::OnSetRoomPrivate(int ret, int code, int flag, int a4) {
    settingReply(ret, code, flag, a4, H(OnSetRoomPrivate));
}

void CResponse::OnSetRoomPrivateNotice(int, int, int flag) { settingNotice(5, flag, H(OnSetRoomPrivateNotice)); }

void CResponse::OnSetUserInOutSwitch(int ret, int code, int flag, int a4) {
    settingReply(ret, code, flag, a4, H(OnSetUserInOutSwitch));
}

void CResponse::OnSetUserInOutSwitchNotice(int, int, int flag) {
    settingNotice(4, flag, H(OnSetUserInOutSwitchNotice));
}

void CResponse::OnSetGetMicSwitch(int ret, int code, int flag, int a4) {
    settingReply(ret, code, flag, a4, H(OnSetGetMicSwitch));
}

void CResponse::OnSetOnMicSwitch(int ret, int code, int flag, int a4) {
    settingReply(ret, code, flag, a4, H(OnSetOnMicSwitch));
}

void CResponse::OnSetGetMicSwitchNotice(int, int, int flag) { settingNotice(3, flag, H(OnSetGetMicSwitchNotice)); }

void CResponse::OnSetOnMicSwitchNotice(int, int, int flag) { settingNotice(2, flag, H(OnSetOnMicSwitchNotice)); }

void CResponse::OnModifyRoomName(int ret, int code, int a3) { plainReply(ret, code, a3, H(OnModifyRoomName)); }

void CResponse::OnModifyRoomNameNotice(int, int room, const char* name, int len) {
    Block b;
    b.i(room).i(0).text(name, len);
    call(View::Net, H(OnModifyRoomNameNotice), b);
}

void CResponse::OnSetRoomAffiche(int ret, int code, int a3) { plainReply(ret, code, a3, H(OnSetRoomAffiche)); }

void CResponse::OnSetRoomAfficheNotice(int) {
    Block b;
    b.i(0).i(7);
    call(View::Net, H(OnSetRoomAfficheNotice), b);
}

void CResponse::OnAllowRoomAllChat(int ret, int code, int flag, int a4) {
    settingReply(ret, code, flag, a4, H(OnAllowRoomAllChat));
}

void CResponse::OnAllowRoomAllChatNotice(int, int, int flag) {
    settingNotice(6, flag, H(OnAllowRoomAllChatNotice));
}

void CResponse::OnSetRoomSalutatory(int ret, int code, int a3) {
    plainReply(ret, code, a3, H(OnSetRoomSalutatory));
}

void CResponse::OnSetRoomSalutatoryNotice(int, int) {
    Block b;
    b.i(0).i(8);
    call(View::Net, H(OnSetRoomSalutatoryNotice), b);
}

void CResponse::OnSetRoomLogo(int ret, int code, int a3) { plainReply(ret, code, a3, H(OnSetRoomLogo)); }

void CResponse::OnSetRoomLogoNotice(int, int) {}

void CResponse::OnRoomIdxNotice1101(int room) {
    Block b;
    b.i(room).i(11);
    call(View::Net, H(OnRoomIdxNotice1101), b);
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

void CResponse::OnLobbyRoomIdxNotice(int room) {
    Block b;
    b.i(room);
    call(View::Net, H(OnLobbyRoomIdxNotice), b);
}

void CResponse::OnRoomCreatedNotice(const wk::CreatedRoom*) {}

void CResponse::OnRoomDeleted(int room) {
    Block b;
    b.i(room).i(12);
    call(View::Net, H(OnRoomDeleted), b);
}

void CResponse::OnRoomPlayerIdxNotice(int owner) {
    if (IRoomInfoIntake* r = intakes().roomInfo)
        r->PostRecvRoomInfo(owner);
}

void CResponse::OnItemNotice(int item) {
    Block b;
    b.i(item);
    call(View::Net, H(OnItemNotice), b);
}

void CResponse::OnGetPartInfo(int ret, int code, const wk::PartInfo* part, int failedIdx) {
    Block b;
    if (ret == 0)
        b.i(0).i(part ? part->idx : 0).record(part);
    else
        b.i(code).i(failedIdx);
    push(kReplyPartInfo, b, H(OnGetPartInfo));
}

void CResponse::OnGetPartInfoResult(int ret, int code, const wk::PartInfo* part, int failedIdx) {
    OnGetPartInfo(ret, code, part, failedIdx);
}

void CResponse::OnGetRoomList(int, const wk::RoomList*) {}

void CResponse::OnGetRoomListEx(int ret, const wk::RoomListEx* list) {
    Block b;
    branch(b, ret, ret, [&] {
        if (list)
            b.records(list->count, list->entries);
        else
            b.i(0);
    });
    push(kReplyRoomListEx, b, H(OnGetRoomListEx));
}

void CResponse::OnRoomScoreResult(int a1, int a2, int a3, const char* score, int len) {
    Block b;
    b.i(a1).i(a2).i(a3).i(0);
    if (score) {
        // 28 bytes are used; a shorter score is padded with zeros.
        char used[28] = {};
        std::memcpy(used, score, static_cast<size_t>(std::max(0, std::min(len, 28))));
        b.raw(used, sizeof(used));
    }
    call(View::Listener, H(OnRoomScoreResult), b);
}

void CResponse::OnRoomGiveOnVjMic(int user, int flag) {
    if (IOnMicIntake* m = intakes().onMic)
        m->PostRecvVjMicInvite(user, flag);
}

void CResponse::OnApplyGetVJmic(int user) {
    if (IOnMicIntake* m = intakes().onMic)
        m->PostRecvVjMicInviteAnswer(user);
}

void CResponse::OnApplyAddFriend(int idx) {
    Block b;
    b.i(idx);
    call(View::Net, H(OnApplyAddFriend), b);
}

void CResponse::OnConnectAuth() { connEvent(0, 0, kReplyAuthConnect, H(OnConnectAuth)); }
void CResponse::OnConnectLobby() { connEvent(0, 0, kReplyLobbyConnect, H(OnConnectLobby)); }
void CResponse::OnConnectRoom() { connEvent(0, 0, kReplyRoomConnect, H(OnConnectRoom)); }
void CResponse::OnConnectChannellist() {}
void CResponse::OnConnectAuthTimeout() {}
void CResponse::OnConnectLobbyTimeout() {}
void CResponse::OnConnectRoomTimeout() {}
void CResponse::OnConnectChannellistTimeout() {}
void CResponse::OnConnectAuthError(int) { connEvent(2, 0, kReplyAuthConnect, H(OnConnectAuthError)); }
void CResponse::OnConnectLobbyError(int error) { connEvent(2, error, kReplyLobbyConnect, H(OnConnectLobbyError)); }
void CResponse::OnConnectRoomError(int) { connEvent(2, 0, kReplyRoomConnect, H(OnConnectRoomError)); }
void CResponse::OnConnectChannellistError(int) {}
void CResponse::OnAuthClose() { connEvent(-1, 1, kReplyAuthConnect, H(OnAuthClose)); }
void CResponse::OnLobbyClose() { connEvent(-1, 0, kReplyLobbyClose, H(OnLobbyClose)); }
void CResponse::OnRoomClose() { connEvent(-1, 0, kReplyRoomClose, H(OnRoomClose)); }
void CResponse::OnChannellistClose() {}
void CResponse::OnAuthTunnelError(int) { connEvent(2, 2, kReplyAuthConnect, H(OnAuthTunnelError)); }
void CResponse::OnLobbyTunnelError(int error) { connEvent(2, error, kReplyLobbyClose, H(OnLobbyTunnelError)); }
void CResponse::OnRoomTunnelError(int error) { connEvent(2, error + 171, kReplyRoomClose, H(OnRoomTunnelError)); }
void CResponse::OnChannellistTunnelError(int) {}

void CResponse::OnAuth(int ret, int code, const char* token, int len) {
    Block b;
    if (ret == 0) {
        // Stored before the reply is announced, so that every later step
        // reads the new token.
        CMngData::GetInstance().SetToken(token, len > 0 ? static_cast<uint32_t>(len) : 0);
        b.i(0);
    } else {
        b.i(code);
    }
    push(kReplyAuth, b, H(OnAuth));
}

void CResponse::OnGetNewestToken(int, int) {}

void CResponse::OnGetChannellist(int ret, int code, const wk::ChannelList* list, int) {
    Block b;
    branch(b, ret, code, [&] {
        if (list)
            b.records(list->count, list->entries);
        else
            b.i(0);
    });
    push(kReplyChannelList, b, H(OnGetChannellist));
}

void CResponse::OnLoginTimeLimit(int ret, int code, int left, int, int) {
    if (ret != -3)
        return;
    Block b;
    b.i(code).i(left);
    push(kReplyChannelList, b, H(OnLoginTimeLimit));
}

void CResponse::OnLoginLobby(int ret, int code, const wk::UserRecord* user, const wk::LoginLobbyInfo* lobby,
                             int a5, int) {
    Block b;
    branch(b, ret, code, [&] {
        userRecord(b, user);
        b.record(lobby);
        if (user)
            b.records(std::max(0, user->friendCount), user->friends);
        else
            b.i(0);
        b.i(user ? user->group_versionid : 0).i(user ? user->m_roomright_versionid : 0).b(a5);
    });
    push(kReplyLoginLobby, b, H(OnLoginLobby));
}

void CResponse::OnLobbyEvent107(int count, const wk::Lobby107Entry* list) {
    Block b;
    b.records(count, list);
    push(kReplyLobbyEvent107, b, H(OnLobbyEvent107));
}

void CResponse::OnLobbyEvent108(const wk::Lobby108First* first, const wk::Lobby108Entry* list, int count) {
    Block b;
    if (first)
        b.i(1).record(first);
    else
        b.i(0);
    b.records(count, list);
    call(View::Listener, H(OnLobbyEvent108), b);
}

void CResponse::OnLobbyEvent109(int a1) {
    Block b;
    b.i(a1);
    call(View::Listener, H(OnLobbyEvent109), b);
}

void CResponse::OnRelationNotice2(int a1, const wk::RelationNotice* r) {
    const wk::RelationNotice rel = r ? *r : wk::RelationNotice{};
    Block n, l;
    n.i(a1).i(rel.idx).i(rel.lobbyid).i(0);
    l.i(rel.idx);
    Steps()
        .call(GetHandler(H(OnRelationNotice2_Net)), View::Net, n)
        .call(GetHandler(H(OnRelationNotice2_Listener)), View::Listener, l)
        .submit();
}

void CResponse::OnRelationNotice3(int a1, const wk::RelationNotice* r) {
    const wk::RelationNotice rel = r ? *r : wk::RelationNotice{};
    Block n, l;
    n.i(a1).i(rel.idx).i(0).i(0);
    l.i(rel.idx);
    Steps()
        .call(GetHandler(H(OnRelationNotice3_Net)), View::Net, n)
        .call(GetHandler(H(OnRelationNotice3_Listener)), View::Listener, l)
        .submit();
}

void CResponse::OnGetUserInfo(int ret, int code, const wk::UserRecord* user) {
    Block b;
    const int idx = user ? user->idx : 0;
    if (ret == 0) {
        b.i(0).i(idx);
        userRecord(b, user);
    } else {
        b.i(code).i(idx);
    }
    push(kReplyUserInfo, b, H(OnGetUserInfo));
}

void CResponse::OnGetUserHideInfo(int, int, const wk::UserHideList* list) {
    Block b;
    b.i(0);
    if (list)
        b.records(list->count, list->entries);
    else
        b.i(0);
    push(kReplyUserHideInfo, b, H(OnGetUserHideInfo));
}

void CResponse::OnUserHideChanged(int idx, int hidden, int enteredRoom) {
    Block n, l;
    n.i(0).i(idx).b(hidden);
    l.i(idx);
    Steps s;
    s.call(GetHandler(H(OnUserHideChanged_Net)), View::Net, n);
    if (enteredRoom == 1)
        s.call(GetHandler(H(OnUserHideChanged_Listener1)), View::Listener, l)
            .call(GetHandler(H(OnUserHideChanged_Listener2)), View::Listener, l);
    s.submit();
}

void CResponse::OnSeabedGameResult(int game, int idx, const char* name, int len, int reward, int room) {
    Block b;
    b.i(game).i(idx).bytes(len, name).i(reward).i(room);
    call(View::Listener, H(OnSeabedGameResult), b);
}

void CResponse::OnMonthChargeGold(int gold) {
    Block b;
    b.i(gold);
    call(View::Listener, H(OnMonthChargeGold), b);
}

void CResponse::OnChangeUserHideInfo(int ret, int) {
    Block b;
    b.i(ret);
    push(kReplyChangeUserHideInfo, b, H(OnChangeUserHideInfo));
}

void CResponse::OnChangeUserDefaultHideInfo(int ret, int) {
    Block b;
    b.i(ret);
    push(kReplyChangeUserDefaultHideInfo, b, H(OnChangeUserDefaultHideInfo));
}

void CResponse::OnGetFriendList(int ret, int code, const wk::IdList* list) {
    Block b;
    branch(b, ret, code, [&] {
        if (list)
            b.records(list->count, list->entries);
        else
            b.i(0);
    });
    push(kReplyFriendList, b, H(OnGetFriendList));
}

void CResponse::OnGetLobbyBlackList(int ret, int code, const wk::IdList* list) {
    Block b;
    branch(b, ret, code, [&] {
        if (list)
            b.records(list->count, list->entries);
        else
            b.i(0);
    });
    push(kReplyLobbyBlackList, b, H(OnGetLobbyBlackList));
}

void CResponse::OnGetClubList(int, int, const wk::ClubList*) {}

void CResponse::OnAddFriend(int ret, int code, int idx) {
    Block b;
    if (ret == 0) {
        b.i(0).i(idx);
        push(kReplyAddFriendNotice, b, H(RecvAddFriendNotice));
    } else {
        b.i(code).i(idx);
        push(kReplyAddFriendRequest, b, H(RecvAddFriend));
    }
}

void CResponse::OnAddBlack(int ret, int code, int idx) {
    Block b;
    b.i(ret == 0 ? 0 : code).i(idx);
    push(kReplyAddBlack, b, H(OnAddBlack));
}

void CResponse::OnDelFriend(int ret, int code, int idx) {
    Block b;
    b.i(ret == 0 ? 0 : code).i(idx);
    push(kReplyDelFriend, b, H(OnDelFriend));
}

void CResponse::OnDelBlack(int ret, int code, int idx) {
    Block b;
    b.i(ret == 0 ? 0 : code).i(idx);
    push(kReplyDelBlack, b, H(OnDelBlack));
}

void CResponse::OnApplyAddClub(int, int, int) {}
void CResponse::OnApplyExitClub(int, int, int) {}
void CResponse::OnGetApplyListCount(int, int, int, int) {}
void CResponse::OnGetApplyList(int, int, const wk::ApplyList*, int) {}
void CResponse::OnApprovelResult(int, const wk::ApprovalResult*) {}
void CResponse::OnClubApplyNotice(int, const wk::ClubApplyNotice*) {}

void CResponse::OnLobbyEvent54A(int, int room, const char* name, int a4, int a5) {
    Block n, l;
    n.i(room).textz(name, 19).i(a4).i(a5).b(1);
    l.i(a5);
    Steps()
        .call(GetHandler(H(OnLobbyEvent54A_Net)), View::Net, n)
        .call(GetHandler(H(OnLobbyEvent54A_Listener)), View::Listener, l)
        .submit();
}

void CResponse::OnAuditAddApplyNotice(int opidx, int ret) {
    Block n, l;
    n.i(0).i(opidx).i(ret).b(1);
    l.i(ret);
    Steps()
        .call(GetHandler(H(OnAuditAddApplyNotice_Net)), View::Net, n)
        .call(GetHandler(H(OnAuditAddApplyNotice_Listener)), View::Listener, l)
        .submit();
}

void CResponse::OnLobbyEvent53(int, int room, const char* name, int a4) {
    Block b;
    b.i(room).textz(name, 19).i(a4).i(0).b(0);
    call(View::Net, H(OnLobbyEvent53), b);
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

void CResponse::OnRoomIdxNotice1117(int idx) {
    Block n, l;
    n.i(0).i(idx).i(idx).b(0);
    l.i(idx);
    Steps()
        .call(GetHandler(H(OnRoomIdxNotice1117_Net)), View::Net, n)
        .call(GetHandler(H(OnRoomIdxNotice1117_Listener)), View::Listener, l)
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

void CResponse::OnUnchainMemberNotice(int a1, int a2) {
    Block n, l;
    n.i(0).i(a2).i(a1).b(1);
    l.i(a2);
    Steps()
        .call(GetHandler(H(OnUnchainMemberNotice_Net)), View::Net, n)
        .call(GetHandler(H(OnUnchainMemberNotice_Listener)), View::Listener, l)
        .submit();
}

void CResponse::OnCreateClub(int, int, int, int) {}
void CResponse::OnDismissClub(int, int, int) {}
void CResponse::OnGetClubInfo(int, int, const wk::ClubInfo*, int) {}

void CResponse::OnGetRoomInfo(int a1, const wk::RoomInfo* room) {
    Block b;
    b.i(a1);
    if (room)
        b.record(room);
    push(kReplyRoomInfo, b, H(OnGetRoomInfo));
}

void CResponse::OnCreateAvatar(int ret, int code) {
    Block b;
    b.i(ret == 0 ? 0 : code);
    push(kReplyCreateAvatar, b, H(OnCreateAvatar));
}

void CResponse::OnChangeAvatar(int ret, int code) {
    Block b;
    b.i(ret == 0 ? 0 : code);
    push(kReplyChangeAvatar, b, H(OnChangeAvatar));
}

void CResponse::OnChangeNickName(int ret, int code, const char* name, int len) {
    Block b;
    branch(b, ret, code, [&] { b.text(name, len, 64); });
    push(kReplyChangeNickName, b, H(OnChangeNickName));
}

void CResponse::OnRelationNotice33(int a1, const wk::RelationNotice* r) {
    const wk::RelationNotice rel = r ? *r : wk::RelationNotice{};
    Block n, l;
    n.i(a1).i(rel.idx).i(rel.lobbyid).i(rel.value);
    l.i(rel.idx);
    Steps()
        .call(GetHandler(H(OnRelationNotice33_Net)), View::Net, n)
        .call(GetHandler(H(OnRelationNotice33_Listener)), View::Listener, l)
        .submit();
}

void CResponse::OnRelationNotice34(int a1, const wk::RelationNotice* r) {
    const wk::RelationNotice rel = r ? *r : wk::RelationNotice{};
    Block n, l;
    n.i(a1).i(rel.idx).i(rel.lobbyid).i(0);
    l.i(rel.idx);
    Steps()
        .call(GetHandler(H(OnRelationNotice34_Net)), View::Net, n)
        .call(GetHandler(H(OnRelationNotice34_Listener)), View::Listener, l)
        .submit();
}

void CResponse::OnLobbyIdxNotice12(int ret, int idx) {
    Block b;
    if (ret == 0) {
        b.i(0).i(idx);
        push(kReplyAddFriendRequest, b, H(RecvAddFriend));
    } else {
        b.i(-1).i(idx);
        push(kReplyAddFriendNotice, b, H(RecvAddFriendNotice));
    }
}

void CResponse::OnGetLobbyInfo(int, int, const wk::LobbyInfo*, int) {}

void CResponse::OnLobbyEvent58(int a1, int role) {
    if (IClubIntake* c = intakes().club)
        c->PostRecvMemberChange(a1, role);
}

void CResponse::OnConfirmToken(int ret, int code) {
    Block b;
    b.i(ret == 0 ? 0 : code);
    push(kReplyConfirmToken, b, H(OnConfirmToken));
}

void CResponse::OnEnterRoom(int ret, int code, const wk::EnterRoomResult* result, int a4) {
    Block b;
    b.i(a4);
    branch(b, ret, code, [&] {
        if (result)
            b.raw(result, 2);  // its first two bytes, as one short
    });
    push(kReplyEnterRoom, b, H(OnEnterRoom));
}

void CResponse::OnRoomPlayerEnter(int ret, const wk::RoomPlayerEnter* player) {
    const wk::RoomPlayerEnter p = player ? *player : wk::RoomPlayerEnter{};
    Block first, second;
    branch(first, ret, ret, [&] { first.i(p.idx).i(p.identity); });
    second.i(p.idx);
    Steps()
        .call(GetHandler(H(OnRoomPlayerEnter_First)), View::Net, first)
        .call(GetHandler(H(OnRoomPlayerEnter_Second)), View::Net, second)
        .submit();
}

void CResponse::OnRoomPlayerLeave(int ret, int idx) {
    if (ret != 0)
        return;
    Block b;
    b.i(idx);
    CTransactionAdd* t = Steps().call(GetHandler(H(OnRoomPlayerLeave)), View::Net, b).build();
    push(kReplyRoomPlayerLeave, b, H(OnRoomPlayerLeave_78));
    push(kReplyRoomPlayerLeft, b, H(OnRoomPlayerLeave_80));
    CTransactionStore::GetInstance().Submit(t);
}

void CResponse::OnGetRoomAllInfomation(int ret, int code, const wk::RoomAllInfo* info, int) {
    Block b;
    if (ret != 0) {
        b.i(code);
    } else if (!info) {
        // No record: empty lists, no current microphone, no addresses.
        b.i(0).i(0).i(0).i(0).i(0).textz(nullptr).b(0).s(0).b(0).s(0);
    } else {
        b.i(0);
        b.records(info->userCount, info->users);
        b.records(info->micCount, info->mics);
        b.i(info->vjIdx);
        if (info->current)
            b.record(info->current);
        b.records(info->managerCount, info->managers);
        b.textz(info->text);
        addresses(b, info->addresses);
    }
    CTransactionStore::GetInstance().PushNetTransaction(b.params(), kReplyRoomAllInfo, &ignoreReply, View::Net);
}

void CResponse::OnWaitMicAdded(int ret, const wk::WaitMicInfo* entry) {
    if (IOnMicIntake* m = intakes().onMic)
        m->PostRecvWaitMicList(ret, entry, 0);
}

void CResponse::OnOnMic(int, const wk::OnMicInfo* mic) {
    Block b;
    b.record(static_cast<const wk::WaitMicInfo*>(mic));
    Steps()
        .call(GetHandler(H(OnOnMic_Net)), View::Net, b)
        .call(GetHandler(H(OnOnMic_Listener)), View::Listener, b)
        .submit();
}

void CResponse::OnCancelWaitMicNotice(int ret, int op, int removed) {
    if (IOnMicIntake* m = intakes().onMic)
        m->PostRecvMicChange(ret, op, removed, 0);
}

void CResponse::OnWaitMicPKAdded(int ret, const wk::PkMicInfo* entry) {
    if (IOnMicIntake* m = intakes().onMic)
        m->PostRecvWaitMicList(ret, entry, 1);
}

void CResponse::OnCancelWaitMicPKNotice(int ret, int op, int removed) {
    if (IOnMicIntake* m = intakes().onMic)
        m->PostRecvMicChange(ret, op, removed, 1);
}

void CResponse::OnUpWaitMicNotice(int ret, const wk::MicMove* move) {
    if (IOnMicIntake* m = intakes().onMic)
        m->PostRecvMicState(ret, move, 1);
}

void CResponse::OnDownWaitMicNotice(int ret, const wk::MicMove* move) {
    if (IOnMicIntake* m = intakes().onMic)
        m->PostRecvMicState(ret, move, 0);
}

void CResponse::OnKickSomeOneNotice(int a1, int idx) {
    Block b;
    b.i(idx).i(a1);
    call(View::Net, H(OnKickSomeOneNotice), b);
}

void CResponse::OnVjMicOnNotice(int ret, int user) {
    if (IOnMicIntake* m = intakes().onMic)
        m->PostRecvOnVjMic(ret, user);
}

void CResponse::OnVjMicOffNotice(int ret, int user) {
    if (IOnMicIntake* m = intakes().onMic)
        m->PostRecvOffVjMic(ret, user);
}

void CResponse::OnGiveOffMicNotice(int ret, int user) {
    if (IOnMicIntake* m = intakes().onMic)
        m->PostRecvMicResult(ret, user);
}

void CResponse::OnForbidSomeOneNotice(int ret, const wk::IdxFlag* forbid) {
    if (IRoomInfoIntake* r = intakes().roomInfo)
        r->PostRecvRoomSetting(ret, forbid);
}

void CResponse::OnRoomBlackListNotice(int, const wk::IdxFlag*) {}
void CResponse::OnRoomManagerNotice(int, const wk::RoomManagerNotice*) {}

void CResponse::OnFlowerNotice(int, const wk::FlowerNotice* flower) {
    Block b;
    b.record(flower);
    call(View::Listener, H(OnFlowerNotice), b);
}

void CResponse::OnRoomEvent1090() {}

void CResponse::OnLobbyEvent51() {
    const Block none;
    Steps()
        .call(GetHandler(H(OnLobbyEvent51_Listener)), View::Listener)
        .wait(GetHandler(H(OnLobbyEvent51_Reply)), View::Net, kReplyLobbyClose, none, true)
        .submit();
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

void CResponse::OnExitRoomMember(int ret, int code) {
    Block b;
    b.i(ret == 0 ? 0 : code).i(0).i(1005);
    push(kReplyRoomMember, b, H(OnExitRoomMember));
}

void CResponse::OnLobbyEvent1000(int ret, const char* data, int len) {
    if (ret != 0)
        return;
    Block b;
    if (data && len > 0)
        b.raw(data, static_cast<size_t>(len));
    call(View::Listener, H(OnLobbyEvent1000), b);
}

void CResponse::OnGetLobbyOnlineNum(int ret, int code, const wk::OnlineList* list) {
    Block b;
    branch(b, ret, code, [&] {
        if (list)
            b.records(list->count, list->pairs);
        else
            b.i(0);
    });
    push(kReplyLobbyOnlineNum, b, H(OnGetLobbyOnlineNum));
}

void CResponse::OnSendFlower(int ret, int code, int a3, int a4, int a5, int a6, int a7) {
    Block b;
    b.i(ret == 0 ? 0 : code).i(a3).i(a4).i(a5).i(a6).i(a7);
    push(kReplySendFlower, b, H(OnSendFlower));
}

void CResponse::OnSendSpeakerToAll(int ret, int code, int a3, int a4) {
    Block b;
    b.i(ret == 0 ? 0 : code).i(a3).i(a4);
    push(kReplySpeakerToAll, b, H(OnSendSpeakerToAll));
}

void CResponse::OnSendSpeakerToLobby(int ret, int code, int a3, int a4) {
    Block b;
    b.i(ret == 0 ? 0 : code).i(a3).i(a4);
    push(kReplySpeakerToLobby, b, H(OnSendSpeakerToLobby));
}

void CResponse::OnSetRoomMember(int ret, int code, int idx, int key) {
    roleReply(ret, code, idx, key, 1004, H(OnSetRoomMember));
}

void CResponse::OnSetRoomMemberNotice(int, int acting, int concerned) {
    roleNotice(acting, concerned, 6, H(OnSetRoomMemberNotice_Net), H(OnSetRoomMemberNotice_Listener));
}

void CResponse::OnRoomMemberNotice1095(int, int idx) {
    Block b;
    b.i(idx);
    call(View::Net, H(OnRoomMemberNotice1095), b);
}

void CResponse::OnUnused168(int) {}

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

void CResponse::OnBuyPackForOther(int ret, int code, int a3, int a4, int a5) {
    Block b;
    b.i(ret == 0 ? 0 : code).i(a3).i(a4).i(a5);
    push(kReplyBuyPackForOther, b, H(OnBuyPackForOther));
}

void CResponse::OnGetPack(int ret, int code, const wk::PackList* records, int count, int a5) {
    Block b;
    branch(b, ret, code, [&] { b.i(a5).records(count, records); });
    push(kReplyGetPack, b, H(OnGetPack));
}

void CResponse::OnDelPack(int ret, int code, int a3) {
    Block b;
    b.i(ret == 0 ? 0 : code).i(a3);
    push(kReplyDelPack, b, H(OnDelPack));
}

void CResponse::OnPackTimeout(int count, const int* ids) {
    Block b;
    b.records(count, ids);
    call(View::Listener, H(OnPackTimeout), b);
}

void CResponse::OnPackReceived(int sender, int a2, int a3, const char* message, const char*) {
    Block b;
    b.i(sender).i(a2).s(a3).textz(message).i(0);
    call(View::Net, H(OnPackReceived), b);
}

void CResponse::OnUsePack(int ret, int code, int a3) {
    Block b;
    b.i(ret == 0 ? 0 : code).i(a3);
    push(kReplyUsePack, b, H(OnUsePack));
}

void CResponse::OnLevelUp(int idx, int level) {
    Block b;
    b.i(idx).b(level);
    call(View::Net, H(OnLevelUp), b);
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

void CResponse::OnGoldSilverChanged(int gold, int silver) {
    Block b;
    b.i(gold).i(silver);
    Steps()
        .call(GetHandler(H(OnGoldSilverChanged_Net)), View::Net, b)
        .call(GetHandler(H(OnGoldSilverChanged_Listener)), View::Listener)
        .submit();
}

void CResponse::OnLobbyEvent1005() {
    const Block none;
    Steps()
        .call(GetHandler(H(OnLobbyEvent1005_Data)), View::Data)
        .call(GetHandler(H(OnLobbyEvent1005_Request)), View::Request)
        .wait(GetHandler(H(OnLobbyEvent1005_Reply)), View::Net, kReplyPartInfo, none, false)
        .call(GetHandler(H(OnLobbyEvent1005_Listener1)), View::Listener)
        .call(GetHandler(H(OnLobbyEvent1005_Listener2)), View::Listener)
        .submit();
}

void CResponse::OnSendFireworks(int ret, int code, int a3, int a4, int a5, int a6) {
    Block b;
    if (ret == 0)
        b.i(0).i(0).i(a3).i(a4).i(a5).i(a6);
    else
        b.i(code).i(0);
    push(kReplySendFlower, b, H(OnSendFireworks));
}

void CResponse::OnFireworksNotice(int player, int kind, int count) {
    Block b;
    b.i(player).i(0).i(kind).i(count).i(count).i(0).i(0);
    call(View::Listener, H(OnFireworksNotice), b);
}

void CResponse::OnUnused183(int, int, int, int) {}

void CResponse::OnLotteryNotice(int player, int kind, int lottery) {
    Block d, l;
    d.i(player);
    l.i(player).i(kind).i(lottery);
    Steps()
        .call(GetHandler(H(OnLotteryNotice_Data)), View::Data, d)
        .call(GetHandler(H(OnLotteryNotice_Listener)), View::Listener, l)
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

void CResponse::OnGetOnlineTime(int idx, int day, int online) {
    Block b;
    b.i(idx).i(day).i(online);
    push(kReplyOnlineTime, b, H(OnGetOnlineTime));
}

void CResponse::OnGetNewUserTask(int step) {
    Block b;
    b.s(step);
    push(kReplyNewUserTask, b, H(OnGetNewUserTask));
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

void CResponse::OnLobbyEvent1007() { call(View::Listener, H(OnLobbyEvent1007)); }

void CResponse::OnLobbyEvent86() {
    Steps()
        .call(GetHandler(H(OnLobbyEvent86_Request)), View::Request)
        .call(GetHandler(H(OnLobbyEvent86_Listener)), View::Listener)
        .submit();
}

void CResponse::OnGetUserSeel(int user, int gift) {
    Block b;
    b.i(user).i(gift);
    call(View::Net, H(OnGetUserSeel), b);
}

void CResponse::OnUserStateNotice(int idx, int state) {
    Block b;
    b.i(idx).s(state);
    Steps()
        .call(GetHandler(H(OnUserStateNotice_Net)), View::Net, b)
        .call(GetHandler(H(OnUserStateNotice_Listener)), View::Listener)
        .submit();
}

void CResponse::OnUserLogeNotice(int idx, const char* text, int len) {
    Block b;
    b.i(idx).text(text, len, 512);
    call(View::Net, H(OnUserLogeNotice), b);
}

void CResponse::OnVersionIdNotice(int version) {
    Block b;
    b.i(version);
    Steps()
        .call(GetHandler(H(OnVersionIdNotice_Listener1)), View::Listener)
        .call(GetHandler(H(OnVersionIdNotice_Net)), View::Net, b)
        .call(GetHandler(H(OnVersionIdNotice_Listener2)), View::Listener)
        .submit();
}

void CResponse::OnGetGroupInfo(int count, const wk::GroupEntry* groups) {
    Block b;
    b.records(count, groups);
    push(kReplyGroupInfo, b, H(OnGetGroupInfo));
}

void CResponse::OnGetRoomListInGroup(int group, int count, const int* rooms) {
    Block b;
    b.s(group).records(count, rooms);
    push(kReplyRoomListInGroup, b, H(OnGetRoomListInGroup));
}

void CResponse::OnServerAddressNotice(const char* ip, int port) {
    Block b;
    b.s(port).textz(ip, 20);
    call(View::Listener, H(OnServerAddressNotice), b);
}

void CResponse::OnGetSongInfoList(int a1, int count, const wk::SongInfoList* songs) {
    Block b;
    b.s(a1).records(count, songs);
    push(kReplySongInfoList, b, H(OnGetSongInfoList));
}

void CResponse::OnGetAvServerList(const wk::AvServerEntry* servers, int count) {
    Block b;
    b.records(count, servers);
    push(kReplyAvServerList, b, H(OnGetAvServerList));
}

void CResponse::OnLobbyEvent1012() { call(View::Net, H(OnLobbyEvent1012)); }

void CResponse::OnLobbyResult95(int result) {
    Block b;
    b.i(result);
    Steps().wait(GetHandler(H(OnLobbyResult95)), View::Net, kReplyLobbyClose, b, true).submit();
}

void CResponse::OnGetOffLineMsg(int count, const wk::OfflineMessage* messages) {
    Block b;
    b.records(count, messages);
    push(kReplyOffLineMsg, b, H(OnGetOffLineMsg));
}

void CResponse::OnGetRoomSortInGroup(int a1, int count, const wk::RoomSortList* records) {
    Block b;
    b.i(a1).records(count, records);
    call(View::Listener, H(OnGetRoomSortInGroup), b);
}

void CResponse::OnGroupNumNotice(int group) {
    if (group == 0)
        return;
    Block b;
    b.i(group);
    call(View::Request, H(OnGroupNumNotice), b);
}

void CResponse::OnSingerLevel(int idx, int level, int exp) {
    Block b;
    b.i(idx).s(level).i(exp);
    call(View::Net, H(OnSingerLevel), b);
}

void CResponse::OnWealthLevel(int idx, int level, int exp) {
    Block b;
    b.i(idx).s(level).i(exp);
    call(View::Net, H(OnWealthLevel), b);
}

void CResponse::OnRoomIdxNotice1108(int a1, int a2) {
    Block b;
    b.i(a1).i(a2);
    call(View::Listener, H(OnRoomIdxNotice1108), b);
}

void CResponse::OnRoomIdxNotice1109(int a1, int a2) {
    Block b;
    b.i(a1).i(a2);
    call(View::Listener, H(OnRoomIdxNotice1109), b);
}

void CResponse::OnShowRoomIncome(int income) {
    Block b;
    b.i(income);
    push(kReplyShowRoomIncome, b, H(OnShowRoomIncome));
}

void CResponse::OnShowRoomGetIncome(const wk::IncomeRow* rows, int count) {
    Block b;
    b.records(count, rows);
    push(kReplyShowRoomGetIncome, b, H(OnShowRoomGetIncome));
}

void CResponse::OnGetRoomIncome(int ret) {
    Block b;
    b.i(ret);
    push(kReplyRoomIncome, b, H(OnGetRoomIncome));
}

void CResponse::OnRoomEvent1113() { call(View::Listener, H(OnRoomEvent1113)); }
void CResponse::OnRoomEvent1114() { call(View::Listener, H(OnRoomEvent1114)); }

void CResponse::OnAvServerAddress(const wk::AvServerAddress* address) {
    Block b;
    addresses(b, address ? *address : wk::AvServerAddress{});
    call(View::Listener, H(OnAvServerAddress), b);
}

void CResponse::OnGmIdxNotice(int gm, int isAdd) {
    Block b;
    b.i(gm).b(isAdd);
    call(View::Net, H(OnGmIdxNotice), b);
}

void CResponse::OnRecvPcData(int user, const char* text, int len) {
    Block b;
    b.b(1).i(user).text(text, len, 1024);
    call(View::Listener, H(OnRecvPcData), b);
}

void CResponse::OnInviteJoinRoom(int user, int failed, int code) {
    Block b;
    b.i(user).i(failed);
    if (failed != 0)
        b.i(code);
    push(kReplyInviteJoinRoom, b, H(OnInviteJoinRoom));
}

void CResponse::OnInviteJoinRoomNotice(int idx) {
    Block b;
    b.i(idx);
    Steps()
        .call(GetHandler(H(OnInviteJoinRoomNotice_Data)), View::Data, b)
        .call(GetHandler(H(OnInviteJoinRoomNotice_Listener)), View::Listener, b)
        .submit();
}

void CResponse::OnGetGiftSend(int count, const wk::GiftRow* rows) {
    Block b;
    b.records(count, rows);
    push(kReplyGiftSend, b, H(OnGetGiftSend));
}

void CResponse::OnGetGiftRecv(int count, const wk::GiftRow* rows) {
    Block b;
    b.records(count, rows);
    push(kReplyGiftRecv, b, H(OnGetGiftRecv));
}

void CResponse::OnKickUserByMac(int ret, int idx) {
    Block b;
    b.i(idx).i(ret);
    push(kReplyKickUserByMac, b, H(OnKickUserByMac));
}

void CResponse::OnKickUserByIp(int ret, int idx) {
    Block b;
    b.i(idx).i(ret);
    push(kReplyKickUserByIp, b, H(OnKickUserByIp));
}

void CResponse::OnSetOnMicTemainTime(int ret, int idx) {
    Block b;
    b.i(idx).i(ret);
    push(kReplySetOnMicTime, b, H(OnSetOnMicTemainTime));
}

void CResponse::OnRoomResult1131(int idx, int ret) {
    Block b;
    b.i(idx).i(ret);
    call(View::Listener, H(OnRoomResult1131), b);
}

void CResponse::OnGetWaitMicList(int count, const int* items) {
    Block b;
    b.records(count, items);
    call(View::Listener, H(OnGetWaitMicList), b);
}

void CResponse::OnLobbyEvent100() { call(View::Listener, H(OnLobbyEvent100)); }

void CResponse::OnFamilyInfo(int, int count, const wk::FamilyEntry* families) {
    Block b;
    b.records(count, families);
    push(kReplyFamilyInfo, b, H(OnFamilyInfo));
}

void CResponse::OnUpdateAvConfig(int len, const char* text) {
    Block b;
    b.text(text, len);
    call(View::Listener, H(OnUpdateAvConfig), b);
}

void CResponse::OnOpenPrivateMic(int a1, int a2, int a3, int a4) {
    Block b;
    b.i(0).i(a1).s(a2).i(a3).i(a4);
    pushBare(kReplyOpenPrivateMic, b);
}

void CResponse::OnOpenPrivateMicError(int error, int, int) {
    Block b;
    b.i(-1).i(error + 100000);
    pushBare(kReplyOpenPrivateMic, b);
}

void CResponse::OnPrivateMicOpenNotice(int idx, int type) {
    Block n, l;
    n.i(idx).i(type);
    l.i(idx).i(0);
    Steps()
        .call(GetHandler(H(OnPrivateMicOpenNotice_Net)), View::Net, n)
        .call(GetHandler(H(OnPrivateMicOpenNotice_Listener)), View::Listener, l)
        .submit();
}

void CResponse::OnClosePrivateMic(int error, int, int) {
    Block b;
    b.i(-1).i(error + 100000);
    pushBare(kReplyClosePrivateMic, b);
}

void CResponse::OnPrivateMicCloseNotice(int idx) {
    Block p, l;
    p.i(0).i(idx);
    pushBare(kReplyClosePrivateMic, p);
    l.i(idx);
    call(View::Listener, H(OnPrivateMicCloseNotice), l);
}

void CResponse::OnClosedPrivateMic(int error, int, int bidx) {
    Block b;
    b.i(bidx).i(-1).i(error + 100000);
    pushBare(kReplyClosedPrivateMic, b);
}

void CResponse::OnClosedPrivateMicNotice(int idx, int bidx) {
    Block p, l;
    p.i(bidx).i(0).i(idx);
    pushBare(kReplyClosedPrivateMic, p);
    l.i(bidx);
    call(View::Listener, H(OnClosedPrivateMicNotice), l);
}

void CResponse::OnRequestWatchPrivateMic(int a1, int a2, int a3, int a4) {
    Block b;
    b.i(a1).i(0).s(a2).i(a3).i(a4);
    pushBare(kReplyWatchPrivateMic, b);
}

void CResponse::OnRequestWatchPrivateMicError(int error, int idx, int) {
    Block b;
    b.i(idx).i(-1).i(error + 100000);
    pushBare(kReplyWatchPrivateMic, b);
}

void CResponse::OnWatchPrivateMicRequestNotice(int idx) {
    Block b;
    b.i(idx);
    call(View::Listener, H(OnWatchPrivateMicRequestNotice), b);
}

void CResponse::OnResponseWatchPrivateMicError(int, int, int) {}

void CResponse::OnResponseWatchPrivateMicReject(int idx) {
    Block b;
    b.i(idx).i(-1).i(100106);
    pushBare(kReplyWatchPrivateMic, b);
}

void CResponse::OnInviteWatchPrivateMic() {
    Block b;
    b.i(0);
    pushBare(kReplyInviteWatchPrivateMic, b);
}

void CResponse::OnInviteWatchPrivateMicError(int error, int, int) {
    Block b;
    b.i(-1).i(error + 100000);
    pushBare(kReplyInviteWatchPrivateMic, b);
}

void CResponse::OnInviteWatchPrivateMicNotice(int idx) {
    Block b;
    b.i(idx);
    call(View::Listener, H(OnInviteWatchPrivateMicNotice), b);
}

void CResponse::OnResponseInviteWatchPrivateMic(int a1, int a2, int a3, int a4) {
    Block b;
    b.i(a1).i(0).s(a2).i(a3).i(a4);
    pushBare(kReplyResponseInviteWatchPrivateMic, b);
}

void CResponse::OnResponseInviteWatchPrivateMicError(int error, int idx, int) {
    Block b;
    b.i(idx).i(-1).i(error + 100000);
    pushBare(kReplyResponseInviteWatchPrivateMic, b);
}

void CResponse::OnResponseInviteWatchPrivateMicReject(int idx) {
    Block b;
    b.i(idx).i(100106);
    call(View::Listener, H(OnResponseInviteWatchPrivateMicReject), b);
}

void CResponse::OnOpenRoomPrivateMicFlag(int ret, int flag) {
    Block b;
    b.i(ret).b(flag);
    call(View::Net, H(OnOpenRoomPrivateMicFlag), b);
}

void CResponse::OnRoomPrivateMicFlagNotice(int idx, int flag) {
    Block b;
    b.i(0).i(10).i(idx).b(flag);
    call(View::Net, H(OnRoomPrivateMicFlagNotice), b);
}

void CResponse::OnPrivateMicWatchNotice(int user, int type, int a3, int a4) {
    Block b;
    b.i(user).s(type).i(a3).i(a4);
    call(View::Net, H(OnPrivateMicWatchNotice), b);
}

void CResponse::OnCrownKickoutSomeOne(int ret, int use, int total, int idx) {
    Block b;
    b.i(ret).i(use).i(total).i(idx);
    pushBare(kReplyCrownKickout, b);
}

void CResponse::OnForbidUserIp(int ret, int idx) {
    Block b;
    b.i(idx).i(ret);
    push(kReplyForbidUserIp, b, H(OnForbidUserIp));
}

void CResponse::OnUpdateSong() { call(View::Listener, H(OnUpdateSong)); }

void CResponse::OnRecvFlowerCount(int count) {
    Block b;
    b.i(count);
    Steps()
        .call(GetHandler(H(OnRecvFlowerCount_Listener)), View::Listener, b)
        .call(GetHandler(H(OnRecvFlowerCount_Net)), View::Net, b)
        .submit();
}

void CResponse::OnTopMusicScore(int a1, int a2, const char* name, int len) {
    Block b;
    b.i(a1).i(a2).bytes(len, name);
    Steps()
        .call(GetHandler(H(OnTopMusicScore_Listener)), View::Listener, b)
        .call(GetHandler(H(OnTopMusicScore_Net)), View::Net, b)
        .submit();
}

void CResponse::OnSendGameHandle(int a1, const char* data, int len) {
    Block b;
    b.i(a1).bytes(len, data);
    call(View::Listener, H(OnSendGameHandle), b);
}

void CResponse::OnUpLossNotice(int idx, int loss) {
    Block b;
    b.i(idx).b(loss);
    call(View::Listener, H(OnUpLossNotice), b);
}

void CResponse::OnSeabedGameRoomResult(int game, int idx, const char* name, int len, int reward) {
    Block b;
    b.i(game).i(idx).bytes(len, name).i(reward);
    call(View::Listener, H(OnSeabedGameRoomResult), b);
}

void CResponse::OnDiceStart(int count, const char* dice) {
    if (count >= 28)
        return;
    Block b;
    b.bytes(count, dice);
    call(View::Listener, H(OnDiceStart), b);
}

void CResponse::OnDiceNotice(int idx, int count, const char* dice) {
    Block b;
    b.i(idx).bytes(count, dice);
    call(View::Listener, H(OnDiceNotice), b);
}

void CResponse::OnDiceTimes(int idx, int times) {
    Block b;
    b.i(idx).i(times);
    call(View::Listener, H(OnDiceTimes), b);
}

void CResponse::OnKtvGetUserNum(int room, int users, int vj) {
    Block b;
    b.i(room).i(users).b(vj);
    call(View::Listener, H(OnKtvGetUserNum), b);
}

void CResponse::OnRecvFlowerCountNotice(int count) {
    Block b;
    b.i(count);
    call(View::Listener, H(OnRecvFlowerCountNotice), b);
}

void CResponse::OnGetKtvRoomInfo(int a1, const char* data, int len, int a4) {
    Block b;
    b.i(a1).i(a4).bytes(len, data);
    call(View::Listener, H(OnGetKtvRoomInfo), b);
}

}  // namespace ac
