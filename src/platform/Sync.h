// Threads, locks, events and clocks.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace plat {

// A critical section: recursive, so that a thread holding it may take it again.
// Meets the Lockable requirements (std::lock_guard, std::unique_lock).
class CriticalSection {
public:
    void lock() { m_.lock(); }
    void unlock() { m_.unlock(); }
    bool try_lock() { return m_.try_lock(); }

private:
    std::recursive_mutex m_;
};

constexpr uint32_t kInfinite = 0xFFFFFFFFu;

// An event object: auto-reset (a successful wait clears it) or manual-reset
// (it stays set until reset()).
class Event {
public:
    explicit Event(bool manualReset = false, bool initiallySet = false);
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void set();
    void reset();
    // Waits until the event is set or `ms` milliseconds have passed
    // (kInfinite: no limit). Returns true when the event was set.
    bool wait(uint32_t ms = kInfinite);
    bool isSet() const;

private:
    mutable std::mutex m_;
    std::condition_variable cv_;
    bool manual_;
    bool set_;
};

// Milliseconds since an arbitrary start on a monotonic clock, 32 bits, wraps
// after about 49.7 days (compare with unsigned subtraction).
uint32_t tickCount();

// Suspends the calling thread for `ms` milliseconds.
void sleepMs(uint32_t ms);

// The kernel's id of the calling thread.
uint32_t currentThreadId();

// The process id.
uint32_t currentProcessId();

}  // namespace plat
