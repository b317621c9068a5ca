/*
 * Turns the room commands of the interface into work for the transaction store: a CLogicNet slot
 * forwards to its roomcmd function, which queues a UI step, builds a chain of request, wait and
 * answer steps, or posts a message to the mic, room or club objects. Chains written with Steps run
 * in the order written, while steps added or pushed straight onto a transaction run last-added
 * first. Parameters travel as plain bytes, so a Block must be filled in the order its step reads
 * it. Answer steps go by the transaction's result, where 0 is success. Login and logout both go by
 * D().roomId, where 0 means no room.
 */
#include "UI/RoomCommands.h"
#include "UI/LogicNet.h"
#include "Access.h"

#include "DebugOut.h"
#include "GameApp.h"
#include "HandlerTable.h"
#include "Replies.h"
#include "MngStr.h"
#include "Net/MngRequest.h"
#include "NetThings_Lobby.h"
#include "SharedSteps.h"
#include "UI/LoginFlow.h"
#include "NetRecords.h"
#include "RoomObjects.h"
#include "RoomSteps.h"
#include "Steps.h"
#include "Wirekit/RequestBase.h"
#include "base/Log.h"

#include <cstring>

namespace ac {
namespace roomcmd {

namespace {

// For fixed fields that may be full and so carry no terminator: the length stops at n.
std::string Text(const char* f, size_t n) { return std::string(f, strnlen(f, n)); }
std::string NameOf(int32_t user) {
    UserRecord rec;
    D().GetUserOrEmpty(rec, user);
    return Text(rec.data.nickName, sizeof(rec.data.nickName));
}

// The transaction's own block of the room login: check state, then the
// room's user list that the room information leaves for the completion.
constexpr uint32_t kLoginBlock = 24;

// A null transaction is ignored, so callers can pass the result of build() unchecked. The name
// also decides on the time-out: without one, none is set and the seconds are not used.
void submit(CTransactionAdd* t, const char* name, uint32_t seconds) {
    if (!t)
        return;
    if (name)
        t->SetTimeOut(seconds, 1, name);
    CTransactionStore::GetInstance().Submit(t);
}

// A transaction of one call step, without a time-out.
void runOneStep(StepHandler step, View view, const CParamManage* params) {
    Steps().call(step, view, params).submit();
}

// The retry of the room login on a missing tunnel.
struct RetryPair {
    // Kept outside the step because loginRoomAgain is entered several times during one login. The
    // counter holds the retries used up; pending marks that a pause has been started and the
    // connect steps are still to be pushed.
    int counter = 0;
    bool pending = false;
} g_roomRetry;

// Stays in place under the steps it pushes, so it runs again after them. With the tunnel missing
// throughout, it pauses (counter 1), reconnects, pauses (counter 2), reconnects, and then leaves
// the failed result standing, which makes two retries at most. On a good result it does nothing
// and the login goes on.
void loginRoomAgain(CBaseTransaction& v, CParamManage* p) {
    // True on the first entry alone. Resetting on later entries would set the counter back to 0
    // and the retries would not end.
    if (v.GetState() == kStepCallNew) {
        g_roomRetry = RetryPair();
    }
    if (v.GetResult() == kResultNotConnected && g_roomRetry.counter < 2) {
        LOG_AT(LOG_INFO, "login room again");
        ++g_roomRetry.counter;
        g_roomRetry.pending = true;
        v.SetResult(0);
        // This wait is the pause itself: it has no handler, and it ends when the time left, set
        // just below, runs out.
        v.PushWait(nullptr, View::Net, kReplyPause, nullptr, false);
        v.SetTimeOutLeft(11);
        return;
    }
    if (g_roomRetry.pending) {
        g_roomRetry.pending = false;
        // Clears whatever result the pause ended with, so that the new attempt starts from
        // success.
        v.SetResult(0);
        // Room, then password: the order of the block that loginRoomStep gives this step.
        const int32_t room = p ? p->ReadInt() : 0;
        uint32_t size = 0;
        const char* pwd = p ? p->ReadString(&size) : nullptr;
        Block b;
        b.i(room).str(pwd ? std::string(pwd, strnlen(pwd, size)) : std::string());
        Block a;
        a.i(room);
        // Made to run next, in this order; this step runs once more after.
        v.PushWait(GetHandler(HandlerId::OnEnterRoom), View::Net, kReplyEnterRoom, a.params(), false);
        v.PushCall(&CMngRequest::EnterRoom, View::Request, b.params());
        v.PushCall(&CMngRequest::CheckRoomConnect, View::Request, nullptr);
        v.PushWait(GetHandler(HandlerId::OnConnectRoom), View::Net, kReplyRoomConnect, nullptr, false);
        v.PushCall(&CMngRequest::ConnectRoom, View::Request, nullptr);
    }
}

// Runs on the UI view with the block packed by LoginRoom. It records the room as the current one,
// then builds the whole login as a second transaction, from the room information to the full room
// data.
void loginRoomStep(CBaseTransaction&, CParamManage* p) {
    // The address and port are read only to move past them; without these reads the room id would
    // be taken from the wrong bytes.
    if (p) {
        p->ReadString();
        p->ReadShort();
    }
    const int32_t room = p ? p->ReadInt() : 0;
    uint32_t size = 0;
    const char* pwdText = p ? p->ReadString(&size) : nullptr;
    const std::string pwd = pwdText ? std::string(pwdText, strnlen(pwdText, size)) : std::string();
    LOG_AT(LOG_INFO, "start login room:%d", room);
    CMngData& d = D();
    RoomRecord rec;
    d.GetRoomOrEmpty(rec, room);
    // Types 1 and 2 pass as they are and the rest becomes 0, so a record of type 5 gives kind 0.
    const int32_t kind = rec.type == 1 ? 1 : rec.type == 2 ? 2 : 0;
    Block a;
    a.i(room).i(kind);
    CTransactionAdd* t = CTransactionAdd::Create(nullptr, kLoginBlock);
    if (!t)
        return;
    // Added first and so run last, beneath the login steps added later. The refusal below and a
    // full login are thus answered by the same step.
    CTransactionAdd::AddCallStep(t, &room::OnLoginRoomEnd, View::Listener, a.params());
    // Already in a room, or still entering one: the transaction holds nothing but the end step,
    // which finds 23 as the result. The current room and its password stay untouched.
    if (d.roomId != 0) {
        t->result = 23;
        submit(t, nullptr, 0);
        return;
    }
    CRoomInfo::GetInstance().ClearCounts();
    // Set before the first request goes out, so a second login arriving while this one is still
    // running is refused by the test above.
    d.roomId = room;
    d.SetRoomPassword(room, pwd.c_str(), static_cast<int>(pwd.size()));
    Block b;
    b.i(room).str(pwd);
    Steps s;
    s.call(&CMngRequest::RefreshRoomInfo, View::Request, a)
        .wait(&OnKind<kReplyRoomInfo, room::RoomRecordReply>, kReplyRoomInfo, a);
    // The handler comes from a table and may be null; the step is then left out of the chain.
    if (StepHandler h = GetHandler(HandlerId::RoomListItemListener))
        s.call(h, View::Listener, a);
    // The room record has to be refreshed before this point, because ConnectRoom finds the address
    // and port there. loginRoomAgain stands right behind the wait for the enter reply, so that a
    // missing tunnel is dealt with before the panel and the full room data are requested.
    s.call(&CMngRequest::ConnectRoom, View::Request)
        .wait(GetHandler(HandlerId::OnConnectRoom), kReplyRoomConnect)
        .call(&CMngRequest::CheckRoomConnect, View::Request)
        .call(&CMngRequest::EnterRoom, View::Request, b)
        .wait(&OnKind<kReplyEnterRoom, room::EnterRoomReply>, kReplyEnterRoom, a)
        .call(&loginRoomAgain, View::UI, b)
        .call(&CMngRequest::GetRoomPanelInfo, View::Request, a)
        .wait(&OnKind<kReplyRoomPanelInfo, room::PanelInfoReply>, kReplyRoomPanelInfo)
        .call(&CMngRequest::GetRoomAllInfomation, View::Request, a)
        .wait(&OnKind<kReplyRoomAllInfo, room::RecvRoomAllInfo>, kReplyRoomAllInfo, a)
        .call(&room::RetryRoomAllInfo, View::Request, a);
    // Puts the chain on top of the end step added earlier, so all of it runs before the login is
    // reported.
    s.addTo(t);
    submit(t, "登录房间", 60);
}

void logoutRoomStep(CBaseTransaction& v, CParamManage*) {
    LOG_AT(LOG_INFO, "start logout room");
    if (D().roomId == 0) {
        // No room to leave: answered, never left unanswered.
        if (Net::INetListener* l = L())
            l->onLogoutRoom(1, RoomText(29));
        return;
    }
    CTransactionAdd* t = CTransactionAdd::Create(nullptr, 0);
    if (!t)
        return;
    Block code;
    code.i(97);
    // Added first, so the exit is reported after the steps added below have run.
    CTransactionAdd::AddCallStep(t, &room::RoomExitReport, View::Listener, code.params());
    // With the leave request sent, the order of running is the reverse of the adding: wait for the
    // reply about the own leave, close the tunnel, report the exit. Closing the tunnel first would
    // cut off the reply being waited for.
    if (GetRequestInstance().LeaveRoom() == 0) {
        CTransactionAdd::AddCallStep(t, &CMngRequest::DisConnectRoom, View::Request, nullptr);
        if (t->result == 0)
            CTransactionAdd::AddWaitStep(t, &OnKind<kReplyRoomPlayerLeave, room::OwnLeaveWait>, View::Net,
                                         kReplyRoomPlayerLeave, nullptr, 1);
        submit(t, "离开房间", 60);
        return;
    }
    // Set on the running UI transaction, not on t, whose exit report still gets its own code.
    v.SetResult(29);
    LOG_AT(LOG_INFO, "logout room!");
    // Without the leave request the tunnel is closed here.
    CTransactionAdd::AddCallStep(t, &CMngRequest::DisConnectRoom, View::Request, nullptr);
    submit(t, nullptr, 0);
}

// Gives a command a transaction of its own with one step on the UI view and no time-out.
void runUi(StepHandler h, const CParamManage* p) { Steps().call(h, View::UI, p).submit(); }

// ------------------------------------------------------------ answer steps

std::string FailText(CBaseTransaction& v) { return RoomFailText(v, v.GetResult()); }

// The listener gets 0 and an empty text on success, 1 and the fail text otherwise. The user id
// comes from the command's own block, not from the reply, so it is there after a time-out too.
void permissionsAnswer(CBaseTransaction& v, CParamManage* p) {
    const int32_t user = p ? p->ReadInt() : 0;
    if (Net::INetListener* l = L()) {
        if (v.GetResult() == 0)
            l->onSetRoomPlayerPermissions1(0, std::string(), user);
        else
            l->onSetRoomPlayerPermissions1(1, FailText(v), user);
    }
}

// The listener slot is a template argument, so each use becomes a plain function that fits
// StepHandler. It suits slots that take a code, a text and a user id.
template <void (Net::INetListener::*Slot)(int32_t, const std::string&, int32_t)>
void idAnswer(CBaseTransaction& v, CParamManage* p) {
    const int32_t user = p ? p->ReadInt() : 0;
    if (Net::INetListener* l = L()) {
        if (v.GetResult() == 0)
            (l->*Slot)(0, std::string(), user);
        else
            (l->*Slot)(1, FailText(v), user);
    }
}

// The name is looked up when the answer is given, on failure as well as on success.
void inviteAnswer(CBaseTransaction& v, CParamManage* p) {
    const int32_t user = p ? p->ReadInt() : 0;
    if (Net::INetListener* l = L()) {
        if (v.GetResult() == 0)
            l->onInviteJoinRoom(0, std::string(), user, NameOf(user));
        else
            l->onInviteJoinRoom(1, FailText(v), user, NameOf(user));
    }
}

void addBlackAnswer(CBaseTransaction& v, CParamManage* p) {
    const int32_t user = p ? p->ReadInt() : 0;
    Net::INetListener* l = L();
    if (!l)
        return;
    // Codes 3036 and 10001 keep a text of their own; other failures share text 132. A failure is
    // reported with user 0 and an empty name, so the listener cannot tell from it which user was
    // meant.
    const int r = v.GetResult();
    if (r == 0)
        l->onAddRoomBlackListItem(0, RoomText(134), user, NameOf(user));
    else if (r == 3036 || r == 10001)
        l->onAddRoomBlackListItem(1, RoomFailText(v, r), 0, std::string());
    else
        l->onAddRoomBlackListItem(1, RoomText(132), 0, std::string());
}

void deleteBlackAnswer(CBaseTransaction& v, CParamManage* p) {
    const int32_t user = p ? p->ReadInt() : 0;
    Net::INetListener* l = L();
    if (!l)
        return;
    // Same pattern as for adding, with text 136 for success and 135 for the failures without a
    // text of their own.
    const int r = v.GetResult();
    if (r == 0)
        l->onDeleteRoomBlackListItem(0, RoomText(136), user, NameOf(user));
    else if (r == 10001 || r == 3036)
        // Not on the list (3036) is answered too: every command answers.
        l->onDeleteRoomBlackListItem(1, RoomFailText(v, r), 0, std::string());
    else
        l->onDeleteRoomBlackListItem(1, RoomText(135), 0, std::string());
}

void onMicTimeAnswer(CBaseTransaction& v, CParamManage*) {
    if (Net::INetListener* l = L()) {
        if (v.GetResult() == 0)
            l->onSetOnMicTime(0, std::string());
        else
            l->onSetOnMicTime(1, FailText(v));
    }
}

// Sends no request: the counts are those held by the room and club objects at the moment the step
// runs.
void statisticsStep(CBaseTransaction&, CParamManage*) {
    CRoomInfo& info = CRoomInfo::GetInstance();
    if (Net::INetListener* l = L())
        l->onStatisticsRoomMember(info.deputyCount, info.adminCount, info.assistantCount,
                                  static_cast<int32_t>(CClub::GetInstance().MemberCount()));
}

// A failed panel fetch is asked again at most this often, each time with
// this long for its reply; then the command is answered as failed.
constexpr int32_t kPanelRetries = 2;
// Together with the first fetch, which has the 30 s of GetRoomPanelInfo, this allows three
// fetches: 30 s, then 5 s and 5 s.
constexpr uint32_t kPanelRetrySeconds = 5;

// Own parameters: the retries made so far (none: 0).
void panelAnswer(CBaseTransaction& v, CParamManage* p) {
    Net::INetListener* l = L();
    if (v.GetResult() != 0) {
        // The first run comes without parameters and counts as 0 retries. Two failures raise the
        // count to 1 and 2; at 2 the test below fails and the command is answered.
        const int32_t retries = p && p->Left() >= 4 ? p->ReadInt() : 0;
        if (retries < kPanelRetries && GetRequestInstance().IsTokenLoginRoom()) {
            v.SetResult(0);
            // Takes this step itself off, since it is pushed anew with the raised count. Left in
            // place, it would run once more with the old one.
            v.PopStep();
            Block next, a;
            next.i(retries + 1);
            a.i(D().roomId);
            // Pushed in reverse: the request runs first, then the wait for its reply, then this
            // answer step again.
            v.PushCall(&panelAnswer, View::Listener, next.params());
            v.PushWait(&OnKind<kReplyRoomPanelInfo, room::PanelInfoReply>, View::Net, kReplyRoomPanelInfo, nullptr,
                       false);
            v.PushCall(&CMngRequest::GetRoomPanelInfo, View::Request, a.params());
            // A fresh time-out for the new attempt, as the failure may have been the old one
            // running out.
            v.SetTimeOut(kPanelRetrySeconds, 1);
            return;
        }
        // The slot has no code, so a failed fetch is reported as an empty text.
        if (l)
            l->_onFeedbackGetRoomPassword(std::string());
        return;
    }
    // The password comes from the store, so the panel reply has to be handled before this step
    // runs.
    if (l)
        l->_onFeedbackGetRoomPassword(Text(D().roomPassword, sizeof(D().roomPassword)));
}

// Commands with a request, a reply check and an answer.
void checked(StepHandler request, StepHandler check, int kind, StepHandler answer, int32_t user,
             const char* name) {
    // One block with the user id serves the request, the reply check and the answer, so each of
    // these steps must expect that id first. The kind must be the one the check was written for.
    Block b;
    b.i(user);
    Steps s;
    s.call(request, View::Request, b).wait(check, kind, b).call(answer, View::Listener, b);
    submit(s.build(), name, 30);
}

}  // namespace

// ------------------------------------------------------------- commands

void LoginRoom(int32_t roomId, const std::string& password) {
    Block b;
    // The empty text and the 0 hold the places of address and port that loginRoomStep skips. The
    // password is cut to 63 bytes: of 70, the first 63 are used.
    b.str("").s(0).i(roomId).str(password.substr(0, 63));
    // The address and port are not used: the room record names them.
    runUi(&loginRoomStep, b.params());
}

void LogoutRoom() { runUi(&logoutRoomStep, nullptr); }

void GetMicOrder(const Net::_tNetSongInfo& song) { COnMic::GetInstance().WaitMic(song); }
// Mic commands without arguments are posted as a bare message number to the mic object; those with
// arguments go through its Post functions. Neither way builds a transaction here, so no answer
// step or time-out is attached.
void GiveupMicOrder() { PostRoomMsg(kTargetOnMic, 3); }
void ChangeMicOrder(int32_t userId, int32_t kind) { COnMic::GetInstance().PostChangeMicOrder(userId, kind); }
void KickMicOrder(int32_t userId) { COnMic::GetInstance().PostKickMicOrder(userId); }
void GetVjMic() { PostRoomMsg(kTargetOnMic, 12); }
void GiveupVjMic() { PostRoomMsg(kTargetOnMic, 14); }
void KickVjMic() { PostRoomMsg(kTargetOnMic, 16); }
void InviteToVjMic(int32_t userId) { COnMic::GetInstance().PostInviteToVjMic(userId); }
void ApplyGetVjMic(int32_t userId, int32_t answer) { COnMic::GetInstance().PostApplyGetVjMic(userId, answer); }

namespace {

// The switches' order in the settings command's parameter block, written and
// read from this one list.
constexpr uint8_t Net::_tNetRoomSwitches::*kSwitchOrder[] = {
    &Net::_tNetRoomSwitches::getMicSwitch,     &Net::_tNetRoomSwitches::onMicSwitch,
    &Net::_tNetRoomSwitches::inOutSwitch,      &Net::_tNetRoomSwitches::userOnlySwitch,
    &Net::_tNetRoomSwitches::closeSwitch,      &Net::_tNetRoomSwitches::chatSwitch,
    &Net::_tNetRoomSwitches::privateMicSwitch,
};

// The settings commands run on the next update, like every command: their
// answers never come from inside the call.
void setRoomInfoStep(CBaseTransaction&, CParamManage* p) {
    if (!p)
        return;
    // The reading order is that of SetRoomInfo: room, name, password flag, password, then the
    // switches. n is reused by both texts, so the name is copied out before the password is read.
    const int32_t room = p->ReadInt();
    uint32_t n = 0;
    const char* name = p->ReadString(&n);
    const std::string nameText = name ? std::string(name, strnlen(name, n)) : std::string();
    const uint8_t hasPassword = p->ReadByte();
    const char* pwd = p->ReadString(&n);
    const std::string pwdText = pwd ? std::string(pwd, strnlen(pwd, n)) : std::string();
    Net::_tNetRoomSwitches s;
    // Walks the same list as the writer, so a switch added to kSwitchOrder is packed and unpacked
    // without further changes, and the two sides cannot fall out of step.
    for (uint8_t Net::_tNetRoomSwitches::*field : kSwitchOrder)
        s.*field = p->ReadByte();
    CRoomInfo::GetInstance().ApplyRoomSetting(room, nameText, static_cast<char>(hasPassword), pwdText, s);
}

void setRoomMsgStep(CBaseTransaction&, CParamManage* p) {
    if (!p)
        return;
    uint32_t n = 0;
    // Notice first, then greeting, as SetRoomMsg packs them. Both are texts, so a swap would go
    // unnoticed and exchange them.
    const char* notice = p->ReadString(&n);
    const std::string noticeText = notice ? std::string(notice, strnlen(notice, n)) : std::string();
    const char* greeting = p->ReadString(&n);
    const std::string greetingText = greeting ? std::string(greeting, strnlen(greeting, n)) : std::string();
    CRoomInfo::GetInstance().ApplyRoomMsg(noticeText, greetingText);
}

}  // namespace

void SetRoomInfo(int32_t roomId, const std::string& name, uint8_t hasPassword, const std::string& password,
                 const Net::_tNetRoomSwitches& switches) {
    Block b;
    b.i(roomId).str(name).b(hasPassword).str(password);
    // One byte for each switch, behind the password, in the order setRoomInfoStep reads them back.
    for (uint8_t Net::_tNetRoomSwitches::*field : kSwitchOrder)
        b.b(switches.*field);
    runUi(&setRoomInfoStep, b.params());
}
void SetRoomMsg(const std::string& notice, const std::string& greeting) {
    Block b;
    b.str(notice).str(greeting);
    runUi(&setRoomMsgStep, b.params());
}
void RoomInfoNotify(int32_t a, int32_t b, int32_t c) { CRoomInfo::GetInstance().PostCommand2(a, b, c); }
void ForbidRoomChat(int32_t userId) { CRoomInfo::GetInstance().PostForbidRoomChat(userId); }

// Queued although no request is needed, so that the listener is not called from inside the
// command.
void StatisticsRoomMember() { runOneStep(&statisticsStep, View::Listener, nullptr); }

void GetRoomPanelInfo() {
    Steps s;
    // panelAnswer is given no parameters here, which it takes as no retries made so far.
    s.call(&CMngRequest::GetRoomPanelInfo, View::Request)
        .wait(&OnKind<kReplyRoomPanelInfo, room::PanelInfoReply>, kReplyRoomPanelInfo)
        .call(&panelAnswer, View::Listener);
    submit(s.build(), "获取房间设置信息", 30);
}

void GetRoomMemberList() { PostRoomMsg(kTargetClub, 0); }
void GetRoomMemberApplyList() { PostRoomMsg(kTargetClub, 3); }
void ApplyRoomMember(int32_t a, int32_t b) { CClub::GetInstance().PostApplyRoomMember(a, b); }
void AuditRoomMemberApply(int32_t applicantId, int32_t value, bool agree) {
    // The decision travels as a number: 1 accepts the application, 0 refuses it.
    CClub::GetInstance().PostAuditApply(applicantId, value, agree ? 1 : 0);
}
void GetRoomBlackList() { PostRoomMsg(kTargetClub, 9); }

void AddRoomBlackListItem(int32_t userId) {
    Block b;
    // Adding and deleting use the same request step; the byte behind the user id tells them apart,
    // 1 for adding and 0 for deleting. The answer step reads the id alone and gets a block of its
    // own.
    b.i(userId).b(1);
    Block own;
    own.i(userId);
    Steps s;
    s.call(&CMngRequest::AddDelBlack, View::Request, b).call(&addBlackAnswer, View::Listener, own);
    // The request step waits for the reply itself; a time-out answers too.
    submit(s.build(), "房间黑名单", 30);
}

void DeleteRoomBlackListItem(int32_t userId) {
    Block b;
    // The 0 makes this the delete form of the request.
    b.i(userId).b(0);
    Block own;
    own.i(userId);
    Steps s;
    // One request, one reply: the request step's own wait is the only one.
    s.call(&CMngRequest::AddDelBlack, View::Request, b).call(&deleteBlackAnswer, View::Listener, own);
    submit(s.build(), "房间黑名单", 30);
}

void SetRoomPlayerPermissions(int32_t first, int32_t userId, int32_t role) {
    Block b;
    b.i(first).i(userId).i(role);
    Block own;
    own.i(userId);
    // Created by hand rather than with build(), because a refused role has to set the result on
    // the transaction before it is submitted.
    CTransactionAdd* t = CTransactionAdd::Create(nullptr, 0);
    if (!t)
        return;
    Steps s;
    s.call(&CMngRequest::SetRoomPower, View::Request, b);
    // Three cases: role 1003 waits for the member reply, 1000, 1007 and 1008 add no wait to this
    // chain, and a role such as 1006 sets result 124, which permissionsAnswer reports as 1 with
    // its fail text.
    if (role >= 1001 && role <= 1005)
        s.wait(&OnKind<kReplyRoomMember, room::ReplyCheckCodeSkip>, kReplyRoomMember);
    else if (role != 1000 && role != 1007 && role != 1008) {
        // A role the server has no request for is refused at once.
        t->result = 124;
    }
    s.call(&permissionsAnswer, View::Listener, own);
    s.addTo(t);
    submit(t, "设置权限", 30);
}

void KickoutRoom(int32_t userId) {
    Block b;
    b.i(userId);
    // Neither a wait nor an answer step follows, so this transaction does not report how the
    // kick-out went.
    runOneStep(&CMngRequest::RoomKickSomeOne, View::Request, b.params());
}

void KickPlayerByMac(int32_t userId) {
    // Request, reply kind and listener slot belong together: the answer is instantiated for the
    // slot of this very command.
    checked(&CMngRequest::KickUserByMac, &OnKind<kReplyKickUserByMac, room::ReplyCheckIdCode>, kReplyKickUserByMac,
            &idAnswer<&Net::INetListener::onKickPlayerByMac>, userId, "封mac");
}
void KickPlayerByIp(int32_t userId) {
    checked(&CMngRequest::KickUserByIp, &OnKind<kReplyKickUserByIp, room::ReplyCheckIdCode>, kReplyKickUserByIp,
            &idAnswer<&Net::INetListener::onKickPlayerByIp>, userId, "封ip");
}
void KickPlayerByIpByRoomMaster(int32_t userId) {
    checked(&CMngRequest::ForbidUserIp, &OnKind<kReplyForbidUserIp, room::ReplyCheckIdCode>, kReplyForbidUserIp,
            &idAnswer<&Net::INetListener::onKickPlayerByIpByRoomMaster>, userId, " 室主专用封ip");
}
void InviteJoinRoom(int32_t userId) {
    // With the 30 s time-out of the checked commands: an invitation the
    // server never answers is reported as timed out rather than left waiting.
    checked(&CMngRequest::InviteJoinRoom, &OnKind<kReplyInviteJoinRoom, room::ReplyCheckIdFlagCode>,
            kReplyInviteJoinRoom, &inviteAnswer, userId, "邀请入会");
}

void ReplyInviteJoinRoom(Net::InviteAnswer answer) {
    // The server's byte is 1 for an acceptance.
    Block b;
    // An answer other than kAccept is sent as 0.
    b.b(answer == Net::InviteAnswer::kAccept ? 1 : 0);
    runOneStep(&CMngRequest::ReInviteJoinRoom, View::Request, b.params());
}

void SetOnMicTime(int32_t seconds, int32_t userId) {
    Block b;
    // Seconds come before the user id. The answer step takes no parameters, so the listener is
    // told the outcome but not whose time was set.
    b.i(seconds).i(userId);
    Steps s;
    s.call(&CMngRequest::SetOnMicTemainTime, View::Request, b).call(&onMicTimeAnswer, View::Listener);
    // Timed out after 30 s: a reply that never comes is answered, not waited for.
    submit(s.build(), "设置麦时", 30);
}

void SendRoomTmpMsg(const std::string& text) {
    Block b;
    b.str(text);
    runOneStep(&CMngRequest::SendRoomNotice, View::Request, b.params());
}

void CrownKickout(int32_t userId) {
    Block b;
    b.i(userId);
    // The own block receives the two counts of the reply.
    Steps s;
    // The 8 given to build() is the size of the own block: two counts of 4 bytes each. The user id
    // travels separately, in the parameters of all three steps.
    s.call(&CMngRequest::CrownKickoutSomeOne, View::Request, b)
        .wait(&OnKind<kReplyCrownKickout, CrownKickoutReplyStep>, kReplyCrownKickout, b)
        .call(&lobby::CrownKickoutAnswer, View::Listener, b);
    // A kick-out the server never answers is answered by the time-out.
    submit(s.build(8), "皇冠踢人", 30);
}

void GetLobbyServerInfo(int32_t lobbyId) {
    Block b;
    b.i(lobbyId);
    // A single listener step with the lobby id; no request or wait is part of this chain.
    runOneStep(&LobbyServerInfoReport, View::Listener, b.params());
}

void GetRoomInfo(int32_t roomId) {
    Block b;
    b.i(roomId);
    runOneStep(&lobby::RoomInfoQuery, View::Listener, b.params());
}

}  // namespace roomcmd

// The command interface's slots of this area (CLogicNet, UI/LogicNet.h).

void CLogicNet::loginRoom(const std::string&, uint16_t, int32_t roomId, const std::string& password) {
    roomcmd::LoginRoom(roomId, password);
}
void CLogicNet::logoutRoom() { roomcmd::LogoutRoom(); }
void CLogicNet::getMicOrder(const Net::_tNetSongInfo& song) { roomcmd::GetMicOrder(song); }
void CLogicNet::giveupMicOrder() { roomcmd::GiveupMicOrder(); }
void CLogicNet::changeMicOrder(int32_t userId, int32_t kind) { roomcmd::ChangeMicOrder(userId, kind); }
void CLogicNet::kickMicOrder(int32_t userId) { roomcmd::KickMicOrder(userId); }
void CLogicNet::getVjMic() { roomcmd::GetVjMic(); }
void CLogicNet::giveupVjMic() { roomcmd::GiveupVjMic(); }
void CLogicNet::kickVjMic() { roomcmd::KickVjMic(); }
void CLogicNet::inviteToVjMic(int32_t userId) { roomcmd::InviteToVjMic(userId); }
void CLogicNet::setRoomInfo(int32_t roomId, const std::string& name, uint8_t hasPassword,
                            const std::string& password, const Net::_tNetRoomSwitches& switches) {
    roomcmd::SetRoomInfo(roomId, name, hasPassword, password, switches);
}
void CLogicNet::getRoomMemberList() { roomcmd::GetRoomMemberList(); }
void CLogicNet::setRoomPlayerPermissions(int32_t first, int32_t userId, int32_t role) {
    roomcmd::SetRoomPlayerPermissions(first, userId, role);
}
void CLogicNet::getRoomMemberApplyList() { roomcmd::GetRoomMemberApplyList(); }
void CLogicNet::applyRoomMember(int32_t a, int32_t b) { roomcmd::ApplyRoomMember(a, b); }
void CLogicNet::agreeRoomMemberApply(int32_t applicantId, int32_t value) {
    // Accepting and refusing share one function and differ in this flag alone.
    roomcmd::AuditRoomMemberApply(applicantId, value, true);
}
void CLogicNet::refuseRoomMemberApply(int32_t applicantId, int32_t value) {
    roomcmd::AuditRoomMemberApply(applicantId, value, false);
}
void CLogicNet::getRoomBlackList() { roomcmd::GetRoomBlackList(); }
void CLogicNet::addRoomBlackListItem(int32_t userId) { roomcmd::AddRoomBlackListItem(userId); }
void CLogicNet::deleteRoomBlackListItem(int32_t userId) { roomcmd::DeleteRoomBlackListItem(userId); }
void CLogicNet::setRoomMsg(const std::string& notice, const std::string& greeting) {
    roomcmd::SetRoomMsg(notice, greeting);
}
void CLogicNet::sendRoomTmpMsg(const std::string& text) { roomcmd::SendRoomTmpMsg(text); }
void CLogicNet::getLobbyServerInfo(int32_t lobbyId) { roomcmd::GetLobbyServerInfo(lobbyId); }
void CLogicNet::getRoomInfo(int32_t roomId) { roomcmd::GetRoomInfo(roomId); }
void CLogicNet::roomInfoNotify(int32_t a, int32_t b, int32_t c) { roomcmd::RoomInfoNotify(a, b, c); }
void CLogicNet::kickoutRoom(int32_t userId) { roomcmd::KickoutRoom(userId); }
void CLogicNet::crownKickout(int32_t userId) { roomcmd::CrownKickout(userId); }
void CLogicNet::forbidRoomChat(int32_t userId) { roomcmd::ForbidRoomChat(userId); }
void CLogicNet::applyGetVjMic(int32_t a, int32_t b) { roomcmd::ApplyGetVjMic(a, b); }
void CLogicNet::statisticsRoomMember() { roomcmd::StatisticsRoomMember(); }
void CLogicNet::getRoomPanelInfo() { roomcmd::GetRoomPanelInfo(); }
void CLogicNet::inviteJoinRoom(int32_t userId) { roomcmd::InviteJoinRoom(userId); }
// The first argument is dropped: what is passed on is the decision, without an id to say which
// invitation it answers.
void CLogicNet::replyInviteJoinRoom(int32_t, Net::InviteAnswer answer) { roomcmd::ReplyInviteJoinRoom(answer); }
void CLogicNet::kickPlayerByMac(int32_t userId) { roomcmd::KickPlayerByMac(userId); }
void CLogicNet::kickPlayerByIp(int32_t userId) { roomcmd::KickPlayerByIp(userId); }
void CLogicNet::setOnMicTime(int32_t seconds, int32_t userId) { roomcmd::SetOnMicTime(seconds, userId); }
void CLogicNet::kickPlayerByIpByRoomMaster(int32_t userId) { roomcmd::KickPlayerByIpByRoomMaster(userId); }

}  // namespace ac
