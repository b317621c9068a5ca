// A periodic timer for a thread that runs its own loop: the timer sets an
// event at a fixed period and the loop calls processTimer often, which calls
// the listener on the loop's thread when the event fired.
#pragma once

#include "base/BaseApi.h"

#include <cstdint>
#include <memory>

namespace plat {
class WaitableEvent;
}

class BASEKIT_API ITimerListener {
public:
    ITimerListener();
    ITimerListener(const ITimerListener&);
    ITimerListener& operator=(const ITimerListener&);
    virtual ~ITimerListener();
    virtual void onTimer() = 0;
};

class BASEKIT_API CTimerEx {
public:
    CTimerEx();
    ~CTimerEx();
    // Copies share the running timer and its event; the timer stops when one
    // of them kills it, and the event goes with the last copy.
    CTimerEx(const CTimerEx&) = default;
    CTimerEx& operator=(const CTimerEx&) = default;

    void setListener(ITimerListener* listener);
    // Starts a timer with the given period, replacing a running one. A period
    // of 0 starts nothing.
    void setTimer(unsigned long milliseconds);
    void killTimer();
    // Waits at most 10 ms for the timer's event or a message to this thread;
    // calls onTimer when the event ended the wait.
    void processTimer();

private:
    ITimerListener* mpListener;
    std::shared_ptr<plat::WaitableEvent> mpEvent;
    uint32_t mTimerId;
};
