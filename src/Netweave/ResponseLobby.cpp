// The response intake of the lobby server's replies and notices about me, my friends and black list, packs, tasks
// and the lobby's broadcasts.
#include "ResponseIntake.h"

#include "DataManage.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace ac {

using namespace intake;

// clang-format off
NW_CALL(OnApplyAddFriend, (int idx), Net, .i(idx))
NW_PUSH(OnLobbyEvent107, (int count, const wk::Lobby107Entry* list), kReplyLobbyEvent107, .records(count, list))
NW_CALL(OnLobbyEvent109, (int a1), Listener, .i(a1))
NW_PUSH(OnChangeUserHideInfo, (int ret, int), kReplyChangeUserHideInfo, .i(ret))
NW_PUSH(OnChangeUserDefaultHideInfo, (int ret, int), kReplyChangeUserDefaultHideInfo, .i(ret))
NW_IGNORE(OnGetClubList, (int, int, const wk::ClubList*))
NW_PUSH(OnAddBlack, (int ret, int code, int idx), kReplyAddBlack, .i(ret == 0 ? 0 : code).i(idx))
NW_PUSH(OnDelFriend, (int ret, int code, int idx), kReplyDelFriend, .i(ret == 0 ? 0 : code).i(idx))
NW_PUSH(OnDelBlack, (int ret, int code, int idx), kReplyDelBlack, .i(ret == 0 ? 0 : code).i(idx))
NW_IGNORE(OnApplyAddClub, (int, int, int))
NW_IGNORE(OnApplyExitClub, (int, int, int))
NW_IGNORE(OnGetApplyListCount, (int, int, int, int))
NW_IGNORE(OnGetApplyList, (int, int, const wk::ApplyList*, int))
NW_IGNORE(OnApprovelResult, (int, const wk::ApprovalResult*))
NW_IGNORE(OnClubApplyNotice, (int, const wk::ClubApplyNotice*))
NW_IGNORE(OnCreateClub, (int, int, int, int))
NW_IGNORE(OnDismissClub, (int, int, int))
NW_IGNORE(OnGetClubInfo, (int, int, const wk::ClubInfo*, int))
NW_PUSH(OnCreateAvatar, (int ret, int code), kReplyCreateAvatar, .i(ret == 0 ? 0 : code))
NW_PUSH(OnChangeAvatar, (int ret, int code), kReplyChangeAvatar, .i(ret == 0 ? 0 : code))
NW_IGNORE(OnGetLobbyInfo, (int, int, const wk::LobbyInfo*, int))
NW_POST(OnLobbyEvent58, (int a1, int role), club, PostRecvMemberChange(a1, role))
NW_IGNORE(OnUnused168, (int))
NW_IGNORE(OnUnused183, (int, int, int, int))
NW_CALL(OnLobbyEvent1007, (), Listener, )
NW_CALL(OnUserLogeNotice, (int idx, const char* text, int len), Net, .i(idx).text(text, len, 512))
NW_CALL(OnServerAddressNotice, (const char* ip, int port), Listener, .s(port).textz(ip, 20))
NW_CALL(OnLobbyEvent1012, (), Net, )
NW_CALL(OnLobbyEvent100, (), Listener, )
NW_LIST_REPLY(OnGetFriendList, (int ret, int code, const wk::IdList* list), kReplyFriendList, code, entries)
NW_LIST_REPLY(OnGetLobbyBlackList, (int ret, int code, const wk::IdList* list), kReplyLobbyBlackList, code, entries)
// clang-format on

void CResponse::OnQueryFriendLocation(int ret, int code, int friendIdx, int lobby, int room, int failedIdx) {
    Block b;
    if (ret == 0)
        b.i(0).i(friendIdx);
    else
        b.i(code).i(failedIdx);
    b.i(lobby).i(room);
    push(kReplyFriendLocation, b, H(OnQueryFriendLocation));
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

void CResponse::OnLobbyEvent108(const wk::Lobby108First* first, const wk::Lobby108Entry* list, int count) {
    Block b;
    if (first)
        b.i(1).record(first);
    else
        b.i(0);
    b.records(count, list);
    call(View::Listener, H(OnLobbyEvent108), b);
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

void CResponse::OnLobbyEvent51() {
    const Block none;
    Steps()
        .call(GetHandler(H(OnLobbyEvent51_Listener)), View::Listener)
        .wait(GetHandler(H(OnLobbyEvent51_Reply)), View::Net, kReplyLobbyClose, none, true)
        .submit();
}

void CResponse::OnLobbyEvent1000(int ret, const char* data, int len) {
    if (ret != 0)
        return;
    Block b;
    if (data && len > 0)
        b.raw(data, static_cast<size_t>(len));
    call(View::Listener, H(OnLobbyEvent1000), b);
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

void CResponse::OnLobbyEvent86() {
    Steps()
        .call(GetHandler(H(OnLobbyEvent86_Request)), View::Request)
        .call(GetHandler(H(OnLobbyEvent86_Listener)), View::Listener)
        .submit();
}

void CResponse::OnUserStateNotice(int idx, int state) {
    Block b;
    b.i(idx).s(state);
    Steps()
        .call(GetHandler(H(OnUserStateNotice_Net)), View::Net, b)
        .call(GetHandler(H(OnUserStateNotice_Listener)), View::Listener)
        .submit();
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

}  // namespace ac
