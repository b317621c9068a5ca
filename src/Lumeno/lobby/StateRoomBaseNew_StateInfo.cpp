// The server's state messages in a room: as in the lobby (StateLobbyNew_StateInfo.cpp),
// told as in a room.
#include "lobby/StateRoomBaseNew.h"

void CStateRoomBaseNew::eventNetNetStateInfoMsg(int32_t flags, const std::string& text) {
    showStateInfo(flags, text, true);
}
