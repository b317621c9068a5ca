/*
 * Implements three clocks behind one interface: steady time scaled by a factor, a clock with no
 * waits, and one moved by hand. A waiter blocks on a condition variable until its deadline or its
 * cancel flag; the flag belongs to the caller, who sets it first and then calls wake().
 */
#include "platform/audio/Pace.h"

#include <chrono>

namespace plat::audio {

namespace {

class RealTimePace : public Pace {
public:
    // A speed of 0 or less becomes 1.0, which keeps the division in waitUntil() valid.
    explicit RealTimePace(double speed) : speed_(speed > 0 ? speed : 1.0) {}

    int64_t nowUs() override { return toPace(Clock::now()); }

    bool waitUntil(int64_t deadlineUs, const std::atomic<bool>& cancel) override {
        std::unique_lock<std::mutex> lock(m_);
        // The deadline is in pace time, so it is divided by the speed: at speed 4 a deadline of
        // 1000000 lies 250000 real microseconds after start_.
        auto until = start_ + std::chrono::microseconds(static_cast<int64_t>(deadlineUs / speed_));
        cv_.wait_until(lock, until, [&] { return cancel.load() || Clock::now() >= until; });
        return !cancel.load() && Clock::now() >= until;
    }

    void wake() override {
        // The cancel flag is set outside this mutex; taking it here keeps the notify from falling
        // between a waiter's check and its sleep.
        std::lock_guard<std::mutex> lock(m_);
        cv_.notify_all();
    }

private:
    using Clock = std::chrono::steady_clock;
    int64_t toPace(Clock::time_point t) const {
        auto us = std::chrono::duration_cast<std::chrono::microseconds>(t - start_).count();
        return static_cast<int64_t>(static_cast<double>(us) * speed_);
    }

    const double speed_;
    const Clock::time_point start_ = Clock::now();
    std::mutex m_;
    std::condition_variable cv_;
};

class FreePace : public Pace {
public:
    int64_t nowUs() override { return 0; }
    bool waitUntil(int64_t, const std::atomic<bool>& cancel) override { return !cancel.load(); }
    void wake() override {}
};

}  // namespace

std::shared_ptr<Pace> realTimePace(double speed) { return std::make_shared<RealTimePace>(speed); }

std::shared_ptr<Pace> freePace() { return std::make_shared<FreePace>(); }

int64_t ManualPace::nowUs() {
    std::lock_guard<std::mutex> lock(m_);
    return now_;
}

bool ManualPace::waitUntil(int64_t deadlineUs, const std::atomic<bool>& cancel) {
    std::unique_lock<std::mutex> lock(m_);
    ++begun_;
    // awaitWaits() sleeps on the same condition variable and looks at begun_.
    cv_.notify_all();
    cv_.wait(lock, [&] { return cancel.load() || now_ >= deadlineUs; });
    return !cancel.load() && now_ >= deadlineUs;
}

void ManualPace::wake() {
    std::lock_guard<std::mutex> lock(m_);
    cv_.notify_all();
}

void ManualPace::advanceUs(int64_t us) {
    std::lock_guard<std::mutex> lock(m_);
    now_ += us;
    cv_.notify_all();
}

int64_t ManualPace::waitsBegun() {
    std::lock_guard<std::mutex> lock(m_);
    return begun_;
}

bool ManualPace::awaitWaits(int64_t count, int timeoutMs) {
    std::unique_lock<std::mutex> lock(m_);
    return cv_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return begun_ >= count; });
}

}  // namespace plat::audio
