// The processing thread's frame times: median and 99th percentile from the
// per-microsecond counts, slow and bad readings held to the range.
#include "FrameTimes.h"

#include <gtest/gtest.h>

namespace {

TEST(FrameTimes, PercentilesComeFromTheCounts) {
    sonmod::FrameTimes t;
    EXPECT_EQ(t.percentileUs(0.5), 0) << "no frames";
    for (int us = 1; us <= 100; ++us)
        t.add(us);
    EXPECT_EQ(t.frames(), 100u);
    EXPECT_EQ(t.percentileUs(0.5), 50);
    EXPECT_EQ(t.percentileUs(0.99), 99);
    EXPECT_EQ(t.percentileUs(0.0), 1) << "the fastest frame";
    // One very slow frame and a clock that went back.
    t.add(1000000);
    t.add(-5);
    EXPECT_EQ(t.percentileUs(1.0), sonmod::FrameTimes::kLimitUs);
    EXPECT_EQ(t.percentileUs(0.0), 0);
    t.reset();
    EXPECT_EQ(t.frames(), 0u);
    EXPECT_EQ(t.percentileUs(0.99), 0);
}

}  // namespace
