// The reply forms, handler ids and reply kinds of the lobby server's replies and notices about me, my
// friends and black list, and the lobby's own notices (ResponseLobby.cpp).
// See ReplyForm.h for how a form is declared, Replies.h for how the slots and
// handlers use them.
#pragma once

#include "Wirekit/Records.h"

// The lobby login (kind 16): the result; my record with its avatar parts,
// the login's lobby record, the rooms the server names (address records),
// the group and rights versions and my hidden flag.
#define NW_FORM_LoginLobby(F, IF) \
    F(Int, result) \
    IF(r.result == 0, Rec<wk::UserRecord>, user) \
    IF(r.result == 0, List<uint16_t>, parts) \
    IF(r.result == 0, Rec<wk::LoginLobbyInfo>, lobby) \
    IF(r.result == 0, List<wk::FriendEntry>, rooms) \
    IF(r.result == 0, Int, groupVersion) \
    IF(r.result == 0, Int, rightsVersion) \
    IF(r.result == 0, Byte, hidden)
// A user's information (kind 18): the result and the user; his record and
// its avatar parts.
#define NW_FORM_UserInfo(F, IF) \
    F(Int, result) \
    F(Int, user) IF(r.result == 0, Rec<wk::UserRecord>, record) IF(r.result == 0, List<uint16_t>, parts)
// A user's part information (kind 19): the result, the user (the one asked
// for when it failed), his record.
#define NW_FORM_PartInfo(F, IF) F(Int, result) F(Int, user) IF(r.result == 0, Rec<wk::PartInfo>, part)
// A user's place (kind 20), and the relation notices' network step: the
// result (a notice's first value), the user, his lobby and room.
#define NW_FORM_Location(F, IF) F(Int, result) F(Int, user) F(Int, lobby) F(Int, room)
// The friend list and the black list (kinds 21, 22).
#define NW_FORM_IdList(F, IF) F(Int, result) IF(r.result == 0, List<wk::IdEntry>, entries)
// The hidden states of users (kind 67).
#define NW_FORM_HideList(F, IF) F(Int, result) IF(r.result == 0, List<wk::HideEntry>, entries)
// A user hid or showed himself.
#define NW_FORM_HideChange(F, IF) F(Int, result) F(Int, user) F(Byte, hidden)
// My new nickname (kind 44).
#define NW_FORM_NickName(F, IF) F(Int, result) IF(r.result == 0, Text<64>, name)
// The third addresses of rooms (kind 17).
#define NW_FORM_MobileIps(F, IF) F(List<wk::Lobby107Entry>, rooms)
// The lobby domain (at most one) and the token domains, 50-byte texts.
#define NW_FORM_Domains(F, IF) F(List<wk::Lobby108First>, lobbyDomains) F(List<wk::Lobby108Entry>, tokenDomains)
// The log server's address.
#define NW_FORM_LogServer(F, IF) F(UShort, port) F(Text<20>, address)
// A user's seal text.
#define NW_FORM_UserLoge(F, IF) F(Int, user) F(Text<512>, text)
// A user's state.
#define NW_FORM_UserState(F, IF) F(Int, user) F(Short, state)
// The room groups' version.
#define NW_FORM_GroupVersion(F, IF) F(Int, version)
// A notice's bytes as the server sent them.
#define NW_FORM_Raw(F, IF) F(Rest, data)

#define NW_FORMS_LOBBY(X) \
    X(LoginLobby) \
    X(UserInfo) \
    X(PartInfo) \
    X(Location) \
    X(IdList) \
    X(HideList) \
    X(HideChange) \
    X(NickName) \
    X(MobileIps) \
    X(Domains) \
    X(LogServer) \
    X(UserLoge) \
    X(UserState) \
    X(GroupVersion) \
    X(Raw)

// The handlers of the area's slots: X(handler id, form).
#define NW_HANDLERS_LOBBY(X) \
    X(OnAddBlack, ResultId) \
    X(OnApplyAddFriend, User) \
    X(OnChangeAvatar, Result) \
    X(OnChangeNickName, NickName) \
    X(OnChangeUserDefaultHideInfo, Result) \
    X(OnChangeUserHideInfo, Result) \
    X(OnCreateAvatar, Result) \
    X(OnDelBlack, ResultId) \
    X(OnDelFriend, ResultId) \
    X(OnGetFriendList, IdList) \
    X(OnGetLobbyBlackList, IdList) \
    X(OnGetPartInfo, PartInfo) \
    X(OnGetUserHideInfo, HideList) \
    X(OnGetUserInfo, UserInfo) \
    X(OnLobbyEvent100, None) \
    X(OnLobbyEvent1000, Raw) \
    X(OnLobbyEvent1005_Data, OptionalUser) \
    X(OnLobbyEvent1005_Listener1, None) \
    X(OnLobbyEvent1005_Listener2, None) \
    X(OnLobbyEvent1005_Reply, None) \
    X(OnLobbyEvent1005_Request, None) \
    X(OnLobbyEvent1007, None) \
    X(OnLobbyEvent1012, None) \
    X(OnLobbyEvent107, MobileIps) \
    X(OnLobbyEvent108, Domains) \
    X(OnLobbyEvent109, Number) \
    X(OnLobbyEvent51_Listener, None) \
    X(OnLobbyEvent51_Reply, None) \
    X(OnLobbyEvent86_Listener, None) \
    X(OnLobbyEvent86_Request, None) \
    X(OnLoginLobby, LoginLobby) \
    X(OnQueryFriendLocation, Location) \
    X(OnRelationNotice2_Listener, OptionalUser) \
    X(OnRelationNotice2_Net, Location) \
    X(OnRelationNotice33_Listener, OptionalUser) \
    X(OnRelationNotice33_Net, Location) \
    X(OnRelationNotice34_Listener, OptionalUser) \
    X(OnRelationNotice34_Net, Location) \
    X(OnRelationNotice3_Listener, OptionalUser) \
    X(OnRelationNotice3_Net, Location) \
    X(OnServerAddressNotice, LogServer) \
    X(OnUserHideChanged_Listener1, OptionalUser) \
    X(OnUserHideChanged_Listener2, OptionalUser) \
    X(OnUserHideChanged_Net, HideChange) \
    X(OnUserLogeNotice, UserLoge) \
    X(OnUserStateNotice_Listener, OptionalUser) \
    X(OnUserStateNotice_Net, UserState) \
    X(OnVersionIdNotice_Listener1, None) \
    X(OnVersionIdNotice_Listener2, None) \
    X(OnVersionIdNotice_Net, GroupVersion) \
    X(RecvAddFriend, ResultId) \
    X(RecvAddFriendNotice, ResultId)

// The reply kinds the area's slots push: X(kind, number, form).
#define NW_KINDS_LOBBY(X) \
    X(kReplyLoginLobby, 16, LoginLobby) \
    X(kReplyLobbyEvent107, 17, MobileIps) \
    X(kReplyUserInfo, 18, UserInfo) \
    X(kReplyPartInfo, 19, PartInfo) \
    X(kReplyFriendLocation, 20, Location) \
    X(kReplyFriendList, 21, IdList) \
    X(kReplyLobbyBlackList, 22, IdList) \
    X(kReplyAddFriendRequest, 37, ResultId) \
    X(kReplyAddFriendNotice, 38, ResultId) \
    X(kReplyAddBlack, 39, ResultId) \
    X(kReplyDelFriend, 40, ResultId) \
    X(kReplyDelBlack, 41, ResultId) \
    X(kReplyCreateAvatar, 42, Result) \
    X(kReplyChangeAvatar, 43, Result) \
    X(kReplyChangeNickName, 44, NickName) \
    X(kReplyUserHideInfo, 67, HideList) \
    X(kReplyChangeUserHideInfo, 68, Result) \
    X(kReplyChangeUserDefaultHideInfo, 69, Result)
