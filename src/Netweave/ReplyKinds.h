// The reply kinds: the key under which the response side queues a reply, a
// notice or a connection event, and under which a transaction's step waits
// for it. A kind's number also picks the tunnel that must be up while a step
// waits for it (CTransactionStore::TunnelOfKind): authentication 9, lobby 12,
// 13 and 16-69, room 72-100.
//
// Each kind names the form of its block (Replies<Area>.h): the slots that
// push it write that form, and the steps that wait for it read it.
//
// To add a kind: give it a free number in its tunnel's range and its form in
// the NW_KINDS_<AREA> of its area's Replies<Area>.h, push it from the slot
// that receives the reply (Response<Area>.cpp) and wait for it by its name;
// a number taken twice does not compile (Replies.h).
#pragma once

#include "RepliesAuth.h"
#include "RepliesConnect.h"
#include "RepliesLobby.h"
#include "RepliesLobbyRooms.h"
#include "RepliesRoom.h"
#include "RepliesRoomManage.h"

// The kinds, X(kind, number, form), as each area declares those its slots
// push in Replies<Area>.h (NW_KINDS_<AREA>).
#define NETWEAVE_REPLY_KINDS(X) \
    NW_KINDS_AUTH(X) \
    NW_KINDS_CONNECT(X) \
    NW_KINDS_LOBBY(X) \
    NW_KINDS_LOBBY_ROOMS(X) \
    NW_KINDS_ROOM(X) \
    NW_KINDS_ROOM_MANAGE(X)

enum ReplyKind : int {
    kReplyPause = -1,  // a handler-less wait that only the time-out ends
    kReplyNone = 0,    // a call step: it waits for nothing
#define NETWEAVE_REPLY_KIND_ENUM(kind, number, form) kind = number,
    NETWEAVE_REPLY_KINDS(NETWEAVE_REPLY_KIND_ENUM)
#undef NETWEAVE_REPLY_KIND_ENUM

    // The tunnels' ranges.
    kLobbyReplyFirst = 16,
    kLobbyReplyLast = 69,
    kRoomReplyFirst = 72,
    kRoomReplyLast = 100,
};
