// The hand-over from the host: the data-block rule and the record pools.
#include "renderer/Channels.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <thread>

namespace {

using glimmer::RendererCommand;

// The length given to assign() decides how each pointer is carried: a positive length copies the
// bytes, 0 leaves null, and a negative length stores the pointer's bits as a plain value.
TEST(Commands, DataBlockRule) {
    int32_t block[4] = {1, 2, 3, 4};
    RendererCommand c;
    ASSERT_TRUE(c.assign(4, block, 16, block, 0));
    // The caller reuses its buffer at once.
    std::memset(block, 0x55, sizeof block);
    // This has to stop the test on null, because the memcpy below reads through data1.
    ASSERT_NE(c.copied1(), nullptr);
    int32_t seen[4];
    std::memcpy(seen, c.data1, sizeof seen);
    EXPECT_EQ(seen[0], 1);
    EXPECT_EQ(seen[3], 4);
    EXPECT_EQ(c.data2, nullptr) << "length 0 carries null";

    RendererCommand byValue;
    // The pointer here is the number 1 in disguise, so it may be compared but never dereferenced.
    ASSERT_TRUE(byValue.assign(5, reinterpret_cast<const void*>(intptr_t{1}), -1, nullptr, 0));
    EXPECT_EQ(reinterpret_cast<intptr_t>(byValue.data1), 1);
    EXPECT_EQ(byValue.copied1(), nullptr) << "nothing copied for a negative length";

    RendererCommand nullBlock;
    // A positive length with a null pointer is still accepted: the command carries null and
    // nothing is read.
    ASSERT_TRUE(nullBlock.assign(0, nullptr, 1564, nullptr, 8));
    EXPECT_EQ(nullBlock.data1, nullptr);
    EXPECT_EQ(nullBlock.copied1(), nullptr);
}

TEST(Commands, QueueKeepsPostingOrder) {
    glimmer::CommandQueue q;
    for (int i = 0; i < 5; ++i) {
        RendererCommand c;
        c.assign(i, nullptr, 0, nullptr, 0);
        // push() returns a running number that starts at 1, so the command of type 0 gets 1 and
        // that of type 4 gets 5.
        EXPECT_EQ(q.push(std::move(c)), static_cast<uint64_t>(i + 1));
    }
    RendererCommand out;
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(q.pop(out));
        EXPECT_EQ(out.type, i);
    }
    EXPECT_FALSE(q.pop(out));
}

TEST(Pools, APushBeyondThePoolIsDropped) {
    glimmer::RealtimeChannel realtime;
    glimmer::SentenceChannel sentence;
    glimmer::ValueChannel value;
    struct Case {
        const char* name;
        size_t pool;
        std::function<bool(int)> push;
    };
    // The lambdas hold the three channels by reference, so what the loop pushes is still queued
    // when the realtime checks below run.
    const Case cases[] = {
        {"realtime", 32,
         [&](int i) {
             return realtime.push(RealtimeGradeInfo{uint32_t(i), 0, 0, 0, 0, 0, 0});
         }},
        {"sentence", 8,
         [&](int i) {
             return sentence.push(SentenceGradeInfo{i, 0, 0, 0, 0, 0, 0, 0});
         }},
        {"value", 2, [&](int i) { return value.push(i); }},
    };
    for (const Case& c : cases) {
        for (size_t i = 0; i < c.pool; ++i)
            EXPECT_TRUE(c.push(int(i))) << c.name << " push " << i + 1;
        EXPECT_FALSE(c.push(999)) << c.name << ": push " << c.pool + 1 << " is dropped";
    }
    // Oldest first; a record given back makes room again.
    RealtimeGradeInfo* first = realtime.pop();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->playTime, 0u);
    realtime.release(first);
    EXPECT_TRUE(realtime.push(RealtimeGradeInfo{77, 0, 0, 0, 0, 0, 0}));
    // All 32 records are available afterwards, so drain() must hand the queued ones back to the
    // pool and not merely forget them.
    realtime.drain();
    EXPECT_EQ(realtime.queued(), 0u);
    EXPECT_EQ(realtime.available(), 32u);
}

// Two host threads push while the render thread pops and gives back: every
// record popped is whole, each thread's come in the order it pushed them,
// and every push that was not dropped is popped once.
TEST(Pools, RecordsCrossThreadsWholeAndInOrder) {
    glimmer::RealtimeChannel realtime;
    constexpr int kPerThread = 20000;
    std::atomic<int> accepted{0};
    std::atomic<bool> pushing{true};
    auto host = [&](int32_t thread) {
        for (int i = 1; i <= kPerThread; ++i) {
            // The fields follow from i so that a record mixed from two pushes shows up: i = 5
            // gives pitch 5, delay -5 and queuedAt 15. The sentenceIndex field carries the pushing
            // thread.
            const RealtimeGradeInfo r{uint32_t(i), float(i), thread, float(i) * 2, 0, -i, uint32_t(i) * 3};
            if (realtime.push(r))
                ++accepted;
        }
    };
    std::thread a(host, 0), b(host, 1);
    std::thread ender([&] {
        a.join();
        b.join();
        pushing = false;
    });
    uint32_t last[2] = {0, 0};
    int popped = 0;
    for (;;) {
        // The flag is read before the queue is emptied. Read afterwards, it could turn false just
        // after a last push that the inner loop had not seen, and that record would be left
        // behind.
        const bool more = pushing;
        while (RealtimeGradeInfo* r = realtime.pop()) {
            ASSERT_TRUE(r->sentenceIndex == 0 || r->sentenceIndex == 1);
            ASSERT_EQ(r->pitch, float(r->playTime));
            ASSERT_EQ(r->delay, -int32_t(r->playTime));
            ASSERT_EQ(r->queuedAt, r->playTime * 3);
            // Greater, not one more: a push dropped on a full pool leaves a gap in the numbers.
            // Starting last at 0 works because i starts at 1.
            ASSERT_GT(r->playTime, last[r->sentenceIndex]) << "thread " << r->sentenceIndex;
            last[r->sentenceIndex] = r->playTime;
            ++popped;
            realtime.release(r);
        }
        if (!more)
            break;
        std::this_thread::yield();
    }
    ender.join();
    EXPECT_EQ(popped, accepted.load());
    EXPECT_EQ(realtime.queued(), 0u);
    EXPECT_EQ(realtime.available(), realtime.capacity());
}

}  // namespace
