// Step handlers that the plug-in's flows name by purpose. The machinery here
// (timer events, the response intake) pushes them; the modules that implement
// them register them, before the wire client starts, with SetHandler or a
// HandlerRegistrar at file scope. A handler that nobody registered is null:
// its call step runs as a step that does nothing, its pushed reply item only
// serves the transactions that wait for its kind.
#pragma once

#include "RepliesAuth.h"
#include "RepliesConnect.h"
#include "RepliesLobby.h"
#include "RepliesLobbyRooms.h"
#include "RepliesRoom.h"
#include "RepliesRoomManage.h"
#include "ThingsManage.h"

namespace ac {

#define NETWEAVE_TIMER_HANDLERS(X) \
    X(AuthConnectRequest)      /* request view: authentication connect */ \
    X(RoomSimpleInfoRequest)   /* request view: simple room information */ \
    X(RoomSimpleInfoExRequest) /* request view: extended room information */ \
    X(RoomInfoReply)           /* network view: room-information reply (kind 28) */ \
    X(RoomListListenerFirst)   /* listener view: after the room lists */ \
    X(RoomListListenerSecond)  /* listener view */ \
    X(MachineUsageReport)      /* listener view: the machine-usage report */ \
    X(GroupInfoRequest)        /* request view: the room-group information */ \
    X(GroupInfoReply)          /* network view: its reply (kind 57) */ \
    X(LocationRequest)         /* request view: a user's location */ \
    X(LocationReply)           /* network view: its reply (kind 20) */ \
    X(RoomListItemListener)    /* listener view: re-reports a room of the list */ \
    X(SongInfoListener)        /* listener view: reports the songs already held */

// The handlers of the response intake, named after the slot that queues them
// (a slot with several steps: one per step, suffixed by its view; kinds 37 and
// 38 always carry the add-friend answer and notice handlers), each with the
// form of the block it gets: X(handler, form). Each area declares its own in
// Replies<Area>.h (NW_HANDLERS_<AREA>).
#define NETWEAVE_RESPONSE_HANDLERS(X) \
    NW_HANDLERS_AUTH(X) \
    NW_HANDLERS_CONNECT(X) \
    NW_HANDLERS_LOBBY(X) \
    NW_HANDLERS_LOBBY_ROOMS(X) \
    NW_HANDLERS_ROOM(X) \
    NW_HANDLERS_ROOM_MANAGE(X)

enum class HandlerId : int {
#define NETWEAVE_HANDLER_ENUM(name, ...) name,
    NETWEAVE_TIMER_HANDLERS(NETWEAVE_HANDLER_ENUM) NETWEAVE_RESPONSE_HANDLERS(NETWEAVE_HANDLER_ENUM)
#undef NETWEAVE_HANDLER_ENUM
        Count
};

StepHandler GetHandler(HandlerId id);
void SetHandler(HandlerId id, StepHandler handler);

struct HandlerRegistrar {
    HandlerRegistrar(HandlerId id, StepHandler handler) { SetHandler(id, handler); }
};

// Whether my user is the host or the singer on the microphone now (kept by
// the microphone-queue object, which registers the check). Null: no.
using OnMicCheck = bool (*)();
void SetOnMicCheck(OnMicCheck check);
bool IsMeOnMic();

}  // namespace ac
