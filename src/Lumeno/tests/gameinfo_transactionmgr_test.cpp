/*
 * Checks which transaction sees which event, in what order, and when it is deleted. The tests hand
 * Probe objects to a manager that reads a fake clock, raise events carrying one int, and compare
 * the shared g_log with the expected lines; a destructor line in the log marks the moment of
 * deletion. The manager owns a Probe once it is added, so no test deletes one itself.
 */
#include "machine/TransactionMgr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_log;

// Records every event it sees with the first value of the payload; finishes
// on the event named `finishOn`; may hand a new transaction to the manager.
class Probe : public CTransactionHandle {
public:
    Probe(const char* name, const std::string& k, bool shared, bool replace, std::string finishOn = "")
        : name_(name), finishOn_(std::move(finishOn)) {
        key = k;
        sharedKey = shared;
        replaceable = replace;
    }
    ~Probe() override { g_log.push_back(std::string(name_) + " deleted"); }
    void handle(CTransactionEvent* e) override {
        std::string s = std::string(name_) + " " + e->name + " " + std::to_string(e->data.readInt());
        g_log.push_back(s);
        // Cleared after the handover because the manager now owns the object; a second event would
        // otherwise add the same pointer again.
        if (spawn) {
            CTransactionMgr::instance()->add(spawn);
            spawn = nullptr;
        }
        if (raise) {
            // Cleared before the nested event goes out. That event reaches this probe too, and a
            // flag still set would raise another one each time.
            raise = false;
            CTransactionEventEx nested("nested");
            nested.data.writeInt(9);
        }
        if (e->name == finishOn_)
            finished_ = true;
    }
    bool isFinished() override { return finished_; }

    CTransactionHandle* spawn = nullptr;
    bool raise = false;

private:
    const char* name_;
    std::string finishOn_;
    bool finished_ = false;
};

// The payload is written after construction and nothing is called to send it: the event is
// dispatched when e goes out of scope, so the handlers have run by the time a test body gets
// control back.
void raise(const char* name, int value) {
    CTransactionEventEx e(name);
    e.data.writeInt(value);
}

class TransactionMgrTest : public ::testing::Test {
protected:
    // Probes still registered at the end of a test log their deletion while the fixture is
    // destroyed, so the log has to be emptied before the next body runs.
    void SetUp() override { g_log.clear(); }
    uint32_t clock = 1000;
    CTransactionMgr mgr{[this] { return clock; }};
};

TEST_F(TransactionMgrTest, SameKeyNotReplaceableDropsTheNewcomerBeforeItSeesAnything) {
    mgr.add(new Probe("first", "k", false, false));
    mgr.add(new Probe("second", "k", false, false));
    raise("e", 1);
    EXPECT_EQ(g_log, (std::vector<std::string>{"second deleted", "first e 1"}));
}

TEST_F(TransactionMgrTest, SameKeyReplaceableGivesWayToTheNewcomer) {
    mgr.add(new Probe("first", "k", false, true));
    mgr.add(new Probe("second", "k", false, true));
    raise("e", 1);
    EXPECT_EQ(g_log, (std::vector<std::string>{"first deleted", "second e 1"}));
}

TEST_F(TransactionMgrTest, UnkeyedTransactionsShareTheEmptyKey) {
    mgr.add(new Probe("logout", "", false, false));
    mgr.add(new Probe("upload", "", false, false));
    raise("e", 3);
    EXPECT_EQ(g_log, (std::vector<std::string>{"upload deleted", "logout e 3"}));
}

// The single is added first and its key sorts before the group's, yet the group is served first:
// neither arrival nor key order decides between the two kinds.
TEST_F(TransactionMgrTest, SharedKeyGroupsSeeEveryEventInArrivalOrderBeforeSingles) {
    mgr.add(new Probe("single", "a", false, false));
    mgr.add(new Probe("g1", "z", true, false));
    mgr.add(new Probe("g2", "z", true, false));
    raise("e", 7);
    raise("f", 8);
    EXPECT_EQ(g_log,
              (std::vector<std::string>{"g1 e 7", "g2 e 7", "single e 7", "g1 f 8", "g2 f 8", "single f 8"}));
}

TEST_F(TransactionMgrTest, EachTransactionReadsThePayloadFromTheStart) {
    mgr.add(new Probe("a", "a", false, false));
    mgr.add(new Probe("b", "b", false, false));
    raise("e", 11);
    EXPECT_EQ(g_log, (std::vector<std::string>{"a e 11", "b e 11"}));
}

// g1 is deleted while its group is still being served, and g2 must still get the same event. g2
// alone is left at the end, hence the count of 1.
TEST_F(TransactionMgrTest, FinishedTransactionIsDeletedRightAfterTheCallThatFinishedIt) {
    mgr.add(new Probe("g1", "g", true, false, "done"));
    mgr.add(new Probe("g2", "g", true, false));
    mgr.add(new Probe("s", "s", false, false, "done"));
    raise("other", 0);
    raise("done", 0);
    raise("after", 0);
    EXPECT_EQ(g_log, (std::vector<std::string>{"g1 other 0", "g2 other 0", "s other 0", "g1 done 0", "g1 deleted",
                                               "g2 done 0", "s done 0", "s deleted", "g2 after 0"}));
    EXPECT_EQ(mgr.registeredCount(), 1u);
}

// Finished before it was handed over.
class Stillborn : public CTransactionHandle {
public:
    Stillborn() { key = "k"; }
    ~Stillborn() override { g_log.push_back("stillborn deleted"); }
    void handle(CTransactionEvent*) override { g_log.push_back("stillborn handled"); }
    bool isFinished() override { return true; }
};

// The probe has the same key "k", so the event it receives shows that the finished transaction
// does not block that key.
TEST_F(TransactionMgrTest, TransactionFinishedInItsConstructorIsDroppedWithoutActing) {
    mgr.add(new Stillborn);
    mgr.add(new Probe("next", "k", false, false));
    raise("e", 1);
    EXPECT_EQ(g_log, (std::vector<std::string>{"stillborn deleted", "next e 1"}));
}

TEST_F(TransactionMgrTest, TransactionCreatedDuringADispatchWaitsForTheNextOne) {
    auto* parent = new Probe("parent", "p", false, false);
    parent->spawn = new Probe("child", "c", false, false);
    mgr.add(parent);
    raise("e", 1);
    EXPECT_EQ(g_log, (std::vector<std::string>{"parent e 1"}));
    raise("f", 2);
    EXPECT_EQ(g_log.back(), "parent f 2");
    EXPECT_EQ(g_log[g_log.size() - 2], "child f 2");
}

TEST_F(TransactionMgrTest, EventRaisedInsideADispatchIsOfferedAfterIt) {
    auto* a = new Probe("a", "a", false, false);
    a->raise = true;
    mgr.add(a);
    mgr.add(new Probe("b", "b", false, false));
    raise("e", 1);
    EXPECT_EQ(g_log, (std::vector<std::string>{"a e 1", "b e 1", "a nested 9", "b nested 9"}));
}

TEST_F(TransactionMgrTest, DeletingTheManagerDeletesWaitingAndPendingTransactions) {
    {
        CTransactionMgr local([] { return 0u; });
        local.add(new Probe("waiting", "w", false, false));
        local.add(new Probe("grouped", "g", true, false));
        CTransactionEvent e("e");
        e.data.writeInt(0);
        // Takes the first two out of the pending state; the probe added after this call is still
        // pending when the manager is destroyed.
        local.dispatchEvent(&e);
        local.add(new Probe("pending", "p", false, false));
        g_log.clear();
    }
    EXPECT_EQ(g_log, (std::vector<std::string>{"grouped deleted", "waiting deleted", "pending deleted"}));
    // The fixture's own manager is still alive here, yet instance() is null: destroying the local
    // one clears the pointer.
    EXPECT_EQ(CTransactionMgr::instance(), nullptr);
}

// With the clock at 1000 on add and a limit of 500, the probe still acts at 1499 and is gone at
// 1500, so reaching the limit already counts as expired.
TEST_F(TransactionMgrTest, TimedOutTransactionEndsWithoutActingAndFreesItsKey) {
    auto* stuck = new Probe("stuck", "", false, false);
    stuck->timeoutMs = 500;
    mgr.add(stuck);
    raise("e", 1);
    clock += 499;
    raise("e", 2);
    EXPECT_EQ(g_log, (std::vector<std::string>{"stuck e 1", "stuck e 2"}));

    // Once its time is up, a newcomer with the same key is taken...
    clock += 1;
    g_log.clear();
    mgr.add(new Probe("next", "", false, false));
    raise("e", 3);
    EXPECT_EQ(g_log, (std::vector<std::string>{"stuck deleted", "next e 3"}));
}

TEST_F(TransactionMgrTest, TimedOutTransactionIsDroppedAtTheNextDispatch) {
    auto* t = new Probe("t", "t", false, false);
    t->timeoutMs = 100;
    mgr.add(t);
    t->addedAt = 0xFFFFFFA0u;  // the clock wraps between add and dispatch
    // In unsigned arithmetic 0x10 - 0xFFFFFFA0 wraps to 0x70, which is 112 ms and so more than the
    // 100 allowed.
    clock = 0x10u;
    raise("e", 1);
    EXPECT_EQ(g_log, (std::vector<std::string>{"t deleted"}));
    EXPECT_EQ(mgr.registeredCount(), 0u);
}

// A plain TEST, since the fixture would create a manager. It passes if the event can be destroyed
// without a crash.
TEST(TransactionEventEx, WithoutAManagerGoesNowhere) {
    ASSERT_EQ(CTransactionMgr::instance(), nullptr);
    raise("e", 1);
    SUCCEED();
}

}  // namespace
