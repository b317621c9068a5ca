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
};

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

}  // namespace plat
