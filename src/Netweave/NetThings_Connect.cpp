// The tunnels: their connect, error and close events for the
// authentication, lobby and room servers, a lost lobby or room tunnel, the
// end of a room login cut short, the lobby logout, the automatic lobby
// reconnect while a lobby is current, and the two notices that end a lobby
// session from the server side (logged in elsewhere, forced logout).
#include "Access.h"
#include "DataManage.h"
#include "GameApp.h"
#include "GameDb.h"
#include "HandlerTable.h"
#include "MngStr.h"
#include "Net/MngRequest.h"
#include "NetRecords.h"
#include "NetThings_Rest.h"
#include "Replies.h"
#include "Steps.h"
#include "UI/LoginFlow.h"
#include "Wirekit/RequestBase.h"
#include "base/Log.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace ac {

namespace {

const char* Msg(int code) { return CMngStr::GetInstance().GetMsg(nullptr, code); }

constexpr int32_t kReasonLoginElsewhere = 163;

constexpr int32_t kReasonLobbyLeft = 161;

constexpr int32_t kReasonBadFrame = 165;

constexpr int32_t kWireBadFrame = 9000002;

// The lobby lost without a reconnect after it (the server closed the tunnel,
// or it failed while no lobby was current): the session ends as an orderly
// close does, and the user is told that the connection is gone, in the text
// of the code for "not connected", not with an unknown error of code 0.
constexpr int32_t kReasonLobbyLost = CMngStr::kNotConnectedCode;

// Removes the running step and runs `step` next with the block {i32 code}.
void RunWithCode(CBaseTransaction& v, StepHandler step, View view, int32_t code) {
    Block b;
    b.i(code);
    v.PopStep();
    v.PushCall(step, view, b.params());
}

void CheckAutoConnLobby(CBaseTransaction& v, CParamManage* p);

void ReconnectPause(CBaseTransaction& v, CParamManage*) {
    v.PopStep();
    v.PushWait(nullptr, View::Wait, kReplyPause, nullptr, false);
    v.SetTimeOutLeft(GetLoginPauses().reconnect);
}

// The steps of a further reconnect attempt, in running order, then the
// check: it starts with the pause too, so that an attempt that fails at once
// (a refused request, an address the wire client does not take) is tried
// again after the pause, not at once and forever within one update.
Steps ReconnectAttempt(const CParamManage* snapshot) {
    Block automatic;
    automatic.i(1);
    Steps f;
    f.call(&ReconnectPause, View::UI)
        .call(&PushLobbyConnect, View::UI)
        .call(&PushLobbyLogin, View::UI, automatic.params())
        .call(GetLobbyFlowSteps().roomListCleanup, View::Listener, snapshot)
        .call(&PushLobbyData, View::UI, automatic.params());
    return f;
}

void StartAutoConnLobby(CBaseTransaction&, CParamManage*) {
    Store().PushConnEvent(15, 70, 103, true);
    CMngData& d = D();
    wk::GroupEntry groups[50];
    int count = 0;
    CMngGameDb::GetInstance().QuerySafe(count, groups, 50, d.lobbyId);
    std::vector<int32_t> rooms;
    d.RestartRoomWalk();
    RoomRecord room;
    while (d.NextRoom(room))
        rooms.push_back(room.idx);
    for (int32_t id : rooms)
        d.EraseRoom(id);
    Block snapshot;
    snapshot.i(count);
    for (int i = 0; i < count; ++i)
        snapshot.s(groups[i].group_id);
    snapshot.i(static_cast<int32_t>(rooms.size()));
    for (int32_t id : rooms)
        snapshot.i(id);

    Steps whole;
    whole.call(&ReconnectPause, View::UI);
    Block automatic;
    automatic.i(1);
    whole.call(&PushLobbyConnect, View::UI)
        .call(&PushLobbyLogin, View::UI, automatic.params())
        .call(GetLobbyFlowSteps().roomListCleanup, View::Listener, snapshot.params())
        .call(&PushLobbyData, View::UI, automatic.params())
        .call(&CheckAutoConnLobby, View::Net, snapshot.params());
    CTransactionAdd* t = whole.build(8);
    if (!t)
        return;
    t->SetTimeOut(60, 1, "大厅断线重连");
    Store().Submit(t);
}

void CheckAutoConnLobby(CBaseTransaction& v, CParamManage* p) {
    if (!p)
        return;
    CParamManage own;
    CopyWhole(p, own);
    if (D().lobbyId == 0) {
        RunWithCode(v, &OnLogoutLobbyEnd, View::Listener, kReasonLobbyLeft);
        return;
    }
    if (v.GetResult() != 0) {
        LOG_AT(LOG_INFO, "auto conn lobby again!");
        v.SetResult(0);
        ReconnectAttempt(&own).pushOnto(v);
        v.SetTimeOut(60, 1);
        return;
    }
    // The automatic login rewrote my record with no lobby: put me back in
    // the current one, so that a later loss reconnects again.
    D().SetMyLocation();
    Store().PushNetTransaction(nullptr, kReplyLobbyRelogin, nullptr);
    v.PopStep();
    v.PushCall(&BagNoticeReport, View::Listener, nullptr);
}

// Kind 4: the lobby tunnel closed or failed; event {i32 state, i32 code}.
void RecvLobbyDisconnect(CBaseTransaction& v, const reply::ConnEvent& event, CParamManage* p) {
    const int32_t state = event.event;
    const int32_t code = event.detail;
    const int32_t deferred = event.handedBack.value_or(0);
    Store().lobbyUp = state == 0;
    if (state == 0)
        return;
    if (v.GetState() != kStepWoken && !deferred) {
        // A notice read just before the close may still sit on the wait list
        // with its wait for this event: hand the event back once, behind it.
        CTransactionStore::GetInstance().PushNetTransaction(
            BlockOfKind<kReplyLobbyClose>({state, code, 1}).params(), kReplyLobbyClose,
            &OnKind<kReplyLobbyClose, RecvLobbyDisconnect>);
        return;
    }
    if (v.GetState() == kStepWoken) {
        // A notice waited for this close: its block holds the reason.
        CParamManage own;
        CopyWhole(p, own);
        v.PopStep();
        v.PushCall(&OnLogoutLobbyEnd, View::Listener, p ? &own : nullptr);
        return;
    }
    if (code == 0) {
        RunWithCode(v, &OnLogoutLobbyEnd, View::Listener, kReasonLobbyLost);
    } else if (code == kWireBadFrame) {
        RunWithCode(v, &OnLogoutLobbyEnd, View::Listener, kReasonBadFrame);
    } else {
        UserRecord me;
        D().GetUserOrEmpty(me, D().myUserId);
        if (me.lobbyIdx > 0) {
            LOG_AT(LOG_INFO, "start auto conn lobby");
            v.PopStep();
            v.PushCall(&StartAutoConnLobby, View::Net, nullptr);
        } else {
            RunWithCode(v, &OnLogoutLobbyEnd, View::Listener, kReasonLobbyLost);
        }
    }
}

// The logged-in-elsewhere notice's wait for the close: reason 163.
void RecvLoginElsewhereClose(CBaseTransaction& v, const reply::ConnEvent& event, CParamManage* p) {
    if (p) {
        RecvLobbyDisconnect(v, event, p);
        return;
    }
    Block reason;
    reason.i(kReasonLoginElsewhere);
    CParamManage r;
    CopyWhole(reason.params(), r);
    RecvLobbyDisconnect(v, event, &r);
}

void OnLoginElsewhere(CBaseTransaction& v, CParamManage*) {
    Net::INetListener* l = GetListener();
    if (!l)
        return;
    const int result = v.GetResult();
    if (result != 0)
        l->onLoginElsewhere(1, Msg(result));
    else
        l->onLoginElsewhere(0, Msg(kReasonLoginElsewhere));
}

void OnRoomLoginLost(CBaseTransaction&, CParamManage*) {
    CMngData& d = D();
    UserRecord me;
    d.GetUserOrEmpty(me, d.myUserId);
    if (d.roomId == me.roomIdx)
        return;
    if (Net::INetListener* l = GetListener())
        l->onLoginRoom(1, 10000, Msg(31), Net::_tNetRoomInfo(), Net::_tNetPlayerInfo());
}

void RecvRoomDisconnect(CBaseTransaction& v, const reply::ConnEvent& event, CParamManage*) {
    const int32_t state = event.event;
    Store().roomUp = state == 0;
    if (state == 0)
        return;
    LOG_AT(LOG_INFO, "recv room dis connect");
    const int32_t code = event.detail;
    Block reason;
    reason.i(code == 0 ? 0 : 104);
    v.PopStep();
    v.PushCall(GetLobbyFlowSteps().roomLogoutEnd, View::Listener, reason.params());
    v.PushCall(&OnRoomLoginLost, View::Listener, nullptr);
}

NW_ON_KIND(OnLobbyClose, kReplyLobbyClose, RecvLobbyDisconnect);

NW_ON_KIND(OnLobbyTunnelError, kReplyLobbyClose, RecvLobbyDisconnect);

NW_ON_WAIT(OnLobbyResult95, kReplyLobbyClose, RecvLobbyDisconnect);

NW_ON_WAIT(OnLobbyEvent51_Reply, kReplyLobbyClose, RecvLoginElsewhereClose);

NW_ON_STEP(OnLobbyEvent51_Listener, &OnLoginElsewhere);

NW_ON_KIND(OnRoomClose, kReplyRoomClose, RecvRoomDisconnect);

NW_ON_KIND(OnRoomTunnelError, kReplyRoomClose, RecvRoomDisconnect);

void AuthTunnelEvent(CBaseTransaction& v, const reply::ConnEvent& r, CParamManage*) {
    const int32_t code = r.event;
    Store().authUp = code == 0;
    if (code != 0 || v.GetState() == kStepWoken)
        return;
    // Connected without a command waiting (the periodic re-authentication).
    CTransactionAdd* t = CTransactionAdd::Create(nullptr, 0);
    if (!t)
        return;
    CTransactionAdd::AddCallStep(t, &CMngRequest::Auth, View::Request, nullptr);
    Store().Submit(t);
}

void LobbyTunnelEvent(CBaseTransaction&, const reply::ConnEvent& r, CParamManage*) {
    Store().lobbyUp = r.event == 0;
}

void RoomTunnelEvent(CBaseTransaction&, const reply::ConnEvent& r, CParamManage*) {
    Store().roomUp = r.event == 0;
}

NW_ON_KIND(OnConnectAuth, kReplyAuthConnect, AuthTunnelEvent);

NW_ON_KIND(OnConnectAuthError, kReplyAuthConnect, AuthTunnelEvent);

NW_ON_KIND(OnAuthClose, kReplyAuthConnect, AuthTunnelEvent);

NW_ON_KIND(OnAuthTunnelError, kReplyAuthConnect, AuthTunnelEvent);

NW_ON_KIND(OnConnectLobby, kReplyLobbyConnect, LobbyTunnelEvent);

NW_ON_KIND(OnConnectLobbyError, kReplyLobbyConnect, LobbyTunnelEvent);

NW_ON_KIND(OnConnectRoom, kReplyRoomConnect, RoomTunnelEvent);

NW_ON_KIND(OnConnectRoomError, kReplyRoomConnect, RoomTunnelEvent);

}  // namespace

}  // namespace ac
