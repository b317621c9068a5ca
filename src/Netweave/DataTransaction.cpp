// The user-list check: reports every user of a list whose full record the
// store holds, fetches the others from the lobby server and reports each as
// its reply arrives.
//
// Check block: call-back handler (8 bytes), its view (4 bytes), i32 count,
// count x i32 ids. Check state, the first bytes of the running transaction's
// own block: i32 arrived id, i16 done, i16 refresh-local flag, and in a check
// started by StartUserCheck the plain call-back's address (8 bytes). Both
// carry addresses at pointer size.
#include "Access.h"
#include "DataManage.h"
#include "DataTransaction.h"
#include "HandlerTable.h"
#include "Net/MngRequest.h"
#include "Replies.h"
#include "Steps.h"
#include "UI/LoginFlow.h"
#include "Wirekit/RequestBase.h"
#include "base/Log.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace ac {

namespace {

constexpr int32_t kMaxCheckIds = 512;
constexpr int32_t kMaxStartIds = 500;
constexpr int32_t kMaxListIds = 100;
constexpr size_t kHeader = 16;  // handler, view, count

std::map<int, UserCheckCallback>& Callbacks() {
    static std::map<int, UserCheckCallback> table;
    return table;
}

struct CheckState {
    int32_t arrived = 0;
    int16_t done = 0;
    int16_t refresh = 0;
};
CheckState ReadState(CBaseTransaction& v) {
    CheckState s;
    CTransactionAdd* t = v.Current();
    if (t && t->ParamBlockSize() >= 8)
        std::memcpy(&s, t->ParamBlock(), 8);
    return s;
}
void WriteState(CBaseTransaction& v, const CheckState& s) {
    CTransactionAdd* t = v.Current();
    if (t && t->ParamBlockSize() >= 8)
        std::memcpy(t->ParamBlock(), &s, 8);
}

// The check block as held by the step (changed in place between runs).
struct CheckBlock {
    uint8_t* base = nullptr;
    StepHandler handler = nullptr;
    View view = View::Listener;
    int32_t count = 0;
    int32_t* Id(int32_t i) { return reinterpret_cast<int32_t*>(base + kHeader) + i; }
};

void Build(Block& b, StepHandler handler, View view, const std::vector<int32_t>& ids) {
    const uint64_t h = reinterpret_cast<uint64_t>(handler);
    b.raw(&h, sizeof(h)).i(static_cast<int32_t>(view)).i(static_cast<int32_t>(ids.size()));
    for (int32_t id : ids)
        b.i(id);
}

void IdList(Block& b, const std::vector<int32_t>& ids) {
    b.i(static_cast<int32_t>(ids.size()));
    for (int32_t id : ids)
        b.i(id);
}

// The fetch of the remaining ids, in running order.
Steps Fetch(const std::vector<int32_t>& ids, bool pause) {
    Block list;
    IdList(list, ids);
    Steps f;
    if (pause)
        f.wait(nullptr, View::Wait, kReplyPause);
    f.call(&CMngRequest::GetUserHideInfo, View::Request, list.params())
        .wait(GetHandler(HandlerId::OnGetUserHideInfo), View::Net, kReplyUserHideInfo)
        .call(&CMngRequest::GetUserInfo, View::Request, list.params())
        .wait(&OnUserInfoReply, View::Net, kReplyUserInfo);
    return f;
}

void RemoveAt(CheckBlock& c, int32_t remaining, int32_t at) {
    for (int32_t k = at; k + 1 < remaining; ++k)
        *c.Id(k) = *c.Id(k + 1);
    *c.Id(remaining - 1) = 0;
}

void DispatchUserCheck(CBaseTransaction& v, CParamManage* p) {
    CTransactionAdd* t = v.Current();
    if (!p || !t || t->ParamBlockSize() < 16)
        return;
    UserRecord user;
    std::memset(&user, 0, sizeof(user));
    p->Read(&user, sizeof(user), 1);
    uint64_t fn = 0;
    std::memcpy(&fn, t->ParamBlock() + 8, sizeof(fn));
    if (fn)
        reinterpret_cast<UserCheckCallback>(fn)(v.GetResult(), user.data.userIdx, &user);
}

void RecvUserInfo(CBaseTransaction& v, const reply::UserInfo& r, CParamManage*) {
    if (auto apply = GetLobbyFlowSteps().applyUserInfo)
        apply(v, r);
}

// The lobby announced a change of a user's data (mine without a block): ask
// for his hidden state and his record again, waiting for his own reply.
void RecvUpdataMyInfo(CBaseTransaction& v, const reply::OptionalUser& r) {
    LOG_AT(LOG_INFO, "RecvUpdataMyInfo");
    const int32_t id = r.user.value_or(D().myUserId);
    Block list, expected;
    IdList(list, {id});
    expected.i(id);
    v.PopStep();
    Steps()
        .call(&CMngRequest::GetUserHideInfo, View::Request, list.params())
        .wait(GetHandler(HandlerId::OnGetUserHideInfo), View::Net, kReplyUserHideInfo)
        .call(&CMngRequest::GetUserInfo, View::Request, list.params())
        .wait(&OnUserInfoReply, View::Net, kReplyUserInfo, expected.params())
        .pushOnto(v);
}

NW_ON_KIND(OnGetUserInfo, kReplyUserInfo, RecvUserInfo);
NW_ON_REPLY(OnLobbyEvent1005_Data, RecvUpdataMyInfo);

// One user-information reply for the check: applied, then its user noted.
void UserInfoReplied(CBaseTransaction& v, const reply::UserInfo& r, CParamManage* p) {
    const int32_t result = r.result;
    const int32_t user = r.user;
    if (auto apply = GetLobbyFlowSteps().applyUserInfo)
        apply(v, r);
    if (p && p->Capacity() >= 4) {
        const int32_t expected = p->ReadInt();
        if (expected != user) {
            v.SetResult(0);
            v.WaitAgain();
            return;
        }
    }
    if (result != 0)
        v.SetResult(result);
    CheckState s = ReadState(v);
    s.arrived = user;
    WriteState(v, s);
}

}  // namespace

void RegisterUserCheckCallback(int kind, UserCheckCallback callback) {
    if (callback)
        Callbacks()[kind] = callback;
    else
        Callbacks().erase(kind);
}

bool StartUserCheck(const int32_t* ids, int32_t count, int kind, bool refreshLocal) {
    LOG_AT(LOG_INFO, "call back for %d !!", kind);
    auto it = Callbacks().find(kind);
    if (it == Callbacks().end() || !ids || count <= 0)
        return false;
    count = std::min(count, kMaxStartIds);
    Block check;
    Build(check, &DispatchUserCheck, View::Data, std::vector<int32_t>(ids, ids + count));
    CTransactionAdd* t = Steps().call(&CheckUserList, View::Data, check.params()).build(16);
    if (!t)
        return false;
    CheckState s;
    s.refresh = refreshLocal ? 1 : 0;
    std::memcpy(t->ParamBlock(), &s, 8);
    const uint64_t fn = reinterpret_cast<uint64_t>(it->second);
    std::memcpy(t->ParamBlock() + 8, &fn, sizeof(fn));
    t->SetTimeOut(60, 1, "call back");
    CTransactionStore::GetInstance().Submit(t);
    return true;
}

namespace {

// After a failed user's call-back: the check waits for the next reply.
void ResumeCheck(CBaseTransaction& v, CParamManage*) { v.SetResult(0); }

}  // namespace

void CheckUserList(CBaseTransaction& v, CParamManage* p) {
    if (!p || !p->Base() || p->Capacity() < kHeader)
        return;
    CheckBlock c;
    c.base = p->Base();
    uint64_t h = 0;
    int32_t view = 0;
    std::memcpy(&h, c.base, 8);
    std::memcpy(&view, c.base + 8, 4);
    std::memcpy(&c.count, c.base + 12, 4);
    c.handler = reinterpret_cast<StepHandler>(h);
    c.view = static_cast<View>(view);
    if (c.count >= kMaxCheckIds) {
        v.SetResult(-52);
        return;
    }
    // Never more ids than the block holds.
    c.count = std::max(0, std::min<int32_t>(c.count, static_cast<int32_t>((p->Capacity() - kHeader) / 4)));
    CheckState s = ReadState(v);
    int& result = v.GetResult();
    auto remaining = [&] { return c.count - s.done; };
    // Runs the call-back next with the user's record (all zero but the id
    // when the reply failed).
    auto report = [&](int32_t id, bool withRecord) {
        if (!c.handler)
            return;
        UserRecord user;
        std::memset(&user, 0, sizeof(user));
        if (withRecord)
            D().GetUserOrEmpty(user, id);
        user.data.userIdx = id;
        Block b;
        b.raw(&user, sizeof(user));
        v.PushCall(c.handler, c.view, b.params());
    };

    if (v.GetState() == kStepCallNew) {
        if (result != 0)
            return;
        // The check keeps its state in the transaction's block: one pushed
        // onto a transaction built without a block (a notice's check of the
        // user it names) is given one, or the replies it waits for would
        // never be counted and it would wait for good.
        if (CTransactionAdd* t = v.Current(); t && t->ParamBlockSize() < kHeader) {
            t->EnsureParamBlock(kHeader);
            s = ReadState(v);
        }
        s.done = 0;
        int32_t n = c.count;
        for (int32_t i = 0; i < n; ++i)
            for (int32_t k = i + 1; k < n;)
                if (*c.Id(k) == *c.Id(i)) {
                    RemoveAt(c, n, k);
                    --n;
                    ++s.done;
                } else {
                    ++k;
                }
        std::vector<int32_t> local, reports;
        for (int32_t i = 0; i < remaining();) {
            const int32_t id = *c.Id(i);
            UserRecord user;
            if (!D().GetUser(user, id) || user.dataState != 2) {
                ++i;
                continue;
            }
            if (id != D().myUserId)
                local.push_back(id);
            RemoveAt(c, remaining(), i);
            ++s.done;
            reports.push_back(id);
        }
        WriteState(v, s);
        // Running order: the local reports, the fetch, then this step again.
        if (remaining() > 0) {
            const std::vector<int32_t> rest(c.Id(0), c.Id(0) + remaining());
            Fetch(rest, false).pushOnto(v);
        } else {
            v.PopStep();
        }
        for (auto it = reports.rbegin(); it != reports.rend(); ++it)
            report(*it, true);
        if (!local.empty() && s.refresh == 1) {
            D().AddUserIds(static_cast<int>(local.size()), local.data());
            GetRequestInstance().GetUserInfo(local.data(), static_cast<int>(local.size()));
        }
        LOG_AT(LOG_INFO, "check user list: %d users info in local", s.done);
        return;
    }

    if (result == kResultTimeOut) {
        LOG_AT(LOG_ERROR, "check user list: time out for check user list. %d/%d", s.done, c.count);
        return;
    }
    if (result == kResultNotConnected) {
        LOG_AT(LOG_ERROR, "check user list: error for check user list. %d/%d", s.done, c.count);
        result = 0;
        const std::vector<int32_t> rest(c.Id(0), c.Id(0) + std::max(0, remaining()));
        Fetch(rest, true).pushOnto(v);
        v.RestartTimeOut();
        v.SetTimeOutLeft(30);
        return;
    }
    const bool ok = result == 0;
    for (int32_t i = 0; i < remaining(); ++i) {
        if (*c.Id(i) != s.arrived)
            continue;
        const int32_t id = *c.Id(i);
        RemoveAt(c, remaining(), i);
        ++s.done;
        WriteState(v, s);
        if (remaining() > 0) {
            // The call-back runs first and still sees the reply's result;
            // the check goes on with 0 after it.
            v.PushWait(&OnUserInfoReply, View::Net, kReplyUserInfo, nullptr, false);
            if (c.handler)
                v.PushCall(&ResumeCheck, View::Data, nullptr);
            else
                result = 0;
        } else {
            LOG_AT(LOG_INFO, "check user list: end for check user list. %d/%d", s.done, c.count);
            v.PopStep();
        }
        report(id, ok);
        return;
    }
    if (remaining() > 0) {
        result = 0;
        v.PushWait(&OnUserInfoReply, View::Net, kReplyUserInfo, nullptr, false);
    }
}

void OnUserInfoReply(CBaseTransaction& v, CParamManage* p) { OnKind<kReplyUserInfo, UserInfoReplied>(v, p); }

namespace {

// A list check at the end of the lobby data: the ids of the last list
// received, each user reported through `item` once his record is full.
void ListCheck(CBaseTransaction& v, StepHandler item, int32_t refusal) {
    if (v.GetResult() != 0)
        return;
    std::vector<int32_t>& pending = D().relationIds;
    if (static_cast<int32_t>(pending.size()) > kMaxListIds) {
        v.SetResult(refusal);
        return;
    }
    if (pending.empty())
        return;
    Block check;
    Build(check, item, View::Listener, pending);
    pending.clear();
    v.PopStep();
    v.PushCall(&CheckUserList, View::Data, check.params());
}

}  // namespace

void CheckFriendList(CBaseTransaction& v, CParamManage*) { ListCheck(v, GetLobbyFlowSteps().friendItem, -50); }
void CheckBlackList(CBaseTransaction& v, CParamManage*) { ListCheck(v, GetLobbyFlowSteps().blackItem, -51); }

void CheckOneUser(CBaseTransaction& v, CParamManage* p) {
    if (v.GetResult() != 0)
        return;
    const int32_t id = p ? p->ReadInt() : 0;
    Block check;
    Build(check, nullptr, View::Listener, {id});
    v.PopStep();
    v.PushCall(&CheckUserList, View::Data, check.params());
}

}  // namespace ac
