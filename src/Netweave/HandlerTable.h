// Step handlers that the plug-in's flows name by purpose. The machinery here
// (timer events, the response intake) pushes them; the modules that implement
// them register them, before the wire client starts, with SetHandler or a
// HandlerRegistrar at file scope. A handler that nobody registered is null:
// its call step runs as a step that does nothing, its pushed reply item only
// serves the transactions that wait for its kind.
#pragma once

#include "ThingsManage.h"

namespace ac {

#define NETWEAVE_TIMER_HANDLERS(X)                                                   \
    X(AuthConnectRequest)      /* request view: authentication connect */           \
    X(RoomSimpleInfoRequest)   /* request view: simple room information */          \
    X(RoomSimpleInfoExRequest) /* request view: extended room information */        \
    X(RoomInfoReply)           /* network view: room-information reply (kind 28) */ \
    X(RoomListListenerFirst)   /* listener view: after the room lists */            \
    X(RoomListListenerSecond)  /* listener view */                                  \
    X(MachineUsageReport)      /* listener view: the machine-usage report */

enum class HandlerId : int {
#define NETWEAVE_HANDLER_ENUM(name) name,
    NETWEAVE_TIMER_HANDLERS(NETWEAVE_HANDLER_ENUM)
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
