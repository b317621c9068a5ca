// What the response intake's files share: the hand-overs to the main thread
// (reply items, call steps, room-object posts), the block forms several slots
// use, and the rows that define the regular slots.
//
// Records the wire client hands over are copied in its own layout
// (Wirekit/Records.h), so that the handlers read them with the same
// definitions; counts that index a record's fixed tables are clamped to what
// the table holds.
//
// Every block a slot hands on is written from its reply form (Replies.h): the
// form of the handler id it calls, or of the kind it pushes. Every slot of
// CResponse is defined once, in the Response<Area>.cpp of the decoders that
// raise it: a row of that file's table when its intake is one of the regular
// forms below, else a body written by hand beside the table.
//   NW_CALL(slot, (parameters), view, (fields))  a transaction of one call step in `view`
//   NW_PUSH(slot, (parameters), kind, (fields))  a reply item of `kind`, for the slot's handler
//   NW_POST(slot, (parameters), intake, post)    posted to the room object `intake`, when there is one
//   NW_LIST_REPLY(slot, (ret, ..., list), kind, code, items)
//                                              a reply item of `kind`: ret 0 {0, the list's count
//                                              and items (no list: 0)}, else {code}
//   NW_PLAIN_REPLY(slot)                       (ret, code, a3): {ret, code, a3}, a network call step
//   NW_SETTING_REPLY(slot)                     (ret, code, flag, a4): {ret, code, flag byte, a4}, likewise
//   NW_SETTING_NOTICE(slot, live)              (-, -, flag): {0, live, flag byte}, likewise
//   NW_ROLE_REPLY(slot, role)                  (ret, code, idx, key): see roleReply
//   NW_ROLE_NOTICE(slot, role)                 (-, acting, concerned): see roleNotice
//   NW_CONN_EVENT(slot, (parameters), first, second, kind)  a connection event {first, second}
//   NW_IGNORE(slot, (parameters))              nothing
// `fields` are the form's fields in its order ((idx, {text, len}, value)); the
// handler is the slot's own HandlerId.
//
// To add a slot: declare it in WIREKIT_RESPONSE_SLOTS (Wirekit/ResponseBase.h);
// in its area's Replies<Area>.h declare its form (NW_FORM_, NW_FORMS_<AREA>),
// give its handler an id with that form (NW_HANDLERS_<AREA>) and, for a reply
// that a step waits for, a kind (NW_KINDS_<AREA>); add its row to the table of
// Response<Area>.cpp (a body by hand only when no row fits) and its handler to
// NetThings_<Area>.cpp.
#pragma once

#include "HandlerTable.h"
#include "Replies.h"
#include "Response.h"
#include "RoomIntake.h"
#include "Steps.h"
#include "ThingsManage.h"
#include "Wirekit/Records.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace ac {
namespace intake {

#define H(name) HandlerId::name

// The room objects that take the room's posts (set before the client runs).
RoomIntakes intakes();

// A reply item of `kind` in its form, for the handler `id` when nobody waits
// for it.
template <int kind, HandlerId id>
void pushForm(const FormOfKind<kind>& form) {
    static_assert(kKindFitsHandler<kind, id>, "the kind's form is the handler's");
    CTransactionStore::GetInstance().PushNetTransaction(BlockOfKind<kind>(form).params(), kind, GetHandler(id),
                                                        View::Net);
}
// A reply item that only serves the transactions waiting for its kind.
template <int kind>
void pushBareForm(const FormOfKind<kind>& form) {
    CTransactionStore::GetInstance().PushNetTransaction(BlockOfKind<kind>(form).params(), kind, nullptr,
                                                        View::Net);
}
inline void ignoreReply(CBaseTransaction&, CParamManage*) {}
// A reply item that nobody but a waiting transaction reads: when none waits,
// it is dropped by a step that does nothing.
template <int kind>
void pushIgnored(const FormOfKind<kind>& form) {
    CTransactionStore::GetInstance().PushNetTransaction(BlockOfKind<kind>(form).params(), kind, &ignoreReply,
                                                        View::Net);
}
// A transaction of one call step of `id` in `v`, with its form.
template <HandlerId id>
void callWith(View v, const FormOf<id>& form) {
    Steps().call(GetHandler(id), v, BlockOf<id>(form)).submit();
}
// A call step of `id` in `v`, with its form, added to `s`.
template <HandlerId id>
Steps& stepWith(Steps& s, View v, const FormOf<id>& form) {
    return s.call(GetHandler(id), v, BlockOf<id>(form));
}

// A notice in two steps: its form for the network step, the concerned user
// for the listener step (the club notices, through the lobby or the room).
template <HandlerId net, HandlerId listener>
void concernedNotice(const FormOf<net>& notice, int concerned) {
    Steps s;
    stepWith<net>(s, View::Net, notice);
    stepWith<listener>(s, View::Listener, {concerned});
    s.submit();
}

// Role notices: the acting and the concerned user, the new role; then the
// concerned user's rows.
template <HandlerId net, HandlerId listener>
void roleNotice(int acting, int concerned, int role) {
    concernedNotice<net, listener>({acting, concerned, role}, concerned);
}

// An address group of the A/V servers: at most six texts.
inline std::vector<std::string> AddressTexts(const wk::AddressList& l) {
    std::vector<std::string> texts;
    const int count = std::max(0, std::min<int>(l.count, 6));
    for (int k = 0; k < count; ++k)
        texts.emplace_back(l.entries[k], strnlen(l.entries[k], sizeof(l.entries[k])));
    return texts;
}

// A user record's avatar parts (at most what the record's list holds).
inline ListField<uint16_t> UserParts(const wk::UserRecord* u) {
    if (!u)
        return {};
    return {std::max(0, std::min<int>(u->listCount, wk::kUserListMax)), u->list};
}

#define NW_FIELDS(...) __VA_ARGS__
#define NW_CALL(slot, params, view, fields) \
    void CResponse::slot params { callWith<H(slot)>(View::view, {NW_FIELDS fields}); }
#define NW_PUSH(slot, params, kind, fields) \
    void CResponse::slot params { pushForm<kind, H(slot)>({NW_FIELDS fields}); }
#define NW_POST(slot, params, intake, post) \
    void CResponse::slot params { \
        if (auto* intakeObject = intakes().intake) \
            intakeObject->post; \
    }
#define NW_LIST_REPLY(slot, params, kind, code, items) \
    void CResponse::slot params { \
        pushForm<kind, H(slot)>({ret == 0 ? 0 : code, {list ? list->count : 0, list ? list->items : nullptr}}); \
    }
#define NW_PLAIN_REPLY(slot) \
    void CResponse::slot(int ret, int code, int a3) { callWith<H(slot)>(View::Net, {ret, code, a3}); }
#define NW_SETTING_REPLY(slot) \
    void CResponse::slot(int ret, int code, int flag, int a4) { \
        callWith<H(slot)>(View::Net, {ret, code, flag, a4}); \
    }
#define NW_SETTING_NOTICE(slot, live) \
    void CResponse::slot(int, int, int flag) { callWith<H(slot)>(View::Net, {0, live, {}, flag}); }
#define NW_ROLE_REPLY(slot, role) \
    void CResponse::slot(int ret, int code, int idx, int key) { \
        pushForm<kReplyRoomMember, H(slot)>({ret == 0 ? 0 : code, ret == 0 ? idx : key, role}); \
    }
#define NW_ROLE_NOTICE(slot, role) \
    void CResponse::slot(int, int acting, int concerned) { \
        roleNotice<H(slot##_Net), H(slot##_Listener)>(acting, concerned, role); \
    }
#define NW_CONN_EVENT(slot, params, first, second, kind) \
    void CResponse::slot params { pushForm<kind, H(slot)>({first, second}); }
#define NW_IGNORE(slot, params) \
    void CResponse::slot params {}

}  // namespace intake
}  // namespace ac
