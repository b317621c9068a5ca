// The player's message window on the thread that initialised it: the
// graph's event message (0x414) and the one-second end-time timer (1986).
//
// Thread contract: made, used and destroyed on that thread; its procedure
// runs only while the thread dispatches its queue's messages.
#pragma once

#include <cstdint>

namespace player {

constexpr uint32_t kEndTimer = 1986;
constexpr uint32_t kEndTimerPeriodMs = 1000;
constexpr uint32_t kCloseMessage = 0x0010;

// What the window asks of the player it serves.
class PlayerWindowHost {
public:
    virtual double GetCurPos() = 0;
    virtual bool Pause() = 0;
    virtual bool SetCurPos(double seconds) = 0;
    virtual bool Play() = 0;
    virtual bool IsLoop() = 0;
    // Ends playback itself: stop without STATUS_STOP, then STATUS_PLAYEND.
    virtual bool EndPlay() = 0;
    virtual int GetGraphEvent() = 0;
    virtual void RaiseStatus(int status) = 0;

protected:
    ~PlayerWindowHost() = default;
};

class CPlayerWnd {
public:
    CPlayerWnd();
    ~CPlayerWnd();
    CPlayerWnd(const CPlayerWnd&) = delete;
    CPlayerWnd& operator=(const CPlayerWnd&) = delete;

    uint32_t GetHandle() const { return window_; }
    // (Re)starts the timer when `end` is above 0.
    void SetTimer(double start, double end);
    bool timerRunning() const { return timerRunning_; }

private:
    static intptr_t procedure(void* context, uint32_t window, uint32_t message, uintptr_t wparam, intptr_t lparam);
    void onTimer();
    void stopTimer();

    uint32_t window_ = 0;
    double start_ = 0;
    double end_ = 0;
    PlayerWindowHost* player_ = nullptr;  // borrowed; known from the first event message
    bool timerRunning_ = false;
};

}  // namespace player
