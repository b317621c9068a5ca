// Cost of the machine's event delivery (guard, virtual slot, rattleOn with
// nothing pending) and of one transition, against a plain virtual call doing
// the same work. No logger is installed, so the trace line is skipped.
#include "machine/StateMachine.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

struct Box {
    uint64_t counter = 0;
};

// Left and Right inherit these handlers without overriding them, so an event sent in either state
// still runs the code here, and m_sum gathers every tick whichever state is current.
class BenchTop : public StateMachine::Link<BenchTop, StateMachine::TopBase<BenchTop>> {
public:
    static constexpr int kStateId = 1;
    // One above the largest id used below (3).
    static constexpr int kStateCount = 4;
    static constexpr char kStateName[] = "BenchTop";
    using Box = ::Box;

    virtual void eventTick(uint32_t elapsed);
    virtual void eventSwap();
    virtual void eventSwapWithText(const std::string& text);

    uint64_t m_sum = 0;
};

class Left : public StateMachine::Link<Left, BenchTop> {
public:
    static constexpr int kStateId = 2;
    static constexpr char kStateName[] = "Left";
    void entry() override { ++m_entries; }
    void exit() override { ++m_exits; }
    using Link::init;
    // Declaring this overload would hide the inherited init functions, hence the using line above
    // it. It adds only the length, so the state's own work stays tiny and no characters are
    // copied.
    void init(const std::string& text) { m_length += text.size(); }
    uint64_t m_entries = 0, m_exits = 0, m_length = 0;
};

class Right : public StateMachine::Link<Right, BenchTop> {
public:
    static constexpr int kStateId = 3;
    static constexpr char kStateName[] = "Right";
    void entry() override { ++m_entries; }
    void exit() override { ++m_exits; }
    using Link::init;
    void init(const std::string& text) { m_length += text.size(); }
    uint64_t m_entries = 0, m_exits = 0, m_length = 0;
};

// Out of line in both cases, so that neither call is inlined into the loop.
__attribute__((noinline)) void BenchTop::eventTick(uint32_t elapsed) { m_sum += elapsed; }

// From Left it goes to Right, and from any other state, the top included, to Left. The first call
// therefore needs no set-up, and later calls alternate.
void BenchTop::eventSwap() {
    if (stateMachine().current()->stateId() == Left::kStateId)
        setState<Right>();
    else
        setState<Left>();
}

void BenchTop::eventSwapWithText(const std::string& text) {
    if (stateMachine().current()->stateId() == Left::kStateId)
        setState<Right>(text);
    else
        setState<Left>(text);
}

// The reference: one virtual call through a base pointer.
class Handler {
public:
    virtual ~Handler() = default;
    virtual void eventTick(uint32_t elapsed) = 0;
};
class CountingHandler : public Handler {
public:
    void eventTick(uint32_t elapsed) override;
    uint64_t m_sum = 0;
};
__attribute__((noinline)) void CountingHandler::eventTick(uint32_t elapsed) { m_sum += elapsed; }

void BM_PlainVirtualCall(benchmark::State& state) {
    CountingHandler concrete;
    Handler* handler = &concrete;
    for (auto _ : state) {
        // Hides the pointer's value from the optimizer, which could otherwise see the concrete
        // type and replace the virtual call with a direct one.
        benchmark::DoNotOptimize(handler);
        handler->eventTick(16);
    }
    benchmark::DoNotOptimize(concrete.m_sum);
}
BENCHMARK(BM_PlainVirtualCall);

void BM_DeliverEvent(benchmark::State& state) {
    StateMachine::Machine<BenchTop> machine(BenchTop::startAlias());
    // Ticks are then delivered to a substate whose handler is inherited. This change is made
    // outside the timed loop, and rattleOn settles it before timing starts.
    machine.state()->setState<Left>();
    machine.rattleOn();
    for (auto _ : state)
        machine->eventTick(16);
    benchmark::DoNotOptimize(machine.state()->m_sum);
}
BENCHMARK(BM_DeliverEvent);

// An iteration costs one delivery plus one transition; BM_DeliverEvent shows the delivery's share.
void BM_Transition(benchmark::State& state) {
    StateMachine::Machine<BenchTop> machine(BenchTop::startAlias());
    for (auto _ : state)
        machine->eventSwap();
}
BENCHMARK(BM_Transition);

void BM_TransitionWithArgument(benchmark::State& state) {
    StateMachine::Machine<BenchTop> machine(BenchTop::startAlias());
    // At 41 characters it exceeds the inline storage of the common std::string implementations, so
    // any copy made on the way would cost an allocation.
    const std::string text = "a text that does not fit the small buffer";
    for (auto _ : state)
        machine->eventSwapWithText(text);
}
BENCHMARK(BM_TransitionWithArgument);

}  // namespace

BENCHMARK_MAIN();
