#include "ThingsManage.h"

#include "DebugOut.h"
#include "GameMsg.h"
#include "base/Log.h"
#include "platform/Sync.h"

#include <algorithm>
#include <cstring>
#include <atomic>
#include <new>

namespace ac {

// ---------------------------------------------------------------- transaction

namespace {
std::atomic<size_t> g_liveTransactions{0};
}

size_t CTransactionAdd::LiveCount() { return g_liveTransactions.load(); }

CTransactionAdd::CTransactionAdd() { ++g_liveTransactions; }

CTransactionAdd* CTransactionAdd::Create(const void* block, uint32_t size) {
    CTransactionAdd* t = new (std::nothrow) CTransactionAdd();
    if (!t)
        return nullptr;
    if (size) {
        try {
            t->block_.assign(size, 0);
        } catch (const std::bad_alloc&) {
            delete t;
            return nullptr;
        }
        if (block)
            std::memcpy(t->block_.data(), block, size);
    }
    t->created = plat::tickCount();
    return t;
}

CTransactionAdd::~CTransactionAdd() {
    --g_liveTransactions;
    Stop();
    CTransactionStore::GetInstance().ForgetTimeOuts(this);
}

bool CTransactionAdd::AddStep(CTransactionAdd* t, StepHandler handler, View view, int kind, const void* src,
                              uint32_t size, uint8_t state, uint8_t exclusive) {
    if (!t || t->queued)
        return false;
    Step s;
    s.handler = handler;
    s.view = view;
    s.kind = kind;
    s.state = state;
    s.exclusive = exclusive;
    if (size) {
        s.params.assign(size, 0);
        if (src)
            std::memcpy(s.params.data(), src, size);
    }
    t->steps.push_back(std::move(s));
    t->stepped = 1;
    return true;
}

bool CTransactionAdd::AddWaitStep(CTransactionAdd* t, StepHandler handler, View view, int kind,
                                  const CParamManage* params, uint8_t exclusive) {
    if (!t || t->result != 0)
        return false;
    return AddStep(t, handler, view, kind, params ? params->Base() : nullptr, params ? params->Used() : 0,
                   kStepWaiting, exclusive);
}

bool CTransactionAdd::AddCallStep(CTransactionAdd* t, StepHandler handler, View view, const CParamManage* params) {
    return AddStep(t, handler, view, 0, params ? params->Base() : nullptr, params ? params->Used() : 0,
                   kStepCallNew, 0);
}

bool CTransactionAdd::PopStep(CTransactionAdd* t) {
    if (!t || t->steps.empty() || t->stepped || t->queued)
        return false;
    // The handler that runs may still read its parameters: keep them until it
    // has returned.
    t->pendingFree = std::move(t->steps.back().params);
    t->steps.pop_back();
    t->stepped = 1;
    return true;
}

void CTransactionAdd::OnTimer() {
    result = kResultTimeOut;
    CTransactionStore::GetInstance().QueueTimeOut(steps.empty() ? 0 : steps.back().kind, this);
    CGameMsg::Instance().PostMsg(kMsgRunTimeOuts, 0, 0);
}

bool CTransactionAdd::RestartTimeOut() {
    if (timeOutSeconds && timeOutOneShot)
        return Start(timeOutSeconds, timeOutOneShot != 0);
    return false;
}

bool CTransactionAdd::SetTimeOut(uint32_t seconds, uint8_t oneShot, const char* text) {
    timeOutSeconds = seconds;
    timeOutOneShot = oneShot;
    if (text && text != name) {
        std::strncpy(name, text, sizeof(name) - 1);
        name[sizeof(name) - 1] = 0;
    }
    return Start(seconds, oneShot != 0);
}

// ---------------------------------------------------------------------- views

namespace {
int g_spareResult = 0;
}

bool CBaseTransaction::PushCall(StepHandler handler, View view, const CParamManage* params) {
    CTransactionAdd* t = Current();
    if (!t) {
        AssertThings();
        return false;
    }
    return CTransactionAdd::AddCallStep(t, handler, view, params);
}

bool CBaseTransaction::PushWait(StepHandler handler, View view, int kind, const CParamManage* params,
                                bool exclusive) {
    CTransactionAdd* t = Current();
    if (!t) {
        AssertThings();
        return false;
    }
    return CTransactionAdd::AddWaitStep(t, handler, view, kind, params, exclusive ? 1 : 0);
}

bool CBaseTransaction::PopStep() {
    CTransactionAdd* t = Current();
    if (!t) {
        AssertThings();
        return false;
    }
    return CTransactionAdd::PopStep(t);
}

bool CBaseTransaction::WaitAgain() {
    CTransactionAdd* t = Current();
    if (!t || t->steps.empty()) {
        AssertThings();
        return false;
    }
    t->stepped = 1;
    t->steps.back().state = kStepWaiting;
    return true;
}

void CBaseTransaction::SetResult(int code) {
    CTransactionAdd* t = Current();
    if (!t) {
        AssertThings();
        return;
    }
    t->result = code;
}

int& CBaseTransaction::GetResult() {
    CTransactionAdd* t = Current();
    if (!t) {
        AssertThings();
        return g_spareResult;
    }
    return t->result;
}

int CBaseTransaction::GetState() {
    CTransactionAdd* t = Current();
    if (!t) {
        AssertThings();
        return kStateNotRun;
    }
    return t->state;
}

bool CBaseTransaction::RestartTimeOut() {
    CTransactionAdd* t = Current();
    if (!t) {
        AssertThings();
        return false;
    }
    return t->RestartTimeOut();
}

bool CBaseTransaction::SetTimeOut(uint32_t seconds, uint8_t oneShot) {
    CTransactionAdd* t = Current();
    if (!t) {
        AssertThings();
        return false;
    }
    return t->SetTimeOut(seconds, oneShot, t->name);
}

bool CBaseTransaction::StopTimeOut() {
    CTransactionAdd* t = Current();
    if (!t) {
        AssertThings();
        return false;
    }
    return t->Stop();
}

bool CBaseTransaction::SetTimeOutLeft(uint32_t seconds) {
    CTransactionAdd* t = Current();
    if (!t) {
        AssertThings();
        return false;
    }
    return t->SetLeft(seconds);
}

uint32_t CBaseTransaction::GetElapsed() {
    CTransactionAdd* t = Current();
    if (!t) {
        AssertThings();
        return 0;
    }
    return plat::tickCount() - t->created;
}

uint32_t CBaseTransaction::GetReceivedBytes() {
    CTransactionAdd* t = Current();
    if (!t) {
        AssertThings();
        return 0;
    }
    return t->receivedBytes;
}

uint8_t* CBaseTransaction::GetParamBlock() {
    CTransactionAdd* t = Current();
    if (!t) {
        AssertThings();
        return nullptr;
    }
    return t->ParamBlock();
}

bool CNetListenerMgr::Park() {
    CTransactionAdd* t = Current();
    if (!t) {
        AssertThings();
        return false;
    }
    if (!CTransactionStore::GetInstance().ParkedListPush(t))
        return false;
    t->stepped = 1;
    t->queued = 1;
    return true;
}

CParamManage* CNetTransaction::GetParam() {
    CTransactionAdd* t = Current();
    if (!t) {
        AssertThings();
        return nullptr;
    }
    return t->state == kStepWoken ? t->replyReader.get() : t->stepReader.get();
}

CBaseTransaction& CTransactionList::ViewOf(View v) {
    switch (v) {
        case View::Listener: return static_cast<CNetListenerMgr&>(*this);
        case View::Request: return static_cast<CRequestMgr&>(*this);
        case View::UI: return static_cast<CUITransaction&>(*this);
        case View::Net: return static_cast<CNetTransaction&>(*this);
        case View::Data: return static_cast<CDataTransaction&>(*this);
        case View::Wait: return static_cast<CWaitList&>(*this);
    }
    return static_cast<CNetTransaction&>(*this);
}

// ---------------------------------------------------------------------- store

CTransactionStore& CTransactionStore::GetInstance() {
    EnsureTimerRegistry();  // the transactions' timers outlive the store
    static CTransactionStore store;
    return store;
}

CTransactionStore::~CTransactionStore() {
    for (auto& kv : waiting_)
        for (CTransactionAdd* t : kv.second)
            Destroy(t);
    waiting_.clear();
    timeOuts_.clear();
    for (CTransactionAdd* t : waitList_)
        Destroy(t);
    waitList_.clear();
    for (CTransactionAdd* t : parked_)
        Destroy(t);
    parked_.clear();
}

void CTransactionStore::Destroy(CTransactionAdd* t) { delete t; }

int CTransactionStore::TunnelOfKind(int kind) {
    if (kind == kReplyAuth)
        return 1;
    if (kind == kReplyChannelList || kind == kReplyLobbyOnlineNum ||
        (kind >= kLobbyReplyFirst && kind <= kLobbyReplyLast))
        return 2;
    if (kind >= kRoomReplyFirst && kind <= kRoomReplyLast)
        return 3;
    return 0;
}

void CTransactionStore::PushNetTransaction(const CParamManage* params, int kind, StepHandler handler, View view) {
    NetItem item{handler, view, kind, {}};
    if (params && params->Used())
        item.data.assign(params->Base(), params->Base() + params->Used());
    {
        CMutexLock hold(lockB_);
        netItems_.push_back(std::move(item));
    }
    CGameMsg::Instance().PostMsg(kMsgRunNetItems, 0, 0);
}

void CTransactionStore::PushConnEvent(int lowKind, int highKind, int code, bool fail) {
    connEvents_.push_back({lowKind, highKind, code, fail});
    CGameMsg::Instance().PostMsg(kMsgRunConnEvents, 0, 0);
}

void CTransactionStore::Submit(CTransactionAdd* t) {
    if (!t)
        return;
    if (t->steps.empty()) {
        Destroy(t);
        return;
    }
    AfterRun(t);
}

bool CTransactionStore::CanWait(CTransactionAdd* t) {
    Step* s = t->Top();
    if (!s || s->state != kStepWaiting)
        return false;
    bool up = true;
    switch (TunnelOfKind(s->kind)) {
        case 1: up = authUp.load(); break;
        case 2: up = lobbyUp.load(); break;
        case 3: up = roomUp.load(); break;
        default: break;
    }
    if (!up) {
        t->result = kResultNotConnected;
        return false;
    }
    return true;
}

bool CTransactionStore::StartWaiting(CTransactionAdd* t) {
    Step* s = t->Top();
    if (!s)
        return false;
    if (s->kind == 0)
        return true;
    if (!RegisterWaiting(t, s->kind, s->exclusive != 0))
        return false;
    t->queued = 1;
    return true;
}

bool CTransactionStore::RegisterWaiting(CTransactionAdd* t, int kind, bool exclusive) {
    if (kind == 0)
        AssertThings();
    if (!t || t->steps.empty())
        return false;
    std::list<CTransactionAdd*> dropped;
    {
        CMutexLock hold(lockA_);
        std::list<CTransactionAdd*>& list = waiting_[kind];
        if (exclusive)
            dropped.swap(list);
        list.push_back(t);
    }
    for (CTransactionAdd* old : dropped)
        Destroy(old);
    return true;
}

bool CTransactionStore::AddToWaitList(CTransactionAdd* t) {
    if (!WaitListPush(t))
        return false;
    t->queued = 1;
    CGameMsg::Instance().PostMsg(kMsgRunWaitList, 0, 0);
    return true;
}

bool CTransactionStore::WaitListPush(CTransactionAdd* t) {
    if (!t || t->steps.empty() || t->queued)
        return false;
    CMutexLock hold(lockD_);
    waitList_.push_back(t);
    return true;
}

bool CTransactionStore::ParkedListPush(CTransactionAdd* t) {
    if (!t || t->steps.empty() || t->queued)
        return false;
    CMutexLock hold(lockE_);
    parked_.push_back(t);
    return true;
}

void CTransactionStore::QueueTimeOut(int kind, CTransactionAdd* t) {
    CMutexLock hold(lockC_);
    timeOuts_.push_back({kind, t});
}

void CTransactionStore::ForgetTimeOuts(CTransactionAdd* t) {
    CMutexLock hold(lockC_);
    timeOuts_.remove_if([t](const TimeOutItem& i) { return i.t == t; });
}

void CTransactionStore::ClearAll() {
    std::list<CTransactionAdd*> doomed;
    {
        CMutexLock hold(lockA_);
        for (auto& kv : waiting_)
            doomed.splice(doomed.end(), kv.second);
        waiting_.clear();
    }
    for (CTransactionAdd* t : doomed)
        Destroy(t);
    CMutexLock hold(lockC_);
    timeOuts_.clear();
}

void CTransactionStore::ClearParked() {
    std::list<CTransactionAdd*> doomed;
    {
        CMutexLock hold(lockE_);
        doomed.swap(parked_);
    }
    for (CTransactionAdd* t : doomed)
        Destroy(t);
}

void CTransactionStore::ClearQueued() {
    std::list<CTransactionAdd*> doomed;
    {
        CMutexLock hold(lockD_);
        doomed.swap(waitList_);
    }
    for (CTransactionAdd* t : doomed)
        Destroy(t);
    {
        CMutexLock hold(lockB_);
        netItems_.clear();
    }
    connEvents_.clear();
}

bool CTransactionStore::ParkedListRelease() {
    std::list<CTransactionAdd*> doomed;
    {
        CMutexLock hold(lockE_);
        for (CTransactionAdd* t : parked_) {
            t->queued = 0;
            t->stepped = 0;
            if (t->steps.empty() || WaitsForNothing(t))
                doomed.push_back(t);
            else if (CanWait(t))
                StartWaiting(t);
            else
                AddToWaitList(t);
        }
        parked_.clear();
    }
    for (CTransactionAdd* t : doomed)
        Destroy(t);
    return true;
}

// A top step that waits for kind 0 (a call step that asked to wait again,
// as a reply's own handler may) can never be woken: no reply has kind 0 and
// nothing registers it, so the transaction would be lost.
bool CTransactionStore::WaitsForNothing(CTransactionAdd* t) {
    const Step* s = t->Top();
    return s && s->state == kStepWaiting && s->kind == 0;
}

void CTransactionStore::AfterRun(CTransactionAdd* t) {
    if (t->steps.empty() || (!t->queued && WaitsForNothing(t))) {
        Destroy(t);
        return;
    }
    if (t->queued)
        return;  // parked (or otherwise handed over) during its run
    if (CanWait(t)) {
        StartWaiting(t);
    } else {
        AddToWaitList(t);
    }
}

void CTransactionStore::RunTransaction(CTransactionList& views, CTransactionAdd* t) {
    ViewContext& ctx = views.Context();
    ctx.current = t;
    for (;;) {
        t->queued = 0;
        t->stepped = 0;
        Step* s = t->Top();
        t->state = s->state;
        if (s->state == kStepCallNew)
            s->state = kStepCallRun;
        if (!s->handler) {
            if (t->result == kResultTimeOut && s->kind != 0) {
                t->result = 0;
                t->RestartTimeOut();
            }
        } else if (!(t->state == kStepWaiting || (s->kind != 0 && t->result != 0))) {
            StepHandler handler = s->handler;
            const View view = s->view;
            CParamManage* reader = nullptr;
            if (!s->params.empty()) {
                t->stepReader.reset(new CParamManage());
                t->stepReader->Attach(s->params.data(), static_cast<uint32_t>(s->params.size()));
                reader = t->stepReader.get();
            }
            handler(views.ViewOf(view), reader);
            t->stepReader.reset();
        }
        CTransactionAdd::PopStep(t);
        t->pendingFree.clear();
        t->pendingFree.shrink_to_fit();
        if (t->steps.empty() || t->queued)
            break;
        if (t->result != 0)
            continue;
        if (!CanWait(t))
            continue;
        break;
    }
    t->replyReader.reset();
    ctx.current = nullptr;
}

void CTransactionStore::RunWaitList(CTransactionList& views) {
    CMutexLock hold(lockD_);
    while (!waitList_.empty()) {
        CTransactionAdd* t = waitList_.front();
        waitList_.pop_front();
        RunTransaction(views, t);
        AfterRun(t);
    }
}

void CTransactionStore::RunNetItems(CTransactionList& views) {
    std::list<NetItem> items;
    {
        CMutexLock hold(lockB_);
        items.swap(netItems_);
    }
    for (NetItem& item : items) {
        const uint32_t size = static_cast<uint32_t>(item.data.size());
        std::list<CTransactionAdd*> woken;
        bool hadEntry = false;
        {
            CMutexLock hold(lockA_);
            auto it = waiting_.find(item.kind);
            if (it != waiting_.end()) {
                hadEntry = true;
                woken.swap(it->second);
                waiting_.erase(it);
            } else if (item.handler) {
                // An item without a handler only serves waiters.
                CTransactionAdd* t = CTransactionAdd::Create(nullptr, 0);
                if (t) {
                    CTransactionAdd::AddStep(t, item.handler, item.view, 0,
                                             item.data.empty() ? nullptr : item.data.data(), size, kStepCallNew,
                                             0);
                    AfterRun(t);
                }
            }
        }
        if (!hadEntry)
            continue;
        for (CTransactionAdd* t : woken) {
            t->receivedBytes += size;
            t->replyKind = item.kind;
            t->replyReader.reset(new CParamManage());
            t->replyReader->Attach(item.data.empty() ? nullptr : item.data.data(), size);
            t->steps.back().state = kStepWoken;
            RunTransaction(views, t);
            AfterRun(t);
        }
    }
}

void CTransactionStore::RunTimeOuts(CTransactionList& views) {
    CMutexLock holdC(lockC_);
    while (!timeOuts_.empty()) {
        TimeOutItem item = timeOuts_.front();
        timeOuts_.pop_front();
        bool found = false;
        {
            CMutexLock holdA(lockA_);
            auto it = waiting_.find(item.kind);
            if (it != waiting_.end()) {
                LOG_AT(LOG_ERROR, "%d is time out!", item.kind);
                auto pos = std::find(it->second.begin(), it->second.end(), item.t);
                if (pos != it->second.end()) {
                    found = true;
                    it->second.erase(pos);
                    if (it->second.empty())
                        waiting_.erase(it);
                }
            }
        }
        if (!found)
            continue;
        CTransactionAdd* t = item.t;
        t->replyReader.reset();
        t->replyKind = item.kind;
        t->steps.back().state = kStepWoken;
        RunTransaction(views, t);
        AfterRun(t);
    }
}

void CTransactionStore::RunConnEvents(CTransactionList& views) {
    while (!connEvents_.empty()) {
        const ConnEvent ev = connEvents_.front();
        connEvents_.pop_front();
        // Take the matching entries out first: what the failed transactions
        // register while they unwind belongs to a later event.
        std::vector<std::pair<int, std::list<CTransactionAdd*>>> hit;
        {
            CMutexLock hold(lockA_);
            for (auto it = waiting_.begin(); it != waiting_.end();) {
                if (it->first > ev.low && it->first < ev.high) {
                    hit.emplace_back(it->first, std::move(it->second));
                    it = waiting_.erase(it);
                } else {
                    ++it;
                }
            }
        }
        for (auto& entry : hit) {
            for (CTransactionAdd* t : entry.second) {
                if (!ev.fail) {
                    Destroy(t);
                    continue;
                }
                t->replyKind = entry.first;
                t->result = kResultNotConnected;
                t->replyReader.reset();
                t->steps.back().state = kStepWoken;
                RunTransaction(views, t);
                AfterRun(t);
            }
        }
    }
}

size_t CTransactionStore::WaitingCount(int kind) {
    CMutexLock hold(lockA_);
    auto it = waiting_.find(kind);
    return it == waiting_.end() ? 0 : it->second.size();
}

size_t CTransactionStore::WaitListCount() {
    CMutexLock hold(lockD_);
    return waitList_.size();
}

size_t CTransactionStore::ParkedCount() {
    CMutexLock hold(lockE_);
    return parked_.size();
}

size_t CTransactionStore::NetItemCount() {
    CMutexLock hold(lockB_);
    return netItems_.size();
}

}  // namespace ac
