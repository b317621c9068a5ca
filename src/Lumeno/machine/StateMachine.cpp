#include "machine/StateMachine.h"

namespace StateMachine {

namespace {
_DefaultInitializer g_defaultInitializer;
_HistoryInitializer g_historyInitializer;
char g_emptyBoxMarker;
detail::BuildContext g_buildContext;

// Runs an action of a state object; a missing object is logged and skipped.
template <class F>
void withSpec(_StateInstance* instance, F action) {
    if (_StateSpecification* spec = instance->specification())
        action(*spec);
}
}  // namespace

_DefaultInitializer& defaultInitializer() { return g_defaultInitializer; }
_HistoryInitializer& historyInitializer() { return g_historyInitializer; }
void* emptyBoxMarker() { return &g_emptyBoxMarker; }

namespace detail {
BuildContext& buildContext() { return g_buildContext; }

void logError(const char* message) { GAME_LOG(ERROR_GAME_TAG, message); }
}  // namespace detail

// ---------------------------------------------------------------------------

void _DefaultInitializer::execute(_StateInstance& instance) {
    withSpec(&instance, [](_StateSpecification& spec) { spec.init(); });
    instance.setHistory(nullptr);
}

void _HistoryInitializer::execute(_StateInstance& instance) {
    if (_StateInstance* saved = instance.history()) {
        instance.machine()->request(saved, &defaultInitializer());
        instance.setHistory(nullptr);
        return;
    }
    withSpec(&instance, [](_StateSpecification& spec) { spec.init(); });
    instance.setHistory(nullptr);
}

// ---------------------------------------------------------------------------

_MachineBase::~_MachineBase() {
    delete[] m_instances;
    m_instances = nullptr;
    if (m_pendingInit)
        m_pendingInit->destroy();
    delete m_pendingEvent;
}

void _MachineBase::allocateInstances(int count) {
    m_instances = new _StateInstance*[count]();
    m_count = count;
}

void _MachineBase::freeInstances(int count) {
    for (int id = count - 1; id >= 0; --id) {
        delete m_instances[id];
        m_instances[id] = nullptr;
    }
}

bool _MachineBase::request(_StateInstance* target, _Initializer* carrier) {
    if (!m_pending || (m_pending == target && m_pendingInit == carrier)) {
        m_pending = target;
        m_pendingInit = carrier;
        return true;
    }
    carrier->destroy();
    return false;
}

void _MachineBase::start(const StartAlias& alias) {
    m_current = _StateSpecification::getRootInstance(*this);
    _Initializer* source = alias.initializer();
    if (!source)
        source = &defaultInitializer();
    const StateKey* key = source->adaptKey(alias.key());
    _Initializer* carrier = source->clone();
    request(key->obtainInstance(*this), carrier);
    rattleOn();
}

void _MachineBase::runPending() {
    if (!m_current) {
        detail::logError("Current state is null");
        // Nothing is entered to leave from: what waits is dropped.
        if (_Initializer* carrier = m_pendingInit) {
            m_pendingInit = nullptr;
            carrier->destroy();
        }
        m_pending = nullptr;
        m_pendingBox = nullptr;
        delete m_pendingEvent;
        m_pendingEvent = nullptr;
        return;
    }
    while (m_current) {
        if (m_pending) {
            GAME_LOG(GAME_TAG, "_MachineBase::rattleOn() ", m_current->name());
            m_current->leave(m_pending);
            if (_StateInstance* parent = m_current->parent()) {
                _StateInstance* left = m_current;
                withSpec(parent, [&](_StateSpecification& spec) { spec.saveHistory(parent, left, left); });
            }
            _StateInstance* previous = m_current;
            m_current = m_pending;
            if (m_pendingBox) {
                m_current->setBox(m_pendingBox);
                m_pendingBox = nullptr;
            }
            if (_StateInstance* parent = m_current->parent()) {
                parent->enter(previous, false);
                m_current->createBox();
                withSpec(m_current, [](_StateSpecification& spec) { spec.entry(); });
            }
            _Initializer* carrier = m_pendingInit;
            m_pending = nullptr;
            m_pendingInit = nullptr;
            _StateInstance* entered = m_current;
            if (carrier) {
                carrier->execute(*entered);
                carrier->destroy();
            }
            if (m_current)
                withSpec(m_current, [](_StateSpecification& spec) { spec.onStateChanged(); });
        } else if (m_pendingEvent) {
            _Event* event = m_pendingEvent;
            m_pendingEvent = nullptr;
            event->dispatch(*m_current);
            delete event;
        } else {
            return;
        }
    }
}

// ---------------------------------------------------------------------------

_StateInstance::_StateInstance(_MachineBase* machine, _StateInstance* parent, const char* name)
    : m_machine(machine), m_parent(parent) {
    std::memset(m_name, 0, sizeof m_name);
    if (name && std::strlen(name) + 1 <= sizeof m_name)
        std::memcpy(m_name, name, std::strlen(name) + 1);
}

_StateInstance::~_StateInstance() { delete m_spec; }

void _StateInstance::logMissingSpecification() { detail::logError("specification() : Specification is null"); }

void* _StateInstance::box() const {
    if (!m_box)
        detail::logError("box() : Box is null");
    return m_box;
}

void _StateInstance::setBox(void* box) {
    if (m_box)
        detail::logError("setBox() : Box is not null");
    freePlace();
    m_box = box;
}

bool _StateInstance::hasEmptyBoxMarker() const { return m_box == emptyBoxMarker(); }

bool _StateInstance::isWithin(const _StateInstance* other) const {
    for (const _StateInstance* x = this; x; x = x->m_parent)
        if (x == other)
            return true;
    return false;
}

void _StateInstance::enter(_StateInstance* previous, bool first) {
    if (!m_parent)
        return;
    if (!first && previous && previous->isWithin(this))
        return;
    m_parent->enter(previous, false);
    createBox();
    withSpec(this, [](_StateSpecification& spec) { spec.entry(); });
}

void _StateInstance::leave(_StateInstance* next) {
    for (_StateInstance* x = this; x->m_parent; x = x->m_parent) {
        if (x != next && next->m_parent && next->m_parent->isWithin(x))
            return;
        withSpec(x, [](_StateSpecification& spec) { spec.exit(); });
        if (!x->hasEmptyBoxMarker())
            withSpec(x, [x](_StateSpecification& spec) { spec._deleteBox(x); });
    }
}

_RootInstance::_RootInstance(_MachineBase* machine) : _StateInstance(machine, nullptr, "Root") {}

_RootInstance::~_RootInstance() { freePlace(); }

_StateInstance* _RootInstance::create(_MachineBase* machine, _StateInstance*) const {
    auto* root = new _RootInstance(machine);
    root->adoptSpecification(new _StateSpecification(root));
    return root;
}

void _RootInstance::freePlace() {
    ::operator delete(m_place);
    m_place = nullptr;
}

// ---------------------------------------------------------------------------

void _StateSpecification::restoreCurrent(_StateInstance* instance) { stateMachine().setCurrent(instance); }

void _StateSpecification::shutdown() {
    _MachineBase& machine = stateMachine();
    _StateInstance* root = getRootInstance(machine);
    machine.request(root, &defaultInitializer());
    machine.rattleOn();
    // A transition to another state was already pending and has been carried
    // out instead: leave from there as well, so that every entered state runs
    // its exit and hands its box back.
    if (machine.current() && machine.current() != root) {
        machine.request(root, &defaultInitializer());
        machine.rattleOn();
    }
    machine.setCurrent(nullptr);
}

void _StateSpecification::recordHistory(_StateInstance*, _StateInstance*) {}

void _StateSpecification::_deleteBox(_StateInstance*) {}

void _StateSpecification::saveHistory(_StateInstance*, _StateInstance*, _StateInstance*) {}

_StateInstance* _StateSpecification::getRootInstance(_MachineBase& machine) {
    if (!machine.instanceAt(0)) {
        auto* root = new _RootInstance(&machine);
        root->adoptSpecification(new _StateSpecification(root));
        machine.slotAt(0) = root;
    }
    return machine.instanceAt(0);
}

}  // namespace StateMachine
