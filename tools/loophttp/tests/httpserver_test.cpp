// The loopback HTTP server's own life: stopped at any moment after its start,
// even before its thread has begun to listen, it stops and its thread ends.
#include "LoopHttp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

namespace {

using namespace std::chrono_literals;

TEST(HttpServer, StoppedRightAfterItsStartItStops) {
    for (int round = 0; round < 200; ++round) {
        auto server = std::make_unique<loophttp::HttpServer>();
        ASSERT_TRUE(server->start()) << "round " << round;
        std::promise<void> stopped;
        std::future<void> done = stopped.get_future();
        std::thread([&server, &stopped] {
            server->stop();
            stopped.set_value();
        }).detach();
        if (done.wait_for(20s) != std::future_status::ready) {
            // The server's thread still listens: it and the stopper are left
            // behind, since neither can be ended from here.
            server.release();
            FAIL() << "stop() did not return within 20 s in round " << round;
        }
    }
}

}  // namespace
