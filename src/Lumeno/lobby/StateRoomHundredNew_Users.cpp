// The hundred-seat room's user list and its departures: the list follows
// the plug-in and its changes reach the private-microphone machine; a
// departure is offered to the transactions, written by the room base's line,
// reaches the stage machine and clears the user's queue row, chat entry and
// stamp.
#include "lobby/StateRoomHundredNew.h"

#include "machine/BoxGui.h"
#include "lobby/RoomPeople.h"

#include "store/GameInfo.h"

void CStateRoomHundredNew::eventNetAddRoomUserListItem(const Net::_tNetRoomUserInfo& user) {
    rooms::putRoomUser(box(), user, true, true);
    StateMachine::forward(m_pPrivateVjMachine,
                          [&user](CStatePrivateVj& s) { s.eventNetAddRoomUserListItem(user); });
}

void CStateRoomHundredNew::eventNetUpdateRoomUserListItem(const Net::_tNetRoomUserInfo& user) {
    rooms::putRoomUser(box(), user, false, true);
    StateMachine::forward(m_pPrivateVjMachine,
                          [&user](CStatePrivateVj& s) { s.eventNetUpdateRoomUserListItem(user); });
}

void CStateRoomHundredNew::eventNetDeleteRoomUserListItem(int userId) {
    rooms::dropRoomUser(box(), userId);
    StateMachine::forward(m_pPrivateVjMachine,
                          [userId](CStatePrivateVj& s) { s.eventNetDeleteRoomUserListItem(userId); });
}

void CStateRoomHundredNew::eventNetClearRoomUserListItem() {
    rooms::clearRoomUsers(box());
    StateMachine::forward(m_pPrivateVjMachine, [](CStatePrivateVj& s) { s.eventNetClearRoomUserListItem(); });
}

void CStateRoomHundredNew::eventNetPlayerLeaveRoom(int userId, const std::string& name, const std::string& text) {
    const GameBox* b = box();
    rooms::announceDeparture(userId);
    CStateRoomBaseNew::eventNetPlayerLeaveRoom(userId, name, text);  // the departure line
    StateMachine::forward(m_pStageMachine, [&](CStateStage& s) { s.eventNetPlayerLeaveRoom(userId, name, text); });
    if (userId == rooms::myPlayer(b).playerIdx && b && b->gameInfo)
        b->gameInfo->inMicOrder = false;
    IGuiRoomControl* control = boxgui::form(b, &IGuiApplication::getRoomControl);
    if (control)
        control->removeMicOrderRow(userId, false);
    if (userId != rooms::kPublicChannelUser)
        if (IGuiChat* chatForm = boxgui::form(b, &IGuiApplication::getChat))
            chatForm->removeUser(userId);
    if (control)
        control->removeUserStamp(userId, 0);
}
