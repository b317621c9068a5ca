#include "platform/ThreadMessage.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace plat {

namespace {

void signalFd(int fd) {
    uint64_t one = 1;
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

// A thread's queue; its eventfd is readable exactly while messages wait.
struct Queue {
    std::mutex m;
    std::deque<ThreadMessage> items;
    int fd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    ~Queue() {
        if (fd >= 0)
            ::close(fd);
    }
};

std::mutex g_registryLock;
std::unordered_map<uint32_t, std::shared_ptr<Queue>>& registry() {
    static auto* r = new std::unordered_map<uint32_t, std::shared_ptr<Queue>>;
    return *r;
}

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

bool popMessage(Queue& q, ThreadMessage* msg, bool remove) {
    std::lock_guard<std::mutex> g(q.m);
    if (q.items.empty())
        return false;
    if (msg)
        *msg = q.items.front();
    if (remove) {
        q.items.pop_front();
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
    if (!manual_)
        return drainFd(fd_);
    pollfd p{fd_, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
}

bool WaitableEvent::wait(uint32_t ms) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms == kInfinite ? 0 : ms);
    for (;;) {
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
        q = it->second;
    }
    std::lock_guard<std::mutex> g(q->m);
    q->items.push_back(ThreadMessage{message, wparam, lparam});
    if (q->items.size() == 1)
        signalFd(q->fd);
    return true;
}

bool peekThreadMessage(ThreadMessage* msg, bool remove) { return popMessage(myQueue(), msg, remove); }

bool getThreadMessage(ThreadMessage* msg, uint32_t ms) {
    Queue& q = myQueue();
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms == kInfinite ? 0 : ms);
    for (;;) {
        if (popMessage(q, msg, true))
            return true;
        int left = msLeft(ms, deadline);
        if (left == 0)
            return false;
        pollfd p{q.fd, POLLIN, 0};
        ::poll(&p, 1, left);
    }
}

void ensureThreadQueue() { myQueue(); }

WaitResult waitForEventOrMessage(WaitableEvent* event, uint32_t ms) {
    Queue& q = myQueue();
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms == kInfinite ? 0 : ms);
    for (;;) {
        if (event && event->tryTake())
            return WaitResult::Event;
        {
            std::lock_guard<std::mutex> g(q.m);
            if (!q.items.empty())
                return WaitResult::Message;
        }
        int left = msLeft(ms, deadline);
        if (left == 0)
            return WaitResult::Timeout;
        pollfd p[2] = {{q.fd, POLLIN, 0}, {event ? event->fd() : -1, POLLIN, 0}};
        ::poll(p, event ? 2 : 1, left);
    }
}

}  // namespace plat
