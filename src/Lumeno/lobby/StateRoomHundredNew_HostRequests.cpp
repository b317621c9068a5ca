// The hundred-seat room's answers to the host program's logout request and
// to the control bar's fourth button: out of the room.
#include "lobby/StateRoomHundredNew.h"

#include "actions/TransLogoutGame.h"

void CStateRoomHundredNew::eventIpcMessage5() { logoutUpTo(TransLogoutGame::kLobby); }

void CStateRoomHundredNew::eventGuiLobbyCtrlOnClicked4() { eventGuiMsgBoxGetBackOnClickBtnOK(); }
