#include "Fixture.h"

#include "DataManage.h"
#include "HandlerTable.h"
#include "Response.h"
#include "Wirekit/Records.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace ac;

namespace {

using Bytes = std::vector<uint8_t>;

struct Got {
    int state;
    Bytes bytes;
};
std::vector<Got> g_got;

Bytes bytesOf(const CParamManage* p) {
    if (!p || !p->Base())
        return {};
    return Bytes(p->Base(), p->Base() + p->Capacity());
}

// Records the block a handler receives: its own parameters for a call step,
// the reply for a woken waiting step.
void recorder(CBaseTransaction& view, CParamManage* params) {
    const int state = view.GetState();
    const CParamManage* p = state == kStepWoken ? static_cast<CNetTransaction&>(view).GetParam() : params;
    g_got.push_back({state, bytesOf(p)});
}

// Little-endian byte builder for the expected blocks.
struct B {
    Bytes v;
    B& i(int32_t x) {
        for (int k = 0; k < 4; ++k)
            v.push_back(static_cast<uint8_t>(static_cast<uint32_t>(x) >> (8 * k)));
        return *this;
    }
    B& s(int16_t x) {
        v.push_back(static_cast<uint8_t>(x));
        v.push_back(static_cast<uint8_t>(static_cast<uint16_t>(x) >> 8));
        return *this;
    }
    B& b(uint8_t x) {
        v.push_back(x);
        return *this;
    }
    B& str(const std::string& text) {  // size, text, NUL
        i(static_cast<int32_t>(text.size() + 1));
        v.insert(v.end(), text.begin(), text.end());
        v.push_back(0);
        return *this;
    }
    B& raw(const void* p, size_t n) {
        const uint8_t* c = static_cast<const uint8_t*>(p);
        v.insert(v.end(), c, c + n);
        return *this;
    }
};

// Waits for a reply of `kind` (the tunnels are up) and records it.
void waitFor(int kind) {
    CTransactionAdd* t = CTransactionAdd::Create(nullptr, 0);
    CTransactionAdd::AddWaitStep(t, &recorder, View::Net, kind, nullptr, 0);
    CTransactionStore::GetInstance().Submit(t);
}

// Runs `calls` on a thread of its own, as the wire client's network thread
// would, then drains the queue on this thread.
template <class F>
void fromNetworkThread(F calls) {
    std::thread net(calls);
    net.join();
    nwtest::Pump();
}

class ResponseIntake : public nwtest::PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        g_got.clear();
        CTransactionStore& s = CTransactionStore::GetInstance();
        s.authUp = s.lobbyUp = s.roomUp = true;
        for (int id = 0; id < static_cast<int>(HandlerId::Count); ++id) {
            registered[size_t(id)] = GetHandler(static_cast<HandlerId>(id));
            SetHandler(static_cast<HandlerId>(id), &recorder);
        }
    }
    void TearDown() override {
        // The plug-in's own handlers come back for the tests that follow.
        for (int id = 0; id < static_cast<int>(HandlerId::Count); ++id)
            SetHandler(static_cast<HandlerId>(id), registered[size_t(id)]);
        PluginTest::TearDown();
    }
    CResponse response;
    StepHandler registered[static_cast<size_t>(HandlerId::Count)] = {};
};

}  // namespace

TEST_F(ResponseIntake, SlotsCalledOnAnotherThreadAreHandledHereInOrder) {
    fromNetworkThread([this] {
        for (int n = 0; n < 50; ++n) {
            response.OnMonthChargeGold(n);       // a call step
            response.OnGetRoomIncome(1000 + n);  // a reply item without waiter
        }
    });
    ASSERT_EQ(g_got.size(), 100u);
    // The call steps run at the first message 0; each reply item becomes a
    // transaction of its own, queued in arrival order behind them.
    std::vector<int> seen;
    for (const Got& g : g_got) {
        ASSERT_EQ(g.bytes.size(), 4u);
        int v;
        std::memcpy(&v, g.bytes.data(), 4);
        seen.push_back(v);
    }
    std::vector<int> gold(seen.begin(), seen.end()), income;
    gold.erase(std::remove_if(gold.begin(), gold.end(), [](int v) { return v >= 1000; }), gold.end());
    for (int v : seen)
        if (v >= 1000)
            income.push_back(v - 1000);
    std::vector<int> expected(50);
    for (int n = 0; n < 50; ++n)
        expected[n] = n;
    EXPECT_EQ(gold, expected);
    EXPECT_EQ(income, expected);
}

TEST_F(ResponseIntake, TextsAreSizedFromTheirStatedLength) {
    const std::string longText(300, 'x');
    const char withNul[] = "hi";  // stated length 3 counts the NUL
    // A wire string of exactly its stated length, with no NUL behind it: only
    // its own bytes may be read.
    std::unique_ptr<char[]> bare(new char[3]);
    std::memcpy(bare.get(), "abc", 3);
    fromNetworkThread([&] {
        response.OnChatMessage(0, 7, "hello", 5, 9);
        response.OnChatMessage(0, 7, withNul, 3, 9);
        response.OnSystemBroadcast(1, longText.c_str(), 300);
        response.OnChatMessage(0, 7, bare.get(), 3, 9);
    });
    ASSERT_EQ(g_got.size(), 4u);
    EXPECT_EQ(g_got[0].bytes, B().i(7).str("hello").i(9).v);
    EXPECT_EQ(g_got[1].bytes, B().i(7).str("hi").i(9).v);
    EXPECT_EQ(g_got[2].bytes, B().i(7).str("abc").i(9).v);
    EXPECT_EQ(g_got[3].bytes, B().b(1).str(std::string(255, 'x')).v);  // cap 256
}

TEST_F(ResponseIntake, RecordArraysAndAbsentRecords) {
    wk::GroupEntry groups[2] = {{1, "one", 0}, {2, "two", 1}};
    wk::Lobby108Entry domains[1] = {};
    std::strcpy(domains[0].text, "token.domain");
    fromNetworkThread([&] {
        response.OnGetGroupInfo(0, groups);
        response.OnGetGroupInfo(0, nullptr);
        response.OnGetGroupInfo(3, nullptr);
        response.OnGetGroupInfo(-1, groups);
        response.OnGetGroupInfo(2, groups);
        response.OnLobbyEvent108(nullptr, domains, 1);
    });
    ASSERT_EQ(g_got.size(), 6u);
    // The call step (slot 92) runs first, at the first message 0.
    EXPECT_EQ(g_got[0].bytes, B().i(0).i(1).raw(&domains[0], sizeof(domains[0])).v);
    EXPECT_EQ(g_got[1].bytes, B().i(0).v);
    EXPECT_EQ(g_got[2].bytes, B().i(0).v);
    EXPECT_EQ(g_got[3].bytes, Bytes());  // count 3 with no items: nothing at all
    EXPECT_EQ(g_got[4].bytes, B().raw(&groups[0], 20).v);
    EXPECT_EQ(g_got[5].bytes, B().i(2).raw(groups, 40).v);
    static_assert(sizeof(wk::GroupEntry) == 20, "the group record is 20 bytes");
}

TEST_F(ResponseIntake, AddressBlocksAndTheRoomInformation) {
    wk::AvServerAddress a{};
    a.telcom.count = 2;
    std::strcpy(a.telcom.entries[0], "1.1.1.1");
    std::strcpy(a.telcom.entries[1], "1.1.1.2");
    a.telcomPort = 8000;
    a.netcom.count = 3;
    std::strcpy(a.netcom.entries[0], "2.2.2.1");
    std::strcpy(a.netcom.entries[1], "2.2.2.2");
    std::strcpy(a.netcom.entries[2], "2.2.2.3");
    a.netcomPort = 8001;
    const B addresses =
        B().b(2).str("1.1.1.1").str("1.1.1.2").s(8000).b(3).str("2.2.2.1").str("2.2.2.2").str("2.2.2.3").s(8001);

    const int32_t users[] = {5, 6};
    wk::RoomManagerEntry managers[1] = {};
    managers[0].idx = 5;
    managers[0].identity = 1;
    wk::RoomAllInfo info{};
    info.userCount = 2;
    info.users = users;
    info.vjIdx = 77;
    info.current = nullptr;  // no current microphone
    info.managerCount = 1;
    info.managers = managers;
    info.text = "config";
    info.addresses = a;

    waitFor(76);
    fromNetworkThread([&] {
        response.OnAvServerAddress(&a);
        response.OnGetRoomAllInfomation(0, 0, &info, 0);
    });
    ASSERT_EQ(g_got.size(), 2u);
    EXPECT_EQ(g_got[0].bytes, addresses.v);  // the call step, at the first message 0
    EXPECT_EQ(g_got[1].state, kStepWoken);   // the waiting transaction took the block
    B all;
    // No current microphone: a zeroed record, so that the managers follow it
    // where the room login's step reads them.
    const wk::WaitMicInfo none{};
    all.i(0).i(2).i(5).i(6).i(0).i(77).raw(&none, sizeof none).i(1).raw(managers, 8).str("config");
    all.v.insert(all.v.end(), addresses.v.begin(), addresses.v.end());
    EXPECT_EQ(g_got[1].bytes, all.v);

    // More entries than the record holds are never read.
    wk::AvServerAddress over{};
    over.telcom.count = 100;
    fromNetworkThread([&] { response.OnAvServerAddress(&over); });
    ASSERT_EQ(g_got.size(), 3u);
    EXPECT_EQ(g_got[2].bytes.size(), 1u + 6 * 5 + 2 + 1 + 2);
}

TEST_F(ResponseIntake, ReplyKindsFollowTheResult) {
    struct Case {
        const char* name;
        int kind;
        std::function<void(CResponse&)> call;
        Bytes expected;
    };
    const Case cases[] = {
        {"time limit -3", 12, [](CResponse& r) { r.OnLoginTimeLimit(-3, 2001, 60, 0, 0); }, B().i(2001).i(60).v},
        {"unchain", 84, [](CResponse& r) { r.OnUnchainMember(0, 0, 11, 12); }, B().i(0).i(11).i(1005).v},
        {"assistant failed", 84, [](CResponse& r) { r.OnSetRoomPesideAssistant(-1, 3019, 11, 12); },
         B().i(3019).i(12).i(1003).v},
        {"member", 84, [](CResponse& r) { r.OnSetRoomMember(0, 0, 11, 12); }, B().i(0).i(11).i(1004).v},
        {"add friend ok", 38, [](CResponse& r) { r.OnAddFriend(0, 0, 4); }, B().i(0).i(4).v},
        {"add friend failed", 37, [](CResponse& r) { r.OnAddFriend(-1, 2010, 4); }, B().i(2010).i(4).v},
        {"notice 12 ok", 37, [](CResponse& r) { r.OnLobbyIdxNotice12(0, 4); }, B().i(0).i(4).v},
        {"notice 12 failed", 38, [](CResponse& r) { r.OnLobbyIdxNotice12(1, 4); }, B().i(-1).i(4).v},
        {"kick by mac", 90, [](CResponse& r) { r.OnKickUserByMac(-1, 8); }, B().i(8).i(-1).v},
        {"forbid ip", 100, [](CResponse& r) { r.OnForbidUserIp(3, 8); }, B().i(8).i(3).v},
        {"simple info", 28, [](CResponse& r) { r.OnGetRoomSimpleInfo(0, 0, nullptr); }, B().i(0).i(99).i(0).v},
        {"private mic error", 93, [](CResponse& r) { r.OnOpenPrivateMicError(5, 1, 2); }, B().i(-1).i(100005).v},
        {"watch reject", 96, [](CResponse& r) { r.OnResponseWatchPrivateMicReject(6); },
         B().i(6).i(-1).i(100106).v},
        {"closed private mic", 95, [](CResponse& r) { r.OnClosedPrivateMic(5, 1, 2); },
         B().i(2).i(-1).i(100005).v},
        // A code at the top of the 32-bit range wraps (0x7FFFFFFF + 100000).
        {"watch error, largest code", 96, [](CResponse& r) { r.OnRequestWatchPrivateMicError(0x7FFFFFFF, 6, 0); },
         B().i(6).i(-1).i(-2147383649).v},
    };
    for (const Case& c : cases) {
        g_got.clear();
        waitFor(c.kind);
        std::thread net([&] { c.call(response); });
        net.join();
        nwtest::Pump();
        ASSERT_GE(g_got.size(), 1u) << c.name;
        EXPECT_EQ(g_got[0].state, kStepWoken) << c.name;
        EXPECT_EQ(g_got[0].bytes, c.expected) << c.name;
        nwtest::ResetPlugin();
        CTransactionStore& s = CTransactionStore::GetInstance();
        s.authUp = s.lobbyUp = s.roomUp = true;
    }
}

TEST_F(ResponseIntake, DroppedCallsAndRepliesNobodyWaitsFor) {
    fromNetworkThread([this] {
        response.OnLoginTimeLimit(-1, 2001, 60, 0, 0);  // only -3 counts
        response.OnDiceStart(28, "0123456789012345678901234567");
        response.OnRoomPlayerLeave(-1, 5);
        response.OnLobbyEvent1000(1, "x", 1);
        response.OnOpenPrivateMic(1, 2, 3, 4);  // kind 93 without a waiter: no effect
        response.OnCrownKickoutSomeOne(0, 1, 2, 3);
    });
    EXPECT_TRUE(g_got.empty());
    EXPECT_EQ(CTransactionStore::GetInstance().WaitingCount(93), 0u);
}

TEST_F(ResponseIntake, TheAuthenticationReplyStoresTheTokenFirst) {
    char token[300];
    for (int k = 0; k < 300; ++k)
        token[k] = static_cast<char>('a' + k % 26);
    waitFor(9);
    fromNetworkThread([&] { response.OnAuth(0, 0, token, 300); });
    ASSERT_EQ(g_got.size(), 1u);
    EXPECT_EQ(g_got[0].bytes, B().i(0).v);
    char stored[256];
    EXPECT_EQ(CMngData::GetInstance().GetToken(stored), 256u);  // clamped to the field
    EXPECT_EQ(std::memcmp(stored, token, 256), 0);

    g_got.clear();
    waitFor(9);
    fromNetworkThread([&] { response.OnAuth(-1, 1002, "zz", 2); });
    ASSERT_EQ(g_got.size(), 1u);
    EXPECT_EQ(g_got[0].bytes, B().i(1002).v);
    EXPECT_EQ(CMngData::GetInstance().GetToken(stored), 256u);  // kept
}

TEST_F(ResponseIntake, MultiStepSlotsRunTheirStepsInOrder) {
    fromNetworkThread([this] {
        response.OnSetRoomSubHostNotice(0, 3, 4);
        response.OnRoomPlayerLeave(0, 9);
        response.OnFireworksNotice(1, 2, 3);
    });
    ASSERT_EQ(g_got.size(), 6u);
    EXPECT_EQ(g_got[0].bytes, B().i(3).i(4).i(8).v);  // network view step
    EXPECT_EQ(g_got[1].bytes, B().i(4).v);            // then the listener view step
    EXPECT_EQ(g_got[2].bytes, B().i(9).v);            // the leave transaction's call step
    EXPECT_EQ(g_got[3].bytes, B().i(1).i(0).i(2).i(3).i(3).i(0).i(0).v);
    EXPECT_EQ(g_got[4].bytes, B().i(9).v);  // kind 78, then kind 80 as their own transactions
    EXPECT_EQ(g_got[5].bytes, B().i(9).v);
}

TEST_F(ResponseIntake, LobbyLossWaitsAreExclusiveAndWokenByTheCloseEvent) {
    fromNetworkThread([this] {
        response.OnLobbyResult95(5);
        response.OnLobbyResult95(6);  // replaces the first waiter
    });
    EXPECT_TRUE(g_got.empty());
    EXPECT_EQ(CTransactionStore::GetInstance().WaitingCount(4), 1u);
    fromNetworkThread([this] { response.OnLobbyClose(); });
    ASSERT_EQ(g_got.size(), 1u);
    EXPECT_EQ(g_got[0].state, kStepWoken);
    EXPECT_EQ(g_got[0].bytes, B().i(-1).i(0).v);  // the close event
    EXPECT_EQ(CTransactionStore::GetInstance().WaitingCount(4), 0u);
}

// Every handler that a flow names is registered, except the reply items that
// only serve the transactions waiting for their kind.
TEST(HandlerTable, EveryNamedHandlerIsRegistered) {
    const std::vector<std::string> replyOnly = {"OnGetRoomIncome"};
    const char* names[] = {
#define NETWEAVE_HANDLER_NAME(name, ...) #name,
        NETWEAVE_TIMER_HANDLERS(NETWEAVE_HANDLER_NAME) NETWEAVE_RESPONSE_HANDLERS(NETWEAVE_HANDLER_NAME)
#undef NETWEAVE_HANDLER_NAME
    };
    static_assert(sizeof(names) / sizeof(names[0]) == static_cast<size_t>(HandlerId::Count), "one name per id");
    for (int id = 0; id < static_cast<int>(HandlerId::Count); ++id) {
        const bool expected = std::find(replyOnly.begin(), replyOnly.end(), names[id]) == replyOnly.end();
        EXPECT_EQ(GetHandler(static_cast<HandlerId>(id)) != nullptr, expected) << names[id];
    }
}
