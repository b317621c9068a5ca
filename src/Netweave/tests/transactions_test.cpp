/*
 * Drives transactions through the store and the message loop and checks which steps run, with what
 * state and result. A transaction is a stack of steps: the one added last runs first, and those
 * below it follow with the result it leaves. Handlers write what they see to g_seen, submitCall
 * starts a transaction and pushReply plays the incoming answer. Nothing runs at submit or push; a
 * test must call Pump or Update first, and time-outs advance with Update(1000).
 */
#include "Fixture.h"

#include "DebugOut.h"
#include "SharedSteps.h"

#include "base/Log.h"
#include "platform/Path.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace ac;
using nwtest::Pump;

namespace {

// What the handlers saw, in order.
struct Seen {
    std::string who;
    int state;
    int result;
    std::vector<int> ints;  // ints read from the handler's reader
};
std::vector<Seen> g_seen;

// A null reader gives an empty list, so a step run without parameters can be recorded too. Reading
// moves the reader on, so a second call would continue where this one stopped.
std::vector<int> readInts(CParamManage* p, int count) {
    std::vector<int> v;
    for (int i = 0; p && i < count; ++i)
        v.push_back(p->ReadInt());
    return v;
}

void record(const char* who, CBaseTransaction& view, std::vector<int> ints = {}) {
    g_seen.push_back({who, view.GetState(), view.GetResult(), std::move(ints)});
}

// The cast needs a Net view, so this handler belongs in wait steps. It takes the reply from the
// view's GetParam, while ownHandler reads the params argument it is handed.
void replyHandler(CBaseTransaction& view, CParamManage*) {
    CParamManage* reply = static_cast<CNetTransaction&>(view).GetParam();
    record("reply", view, readInts(reply, 2));
}

void ownHandler(CBaseTransaction& view, CParamManage* params) { record("own", view, readInts(params, 2)); }

// A call step that sends nothing and waits for kind 57.
void requestStep(CBaseTransaction& view, CParamManage*) {
    record("request", view);
    // The step runs again once its wait has ended, and the state is then no longer kStepCallNew;
    // without this test it would wait again and the transaction would not end.
    if (view.GetState() == kStepCallNew)
        view.PushWait(&replyHandler, 57);
}

CTransactionAdd* submitCall(StepHandler h, View v = View::Request) {
    CTransactionAdd* t = CTransactionAdd::Create(nullptr, 0);
    CTransactionAdd::AddCallStep(t, h, v, nullptr);
    CTransactionStore::GetInstance().Submit(t);
    return t;
}

void pushReply(int kind, std::vector<int> ints, StepHandler handler) {
    CParamManage p;
    p.Allocate(64);
    for (int i : ints)
        p.WriteInt(static_cast<uint32_t>(i));
    CTransactionStore::GetInstance().PushNetTransaction(&p, kind, handler);
    // The block is freed before a Pump can deliver the item, so the store must hold the values
    // itself for the later reads to succeed.
    CParamManage::FreeBlock(p.Base());
}

class Transactions : public nwtest::PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        // g_seen is global and would otherwise carry the steps of the test before into this one.
        g_seen.clear();
    }
    CTransactionStore& store = CTransactionStore::GetInstance();
};

}  // namespace

TEST_F(Transactions, CallStepWaitsWhileItsTunnelIsUpAndUnwindsWith10000Otherwise) {
    store.lobbyUp = true;
    submitCall(&requestStep);
    EXPECT_EQ(store.WaitListCount(), 1u);  // queued for message 0, not run yet
    Pump();
    EXPECT_EQ(store.WaitingCount(57), 1u);
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].state, kStepCallNew);

    nwtest::ResetPlugin();
    g_seen.clear();
    // With the lobby down the wait fails at once, so the step runs twice: first as kStepCallNew,
    // where it asks to wait, then as kStepCallRun with the failure as its result.
    submitCall(&requestStep);  // lobby down
    Pump();
    EXPECT_EQ(store.WaitingCount(57), 0u);
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[1].who, "request");
    EXPECT_EQ(g_seen[1].state, kStepCallRun);
    EXPECT_EQ(g_seen[1].result, kResultNotConnected);
}

TEST_F(Transactions, OneReplyWakesEveryWaiterOfItsKindEachReadingFromTheStart) {
    store.lobbyUp = true;
    submitCall(&requestStep);
    submitCall(&requestStep);
    Pump();
    ASSERT_EQ(store.WaitingCount(57), 2u);
    g_seen.clear();
    pushReply(57, {11, 22}, &ownHandler);
    Pump();
    ASSERT_EQ(g_seen.size(), 4u);  // each: the woken reply step, then its call step again
    int replies = 0;
    for (const Seen& s : g_seen) {
        EXPECT_NE(s.who, "own");  // the item's own handler is not called
        if (s.who == "reply") {
            ++replies;
            EXPECT_EQ(s.state, kStepWoken);
            // Both waiters must read 11 and 22: had they shared one read position, the second
            // would start after the first one's two ints.
            EXPECT_EQ(s.ints, (std::vector<int>{11, 22}));
        }
    }
    EXPECT_EQ(replies, 2);
    EXPECT_EQ(store.WaitingCount(57), 0u);
}

TEST_F(Transactions, ReplyWithoutWaiterRunsItsOwnHandlerOnTheNextMessageZero) {
    pushReply(57, {5, 6}, &ownHandler);
    CGameMsg::Instance().Update(0);  // message 1: queued as a new transaction
    EXPECT_TRUE(g_seen.empty());
    CGameMsg::Instance().Update(0);  // message 0
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].who, "own");
    EXPECT_EQ(g_seen[0].state, kStepCallNew);
    EXPECT_EQ(g_seen[0].ints, (std::vector<int>{5, 6}));
}

// A reply's own handler runs as a call step; when it asks to wait again
// (the reply was not its own), nothing could ever wake it: the transaction
// ends instead of being lost.
TEST_F(Transactions, AReplysOwnHandlerThatWaitsAgainEndsItsTransaction) {
    // A lost transaction would stay alive without being in a list, so the live count is compared
    // besides the two lists.
    const size_t before = CTransactionAdd::LiveCount();
    pushReply(57, {5, 6}, [](CBaseTransaction& view, CParamManage*) {
        record("own", view);
        EXPECT_TRUE(view.WaitAgain());
    });
    Pump();
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(CTransactionAdd::LiveCount(), before);
    EXPECT_EQ(store.WaitListCount(), 0u);
    EXPECT_EQ(store.WaitingCount(0), 0u);
}

// The fourth argument of PushWait makes the registration exclusive: the second transaction removes
// the first one's wait, so the count stays 1 and a single reply handler runs.
TEST_F(Transactions, ExclusiveRegistrationDestroysTheEarlierWaiters) {
    store.lobbyUp = true;
    auto waitExclusive = [](CBaseTransaction& view, CParamManage*) {
        if (view.GetState() == kStepCallNew)
            view.PushWait(&replyHandler, 28, nullptr, true);
    };
    submitCall(waitExclusive);
    Pump();
    submitCall(waitExclusive);
    Pump();
    EXPECT_EQ(store.WaitingCount(28), 1u);
    pushReply(28, {1, 2}, nullptr);
    Pump();
    int replies = 0;
    for (const Seen& s : g_seen)
        replies += s.who == "reply";
    EXPECT_EQ(replies, 1);
}

TEST_F(Transactions, TunnelLossFailsTheWaitersOfItsKindsWith10000) {
    store.lobbyUp = true;
    auto waitFor = [](int kind) {
        CTransactionAdd* t = CTransactionAdd::Create(nullptr, 0);
        // Steps run last in, first out, so the call step added first lies below the wait and sees
        // the result the wait ends with.
        CTransactionAdd::AddCallStep(
            t, [](CBaseTransaction& v, CParamManage*) { record("below", v); }, View::UI, nullptr);
        CTransactionAdd::AddWaitStep(t, &replyHandler, View::Net, kind, nullptr, 0);
        CTransactionStore::GetInstance().Submit(t);
    };
    waitFor(16);
    waitFor(69);
    waitFor(12);
    ASSERT_EQ(store.WaitingCount(16) + store.WaitingCount(69) + store.WaitingCount(12), 3u);
    // Kinds 16 and 69 lie between the first two arguments and fail; 12 lies outside and keeps
    // waiting.
    store.PushConnEvent(15, 70, 103, true);
    Pump();
    EXPECT_EQ(store.WaitingCount(16), 0u);
    EXPECT_EQ(store.WaitingCount(69), 0u);
    EXPECT_EQ(store.WaitingCount(12), 1u);
    int below = 0;
    for (const Seen& s : g_seen) {
        EXPECT_NE(s.who, "reply");  // a failed wait's handler is skipped
        if (s.who == "below") {
            ++below;
            EXPECT_EQ(s.result, kResultNotConnected);
        }
    }
    EXPECT_EQ(below, 2);
}

TEST_F(Transactions, HandlerlessWaitAbsorbsOneTimeOutAndLogsIt) {
    const nwtest::TempFolder folder("nwlog");
    ASSERT_FALSE(folder.path().empty());
    const char* tmpl = folder.c_str();
    LogState* log = logInstance();
    logSetFolder(log, tmpl);
    logSetModule(log, "nwtest");
    logSetOutputs(log, LOG_TO_FILE);
    logSetPrefixes(log, 0);
    logSetLevelMask(log, 0xFF);

    // A flow sets its time-out, then pauses: the pause step waits for kind -1
    // without a handler, firing after 3 more ticks.
    CTransactionAdd* t = CTransactionAdd::Create(nullptr, 0);
    // The steps are added in reverse: SetTimeOut runs first, then PauseStep, then "after".
    CTransactionAdd::AddCallStep(
        t, [](CBaseTransaction& v, CParamManage*) { record("after", v); }, View::UI, nullptr);
    CTransactionAdd::AddCallStep(t, &PauseStep, View::UI, nullptr);
    CTransactionAdd::AddCallStep(
        t, [](CBaseTransaction& v, CParamManage*) { v.SetTimeOut(30, 1); }, View::UI, nullptr);
    store.Submit(t);
    Pump();
    ASSERT_EQ(store.WaitingCount(-1), 1u);
    for (int tick = 0; tick < 2; ++tick)
        CGameMsg::Instance().Update(1000);
    Pump();
    EXPECT_TRUE(g_seen.empty());
    CGameMsg::Instance().Update(1000);  // third tick: the time-out fires
    Pump();
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].who, "after");
    EXPECT_EQ(g_seen[0].result, 0);  // absorbed: the steps below go on without the failure

    // Writing to the file is switched off before it is read back, which also keeps later tests
    // from logging into the temporary folder.
    logSetOutputs(log, 0);
    std::vector<std::string> files;
    plat::listFolder(tmpl, "nwtest*.log", files);
    ASSERT_EQ(files.size(), 1u);
    std::ifstream in(std::string(tmpl) + "/" + files[0]);
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_NE(ss.str().find("[Error]|-1 is time out!"), std::string::npos) << ss.str();
}

TEST_F(Transactions, TimeOutOfARealWaitGives9999ToTheStepsBelow) {
    store.lobbyUp = true;
    CTransactionAdd* t = CTransactionAdd::Create(nullptr, 0);
    CTransactionAdd::AddCallStep(
        t,
        [](CBaseTransaction& v, CParamManage*) {
            record("request", v);
            if (v.GetState() == kStepCallNew) {
                v.PushWait(&replyHandler, 57);
                v.SetTimeOut(2, 1);
            }
        },
        View::Request, nullptr);
    store.Submit(t);
    Pump();
    CGameMsg::Instance().Update(1000);
    CGameMsg::Instance().Update(1000);
    Pump();
    // One entry comes from the first run and one from the run after the time-out; replyHandler is
    // skipped. Unlike the pause, this wait has a handler, so its failure is passed down instead of
    // being absorbed.
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[1].state, kStepCallRun);
    EXPECT_EQ(g_seen[1].result, kResultTimeOut);
    EXPECT_EQ(store.WaitingCount(57), 0u);
}

TEST_F(Transactions, ViewOperationsWithoutATransactionComplain) {
    CTransactionList& views = CGameMsg::Instance().Views();
    // The count is read first because earlier tests may have raised it; the three view calls below
    // must add three.
    const uint32_t before = AssertCount();
    EXPECT_FALSE(views.ViewOf(View::UI).PopStep());
    EXPECT_EQ(views.ViewOf(View::Net).GetState(), kStateNotRun);
    EXPECT_EQ(static_cast<CNetTransaction&>(views.ViewOf(View::Net)).GetParam(), nullptr);
    EXPECT_EQ(AssertCount(), before + 3);
}

TEST_F(Transactions, StepsCannotBeAddedToAQueuedTransactionNorWaitsToAFailedOne) {
    CTransactionAdd* t = CTransactionAdd::Create("abcd", 4);
    ASSERT_NE(t->ParamBlock(), nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(t->ParamBlock()), 4), "abcd");
    EXPECT_FALSE(CTransactionAdd::PopStep(t));  // no step
    // A nonzero result bars new wait steps while call steps are still accepted; being queued bars
    // even a call step.
    t->result = 5;
    EXPECT_FALSE(CTransactionAdd::AddWaitStep(t, nullptr, View::Net, 57, nullptr, 0));
    EXPECT_TRUE(CTransactionAdd::AddCallStep(t, nullptr, View::UI, nullptr));
    t->queued = 1;
    EXPECT_FALSE(CTransactionAdd::AddCallStep(t, nullptr, View::UI, nullptr));
    t->queued = 0;
    store.Submit(t);  // a null handler runs as nothing; the transaction ends
    Pump();
    EXPECT_EQ(store.WaitListCount(), 0u);
}
