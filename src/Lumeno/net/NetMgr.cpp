#include "net/NetMgr.h"

#include "machine/GameDecls.h"
#include "common/GameLog.h"
#include "machine/StateGameNew.h"

#include <cstdint>
#include <cstring>
#include <iterator>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace Net {

namespace {

// The plug-in libraries stay loaded until the process ends.
std::vector<plat::Library*>& loadedPlugins() {
    static auto* kept = new std::vector<plat::Library*>;
    return *kept;
}

template <class>
struct ParamsOfEvent;
template <class R, class... P>
struct ParamsOfEvent<R (CStateGameNew::*)(P...)> {
    using type = std::tuple<P...>;
};
template <class F>
using ParamsOf = typename ParamsOfEvent<F>::type;
template <class F>
constexpr size_t arityOf(F) {
    return std::tuple_size_v<ParamsOf<F>>;
}

// The gift lists in the form of the gift-statistics events; the list lives
// until the event has returned.
struct GiftStatList {
    std::vector<GiftStatEntry> entries;
    operator const std::vector<GiftStatEntry>*() const { return &entries; }
};

GiftStatList giftStatList(const std::vector<_tNetGiftUserInfo>& rows) {
    GiftStatList list;
    list.entries.reserve(rows.size());
    for (const _tNetGiftUserInfo& row : rows) {
        GiftStatEntry entry;
        entry.id = row.giftValue1;
        entry.first = row.giftValue2;
        entry.text = row.nickName;
        entry.second = row.playerIdx;
        list.entries.push_back(std::move(entry));
    }
    return list;
}

// The servers of a speed test as the event's array of fixed entries.
struct AvServerList {
    std::vector<AvServerEntry> entries;
    operator const AvServerEntry*() const { return entries.empty() ? nullptr : entries.data(); }
};

AvServerList avServerList(const std::vector<_tNetSpeedTestServer>& servers) {
    AvServerList list;
    list.entries.resize(servers.size());
    for (size_t i = 0; i < servers.size(); ++i) {
        std::memcpy(list.entries[i].address, servers[i].address, sizeof list.entries[i].address);
        list.entries[i].port = servers[i].port;
    }
    return list;
}

// One argument of a listener slot in the form the event's parameter P takes:
// the same object where the types agree, numbers converted, a text as its
// characters or its address, a record or list by reference or as its
// address, a pointer dereferenced for a reference parameter. Anything else
// does not compile.
template <class P, class A>
decltype(auto) eventArg(A&& a) {
    using D = std::remove_cv_t<std::remove_reference_t<P>>;
    using S = std::remove_cv_t<std::remove_reference_t<A>>;
    if constexpr (std::is_same_v<D, std::vector<GiftStatEntry> const*> &&
                  std::is_same_v<S, std::vector<_tNetGiftUserInfo>>)
        return giftStatList(a);
    else if constexpr (std::is_same_v<D, const AvServerEntry*> &&
                       std::is_same_v<S, std::vector<_tNetSpeedTestServer>>)
        return avServerList(a);
    else if constexpr (std::is_reference_v<P> && std::is_same_v<D, S>)
        return (a);
    else if constexpr (std::is_same_v<D, S>)
        return S(a);
    else if constexpr (std::is_arithmetic_v<D> && std::is_arithmetic_v<S>)
        return static_cast<D>(a);
    else if constexpr (std::is_same_v<D, const char*> && std::is_same_v<S, std::string>)
        return a.c_str();
    else if constexpr (std::is_same_v<D, intptr_t> && std::is_pointer_v<S>)
        return reinterpret_cast<intptr_t>(a);
    else if constexpr (std::is_same_v<D, intptr_t>)
        return reinterpret_cast<intptr_t>(&a);
    else if constexpr (std::is_pointer_v<D> && std::is_convertible_v<S, D>)
        return static_cast<D>(a);
    else if constexpr (std::is_pointer_v<D> && std::is_convertible_v<const S*, D>)
        return static_cast<D>(&a);
    else if constexpr (std::is_lvalue_reference_v<P> && std::is_pointer_v<S>)
        return static_cast<P>(*a);
    else
        static_assert(sizeof(P) == 0, "no form of this argument fits the event's parameter");
}

// Raises one event on the game machine's current state: the state handles
// it (even while a transition is pending), then, when the machine was in
// order, the machine runs the transitions the handler asked for.
template <class R, class... P>
struct EventRaiser {
    R (CStateGameNew::*event)(P...);

    template <class... A>
    void operator()(A&&... args) const {
        static_assert(sizeof...(A) == sizeof...(P), "the event takes another number of arguments");
        GameMachine* machine = currentGameMachine();
        if (!machine || !machine->current())
            return;
        auto guard = machine->operator->();
        (guard.operator->()->*event)(eventArg<P>(std::forward<A>(args))...);
    }
};

template <class R, class... P>
EventRaiser<R, P...> eventOf(R (CStateGameNew::*event)(P...)) {
    return EventRaiser<R, P...>{event};
}

// Raises `event` with the arguments, each in the form its parameter takes.
template <class E, class... A>
void raiseEvent(E event, A&&... args) {
    eventOf(event)(std::forward<A>(args)...);
}

void logCall(const char* slot) { GAME_LOG(NET_TAG, slot); }

// The text of a report that carries a number in its place: none.
const std::string* noText(int32_t) { return nullptr; }

// A count that arrives beside its list: never more than the list delivered
// (and never below 0), so that no reader runs past the list's end.
template <class T>
int32_t deliveredCount(int32_t count, const std::vector<T>& list) {
    const int32_t held = list.size() > size_t(INT32_MAX) ? INT32_MAX : int32_t(list.size());
    return count < 0 ? 0 : count > held ? held : count;
}

// The song list for its event: as it is, unless the event's parameter is a
// number too small for an address; then nothing (0).
template <class T>
decltype(auto) songList(const std::vector<T>& list) {
    using Param = std::tuple_element_t<3, ParamsOf<decltype(&CStateGameNew::eventNetGetSongInfo)>>;
    if constexpr (std::is_integral_v<Param> && sizeof(Param) < sizeof(void*))
        return Param(0);
    else
        return (list);
}

}  // namespace

void CNetMgr::loadPlugin(const std::string& pluginPath, const std::string& configFolder) {
    if (m_bLoaded)
        return;
    auto* lib = new plat::Library;
    if (!lib->open(pluginPath)) {
        delete lib;
        return;
    }
    m_hModule = lib;
    loadedPlugins().push_back(lib);
    m_addLog = lib->function<AddLogFn>("addLog");
    if (auto create = lib->function<CreateNetPluginFn>("createNetPlugin"))
        m_pNet = create(configFolder.c_str(), listener());
    if (auto gameInfo = lib->function<GetNetGameInfoFn>("getNetGameInfo"))
        m_pGameInfo = gameInfo();
    m_bLoaded = true;
}

namespace {
namespace route {

// Each row of NetEvents.def becomes the route of its slot: a struct named
// after the slot whose run() takes the slot's arguments.
#define NET_UNPAREN(...) __VA_ARGS__
#define NET_FORWARD(slot, event) \
    struct slot { \
        template <class... A> \
        static void run(A&&... a) { \
            logCall(#slot); \
            raiseEvent(&CStateGameNew::event, std::forward<A>(a)...); \
        } \
    };
#define NET_QUIET(slot, event) \
    struct slot { \
        template <class... A> \
        static void run(A&&... a) { \
            raiseEvent(&CStateGameNew::event, std::forward<A>(a)...); \
        } \
    };
#define NET_ADAPT(slot, event, lambdaParams, eventArgs) \
    struct slot { \
        template <class... A> \
        static void run(A&&... a) { \
            logCall(#slot); \
            [](auto&& raise, NET_UNPAREN lambdaParams) { raise eventArgs; }(eventOf(&CStateGameNew::event), \
                                                                            std::forward<A>(a)...); \
        } \
    };
#define NET_FORWARD_OVERLOADS(slot, event1, event2) \
    struct slot { \
        static_assert(arityOf(&CStateGameNew::event1) != arityOf(&CStateGameNew::event2), \
                      "the overloads' events take different numbers of arguments"); \
        template <class... A> \
        static void run(A&&... a) { \
            logCall(#slot); \
            if constexpr (arityOf(&CStateGameNew::event1) == sizeof...(A)) \
                raiseEvent(&CStateGameNew::event1, std::forward<A>(a)...); \
            else \
                raiseEvent(&CStateGameNew::event2, std::forward<A>(a)...); \
        } \
    };
#define NET_LOG_ONLY(slot) \
    struct slot { \
        template <class... A> \
        static void run(A&&...) { \
            logCall(#slot); \
        } \
    };
#define NET_IGNORE(slot) \
    struct slot { \
        template <class... A> \
        static void run(A&&...) {} \
    };

// The host and the 16-bit port reach the event as they came: the top state
// starts no upload without both.
struct uploadLogRecord {
    static void run(const std::string& record, int32_t value) {
        uint16_t port = static_cast<uint16_t>(value);
        raiseEvent(&CStateGameNew::eventNetUploadLogRecord, record, &port);
    }
};

#include "net/NetEvents.def"
#undef NET_UNPAREN

// Every listener slot has one row, in slot order (the overloads of a slot
// share theirs); a slot without a row has no route and does not compile.
constexpr std::string_view kSlots[] = {
#define NET_SLOT_NAME(slot, params, args) #slot,
    NET_LISTENER_SLOTS(NET_SLOT_NAME)
#undef NET_SLOT_NAME
};
constexpr std::string_view kRows[] = {
#define NET_ROW_NAME(slot, ...) #slot,
#define NET_FORWARD NET_ROW_NAME
#define NET_QUIET NET_ROW_NAME
#define NET_ADAPT NET_ROW_NAME
#define NET_FORWARD_OVERLOADS NET_ROW_NAME
#define NET_OWN NET_ROW_NAME
#define NET_LOG_ONLY NET_ROW_NAME
#define NET_IGNORE NET_ROW_NAME
#include "net/NetEvents.def"
#undef NET_ROW_NAME
};
constexpr bool rowsFollowTheSlots() {
    size_t row = 0;
    for (size_t i = 0; i < std::size(kSlots); ++i) {
        if (i > 0 && kSlots[i] == kSlots[i - 1])
            continue;
        if (row == std::size(kRows) || kRows[row] != kSlots[i])
            return false;
        ++row;
    }
    return row == std::size(kRows);
}
static_assert(rowsFollowTheSlots(), "NetEvents.def has one row per listener slot, in slot order");

}  // namespace route
}  // namespace

#define NET_BRIDGE_DEFINE(slot, params, args) \
    void CNetMgr::slot params { route::slot::run args; }
NET_LISTENER_SLOTS(NET_BRIDGE_DEFINE)
#undef NET_BRIDGE_DEFINE

void CNetMgr::prepareGetMic() {
    logCall("prepareGetMic");
    raiseEvent(&CStateGameNew::eventNetPrepareGetMic);
}

}  // namespace Net
