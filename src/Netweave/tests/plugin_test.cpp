// The plug-in as the main program uses it: loaded by name with dlopen from
// the program's folder, driven through its four exports.
#include "TempFolder.h"

#include "Netweave/INet.h"
#include "platform/Library.h"
#include "platform/Path.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using CreateFn = Net::INet* (*)(const char*, Net::INetListener*);
using DestroyFn = void (*)();
using GameInfoFn = Net::INetGameInfo* (*)();
using AddLogFn = void (*)();

std::string readAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

TEST(Plugin, LoadsByNameStartsOnceAndStops) {
    plat::Library lib;
    ASSERT_TRUE(lib.open("Netweave")) << lib.error();
    auto create = lib.function<CreateFn>("createNetPlugin");
    auto destroy = lib.function<DestroyFn>("destroyNetPlugin");
    auto gameInfo = lib.function<GameInfoFn>("getNetGameInfo");
    auto addLog = lib.function<AddLogFn>("addLog");
    ASSERT_TRUE(create && destroy && gameInfo && addLog);

    const nwtest::TempFolder folder("nwplugin");
    ASSERT_FALSE(folder.path().empty());
    const std::string root = folder.path();
    const std::string install = root + "/install/";  // a trailing separator: logs inside it
    ASSERT_TRUE(plat::makeFolder(root + "/install"));
    std::ofstream(install + "err_msg.ini") << "[HTTP]\nTEL_IP=1.2.3.4\n[MSG]\nAUTH_OK=ok\n";

    int listenerStandIn = 0;  // never called: no server answers in this test
    auto* listener = reinterpret_cast<Net::INetListener*>(&listenerStandIn);

    EXPECT_EQ(create(install.c_str(), nullptr), nullptr);  // no listener: refused
    Net::INet* net = create(install.c_str(), listener);
    ASSERT_NE(net, nullptr);
    EXPECT_EQ(create(install.c_str(), listener), nullptr);  // the wire client runs already
    net->update(16);
    net->update(1000);
    addLog();
    Net::INetGameInfo* info = gameInfo();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(gameInfo(), info);

    std::vector<std::string> logs;
    plat::listFolder(install + "UserData/log", "Netweave(*).log", logs);
    ASSERT_EQ(logs.size(), 1u);
    const std::string text = readAll(install + "UserData/log/" + logs[0]);
    EXPECT_NE(text.find("[Info]|netweave version:2, 0, 130703, 1"), std::string::npos) << text;

    const time_t before = time(nullptr);
    destroy();  // no tunnel connected: no wait
    EXPECT_LE(time(nullptr) - before, 1);
}

TEST(Plugin, AProgramThatNeverStopsItExitsCleanly) {
    // The main program never calls "destroyNetPlugin": unloading at exit
    // stops the wire client. The child is a fresh run of this program, so
    // that the wire client has not run in it before.
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(
        {
            // Static, made before the plug-in is loaded: removed at the exit,
            // after the plug-in's own statics.
            static const nwtest::TempFolder folder("nwexit");
            if (folder.path().empty())
                std::exit(3);
            plat::Library lib;
            if (!lib.open("Netweave"))
                std::exit(2);
            auto create = lib.function<CreateFn>("createNetPlugin");
            int standIn = 0;
            Net::INet* net = create((folder.path() + "/").c_str(), reinterpret_cast<Net::INetListener*>(&standIn));
            if (!net)
                std::exit(4);
            net->update(16);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
