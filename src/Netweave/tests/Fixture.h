// A clean plug-in state for each test: no queued message, no waiting or
// parked transaction, tunnels down.
#pragma once

#include "GameMsg.h"
#include "TempFolder.h"
#include "ThingsManage.h"
#include "base/Log.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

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

// The plug-in's log lines while the object lives, written to a daily file of
// a temporary folder (no prefixes, every level); text() hands them over. The
// file's name differs from the log's usual one and from every capture's
// before, so that the log opens it here and opens its usual one again
// afterwards.
class LogCapture {
public:
    LogCapture() {
        LogState* log = logInstance();
        logSetFolder(log, folder_.path());
        logSetModule(log, "nwtest");
        logSetPrefixes(log, 0);
        logSetLevelMask(log, 0xFF);
        static int captures = 0;
        logSetDateFormat(log, "capture" + std::to_string(++captures) + "(%04u-%02u-%02u).log");
        logSetOutputs(log, LOG_TO_FILE);
    }
    ~LogCapture() {
        logSetOutputs(logInstance(), 0);
        logSetDateFormat(logInstance(), "(%04u-%02u-%02u).log");
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Everything logged so far.
    std::string text() const {
        std::string all;
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(folder_.path(), ignored)) {
            std::ifstream in(entry.path());
            std::stringstream lines;
            lines << in.rdbuf();
            all += lines.str();
        }
        return all;
    }

private:
    TempFolder folder_{"nwlog"};
};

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
