// What the response intake's files share: the hand-overs to the main thread
// (reply items, call steps, room-object posts), the block forms several slots
// use, and the rows that define the regular slots.
//
// Records the wire client hands over are copied in its own layout
// (Wirekit/Records.h), so that the handlers read them with the same
// definitions; counts that index a record's fixed tables are clamped to what
// the table holds.
//
// Every slot of CResponse is defined once, in the Response<Area>.cpp of the
// decoders that raise it: a row of that file's table when its intake is one
// of the regular forms below, else a body written by hand beside the table.
//   NW_CALL(slot, (parameters), view, fields)  a transaction of one call step in `view`
//   NW_PUSH(slot, (parameters), kind, fields)  a reply item of `kind`, for the slot's handler
//   NW_POST(slot, (parameters), intake, post)  posted to the room object `intake`, when there is one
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
// `fields` are the block's fields in order, as written on the block b
// (.i(idx).text(text, len).i(value)); the handler is the slot's own HandlerId.
//
// To add a slot: declare it in WIREKIT_RESPONSE_SLOTS (Wirekit/ResponseBase.h),
// give its handler a HandlerId (HandlerTable.h), and add its row to the table
// of its area's file; write a body by hand only when no row fits.
#pragma once

#include "HandlerTable.h"
#include "Response.h"
#include "RoomIntake.h"
#include "Steps.h"
#include "ThingsManage.h"
#include "Wirekit/Records.h"

#include <algorithm>

namespace ac {
namespace intake {

#define H(name) HandlerId::name

// The room objects that take the room's posts (set before the client runs).
RoomIntakes intakes();

inline void push(int kind, const Block& b, HandlerId h) {
    CTransactionStore::GetInstance().PushNetTransaction(b.params(), kind, GetHandler(h), View::Net);
}

// A reply item that only serves the transactions waiting for its kind.
inline void pushBare(int kind, const Block& b) {
    CTransactionStore::GetInstance().PushNetTransaction(b.params(), kind, nullptr, View::Net);
}

inline void call(View v, HandlerId h, const Block& b) { Steps().call(GetHandler(h), v, b).submit(); }
inline void call(View v, HandlerId h) { Steps().call(GetHandler(h), v).submit(); }

// The connection events of the tunnels: {first, second}.
inline void connEvent(int first, int second, int kind, HandlerId h) {
    Block b;
    b.i(first).i(second);
    push(kind, b, h);
}

// Ret 0: int 0 and the payload; otherwise int code.
template <class F>
inline void branch(Block& b, int ret, int code, F payload) {
    if (ret == 0) {
        b.i(0);
        payload();
    } else {
        b.i(code);
    }
}

// Role changes: {0, idx} or {code, idx on failure}, then the role.
inline void roleReply(int ret, int code, int idx, int key, int role, HandlerId h) {
    Block b;
    if (ret == 0)
        b.i(0).i(idx);
    else
        b.i(code).i(key);
    b.i(role);
    push(kReplyRoomMember, b, h);
}

// Role notices: the acting and the concerned user, the new role; then the
// concerned user's rows.
inline void roleNotice(int acting, int concerned, int role, HandlerId net, HandlerId listener) {
    Block n, l;
    n.i(acting).i(concerned).i(role);
    l.i(concerned);
    Steps().call(GetHandler(net), View::Net, n).call(GetHandler(listener), View::Listener, l).submit();
}

// Room settings replies {ret, code, flag, a4} and notices {0, live code, flag}.
inline void settingReply(int ret, int code, int flag, int a4, HandlerId h) {
    Block b;
    b.i(ret).i(code).b(flag).i(a4);
    call(View::Net, h, b);
}
inline void settingNotice(int live, int flag, HandlerId h) {
    Block b;
    b.i(0).i(live).b(flag);
    call(View::Net, h, b);
}
inline void plainReply(int ret, int code, int a3, HandlerId h) {
    Block b;
    b.i(ret).i(code).i(a3);
    call(View::Net, h, b);
}

// The address lists of the A/V servers: count (signed byte, at most six),
// that many texts, the port; twice.
inline void addresses(Block& b, const wk::AvServerAddress& a) {
    auto list = [&b](const wk::AddressList& l, uint16_t port) {
        const int count = std::max(0, std::min<int>(l.count, 6));
        b.b(count);
        for (int k = 0; k < count; ++k)
            b.field(l.entries[k], sizeof(l.entries[k]), 20);
        b.s(port);
    };
    list(a.telcom, a.telcomPort);
    list(a.netcom, a.netcomPort);
}

// The user record and its short list (at most what the record's list holds).
inline void userRecord(Block& b, const wk::UserRecord* u) {
    b.record(u);
    if (u)
        b.records(std::max(0, std::min<int>(u->listCount, wk::kUserListMax)), u->list);
    else
        b.i(0);
}

inline void ignoreReply(CBaseTransaction&, CParamManage*) {}

#define NW_CALL(slot, params, view, fields) \
    void CResponse::slot params { \
        Block b; \
        static_cast<void>(b fields); \
        call(View::view, H(slot), b); \
    }
#define NW_PUSH(slot, params, kind, fields) \
    void CResponse::slot params { \
        Block b; \
        static_cast<void>(b fields); \
        push(kind, b, H(slot)); \
    }
#define NW_POST(slot, params, intake, post) \
    void CResponse::slot params { \
        if (auto* intakeObject = intakes().intake) \
            intakeObject->post; \
    }
#define NW_LIST_REPLY(slot, params, kind, code, items) \
    void CResponse::slot params { \
        Block b; \
        branch(b, ret, code, [&] { \
            if (list) \
                b.records(list->count, list->items); \
            else \
                b.i(0); \
        }); \
        push(kind, b, H(slot)); \
    }
#define NW_PLAIN_REPLY(slot) \
    void CResponse::slot(int ret, int code, int a3) { plainReply(ret, code, a3, H(slot)); }
#define NW_SETTING_REPLY(slot) \
    void CResponse::slot(int ret, int code, int flag, int a4) { settingReply(ret, code, flag, a4, H(slot)); }
#define NW_SETTING_NOTICE(slot, live) \
    void CResponse::slot(int, int, int flag) { settingNotice(live, flag, H(slot)); }
#define NW_ROLE_REPLY(slot, role) \
    void CResponse::slot(int ret, int code, int idx, int key) { roleReply(ret, code, idx, key, role, H(slot)); }
#define NW_ROLE_NOTICE(slot, role) \
    void CResponse::slot(int, int acting, int concerned) { \
        roleNotice(acting, concerned, role, H(slot##_Net), H(slot##_Listener)); \
    }
#define NW_CONN_EVENT(slot, params, first, second, kind) \
    void CResponse::slot params { connEvent(first, second, kind, H(slot)); }
#define NW_IGNORE(slot, params) \
    void CResponse::slot params {}

}  // namespace intake
}  // namespace ac
