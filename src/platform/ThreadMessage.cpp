/*
 * Gives threads message queues, windows whose callbacks run on the thread that created them, and
 * periodic timers. A post finds the target Queue under g_registryLock, releases that lock, then
 * appends under the queue's own mutex; the two locks are not held together. The eventfd is
 * signalled when a queue stops being empty and drained when it becomes empty, so the owner can
 * sleep in poll(). Timers are not queued: they turn into messages when the owner looks and finds
 * no posted message. Received window messages reach their callback through dispatchMessage().
 */
#include "platform/ThreadMessage.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace plat {

namespace {

void signalFd(int fd) {
    uint64_t one = 1;
    // Only an interrupted write is repeated. A write refused because the counter is full loses
    // nothing, as the descriptor is readable already.
    while (::write(fd, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

// Takes the whole count of an eventfd; false when it was zero.
bool drainFd(int fd) {
    uint64_t v;
    for (;;) {
        if (::read(fd, &v, sizeof v) == static_cast<ssize_t>(sizeof v))
            return true;
        if (errno != EINTR)
            return false;
    }
}

using Clock = std::chrono::steady_clock;

// The id currentThreadId() gives (this library stands apart from the rest of
// the layer, so it asks the kernel itself).
uint32_t kernelThreadId() { return static_cast<uint32_t>(::syscall(SYS_gettid)); }

// Milliseconds left until `deadline` (-1: no limit), never negative.
int msLeft(uint32_t ms, Clock::time_point deadline) {
    if (ms == kInfinite)
        return -1;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

struct Timer {
    uint32_t window;
    uint32_t id;
    uint32_t periodMs;
    Clock::time_point due;
};

// A thread's queue; its eventfd is readable exactly while messages wait.
// Timers are not in the fd: the waits below also wake when one is due.
struct Queue {
    std::mutex m;
    std::deque<ThreadMessage> items;
    std::vector<Timer> timers;
    int fd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    ~Queue() {
        if (fd >= 0)
            ::close(fd);
    }
};

std::mutex g_registryLock;
std::unordered_map<uint32_t, std::shared_ptr<Queue>>& registry() {
    // Allocated once and not destroyed, so the QueueHolder of a thread ending late in process
    // shutdown still finds a live map.
    static auto* r = new std::unordered_map<uint32_t, std::shared_ptr<Queue>>;
    return *r;
}

struct Window {
    uint32_t thread;
    WindowProc proc;
    void* context;
    std::shared_ptr<Queue> queue;
};

// Guarded by g_registryLock, like the queues.
std::unordered_map<uint32_t, Window>& windows() {
    static auto* w = new std::unordered_map<uint32_t, Window>;
    return *w;
}
uint32_t g_lastWindow = 0;

// Lives as a thread_local in myQueue(), so its destructor takes the thread out of the registry
// when the thread ends. The comparison of the queue protects the entry of a newer thread that was
// given the same kernel id.
struct QueueHolder {
    uint32_t tid = 0;
    std::shared_ptr<Queue> queue;
    ~QueueHolder() {
        if (!queue)
            return;
        std::lock_guard<std::mutex> g(g_registryLock);
        auto it = registry().find(tid);
        if (it != registry().end() && it->second == queue)
            registry().erase(it);
    }
};

Queue& myQueue() {
    thread_local QueueHolder holder;
    if (!holder.queue) {
        holder.tid = kernelThreadId();
        holder.queue = std::make_shared<Queue>();
        std::lock_guard<std::mutex> g(g_registryLock);
        registry()[holder.tid] = holder.queue;
    }
    return *holder.queue;
}

// The first timer that is due, under q.m; null when none.
Timer* dueTimer(Queue& q, Clock::time_point now) {
    // Takes the first due timer in vector order, not the one longest overdue. The pointer is valid
    // only while q.m stays locked, as the vector may change afterwards.
    for (Timer& t : q.timers)
        if (t.due <= now)
            return &t;
    return nullptr;
}

// How long a wait may sleep before the next timer is due: `left` or less.
int untilNextTimer(Queue& q, int left) {
    std::lock_guard<std::mutex> g(q.m);
    const auto now = Clock::now();
    for (const Timer& t : q.timers) {
        // The cast cuts off fractions, so one is added: a timer due in 4.6 ms gives 5. Without it
        // the last fraction of a millisecond would give 0 and the caller would spin through
        // poll().
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t.due - now).count() + 1;
        int wait = ms > 0 ? static_cast<int>(std::min<int64_t>(ms, INT32_MAX)) : 0;
        // A negative `left` means no limit, so any timer shortens it.
        if (left < 0 || wait < left)
            left = wait;
    }
    return left;
}

bool popMessage(Queue& q, ThreadMessage* msg, bool remove) {
    std::lock_guard<std::mutex> g(q.m);
    // Posted messages go first, and a timer is reported only when none is queued. With `remove`
    // false a due timer stays due and is reported again by the next call.
    if (q.items.empty()) {
        const auto now = Clock::now();
        Timer* t = dueTimer(q, now);
        if (!t)
            return false;
        if (msg)
            *msg = ThreadMessage{kTimerMessage, t->id, 0, t->window};
        // Counted from now, not from the missed due time: with a period of 100 ms, a timer due at
        // 1000 but read at 1350 is next due at 1450, so a slow thread gets one message and not a
        // burst.
        if (remove)
            t->due = now + std::chrono::milliseconds(t->periodMs);
        return true;
    }
    if (msg)
        *msg = q.items.front();
    if (remove) {
        q.items.pop_front();
        // Done under q.m, so no post can slip in between the emptying and the drain and have its
        // signal swallowed.
        if (q.items.empty())
            drainFd(q.fd);
    }
    return true;
}

}  // namespace

WaitableEvent::WaitableEvent(bool manualReset, bool initiallySet)
    : fd_(::eventfd(initiallySet ? 1 : 0, EFD_NONBLOCK | EFD_CLOEXEC)), manual_(manualReset) {}

WaitableEvent::~WaitableEvent() {
    if (fd_ >= 0)
        ::close(fd_);
}

void WaitableEvent::set() { signalFd(fd_); }

void WaitableEvent::reset() { drainFd(fd_); }

bool WaitableEvent::tryTake() {
    // The read empties the counter in one step: several set() calls before a wait satisfy just
    // one, and two threads cannot take the same signal.
    if (!manual_)
        return drainFd(fd_);
    // A poll without waiting looks at the counter but does not read it, so a manual-reset event
    // stays set.
    pollfd p{fd_, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
}

bool WaitableEvent::wait(uint32_t ms) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms == kInfinite ? 0 : ms);
    for (;;) {
        // Trying again after each poll() covers interrupted calls and the case where another
        // thread took the event first. It also comes before the deadline test, so `ms` of 0 can
        // still succeed.
        if (tryTake())
            return true;
        int left = msLeft(ms, deadline);
        if (left == 0)
            return false;
        pollfd p{fd_, POLLIN, 0};
        ::poll(&p, 1, left);
    }
}

bool postThreadMessage(uint32_t threadId, uint32_t message, uintptr_t wparam, intptr_t lparam) {
    std::shared_ptr<Queue> q;
    {
        std::lock_guard<std::mutex> g(g_registryLock);
        auto it = registry().find(threadId);
        if (it == registry().end())
            return false;
        // The copy keeps the queue alive if its thread ends once the registry lock is released.
        q = it->second;
    }
    std::lock_guard<std::mutex> g(q->m);
    q->items.push_back(ThreadMessage{message, wparam, lparam});
    // Only the step from empty to one item signals; later posts find the descriptor readable
    // already.
    if (q->items.size() == 1)
        signalFd(q->fd);
    return true;
}

bool peekThreadMessage(ThreadMessage* msg, bool remove) { return popMessage(myQueue(), msg, remove); }

bool getThreadMessage(ThreadMessage* msg, uint32_t ms) {
    Queue& q = myQueue();
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms == kInfinite ? 0 : ms);
    for (;;) {
        // The queue is tried before the deadline, so a call with `ms` of 0 still returns a message
        // that is waiting.
        if (popMessage(q, msg, true))
            return true;
        int left = msLeft(ms, deadline);
        if (left == 0)
            return false;
        pollfd p{q.fd, POLLIN, 0};
        ::poll(&p, 1, untilNextTimer(q, left));
    }
}

// Until a thread has its queue, postThreadMessage() to its id returns false; a thread that expects
// posts calls this before giving out its id.
void ensureThreadQueue() { myQueue(); }

WaitResult waitForEventOrMessage(WaitableEvent* event, uint32_t ms) {
    Queue& q = myQueue();
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms == kInfinite ? 0 : ms);
    for (;;) {
        // The event is tested first and wins when both are ready. A message is only reported and
        // stays queued, so the caller has to fetch it with peekThreadMessage() or
        // getThreadMessage().
        if (event && event->tryTake())
            return WaitResult::Event;
        {
            std::lock_guard<std::mutex> g(q.m);
            if (!q.items.empty() || dueTimer(q, Clock::now()))
                return WaitResult::Message;
        }
        int left = msLeft(ms, deadline);
        if (left == 0)
            return WaitResult::Timeout;
        pollfd p[2] = {{q.fd, POLLIN, 0}, {event ? event->fd() : -1, POLLIN, 0}};
        ::poll(p, event ? 2 : 1, untilNextTimer(q, left));
    }
}

uint32_t createMessageWindow(WindowProc proc, void* context) {
    if (!proc)
        return 0;
    // Must run before the lock below is taken: myQueue() locks g_registryLock itself when it
    // creates the queue, and that mutex is not recursive.
    myQueue();
    std::shared_ptr<Queue> q;
    {
        std::lock_guard<std::mutex> g(g_registryLock);
        auto it = registry().find(kernelThreadId());
        if (it == registry().end())
            return 0;
        q = it->second;
        uint32_t id = ++g_lastWindow;
        // 0 means failure here and "no window" in a message, so the counter skips it when it wraps
        // from 0xFFFFFFFF.
        if (id == 0)
            id = ++g_lastWindow;
        windows()[id] = Window{kernelThreadId(), proc, context, std::move(q)};
        return id;
    }
}

void destroyMessageWindow(uint32_t window) {
    std::shared_ptr<Queue> q;
    {
        std::lock_guard<std::mutex> g(g_registryLock);
        auto it = windows().find(window);
        if (it == windows().end())
            return;
        // Moved out before the erase so that the timers can be removed after the registry lock is
        // released. Messages already queued for the window stay there, and dispatchMessage()
        // returns false for them.
        q = std::move(it->second.queue);
        windows().erase(it);
    }
    std::lock_guard<std::mutex> g(q->m);
    q->timers.erase(std::remove_if(q->timers.begin(), q->timers.end(),
                                   [window](const Timer& t) { return t.window == window; }),
                    q->timers.end());
}

namespace {

std::shared_ptr<Queue> windowQueue(uint32_t window) {
    std::lock_guard<std::mutex> g(g_registryLock);
    auto it = windows().find(window);
    return it == windows().end() ? nullptr : it->second.queue;
}

}  // namespace

bool postWindowMessage(uint32_t window, uint32_t message, uintptr_t wparam, intptr_t lparam) {
    std::shared_ptr<Queue> q = windowQueue(window);
    if (!q)
        return false;
    std::lock_guard<std::mutex> g(q->m);
    q->items.push_back(ThreadMessage{message, wparam, lparam, window});
    if (q->items.size() == 1)
        signalFd(q->fd);
    return true;
}

bool setWindowTimer(uint32_t window, uint32_t id, uint32_t periodMs) {
    std::shared_ptr<Queue> q = windowQueue(window);
    if (!q)
        return false;
    std::lock_guard<std::mutex> g(q->m);
    const auto due = Clock::now() + std::chrono::milliseconds(periodMs);
    // Window and id together name a timer, so setting it again restarts it with the new period and
    // adds no second one.
    for (Timer& t : q->timers)
        if (t.window == window && t.id == id) {
            t.periodMs = periodMs;
            t.due = due;
            return true;
        }
    q->timers.push_back(Timer{window, id, periodMs, due});
    return true;
}

bool killWindowTimer(uint32_t window, uint32_t id) {
    std::shared_ptr<Queue> q = windowQueue(window);
    if (!q)
        return false;
    std::lock_guard<std::mutex> g(q->m);
    auto it = std::find_if(q->timers.begin(), q->timers.end(),
                           [&](const Timer& t) { return t.window == window && t.id == id; });
    if (it == q->timers.end())
        return false;
    q->timers.erase(it);
    return true;
}

bool dispatchMessage(const ThreadMessage& msg, intptr_t* result) {
    if (msg.window == 0)
        return false;
    WindowProc proc = nullptr;
    void* context = nullptr;
    {
        std::lock_guard<std::mutex> g(g_registryLock);
        auto it = windows().find(msg.window);
        // Only the thread that created the window may run its callback; elsewhere the message is
        // not dispatched.
        if (it == windows().end() || it->second.thread != kernelThreadId())
            return false;
        proc = it->second.proc;
        context = it->second.context;
    }
    // Called without the lock, from copies of the pointers, because the callback may itself
    // create, destroy or post to windows, which takes g_registryLock again.
    intptr_t r = proc(context, msg.window, msg.message, msg.wparam, msg.lparam);
    if (result)
        *result = r;
    return true;
}

}  // namespace plat
