/*
 * Fires timer messages by id and checks which handlers run, in what order, and which shared flags
 * change. SetUp puts a recording stub behind seven handler ids, so a fired timer leaves its trace
 * as names in g_ran instead of doing real work. fire posts the message and pumps the queue, after
 * which a test compares g_ran or the fields of the data singletons.
 */
#include "Fixture.h"

#include "DataManage.h"
#include "HandlerTable.h"

#include <string>
#include <vector>

using namespace ac;

namespace {

std::vector<std::string> g_ran;

// N picks the name, since a handler is a plain function pointer and cannot carry a string of its
// own: named<3> adds "reply". N must stay below 7, the length of names.
template <int N>
void named(CBaseTransaction&, CParamManage*) {
    static const char* const names[] = {"auth", "simple", "ex", "reply", "first", "second", "usage"};
    g_ran.push_back(names[N]);
}

bool g_onMic = false;

class TimerEvents : public nwtest::PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        g_ran.clear();
        SetHandler(HandlerId::AuthConnectRequest, &named<0>);
        SetHandler(HandlerId::RoomSimpleInfoRequest, &named<1>);
        SetHandler(HandlerId::RoomSimpleInfoExRequest, &named<2>);
        SetHandler(HandlerId::RoomInfoReply, &named<3>);
        SetHandler(HandlerId::RoomListListenerFirst, &named<4>);
        SetHandler(HandlerId::RoomListListenerSecond, &named<5>);
        SetHandler(HandlerId::MachineUsageReport, &named<6>);
        SetOnMicCheck([] { return g_onMic; });
    }
    void TearDown() override {
        for (int id = 0; id < static_cast<int>(HandlerId::Count); ++id)
            SetHandler(static_cast<HandlerId>(id), nullptr);
        SetOnMicCheck(nullptr);
        PluginTest::TearDown();
    }
    void fire(int id) {
        CGameMsg::Instance().PostMsg(kMsgTimer, id, 0);
        nwtest::Pump();
    }
};

}  // namespace

TEST_F(TimerEvents, TheAuthenticationTimerCountsDownBeforeItConnects) {
    CMngData& data = CMngData::GetInstance();
    // From 2 the first two firings count down to 1 and 0 and run nothing; the third finds 0 and
    // runs the handler.
    data.authCountdown = 2;
    fire(0);
    fire(0);
    EXPECT_TRUE(g_ran.empty());
    EXPECT_EQ(data.authCountdown, 0);
    fire(0);
    EXPECT_EQ(g_ran, std::vector<std::string>{"auth"});
}

TEST_F(TimerEvents, TheRoomListTimerRefreshesBothListsInOrder) {
    CTransactionStore& store = CTransactionStore::GetInstance();
    store.lobbyUp = true;
    fire(1);
    EXPECT_EQ(g_ran, std::vector<std::string>{"simple"});
    // The refresh now waits for kind 28: the first reply moves it on to "ex", the second to the
    // two listeners.
    ASSERT_EQ(store.WaitingCount(28), 1u);
    CParamManage none;
    store.PushNetTransaction(&none, 28, nullptr);
    nwtest::Pump();
    EXPECT_EQ(g_ran, (std::vector<std::string>{"simple", "reply", "ex"}));
    store.PushNetTransaction(&none, 28, nullptr);
    nwtest::Pump();
    EXPECT_EQ(g_ran, (std::vector<std::string>{"simple", "reply", "ex", "reply", "first", "second"}));
}

TEST_F(TimerEvents, FlagsAndTheUsageReport) {
    CMngData& data = CMngData::GetInstance();
    data.songListRefresh = false;
    data.guestChatAllowed = false;
    fire(3);
    fire(4);
    EXPECT_TRUE(data.songListRefresh);
    EXPECT_TRUE(data.guestChatAllowed);
    g_onMic = false;
    fire(2);
    fire(5);
    fire(77);
    EXPECT_TRUE(g_ran.empty());
    g_onMic = true;
    fire(2);
    EXPECT_EQ(g_ran, std::vector<std::string>{"usage"});
    g_onMic = false;
}
