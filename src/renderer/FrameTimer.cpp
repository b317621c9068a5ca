#include "renderer/FrameTimer.h"

#include <chrono>
#include <cmath>
#include <thread>

namespace glimmer {
namespace {

class SystemClock final : public FrameClock {
public:
    uint32_t now() override {
        auto t = std::chrono::steady_clock::now().time_since_epoch();
        return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(t).count());
    }
    void sleep(uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
};

// a is after b on the wrapping clock.
bool after(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) > 0; }

}  // namespace

FrameClock& systemClock() {
    static SystemClock clock;
    return clock;
}

void FrameTimer::setRate(float fps) {
    int32_t whole = (fps >= 1.0f && fps <= static_cast<float>(kMaxFps)) ? static_cast<int32_t>(fps) : kDefaultFps;
    fps_ = whole;
    periodMs_ = static_cast<float>(1000.0 / whole);
}

void FrameTimer::tick() {
    uint32_t n = ++tickCount_;
    uint32_t now;
    int elapsed = 0;
    if (firstTick_) {
        now = clock_.now();
        windowStart_ = lastFire_ = now;
        firstTick_ = false;
        fire_ = true;
    } else {
        // Frame n of a window is due at n periods, truncated: worked out in
        // whole milliseconds, since a product of the rounded float period
        // falls just short of whole values (3 x 16.666666 gives 49, not 50)
        // and brings frames 1 ms early. Frame fps ends the window exactly.
        const uint32_t deadline =
            windowStart_ + static_cast<uint32_t>(uint64_t{kWindowMs} * n / static_cast<uint32_t>(fps_));
        now = clock_.now();
        if (dropLateFrames_ && after(now, deadline)) {
            fire_ = false;
        } else {
            while (after(deadline, now)) {
                clock_.sleep(1);
                now = clock_.now();
            }
            elapsed = static_cast<int>(now - lastFire_);
            lastFire_ = now;
            fire_ = true;
        }
        if (now - windowStart_ >= kWindowMs) {
            windowStart_ = now - windowStart_ <= kWindowMs + kStallSlackMs ? windowStart_ + kWindowMs : now;
            tickCount_ = 0;
        }
    }
    if (fire_ && listener_)
        listener_->onTimer(elapsed);
}

}  // namespace glimmer
