// A clean plug-in state for each test: no queued message, no waiting or
// parked transaction, tunnels down.
#pragma once

#include "GameMsg.h"
#include "ThingsManage.h"
#include "base/Log.h"

#include <gtest/gtest.h>

namespace nwtest {

inline void ResetPlugin() {
    ac::CTransactionStore& store = ac::CTransactionStore::GetInstance();
    ac::CGameMsg& q = ac::CGameMsg::Instance();
    // Let what is queued run out (bounded), then drop the rest.
    for (int i = 0; i < 1000 && q.PendingCount(); ++i)
        q.Update(0);
    q.Discard();
    store.ClearAll();
    store.ClearParked();
    store.ClearQueued();
    store.authUp = store.lobbyUp = store.roomUp = false;
    for (int t = 0; t < 3; ++t)
        q.SetRoomObject(t, nullptr);
}

// Sends the log lines of the tests that call it nowhere (no log file beside
// the test program), once, before their first line.
inline void QuietLog() {
    static const bool done = [] {
        logSetOutputs(logInstance(), 0);
        return true;
    }();
    (void)done;
}

// Dispatches every queued message, one per update of 0 ms.
inline int Pump(int most = 1000) {
    ac::CGameMsg& q = ac::CGameMsg::Instance();
    int n = 0;
    while (n < most && q.PendingCount()) {
        q.Update(0);
        ++n;
    }
    return n;
}

class PluginTest : public ::testing::Test {
protected:
    void SetUp() override { ResetPlugin(); }
    void TearDown() override { ResetPlugin(); }
};

}  // namespace nwtest
