/*
 * Tests the ways threads and libraries signal each other and pass data: shared memory, named and
 * plain events, thread queues and message windows. A wait of 0 polls the present state, while
 * waits on another thread get a long time-out, so a lost wake-up ends in a failure and not in a
 * hang. The queue tests post to the thread that runs them, so each one takes its messages out
 * again before the next test starts.
 */
#include "platform/Library.h"
#include "platform/SharedMemory.h"
#include "platform/ThreadMessage.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::string uniqueName(const char* what) {
    // The process id keeps test programs running at the same time apart: "shm" in process 1234
    // gives lumenotest_shm_1234.
    return std::string("lumenotest_") + what + "_" + std::to_string(getpid());
}

// Declared first in a test, so it is destroyed last, after the objects that opened the name. The
// name goes even when an ASSERT leaves the test early.
struct Removed {
    std::string name;
    ~Removed() { plat::SharedMemory::remove(name); }
};

TEST(SharedMemory, TwoMappingsOfOneNameShareBytesAndOpeningChecksTheSize) {
    Removed r{uniqueName("shm")};
    plat::SharedMemory reader;
    // With false as last argument open() only attaches to an existing name; true creates it.
    EXPECT_FALSE(reader.open(r.name, 4096, false));  // not there yet
    plat::SharedMemory writer;
    ASSERT_TRUE(writer.open(r.name, 4096, true));
    ASSERT_TRUE(reader.open(r.name, 4096, false));
    // Four bytes, so the terminating zero is shared too and the string comparison knows where to
    // stop.
    memcpy(writer.data(), "abc", 4);
    EXPECT_STREQ(static_cast<const char*>(reader.data()), "abc");
    plat::SharedMemory tooBig;
    EXPECT_FALSE(tooBig.open(r.name, 8192, false));  // would fault past the end
    // A slash in the name is refused even when creating.
    EXPECT_FALSE(tooBig.open("a/b", 16, true));
    // Closing one mapping must leave the bytes readable through the other.
    writer.close();
    EXPECT_FALSE(writer.isOpen());
    EXPECT_STREQ(static_cast<const char*>(reader.data()), "abc");
}

TEST(NamedEvent, AutoResetAcrossHandlesAndThreads) {
    Removed r{uniqueName("evt")};
    plat::NamedEvent setter, waiter;
    ASSERT_TRUE(setter.open(r.name, true));
    ASSERT_TRUE(waiter.open(r.name, false));
    EXPECT_FALSE(waiter.wait(0));
    setter.set();
    setter.set();
    EXPECT_TRUE(waiter.wait(0));
    EXPECT_FALSE(waiter.wait(0));  // sets before a wait collapse into one

    auto start = Clock::now();
    std::thread t([&] {
        // Gives the main thread time to block first. If it is late, the event is already set and
        // the wait still succeeds.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        setter.set();
    });
    EXPECT_TRUE(waiter.wait(10000));
    t.join();
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
    // The wait above used up the set, so nothing is left over from the thread.
    EXPECT_FALSE(waiter.wait(1));
}

TEST(WaitableEvent, AutoAndManualReset) {
    struct Case {
        bool manual;
        bool stillSetAfterWait;
    } cases[] = {{false, false}, {true, true}};
    // The second poll tells the two kinds apart: the first wait clears an auto-reset event, while
    // a manual one stays set until reset().
    for (const Case& c : cases) {
        plat::WaitableEvent e(c.manual, false);
        EXPECT_FALSE(e.wait(0));
        e.set();
        e.set();
        EXPECT_TRUE(e.wait(0));
        EXPECT_EQ(e.wait(0), c.stillSetAfterWait);
        e.reset();
        EXPECT_FALSE(e.wait(0));
    }
    plat::WaitableEvent initiallySet(false, true);
    EXPECT_TRUE(initiallySet.wait(0));
}

TEST(ThreadMessage, QueueKeepsOrderAndRefusesThreadsWithoutOne) {
    plat::ensureThreadQueue();
    const uint32_t self = plat::currentThreadId();
    ASSERT_TRUE(plat::postThreadMessage(self, 10, 1, -1));
    ASSERT_TRUE(plat::postThreadMessage(self, 11, 2, -2));
    plat::ThreadMessage m;
    // Passing false leaves the message queued, so the next peek sees 10 again and, by default,
    // removes it.
    ASSERT_TRUE(plat::peekThreadMessage(&m, false));
    EXPECT_EQ(m.message, 10u);
    ASSERT_TRUE(plat::peekThreadMessage(&m));
    EXPECT_EQ(m.message, 10u);
    EXPECT_EQ(m.wparam, 1u);
    EXPECT_EQ(m.lparam, -1);
    ASSERT_TRUE(plat::getThreadMessage(&m, 0));
    EXPECT_EQ(m.message, 11u);
    EXPECT_FALSE(plat::getThreadMessage(&m, 0));
    EXPECT_FALSE(plat::peekThreadMessage(&m));

    uint32_t other = 0;
    // Joined before the id is used, so the post is aimed at a thread that has surely ended.
    std::thread([&] { other = plat::currentThreadId(); }).join();
    EXPECT_FALSE(plat::postThreadMessage(other, 1));  // ended thread (and it never had a queue)
}

TEST(ThreadMessage, WaitEndsForTheEventFirstThenForMessages) {
    plat::WaitableEvent event;
    plat::ensureThreadQueue();
    const uint32_t self = plat::currentThreadId();
    EXPECT_EQ(plat::waitForEventOrMessage(&event, 0), plat::WaitResult::Timeout);

    // Both are ready at once. The event is reported first and is consumed by that, so the second
    // wait reports the message. That result leaves the message queued: only the peek takes it out,
    // after which the wait times out.
    event.set();
    ASSERT_TRUE(plat::postThreadMessage(self, 5));
    EXPECT_EQ(plat::waitForEventOrMessage(&event, 0), plat::WaitResult::Event);
    EXPECT_EQ(plat::waitForEventOrMessage(&event, 0), plat::WaitResult::Message);
    plat::ThreadMessage m;
    ASSERT_TRUE(plat::peekThreadMessage(&m));
    EXPECT_EQ(plat::waitForEventOrMessage(&event, 0), plat::WaitResult::Timeout);

    // Woken from other threads, long before the time-out.
    for (bool byMessage : {true, false}) {
        auto start = Clock::now();
        std::thread t([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (byMessage)
                plat::postThreadMessage(self, 6);
            else
                event.set();
        });
        EXPECT_EQ(plat::waitForEventOrMessage(&event, 10000),
                  byMessage ? plat::WaitResult::Message : plat::WaitResult::Event);
        t.join();
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
        // Message 6 from the first round must go, or it could end the wait of the second round
        // before the event is set.
        while (plat::peekThreadMessage(&m)) {
        }
    }
    // Without an event, only messages can end the wait.
    EXPECT_EQ(plat::waitForEventOrMessage(nullptr, 0), plat::WaitResult::Timeout);
}

// Each library links the platform layer; the queues are still the process's:
// what one dlopened library posts to this thread, another one takes from it.
TEST(ThreadMessage, AMessageOneLibraryPostsReachesTheQueueAnotherPumps) {
    plat::Library poster, pumper;
    ASSERT_TRUE(poster.open("platform_probe_post")) << poster.error();
    ASSERT_TRUE(pumper.open("platform_probe_pump")) << pumper.error();
    auto post = poster.function<bool (*)(uint32_t, uint32_t, intptr_t)>("probePost");
    auto ensureQueue = pumper.function<void (*)()>("probeEnsureQueue");
    auto take = pumper.function<bool (*)(uint32_t, uint32_t*, intptr_t*)>("probeTake");
    ASSERT_TRUE(post && ensureQueue && take);

    uint32_t pumpThread = 0;
    uint32_t message = 0;
    intptr_t lparam = 0;
    bool taken = false;
    plat::Event ready;
    std::thread pump([&] {
        pumpThread = plat::currentThreadId();
        ensureQueue();  // made inside the pump library
        // Set only after the thread id is stored and the queue exists: the main thread reads the
        // id next, and a post to a thread without a queue is refused.
        ready.set();
        taken = take(10000, &message, &lparam);
    });
    ASSERT_TRUE(ready.wait(10000));
    EXPECT_TRUE(post(pumpThread, 0x414, 77));
    pump.join();
    EXPECT_TRUE(taken);
    EXPECT_EQ(message, 0x414u);
    EXPECT_EQ(lparam, 77);

    // And the program's own queue is the same one the libraries see.
    plat::ensureThreadQueue();
    EXPECT_TRUE(post(plat::currentThreadId(), 0x415, 5));
    ASSERT_TRUE(take(0, &message, &lparam));
    EXPECT_EQ(message, 0x415u);
}

// The window's context is the address of this log, so the log has to outlive every dispatch to the
// window.
struct WindowLog {
    std::vector<std::pair<uint32_t, uintptr_t>> seen;  // message, wparam
    static intptr_t proc(void* context, uint32_t, uint32_t message, uintptr_t wparam, intptr_t lparam) {
        static_cast<WindowLog*>(context)->seen.emplace_back(message, wparam);
        // Derived from the input, so the test can tell that the result came from here: 41 gives
        // 42.
        return lparam + 1;
    }
};

TEST(MessageWindow, PostedMessagesAndTimersReachTheProcedureOnlyOnItsThread) {
    WindowLog log;
    const uint32_t w = plat::createMessageWindow(&WindowLog::proc, &log);
    ASSERT_NE(w, 0u);
    ASSERT_TRUE(plat::postWindowMessage(w, 0x414, 3, 41));
    plat::ThreadMessage m;
    ASSERT_TRUE(plat::getThreadMessage(&m, 0));
    EXPECT_EQ(m.window, w);
    bool otherThreadDispatched = true;
    // The same message is offered to a foreign thread first. The refusal must not use it up, since
    // the owning thread dispatches it next.
    std::thread([&] { otherThreadDispatched = plat::dispatchMessage(m); }).join();
    EXPECT_FALSE(otherThreadDispatched);
    intptr_t result = 0;
    ASSERT_TRUE(plat::dispatchMessage(m, &result));
    EXPECT_EQ(result, 42);
    EXPECT_FALSE(plat::dispatchMessage(plat::ThreadMessage{0x414, 0, 0, 0}));  // a thread message

    // A 20 ms timer: due once per period, only when nothing else waits.
    ASSERT_TRUE(plat::setWindowTimer(w, 1986, 20));
    auto start = Clock::now();
    ASSERT_TRUE(plat::getThreadMessage(&m, 10000));
    // The clock is read just after the timer was set, so slightly less than 20 ms may be measured;
    // 19 allows for that.
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(19));
    EXPECT_EQ(m.message, plat::kTimerMessage);
    EXPECT_EQ(m.wparam, 1986u);
    EXPECT_FALSE(plat::getThreadMessage(&m, 0));  // the next one is a period away
    // A due timer counts as a message here. It is killed before being taken, and the due tick must
    // vanish with it, as the empty queue below shows.
    EXPECT_EQ(plat::waitForEventOrMessage(nullptr, 10000), plat::WaitResult::Message);
    ASSERT_TRUE(plat::killWindowTimer(w, 1986));
    EXPECT_FALSE(plat::killWindowTimer(w, 1986));
    EXPECT_FALSE(plat::getThreadMessage(&m, 0));

    // Destroyed: posts are refused and what was queued goes nowhere.
    ASSERT_TRUE(plat::postWindowMessage(w, 0x415));
    plat::destroyMessageWindow(w);
    EXPECT_FALSE(plat::postWindowMessage(w, 0x415));
    // The message posted before the window was destroyed can still be taken from the queue, but
    // dispatching it is refused.
    ASSERT_TRUE(plat::getThreadMessage(&m, 0));
    EXPECT_FALSE(plat::dispatchMessage(m));
    // Just the first message was dispatched on the right thread. The timer message was taken but
    // never dispatched, so it is not in the log.
    ASSERT_EQ(log.seen.size(), 1u);
    EXPECT_EQ(log.seen[0].first, 0x414u);
}

}  // namespace
