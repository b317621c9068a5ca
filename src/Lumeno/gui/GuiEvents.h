// How the GUI listeners hand a user's action to the game machine: the event,
// one virtual operation of the top state, is called on the current state of
// the application's machine; the machine's pending transitions run afterwards
// when its access check passed. Without a machine or a current state nothing
// happens and the event's default result comes back.
//
// Texts travel to events with intptr_t parameters as the address of a
// std::string that lives until the event returns; events with text
// parameters of their own get the text as they declare it.
#pragma once

#include "machine/StateGameNew.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace guibridge {

// An event as the listeners raise it: which operation of the top state, and
// its arguments written out ("text" for a text, the number for the others).
struct RaisedEvent {
    uint8_t event[2 * sizeof(void*)];
    std::vector<std::string> args;

    template <class M>
    bool is(M member) const {
        static_assert(sizeof(M) == sizeof event, "pointer to member layout");
        return std::memcmp(event, &member, sizeof event) == 0;
    }
};

// Tests install a recorder here: events then go to it instead of the
// machine, and its result is the event's result.
using EventRecorder = std::function<intptr_t(const RaisedEvent&)>;
EventRecorder& eventRecorder();

// A text carried to an intptr_t parameter: the address of the string.
struct TextRef {
    const std::string& value;
    operator intptr_t() const { return reinterpret_cast<intptr_t>(&value); }
};

inline std::string describe(const TextRef& t) { return t.value; }
inline std::string describe(const std::string& s) { return s; }
inline std::string describe(const char* s) { return s ? s : ""; }
inline std::string describe(bool b) { return b ? "true" : "false"; }
inline std::string describe(float f) { return std::to_string(f); }
template <class T>
std::string describe(const T& value) {
    if constexpr (std::is_pointer_v<T>)
        return std::to_string(reinterpret_cast<intptr_t>(value));
    else if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>)
        return std::to_string(static_cast<long long>(value));
    else
        return "record";  // a list or a record handed on by reference
}

template <class R, class... P, class... A>
R raise(R (CStateGameNew::*event)(P...), A&&... args) {
    if (EventRecorder& recorder = eventRecorder()) {
        RaisedEvent e;
        std::memcpy(e.event, &event, sizeof e.event);
        (e.args.push_back(describe(args)), ...);
        intptr_t result = recorder(e);
        if constexpr (std::is_void_v<R>)
            return;
        else
            return static_cast<R>(result);
    }
    GameMachine* machine = currentGameMachine();
    if (!machine)
        return R();
    auto guard = machine->operator->();
    CStateGameNew* state = guard.operator->();
    if (!state)
        return R();
    return (state->*event)(std::forward<A>(args)...);
}

// Raises the event and gives the listeners' usual result, 0.
template <class E, class... A>
int fire(E event, A&&... args) {
    raise(event, std::forward<A>(args)...);
    return 0;
}

// A text from the GUI (null counts as empty).
inline std::string text(const char* s) { return s ? std::string(s) : std::string(); }
// The address of a value, as the events' intptr_t parameters carry it.
template <class T>
intptr_t addressOf(T& value) {
    return reinterpret_cast<intptr_t>(&value);
}

}  // namespace guibridge
