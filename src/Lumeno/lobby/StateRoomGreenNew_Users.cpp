// The practice room's user list and its departures: the list follows the
// plug-in (the record's own avatar kept); a departure is offered to the
// transactions and written by the room base's line, clears the user's queue
// row, reaches the stage machine, and clears his chat entry and stamp, with
// my own queue indicators when it is mine.
#include "lobby/StateRoomGreenNew.h"

#include "machine/BoxGui.h"
#include "lobby/RoomPeople.h"

#include "store/GameInfo.h"

void CStateRoomGreenNew::eventNetAddRoomUserListItem(const Net::_tNetRoomUserInfo& user) {
    rooms::putRoomUser(box(), user, true, false);
}

void CStateRoomGreenNew::eventNetUpdateRoomUserListItem(const Net::_tNetRoomUserInfo& user) {
    rooms::putRoomUser(box(), user, false, false);
}

void CStateRoomGreenNew::eventNetDeleteRoomUserListItem(int userId) { rooms::dropRoomUser(box(), userId); }

void CStateRoomGreenNew::eventNetPlayerLeaveRoom(int userId, const std::string& name, const std::string& text) {
    const GameBox* b = box();
    rooms::announceDeparture(userId);
    CStateRoomBaseNew::eventNetPlayerLeaveRoom(userId, name, text);  // the departure line
    IGuiRoomControl* control = boxgui::form(b, &IGuiApplication::getRoomControl);
    if (control)
        control->removeMicOrderRow(userId, false);
    StateMachine::forward(m_pStageMachine, [&](CStateStage& s) { s.eventNetPlayerLeaveRoom(userId, name, text); });
    if (userId == rooms::myPlayer(b).playerIdx) {
        if (b && b->gameInfo)
            b->gameInfo->inMicOrder = false;
        if (control)
            control->setInMicOrder(false);
        if (IGuiStage* stage = boxgui::form(b, &IGuiApplication::getStage))
            stage->setInMicOrder(false);
    }
    if (userId != rooms::kPublicChannelUser)
        if (IGuiChat* chatForm = boxgui::form(b, &IGuiApplication::getChat))
            chatForm->removeUser(userId);
    if (control)
        control->removeUserStamp(userId, 0);
}
