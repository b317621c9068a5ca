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
NW_CALL(OnApplyAddFriend, (int idx), Net, (idx))
NW_PUSH(OnLobbyEvent107, (int count, const wk::Lobby107Entry* list), kReplyLobbyEvent107, ({count, list}))
NW_CALL(OnLobbyEvent109, (int a1), Listener, (a1))
NW_PUSH(OnChangeUserHideInfo, (int ret, int), kReplyChangeUserHideInfo, (ret))
NW_PUSH(OnChangeUserDefaultHideInfo, (int ret, int), kReplyChangeUserDefaultHideInfo, (ret))
NW_IGNORE(OnGetClubList, (int, int, const wk::ClubList*))
NW_PUSH(OnAddBlack, (int ret, int code, int idx), kReplyAddBlack, (ret == 0 ? 0 : code, idx))
NW_PUSH(OnDelFriend, (int ret, int code, int idx), kReplyDelFriend, (ret == 0 ? 0 : code, idx))
NW_PUSH(OnDelBlack, (int ret, int code, int idx), kReplyDelBlack, (ret == 0 ? 0 : code, idx))
NW_IGNORE(OnApplyAddClub, (int, int, int))
NW_IGNORE(OnApplyExitClub, (int, int, int))
NW_IGNORE(OnGetApplyListCount, (int, int, int, int))
NW_IGNORE(OnGetApplyList, (int, int, const wk::ApplyList*, int))
NW_IGNORE(OnApprovelResult, (int, const wk::ApprovalResult*))
NW_IGNORE(OnClubApplyNotice, (int, const wk::ClubApplyNotice*))
NW_IGNORE(OnCreateClub, (int, int, int, int))
NW_IGNORE(OnDismissClub, (int, int, int))
NW_IGNORE(OnGetClubInfo, (int, int, const wk::ClubInfo*, int))
NW_PUSH(OnCreateAvatar, (int ret, int code), kReplyCreateAvatar, (ret == 0 ? 0 : code))
NW_PUSH(OnChangeAvatar, (int ret, int code), kReplyChangeAvatar, (ret == 0 ? 0 : code))
NW_IGNORE(OnGetLobbyInfo, (int, int, const wk::LobbyInfo*, int))
NW_POST(OnLobbyEvent58, (int a1, int role), club, PostRecvMemberChange(a1, role))
NW_IGNORE(OnUnused168, (int))
NW_IGNORE(OnUnused183, (int, int, int, int))
NW_CALL(OnLobbyEvent1007, (), Listener, ())
NW_CALL(OnUserLogeNotice, (int idx, const char* text, int len), Net, (idx, {text, len}))
NW_CALL(OnServerAddressNotice, (const char* ip, int port), Listener, (port, TextField::z(ip)))
NW_CALL(OnLobbyEvent1012, (), Net, ())
NW_CALL(OnLobbyEvent100, (), Listener, ())
NW_LIST_REPLY(OnGetFriendList, (int ret, int code, const wk::IdList* list), kReplyFriendList, code, entries)
NW_LIST_REPLY(OnGetLobbyBlackList, (int ret, int code, const wk::IdList* list), kReplyLobbyBlackList, code, entries)
// clang-format on

void CResponse::OnQueryFriendLocation(int ret, int code, int friendIdx, int lobby, int room, int failedIdx) {
    pushForm<kReplyFriendLocation, H(OnQueryFriendLocation)>(
        {ret == 0 ? 0 : code, ret == 0 ? friendIdx : failedIdx, lobby, room});
}

void CResponse::OnGetPartInfo(int ret, int code, const wk::PartInfo* part, int failedIdx) {
    pushForm<kReplyPartInfo, H(OnGetPartInfo)>(
        {ret == 0 ? 0 : code, ret == 0 ? (part ? part->idx : 0) : failedIdx, OrZero(part)});
}

void CResponse::OnGetPartInfoResult(int ret, int code, const wk::PartInfo* part, int failedIdx) {
    OnGetPartInfo(ret, code, part, failedIdx);
}

void CResponse::OnLoginLobby(int ret, int code, const wk::UserRecord* user, const wk::LoginLobbyInfo* lobby,
                             int a5, int) {
    pushForm<kReplyLoginLobby, H(OnLoginLobby)>(
        {ret == 0 ? 0 : code,
         OrZero(user),
         UserParts(user),
         OrZero(lobby),
         {user ? std::max(0, user->friendCount) : 0, user ? user->friends : nullptr},
         user ? user->group_versionid : 0,
         user ? user->m_roomright_versionid : 0,
         a5});
}

void CResponse::OnLobbyEvent108(const wk::Lobby108First* first, const wk::Lobby108Entry* list, int count) {
    callWith<H(OnLobbyEvent108)>(View::Listener, {{first ? 1 : 0, first}, {count, list}});
}

namespace {

// A relation notice: the user's place, then his rows.
template <HandlerId net, HandlerId listener>
void relationNotice(int a1, const wk::RelationNotice* r, bool lobby, bool value) {
    const wk::RelationNotice rel = OrZero(r);
    Steps s;
    stepWith<net>(s, View::Net, {a1, rel.idx, lobby ? rel.lobbyid : 0, value ? rel.value : 0});
    stepWith<listener>(s, View::Listener, {rel.idx});
    s.submit();
}

}  // namespace

void CResponse::OnRelationNotice2(int a1, const wk::RelationNotice* r) {
    relationNotice<H(OnRelationNotice2_Net), H(OnRelationNotice2_Listener)>(a1, r, true, false);
}

void CResponse::OnRelationNotice3(int a1, const wk::RelationNotice* r) {
    relationNotice<H(OnRelationNotice3_Net), H(OnRelationNotice3_Listener)>(a1, r, false, false);
}

void CResponse::OnGetUserInfo(int ret, int code, const wk::UserRecord* user) {
    pushForm<kReplyUserInfo, H(OnGetUserInfo)>(
        {ret == 0 ? 0 : code, user ? user->idx : 0, OrZero(user), UserParts(user)});
}

void CResponse::OnGetUserHideInfo(int, int, const wk::UserHideList* list) {
    pushForm<kReplyUserHideInfo, H(OnGetUserHideInfo)>(
        {0, {list ? list->count : 0, list ? list->entries : nullptr}});
}

void CResponse::OnUserHideChanged(int idx, int hidden, int enteredRoom) {
    Steps s;
    stepWith<H(OnUserHideChanged_Net)>(s, View::Net, {0, idx, hidden});
    if (enteredRoom == 1) {
        stepWith<H(OnUserHideChanged_Listener1)>(s, View::Listener, {idx});
        stepWith<H(OnUserHideChanged_Listener2)>(s, View::Listener, {idx});
    }
    s.submit();
}

void CResponse::OnAddFriend(int ret, int code, int idx) {
    if (ret == 0)
        pushForm<kReplyAddFriendNotice, H(RecvAddFriendNotice)>({0, idx});
    else
        pushForm<kReplyAddFriendRequest, H(RecvAddFriend)>({code, idx});
}

void CResponse::OnChangeNickName(int ret, int code, const char* name, int len) {
    pushForm<kReplyChangeNickName, H(OnChangeNickName)>({ret == 0 ? 0 : code, {name, len}});
}

void CResponse::OnRelationNotice33(int a1, const wk::RelationNotice* r) {
    relationNotice<H(OnRelationNotice33_Net), H(OnRelationNotice33_Listener)>(a1, r, true, true);
}

void CResponse::OnRelationNotice34(int a1, const wk::RelationNotice* r) {
    relationNotice<H(OnRelationNotice34_Net), H(OnRelationNotice34_Listener)>(a1, r, true, false);
}

void CResponse::OnLobbyIdxNotice12(int ret, int idx) {
    if (ret == 0)
        pushForm<kReplyAddFriendRequest, H(RecvAddFriend)>({0, idx});
    else
        pushForm<kReplyAddFriendNotice, H(RecvAddFriendNotice)>({-1, idx});
}

void CResponse::OnLobbyEvent51() {
    Steps s;
    stepWith<H(OnLobbyEvent51_Listener)>(s, View::Listener, {});
    s.wait(GetHandler(H(OnLobbyEvent51_Reply)), View::Net, kReplyLobbyClose, BlockOf<H(OnLobbyEvent51_Reply)>({}),
           true);
    s.submit();
}

void CResponse::OnLobbyEvent1000(int ret, const char* data, int len) {
    if (ret != 0)
        return;
    callWith<H(OnLobbyEvent1000)>(View::Listener, {{data, len}});
}

void CResponse::OnLobbyEvent1005() {
    Steps s;
    stepWith<H(OnLobbyEvent1005_Data)>(s, View::Data, {});
    stepWith<H(OnLobbyEvent1005_Request)>(s, View::Request, {});
    s.wait(GetHandler(H(OnLobbyEvent1005_Reply)), View::Net, kReplyPartInfo,
           BlockOf<H(OnLobbyEvent1005_Reply)>({}), false);
    stepWith<H(OnLobbyEvent1005_Listener1)>(s, View::Listener, {});
    stepWith<H(OnLobbyEvent1005_Listener2)>(s, View::Listener, {});
    s.submit();
}

void CResponse::OnLobbyEvent86() {
    Steps s;
    stepWith<H(OnLobbyEvent86_Request)>(s, View::Request, {});
    stepWith<H(OnLobbyEvent86_Listener)>(s, View::Listener, {});
    s.submit();
}

void CResponse::OnUserStateNotice(int idx, int state) {
    Steps s;
    stepWith<H(OnUserStateNotice_Net)>(s, View::Net, {idx, state});
    stepWith<H(OnUserStateNotice_Listener)>(s, View::Listener, {});
    s.submit();
}

void CResponse::OnVersionIdNotice(int version) {
    Steps s;
    stepWith<H(OnVersionIdNotice_Listener1)>(s, View::Listener, {});
    stepWith<H(OnVersionIdNotice_Net)>(s, View::Net, {version});
    stepWith<H(OnVersionIdNotice_Listener2)>(s, View::Listener, {});
    s.submit();
}

}  // namespace ac
