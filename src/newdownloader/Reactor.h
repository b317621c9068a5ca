// The socket reactor of one download manager: waits in poll() on the task
// sockets and on a wake-up descriptor, hands readiness to the sockets, and
// once a second ends the sockets that have been idle too long.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include <poll.h>

namespace HttpDownloader {

class CTCPSocket;

// Milliseconds on a monotonic clock, 32 bits (compare by unsigned
// difference). Tests hand in their own.
using TickClock = std::function<uint32_t()>;

constexpr uint32_t kIdleTimeoutMs = 600000;  // a socket silent this long is ended
constexpr uint32_t kIdleCheckMs = 1000;      // how often the idle check runs

// Used from the worker thread only, except wake(), which any thread may call.
class Reactor {
public:
    enum Set : unsigned { kReadSet = 1, kWriteSet = 2 };

    explicit Reactor(TickClock clock = TickClock());
    ~Reactor();
    Reactor(const Reactor&) = delete;
    Reactor& operator=(const Reactor&) = delete;

    // False when the wake-up descriptor could not be made.
    bool valid() const { return wakeFd_ >= 0; }

    // Watches the socket for `set` (readability or writability).
    void AddInfo2Map(CTCPSocket* s, Set set);
    // Stops watching for writability; a socket in neither set leaves the map.
    void DelWriteInfo(CTCPSocket* s);
    // Stops watching the socket (null: nothing).
    void DelInfo2Map(CTCPSocket* s);

    // One cycle: waits at most `timeoutMs` (-1: until something happens) for
    // the sockets and the wake-up, calls OnWrite before OnRead of each ready
    // socket, then runs the idle check when it is due. Returns -1 when poll
    // failed (an interruption is not a failure), else 0.
    int RunOnce(int timeoutMs);
    // How long the next cycle may wait: until the next idle check while
    // sockets are watched, else without limit.
    int waitLimitMs() const;
    // Makes the current or next wait return at once. Any thread.
    void wake();

    uint32_t now() const { return clock_ ? clock_() : systemTick(); }
    size_t size() const { return socketMap_.size(); }
    void setReserved(int value) { reservedValue_ = value; }

private:
    struct Entry {
        CTCPSocket* socket;
        unsigned sets;
    };
    static uint32_t systemTick();
    void idleCheck();
    void drainWake();

    std::map<int, Entry> socketMap_;  // by socket handle, ascending
    int wakeFd_ = -1;
    int reservedValue_ = 0;
    TickClock clock_;
    bool checked_ = false;  // the first cycle has stored lastIdleCheck_
    uint32_t lastIdleCheck_ = 0;
    std::vector<pollfd> fds_;          // reused by every cycle
    std::vector<CTCPSocket*> polled_;  // the socket of fds_[i + 1]
    std::vector<CTCPSocket*> idleCopy_;
};

}  // namespace HttpDownloader
