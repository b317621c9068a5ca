// The session commands: log in, the lobby list, the lobby login and logout,
// chat and loudspeakers; their UI steps, retries and report steps.
#include "Access.h"
#include "UI/LogicNet.h"
#include "DataManage.h"
#include "GameApp.h"
#include "HandlerTable.h"
#include "IniFile.h"
#include "MngStr.h"
#include "Net/MngRequest.h"
#include "NetRecords.h"
#include "SharedSteps.h"
#include "Timer.h"
#include "Steps.h"
#include "UI/LoginFlow.h"
#include "Wirekit/RequestBase.h"
#include "base/Log.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace ac {

namespace {

const char* Msg(int code) { return CMngStr::GetInstance().GetMsg(nullptr, code); }

std::string ReadText(CParamManage* p) {
    if (!p)
        return std::string();
    uint32_t size = 0;
    const char* s = p->ReadString(&size);
    return s ? std::string(s, strnlen(s, size)) : std::string();
}
int32_t ReadInt(CParamManage* p, int32_t fallback = 0) { return p ? p->ReadInt() : fallback; }
uint16_t ReadShort(CParamManage* p) { return p ? p->ReadShort() : 0; }

void Submit(CTransactionAdd* t) {
    if (t)
        Store().Submit(t);
}

// A one-step transaction running `step` on the UI view with `block`.
void RunUiStep(StepHandler step, const Block* block) {
    Submit(Steps().call(step, View::UI, block ? block->params() : nullptr).build());
}

// The plug-in closes the lobby tunnel itself: no event follows, so the
// tunnel flag is cleared here.
void CloseLobby() {
    GetRequestInstance().DisConnectLobby();
    Store().lobbyUp = false;
}

StepHandler H(HandlerId id) { return GetHandler(id); }

// A pause: a handler-less wait that the transaction's time-out ends.
void PausePush(CBaseTransaction& v, uint32_t seconds) {
    v.PushWait(nullptr, View::Wait, kReplyPause, nullptr, false);
    v.SetTimeOutLeft(std::max<uint32_t>(seconds, 1));
}

const char* NetTypeName(int type) {
    switch (type) {
        case 2: return "网通";
        case 3: return "移动";
        default: return "电信";
    }
}

// ---- retries on a missing tunnel -------------------------------------------------

struct RetryPair {
    int32_t counter = 0;
    uint8_t pending = 0;
};
RetryPair g_retry[3];  // game, lobby, room

// The rule of LoginGameAgain, LoginLobbyAgain and LoginRoomAgain: true when it
// pushed something (the step then stays and runs again).
bool LoginAgain(CBaseTransaction& v, RetryPair& pair, const char* line, const Steps& reconnect) {
    if (v.GetState() == kStepCallNew)
        pair = RetryPair();
    int& result = v.GetResult();
    if (result == kResultNotConnected && pair.counter < 2) {
        LOG_AT(LOG_INFO, "%s", line);
        ++pair.counter;
        pair.pending = 1;
        result = 0;
        PausePush(v, GetLoginPauses().retry);
        return true;
    }
    if (pair.pending) {
        pair.pending = 0;
        result = 0;
        reconnect.pushOnto(v);
        return true;
    }
    return false;
}

// ---- login -------------------------------------------------------------------------

void PushAuthConnect(CBaseTransaction& v, CParamManage*) {
    if (v.GetResult() != 0)
        return;
    v.PopStep();
    Steps()
        .call(&CMngRequest::ConnectAuth, View::Request)
        .wait(H(HandlerId::OnConnectAuth), View::Net, kReplyAuthConnect)
        .call(&CMngRequest::CheckAuthConnect, View::Request)
        .pushOnto(v);
}

void LoginGameAgain(CBaseTransaction& v, CParamManage*) {
    Steps again;
    again.call(&PushAuthConnect, View::UI)
        .call(&CMngRequest::Auth, View::Request)
        .wait(H(HandlerId::OnAuth), View::Net, kReplyAuth);
    LoginAgain(v, g_retry[0], "login game again", again);
}

void OnLoginGameEnd(CBaseTransaction& v, CParamManage*) {
    CMngData& d = D();
    const int result = v.GetResult();
    LOG_AT(LOG_INFO, "player(%s) login with ret:%d", d.account, result);
    Net::INetListener* l = GetListener();
    if (result != 0) {
        if (l)
            l->onLogin(1, Msg(result));
        return;
    }
    if (!d.account[0]) {
        d.authCountdown = 0;
        StopLogicTimer(kTimerAuthRetry);
    } else {
        StartLogicTimer(kTimerAuthRetry, 60, false, false);
    }
    LOG_AT(LOG_INFO, "net login game use time:%d, recv data:%d", v.GetElapsed(), v.GetReceivedBytes());
    if (l)
        l->onLogin(0, "");
}

void LoginGame(CBaseTransaction&, CParamManage* p) {
    LOG_AT(LOG_INFO, "start login game");
    const std::string auth1 = ReadText(p);
    const uint16_t port1 = ReadShort(p);
    const std::string auth2 = ReadText(p);
    const uint16_t port2 = ReadShort(p);
    const std::string lobby = ReadText(p);
    const uint16_t lobbyPort = ReadShort(p);
    const std::string account = ReadText(p);
    const std::string password = ReadText(p);
    const int32_t channel = ReadInt(p);
    const int32_t netType = ReadInt(p);

    CMngData& d = D();
    d.channelId = channel;
    d.SetLoginParams(auth1.c_str(), port1, auth2.c_str(), port2, account.c_str(), password.c_str());
    d.SetLobbyAddress(lobby.c_str(), lobbyPort);

    d.chosenNetType = static_cast<int8_t>(netType);
    d.netType = 1;
    // An empty carrier address never matches: it names no network.
    if (d.netIp[0] && std::strcmp(d.authAddress, d.netIp) == 0)
        d.netType = 2;
    else if (d.mobileIp[0] && std::strcmp(d.authAddress, d.mobileIp) == 0)
        d.netType = 3;
    LOG_AT(LOG_INFO, "auto net type is %s", NetTypeName(d.netType));
    LOG_AT(LOG_INFO, "choose net type is %s", NetTypeName(netType != 0 ? netType : d.netType));
    const char* carrier = netType == 1 ? d.telIp : netType == 2 ? d.netIp : netType == 3 ? d.mobileIp : nullptr;
    if (carrier) {
        char address[20] = {};
        std::memcpy(address, carrier, strnlen(carrier, 19));
        std::memcpy(d.authAddress, address, sizeof(address));
        std::memcpy(d.lobbyAddress, address, sizeof(address));
    }

    CTransactionAdd* t = Steps()
                             .call(&PushAuthConnect, View::UI)
                             .call(&CMngRequest::Auth, View::Request)
                             .wait(H(HandlerId::OnAuth), View::Net, kReplyAuth)
                             .call(&LoginGameAgain, View::UI)
                             .call(&OnLoginGameEnd, View::Listener)
                             .build();
    if (!t)
        return;
    t->SetTimeOut(60, 1, "认证");
    Submit(t);
}

// ---- lobby list ------------------------------------------------------------------------

void OnGetLobbyListEnd(CBaseTransaction& v, CParamManage*) {
    const int result = v.GetResult();
    LOG_AT(LOG_INFO, "end of get lobby list with ret:%d", result);
    Net::INetListener* l = GetListener();
    if (result != 0) {
        if (l)
            l->onGetLobbyList(1, Msg(result));
        CloseLobby();
        return;
    }
    LOG_AT(LOG_INFO, "net get lobby list use time:%d, recv data:%d", v.GetElapsed(), v.GetReceivedBytes());
    if (l)
        l->onGetLobbyList(0, "");
}

void LobbyListWalk(CBaseTransaction& v, bool add) {
    if (v.GetResult() != 0)
        return;
    Net::INetListener* l = GetListener();
    for (int32_t id : D().LobbyIds()) {
        LobbyEntry entry;
        if (!D().GetLobby(entry, id))
            continue;
        LOG_AT(LOG_INFO, add ? "add lobby idx:%d" : "update lobby idx:%d", id);
        Net::_tNetLobbyInfo info;
        MakeLobbyInfo(entry, info);
        if (!l)
            continue;
        if (add)
            l->addLobbyListItem(info);
        else
            l->updateLobbyListItem(info);
    }
}
void AddLobbyListItems(CBaseTransaction& v, CParamManage*) { LobbyListWalk(v, true); }
void UpdateLobbyListItems(CBaseTransaction& v, CParamManage*) { LobbyListWalk(v, false); }

void GetLobbyList(CBaseTransaction&, CParamManage*) {
    LOG_AT(LOG_INFO, "start get lobby list");
    Block channel;
    channel.i(D().channelId);
    CTransactionAdd* t = Steps()
                             .call(&PushLobbyConnect, View::UI)
                             .call(&CMngRequest::GetChannellist, View::Request, channel.params())
                             .wait(H(HandlerId::OnGetChannellist), View::Net, kReplyChannelList)
                             .call(&OnGetLobbyListEnd, View::Listener)
                             .call(&AddLobbyListItems, View::Listener)
                             .call(&UpdateLobbyListItems, View::Listener)
                             .build();
    if (!t)
        return;
    t->SetTimeOut(60, 1, "获取大厅列表");
    Submit(t);
}

// ---- lobby login -------------------------------------------------------------------------

void LoginLobbyAgain(CBaseTransaction& v, CParamManage* p) {
    CParamManage own;
    CopyWhole(p, own);
    Steps again;
    again.call(&PushLobbyConnect, View::UI)
        .call(&CMngRequest::LoginLobby, View::Request, p ? &own : nullptr)
        .wait(H(HandlerId::OnLoginLobby), View::Net, kReplyLoginLobby);
    LoginAgain(v, g_retry[1], "login lobby again", again);
}

void OnLoginLobbyEnd(CBaseTransaction& v, CParamManage*) {
    const int result = v.GetResult();
    LOG_AT(LOG_INFO, "end of login lobby with ret:%d", result);
    Net::INetListener* l = GetListener();
    if (result != 0) {
        if (l)
            l->onLoginLobby(1, Msg(result), Net::_tNetLobbyInfo(), Net::_tNetPlayerInfo());
        CloseLobby();
        return;
    }
    StartLogicTimer(kTimerSongList, 300, false, false);
    StartLogicTimer(kTimerLobbyMinute, 60, false, false);
    CMngData& d = D();
    d.SetMyLocation();
    LobbyEntry entry;
    if (!d.GetLobby(entry, d.lobbyId)) {
        std::memset(&entry, 0, sizeof(entry));
        entry.lobbyIdx = d.lobbyId;
    }
    UserRecord me;
    d.GetUserOrEmpty(me, d.myUserId);
    Net::_tNetLobbyInfo lobby;
    MakeLobbyInfo(entry, lobby);
    Net::_tNetPlayerInfo player;
    MakePlayerInfo(me, player);
    LOG_AT(LOG_INFO, "net login lobby use time:%d, recv data:%d", v.GetElapsed(), v.GetReceivedBytes());
    if (l)
        l->onLoginLobby(0, "", lobby, player);
}

void LoginLobby(CBaseTransaction&, CParamManage* p) {
    LOG_AT(LOG_INFO, "start login lobby");
    D().lobbyId = ReadInt(p, 1);
    Block normal;
    normal.i(0);
    CTransactionAdd* t = Steps()
                             .call(&PushLobbyLogin, View::UI, normal.params())
                             .call(&OnLoginLobbyEnd, View::Listener)
                             .call(&PushLobbyData, View::UI, normal.params())
                             .build(8);
    if (!t)
        return;
    t->SetTimeOut(60, 1, "登录大厅");
    Submit(t);
}

// ---- lobby logout ------------------------------------------------------------------------

void LogoutLobby(CBaseTransaction&, CParamManage* p) {
    LOG_AT(LOG_INFO, "start logout lobby");
    CParamManage own;
    CopyWhole(p, own);
    CTransactionAdd* t = CTransactionAdd::Create(nullptr, 0);
    if (!t)
        return;
    CTransactionAdd::AddCallStep(t, &OnLogoutLobbyEnd, View::Listener, p ? &own : nullptr);
    if (GetRequestInstance().IsConnectLobby()) {
        CTransactionAdd::AddCallStep(t, &CMngRequest::DisConnectLobby, View::Request, nullptr);
        Store().lobbyUp = false;
    } else {
        Store().PushConnEvent(-1, -1, 103, false);
        Store().PushConnEvent(2, 4, 103, false);
        Store().PushConnEvent(15, 70, 103, false);
    }
    Submit(t);
}

// ---- chat and loudspeakers ------------------------------------------------------------------

template <StepHandler Request>
void ChatStep(CBaseTransaction& v, CParamManage* p) {
    v.PopStep();
    CMngData& d = D();
    if (!d.account[0] && !d.guestChatAllowed) {
        Block refusal;
        refusal.i(160);
        v.PushCall(&OnRoomPublicChat, View::Listener, refusal.params());
        return;
    }
    CParamManage own;
    CopyWhole(p, own);
    v.PushCall(Request, View::Request, p ? &own : nullptr);
}

void OnSpeakToAllEnd(CBaseTransaction& v, CParamManage*) {
    Net::INetListener* l = GetListener();
    if (!l)
        return;
    const int result = v.GetResult();
    if (result != 0) {
        l->onChat2All(1, Msg(result), 0, 0);
        return;
    }
    UserRecord me;
    D().GetUserOrEmpty(me, D().myUserId);
    l->onChat2All(0, "", me.extraBlock[0], me.extraBlock[1]);
}

void OnSpeakToLobbyEnd(CBaseTransaction& v, CParamManage*) {
    Net::INetListener* l = GetListener();
    if (!l)
        return;
    const int result = v.GetResult();
    if (result != 0) {
        l->onChat2Lobby(1, Msg(result), 0, 0);
        return;
    }
    UserRecord me;
    D().GetUserOrEmpty(me, D().myUserId);
    l->onChat2Lobby(0, Msg(0), me.extraBlock[0], me.extraBlock[1]);
}

LoginPauses g_pauses;
LobbyFlowSteps g_lobbySteps;

}  // namespace

LoginPauses& GetLoginPauses() { return g_pauses; }
LobbyFlowSteps& GetLobbyFlowSteps() { return g_lobbySteps; }

void LoadLoginSettings(const std::string& folder) {
    const std::string ini = folder + "/Lumeno_system.ini";
    const int retry = std::atoi(ReadIniString(ini, "NET", "RETRY_PAUSE", "11", 16).c_str());
    const int reconnect = std::atoi(ReadIniString(ini, "NET", "RECONNECT_PAUSE", "3", 16).c_str());
    g_pauses.retry = static_cast<uint32_t>(std::max(1, retry));
    g_pauses.reconnect = static_cast<uint32_t>(std::max(1, reconnect));
}

void PushLobbyConnect(CBaseTransaction& v, CParamManage*) {
    if (v.GetResult() != 0)
        return;
    v.PopStep();
    Steps()
        .call(&CMngRequest::ConnectLobby, View::Request)
        .wait(H(HandlerId::OnConnectLobby), View::Net, kReplyLobbyConnect)
        .call(&CMngRequest::CheckLobbyConnect, View::Request)
        .pushOnto(v);
}

void PushLobbyLogin(CBaseTransaction& v, CParamManage* p) {
    CParamManage own;
    CopyWhole(p, own);
    const CParamManage* mode = p ? &own : nullptr;
    v.PopStep();
    Steps()
        .call(&CMngRequest::LoginLobby, View::Request, mode)
        .wait(H(HandlerId::OnLoginLobby), View::Net, kReplyLoginLobby)
        .call(&LoginLobbyAgain, View::UI, mode)
        .call(&RefreshRoomGroupsStep, View::Data)
        .call(&CMngRequest::GetSystemBroad, View::Request)
        .wait(H(HandlerId::OnSystemBroadcast), View::Net, kReplySystemBroadcast)
        .call(&CMngRequest::GetPartInfo, View::Request)
        .wait(H(HandlerId::OnGetPartInfo), View::Net, kReplyPartInfo)
        .call(&CMngRequest::GetPack, View::Request)
        .pushOnto(v);
}

void PushLobbyData(CBaseTransaction& v, CParamManage* p) {
    const int32_t mode = ReadInt(p);
    const LobbyFlowSteps& s = g_lobbySteps;
    v.PopStep();
    Steps f;
    f.call(&TokenReport, View::Listener)
        .call(s.roomGroupReport, View::Listener)
        .call(s.coinReport, View::Listener)
        .call(s.roomListReport, View::Listener)
        .call(&CMngRequest::GetFamilyInfo, View::Request)
        .wait(H(HandlerId::OnFamilyInfo), View::Net, kReplyFamilyInfo)
        .call(s.myRecordRefresh, View::Listener)
        .call(&CMngRequest::GetUserSpeakerInfo, View::Request)
        .call(&CMngRequest::GetRoomSortInGroup, View::Request)
        .call(&CMngRequest::GetOnlineTime, View::Request)
        .wait(H(HandlerId::OnGetOnlineTime), View::Net, kReplyOnlineTime)
        .call(&OnlineTimeReport, View::Listener)
        .call(&CMngRequest::GetRoomListEx, View::Request)
        .wait(H(HandlerId::OnGetRoomListEx), View::Net, kReplyRoomListEx)
        .call(&CMngRequest::GetGiftInfo, View::Request)
        .call(&CMngRequest::GetUserSeel, View::Request)
        .call(&CMngRequest::SendSysteInfo, View::Request)
        .call(&CMngRequest::RefreshRoomInfo, View::Request)
        .call(&CMngRequest::GetAvServerList, View::Request)
        .wait(H(HandlerId::OnGetAvServerList), View::Net, kReplyAvServerList)
        .call(s.avSpeedTest, View::Listener)
        .call(&CMngRequest::GetFriendListWithoutUserInfo, View::Request)
        .wait(H(HandlerId::OnGetFriendList), View::Net, kReplyFriendList);
    if (mode == 1)
        f.call(s.friendListEmpty, View::Listener);
    f.call(&CheckFriendList, View::Data)
        .call(&CMngRequest::GetBlackListWithoutUserInfo, View::Request)
        .wait(H(HandlerId::OnGetLobbyBlackList), View::Net, kReplyLobbyBlackList);
    if (mode == 1)
        f.call(s.blackListEmpty, View::Listener);
    f.call(&CheckBlackList, View::Data);
    f.pushOnto(v);
}

void OnLogoutLobbyEnd(CBaseTransaction& v, CParamManage* p) {
    CMngData& d = D();
    d.lobbyId = 0;
    StopLogicTimer(kTimerSongList);
    StopLogicTimer(kTimerLobbyMinute);
    Store().PushConnEvent(15, 70, 103, true);
    std::string text;
    const int result = v.GetResult();
    if (result != 0) {
        text = Msg(result);
    } else {
        const int32_t code = ReadInt(p);
        d.SetMyLocation();
        d.authCountdown = 0;
        StopLogicTimer(kTimerAuthRetry);
        StopLogicTimer(kTimerRoomList);
        text = Msg(code);
    }
    if (text.size() > 127)
        text.resize(127);
    if (Net::INetListener* l = GetListener())
        l->onLogoutLobby(1, text);
    LOG_AT(LOG_INFO, "%s", text.c_str());
}

// ---- the slots' parts ------------------------------------------------------------------------

void CommandLogin(const Net::_tNetLoginParam& param) {
    Block b;
    // The account field keeps all of its 20 characters.
    b.str(param.authAddress).s(param.authPort).str(param.authAddress2).s(param.authPort2);
    b.str(param.lobbyAddress).s(param.lobbyPort).str(param.account, 21).str(param.password);
    b.i(param.channelId).i(param.netType);
    RunUiStep(&LoginGame, &b);
}

void CommandGetLobbyList() { RunUiStep(&GetLobbyList, nullptr); }

void CommandLoginLobby(int32_t lobbyId) {
    Block b;
    b.i(lobbyId);
    RunUiStep(&LoginLobby, &b);
}

void CommandLogoutLobby() {
    Block b;
    b.i(161);
    RunUiStep(&LogoutLobby, &b);
}

void CommandChat(int which, int32_t userId, const std::string& text) {
    Block b;
    if (which == 2)
        b.i(userId);
    b.str(text);
    StepHandler step = which == 0   ? &ChatStep<&CMngRequest::SendChatToRoom>
                       : which == 1 ? &ChatStep<&CMngRequest::SendChatToClub>
                                    : &ChatStep<&CMngRequest::SendChatToUser>;
    RunUiStep(step, &b);
}

void CommandSpeakToAll(const std::string& text) {
    Block b;
    b.str(text);
    CTransactionAdd* t = Steps()
                             .call(&CMngRequest::SendSpeakerToAll, View::Request, b.params())
                             .wait(H(HandlerId::OnSendSpeakerToAll), View::Net, kReplySpeakerToAll)
                             .call(&OnSpeakToAllEnd, View::Listener)
                             .build();
    if (!t)
        return;
    t->SetTimeOut(30, 1, "发送大喇叭");
    Submit(t);
}

void CommandSpeakToLobby(int32_t value, const std::string& text) {
    Block b;
    b.i(value).str(text);
    CTransactionAdd* t = Steps()
                             .call(&CMngRequest::SendSpeakerToLobby, View::Request, b.params())
                             .wait(H(HandlerId::OnSendSpeakerToLobby), View::Net, kReplySpeakerToLobby)
                             .call(&OnSpeakToLobbyEnd, View::Listener)
                             .build();
    if (!t)
        return;
    t->SetTimeOut(30, 1, "发送小喇叭");
    Submit(t);
}

// The command interface's slots of this area (CLogicNet, UI/LogicNet.h).

void CLogicNet::login(const Net::_tNetLoginParam& param) { CommandLogin(param); }
void CLogicNet::getLobbyList() { CommandGetLobbyList(); }
void CLogicNet::loginLobby(const char*, uint16_t, int32_t lobbyId) { CommandLoginLobby(lobbyId); }
void CLogicNet::logoutLobby() { CommandLogoutLobby(); }
void CLogicNet::chat2User(int32_t userId, const std::string& text) { CommandChat(2, userId, text); }
void CLogicNet::chat2Club(const std::string& text) { CommandChat(1, 0, text); }
void CLogicNet::chat2Room(const std::string& text) { CommandChat(0, 0, text); }
void CLogicNet::speak2All(const std::string& text) { CommandSpeakToAll(text); }
void CLogicNet::speak2Lobby(int32_t value, const std::string& text) { CommandSpeakToLobby(value, text); }

}  // namespace ac
