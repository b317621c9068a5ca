#include "Fixture.h"

#include "Timer.h"

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

using namespace ac;

namespace {

struct CountingTimer : CTimerBase {
    int fired = 0;
    void OnTimer() override { ++fired; }
};

struct RoomRecorder : IOnMsg {
    std::vector<std::pair<int, intptr_t>> got;
    void OnMsg(int n, intptr_t data) override {
        got.emplace_back(n, data);
        if (data)
            CParamManage::FreeBlock(reinterpret_cast<uint8_t*>(data));
    }
};

intptr_t block() { return reinterpret_cast<intptr_t>(new uint8_t[8]()); }

class GameMessages : public nwtest::PluginTest {};

}  // namespace

TEST_F(GameMessages, TicksComeOnceASecondOfUpdatesHasAccumulated) {
    struct Case {
        std::vector<uint32_t> updates;
        std::vector<int> firedAfterEach;
    };
    const Case cases[] = {
        // 400 ms each: the first tick on the third call (1200 ms), then the
        // accumulator restarts at 0, not at 200.
        {{400, 400, 400, 400, 400, 400}, {0, 0, 1, 1, 1, 2}},
        {{5000}, {1}},  // one long update is still one tick
        {{999, 1, 1000, 0}, {0, 1, 2, 2}},
    };
    for (const Case& c : cases) {
        CountingTimer timer;
        timer.Start(1, false);
        CGameMsg& q = CGameMsg::Instance();
        q.Update(1000);  // a tick to start from an empty accumulator
        timer.fired = 0;
        for (size_t i = 0; i < c.updates.size(); ++i) {
            q.Update(c.updates[i]);
            EXPECT_EQ(timer.fired, c.firedAfterEach[i]) << "update " << i;
        }
    }
}

TEST_F(GameMessages, OneMessagePerUpdateInPostingOrder) {
    RoomRecorder onMic;
    CGameMsg& q = CGameMsg::Instance();
    q.SetRoomObject(kTargetOnMic, &onMic);
    q.PostMsg(1001, kTargetOnMic, 0);
    q.PostMsg(1002, kTargetOnMic, 0);
    q.PostMsg(1003, kTargetOnMic, 0);
    for (int n = 1; n <= 3; ++n) {
        q.Update(16);
        ASSERT_EQ(onMic.got.size(), static_cast<size_t>(n));
        EXPECT_EQ(onMic.got.back().first, n);
    }
}

// Posters on several threads at once while the main thread takes: every
// message comes out once, each poster's in its order, and the slots taken
// are used again (the queue goes on past its first chunk many times).
TEST_F(GameMessages, PostersOnManyThreadsLoseNothingAndKeepTheirOrder) {
    constexpr int kPosters = 4;
    constexpr intptr_t kEach = 30000;
    constexpr int kId = 7;  // no handler: taken here, never dispatched
    CGameMsg& q = CGameMsg::Instance();
    std::atomic<int> ready{0};
    std::vector<std::thread> posters;
    for (int t = 0; t < kPosters; ++t)
        posters.emplace_back([&q, &ready, t] {
            ++ready;
            while (ready.load() < kPosters) {
            }
            for (intptr_t i = 0; i < kEach; ++i)
                EXPECT_EQ(q.PostMsg(kId, t, i), 0);
        });
    std::vector<intptr_t> next(kPosters, 0);
    size_t taken = 0, disorder = 0;
    while (taken < size_t(kPosters * kEach)) {
        GameMsg m;
        if (!q.TakeMsg(m)) {
            std::this_thread::yield();
            continue;
        }
        ++taken;
        if (m.id != kId || m.target < 0 || m.target >= kPosters || m.data != next[m.target]++)
            ++disorder;
    }
    for (std::thread& t : posters)
        t.join();
    EXPECT_EQ(disorder, 0u);
    GameMsg m;
    EXPECT_FALSE(q.TakeMsg(m));
    EXPECT_EQ(q.PendingCount(), 0u);
}

TEST_F(GameMessages, RoomMessagesReachTheirTargetAndOthersAreDropped) {
    RoomRecorder club, info, onMic;
    CGameMsg& q = CGameMsg::Instance();
    q.SetRoomObject(kTargetClub, &club);
    q.SetRoomObject(kTargetRoomInfo, &info);
    q.SetRoomObject(kTargetOnMic, &onMic);
    const intptr_t data = block();
    q.PostMsg(1019, 2, data);
    q.PostMsg(1019, 7, block());  // no such target: dropped, its block freed
    q.PostMsg(1005, 0, 0);
    nwtest::Pump();
    ASSERT_EQ(onMic.got.size(), 1u);
    EXPECT_EQ(onMic.got[0], std::make_pair(19, data));
    ASSERT_EQ(club.got.size(), 1u);
    EXPECT_EQ(club.got[0].first, 5);
    EXPECT_TRUE(info.got.empty());
}

TEST_F(GameMessages, LogicTimersPostTheirMessage) {
    CGameMsg& q = CGameMsg::Instance();
    StartLogicTimer(5, 30, false, true);  // fire now, then every 30 ticks
    GameMsg m;
    ASSERT_TRUE(q.TakeMsg(m));
    EXPECT_EQ(m.id, kMsgTimer);
    EXPECT_EQ(m.target, 5);
    for (int tick = 1; tick <= 60; ++tick) {
        RunTimers();
        const bool posted = q.TakeMsg(m);
        EXPECT_EQ(posted, tick % 30 == 0) << "tick " << tick;
    }
    StopLogicTimer(5);
    ASSERT_NE(FindLogicTimer(5), nullptr);  // kept, stopped
    EXPECT_FALSE(FindLogicTimer(5)->Running());
    StopLogicTimer(42);  // never started: nothing
}

TEST_F(GameMessages, OneShotTimerFiresOnceAndLeavesTheRegistry) {
    CountingTimer timer;
    timer.Start(180, true);
    const size_t registered = RegisteredTimerCount();
    for (int tick = 1; tick <= 400; ++tick) {
        RunTimers();
        EXPECT_EQ(timer.fired, tick >= 180 ? 1 : 0) << "tick " << tick;
    }
    EXPECT_FALSE(timer.Running());
    EXPECT_EQ(RegisteredTimerCount(), registered - 1);
    EXPECT_FALSE(timer.Stop());
    EXPECT_FALSE(timer.SetLeft(3));
}

TEST_F(GameMessages, SetLeftMakesARegisteredTimerFireAfterThatManyTicks) {
    CountingTimer timer;
    timer.Start(30, false);
    RunTimers();
    ASSERT_TRUE(timer.SetLeft(3));
    RunTimers();
    RunTimers();
    EXPECT_EQ(timer.fired, 0);
    RunTimers();
    EXPECT_EQ(timer.fired, 1);
}
