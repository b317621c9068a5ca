// The room's own kind of the forced-offline box: its Cancel answer leaves
// the room, then the lobby.
#include "lobby/StateRoomHundredNew.h"

#include "common/MessageBoxes.h"

int CStateRoomHundredNew::forcedLogoutKind() const { return kTipForcedLogoutHundredSeatRoom; }
