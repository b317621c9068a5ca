/*
 * Implements Event from a mutex, a condition variable and a flag, next to thin wrappers for clock,
 * sleep and kernel ids. The flag is changed and tested under the same mutex, so a set() made
 * before a wait is remembered.
 */
#include "platform/Sync.h"

#include <chrono>
#include <thread>

#include <sys/syscall.h>
#include <unistd.h>

namespace plat {

Event::Event(bool manualReset, bool initiallySet) : manual_(manualReset), set_(initiallySet) {}

void Event::set() {
    {
        std::lock_guard<std::mutex> g(m_);
        set_ = true;
    }
    // A manual-reset flag stays up for all waiters; an auto-reset one can be taken by a single
    // thread, so waking more would be useless.
    if (manual_)
        cv_.notify_all();
    else
        cv_.notify_one();
}

void Event::reset() {
    std::lock_guard<std::mutex> g(m_);
    set_ = false;
}

bool Event::wait(uint32_t ms) {
    std::unique_lock<std::mutex> lk(m_);
    auto ready = [this] { return set_; };
    if (ms == kInfinite)
        cv_.wait(lk, ready);
    else if (!cv_.wait_for(lk, std::chrono::milliseconds(ms), ready))
        return false;
    // The lock is held again here, so no second waiter can take the same set().
    if (!manual_)
        set_ = false;
    return true;
}

bool Event::isSet() const {
    std::lock_guard<std::mutex> g(m_);
    return set_;
}

uint32_t tickCount() {
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void sleepMs(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

uint32_t currentThreadId() { return static_cast<uint32_t>(::syscall(SYS_gettid)); }

uint32_t currentProcessId() { return static_cast<uint32_t>(::getpid()); }

}  // namespace plat
