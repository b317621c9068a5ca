// The lobby's reply handlers and listener steps for rooms, room groups and
// families, friends and the black list, user data, coins, goods and the bag,
// broadcasts, newcomer tasks and the other lobby notices. A handler takes its
// block's form (Replies.h): a step waiting for a reply also its own block,
// and it runs as OnKind<kind, step>. Other flows (the lobby data steps, the
// user-list check) push them by these names.
#pragma once

#include "ReplyNames.h"
#include "ThingsManage.h"

#include <cstdint>

namespace ac {
namespace lobby {

// ---- rooms, room groups and families ----
void GroupRemoval(CBaseTransaction& v, CParamManage* p);                             // listener
void GroupVersionCheck(CBaseTransaction& v, const reply::GroupVersion& r);           // network: int version
void GroupReport(CBaseTransaction& v, CParamManage* p);                              // listener
void RecvGroupInfo(CBaseTransaction& v, const reply::Groups& r, CParamManage* own);  // kind 57
void RecvRoomListInGroup(CBaseTransaction& v, const reply::GroupRooms& r, CParamManage* own);  // kind 58
void RoomSortInGroup(CBaseTransaction& v, const reply::RoomSorts& r);                          // listener
// Listener, after an automatic lobby reconnection: short list of group ids,
// int list of room ids.
void ReconnectCleanUp(CBaseTransaction& v, CParamManage* p);
void RecvFamilyInfo(CBaseTransaction& v, const reply::Families& r, CParamManage* own);    // kind 66
void FamilyPlayerNumbers(CBaseTransaction& v, CParamManage* p);                           // listener
void RecvRoomListEx(CBaseTransaction& v, const reply::RoomListEx& r, CParamManage* own);  // kind 27
void AddRoomListItems(CBaseTransaction& v, CParamManage* p);     // listener: optional int room id
void RefreshRoomListItem(CBaseTransaction& v, CParamManage* p);  // listener: optional {room, kind}
void RecvRoomSimpleInfo(CBaseTransaction& v, const reply::RoomSimpleInfo& r, CParamManage* own);  // kind 28
void RecvTmpRoomInfo(CBaseTransaction& v, const reply::CreatedRoom& r);
void RecvRoomLoge(CBaseTransaction& v, const reply::UserLoge& r);
void RoomAddedNotice(CBaseTransaction& v, const reply::RoomId& r);
void RoomChangedNotice(CBaseTransaction& v, const reply::RoomId& r);
void RecvRoomInfo(CBaseTransaction& v, const reply::RoomInfo& r, CParamManage* own);       // kind 30
void RecvCreateRoom(CBaseTransaction& v, const reply::CreatedRoom& r, CParamManage* own);  // kind 35
void CreateRoomReport(CBaseTransaction& v, CParamManage* p);                               // listener
void RoomInfoQuery(CBaseTransaction& v, CParamManage* p);                                  // listener: int room id
void KtvUserCount(CBaseTransaction& v, const reply::KtvUserCount& r);  // the KTV room's user numbers

// The refresh generation of the simple room information: raised by every
// successful simple-information reply, back to 0 once it has passed 10000.
int32_t RefreshGeneration();
int32_t RaiseRefreshGeneration();
void ResetRefreshGeneration();

// ---- friends and the black list ----
void RecvFriendList(CBaseTransaction& v, const reply::IdList& r, CParamManage* own);  // kind 21
void RecvBlackList(CBaseTransaction& v, const reply::IdList& r, CParamManage* own);   // kind 22
void FriendListReset(CBaseTransaction& v, CParamManage* p);                           // listener
void BlackListReset(CBaseTransaction& v, CParamManage* p);                            // listener
void FriendRowAdd(CBaseTransaction& v, CParamManage* p);                              // listener: 1072-byte record
void BlackRowAdd(CBaseTransaction& v, CParamManage* p);                               // listener: 1072-byte record
void RecvAddFriend(CBaseTransaction& v, const reply::ResultId& r, CParamManage* own);        // kind 37
void RecvAddFriendNotice(CBaseTransaction& v, const reply::ResultId& r, CParamManage* own);  // kind 38
void AddFriendAnswer(CBaseTransaction& v, CParamManage* p);                           // listener: {user, kind}
void FriendRequest(CBaseTransaction& v, const reply::User& r);                        // network: int requester
void ReplyAddFriendAnswer(CBaseTransaction& v, CParamManage* p);                      // listener: {user, answer}
void AddBlackAnswer(CBaseTransaction& v, CParamManage* p);                            // listener: int user
void DeleteFriendAnswer(CBaseTransaction& v, CParamManage* p);                        // listener: int user
void DeleteBlackAnswer(CBaseTransaction& v, CParamManage* p);                         // listener: int user
void RecvLocation(CBaseTransaction& v, const reply::Location& r, CParamManage* own);  // kind 20
// The shared reply check of the bag, black-list and friend-removal commands
// (kinds 48, 49, 39, 40, 41): own block {int id}, reply {int result, int id}.
void ReplyCheck(CBaseTransaction& v, const reply::ResultId& r, CParamManage* own);
void FriendRemovalReplyCheck(CBaseTransaction& v, const reply::ResultId& r, CParamManage* own);  // kind 40

// ---- user data, coins, goods and the bag ----
void RefreshUserLists(CBaseTransaction& v, CParamManage* p);  // listener: optional int user
void RefreshUser(CBaseTransaction& v, const reply::OptionalUser& r);
// Called by the user-list check with one user-information reply (868-byte
// user block, short list of avatar parts).
void ApplyUserInfoUpdate(CBaseTransaction& v, const reply::UserInfo& reply);
void RecvUserHideList(CBaseTransaction& v, const reply::HideList& r, CParamManage* own);  // kind 67
void UserHideChange(CBaseTransaction& v, const reply::HideChange& r);
void UserHideReport(CBaseTransaction& v, const reply::OptionalUser& r);
void RecvChangeHide(CBaseTransaction& v, const reply::Result& r, CParamManage* own);         // kind 68
void RecvChangeDefaultHide(CBaseTransaction& v, const reply::Result& r, CParamManage* own);  // kind 69
void HideAnswer(CBaseTransaction& v, CParamManage* p);
void DefaultHideAnswer(CBaseTransaction& v, CParamManage* p);
void CoinChange(CBaseTransaction& v, const reply::Coins& r);
void CoinReport(CBaseTransaction& v, CParamManage* p);
void VipChange(CBaseTransaction& v, const reply::VipLevel& r);
void LevelExp(CBaseTransaction& v, const reply::LevelExp& r);
void LevelUp(CBaseTransaction& v, const reply::LevelUp& r);
void WealthLevel(CBaseTransaction& v, const reply::Level& r);
void SingerLevel(CBaseTransaction& v, const reply::Level& r);
void RecvPartInfo(CBaseTransaction& v, const reply::PartInfo& r, CParamManage* own);  // kind 19
void UserState(CBaseTransaction& v, const reply::UserState& r);
void MonthCharge(CBaseTransaction& v, const reply::Number& r);
void RecvNickName(CBaseTransaction& v, const reply::NickName& r, CParamManage* own);  // kind 44
void NickNameAnswer(CBaseTransaction& v, CParamManage* p);
void RecvChangeAvatar(CBaseTransaction& v, const reply::Result& r, CParamManage* own);  // kind 43
void RecvCreateAvatar(CBaseTransaction& v, const reply::Result& r, CParamManage* own);  // kind 42
void AvatarEnd(CBaseTransaction& v, CParamManage* p);
void PlayerInfoAnswer(CBaseTransaction& v, CParamManage* p);                     // listener: int user
void RecvGetPack(CBaseTransaction& v, const reply::Pack& r, CParamManage* own);  // kind 47
void BagReport(CBaseTransaction& v, CParamManage* p);
void ExpiredItems(CBaseTransaction& v, const reply::Ids& r);
void BagRefreshed(CBaseTransaction& v, CParamManage* p);
void GoodsChanged(CBaseTransaction& v, CParamManage* p);
void UseItemAnswer(CBaseTransaction& v, CParamManage* p);
void DeleteItemAnswer(CBaseTransaction& v, CParamManage* p);
void RecvBuyPack(CBaseTransaction& v, const reply::BuyPack& r, CParamManage* own);  // kind 45
void BuyAnswer(CBaseTransaction& v, CParamManage* p);
void RecvPresent(CBaseTransaction& v, const reply::Present& r, CParamManage* own);  // kind 46
void PresentAnswer(CBaseTransaction& v, CParamManage* p);

// ---- broadcasts, tasks and other notices ----
void RecvSystemBroad(CBaseTransaction& v, const reply::SystemBroadcast& r, CParamManage* own);  // kind 59
void RecvSpeakerReply(CBaseTransaction& v, const reply::SpeakerReply& r, CParamManage* own);    // kinds 61, 62
void RecvNewUserTask(CBaseTransaction& v, const reply::NewUserTask& r, CParamManage* own);      // kind 54
void NewUserTaskAnswer(CBaseTransaction& v, CParamManage* p);
void RecvTaskStep(CBaseTransaction& v, const reply::TaskStep& r, CParamManage* own);  // kind 55
void TaskStepAnswer(CBaseTransaction& v, CParamManage* p);
void RecvTaskGift(CBaseTransaction& v, const reply::TaskGift& r, CParamManage* own);  // kind 56
void RecvSongList(CBaseTransaction& v, const reply::SongList& r, CParamManage* own);  // kind 63
void SongReport(CBaseTransaction& v, CParamManage* p);
void GiftRanking(CBaseTransaction& v, const reply::GiftTop& r);
void RecvOffLineMsg(CBaseTransaction& v, const reply::OfflineMessages& r, CParamManage* own);  // kind 65
void OffLineMsgReport(CBaseTransaction& v, CParamManage* p);
void LotteryBroadcast(CBaseTransaction& v, const reply::Lottery& r);
void LobbyGameReward(CBaseTransaction& v, const reply::LobbyGameReward& r);
void SealNotice(CBaseTransaction& v, const reply::Seal& r);
void CrownKickoutAnswer(CBaseTransaction& v, CParamManage* p);

// Steps of other flows these handlers push, registered by the modules that
// implement them (unset: the answer steps go on with what the store holds).
struct LobbySteps {
    StepHandler checkOneUser = nullptr;      // data view, the user id first
    StepHandler systemSpeak = nullptr;       // listener view, the broadcast's parameters
    StepHandler forwardAddFriend = nullptr;  // listener view, int requester
    StepHandler goodsReceived = nullptr;     // network view, the form of OnPackReceived
    StepHandler stampList = nullptr;         // network view, the form of OnRoomIdxNotice1109 {user, seal}
};
void SetLobbySteps(const LobbySteps& steps);
LobbySteps GetLobbySteps();

}  // namespace lobby
}  // namespace ac
