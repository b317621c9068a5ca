/*
 * Keeps one locked registry of running timers and moves each of them on by one tick per RunTimers
 * call. Start, Stop and SetLeft edit a timer's entry under the registry's lock, and RunTimers
 * fires the due timers through OnTimer. A second map owns the timers that are known by id; firing
 * one of those only posts a game message with its id.
 */
#include "Timer.h"

#include "GameMsg.h"

#include <memory>
#include <vector>

namespace ac {

namespace {

struct TimerEntry {
    uint32_t count = 0;
    uint32_t period = 0;
    bool oneShot = false;
};

struct Registry {
    CMutex lock;
    std::map<CTimerBase*, TimerEntry> timers;
};

Registry& registry() {
    static Registry r;
    return r;
}

struct TimerMgr {
    std::map<int, std::unique_ptr<CTimer>> timers;
};

TimerMgr& GetTimerMgr() {
    registry();  // made first, so that it outlives the timers
    static TimerMgr m;
    return m;
}

}  // namespace

void EnsureTimerRegistry() { registry(); }

CTimerBase::~CTimerBase() {
    // Stop and a one-shot firing clear running_ together with the entry, so a timer that is not
    // running has nothing to erase here.
    if (running_) {
        Registry& r = registry();
        CMutexLock hold(r.lock);
        r.timers.erase(this);
        running_ = 0;
    }
}

bool CTimerBase::Start(uint32_t periodTicks, bool oneShot) {
    Registry& r = registry();
    CMutexLock hold(r.lock);
    // Finds the entry or makes it, so starting a running timer resets it and never adds a second
    // one.
    TimerEntry& e = r.timers[this];
    e.count = 0;
    e.period = periodTicks;
    e.oneShot = oneShot;
    running_ = 1;
    return true;
}

bool CTimerBase::Stop() {
    Registry& r = registry();
    CMutexLock hold(r.lock);
    running_ = 0;
    return r.timers.erase(this) != 0;
}

bool CTimerBase::SetLeft(uint32_t ticks) {
    Registry& r = registry();
    CMutexLock hold(r.lock);
    auto it = r.timers.find(this);
    if (it == r.timers.end())
        return false;
    // With period 10 and ticks 3 the count becomes 7, and three more ticks reach 10. Ticks above
    // the period wrap to a count that RunTimers reads as negative: 12 gives -2, which needs twelve
    // ticks.
    it->second.count = it->second.period - ticks;
    return true;
}

void RunTimers() {
    Registry& r = registry();
    CMutexLock hold(r.lock);
    // A firing timer's callback may start or stop timers: walk a snapshot and
    // look every timer up again before touching it.
    std::vector<CTimerBase*> order;
    order.reserve(r.timers.size());
    for (auto& kv : r.timers)
        order.push_back(kv.first);
    for (CTimerBase* t : order) {
        auto it = r.timers.find(t);
        if (it == r.timers.end())
            continue;
        TimerEntry& e = it->second;
        e.count += 1;
        // The signed comparison is what makes the wrapped counts of SetLeft work. A period of 0
        // fires on each tick, as 1 does.
        if (static_cast<int32_t>(e.count) >= static_cast<int32_t>(e.period)) {
            const bool oneShot = e.oneShot;
            // Reset before the callback, so that a Start or SetLeft made inside OnTimer is not
            // overwritten afterwards.
            e.count = 0;
            if (oneShot) {
                // The erase ends the life of e, which is why the flag was copied. Erasing before
                // OnTimer lets the callback start the same timer again.
                r.timers.erase(it);
                t->running_ = 0;
            }
            t->OnTimer();
        }
    }
}

size_t RegisteredTimerCount() {
    Registry& r = registry();
    CMutexLock hold(r.lock);
    return r.timers.size();
}

void CTimer::OnTimer() { CGameMsg::Instance().PostMsg(kMsgTimer, id_, 0); }

void StartLogicTimer(int id, uint32_t periodSeconds, bool oneShot, bool fireNow) {
    if (fireNow)
        CGameMsg::Instance().PostMsg(kMsgTimer, id, 0);
    auto& timers = GetTimerMgr().timers;
    auto it = timers.find(id);
    if (it == timers.end()) {
        auto timer = std::make_unique<CTimer>(id);
        // The registry's key is the timer's heap address, which moving the unique_ptr into the map
        // does not change.
        timer->Start(periodSeconds, oneShot);
        timers.emplace(id, std::move(timer));
        return;
    }
    if (it->second->Running())
        it->second->Stop();
    it->second->Start(periodSeconds, oneShot);
}

void StopLogicTimer(int id) {
    auto& timers = GetTimerMgr().timers;
    auto it = timers.find(id);
    if (it != timers.end() && it->second->Running())
        it->second->Stop();
}

CTimer* FindLogicTimer(int id) {
    auto& timers = GetTimerMgr().timers;
    auto it = timers.find(id);
    return it == timers.end() ? nullptr : it->second.get();
}

}  // namespace ac
