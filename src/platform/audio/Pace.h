// The clock that paces the file and null devices: they have no sound card to
// keep time for them, so each block waits on a pace before it moves.
//
// realTimePace runs at the speed of a sound card (or a multiple of it, so that
// tests of long audio stay short), freePace never waits (a stream moves as
// fast as its caller), and ManualPace moves only when a test advances it.
//
// Thread contract: every member may be called from any thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

namespace plat::audio {

class Pace {
public:
    virtual ~Pace() = default;
    // Microseconds on this pace's clock, from an arbitrary start.
    virtual int64_t nowUs() = 0;
    // Waits until nowUs() >= deadlineUs or `cancel` is set (whoever sets it
    // then calls wake()). True when the deadline was reached.
    virtual bool waitUntil(int64_t deadlineUs, const std::atomic<bool>& cancel) = 0;
    // Wakes every waiter so that it looks at its cancel flag again.
    virtual void wake() = 0;
};

// A sound card's clock, `speed` times as fast (1.0: real time).
std::shared_ptr<Pace> realTimePace(double speed = 1.0);

// Never waits: the time is always past every deadline.
std::shared_ptr<Pace> freePace();

// A clock that stands still until advance() moves it.
class ManualPace : public Pace {
public:
    int64_t nowUs() override;
    bool waitUntil(int64_t deadlineUs, const std::atomic<bool>& cancel) override;
    void wake() override;
    void advanceUs(int64_t us);
    // How many waits have begun since the pace was made.
    int64_t waitsBegun();
    // Waits up to `timeoutMs` until at least `count` waits have begun (tests
    // use it to know that a stream has come to a block it must wait for).
    bool awaitWaits(int64_t count, int timeoutMs = 5000);

private:
    std::mutex m_;
    std::condition_variable cv_;
    int64_t now_ = 0;
    int64_t begun_ = 0;
};

}  // namespace plat::audio
