// The tests' one wire-client fixture: the client's network thread started
// for each test with the fixed keys of the test's choice, an injected clock
// and the test's recording ResponseBase, and loopback servers on 127.0.0.1
// (tools/loopserver) that go when the test ends.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "LoopServer.h"
#include "RequestBase.h"
#include "Wire.h"

namespace wiretest {

// How long a test waits for an event it expects: long enough for a machine
// crowded with other builds and tests; a wait ends as soon as its event
// comes, so a passing test never waits this out.
constexpr int kEventWaitMs = 30000;

struct FakeClock : wk::Clock {
    std::atomic<uint32_t> ms{100};
    std::atomic<int64_t> sec{1000000};
    uint32_t tickMs() override { return ms; }
    int64_t seconds() override { return sec; }
};

template <class Recorder>
class WireClient : public ::testing::Test {
protected:
    WireClient(const uint8_t (&lobbyFixed)[16], const uint8_t (&roomFixed)[16])
        : lobbyFixed_(lobbyFixed), roomFixed_(roomFixed) {}

    void SetUp() override {
        wk::setFixedKeys(lobbyFixed_, roomFixed_);
        wk::setClock(&clock);
        rb().SetResponseHandle(&rec);
        wk::allowRestart();
        ASSERT_EQ(rb().StartClient(), 0);
    }
    void TearDown() override {
        rb().DisConnectAuth();
        rb().DisConnectLobby();
        rb().DisConnectRoom();
        rb().DisConnectChannellist();
        waitQueueEmpty();
        rb().StopClient();
        rb().SetResponseHandle(nullptr);
        wk::setClock(nullptr);
    }
    static RequestBase& rb() { return GetRequestInstance(); }
    static void waitQueueEmpty() {
        for (int i = 0; i < 300 && wk::queuedCount() > 0; ++i)
            usleep(10000);
    }
    // A started loopback server of `role`, with the fixed key of its tunnel.
    loop::Server& server(loop::Role role, loop::Scenario s = {}) {
        servers.push_back(std::make_unique<loop::Server>(role, std::move(s),
                                                         role == loop::Role::Room ? roomFixed_ : lobbyFixed_));
        EXPECT_TRUE(servers.back()->start(0));
        return *servers.back();
    }

    FakeClock clock;
    Recorder rec;
    std::vector<std::unique_ptr<loop::Server>> servers;

private:
    const uint8_t* lobbyFixed_;
    const uint8_t* roomFixed_;
};

}  // namespace wiretest
