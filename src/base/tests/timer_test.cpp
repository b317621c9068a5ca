/*
 * Drives CTimerEx by calling processTimer in loops and checks when the listener runs. All but the
 * last test attach a Recorder, whose vector is both the count of expiries and the list of threads
 * they arrived on. runUntil loops on that count under a time limit, so a timer that stays silent
 * fails an assertion instead of looping forever.
 */
#include "base/TimerEx.h"

#include "platform/ThreadMessage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Recorder : ITimerListener {
    std::vector<uint32_t> threads;
    void onTimer() override { threads.push_back(plat::currentThreadId()); }
};

// Calls processTimer until `calls` expiries arrived or `limit` passed.
size_t runUntil(CTimerEx& timer, Recorder& r, size_t calls, std::chrono::milliseconds limit) {
    auto end = Clock::now() + limit;
    // The limit is looked at only between calls, so it cannot cut short a processTimer call that
    // is itself waiting.
    while (r.threads.size() < calls && Clock::now() < end)
        timer.processTimer();
    return r.threads.size();
}

TEST(TimerEx, CallsTheListenerOnTheProcessingThread) {
    Recorder r;
    CTimerEx timer;
    timer.setListener(&r);
    timer.setTimer(15);
    ASSERT_EQ(runUntil(timer, r, 5, std::chrono::seconds(10)), 5u);
    for (uint32_t t : r.threads)
        EXPECT_EQ(t, plat::currentThreadId());
}

TEST(TimerEx, WithoutATimerProcessReturnsAtOnce) {
    Recorder r;
    CTimerEx timer;
    timer.setListener(&r);
    auto start = Clock::now();
    for (int i = 0; i < 50; ++i)
        timer.processTimer();  // 500 ms if each waited
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(250));
    timer.setTimer(0);
    for (int i = 0; i < 50; ++i)
        timer.processTimer();
    // Measured from the same start as the first bound, so it covers both loops: 100 calls in under
    // 400 ms.
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(400));
    EXPECT_TRUE(r.threads.empty());
}

TEST(TimerEx, SetTimerReplacesAndKillTimerStops) {
    Recorder r;
    CTimerEx timer;
    timer.setListener(&r);
    timer.setTimer(3600 * 1000);
    timer.setTimer(10);  // the hour-long timer is gone, this one runs
    ASSERT_EQ(runUntil(timer, r, 2, std::chrono::seconds(10)), 2u);
    timer.killTimer();
    timer.killTimer();
    // Drops the expiries recorded before the kill, so the check below sees only later calls.
    r.threads.clear();
    for (int i = 0; i < 5; ++i)
        timer.processTimer();
    EXPECT_TRUE(r.threads.empty());

    // A copy shares the running timer; killing it through either is safe.
    timer.setTimer(10);
    {
        CTimerEx copy(timer);
        ASSERT_EQ(runUntil(copy, r, 1, std::chrono::seconds(10)), 1u);
        copy.killTimer();
    }
    // The copy has already killed this timer and is destroyed by now.
    timer.killTimer();
}

TEST(TimerEx, AMessageToTheThreadEndsTheWaitWithoutTheListener) {
    Recorder r;
    CTimerEx timer;
    timer.setListener(&r);
    // An hour is far beyond the test's run time, so an early return from the single processTimer
    // call must come from the posted message.
    timer.setTimer(3600 * 1000);
    plat::ensureThreadQueue();
    ASSERT_TRUE(plat::postThreadMessage(plat::currentThreadId(), 0x400));
    timer.processTimer();
    EXPECT_TRUE(r.threads.empty());
    plat::ThreadMessage m;
    EXPECT_TRUE(plat::peekThreadMessage(&m));  // left for the thread's own loop
    EXPECT_EQ(m.message, 0x400u);
}

TEST(TimerEx, NoListenerIsFine) {
    CTimerEx timer;
    timer.setTimer(5);
    auto end = Clock::now() + std::chrono::milliseconds(50);
    while (Clock::now() < end)
        timer.processTimer();
}

}  // namespace
