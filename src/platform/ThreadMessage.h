// Per-thread message queues, and events a thread can wait on together with
// its queue.
//
// A thread gets its queue on its first call of any function below; messages
// posted to a thread without one are refused. The queue goes with the thread.
// The queues are the process's, not a library's: every library that posts or
// pumps reaches the same ones (they live in the shared platform_state).
#pragma once

#include "platform/Sync.h"

#include <cstdint>

namespace plat {

// An event object (auto-reset or manual-reset) that waitForEventOrMessage can
// watch beside the calling thread's queue. Backed by an eventfd.
class WaitableEvent {
public:
    explicit WaitableEvent(bool manualReset = false, bool initiallySet = false);
    ~WaitableEvent();
    WaitableEvent(const WaitableEvent&) = delete;
    WaitableEvent& operator=(const WaitableEvent&) = delete;

    void set();
    void reset();
    // Waits up to `ms` milliseconds (kInfinite: no limit); true when the event
    // was set. An auto-reset event is cleared by the wait that sees it.
    bool wait(uint32_t ms = kInfinite);

    // Takes the event when set, without waiting (an auto-reset one is cleared).
    bool tryTake();
    int fd() const { return fd_; }

private:
    int fd_;
    bool manual_;
};

struct ThreadMessage {
    uint32_t message = 0;
    uintptr_t wparam = 0;
    intptr_t lparam = 0;
    uint32_t window = 0;  // the message window it is addressed to; 0: the thread itself
};

// Message numbers with a meaning of their own.
constexpr uint32_t kTimerMessage = 0x0113;  // a window's timer is due; wparam: the timer's id
constexpr uint32_t kUserMessage = 0x0400;   // the first number left to the programs

// Appends a message to the queue of the thread `threadId` (currentThreadId()
// of that thread). False when that thread has no queue.
bool postThreadMessage(uint32_t threadId, uint32_t message, uintptr_t wparam = 0, intptr_t lparam = 0);

// Gives the oldest message of the calling thread's queue, removing it when
// `remove` is set; false when the queue is empty.
bool peekThreadMessage(ThreadMessage* msg, bool remove = true);

// Takes the oldest message, waiting up to `ms` milliseconds for one.
bool getThreadMessage(ThreadMessage* msg, uint32_t ms = kInfinite);

// Makes sure the calling thread has its queue, so that others can post to it.
void ensureThreadQueue();

enum class WaitResult { Event, Message, Timeout };

// Waits up to `ms` milliseconds until `event` is set or the calling thread's
// queue holds a message (a message waiting already ends the wait at once).
// The event is looked at first; an auto-reset event is taken by the wait.
// A null event waits for messages only.
WaitResult waitForEventOrMessage(WaitableEvent* event, uint32_t ms);

// Message windows: a procedure bound to the thread that made it. Messages
// posted to a window wait in that thread's queue (with `window` set) and reach
// the procedure when the thread hands them to dispatchMessage. A window's
// timers put a kTimerMessage into the queue when they are due and the queue
// is otherwise empty, one at a time per timer, as long as the window lives.
// Thread contract: create, destroy, the timers and dispatchMessage on the
// window's own thread; postWindowMessage from any thread.
using WindowProc = intptr_t (*)(void* context, uint32_t window, uint32_t message, uintptr_t wparam,
                                intptr_t lparam);

// A new window of the calling thread; its handle is never 0 and not reused.
uint32_t createMessageWindow(WindowProc proc, void* context);
// Removes the window and its timers; messages still queued for it are
// dropped by dispatchMessage.
void destroyMessageWindow(uint32_t window);
// False when the window does not exist (any more).
bool postWindowMessage(uint32_t window, uint32_t message, uintptr_t wparam = 0, intptr_t lparam = 0);
// Starts the timer `id` of the window, or restarts it with the new period.
bool setWindowTimer(uint32_t window, uint32_t id, uint32_t periodMs);
bool killWindowTimer(uint32_t window, uint32_t id);
// Calls the procedure of the window the message is addressed to, when that is
// a live window of the calling thread; false otherwise (a thread message, or
// a window since destroyed). `result` receives what the procedure answered.
bool dispatchMessage(const ThreadMessage& msg, intptr_t* result = nullptr);

}  // namespace plat
