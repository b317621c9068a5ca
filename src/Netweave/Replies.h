// Every reply form (Replies<Area>.h) and which one each handler and each
// reply kind carries: a handler id's form is named in its row of
// NETWEAVE_RESPONSE_HANDLERS (HandlerTable.h), a kind's in its row of
// NETWEAVE_REPLY_KINDS (ReplyKinds.h).
//
// The two sides of a block meet here:
//   the slot (Response<Area>.cpp)   NW_CALL/NW_PUSH rows, callWith<id>, pushForm<kind, id>
//   the handler                     a function (CBaseTransaction&, const reply::<form>&)
//                                   registered by NW_ON_REPLY(id, function)
//   a step waiting for a kind       a function (CBaseTransaction&, const reply::<form>&, CParamManage* own)
//                                   run as OnKind<kind, function>, registered for the reply
//                                   items nobody waits for by NW_ON_KIND(id, kind, function)
// Each of them names the handler id or the kind, whose form fixes the type it
// writes or reads: a handler registered for an id of another form, or a slot
// pushing a kind whose form is not its handler's, does not compile.
#pragma once

#include "HandlerTable.h"
#include "ReplyForm.h"
#include "ThingsManage.h"

#include "RepliesAuth.h"
#include "RepliesConnect.h"
#include "RepliesLobby.h"
#include "RepliesLobbyRooms.h"
#include "RepliesRoom.h"
#include "RepliesRoomManage.h"
#include "RepliesShared.h"

#include <type_traits>

namespace ac {
namespace reply {

NW_FORMS_SHARED(NW_FORM_STRUCT)
NW_FORMS_AUTH(NW_FORM_STRUCT)
NW_FORMS_CONNECT(NW_FORM_STRUCT)
NW_FORMS_LOBBY(NW_FORM_STRUCT)
NW_FORMS_LOBBY_ROOMS(NW_FORM_STRUCT)
NW_FORMS_ROOM(NW_FORM_STRUCT)
NW_FORMS_ROOM_MANAGE(NW_FORM_STRUCT)

}  // namespace reply

// The form of a handler id's block.
template <HandlerId id>
struct FormOfHandler {
    static_assert(id != id, "a timer handler has no reply form");
};
#define NW_FORM_OF_HANDLER(name, form) \
    template <> \
    struct FormOfHandler<HandlerId::name> { \
        using type = reply::form; \
    };
NETWEAVE_RESPONSE_HANDLERS(NW_FORM_OF_HANDLER)
#undef NW_FORM_OF_HANDLER
template <HandlerId id>
using FormOf = typename FormOfHandler<id>::type;

// The form of a reply kind's block.
template <int kind>
struct FormOfKindT {
    static_assert(kind != kind, "no such reply kind");
};
#define NW_FORM_OF_KIND(kind, number, form) \
    template <> \
    struct FormOfKindT<kind> { \
        using type = reply::form; \
    };
NETWEAVE_REPLY_KINDS(NW_FORM_OF_KIND)
#undef NW_FORM_OF_KIND
template <int kind>
using FormOfKind = typename FormOfKindT<kind>::type;

// Every kind's number is its own.
constexpr int kReplyKindNumbers[] = {
#define NW_KIND_NUMBER(kind, number, form) number,
    NETWEAVE_REPLY_KINDS(NW_KIND_NUMBER)
#undef NW_KIND_NUMBER
};
constexpr bool KindNumbersDiffer() {
    for (size_t i = 0; i < sizeof(kReplyKindNumbers) / sizeof(kReplyKindNumbers[0]); ++i)
        for (size_t j = i + 1; j < sizeof(kReplyKindNumbers) / sizeof(kReplyKindNumbers[0]); ++j)
            if (kReplyKindNumbers[i] == kReplyKindNumbers[j])
                return false;
    return true;
}
static_assert(KindNumbersDiffer(), "two reply kinds share a number");

// A reply item of `kind` is handled by `id` when nobody waits for it: the
// two read one form.
template <int kind, HandlerId id>
constexpr bool kKindFitsHandler = std::is_same<FormOfKind<kind>, FormOf<id>>::value;

// A handler of its id's form, as a step handler.
template <HandlerId id, void (*fn)(CBaseTransaction&, const FormOf<id>&)>
void ReplyStep(CBaseTransaction& v, CParamManage* p) {
    fn(v, FormOf<id>::read(p));
}

// Whether a function takes the form of `id` (or the reply of `kind`).
template <HandlerId id>
constexpr bool TakesFormOf(void (*)(CBaseTransaction&, const FormOf<id>&)) {
    return true;
}
template <HandlerId id>
constexpr bool TakesFormOf(...) {
    return false;
}
template <int kind>
constexpr bool TakesReplyOf(void (*)(CBaseTransaction&, const FormOfKind<kind>&, CParamManage*)) {
    return true;
}
template <int kind>
constexpr bool TakesReplyOf(...) {
    return false;
}

// Registers `fn`, a function (CBaseTransaction&, const reply::<form of id>&),
// as the handler of `id`.
#define NW_ON_REPLY(id, fn) \
    static_assert(::ac::TakesFormOf<::ac::HandlerId::id>(fn), #fn " takes the form of " #id); \
    static const ::ac::HandlerRegistrar NW_ON_REPLY_NAME(__LINE__)(::ac::HandlerId::id, \
                                                                   &::ac::ReplyStep<::ac::HandlerId::id, fn>)
#define NW_ON_REPLY_NAME(line) NW_ON_REPLY_JOIN(g_onReply, line)
#define NW_ON_REPLY_JOIN(a, b) a##b

// The reply of a woken step waiting for `kind`, else (a step that timed out,
// or the reply item's handler run as a call step) its own block, read as
// that kind's form.
template <int kind>
FormOfKind<kind> ReadReply(CBaseTransaction& v) {
    return FormOfKind<kind>::read(static_cast<CNetTransaction&>(v).GetParam());
}

// A step that reads the reply of `kind`: `fn` gets the reply (ReadReply) and
// the step's own block.
template <int kind, void (*fn)(CBaseTransaction&, const FormOfKind<kind>&, CParamManage*)>
void OnKind(CBaseTransaction& v, CParamManage* own) {
    fn(v, ReadReply<kind>(v), own);
}

// Registers `fn`, a function (CBaseTransaction&, const reply::<form of
// kind>&, CParamManage* own), as the handler of `id`, whose form is the
// kind's: the reply items of `kind` nobody waits for run it.
#define NW_ON_KIND(id, kind, fn) \
    static_assert(::ac::kKindFitsHandler<kind, ::ac::HandlerId::id>, #id ": the form of " #kind); \
    static_assert(::ac::TakesReplyOf<kind>(fn), #fn " takes the reply of " #kind); \
    static const ::ac::HandlerRegistrar NW_ON_REPLY_NAME(__LINE__)(::ac::HandlerId::id, &::ac::OnKind<kind, fn>)

// Registers `fn`, a step waiting for `kind` (a function as for NW_ON_KIND),
// as the handler that flows name `id` by; its own block is of id's form.
#define NW_ON_WAIT(id, kind, fn) \
    static_assert(::ac::TakesReplyOf<kind>(fn), #fn " takes the reply of " #kind); \
    static const ::ac::HandlerRegistrar NW_ON_REPLY_NAME(__LINE__)(::ac::HandlerId::id, &::ac::OnKind<kind, fn>)

// Registers the step handler `fn` for `id`, whose form is no block at all.
#define NW_ON_STEP(id, fn) \
    static_assert(std::is_same<::ac::FormOf<::ac::HandlerId::id>, ::ac::reply::None>::value, \
                  #id ": a step without a block"); \
    static const ::ac::HandlerRegistrar NW_ON_REPLY_NAME(__LINE__)(::ac::HandlerId::id, fn)

// Registers the step handler `fn` for `id`, a step that hands its block on as
// it is to a step that reads id's form.
#define NW_ON_BLOCK(id, fn) static const ::ac::HandlerRegistrar NW_ON_REPLY_NAME(__LINE__)(::ac::HandlerId::id, fn)

// The same registrations from within a function (a module that registers
// its handlers again for tests that replaced them).
template <HandlerId id, void (*fn)(CBaseTransaction&, const FormOf<id>&)>
void SetReplyHandler() {
    SetHandler(id, &ReplyStep<id, fn>);
}
template <HandlerId id, int kind, void (*fn)(CBaseTransaction&, const FormOfKind<kind>&, CParamManage*)>
void SetKindHandler() {
    static_assert(kKindFitsHandler<kind, id>, "the handler's form is the kind's");
    SetHandler(id, &OnKind<kind, fn>);
}
template <HandlerId id, int kind, void (*fn)(CBaseTransaction&, const FormOfKind<kind>&, CParamManage*)>
void SetWaitHandler() {
    SetHandler(id, &OnKind<kind, fn>);
}
template <HandlerId id>
void SetStepHandler(StepHandler fn) {
    static_assert(std::is_same<FormOf<id>, reply::None>::value, "a step without a block");
    SetHandler(id, fn);
}

// A block of `id`'s form.
template <HandlerId id>
Block BlockOf(const FormOf<id>& form) {
    Block b;
    form.write(b);
    return b;
}
// A block of `kind`'s form.
template <int kind>
Block BlockOfKind(const FormOfKind<kind>& form) {
    Block b;
    form.write(b);
    return b;
}

// Runs the step handler `h` now with `form` as its block (a step that hands
// a form on to a step of another module).
template <class Form>
void RunWith(StepHandler h, CBaseTransaction& v, const Form& form) {
    Block b;
    form.write(b);
    CParamManage reader;
    reader.Attach(b.data(), b.size());
    h(v, b.empty() ? nullptr : &reader);
}

}  // namespace ac
