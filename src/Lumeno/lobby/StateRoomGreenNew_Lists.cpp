// The lobby's room list in a practice room: my room's row counts the users
// the room's list holds.
#include "machine/BoxGui.h"
#include "lobby/StateRoomGreenNew.h"

void CStateRoomGreenNew::eventNetUpdateRoomListItem(const Net::_tNetRoomInfo& room) {
    if (!applyRoomAvChange(room)) {
        updateRoomListRow(room);
        return;
    }
    const GameBox* b = box();
    Net::_tNetRoomInfo copy = room;
    copy.userCount = b && b->roomPlayerSearch ? static_cast<int32_t>(b->roomPlayerSearch->size()) : 0;
    copy.counter2 = 0;
    copy.counter3 = 0;
    updateRoomListRow(copy);
    if (IGuiRoomHeader* header = boxgui::form(b, &IGuiApplication::getRoomHeader))
        header->setRoom(copy.userCount, copy.counter4, copy.roomIdx, copy.roomName.c_str());
}
