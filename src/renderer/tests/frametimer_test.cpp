// Frame pacing on an injected clock: deadlines inside one-second windows,
// dropped late frames, stalls, and the rate guard.
#include "renderer/FrameTimer.h"

#include "Support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using glimmer_test::FakeClock;

// Notes the clock's time and the reported elapsed time at each callback. It must be given the same
// clock as the timer, or the times in `at` mean nothing.
struct Frames final : glimmer::ITimerListener {
    explicit Frames(FakeClock& c) : clock(c) {}
    void onTimer(int elapsed) override {
        at.push_back(clock.now());
        elapsedMs.push_back(elapsed);
    }
    FakeClock& clock;
    std::vector<uint32_t> at;
    std::vector<int> elapsedMs;
};

TEST(FrameTimer, ThirtyFramesAWindowTheLastOneExactlyAtItsEnd) {
    FakeClock clock(5000);
    Frames frames(clock);
    glimmer::FrameTimer timer(clock);
    timer.setRate(30);
    timer.setListener(&frames);
    timer.tick();  // the first frame opens the window
    // No frame came before this one, so there is no time to report.
    EXPECT_EQ(frames.elapsedMs.front(), 0);
    // The opening frame counts as the first, so the tick after it waits for n = 2 (5066) and this
    // window has no frame at 5033. Running to its end gives a next window that starts at n = 1.
    while (frames.at.back() < 6000)
        timer.tick();
    ASSERT_EQ(frames.at.back(), 6000u) << "the window's last frame is due at its end";
    EXPECT_EQ(timer.windowStart(), 6000u);
    // The next window: frame n at n periods truncated, the 30th at 1000.
    frames.at.clear();
    for (int n = 1; n <= 30; ++n)
        timer.tick();
    ASSERT_EQ(frames.at.size(), 30u);
    EXPECT_EQ(frames.at[0], 6033u);
    EXPECT_EQ(frames.at[2], 6100u) << "3 x 33 1/3 is 100, never 99";
    // Index 28 is frame 29: 29 x 33 1/3 is 966.67, cut to 966.
    EXPECT_EQ(frames.at[28], 6966u);
    EXPECT_EQ(frames.at[29], 7000u);
}

// Deadlines at whole multiples of the period, truncated: never a millisecond
// early where the period's float rounding falls short of a whole value.
TEST(FrameTimer, DeadlinesAreTheTruncatedMultiplesOfThePeriod) {
    struct Case {
        int fps;
        std::vector<uint32_t> offsets;  // of frames 1, 2, ... into the window
    };
    // At 24 frames a second the period is 41.67 ms, so the multiples 41.67, 83.33, 125 and 166.67
    // become 41, 83, 125 and 166.
    const Case cases[] = {
        {60, {16, 33, 50, 66, 83, 100, 116, 133, 150, 166, 183, 200, 216, 233, 250}},
        {30, {33, 66, 100, 133, 166, 200}},
        {120, {8, 16, 25, 33, 41, 50}},
        {24, {41, 83, 125, 166}},
    };
    for (const Case& c : cases) {
        FakeClock clock(0);
        Frames frames(clock);
        glimmer::FrameTimer timer(clock);
        timer.setRate(static_cast<float>(c.fps));
        timer.setListener(&frames);
        timer.tick();  // opens the first window at 0
        while (frames.at.back() < 1000)
            timer.tick();
        frames.at.clear();  // the next window's frames 1, 2, ...
        for (size_t n = 0; n < c.offsets.size(); ++n)
            timer.tick();
        for (uint32_t& t : frames.at)
            t -= 1000;
        // Comparing whole vectors also catches a tick that drew nothing, since the lengths would
        // then differ.
        EXPECT_EQ(frames.at, c.offsets) << c.fps << " frames a second";
    }
}

TEST(FrameTimer, ALateTickDropsItsFrameAndTheNextCoversTheTime) {
    FakeClock clock(0);
    Frames frames(clock);
    glimmer::FrameTimer timer(clock);
    timer.setRate(50);  // 20 ms
    timer.setListener(&frames);
    timer.tick();  // 0
    timer.tick();  // n=2: 40
    ASSERT_EQ(frames.at.back(), 40u);
    clock.advance(25);  // 65: past the deadline of n=3 (60)
    // This tick draws nothing but still uses up n = 3, which is why the next one waits for 80 and
    // not for 60 again.
    timer.tick();
    EXPECT_EQ(frames.at.size(), 2u) << "the late frame is dropped";
    timer.tick();  // n=4: 80
    EXPECT_EQ(frames.at.back(), 80u);
    EXPECT_EQ(frames.elapsedMs.back(), 40) << "the whole time since the last drawn frame";
}

TEST(FrameTimer, AStallRestartsTheWindowInsteadOfCatchingUp) {
    FakeClock clock(100);
    Frames frames(clock);
    glimmer::FrameTimer timer(clock);
    timer.setRate(10);  // 100 ms
    timer.setListener(&frames);
    timer.tick();
    timer.tick();  // 300 (n=2)
    clock.advance(5000);
    timer.tick();
    EXPECT_EQ(timer.windowStart(), 5300u) << "the window restarts at the stalled tick";
    // Counted after the stalled tick, which drew nothing itself: the 5100 ms reported below run
    // from the frame at 300 to the one at 5400.
    size_t drawn = frames.at.size();
    timer.tick();
    ASSERT_EQ(frames.at.size(), drawn + 1) << "one frame, not fifty to catch up";
    // A restarted window goes on with n = 1, one period after 5300, unlike the window opened by
    // the very first frame.
    EXPECT_EQ(frames.at.back(), 5400u);
    EXPECT_EQ(frames.elapsedMs.back(), 5100);
}

TEST(FrameTimer, DeadlinesAcrossTheClockWrap) {
    // The clock starts 256 ms before it wraps to 0, so the frame at 300 ms already has a smaller
    // clock value than the start.
    FakeClock clock(0xFFFFFF00u);
    Frames frames(clock);
    glimmer::FrameTimer timer(clock);
    timer.setRate(10);
    timer.setListener(&frames);
    for (int i = 0; i < 12; ++i)
        timer.tick();
    ASSERT_EQ(frames.at.size(), 12u) << "no frame taken for late across the wrap";
    // Index 9 is n = 10, the window's end at 1000 ms, so index 10 is the next window's first frame
    // at 1100 ms. The unsigned sum wraps as the clock does, to 844.
    EXPECT_EQ(frames.at[10], 0xFFFFFF00u + 1100u);
}

TEST(FrameTimer, RateOutsideOneToThousandIsSixty) {
    FakeClock clock;
    glimmer::FrameTimer timer(clock);
    struct Case {
        float fps;
        int32_t want;
    };
    // Both bounds are allowed and a fraction is cut off. NAN matters because it compares false
    // with everything, so a guard that only looked for too small or too large would let it
    // through.
    for (Case c : {Case{30.9f, 30}, Case{1, 1}, Case{1000, 1000}, Case{0, 60}, Case{0.5f, 60}, Case{-5, 60},
                   Case{1001, 60}, Case{NAN, 60}, Case{INFINITY, 60}}) {
        // One timer serves all cases, so a refused rate must replace the one before it: 0 after
        // 1000 has to give 60, not leave 1000.
        timer.setRate(c.fps);
        EXPECT_EQ(timer.fps(), c.want) << c.fps;
        // The period comes from the whole rate: 30.9 gives 1000 / 30 = 33.33 ms, not 32.36.
        EXPECT_FLOAT_EQ(timer.periodMs(), 1000.0f / c.want) << c.fps;
    }
}

}  // namespace
