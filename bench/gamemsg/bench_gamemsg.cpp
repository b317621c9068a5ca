// Game messages {id, target, data}: posted, then taken by one thread. The
// plug-in's queue against the two a user would pick instead, a deque under a
// mutex and Boost's lock-free queue (a fixed pool, as ours keeps its slots):
// one message posted and taken in turn on one thread, and posters on three
// threads while one thread takes everything.
#include "GameMsg.h"

#include <benchmark/benchmark.h>
#include <boost/lockfree/queue.hpp>

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using ac::GameMsg;

constexpr int kId = 7;  // no handler: the benchmarks take it themselves

struct Plugin {
    ac::CGameMsg& q = ac::CGameMsg::Instance();
    void post(const GameMsg& m) { q.PostMsg(m.id, m.target, m.data); }
    bool take(GameMsg& m) { return q.TakeMsg(m); }
};

struct Locked {
    std::mutex lock;
    std::deque<GameMsg> queue;
    void post(const GameMsg& m) {
        std::lock_guard<std::mutex> hold(lock);
        queue.push_back(m);
    }
    bool take(GameMsg& m) {
        std::lock_guard<std::mutex> hold(lock);
        if (queue.empty())
            return false;
        m = queue.front();
        queue.pop_front();
        return true;
    }
};

struct BoostLockFree {
    boost::lockfree::queue<GameMsg> queue{1 << 16};
    void post(const GameMsg& m) {
        while (!queue.push(m)) {
        }
    }
    bool take(GameMsg& m) { return queue.pop(m); }
};

template <class Q>
void postThenTake(benchmark::State& s) {
    static Q q;
    GameMsg m;
    intptr_t i = 0;
    for (auto _ : s) {
        q.post({kId, 0, ++i});
        q.take(m);
        benchmark::DoNotOptimize(m);
    }
}

// Three posters of 20000 messages each; this thread takes all 60000.
template <class Q>
void threePostersOneTaker(benchmark::State& s) {
    static Q q;
    constexpr int kPosters = 3;
    constexpr intptr_t kEach = 20000;
    for (auto _ : s) {
        std::atomic<bool> go{false};
        std::vector<std::thread> posters;
        for (int t = 0; t < kPosters; ++t)
            posters.emplace_back([&go, t] {
                while (!go.load()) {
                }
                for (intptr_t i = 0; i < kEach; ++i)
                    q.post({kId, t, i});
            });
        go = true;
        GameMsg m;
        for (intptr_t taken = 0; taken < kPosters * kEach;)
            if (q.take(m))
                ++taken;
        for (std::thread& t : posters)
            t.join();
    }
    s.SetItemsProcessed(s.iterations() * kPosters * kEach);
}

BENCHMARK_TEMPLATE(postThenTake, Plugin);
BENCHMARK_TEMPLATE(postThenTake, Locked);
BENCHMARK_TEMPLATE(postThenTake, BoostLockFree);
BENCHMARK_TEMPLATE(threePostersOneTaker, Plugin)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(threePostersOneTaker, Locked)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(threePostersOneTaker, BoostLockFree)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
