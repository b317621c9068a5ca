// The state-machine framework on a small test tree, and the program's four
// machines: start-up, quit and the room visits with their sub-machines.
#include "machine/StateGameNew.h"
#include "machine/StateInit.h"
#include "lobby/StateLobbyListNew.h"
#include "lobby/StateLobbyNew.h"
#include "lobby/StateLoginNew.h"
#include "machine/StateMachine.h"
#include "stage/StatePrivateVj.h"
#include "machine/StateReleaseNew.h"
#include "lobby/StateRoomBaseNew.h"
#include "lobby/StateRoomGreenNew.h"
#include "lobby/StateRoomHundredNew.h"
#include "stage/StateStage.h"
#include "stage/StateStageIdle.h"
#include "stage/StateStageLoad.h"
#include "stage/StateStageScore.h"
#include "stage/StateStageSing.h"
#include "stage/StateVj.h"
#include "machine/TransactionMgr.h"

#include "Netweave/INet.h"
#include "topstate/Fakes.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace StateMachine;
using Trace = std::vector<std::string>;

// The recording logger's lines as a trace: game lines without their tag,
// error lines as "E:...".
class RecordingLog : public testsupport::RecordingLog {
public:
    // Converting also empties the recorder, so a check sees just the lines logged since the
    // previous take(). A test that leaves out a take() gets its set-up lines in the next trace. A
    // line with neither tag comes out with "?" in front, so an unexpected logging channel makes
    // the comparison fail instead of going unnoticed.
    Trace take() {
        Trace out;
        for (const std::string& line : lines) {
            // rfind with position 0 matches at the very start, so it is a prefix test. sizeof on
            // the tag counts the terminating null, hence the minus one when cutting it off.
            if (line.rfind(GAME_TAG, 0) == 0)
                out.push_back(line.substr(sizeof GAME_TAG - 1));
            else if (line.rfind(ERROR_GAME_TAG, 0) == 0)
                out.push_back("E:" + line.substr(sizeof ERROR_GAME_TAG - 1));
            else
                out.push_back("?" + line);
        }
        lines.clear();
        return out;
    }
};

// The line that opens a transition, with the name of the state being left. Two of them in one
// trace mean two transitions, as when an init hook requests the next state.
std::string R(const std::string& left) { return "_MachineBase::rattleOn() " + left; }

Trace cat(std::initializer_list<Trace> parts) {
    Trace out;
    for (const Trace& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// Goes through the same logger as the framework's own lines, so the notes of the test states and
// those lines land in one list in the order they happened.
void note(const std::string& text) { GAME_LOG(GAME_TAG, text); }

// ---------------------------------------------------------------------------
// Test tree:  TTop ─┬─ A ─┬─ A1 ── A11
//                   │     └─ A2
//                   ├─ B
//                   └─ LongName (class name of 64 characters and more)

class TTop;
using Action = std::function<void(TTop&)>;

// Actions the test hangs on a state's entry, exit, init or change hook,
// keyed "A1.entry", "A2.hook" and so on.
std::map<std::string, Action> g_actions;
// Borrowed from the fixture's unique_ptr, for actions that capture nothing. It is assigned after
// the Machine constructor returns, and the start transition has already run by then, so hooks
// fired during start-up can't rely on it.
StateMachine::Machine<TTop>* g_machine = nullptr;

// A key without an action does nothing. The lookup uses find() rather than operator[], which would
// insert an empty function and then throw when it is called.
void runAction(const std::string& key, TTop& state) {
    auto it = g_actions.find(key);
    if (it != g_actions.end())
        it->second(state);
}

// The live count tells whether a box has been destroyed. The value, 0 in a new box, tells a
// rebuilt box from one that was kept, even when both sit at the same address.
struct TBox {
    TBox() { ++live; }
    ~TBox() { --live; }
    int value = 0;
    static inline int live = 0;
};

// Counts its live copies: shows when a carrier has been destroyed.
struct Counted {
    // The copy constructor has to count as well: a request copies its arguments, and with copies
    // uncounted the destructors would drive live below zero.
    Counted() { ++live; }
    Counted(const Counted&) { ++live; }
    ~Counted() { --live; }
    static inline int live = 0;
};

// S is the state itself and P its parent state, which is also its C++ base class. An A11 object
// therefore contains the levels A11, A1, A and TTop, and S::kStateName gives the name belonging to
// the level whose override runs.
template <class S, class P>
class Traced : public Link<S, P> {
public:
    // Each level of a state object runs this; only the state's own level notes it.
    ~Traced() override {
        // Destroying an A11 object runs this destructor at four levels, yet the destruction trace
        // holds a single "~A11". This comparison suppresses the other three.
        if (this->selfInstance()->specification() == this)
            note(std::string("~") + S::kStateName);
    }
    void entry() override { act("entry"); }
    void exit() override { act("exit"); }
    void init() override { act("init"); }
    // Chosen when the request carries a string. It uses the same ".init" key as the plain init(),
    // so an action hung on a state's init runs for either form.
    void init(const std::string& text) {
        note(std::string(S::kStateName) + " init " + text);
        runAction(std::string(S::kStateName) + ".init", *static_cast<S*>(this));
    }

private:
    // The note comes before the action, so whatever the action logs or requests appears after the
    // callback that caused it. The cast to S* is valid because S derives from Traced<S, P>.
    void act(const char* what) {
        note(std::string(S::kStateName) + " " + what);
        runAction(std::string(S::kStateName) + "." + what, *static_cast<S*>(this));
    }
};

// Root of the test states. The events are declared here and inherited by all the states below, so
// a test can send them whichever state is current.
class TTop : public Traced<TTop, TopBase<TTop>> {
public:
    static constexpr int kStateId = 1;
    // Ids index the machine's instance table, and slot 0 belongs to the built-in Root. With the
    // test states numbered 1 to 7 the table needs 8 places; a new state needs the next free id and
    // a higher count here.
    static constexpr int kStateCount = 8;
    static constexpr char kStateName[] = "TTop";
    using Box = TBox;

    // Runs after the target's init and names the state just reached, which is why the traces end a
    // transition with "hook A2" and not "hook TTop". A request made from here starts a further
    // transition.
    void onStateChanged() override {
        note(std::string("hook ") + stateName());
        runAction(std::string(stateName()) + ".hook", *this);
    }

    // Lets a test supply the body of an event handler. The action gets the current state's object
    // as a TTop&, so its setState calls are made from inside a running event.
    virtual void eventRun(const Action& action) { action(*this); }
    virtual void eventPing() { note(std::string("ping at ") + stateName()); }
};

// Off by default, so leaving A remembers nothing. The history test switches it on for one visit
// and off again, which keeps the other tests independent of it.
bool g_keepHistory = false;

class A : public Traced<A, TTop> {
public:
    static constexpr int kStateId = 2;
    static constexpr char kStateName[] = "A";
    // The one state of the tree that keeps history (of its direct children).
    void recordHistory(_StateInstance* self, _StateInstance* deep) override {
        // The saved instance is what historyInitializer() later returns to. With the flag off
        // nothing is stored, and the same initializer runs A's init instead.
        if (g_keepHistory)
            self->setHistory(deep);
    }
};
class A1 : public Traced<A1, A> {
public:
    static constexpr int kStateId = 3;
    static constexpr char kStateName[] = "A1";
};
class A11 : public Traced<A11, A1> {
public:
    static constexpr int kStateId = 4;
    static constexpr char kStateName[] = "A11";
};
class A2 : public Traced<A2, A> {
public:
    static constexpr int kStateId = 5;
    static constexpr char kStateName[] = "A2";
    using Traced<A2, A>::init;
    // Declaring an init here hides the inherited overloads, so the using-declaration above is
    // needed for setState<A2>() and setState<A2>(text) to find theirs.
    void init(const Counted&) { note("A2 init counted"); }
};
class B : public Traced<B, TTop> {
public:
    static constexpr int kStateId = 6;
    static constexpr char kStateName[] = "B";
};
class LongName : public Traced<LongName, TTop> {
public:
    static constexpr int kStateId = 7;
    static constexpr char kStateName[] = "CStateWithANameOfSixtyFourCharactersOrMoreThatDoesNotFitTheField";
};
// Guards the premise of the long-name test: a shortened name would fit the field and the test
// would no longer show anything. The minus one leaves out the terminating null.
static_assert(sizeof LongName::kStateName - 1 >= 64);

// Builds a handler that requests S. Running it records the request, and the transition itself
// follows once the handler has returned.
template <class S>
Action go() {
    return [](TTop& s) { s.setState<S>(); };
}
// The argument is captured by value, so the handler stays usable after the expression that built
// it has ended, as the case table needs.
template <class S, class Arg>
Action go(Arg arg) {
    return [arg](TTop& s) { s.setState<S>(arg); };
}
// Makes two requests within a single event, in this order. Two separate run() calls would complete
// the first transition before the second request was made.
Action both(Action first, Action second) {
    return [first, second](TTop& s) {
        first(s);
        second(s);
    };
}
// Used as the first step of a case that starts from TTop, where the machine already stands after
// its start.
Action nothing() {
    return [](TTop&) {};
}

class StateFrameworkTest : public ::testing::Test {
protected:
    void SetUp() override { g_actions.clear(); }
    // The machine goes first because its destructor still exits states, runs their hooks and
    // destroys the box. The live counts mean something only after that: a count above zero is a
    // box or an argument carrier that was never freed.
    void TearDown() override {
        machine.reset();
        g_machine = nullptr;
        g_actions.clear();
        EXPECT_EQ(TBox::live, 0);
        EXPECT_EQ(Counted::live, 0);
    }

    // The constructor performs the whole start transition, so on return TTop is current and its
    // entry, init and hook lines are already in the log.
    void startMachine() {
        machine.reset(new Machine<TTop>(TTop::startAlias()));
        g_machine = machine.get();
    }
    // Sends the event through the machine's operator->, which carries out a requested transition
    // before run() returns. Requests made through machine->state() or machine->request() lack this
    // and need an explicit rattleOn().
    void run(const Action& action) { (*machine)->eventRun(action); }
    std::string currentName() const { return machine->current()->name(); }

    // Declared before the machine, so it is destroyed after it. The machine logs while it is being
    // destroyed and needs the logger until then.
    RecordingLog log;
    std::unique_ptr<Machine<TTop>> machine;

private:
};

// Construction alone brings the machine to its first state. The box already exists at that point,
// with the default value 0.
TEST_F(StateFrameworkTest, StartEntersTheTopStateFromRoot) {
    startMachine();
    EXPECT_EQ(log.take(), (Trace{R("Root"), "TTop entry", "TTop init", "hook TTop"}));
    EXPECT_EQ(currentName(), "TTop");
    ASSERT_NE(machine->box(), nullptr);
    EXPECT_EQ(machine->box()->value, 0);
    EXPECT_EQ(TBox::live, 1);
}

TEST_F(StateFrameworkTest, StartCarriesTheAliasArgument) {
    machine.reset(new Machine<TTop>(TTop::startAlias(std::string("hello"))));
    EXPECT_EQ(log.take(), (Trace{R("Root"), "TTop entry", "TTop init hello", "hook TTop"}));
}

// The trace covers the request alone: lines from the start and from `from` are thrown away before
// it is made.
struct TransitionCase {
    const char* name;
    Action from;                            // brings the machine to the start state
    std::map<std::string, Action> actions;  // hung on states for the second step
    Action request;                         // the handler under test
    Trace trace;
};

// Exits climb from the current state to just below the nearest common ancestor, then entries
// descend to the target, and the target alone gets init and the hook. A11 to B exits A11, A1 and
// A, then enters B. A target that is the current state or one of its ancestors is itself left and
// entered again: A11 to A exits A11, A1 and A, then enters A. Going down from A to A11 exits
// nothing.
TEST_F(StateFrameworkTest, TransitionsFollowTheCommonAncestorRule) {
    Action pingWhilePending = [](TTop&) { (*g_machine)->eventPing(); };
    // clang-format off
    const std::vector<TransitionCase> cases = {
        {"to a sibling", go<A1>(), {}, go<A2>(),
         {R("A1"), "A1 exit", "A2 entry", "A2 init", "hook A2"}},
        {"to the current state", go<A1>(), {}, go<A1>(),
         {R("A1"), "A1 exit", "A1 entry", "A1 init", "hook A1"}},
        {"to an ancestor", go<A11>(), {}, go<A>(),
         {R("A11"), "A11 exit", "A1 exit", "A exit", "A entry", "A init", "hook A"}},
        {"to a descendant", go<A>(), {}, go<A11>(),
         {R("A"), "A1 entry", "A11 entry", "A11 init", "hook A11"}},
        {"from the top to a deep state", nothing(), {}, go<A11>(),
         {R("TTop"), "A entry", "A1 entry", "A11 entry", "A11 init", "hook A11"}},
        {"across the top", go<A11>(), {}, go<B>(),
         {R("A11"), "A11 exit", "A1 exit", "A exit", "B entry", "B init", "hook B"}},
        {"to the top state", go<A1>(), {}, go<TTop>(),
         {R("A1"), "A1 exit", "A exit", "TTop exit", "TTop entry", "TTop init", "hook TTop"}},
        {"with an argument", go<A1>(), {}, go<A2>(std::string("x")),
         {R("A1"), "A1 exit", "A2 entry", "A2 init x", "hook A2"}},

        {"second target dropped", go<A1>(), {}, both(go<A2>(), go<B>()),
         {R("A1"), "A1 exit", "A2 entry", "A2 init", "hook A2"}},
        {"same target twice without arguments", go<A1>(), {}, both(go<A2>(), go<A2>()),
         {R("A1"), "A1 exit", "A2 entry", "A2 init", "hook A2"}},
        {"same target twice with arguments", go<A1>(), {},
         both(go<A2>(std::string("first")), go<A2>(std::string("second"))),
         {R("A1"), "A1 exit", "A2 entry", "A2 init first", "hook A2"}},
        {"arguments after a plain request", go<A1>(), {},
         both(go<A2>(), go<A2>(std::string("late"))),
         {R("A1"), "A1 exit", "A2 entry", "A2 init", "hook A2"}},
        {"plain request after one with arguments", go<A1>(), {},
         both(go<A2>(std::string("early")), go<A2>()),
         {R("A1"), "A1 exit", "A2 entry", "A2 init early", "hook A2"}},

        {"init chains the next transition", go<A1>(), {{"A2.init", go<B>()}}, go<A2>(),
         {R("A1"), "A1 exit", "A2 entry", "A2 init", "hook A2", R("A2"), "A2 exit", "A exit",
          "B entry", "B init", "hook B"}},
        {"change hook chains the next transition", go<A1>(), {{"A2.hook", go<B>()}}, go<A2>(),
         {R("A1"), "A1 exit", "A2 entry", "A2 init", "hook A2", R("A2"), "A2 exit", "A exit",
          "B entry", "B init", "hook B"}},
        {"request from entry dropped", go<A1>(), {{"A2.entry", go<B>()}}, go<A2>(),
         {R("A1"), "A1 exit", "A2 entry", "A2 init", "hook A2"}},
        {"request from exit dropped", go<A1>(), {{"A1.exit", go<B>()}}, go<A2>(),
         {R("A1"), "A1 exit", "A2 entry", "A2 init", "hook A2"}},
        {"exit repeating the running request", go<A1>(), {{"A1.exit", go<A2>()}}, go<A2>(),
         {R("A1"), "A1 exit", "A2 entry", "A2 init", "hook A2"}},

        {"event while a transition is pending", go<A1>(), {}, both(go<A2>(), pingWhilePending),
         {"E:operator->() : Pending state is not null", "ping at A1", R("A1"), "A1 exit",
          "A2 entry", "A2 init", "hook A2"}},
    };
    // clang-format on
    for (const TransitionCase& c : cases) {
        SCOPED_TRACE(c.name);
        startMachine();
        run(c.from);
        log.take();
        // Hung on only after the start state is reached, since an action such as "A1.exit" or
        // "A2.init" belongs to the step under test and must not fire on the way there.
        g_actions = c.actions;
        // The first request of a handler wins, and later ones are dropped along with their
        // arguments, even for the same target: "first" then "second" gives init first. Requests
        // from entry or exit are dropped too, because a transition is already running. Those from
        // init or the change hook are accepted and carried out next.
        run(c.request);
        EXPECT_EQ(log.take(), c.trace);
        EXPECT_EQ(machine->pending(), nullptr);
        // Cleared before the machine is destroyed, because its destructor exits the remaining
        // states and would run any exit action still hung on them.
        g_actions.clear();
        machine.reset();
        log.take();
    }
}

// A request with arguments wraps them in a carrier. Counting the live copies shows when that
// carrier goes, both for a refused request and for an accepted one.
TEST_F(StateFrameworkTest, RefusedCarrierIsDestroyedAtOnceAndTakenOneAfterItsInit) {
    startMachine();
    run(go<A1>());
    run([](TTop& s) {
        s.setState<B>();
        s.setState<A2>(Counted());
        // The temporary ended with the statement above, so zero here also proves that the refused
        // request kept no copy.
        EXPECT_EQ(Counted::live, 0);
    });
    EXPECT_EQ(currentName(), "B");
    log.take();
    // Starts at -1 so that a handler that never ran can't pass for a count. The value has to be
    // read inside the handler, since the carrier is already gone when run() returns.
    int liveWhilePending = -1;
    run([&](TTop& s) {
        s.setState<A2>(Counted());
        liveWhilePending = Counted::live;
    });
    EXPECT_EQ(liveWhilePending, 1);
    EXPECT_EQ(Counted::live, 0);
    EXPECT_EQ(log.take(), (Trace{R("B"), "B exit", "A entry", "A2 entry", "A2 init counted", "hook A2"}));
}

TEST_F(StateFrameworkTest, CarrierCopiesTheArgumentsWhenTheRequestIsMade) {
    startMachine();
    log.take();
    run([](TTop& s) {
        std::string text = "before";
        s.setState<A2>(text);
        // Changes the caller's string after the request but before the transition. A carrier
        // holding a reference would make the trace say "after".
        text = "after";
    });
    EXPECT_EQ(log.take(), (Trace{R("TTop"), "A entry", "A2 entry", "A2 init before", "hook A2"}));
}

// Instances are created on demand: the slots of A and A1 are empty until A11 is requested. The
// request fills in the chain from TTop down, as each instance needs its parent, and leaves
// unrelated states such as B uncreated.
TEST_F(StateFrameworkTest, DeepRequestCreatesTheMissingAncestorsFirst) {
    startMachine();
    EXPECT_EQ(machine->instanceAt(A::kStateId), nullptr);
    EXPECT_EQ(machine->instanceAt(A1::kStateId), nullptr);
    log.take();
    run([this](TTop& s) {
        s.setState<A11>();
        ASSERT_NE(machine->instanceAt(A::kStateId), nullptr);
        ASSERT_NE(machine->instanceAt(A1::kStateId), nullptr);
        ASSERT_NE(machine->instanceAt(A11::kStateId), nullptr);
        // Inside the handler the target is pending but not yet current, so all these instances
        // exist before any of them has been entered.
        EXPECT_EQ(machine->pending(), machine->instanceAt(A11::kStateId));
        EXPECT_EQ(machine->instanceAt(A11::kStateId)->parent(), machine->instanceAt(A1::kStateId));
        EXPECT_EQ(machine->instanceAt(A1::kStateId)->parent(), machine->instanceAt(A::kStateId));
        EXPECT_EQ(machine->instanceAt(A::kStateId)->parent(), machine->instanceAt(TTop::kStateId));
        EXPECT_EQ(machine->instanceAt(TTop::kStateId)->parent(), machine->instanceAt(0));
        EXPECT_EQ(machine->instanceAt(B::kStateId), nullptr);
    });
    EXPECT_EQ(currentName(), "A11");
}

TEST_F(StateFrameworkTest, HistoryInitializerGoesToTheSavedChildOrRunsInit) {
    startMachine();
    run(go<A1>());
    run(go<B>());
    log.take();
    // The request goes straight to the machine, without an event, so nothing performs it until
    // rattleOn() is called. No history was saved on the way out, so A's init runs and A stays
    // current.
    machine->request(machine->instanceAt(A::kStateId), &historyInitializer());
    machine->rattleOn();
    EXPECT_EQ(log.take(), (Trace{R("B"), "B exit", "A entry", "A init", "hook A"}));

    g_keepHistory = true;
    run(go<A1>());
    run(go<B>());
    g_keepHistory = false;
    // Leaving A1 for B with the flag on stored A1 in A's instance. The instance survives the exit,
    // so the record is still there when A is entered again.
    EXPECT_EQ(machine->instanceAt(A::kStateId)->history(), machine->instanceAt(A1::kStateId));
    log.take();
    machine->request(machine->instanceAt(A::kStateId), &historyInitializer());
    machine->rattleOn();
    // With a saved child A's init is skipped. A is entered, its hook runs, and a second transition
    // goes on to A1, which gets an ordinary init.
    EXPECT_EQ(log.take(),
              (Trace{R("B"), "B exit", "A entry", "hook A", R("A"), "A1 entry", "A1 init", "hook A1"}));
    // Going back uses the record up, so a further history request would run A's init unless a new
    // child is saved first.
    EXPECT_EQ(machine->instanceAt(A::kStateId)->history(), nullptr);
}

// A state counts as within itself and within its ancestors, but not within a sibling or a
// descendant. The keys belong to the classes, so no machine is needed to ask.
TEST_F(StateFrameworkTest, KeyPredicateAnswersForTheStateAndItsAncestors) {
    struct KeyCase {
        const StateKey* state;
        const StateKey* other;
        bool within;
    };
    // clang-format off
    const KeyCase cases[] = {
        {&A11::key(), &A11::key(), true}, {&A11::key(), &A1::key(), true},
        {&A11::key(), &A::key(), true},   {&A11::key(), &TTop::key(), true},
        {&A1::key(), &A11::key(), false}, {&A1::key(), &A2::key(), false},
        {&A2::key(), &B::key(), false},   {&TTop::key(), &A::key(), false},
        {&TTop::key(), &TTop::key(), true},
    };
    // clang-format on
    for (const KeyCase& c : cases)
        EXPECT_EQ(c.state->isWithin(c.other), c.within)
            << c.state->stateName() << " within " << c.other->stateName();
    EXPECT_EQ(A11::key().id, 4);
    EXPECT_STREQ(A11::key().stateName(), "A11");
}

// Moving to A does not leave TTop, so the box and its value 5 stay. Requesting TTop itself exits
// and enters it again: the old box is destroyed and a new one with value 0 is built in the same
// storage, which is why the pointer holds while the value does not.
TEST_F(StateFrameworkTest, TopBoxIsBuiltOnEveryEntryInTheSamePlace) {
    startMachine();
    TBox* first = machine->box();
    first->value = 5;
    run(go<A>());
    EXPECT_EQ(machine->box(), first);
    EXPECT_EQ(machine->box()->value, 5);
    run(go<TTop>());
    EXPECT_EQ(machine->box(), first);
    EXPECT_EQ(machine->box()->value, 0);
    EXPECT_EQ(TBox::live, 1);
}

// A and A1 inherit the type name Box from TTop but have no box of their own; their instances carry
// a marker instead. Having been entered and left, they must not have logged an error about a
// missing box.
TEST_F(StateFrameworkTest, StateWithoutBoxKeepsTheEmptyBoxMarker) {
    startMachine();
    run(go<A1>());
    run(go<B>());
    const _StateInstance* a = machine->instanceAt(A::kStateId);
    EXPECT_TRUE(a->hasEmptyBoxMarker());
    EXPECT_TRUE(machine->instanceAt(A1::kStateId)->hasEmptyBoxMarker());
    for (const std::string& line : log.take())
        EXPECT_NE(line.substr(0, 2), "E:") << line;
}

// A name of 64 characters or more is not cut short: the instance's copy stays empty while the
// class still gives the full text. The line that opens the next transition uses the instance's
// copy and so ends with nothing after the blank.
TEST_F(StateFrameworkTest, LongClassNameLeavesTheInstanceNameEmpty) {
    startMachine();
    run(go<LongName>());
    const _StateInstance* instance = machine->instanceAt(LongName::kStateId);
    EXPECT_STREQ(instance->name(), "");
    EXPECT_STREQ(instance->specification()->stateName(), LongName::kStateName);
    log.take();
    run(go<B>());
    EXPECT_EQ(log.take()[0], R(""));
}

// A2 is visited first so that an instance off the active path exists as well. The exits follow the
// active path from A11 up to TTop, then the objects are freed by falling id: 5, 4, 3, 2, 1. B and
// LongName were never created and leave no line.
TEST_F(StateFrameworkTest, DestructionLeavesDeepestFirstAndFreesFromTheHighestId) {
    startMachine();
    run(go<A2>());
    run(go<A11>());
    log.take();
    machine.reset();
    EXPECT_EQ(log.take(), (Trace{R("A11"), "A11 exit", "A1 exit", "A exit", "TTop exit", "~A2", "~A11", "~A1",
                                 "~A", "~TTop"}));
    EXPECT_EQ(TBox::live, 0);
}

TEST_F(StateFrameworkTest, MissingStateIsLoggedAndNeverTouched) {
    startMachine();
    run(go<A1>());
    log.take();
    // Exits all active states without entering another one, so the machine lives on with no
    // current state. The calls below show what it does then.
    machine->state()->shutdown();
    EXPECT_EQ(log.take(), (Trace{R("A1"), "A1 exit", "A exit", "TTop exit"}));
    EXPECT_EQ(machine->current(), nullptr);

    // Without a current state box() logs and returns null. An event is logged too, but still
    // reaches a TTop object, hence "ping at TTop". A request made by such an event does not stay
    // pending.
    EXPECT_EQ(machine->box(), nullptr);
    (*machine)->eventPing();
    run(go<B>(std::string("late")));
    machine->rattleOn();
    EXPECT_EQ(log.take(),
              (Trace{"E:box() : Current state is null", "E:operator->() : Current state is null", "ping at TTop",
                     "E:operator->() : Current state is null", "E:Current state is null"}));
    EXPECT_EQ(machine->pending(), nullptr);
}

TEST_F(StateFrameworkTest, InstanceOperationsLogTheirFaults) {
    startMachine();
    _StateInstance* top = machine->instanceAt(TTop::kStateId);
    // An existing instance serves as the factory for another one of its class. The new one is not
    // entered in the machine's table, so the test has to delete it; without a parent it logs the
    // first fault.
    _StateInstance* orphan = top->create(machine.get(), nullptr);
    orphan->deleteBox();
    EXPECT_EQ(orphan->box(), nullptr);
    // The occupied place is refused with a log line. Passing the box already held there means no
    // second box exists that could be lost.
    top->setBox(top->box());
    delete orphan;
    // Taken while the machine is still alive, so the single "~TTop" is the orphan's. The machine's
    // own top state is destroyed later, in TearDown.
    EXPECT_EQ(log.take(),
              (Trace{R("Root"), "TTop entry", "TTop init", "hook TTop", "E:_SubstateInstance() : parent is null",
                     "E:deleteBox() : Box is null", "E:_deleteBox() : box is null", "E:box() : Box is null",
                     "E:setBox() : Box is not null", "~TTop"}));
}

// ---------------------------------------------------------------------------
// The program's machines.

struct FamilyCase {
    // A null parent marks the Root instance, which has no parent and whose state key is not
    // checked.
    const _StateInstance* instance;
    int id;
    const char* name;
    const char* parent;
};

// Creates the instance if the machine has none yet, without entering the state. This lets the tree
// test look at rooms that were never visited.
template <class S, class M>
const _StateInstance* instanceOf(M& machine) {
    return S::obtainInstance(machine);
}

class StateTreeTest : public ::testing::Test {
protected:
    // The initial state hands over to the login state, as in the program.
    void SetUp() override { installLoginState(); }
    // The quit event releases the services the initial state built.
    void TearDown() override {
        // Quitting must come before the delete. A test that has already deleted the machine sets
        // the pointer to null, which skips the event here and makes the delete below do nothing.
        if (game)
            (*game)->eventMainQuit();
        delete game;
    }

    // Built and started: the login state is current.
    void startGame() {
        // Ends in the login state, since the start event runs through the initial state by itself.
        // The fakes are put into the box after that. The net and gui pointers are borrowed from
        // the fixture, which outlives the machine, while the chat belongs to the box.
        game = createGameMachine();
        (*game)->eventMainStart();
        GameBox* box = game->box();
        box->net = &m_net;
        box->gui = &m_gui;
        box->chat = std::make_unique<topfakes::Chat>();
    }
    std::string currentName() const { return game->current()->name(); }

    RecordingLog log;
    GameMachine* game = nullptr;

private:
    topfakes::Net m_net;
    topfakes::Gui m_gui;
};

// One start event causes two transitions: the initial state's init requests the login state, which
// is entered before the call returns. After quitting, the release state is current, so deleting
// the machine exits just that state and the game state.
TEST_F(StateTreeTest, StartUpAndQuitTrace) {
    game = createGameMachine();
    EXPECT_EQ(log.take(), (Trace{R("Root"), "CStateGame - entry()", "CStateGame - init() ", "state change"}));
    EXPECT_STREQ(game->current()->name(), "CStateGameNew");

    (*game)->eventMainStart();
    EXPECT_EQ(log.take(), (Trace{R("CStateGameNew"), "CStateInit - entry()", "CStateInit - init()", "state change",
                                 R("CStateInit"), "CStateInit - exit()", "CStateLogin - entry()",
                                 "CStateLogin - init()", "state change"}));
    EXPECT_EQ(currentName(), "CStateLoginNew");

    (*game)->eventMainQuit();
    EXPECT_EQ(log.take(), (Trace{R("CStateLoginNew"), "CStateLogin - exit()", "CStateRelease - entry()",
                                 "CStateRelease - init()", "state change"}));
    delete game;
    game = nullptr;
    EXPECT_EQ(log.take(), (Trace{R("CStateReleaseNew"), "CStateRelease - exit()", "CStateGame - exit()"}));
}

// Notes the game machine's current state at every state-change event.
class StateChangeWatcher : public CTransactionHandle {
public:
    StateChangeWatcher(GameMachine*& game, Trace& seen) : m_game(game), m_seen(seen) { timeoutMs = 0; }
    void handle(CTransactionEvent* event) override {
        // The name is compared as text, so it has to match the event's spelling exactly as it
        // stands here.
        if (event->name == "evt_static_shange")
            m_seen.push_back(m_game ? m_game->current()->name() : "(building)");
    }
    // Never finishing keeps the watcher registered, so it goes on noting later events and not just
    // the first.
    bool isFinished() override { return false; }

private:
    // A reference to the fixture's pointer, not a copy of it. The watcher is added before the
    // machine exists, and the first event arrives while createGameMachine() is still running; the
    // pointer is null then and "(building)" is noted.
    GameMachine*& m_game;
    Trace& m_seen;
};

TEST_F(StateTreeTest, ChangeHookReachesTheTransactionsAfterEachTransition) {
    CTransactionMgr transactions([] { return 0u; });
    Trace seen;
    transactions.add(new StateChangeWatcher(game, seen));
    game = createGameMachine();
    (*game)->eventMainStart();
    // The initial state's init builds the box's own manager before its change
    // hook runs: from then on the transactions wait there.
    EXPECT_EQ(seen, (Trace{"(building)"}));
    // The first watcher stays with the manager it was added to and hears nothing more. That is why
    // the start event's two transitions are missing from the list, and why a second watcher is
    // added to the box's manager.
    ASSERT_NE(game->box()->transactionMgr.get(), &transactions);
    ASSERT_EQ(game->box()->transactionMgr.get(), CTransactionMgr::instance());
    CTransactionMgr::instance()->add(new StateChangeWatcher(game, seen));
    game->state()->setState<CStateLobbyListNew>();
    game->rattleOn();
    EXPECT_EQ(seen, (Trace{"(building)", "CStateLobbyListNew"}));
}

TEST_F(StateTreeTest, EveryStateHasItsIdAndParent) {
    startGame();
    // The cast gives the null argument the pointer type CHostLinkHelp*; a bare nullptr would be
    // deduced as std::nullptr_t.
    StageMachine stage(CStateStage::startAlias(static_cast<CHostLinkHelp*>(nullptr)));
    VjMachine vj(CStateVj::startAlias(static_cast<CHostLinkHelp*>(nullptr)));
    PrivateVjMachine privateVj(CStatePrivateVj::startAlias());
    // The counts include the Root in slot 0: the game machine has ids 0 to 9 and so 10 places, the
    // stage machine ids 0 to 5 and so 6.
    EXPECT_EQ(game->instanceCount(), 10);
    EXPECT_EQ(stage.instanceCount(), 6);
    EXPECT_EQ(vj.instanceCount(), 2);
    EXPECT_EQ(privateVj.instanceCount(), 2);
    // clang-format off
    const FamilyCase cases[] = {
        {game->instanceAt(0), 0, "Root", nullptr},
        {instanceOf<CStateGameNew>(*game), 1, "CStateGameNew", "Root"},
        {instanceOf<CStateLoginNew>(*game), 2, "CStateLoginNew", "CStateGameNew"},
        {instanceOf<CStateInit>(*game), 3, "CStateInit", "CStateGameNew"},
        {instanceOf<CStateReleaseNew>(*game), 4, "CStateReleaseNew", "CStateGameNew"},
        {instanceOf<CStateLobbyNew>(*game), 5, "CStateLobbyNew", "CStateGameNew"},
        {instanceOf<CStateRoomBaseNew>(*game), 6, "CStateRoomBaseNew", "CStateLobbyNew"},
        {instanceOf<CStateRoomHundredNew>(*game), 7, "CStateRoomHundredNew", "CStateRoomBaseNew"},
        {instanceOf<CStateRoomGreenNew>(*game), 8, "CStateRoomGreenNew", "CStateRoomBaseNew"},
        {instanceOf<CStateLobbyListNew>(*game), 9, "CStateLobbyListNew", "CStateGameNew"},
        {instanceOf<CStateStage>(stage), 1, "CStateStage", "Root"},
        {instanceOf<CStateStageIdle>(stage), 2, "CStateStageIdle", "CStateStage"},
        {instanceOf<CStateStageLoad>(stage), 3, "CStateStageLoad", "CStateStage"},
        {instanceOf<CStateStageSing>(stage), 4, "CStateStageSing", "CStateStage"},
        {instanceOf<CStateStageScore>(stage), 5, "CStateStageScore", "CStateStage"},
        {instanceOf<CStateVj>(vj), 1, "CStateVj", "Root"},
        {instanceOf<CStatePrivateVj>(privateVj), 1, "CStatePrivateVj", "Root"},
    };
    // clang-format on
    for (const FamilyCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.instance->stateId(), c.id);
        EXPECT_STREQ(c.instance->name(), c.name);
        if (c.parent) {
            EXPECT_STREQ(c.instance->parent()->name(), c.parent);
        } else {
            EXPECT_EQ(c.instance->parent(), nullptr);
        }
        if (c.id != 0) {
            EXPECT_EQ(c.instance->stateKey()->id, c.id);
        }
    }
}

// What the sub-machines log as they come and go.
const Trace kVjStart = {R("Root"), "CStateVj - entry()", "CStateVj - init()"};
// Deleting a machine logs the opening line of a transition and then the exits. Unlike the game
// machine, the sub-machines log no "state change" line.
const Trace kVjStop = {R("CStateVj"), "CStateVj - exit()"};
const Trace kPrivateStart = {R("Root"), "CStatePrivateVj - entry()", "CStatePrivateVj - init()"};
const Trace kPrivateStop = {R("CStatePrivateVj"), "CStatePrivateVj - exit()"};
// Two transitions again: the stage state's init passes straight on to idle, so a newly built stage
// machine is already idle.
const Trace kStageStart = {R("Root"),        "CStateStage - entry()",     "CStateStage - init()",
                           R("CStateStage"), "CStateStageIdle - entry()", "CStateStageIdle - init(void)"};
// The quit event first brings the stage back to idle, then it is deleted.
const Trace kStageStop = {R("CStateStageIdle"),           "CStateStageIdle - exit()", "CStateStageIdle - entry()",
                          "CStateStageIdle - init(void)", R("CStateStageIdle"),       "CStateStageIdle - exit()",
                          "CStateStage - exit()"};

using GameAction = std::function<void(CStateGameNew&)>;

// The steps in `before` are performed one at a time to reach the starting room, and their log
// lines are dropped. The trace belongs to `request` alone.
struct RoomCase {
    const char* name;
    std::vector<GameAction> before;
    GameAction request;
    Trace trace;
    const char* current;
    bool stage, vj, privateVj;  // which sub-machines the current room holds afterwards
};

TEST_F(StateTreeTest, RoomVisitsCreateAndDeleteTheSubMachines) {
    const Net::_tNetLobbyInfo lobby;
    const Net::_tNetPlayerInfo player;
    Net::_tNetRoomInfo room;
    GameAction toLobby = [&](CStateGameNew& s) { s.setState<CStateLobbyNew>(lobby, player); };
    GameAction backToLobby = [](CStateGameNew& s) { s.setState<CStateLobbyNew>(); };
    GameAction toLobbyList = [](CStateGameNew& s) { s.setState<CStateLobbyListNew>(); };
    GameAction toGreen = [&](CStateGameNew& s) { s.setState<CStateRoomGreenNew>(room, player); };
    GameAction toHundred = [&](CStateGameNew& s) { s.setState<CStateRoomHundredNew>(room, player); };
    // The room's entry also runs the base class's entry, so the base line appears here once more,
    // after the one the base state logs for itself when coming from the lobby. In init the VJ
    // machine is built before the base class's init, and the stage machine after it.
    const Trace greenIn =
        cat({{"CStateRoomGreenNew -entry()", "CStateRoomBaseNew -entry()", "CStateRoomGreenNew - init()"},
             kVjStart,
             {"CStateRoomBaseNew - init()"},
             kStageStart});
    // The VJ machine goes before the room's own exit line, and the stage machine last, after the
    // base class's exit line.
    const Trace greenOut = cat({kVjStop, {"CStateRoomGreenNew -exit()", "CStateRoomBaseNew -exit()"}, kStageStop});
    const Trace hundredIn =
        cat({{"CStateRoomHundred -entry()", "CStateRoomBaseNew -entry()", "CStateRoomHundred - init()"},
             kVjStart,
             kPrivateStart,
             {"CStateRoomBaseNew - init()"},
             kStageStart});
    // The hundred-seat room has a private VJ machine as well, deleted between the VJ machine and
    // the room's exit line.
    const Trace hundredOut =
        cat({kVjStop, kPrivateStop, {"CStateRoomHundred -exit()", "CStateRoomBaseNew -exit()"}, kStageStop});
    // Logged by the room base and lobby states themselves, so it appears when a visit leaves that
    // branch. Going from one room to another stays below the room base, and these two lines are
    // missing there.
    const Trace leaveRoomBase = {"CStateRoomBaseNew -exit()", "CStateLobby - exit()"};

    // clang-format off
    const std::vector<RoomCase> cases = {
        {"lobby to practice room", {toLobby}, toGreen,
         cat({{R("CStateLobbyNew"), "CStateRoomBaseNew -entry()"}, greenIn, {"state change"}}),
         "CStateRoomGreenNew", true, true, false},
        {"lobby to hundred-seat room", {toLobby}, toHundred,
         cat({{R("CStateLobbyNew"), "CStateRoomBaseNew -entry()"}, hundredIn, {"state change"}}),
         "CStateRoomHundredNew", true, true, true},
        {"practice room back to the lobby", {toLobby, toGreen}, backToLobby,
         cat({{R("CStateRoomGreenNew")}, greenOut, leaveRoomBase,
              {"CStateLobby - entry()", "CStateLobby - init()", "state change"}}),
         "CStateLobbyNew", false, false, false},
        {"hundred-seat room to the lobby list", {toLobby, toHundred}, toLobbyList,
         cat({{R("CStateRoomHundredNew")}, hundredOut, leaveRoomBase,
              {"CStateLobbyList - entry()", "CStateLobbyList - init()", "state change"}}),
         "CStateLobbyListNew", false, false, false},
        {"practice room to another practice room", {toLobby, toGreen}, toGreen,
         cat({{R("CStateRoomGreenNew")}, greenOut, greenIn, {"state change"}}),
         "CStateRoomGreenNew", true, true, false},
        {"practice room to a hundred-seat room", {toLobby, toGreen}, toHundred,
         cat({{R("CStateRoomGreenNew")}, greenOut, hundredIn, {"state change"}}),
         "CStateRoomHundredNew", true, true, true},
    };
    // clang-format on
    for (const RoomCase& c : cases) {
        SCOPED_TRACE(c.name);
        startGame();
        // Each step is carried out before the next is requested. Without the rattleOn() in
        // between, the second request would find the first one pending and be dropped.
        for (const GameAction& step : c.before) {
            step(*game->state());
            game->rattleOn();
        }
        log.take();
        c.request(*game->state());
        game->rattleOn();
        EXPECT_EQ(log.take(), c.trace);
        EXPECT_EQ(currentName(), c.current);

        // A room that was not visited gets its instance created here, so its object can be asked
        // too and must hold no machines. The casts rely on each instance's specification being an
        // object of its own state class.
        auto* green = static_cast<CStateRoomGreenNew*>(CStateRoomGreenNew::obtainInstance(*game)->specification());
        auto* hundred =
            static_cast<CStateRoomHundredNew*>(CStateRoomHundredNew::obtainInstance(*game)->specification());
        auto* base = static_cast<CStateRoomBaseNew*>(CStateRoomBaseNew::obtainInstance(*game)->specification());
        bool inGreen = currentName() == "CStateRoomGreenNew";
        bool inHundred = currentName() == "CStateRoomHundredNew";
        EXPECT_EQ(green->stageMachine() != nullptr, inGreen && c.stage);
        EXPECT_EQ(green->vjMachine() != nullptr, inGreen && c.vj);
        EXPECT_EQ(hundred->stageMachine() != nullptr, inHundred && c.stage);
        EXPECT_EQ(hundred->vjMachine() != nullptr, inHundred && c.vj);
        EXPECT_EQ(hundred->privateVjMachine() != nullptr, inHundred && c.privateVj);
        EXPECT_EQ(base->stageMachine(), nullptr);  // the room base's own object never holds one
        (*game)->eventMainQuit();
        // A new game machine for each case keeps instances and sub-machines of one visit out of
        // the next. The null pointer stops TearDown from deleting the last one twice.
        delete game;
        game = nullptr;
        log.take();
    }
}

// The sub-machines get the very objects the game box refers to: the comparisons are by address, so
// an equal copy would not pass.
TEST_F(StateTreeTest, SubMachinesGetTheGameBoxServices) {
    startGame();
    const Net::_tNetLobbyInfo lobby;
    const Net::_tNetPlayerInfo player;
    const Net::_tNetRoomInfo room;
    game->state()->setState<CStateLobbyNew>(lobby, player);
    game->rattleOn();
    game->state()->setState<CStateRoomHundredNew>(room, player);
    game->rattleOn();
    const GameBox* box = game->box();
    // The cast is valid because the hundred-seat room is current after the second rattleOn().
    auto* hundred = static_cast<CStateRoomHundredNew*>(game->current()->specification());

    StageMachine* stage = hundred->stageMachine();
    ASSERT_NE(stage, nullptr);
    EXPECT_STREQ(stage->current()->name(), "CStateStageIdle");
    EXPECT_EQ(stage->box()->channel, box->hostHelp.get());
    EXPECT_EQ(stage->box()->net, box->net);
    EXPECT_EQ(stage->box()->gui, box->gui);
    EXPECT_EQ(stage->box()->chat, box->chat.get());

    ASSERT_NE(hundred->vjMachine(), nullptr);
    EXPECT_EQ(hundred->vjMachine()->box()->channel, box->hostHelp.get());
    EXPECT_EQ(hundred->vjMachine()->box()->net, box->net);
    EXPECT_EQ(hundred->vjMachine()->box()->chat, box->chat.get());

    ASSERT_NE(hundred->privateVjMachine(), nullptr);
    EXPECT_EQ(hundred->privateVjMachine()->box()->net, box->net);
    EXPECT_EQ(hundred->privateVjMachine()->box()->gui, box->gui);
}

TEST_F(StateTreeTest, QuitFromARoomDeletesItsSubMachines) {
    startGame();
    const Net::_tNetLobbyInfo lobby;
    const Net::_tNetPlayerInfo player;
    const Net::_tNetRoomInfo room;
    game->state()->setState<CStateLobbyNew>(lobby, player);
    game->rattleOn();
    game->state()->setState<CStateRoomGreenNew>(room, player);
    game->rattleOn();
    log.take();
    (*game)->eventMainQuit();
    // The sub-machines come down in the same order as on an ordinary way out. Then the room base
    // and the lobby exit, since the release state lies directly below the game state and the whole
    // branch has to be left.
    EXPECT_EQ(log.take(), cat({{R("CStateRoomGreenNew")},
                               kVjStop,
                               {"CStateRoomGreenNew -exit()", "CStateRoomBaseNew -exit()"},
                               kStageStop,
                               {"CStateRoomBaseNew -exit()", "CStateLobby - exit()", "CStateRelease - entry()",
                                "CStateRelease - init()", "state change"}}));
}

}  // namespace
