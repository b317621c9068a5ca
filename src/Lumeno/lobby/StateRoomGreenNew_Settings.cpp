// The practice room's settings answer: a refusal's text, then the room's
// settings on the room-manager form.
#include "lobby/StateRoomGreenNew.h"

#include "lobby/RoomPeople.h"

#include "gui/RoomManager.h"

void CStateRoomGreenNew::eventNetOnSetRoomInfo(int result, const std::string& text,
                                               const Net::_tNetRoomInfo& room) {
    const GameBox* b = box();
    if (result != 0)
        rooms::roomPrompt(b, text);
    if (b && b->roomManager)
        b->roomManager->showRoomInfo(room);
}
