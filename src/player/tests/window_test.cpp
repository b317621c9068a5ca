// The player's window on this thread: graph events and the end-time timer,
// with a player whose position the test sets.
#include "GraphMgr.h"
#include "PlayerWnd.h"
#include "player/IPlayer.h"
#include "platform/ThreadMessage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace player {
namespace {

// Stands in for the player and writes down, in order, the actions the window asks of it. The
// position, loop and event queries answer from the fields and leave no record, so a test's
// expected list holds actions only. Seeks are cut to whole seconds: 12.0 is recorded as "seek 12".
struct FakeHost final : PlayerWindowHost {
    double position = 0;
    bool loop = false;
    int event = kGraphEventNone;
    std::vector<std::string> calls;
    double GetCurPos() override { return position; }
    bool Pause() override {
        calls.push_back("pause");
        return true;
    }
    bool SetCurPos(double s) override {
        calls.push_back("seek " + std::to_string(static_cast<int>(s)));
        return true;
    }
    bool Play() override {
        calls.push_back("play");
        return true;
    }
    bool IsLoop() override { return loop; }
    bool EndPlay() override {
        calls.push_back("end");
        return true;
    }
    int GetGraphEvent() override { return event; }
    void RaiseStatus(int s) override { calls.push_back("status " + std::to_string(s)); }
};

// Delivers one message to the window through the thread's queue.
void send(uint32_t window, uint32_t message, uintptr_t wparam, intptr_t lparam) {
    // The message is posted, fetched and dispatched on the calling thread, so the window has
    // handled it when this returns. A failed ASSERT leaves only this helper; the calling test goes
    // on.
    ASSERT_TRUE(plat::postWindowMessage(window, message, wparam, lparam));
    plat::ThreadMessage m;
    ASSERT_TRUE(plat::getThreadMessage(&m, 1000));
    ASSERT_TRUE(plat::dispatchMessage(m));
}

// Makes the timer message by hand, so the tests need not wait for a real timer to fire.
void tick(uint32_t window) { send(window, plat::kTimerMessage, kEndTimer, 0); }

TEST(PlayerWindow, GraphEventsReachThePlayerOnceTheWindowKnowsIt) {
    FakeHost host;
    CPlayerWnd wnd;
    ASSERT_NE(wnd.GetHandle(), 0u);
    // The cast to the base comes first because the message carries a plain integer, and the
    // pointer read back from it must be of the same type that went in.
    const intptr_t instance = reinterpret_cast<intptr_t>(static_cast<PlayerWindowHost*>(&host));
    tick(wnd.GetHandle());  // before any event: nothing
    EXPECT_TRUE(host.calls.empty());

    struct Case {
        int event;
        bool loop;
        std::vector<std::string> calls;
    } cases[] = {
        {kGraphEventComplete, false, {"end"}},
        {kGraphEventComplete, true, {"seek 0", "play"}},
        {kGraphEventBufferingEnded, false, {"status 1"}},
        {kGraphEventBufferingStarted, false, {"status 5"}},
        {kGraphEventNone, false, {}},
    };
    // All rows share one host and window, so the record is cleared before each.
    for (const Case& c : cases) {
        host.calls.clear();
        host.event = c.event;
        host.loop = c.loop;
        // The message carries only the instance; which event happened is asked of the host through
        // GetGraphEvent.
        send(wnd.GetHandle(), kGraphEventMessage, 0, instance);
        EXPECT_EQ(host.calls, c.calls) << c.event << " loop " << c.loop;
    }
}

TEST(PlayerWindow, AnEndTimeOf30SecondsEndsOrLoopsAtOrPastIt) {
    struct Case {
        const char* name;
        bool loop;
        double position;
        std::vector<std::string> calls;
        bool timerAfter;
    } cases[] = {
        {"before the end", false, 29.9, {}, true},
        {"passed, no loop", false, 30.4, {"pause", "end"}, false},
        {"exactly, no loop", false, 30.0, {"pause", "end"}, false},
        {"exactly, looping", true, 30.0, {"pause", "seek 12", "play"}, true},
        {"passed, looping", true, 31.0, {"pause", "seek 12", "play"}, true},
    };
    for (const Case& c : cases) {
        // A new window for each row, since a row without looping stops its timer.
        FakeHost host;
        host.loop = c.loop;
        CPlayerWnd wnd;
        wnd.SetTimer(12.0, 30.0);
        EXPECT_TRUE(wnd.timerRunning());
        // This message, with the event left at none, only makes the host known to the window;
        // without it the tick would reach no player.
        send(wnd.GetHandle(), kGraphEventMessage, 0,
             reinterpret_cast<intptr_t>(static_cast<PlayerWindowHost*>(&host)));
        host.calls.clear();
        host.position = c.position;
        tick(wnd.GetHandle());
        EXPECT_EQ(host.calls, c.calls) << c.name;
        EXPECT_EQ(wnd.timerRunning(), c.timerAfter) << c.name;
    }
    CPlayerWnd idle;
    idle.SetTimer(0, 0);  // no end time: no timer
    EXPECT_FALSE(idle.timerRunning());
}

}  // namespace
}  // namespace player
