// The room's own kind of the forced-offline box: its Cancel answer leaves
// the room, then the lobby.
#include "lobby/StateRoomGreenNew.h"

#include "common/MessageBoxes.h"

int CStateRoomGreenNew::forcedLogoutKind() const { return kTipForcedLogoutPracticeRoom; }
