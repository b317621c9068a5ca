// Frame pacing: frames are due at fixed points of one-second windows, and a
// frame whose point has passed is dropped rather than drawn late.
#pragma once

#include <cstdint>

namespace glimmer {

// Milliseconds on a wrapping 32-bit clock, and a pause; injected so that tests
// run frames without waiting.
class FrameClock {
public:
    virtual ~FrameClock() = default;
    virtual uint32_t now() = 0;
    virtual void sleep(uint32_t ms) = 0;
};

// The steady clock of the process.
FrameClock& systemClock();

class ITimerListener {
public:
    virtual ~ITimerListener() = default;
    virtual void onTimer(int elapsedMs) = 0;
};

constexpr int32_t kDefaultFps = 60;
constexpr int32_t kMaxFps = 1000;
constexpr uint32_t kWindowMs = 1000;
constexpr uint32_t kStallSlackMs = 16;  // a window ending this late still follows on

// Used by the render thread only.
class FrameTimer {
public:
    explicit FrameTimer(FrameClock& clock) : clock_(clock) {}

    void setListener(ITimerListener* listener) { listener_ = listener; }
    // The layout's rate, truncated; a rate outside 1..1000 gives 60.
    void setRate(float fps);
    // One pass of the run loop without a command: waits for the next frame's
    // deadline and fires it, or drops it when the deadline has passed.
    void tick();

    int32_t fps() const { return fps_; }
    float periodMs() const { return periodMs_; }
    uint32_t windowStart() const { return windowStart_; }

private:
    FrameClock& clock_;
    ITimerListener* listener_ = nullptr;
    uint32_t windowStart_ = 0;
    uint32_t lastFire_ = 0;
    float periodMs_ = 1000.0f / kDefaultFps;
    bool fire_ = false;
    bool dropLateFrames_ = true;
    bool firstTick_ = true;
    int32_t fps_ = kDefaultFps;
    uint32_t tickCount_ = 0;
};

}  // namespace glimmer
