#include "DataManage.h"
#include "MngStr.h"
#include "TempFolder.h"
#include "platform/Path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>

using ac::CMngStr;

namespace {

// The club my own record holds a role in: what "@myclub" stands for.
void setMyClub(const std::string& name) {
    ac::CMngData& data = ac::CMngData::GetInstance();
    if (data.myUserId == 0)
        data.myUserId = 9;
    ac::UserRecord me;
    data.GetUserOrEmpty(me, data.myUserId);
    me.data.userIdx = data.myUserId;
    std::memset(me.data.roleRoomName, 0, sizeof(me.data.roleRoomName));
    std::memcpy(me.data.roleRoomName, name.data(), std::min(name.size(), sizeof(me.data.roleRoomName) - 1));
    data.SetUser(me);
}

// err_msg.ini is stored in the program's code page; the literals here are too.
class ResultTexts : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(temp_.path().empty());
        folder_ = temp_.path();
        std::ofstream ini(folder_ + "/err_msg.ini");
        ini << "[HTTP]\r\nTEL_IP=1.2.3.4\r\n"
            << "[MSG]\r\n"
            << "LOBBY_ADDFRIEND_INPROCESS=@oname @bname\r\n"
            << "OPTION_TIMEOUT=timed out\r\n"
            << "LOBBY_LOGIN_IDLOCK=locked\r\n"
            << "ROOM_LOGIN_NONE=/@oname keeps @oidx and @bidx\r\n"
            << "ROOM_LOGIN_SUCCESS=@club is @power at @time\r\n"
            << "ROOM_LOGIN_AGAIN=@unknown @myclub!\r\n";
        ini.close();
        CMngStr& s = CMngStr::GetInstance();
        s.Load(folder_);
        ac::CMngData& data = ac::CMngData::GetInstance();
        data.SetUserName(5, "A");
        data.SetUserName(7, "B");
        setMyClub("Mine");
        data.loginTimeLimit = 42;
    }
    nwtest::TempFolder temp_{"nwstr"};
    std::string folder_;
};

}  // namespace

TEST_F(ResultTexts, TextsWithPlaceholdersPrefixesAndUnknownCodes) {
    CMngStr& s = CMngStr::GetInstance();
    struct Case {
        const char* name;
        int op, target, role;
        const char* club;
        const char* prefix;
        int code;
        std::string expected;
    };
    const Case cases[] = {
        {"names", 5, 7, 0, "", nullptr, 2009, "A B(2009)"},
        {"no operator", 0, 7, 0, "", nullptr, 2009, "未指定的玩家 B(2009)"},
        {"prefix on a time-out", 0, 0, 0, "", "P:", 9999, "P:timed out(9999)"},
        {"prefix ignored otherwise", 0, 0, 0, "", "P:", 2001, "locked(2001)"},
        {"slash keeps the placeholder", 5, 7, 0, "", nullptr, 3002, "/@oname keeps 5 and 7(3002)"},
        {"club, role, time", 0, 0, 8, "Club1", nullptr, 3003, "Club1 is 副室主 at 42(3003)"},
        {"empty club, unknown role", 0, 0, 99, "", nullptr, 3003, "未指定的房间名 is 未指定的权限 at 42(3003)"},
        {"unknown keyword stays, my club", 0, 0, 0, "", nullptr, 3004, "@unknown Mine!(3004)"},
        {"missing key gives the name", 0, 0, 0, "", nullptr, 22, "LOBBY_LOG_OK(22)"},
    };
    for (const Case& c : cases) {
        s.operatorId = c.op;
        s.targetId = c.target;
        s.roleCode = c.role;
        std::snprintf(s.clubName, sizeof(s.clubName), "%s", c.club);
        EXPECT_EQ(std::string(s.GetMsg(c.prefix, c.code)), c.expected) << c.name;
        EXPECT_EQ(s.operatorId, 0) << c.name;  // a found text clears the context
        EXPECT_EQ(s.targetId, 0) << c.name;
    }
    s.operatorId = 5;
    EXPECT_EQ(std::string(s.GetMsg(nullptr, 123456)), "发生未知错误，请重试(123456)");
    EXPECT_EQ(s.operatorId, 5);  // an unknown code leaves the context alone
    s.operatorId = 0;
}

TEST_F(ResultTexts, InsertedValuesAreNotScannedAgainAndTheTextStaysBounded) {
    CMngStr& s = CMngStr::GetInstance();
    ac::CMngData& data = ac::CMngData::GetInstance();
    data.SetUserName(9, "x@oname@bname");
    s.operatorId = 9;
    s.targetId = 9;
    EXPECT_EQ(std::string(s.GetMsg(nullptr, 2009)), "x@oname@bname x@oname@bname(2009)");

    // A club name that repeats the placeholders of a long text: the output
    // never passes the work area.
    std::ofstream ini(folder_ + "/err_msg.ini");
    ini << "[MSG]\r\nLOBBY_ADDFRIEND_INPROCESS=";
    for (int i = 0; i < 50; ++i)
        ini << "@myclub";
    ini << "\r\n";
    ini.close();
    s.Load(folder_);
    setMyClub(std::string(49, 'c'));
    const std::string out = s.GetMsg(nullptr, 2009);
    EXPECT_LE(out.size(), CMngStr::kWorkArea - 1 + 6);
    EXPECT_EQ(out.substr(0, 49 * 36), std::string(49 * 36, 'c'));
    setMyClub("Mine");
}

TEST(ResultTextsWithoutFile, EveryLoadedCodeFallsBackToItsName) {
    CMngStr& s = CMngStr::GetInstance();
    s.Load("/nonexistent-folder");
    EXPECT_EQ(std::string(s.GetMsg(nullptr, 22)), "LOBBY_LOG_OK(22)");
    EXPECT_EQ(std::string(s.GetMsg(nullptr, 3)), "AUTH_CONNECT_ERROR(3)");
    EXPECT_EQ(std::string(s.GetMsg(nullptr, 10000)), "OPTION_NOTCONN(10000)");
    EXPECT_STREQ(CMngStr::GetCodeName(100105), "PRI_VEDIO_ERROR_GUY_NOIN_INVITE_MAP");
    EXPECT_STREQ(CMngStr::GetCodeName(3052), "ROOM_ERROR_GIFT_LEFT");
    EXPECT_STREQ(CMngStr::GetCodeName(1006), "AUTH_MAX");
    EXPECT_EQ(CMngStr::GetCodeName(2008), nullptr);
    EXPECT_EQ(CMngStr::GetCodeName(171), nullptr);
}

// The installation tree's texts: every code the plug-in loads has one of its
// own there (none falls back to its bare name), in the program's code page.
TEST(ResultTextsOfTheInstallation, EveryLoadedCodeHasItsText) {
    const std::string exe = plat::exePath();
    const std::string config = exe.substr(0, exe.rfind('/')) + "/../dist/Media/Karavo/Config";
    if (!std::ifstream(config + "/config.xml").good())
        GTEST_SKIP() << "no installation tree was laid out beside this build";
    ASSERT_TRUE(std::ifstream(config + "/err_msg.ini").good()) << "the tree ships no err_msg.ini in " << config;
    CMngStr& s = CMngStr::GetInstance();
    s.Load(config);
    const std::pair<int, int> ranges[] = {{1, 170},     {1000, 1005},  {2000, 2048},
                                          {3000, 3052}, {9999, 10001}, {100100, 100105}};
    for (const auto& range : ranges)
        for (int code = range.first; code <= range.second; ++code) {
            const char* name = CMngStr::GetCodeName(code);
            if (!name)
                continue;
            const std::string text = s.GetMsg(nullptr, code);
            EXPECT_NE(text, std::string(name) + "(" + std::to_string(code) + ")") << name;
            EXPECT_EQ(text.find(name), std::string::npos) << name;
        }
    EXPECT_EQ(std::string(s.GetMsg(nullptr, 106)), "离开了房间(106)");
    EXPECT_EQ(std::string(s.GetMsg(nullptr, 1002)), "密码错误(1002)");
    s.Load("/nonexistent-folder");
}
