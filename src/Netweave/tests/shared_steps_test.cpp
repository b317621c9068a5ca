#include "Fixture.h"

#include "HandlerTable.h"
#include "Replies.h"
#include "SharedSteps.h"

#include <cstring>
#include <string>
#include <vector>

using namespace ac;

namespace {

std::vector<std::string> g_log;
int g_resultBelow = -1;
int32_t g_blockInts[2] = {0, 0};

void below(CBaseTransaction& v, CParamManage*) {
    g_resultBelow = v.GetResult();
    if (uint8_t* b = v.GetParamBlock())
        std::memcpy(g_blockInts, b, 8);
    g_log.push_back("below");
}

void locationRequest(CBaseTransaction&, CParamManage* p) {
    g_log.push_back("location request " + std::to_string(p ? p->ReadInt() : -1));
}
void groupRequest(CBaseTransaction&, CParamManage*) { g_log.push_back("group request"); }

// A kick-out of `user` waiting for its reply, with the 8-byte block the
// command's following step reads.
void kickOut(int32_t user) {
    const int32_t zeros[2] = {0, 0};
    CTransactionAdd* t = CTransactionAdd::Create(zeros, 8);
    CTransactionAdd::AddCallStep(t, &below, View::UI, nullptr);
    CParamManage p;
    p.Allocate(4);
    p.WriteInt(static_cast<uint32_t>(user));
    CTransactionAdd::AddWaitStep(t, &OnKind<kReplyCrownKickout, CrownKickoutReplyStep>, View::Net, 99, &p, 0);
    CParamManage::FreeBlock(p.Base());
    CTransactionStore::GetInstance().Submit(t);
}

void kickReply(int ret, int a, int b, int user) {
    CParamManage p;
    p.Allocate(16);
    for (int v : {ret, a, b, user})
        p.WriteInt(static_cast<uint32_t>(v));
    CTransactionStore::GetInstance().PushNetTransaction(&p, 99, nullptr);
    CParamManage::FreeBlock(p.Base());
}

class SharedSteps : public nwtest::PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        g_log.clear();
        g_resultBelow = -1;
        g_blockInts[0] = g_blockInts[1] = 0;
        CTransactionStore::GetInstance().lobbyUp = true;
        CTransactionStore::GetInstance().roomUp = true;
        SetHandler(HandlerId::LocationRequest, &locationRequest);
        SetHandler(HandlerId::GroupInfoRequest, &groupRequest);
    }
    void TearDown() override {
        SetHandler(HandlerId::LocationRequest, nullptr);
        SetHandler(HandlerId::GroupInfoRequest, nullptr);
        SetSharedStepSources({});
        PluginTest::TearDown();
    }
};

}  // namespace

TEST_F(SharedSteps, KickOutRepliesFindTheirOwnWaiter) {
    kickOut(5);
    kickOut(6);
    kickReply(0, 3, 10, 6);  // wakes both: the kick-out of 5 waits again
    nwtest::Pump();
    EXPECT_EQ(g_log, std::vector<std::string>{"below"});
    EXPECT_EQ(g_resultBelow, 0);
    EXPECT_EQ(g_blockInts[0], 3);
    EXPECT_EQ(g_blockInts[1], 10);
    EXPECT_EQ(CTransactionStore::GetInstance().WaitingCount(99), 1u);

    struct Case {
        int ret;
        int result;
    };
    for (const Case c : {Case{-2, 170}, Case{-1, 169}, Case{7, 0}}) {
        g_log.clear();
        kickOut(5);
        kickReply(c.ret, 1, 2, 5);
        nwtest::Pump();
        ASSERT_FALSE(g_log.empty()) << c.ret;
        EXPECT_EQ(g_resultBelow, c.result) << c.ret;
    }
}

TEST_F(SharedSteps, LocationIsAskedOnlyWhenTheRecordLacksIt) {
    for (bool known : {true, false}) {
        g_log.clear();
        SharedStepSources sources;
        sources.userLocationKnown = known ? [](int32_t) { return true; } : [](int32_t) { return false; };
        SetSharedStepSources(sources);
        CTransactionAdd* t = CTransactionAdd::Create(nullptr, 0);
        CTransactionAdd::AddCallStep(t, &below, View::UI, nullptr);
        CParamManage p;
        p.Allocate(4);
        p.WriteInt(42);
        CTransactionAdd::AddCallStep(t, &QueryUserLocationStep, View::Data, &p);
        CParamManage::FreeBlock(p.Base());
        CTransactionStore::GetInstance().Submit(t);
        nwtest::Pump();
        if (known) {
            EXPECT_EQ(g_log, std::vector<std::string>{"below"});
        } else {
            EXPECT_EQ(g_log, std::vector<std::string>{"location request 42"});
            EXPECT_EQ(CTransactionStore::GetInstance().WaitingCount(20), 1u);
        }
        nwtest::ResetPlugin();
        CTransactionStore::GetInstance().lobbyUp = true;
    }
}

TEST_F(SharedSteps, RoomGroupsAreFetchedAgainOnlyWhenTheVersionChanged) {
    static int cleared = 0;
    for (bool changed : {false, true}) {
        g_log.clear();
        cleared = 0;
        SharedStepSources sources;
        sources.groupVersionChanged = changed ? [] { return true; } : [] { return false; };
        sources.clearRoomGroups = [] { ++cleared; };
        SetSharedStepSources(sources);
        CTransactionAdd* t = CTransactionAdd::Create(nullptr, 0);
        CTransactionAdd::AddCallStep(t, &below, View::UI, nullptr);
        CTransactionAdd::AddCallStep(t, &RefreshRoomGroupsStep, View::Data, nullptr);
        CTransactionStore::GetInstance().Submit(t);
        nwtest::Pump();
        if (changed) {
            EXPECT_EQ(g_log, std::vector<std::string>{"group request"});
            EXPECT_EQ(cleared, 1);
            EXPECT_EQ(CTransactionStore::GetInstance().WaitingCount(57), 1u);
        } else {
            EXPECT_EQ(g_log, std::vector<std::string>{"below"});
            EXPECT_EQ(cleared, 0);
        }
        nwtest::ResetPlugin();
        CTransactionStore::GetInstance().lobbyUp = true;
    }
}
