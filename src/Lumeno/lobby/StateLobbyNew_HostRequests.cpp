// The lobby's answer to the host program's logout request: out of the lobby.
// The hundred-seat room adds its own (StateRoomHundredNew_HostRequests.cpp).
#include "lobby/StateLobbyNew.h"

void CStateLobbyNew::eventIpcMessage5() {
    if (GameBox* b = box(); b && b->net)
        b->net->logoutLobby();
}
