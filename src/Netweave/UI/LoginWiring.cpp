// Joins the session road to the lobby handlers: the lobby data and the
// reconnect run the lobby's report steps, and the lobby handlers run the
// user check, the system broadcast, the friend-request report and the
// present step of a newcomer-task gift from here.
#include "NetThings_Lobby.h"
#include "NetThings_Rest.h"
#include "Replies.h"
#include "UI/LoginFlow.h"

namespace ac {

namespace {

bool Wire() {
    LobbyFlowSteps& s = GetLobbyFlowSteps();
    s.roomGroupReport = &lobby::GroupReport;
    s.coinReport = &lobby::CoinReport;
    s.roomListReport = &lobby::AddRoomListItems;
    s.myRecordRefresh = &lobby::RefreshUserLists;
    s.avSpeedTest = &rest::SpeedTestAvServers;
    s.friendListEmpty = &lobby::FriendListReset;
    s.friendItem = &lobby::FriendRowAdd;
    s.blackListEmpty = &lobby::BlackListReset;
    s.blackItem = &lobby::BlackRowAdd;
    s.roomListCleanup = &lobby::ReconnectCleanUp;
    s.applyUserInfo = &lobby::ApplyUserInfoUpdate;

    lobby::LobbySteps l = lobby::GetLobbySteps();
    l.checkOneUser = &CheckOneUser;
    l.systemSpeak = &OnSystemSpeak;
    l.forwardAddFriend = &ForwardAddFriendStep;
    l.goodsReceived = &ReplyStep<HandlerId::OnPackReceived, rest::PresentReceived>;
    lobby::SetLobbySteps(l);
    return true;
}

const bool g_wired = Wire();

}  // namespace

}  // namespace ac
