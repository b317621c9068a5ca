/*
 * Runs a worker that takes posted messages one at a time and handles them outside the lock.
 * Message nodes circulate by splicing: from pool_ to queue_ when posted, to the worker's own list
 * when taken, and back to pool_ on its next pass. Messages posted while no worker runs stay queued
 * until Start.
 */
#include "ThreadMgr.h"

#include <system_error>

namespace sonmod {

namespace {
constexpr uint32_t kBaseIdleMs = 50;
}

// A derived class must call Stop in its own destructor: by now its overrides are gone.
CThreadMgr::~CThreadMgr() { Stop(); }

bool CThreadMgr::Start() {
    if (IsRunning())
        return true;
    // Assigning to a std::thread that is still joinable would terminate the program.
    if (thread_.joinable())
        thread_.join();  // it has ended
    stop_.store(false);
    // Set before the thread exists, so that it cannot overwrite the false a quickly ending worker
    // stores.
    running_.store(true, std::memory_order_release);
    try {
        thread_ = std::thread([this] { run(); });
    } catch (const std::system_error&) {
        running_.store(false);
        return false;
    }
    return true;
}

std::list<ThreadMsg>::iterator CThreadMgr::node() {
    if (pool_.empty())
        pool_.emplace_back();
    queue_.splice(queue_.end(), pool_, pool_.begin());
    return std::prev(queue_.end());
}

void CThreadMgr::enqueue(bool signal, int id, uintptr_t wparam, uintptr_t lparam, std::string* text) {
    {
        std::lock_guard<std::mutex> g(m_);
        auto n = node();
        // A pooled node still holds its last message, so every field is rewritten.
        n->signal = signal;
        n->id = id;
        n->wparam = wparam;
        n->lparam = lparam;
        if (text)
            n->text = std::move(*text);
        else
            n->text.clear();
    }
    posted_.set();
}

void CThreadMgr::PostMsg(int id, uintptr_t wparam, uintptr_t lparam) {
    enqueue(false, id, wparam, lparam, nullptr);
}

void CThreadMgr::PostText(int id, std::string text, uintptr_t wparam, uintptr_t lparam) {
    enqueue(false, id, wparam, lparam, &text);
}

// Must not be called on the worker, which would then wait for itself forever.
void CThreadMgr::PostAndWait(int id, uintptr_t wparam, uintptr_t lparam) {
    // Only this thread starts and stops the worker, so a running worker
    // handles the message (and a stopped one will, unsignalled, once started).
    const bool wait = IsRunning();
    enqueue(wait, id, wparam, lparam, nullptr);
    if (wait)
        handled_.wait(plat::kInfinite);
}

// The worker ends after its current pass; messages still queued are kept for the next Start.
void CThreadMgr::Stop() {
    stop_.store(true, std::memory_order_release);
    if (thread_.joinable())
        thread_.join();
    running_.store(false, std::memory_order_release);
}

size_t CThreadMgr::Pending() {
    std::lock_guard<std::mutex> g(m_);
    return queue_.size();
}

void CThreadMgr::OnIdle() { plat::sleepMs(kBaseIdleMs); }

void CThreadMgr::run() {
    OnStart();
    std::list<ThreadMsg> taken;
    while (true) {
        {
            std::lock_guard<std::mutex> g(m_);
            if (!taken.empty())
                pool_.splice(pool_.end(), taken);
            if (!queue_.empty())
                taken.splice(taken.end(), queue_, queue_.begin());
        }
        // Id 0 is treated as idle: OnMessage does not see it and handled_ is not set, so it cannot
        // be used with PostAndWait.
        if (taken.empty() || taken.front().id == 0) {
            OnIdle();
        } else {
            ThreadMsg& msg = taken.front();
            OnMessage(msg);
            if (msg.signal)
                handled_.set();
        }
        if (stop_.load(std::memory_order_acquire))
            break;
    }
    std::lock_guard<std::mutex> g(m_);
    pool_.splice(pool_.end(), taken);
    running_.store(false, std::memory_order_release);
}

}  // namespace sonmod
