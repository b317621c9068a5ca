// A network plug-in for the bridge's tests: calls any listener slot of the
// listener it was given, with arguments made for that call, and tells which
// argument lives at which address.
//
// Each argument has a token: numbers 40 + position ("41"), texts their
// characters in quotes ("'s2'"), int references "&" and the number, records
// and lists "<r3>", the two lists the bridge rebuilds for its events by
// their content.
#include "Netweave/INet.h"

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#define EXPORT extern "C" __attribute__((visibility("default")))

using namespace Net;

namespace {

INetListener* g_listener = nullptr;
std::map<const void*, std::string> g_tokens;
std::vector<std::string> g_sent;
char g_net = 0;
char g_info = 0;

template <class P>
struct Arg {
    using T = std::remove_cv_t<std::remove_reference_t<P>>;

    explicit Arg(int pos) {
        std::string n = std::to_string(pos);
        if constexpr (std::is_same_v<T, std::string>) {
            value = "s" + n;
            token = "'" + value + "'";
        } else if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, const uint8_t*>) {
            chars = "c" + n;
            value = reinterpret_cast<T>(chars.c_str());
            token = "'" + chars + "'";
            g_tokens[chars.c_str()] = token;
        } else if constexpr (std::is_integral_v<T>) {
            value = static_cast<T>(40 + pos);
            token = std::is_lvalue_reference_v<P> && !std::is_const_v<std::remove_reference_t<P>>
                        ? "&" + std::to_string(40 + pos)
                        : std::to_string(40 + pos);
        } else if constexpr (std::is_same_v<T, std::vector<_tNetGiftUserInfo>>) {
            _tNetGiftUserInfo row;
            row.giftValue1 = 100001;
            row.giftValue2 = 2;
            row.nickName = "g" + n;
            row.playerIdx = 77;
            value.push_back(row);
            token = "{100001,2,'g" + n + "',77}";
        } else if constexpr (std::is_same_v<T, std::vector<_tNetSpeedTestServer>>) {
            _tNetSpeedTestServer server;
            std::snprintf(server.address, sizeof server.address, "10.0.0.%d", pos);
            server.port = static_cast<uint16_t>(5000 + pos);
            value.push_back(server);
            token = "{'10.0.0." + n + "':" + std::to_string(5000 + pos) + "}";
        } else {
            value = T();
            token = "<r" + n + ">";
        }
        g_tokens[&value] = token;
        if (g_sent.size() < size_t(pos))
            g_sent.resize(pos);
        g_sent[pos - 1] = token;
    }

    T value;
    std::string chars;
    std::string token;
};

template <class... P, size_t... I>
void callWith(void (INetListener::*slot)(P...), std::index_sequence<I...>) {
    // On the heap, so that every argument keeps the address it was noted at.
    std::tuple<std::unique_ptr<Arg<P>>...> args{std::make_unique<Arg<P>>(int(I) + 1)...};
    (g_listener->*slot)(std::get<I>(args)->value...);
}

template <class... P>
void call(void (INetListener::*slot)(P...)) {
    g_tokens.clear();
    g_sent.clear();
    callWith(slot, std::index_sequence_for<P...>());
}

struct Slot {
    const char* name;
    void (*call)();
};

#define LISTENER_SLOT(name, params, args) \
    {#name, [] { call(static_cast<void(INetListener::*) params>(&INetListener::name)); }},
const Slot kSlots[] = {NET_LISTENER_SLOTS(LISTENER_SLOT)};
#undef LISTENER_SLOT

}  // namespace

EXPORT INet* createNetPlugin(const char*, INetListener* listener) {
    g_listener = listener;
    return reinterpret_cast<INet*>(&g_net);
}

EXPORT INetGameInfo* getNetGameInfo() { return reinterpret_cast<INetGameInfo*>(&g_info); }

EXPORT int listenerSlotCount() { return static_cast<int>(sizeof kSlots / sizeof kSlots[0]); }

EXPORT const char* listenerSlotName(int index) { return kSlots[index].name; }

// Calls slot `index` (0 is the first slot after the destructor).
EXPORT void callListenerSlot(int index) {
    if (g_listener)
        kSlots[index].call();
}

EXPORT int sentCount() { return static_cast<int>(g_sent.size()); }

EXPORT const char* sentToken(int pos) { return g_sent[pos].c_str(); }

// The token of the argument of the running call at `address`, or null.
EXPORT const char* argumentToken(const void* address) {
    auto it = g_tokens.find(address);
    return it == g_tokens.end() ? nullptr : it->second.c_str();
}
