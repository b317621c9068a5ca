// The session road: log in, fetch the lobby list, enter and leave a lobby,
// chat and loudspeakers, and the lobby handlers that answer them (tunnel
// events, authentication, lobby login, the lobby list, a lost lobby tunnel
// and its automatic reconnect, a login elsewhere).
#pragma once

#include "INet.h"
#include "ReplyNames.h"
#include "ThingsManage.h"

#include <cstdint>
#include <string>

namespace ac {

// Pauses of the session road, in seconds (one timer tick each). Read from
// the [NET] section of Lumeno_system.ini (RETRY_PAUSE, RECONNECT_PAUSE); at
// least 1.
struct LoginPauses {
    uint32_t retry = 11;     // before a login step tries again on a missing tunnel
    uint32_t reconnect = 3;  // before the automatic lobby reconnect
};
LoginPauses& GetLoginPauses();
void LoadLoginSettings(const std::string& folder);

// Steps of the lobby flows that other modules provide (rooms, groups, coins,
// friends, user refresh, A/V speed test). A step that nobody set is null and runs
// as a step that does nothing.
struct LobbyFlowSteps {
    StepHandler roomGroupReport = nullptr;  // listener view: addRoomGroup of the current lobby
    StepHandler coinReport = nullptr;       // listener view
    StepHandler roomListReport = nullptr;   // listener view: also starts the room refresh
    StepHandler myRecordRefresh = nullptr;  // listener view
    StepHandler avSpeedTest = nullptr;      // listener view: tests the A/V servers just listed
    StepHandler friendListEmpty = nullptr;  // listener view
    StepHandler friendItem = nullptr;       // listener view: one friend with its record
    StepHandler blackListEmpty = nullptr;   // listener view
    StepHandler blackItem = nullptr;        // listener view: one black-list entry with its record
    StepHandler roomListCleanup = nullptr;  // listener view: snapshot block of the reconnect
    StepHandler roomLogoutEnd = nullptr;    // listener view: the room-exit report, block {i32 code}
    // Applies one user-information reply (kind 18) to the store.
    void (*applyUserInfo)(CBaseTransaction& v, const reply::UserInfo& reply) = nullptr;
};
LobbyFlowSteps& GetLobbyFlowSteps();

// The commands (called by the command interface's slots).
void CommandLogin(const Net::_tNetLoginParam& param);
void CommandGetLobbyList();
void CommandLoginLobby(int32_t lobbyId);
void CommandLogoutLobby();
void CommandChat(int which, int32_t userId, const std::string& text);  // 0 room, 1 club, 2 user
void CommandSpeakToAll(const std::string& text);
void CommandSpeakToLobby(int32_t value, const std::string& text);

// Steps shared with the other flows.
void PushLobbyConnect(CBaseTransaction& v, CParamManage* p);
void PushLobbyLogin(CBaseTransaction& v, CParamManage* p);
void PushLobbyData(CBaseTransaction& v, CParamManage* p);
void OnLogoutLobbyEnd(CBaseTransaction& v, CParamManage* p);
void OnRoomPublicChat(CBaseTransaction& v, CParamManage* p);  // listener: the room chat line's form
void RoomPublicChat(CBaseTransaction& v, const reply::RoomChat& r);
void OnSystemSpeak(CBaseTransaction& v, CParamManage* p);         // listener: byte kind, text
void ForwardAddFriendStep(CBaseTransaction& v, CParamManage* p);  // listener: i32 requester
void TokenReport(CBaseTransaction& v, CParamManage* p);
// Listener step of the lobby-server query: i32 lobby id.
void LobbyServerInfoReport(CBaseTransaction& v, CParamManage* p);
void OnlineTimeReport(CBaseTransaction& v, CParamManage* p);
void BagNoticeReport(CBaseTransaction& v, CParamManage* p);

// The user-list check (data view).
void CheckUserList(CBaseTransaction& v, CParamManage* p);
void CheckFriendList(CBaseTransaction& v, CParamManage* p);
void CheckBlackList(CBaseTransaction& v, CParamManage* p);
void CheckOneUser(CBaseTransaction& v, CParamManage* p);
void OnUserInfoReply(CBaseTransaction& v, CParamManage* p);

}  // namespace ac
