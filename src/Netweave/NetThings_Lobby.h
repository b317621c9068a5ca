// The lobby's reply handlers and listener steps for rooms, room groups and
// families, friends and the black list, user data, coins, goods and the bag,
// broadcasts, newcomer tasks and the other lobby notices. Network handlers
// read the reply through CNetTransaction::GetParam; listener steps read their
// own parameters. Other flows (the lobby data steps, the user-list check)
// push them by these names.
#pragma once

#include "ThingsManage.h"

#include <cstdint>

namespace ac {
namespace lobby {

// ---- rooms, room groups and families ----
void GroupRemoval(CBaseTransaction& v, CParamManage* p);         // listener
void GroupVersionCheck(CBaseTransaction& v, CParamManage* p);    // network: int version
void GroupReport(CBaseTransaction& v, CParamManage* p);          // listener
void RecvGroupInfo(CBaseTransaction& v, CParamManage* p);        // kind 57
void RecvRoomListInGroup(CBaseTransaction& v, CParamManage* p);  // kind 58
void RoomSortInGroup(CBaseTransaction& v, CParamManage* p);      // listener
// Listener, after an automatic lobby reconnection: short list of group ids,
// int list of room ids.
void ReconnectCleanUp(CBaseTransaction& v, CParamManage* p);
void RecvFamilyInfo(CBaseTransaction& v, CParamManage* p);       // kind 66
void FamilyPlayerNumbers(CBaseTransaction& v, CParamManage* p);  // listener
void RecvRoomListEx(CBaseTransaction& v, CParamManage* p);       // kind 27
void AddRoomListItems(CBaseTransaction& v, CParamManage* p);     // listener: optional int room id
void RefreshRoomListItem(CBaseTransaction& v, CParamManage* p);  // listener: optional {room, kind}
void RecvRoomSimpleInfo(CBaseTransaction& v, CParamManage* p);   // kind 28
void RecvTmpRoomInfo(CBaseTransaction& v, CParamManage* p);
void RecvRoomLoge(CBaseTransaction& v, CParamManage* p);
void RoomAddedNotice(CBaseTransaction& v, CParamManage* p);
void RoomChangedNotice(CBaseTransaction& v, CParamManage* p);
void RecvRoomInfo(CBaseTransaction& v, CParamManage* p);      // kind 30
void RecvCreateRoom(CBaseTransaction& v, CParamManage* p);    // kind 35
void CreateRoomReport(CBaseTransaction& v, CParamManage* p);  // listener
void RoomInfoQuery(CBaseTransaction& v, CParamManage* p);     // listener: int room id
void KtvRoomInfo(CBaseTransaction& v, CParamManage* p);       // listener

// The refresh generation of the simple room information: raised by every
// successful simple-information reply, back to 0 once it has passed 10000.
int32_t RefreshGeneration();
int32_t RaiseRefreshGeneration();
void ResetRefreshGeneration();

// ---- friends and the black list ----
void RecvFriendList(CBaseTransaction& v, CParamManage* p);        // kind 21
void RecvBlackList(CBaseTransaction& v, CParamManage* p);         // kind 22
void FriendListReset(CBaseTransaction& v, CParamManage* p);       // listener
void BlackListReset(CBaseTransaction& v, CParamManage* p);        // listener
void FriendRowAdd(CBaseTransaction& v, CParamManage* p);          // listener: 1072-byte record
void BlackRowAdd(CBaseTransaction& v, CParamManage* p);           // listener: 1072-byte record
void RecvAddFriend(CBaseTransaction& v, CParamManage* p);         // kind 37
void RecvAddFriendNotice(CBaseTransaction& v, CParamManage* p);   // kind 38
void AddFriendAnswer(CBaseTransaction& v, CParamManage* p);       // listener: {user, kind}
void FriendRequest(CBaseTransaction& v, CParamManage* p);         // network: int requester
void ReplyAddFriendAnswer(CBaseTransaction& v, CParamManage* p);  // listener: {user, answer}
void AddBlackAnswer(CBaseTransaction& v, CParamManage* p);        // listener: int user
void DeleteFriendAnswer(CBaseTransaction& v, CParamManage* p);    // listener: int user
void DeleteBlackAnswer(CBaseTransaction& v, CParamManage* p);     // listener: int user
void RecvLocation(CBaseTransaction& v, CParamManage* p);          // kind 20
// The shared reply check of the bag, black-list and friend-removal commands
// (kinds 48, 49, 39, 40, 41): own block {int id}, reply {int result, int id}.
void ReplyCheck(CBaseTransaction& v, CParamManage* p);
void FriendRemovalReplyCheck(CBaseTransaction& v, CParamManage* p);  // kind 40

// ---- user data, coins, goods and the bag ----
void RefreshUserLists(CBaseTransaction& v, CParamManage* p);  // listener: optional int user
// Called by the user-list check with one user-information reply (868-byte
// user block, short list of avatar parts).
void ApplyUserInfoUpdate(CBaseTransaction& v, CParamManage* reply, int error, int32_t userId);
void RecvUserHideList(CBaseTransaction& v, CParamManage* p);  // kind 67
void UserHideChange(CBaseTransaction& v, CParamManage* p);
void UserHideReport(CBaseTransaction& v, CParamManage* p);
void RecvChangeHide(CBaseTransaction& v, CParamManage* p);         // kind 68
void RecvChangeDefaultHide(CBaseTransaction& v, CParamManage* p);  // kind 69
void HideAnswer(CBaseTransaction& v, CParamManage* p);
void DefaultHideAnswer(CBaseTransaction& v, CParamManage* p);
void CoinChange(CBaseTransaction& v, CParamManage* p);
void CoinReport(CBaseTransaction& v, CParamManage* p);
void VipChange(CBaseTransaction& v, CParamManage* p);
void LevelExp(CBaseTransaction& v, CParamManage* p);
void LevelUp(CBaseTransaction& v, CParamManage* p);
void WealthLevel(CBaseTransaction& v, CParamManage* p);
void SingerLevel(CBaseTransaction& v, CParamManage* p);
void RecvPartInfo(CBaseTransaction& v, CParamManage* p);  // kind 19
void UserState(CBaseTransaction& v, CParamManage* p);
void MonthCharge(CBaseTransaction& v, CParamManage* p);
void RecvNickName(CBaseTransaction& v, CParamManage* p);  // kind 44
void NickNameAnswer(CBaseTransaction& v, CParamManage* p);
void RecvChangeAvatar(CBaseTransaction& v, CParamManage* p);  // kind 43
void RecvCreateAvatar(CBaseTransaction& v, CParamManage* p);  // kind 42
void AvatarEnd(CBaseTransaction& v, CParamManage* p);
void PlayerInfoAnswer(CBaseTransaction& v, CParamManage* p);  // listener: int user
void RecvGetPack(CBaseTransaction& v, CParamManage* p);       // kind 47
void BagReport(CBaseTransaction& v, CParamManage* p);
void ExpiredItems(CBaseTransaction& v, CParamManage* p);
void BagRefreshed(CBaseTransaction& v, CParamManage* p);
void GoodsChanged(CBaseTransaction& v, CParamManage* p);
void UseItemAnswer(CBaseTransaction& v, CParamManage* p);
void DeleteItemAnswer(CBaseTransaction& v, CParamManage* p);
void RecvBuyPack(CBaseTransaction& v, CParamManage* p);  // kind 45
void BuyAnswer(CBaseTransaction& v, CParamManage* p);
void RecvPresent(CBaseTransaction& v, CParamManage* p);  // kind 46
void PresentAnswer(CBaseTransaction& v, CParamManage* p);

// ---- broadcasts, tasks and other notices ----
void RecvSystemBroad(CBaseTransaction& v, CParamManage* p);   // kind 59
void RecvSpeakerReply(CBaseTransaction& v, CParamManage* p);  // kinds 61, 62
void RecvNewUserTask(CBaseTransaction& v, CParamManage* p);   // kind 54
void NewUserTaskAnswer(CBaseTransaction& v, CParamManage* p);
void RecvTaskStep(CBaseTransaction& v, CParamManage* p);  // kind 55
void TaskStepAnswer(CBaseTransaction& v, CParamManage* p);
void RecvTaskGift(CBaseTransaction& v, CParamManage* p);  // kind 56
void RecvSongList(CBaseTransaction& v, CParamManage* p);  // kind 63
void SongReport(CBaseTransaction& v, CParamManage* p);
void GiftRanking(CBaseTransaction& v, CParamManage* p);
void RecvOffLineMsg(CBaseTransaction& v, CParamManage* p);  // kind 65
void OffLineMsgReport(CBaseTransaction& v, CParamManage* p);
void LotteryBroadcast(CBaseTransaction& v, CParamManage* p);
void LobbyGameReward(CBaseTransaction& v, CParamManage* p);
void SealNotice(CBaseTransaction& v, CParamManage* p);
void CrownKickoutAnswer(CBaseTransaction& v, CParamManage* p);

// Steps of other flows these handlers push, registered by the modules that
// implement them (unset: the answer steps go on with what the store holds).
struct LobbySteps {
    StepHandler checkOneUser = nullptr;      // data view, the user id first
    StepHandler systemSpeak = nullptr;       // listener view, the broadcast's parameters
    StepHandler forwardAddFriend = nullptr;  // listener view, int requester
    StepHandler goodsReceived = nullptr;     // network view, the goods-received block
    StepHandler stampList = nullptr;         // network view, {user, seal}
};
void SetLobbySteps(const LobbySteps& steps);
LobbySteps GetLobbySteps();

}  // namespace lobby
}  // namespace ac
