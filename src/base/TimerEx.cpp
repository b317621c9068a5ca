#include "base/TimerEx.h"

#include "platform/ThreadMessage.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

ITimerListener::ITimerListener() {}
ITimerListener::ITimerListener(const ITimerListener&) {}
ITimerListener& ITimerListener::operator=(const ITimerListener&) { return *this; }
ITimerListener::~ITimerListener() {}

namespace {

// The process's periodic timers: one thread each on the steady clock, which
// only sets its event at every expiry.
class PeriodicTimer {
public:
    PeriodicTimer(std::chrono::milliseconds period, std::shared_ptr<plat::WaitableEvent> event)
        : period_(period), event_(std::move(event)), thread_([this] { run(); }) {}

    ~PeriodicTimer() {
        {
            std::lock_guard<std::mutex> g(m_);
            stop_ = true;
        }
        cv_.notify_all();
        thread_.join();
    }

private:
    void run() {
        using Clock = std::chrono::steady_clock;
        auto next = Clock::now() + period_;
        std::unique_lock<std::mutex> lk(m_);
        while (!cv_.wait_until(lk, next, [this] { return stop_; })) {
            event_->set();
            next += period_;
            auto now = Clock::now();
            if (next < now)  // fell behind: expiries missed meanwhile collapse into one
                next = now + period_;
        }
    }

    const std::chrono::milliseconds period_;
    std::shared_ptr<plat::WaitableEvent> event_;
    std::mutex m_;
    std::condition_variable cv_;
    bool stop_ = false;
    std::thread thread_;
};

std::mutex g_timersLock;
uint32_t g_lastId = 0;

std::map<uint32_t, std::unique_ptr<PeriodicTimer>>& timers() {
    static auto* t = new std::map<uint32_t, std::unique_ptr<PeriodicTimer>>;
    return *t;
}

uint32_t startTimer(unsigned long ms, std::shared_ptr<plat::WaitableEvent> event) {
    std::lock_guard<std::mutex> g(g_timersLock);
    uint32_t id;
    do
        id = ++g_lastId;
    while (id == 0 || timers().count(id));
    timers()[id] = std::make_unique<PeriodicTimer>(std::chrono::milliseconds(ms), std::move(event));
    return id;
}

void stopTimer(uint32_t id) {
    std::unique_ptr<PeriodicTimer> doomed;
    {
        std::lock_guard<std::mutex> g(g_timersLock);
        auto it = timers().find(id);
        if (it == timers().end())
            return;
        doomed = std::move(it->second);
        timers().erase(it);
    }
    // joined outside the lock
}

}  // namespace

CTimerEx::CTimerEx() : mpListener(nullptr), mTimerId(0) {}

CTimerEx::~CTimerEx() { killTimer(); }

void CTimerEx::setListener(ITimerListener* listener) { mpListener = listener; }

void CTimerEx::setTimer(unsigned long milliseconds) {
    killTimer();
    if (milliseconds == 0)
        return;
    mpEvent = std::make_shared<plat::WaitableEvent>(false, false);
    mTimerId = startTimer(milliseconds, mpEvent);
}

void CTimerEx::killTimer() {
    if (mTimerId != 0) {
        stopTimer(mTimerId);
        mTimerId = 0;
    }
    mpEvent.reset();
}

void CTimerEx::processTimer() {
    if (!mpEvent)
        return;
    if (plat::waitForEventOrMessage(mpEvent.get(), 10) == plat::WaitResult::Event && mpListener)
        mpListener->onTimer();
}
