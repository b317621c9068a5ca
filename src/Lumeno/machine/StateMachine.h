// Hierarchical state machines of the main program.
//
// A state is a class. The top state T of a machine derives from
// Link<T, TopBase<T>>; every other state S with parent P derives from
// Link<S, P>. Each state class declares its identity:
//
//     class CStateFoo : public StateMachine::Link<CStateFoo, CStateParent> {
//     public:
//         static constexpr int kStateId = 4;                 // unique in the family
//         static constexpr char kStateName[] = "CStateFoo";  // the class name
//         void entry() override; void exit() override; void init() override;
//         void init(const std::string& text);                // init with arguments
//     };
//
// A top state also declares kStateCount (ids of its family, Root included)
// and, when it has per-machine data, `using Box = SomeRecord;`. Events are
// virtual member functions of the top state; states override the ones they
// handle. A handler asks for a transition with setState<Target>(args...);
// the machine carries it out after the handler has returned:
//
//     StateMachine::Machine<CStateTop> machine(CStateTop::startAlias());
//     machine->eventSomething(42);   // delivers, then runs pending transitions
//
// Machines, states and boxes are used on the main thread only.
#pragma once

#include "common/GameLog.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

namespace StateMachine {

class _MachineBase;
class _StateInstance;
class _StateSpecification;
class _Initializer;

// Static record of one state class, built on first use.
struct StateKey {
    _StateInstance* (*obtainInstance)(_MachineBase& machine);
    bool (*isWithin)(const StateKey* key);  // key is this state or one of its ancestors
    const char* (*stateName)();
    int id;
};

// ---------------------------------------------------------------------------
// Argument carriers of transition requests.

class _Initializer {
public:
    virtual ~_Initializer() = default;
    virtual _Initializer* clone() const = 0;
    virtual void destroy() { delete this; }
    virtual const StateKey* adaptKey(const StateKey* key) const { return key; }
    virtual void execute(_StateInstance& instance) = 0;
};

class _StaticInitializer : public _Initializer {
public:
    _Initializer* clone() const override { return const_cast<_StaticInitializer*>(this); }
    void destroy() override {}
};

// Runs the state's init() without arguments.
class _DefaultInitializer : public _StaticInitializer {
public:
    void execute(_StateInstance& instance) override;
};

// Goes to the state's saved history, or runs init() when there is none.
class _HistoryInitializer : public _StaticInitializer {
public:
    void execute(_StateInstance& instance) override;
};

// The two program-wide static carriers.
_DefaultInitializer& defaultInitializer();
_HistoryInitializer& historyInitializer();

namespace detail {
// A carrier keeps copies; narrow character pointers are kept as strings.
template <class A>
struct CarrierArg {
    using type = std::decay_t<A>;
};
template <>
struct CarrierArg<const char*> {
    using type = std::string;
};
template <>
struct CarrierArg<char*> {
    using type = std::string;
};
template <class A>
using CarrierArgT = typename CarrierArg<std::decay_t<A>>::type;
}  // namespace detail

// Holds copies of the init arguments of state S and calls S::init with them.
template <class S, class... A>
class _InitializerN : public _Initializer {
public:
    template <class... U>
    explicit _InitializerN(U&&... args) : m_args(std::forward<U>(args)...) {}

    _Initializer* clone() const override { return new _InitializerN(*this); }

    void execute(_StateInstance& instance) override;

private:
    std::tuple<A...> m_args;
};

template <class S, class A1>
using _Initializer1 = _InitializerN<S, A1>;
template <class S, class A1, class A2>
using _Initializer2 = _InitializerN<S, A1, A2>;
template <class S, class A1, class A2, class A3>
using _Initializer3 = _InitializerN<S, A1, A2, A3>;
template <class S, class A1, class A2, class A3, class A4, class A5>
using _Initializer5 = _InitializerN<S, A1, A2, A3, A4, A5>;

// The key of a top state and the carrier of its start. Destroying the alias
// destroys its carrier.
class StartAlias {
public:
    StartAlias(const StateKey* key, _Initializer* init) : m_key(key), m_init(init) {}
    StartAlias(StartAlias&& other) noexcept : m_key(other.m_key), m_init(other.m_init) { other.m_init = nullptr; }
    StartAlias(const StartAlias&) = delete;
    StartAlias& operator=(const StartAlias&) = delete;
    StartAlias& operator=(StartAlias&&) = delete;
    ~StartAlias() {
        if (m_init)
            m_init->destroy();
    }

    const StateKey* key() const { return m_key; }
    _Initializer* initializer() const { return m_init; }

private:
    const StateKey* m_key;
    _Initializer* m_init;
};

// One queued event; nothing in the program queues events, the machine only
// keeps the place for one.
class _Event {
public:
    virtual ~_Event() = default;
    virtual void dispatch(_StateInstance& instance) = 0;
};

// ---------------------------------------------------------------------------
// Machines.

class _MachineBase {
public:
    _MachineBase(const _MachineBase&) = delete;
    _MachineBase& operator=(const _MachineBase&) = delete;

    // Carries out pending transitions (and a queued event) until none is left.
    void rattleOn() {
        if (m_current && !m_pending && !m_pendingEvent)
            return;
        runPending();
    }

    // Makes Root current and runs the transition into the alias's top state.
    void start(const StartAlias& alias);

    void allocateInstances(int count);
    void freeInstances(int count);

    // The acceptance rule of every transition request: taken when nothing is
    // pending, or when the same target with the very same carrier is pending;
    // otherwise the carrier is destroyed. Returns whether it was taken.
    bool request(_StateInstance* target, _Initializer* carrier);

    _StateInstance* current() const { return m_current; }
    _StateInstance* pending() const { return m_pending; }
    int instanceCount() const { return m_count; }
    // Table entry of a state id (null while the state was never used).
    _StateInstance* instanceAt(int id) const { return id >= 0 && id < m_count ? m_instances[id] : nullptr; }
    _StateInstance*& slotAt(int id) { return m_instances[id]; }

    void setCurrent(_StateInstance* instance) { m_current = instance; }

protected:
    _MachineBase() = default;
    ~_MachineBase();

    void runPending();

    _StateInstance* m_current = nullptr;
    _StateInstance* m_pending = nullptr;
    _Initializer* m_pendingInit = nullptr;
    void* m_pendingBox = nullptr;
    _Event* m_pendingEvent = nullptr;
    _StateInstance** m_instances = nullptr;
    int m_count = 0;
};

// ---------------------------------------------------------------------------
// State instances: one per state class and machine.

class _StateInstance {
public:
    _StateInstance(_MachineBase* machine, _StateInstance* parent, const char* name);
    _StateInstance(const _StateInstance&) = delete;
    _StateInstance& operator=(const _StateInstance&) = delete;
    virtual ~_StateInstance();

    virtual int stateId() const = 0;
    virtual const StateKey* stateKey() const = 0;
    virtual const char* name() const { return m_name; }
    virtual _StateInstance* create(_MachineBase* machine, _StateInstance* parent) const = 0;
    virtual void createBox() = 0;
    virtual void deleteBox() = 0;

    _StateSpecification* specification() const {
        if (!m_spec)
            logMissingSpecification();
        return m_spec;
    }
    void* box() const;
    void setBox(void* box);
    bool hasBox() const { return m_box != nullptr; }
    bool hasEmptyBoxMarker() const;

    bool isWithin(const _StateInstance* other) const;
    void enter(_StateInstance* previous, bool first);
    void leave(_StateInstance* next);

    _MachineBase* machine() const { return m_machine; }
    _StateInstance* parent() const { return m_parent; }
    _StateInstance* history() const { return m_history; }
    void setHistory(_StateInstance* history) { m_history = history; }

    // Set once the state object has been built; the instance owns it.
    void adoptSpecification(_StateSpecification* spec) { m_spec = spec; }

protected:
    // Frees the memory reserved in place (the concrete instance knows its size).
    virtual void freePlace() = 0;
    static void logMissingSpecification();

    _MachineBase* m_machine;
    _StateSpecification* m_spec = nullptr;
    _StateInstance* m_history = nullptr;
    _StateInstance* m_parent;
    void* m_box = nullptr;
    void* m_place = nullptr;
    char m_name[64];
};

// The shared marker of a state that has no box of its own.
void* emptyBoxMarker();

class _RootInstance : public _StateInstance {
public:
    explicit _RootInstance(_MachineBase* machine);
    ~_RootInstance() override;

    int stateId() const override { return 0; }
    const StateKey* stateKey() const override { return nullptr; }
    const char* name() const override { return "Root"; }
    _StateInstance* create(_MachineBase* machine, _StateInstance* parent) const override;
    void createBox() override {}
    void deleteBox() override {}

protected:
    void freePlace() override;
};

namespace detail {
// Which machine (and which instance) a state object being built belongs to.
struct BuildContext {
    _MachineBase* machine = nullptr;
    _StateInstance* instance = nullptr;
};
BuildContext& buildContext();

class BuildScope {
public:
    BuildScope(_MachineBase* machine, _StateInstance* instance) : m_saved(buildContext()) {
        buildContext() = BuildContext{machine, instance};
    }
    ~BuildScope() { buildContext() = m_saved; }
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;

private:
    BuildContext m_saved;
};

void logError(const char* message);

template <class S, class = void>
struct HasBox : std::false_type {};
template <class S>
struct HasBox<S, std::void_t<typename S::Box>> : std::true_type {};

// A state owns a box when it declares a box type that its parent does not.
template <class S, bool = HasBox<S>::value, bool = HasBox<typename S::Parent>::value>
struct OwnBox {
    using type = void;
};
template <class S>
struct OwnBox<S, true, false> {
    using type = typename S::Box;
};
template <class S>
struct OwnBox<S, true, true> {
    using type =
        std::conditional_t<std::is_same_v<typename S::Box, typename S::Parent::Box>, void, typename S::Box>;
};
}  // namespace detail

template <class S>
class _SubstateInstance : public _StateInstance {
public:
    using BoxType = typename detail::OwnBox<S>::type;

    _SubstateInstance(_MachineBase* machine, _StateInstance* parent)
        : _StateInstance(machine, parent, S::kStateName) {
        if (!parent)
            detail::logError("_SubstateInstance() : parent is null");
    }

    ~_SubstateInstance() override {
        if constexpr (!std::is_void_v<BoxType>) {
            if (m_box && !hasEmptyBoxMarker())
                handBack();
        }
        freePlace();
    }

    // Builds the state object bound to this instance.
    void buildSpecification() {
        detail::BuildScope scope(m_machine, this);
        adoptSpecification(new S());
    }

    int stateId() const override { return S::kStateId; }
    const StateKey* stateKey() const override { return &S::key(); }
    _StateInstance* create(_MachineBase* machine, _StateInstance* parent) const override {
        auto* instance = new _SubstateInstance<S>(machine, parent);
        instance->buildSpecification();
        return instance;
    }

    void createBox() override {
        if (m_box)
            return;
        if constexpr (std::is_void_v<BoxType>) {
            m_box = emptyBoxMarker();
        } else {
            if (!m_place)
                m_place = ::operator new(sizeof(BoxType), std::align_val_t(alignof(BoxType)));
            m_box = new (m_place) BoxType();
            m_place = nullptr;
        }
    }

    void deleteBox() override {
        if (!m_box)
            detail::logError("deleteBox() : Box is null");
        if constexpr (!std::is_void_v<BoxType>)
            handBack();
    }

protected:
    void freePlace() override {
        if (!m_place)
            return;
        if constexpr (std::is_void_v<BoxType>)
            ::operator delete(m_place);
        else
            ::operator delete(m_place, std::align_val_t(alignof(BoxType)));
        m_place = nullptr;
    }

private:
    // Gives the box back to its place, keeping the memory for the next entry.
    void handBack() {
        if (!m_box) {
            detail::logError("_deleteBox() : box is null");
            return;
        }
        if (m_place) {
            detail::logError("_deleteBox() : place is not null");
            freePlace();
        }
        static_cast<BoxType*>(m_box)->~BoxType();
        m_place = m_box;
        m_box = nullptr;
    }
};

// ---------------------------------------------------------------------------
// State objects.

template <class S, class P>
class Link;

class _StateSpecification {
public:
    explicit _StateSpecification(_StateInstance* root) : m_rootInstance(root) {}
    _StateSpecification(const _StateSpecification&) = delete;
    _StateSpecification& operator=(const _StateSpecification&) = delete;
    virtual ~_StateSpecification() = default;

    virtual void restoreCurrent(_StateInstance* instance);
    // Leaves every entered state, deepest first; afterwards no state is current.
    virtual void shutdown();
    virtual void recordHistory(_StateInstance* self, _StateInstance* deep);
    virtual void exit() {}
    virtual void entry() {}
    virtual void init() {}
    virtual void onStateChanged() {}
    virtual void _deleteBox(_StateInstance* instance);
    virtual void saveHistory(_StateInstance* self, _StateInstance* shallow, _StateInstance* deep);
    virtual const char* stateName() const { return "Root"; }

    static _StateInstance* getRootInstance(_MachineBase& machine);

    _StateInstance* rootInstance() const { return m_rootInstance; }
    _MachineBase& stateMachine() const { return *m_rootInstance->machine(); }

private:
    _StateInstance* m_rootInstance;
};

template <class T>
class TopBase : public _StateSpecification {
public:
    using Top = T;

    static StartAlias startAlias() { return StartAlias(&T::key(), &defaultInitializer()); }
    template <class A>
    static StartAlias startAlias(A&& arg) {
        return StartAlias(&T::key(), new _InitializerN<T, detail::CarrierArgT<A>>(std::forward<A>(arg)));
    }

    // Requests the transition of this state's machine to S. Without
    // arguments S's init() runs, with arguments S::init(args...) on copies.
    template <class S, class... A>
    void setState(A&&... args) {
        static_assert(std::is_same_v<typename S::Top, T>, "target belongs to another machine");
        _MachineBase& machine = stateMachine();
        _StateInstance* target = S::obtainInstance(machine);
        _Initializer* carrier;
        if constexpr (sizeof...(A) == 0)
            carrier = &defaultInitializer();
        else
            carrier = new _InitializerN<S, detail::CarrierArgT<A>...>(std::forward<A>(args)...);
        machine.request(target, carrier);
    }

    // The machine's top box, reached through this object's reference to the
    // top state's instance (null, logged, while the top state is not entered).
    template <class TT = T>
    typename TT::Box* box() const {
        return static_cast<typename TT::Box*>(topInstance()->box());
    }

    // This object's reference to the top state's instance.
    template <class TT = T>
    _StateInstance* topInstance() const {
        return static_cast<const Link<TT, TopBase<TT>>*>(this)->m_self;
    }

    void _deleteBox(_StateInstance* instance) override { instance->deleteBox(); }
    void saveHistory(_StateInstance* self, _StateInstance*, _StateInstance* deep) override {
        recordHistory(self, deep);
    }

protected:
    TopBase() : _StateSpecification(getRootInstance(*detail::buildContext().machine)) {}

    static _StateInstance* obtainInstance(_MachineBase& machine) { return getRootInstance(machine); }
    static bool isWithinKey(const StateKey*) { return false; }

    template <class, class>
    friend class Link;
};

template <class S, class P>
class Link : public P {
public:
    using Parent = P;
    using Top = typename P::Top;

    static const StateKey& key() {
        static const StateKey record{&Link::obtainInstance, &Link::isWithinKey, &Link::className, S::kStateId};
        return record;
    }

    // S's instance in the machine, created with its missing ancestors on first use.
    static _StateInstance* obtainInstance(_MachineBase& machine) {
        static_assert(S::kStateId > 0 && S::kStateId < Top::kStateCount, "state id out of range");
        if (_StateInstance* existing = machine.instanceAt(S::kStateId))
            return existing;
        _StateInstance* parent = P::obtainInstance(machine);
        auto* instance = new _SubstateInstance<S>(&machine, parent);
        machine.slotAt(S::kStateId) = instance;
        instance->buildSpecification();
        return instance;
    }

    static bool isWithinKey(const StateKey* other) { return other == &key() || P::isWithinKey(other); }
    static const char* className() { return S::kStateName; }

    const char* stateName() const override { return S::kStateName; }

    // This object's reference to its own state's instance.
    _StateInstance* selfInstance() const { return m_self; }

protected:
    Link() {
        const detail::BuildContext& context = detail::buildContext();
        if (context.instance && context.instance->stateKey() == &key())
            m_self = context.instance;
        else
            m_self = obtainInstance(*context.machine);
    }

private:
    _StateInstance* m_self;

    template <class>
    friend class TopBase;
    template <class, class>
    friend class Link;
};

template <class S, class... A>
void _InitializerN<S, A...>::execute(_StateInstance& instance) {
    auto* state = static_cast<S*>(instance.specification());
    if (!state)
        return;
    std::apply([state](auto&... args) { state->init(args...); }, m_args);
}

// Result of Machine::operator->: delivers one event to the current state and,
// when the machine was in order, runs its pending transitions afterwards.
template <class T>
class EventGuard {
public:
    EventGuard(_MachineBase* machine, T* state, bool ok) : m_machine(machine), m_state(state), ok(ok) {}
    EventGuard(const EventGuard&) = delete;
    EventGuard& operator=(const EventGuard&) = delete;
    ~EventGuard() {
        if (ok)
            m_machine->rattleOn();
    }

    T* operator->() const { return m_state; }

private:
    _MachineBase* m_machine;
    T* m_state;

public:
    const bool ok;
};

template <class T>
class Machine : public _MachineBase {
public:
    using Box = typename detail::OwnBox<T>::type;

    // Builds the machine and enters its top state with the alias's carrier
    // before returning. The alias stays with the caller.
    explicit Machine(const StartAlias& alias) {
        allocateInstances(T::kStateCount);
        T::obtainInstance(*this);
        start(alias);
    }

    ~Machine() {
        if (m_current)
            m_current->specification()->shutdown();
        freeInstances(m_count);
    }

    // Event access: machine->eventX(args). The event reaches the current
    // state even when a transition is pending (logged); only then, or with
    // no current state, the transitions are not run here.
    EventGuard<T> operator->() {
        bool ok = true;
        if (!m_current) {
            detail::logError("operator->() : Current state is null");
            ok = false;
        }
        if (m_pending) {
            detail::logError("operator->() : Pending state is not null");
            ok = false;
        }
        return EventGuard<T>(this, state(), ok);
    }

    // The machine's top box.
    Box* box() const {
        if (!m_current) {
            detail::logError("box() : Current state is null");
            return nullptr;
        }
        return static_cast<Box*>(instanceAt(T::kStateId)->box());
    }

    // The current state's object seen as the top state; with no state entered
    // (before the start, after shutdown) the top state's own object.
    T* state() const {
        _StateInstance* instance = m_current;
        if (!instance || instance == m_instances[0])
            instance = m_instances[T::kStateId];
        return static_cast<T*>(instance->specification());
    }
};

// An event raised on a sub-machine (a room's stage or microphone machine):
// delivered only while the machine has a current state and no pending
// transition, which then run. False when it was not delivered.
template <class T, class F>
bool forward(Machine<T>* machine, F&& deliver) {
    if (!machine)
        return false;
    auto guard = machine->operator->();
    if (!guard.ok)
        return false;
    deliver(*guard.operator->());
    return true;
}
template <class T, class F>
bool forward(const std::unique_ptr<Machine<T>>& machine, F&& deliver) {
    return forward(machine.get(), std::forward<F>(deliver));
}

}  // namespace StateMachine
