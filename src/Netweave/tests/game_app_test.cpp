#include "Fixture.h"

#include "DataManage.h"
#include "GameApp.h"

#include <cstdlib>
#include <fstream>
#include <string>

using namespace ac;

TEST(GameApp, LogFolderFollowsTheInstallationFolder) {
    struct Case {
        const char* folder;
        const char* expected;
    };
    const Case cases[] = {
        {"/opt/k/bin/", "/opt/k/bin/UserData/log"},
        {"/opt/k/bin", "/opt/k/UserData/log"},
        {"C:\\k\\bin\\", "C:\\k\\bin/UserData/log"},
        {"bin", "bin/UserData/log"},
        {"", "./UserData/log"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LogFolderOf(c.folder), c.expected) << c.folder;
}

TEST(GameApp, StartsTheWireClientOnceAndReadsTheAddresses) {
    const nwtest::TempFolder folder("nwapp");
    ASSERT_FALSE(folder.path().empty());
    const char* tmpl = folder.c_str();
    std::ofstream(std::string(tmpl) + "/err_msg.ini")
        << "[HTTP]\r\nTEL_IP=1234567890123456789012345\r\nNET_IP=10.0.0.1\r\n";
    CGameApp& app = CGameApp::GetInstance();
    int sleeps = 0;
    static int* counter = &sleeps;
    app.sleep = [](uint32_t) { ++*counter; };
    ASSERT_TRUE(app.Init(tmpl));
    CMngData& data = CMngData::GetInstance();
    EXPECT_STREQ(data.telIp, "1234567890123456789");  // at most 19 characters
    EXPECT_STREQ(data.netIp, "10.0.0.1");
    EXPECT_STREQ(data.mobileIp, "");
    EXPECT_FALSE(app.Init(tmpl));  // a second start fails
    app.Shutdown();
    EXPECT_EQ(sleeps, 0);  // no tunnel was connected
    nwtest::ResetPlugin();
}
