// What both room kinds do alike with managers and members: the managers'
// rows out of the room-control form, the member and application lists'
// refusals, and the room-manager form's commands, handed to the room
// manager or the network plug-in.
#include "lobby/StateRoomBaseNew.h"

#include "machine/BoxGui.h"
#include "lobby/RoomPeople.h"

#include "gui/RoomManager.h"

#include "store/ObjectSearch.h"

// Passes the settings on together with the name from before the edit; the room manager does the
// work. Without one the command is dropped silently.
void CStateRoomBaseNew::eventGuiRoomManagerOnCommand1(const RoomPanelSettings* settings, const char* nameBefore) {
    if (const GameBox* b = box(); b && b->roomManager)
        b->roomManager->applyRoomSettings(settings, nameBefore);
}

void CStateRoomBaseNew::eventGuiRoomManagerOnCommand14(const std::vector<RoomAuditEntry>& entries, bool accept) {
    if (const GameBox* b = box(); b && b->roomManager)
        b->roomManager->applyCommand14(entries, accept);
}

// Notice and welcome text go to the server in one call, so both must be given even if only one has
// changed.
void CStateRoomBaseNew::eventGuiRoomManagerOnCommand2(const std::string& notice, const std::string& welcome) {
    if (const GameBox* b = box(); b && b->net)
        b->net->setRoomMsg(notice, welcome);
}

void CStateRoomBaseNew::eventGuiRoomManagerOnCommand5(const std::string& text) {
    if (const GameBox* b = box(); b && b->net)
        b->net->sendRoomTmpMsg(text);
}

// Queued at the room manager, not sent from here, unlike command 7 below.
void CStateRoomBaseNew::eventGuiRoomManagerOnCommand6(int userId) {
    if (const GameBox* b = box(); b && b->roomManager)
        b->roomManager->queueCommand6(userId);
}

// Asks the server to take the user off the black list and removes the row at once, without waiting
// for the answer. A refusal arrives later through eventNetOnDeleteRoomBlackListItem, and nothing
// here puts the row back.
void CStateRoomBaseNew::eventGuiRoomManagerOnCommand7(int userId) {
    const GameBox* b = box();
    if (b && b->net)
        b->net->deleteRoomBlackListItem(userId);
    if (IGuiRoomManager* manager = boxgui::form(b, &IGuiApplication::getRoomManager))
        manager->removeBlackItem(userId);
}

// The list is cleared through roomManageSearch, which is given the room-control form along with
// the call. Use this path, not the form alone, for rows that the search handles.
void CStateRoomBaseNew::eventNetClearRoomManageListItem() {
    const GameBox* b = box();
    if (b && b->roomManageSearch)
        b->roomManageSearch->clearAll(boxgui::form(b, &IGuiApplication::getRoomControl));
}

void CStateRoomBaseNew::eventNetDeleteRoomManageListItem(int userId) {
    const GameBox* b = box();
    if (b && b->roomManageSearch)
        b->roomManageSearch->remove(userId, boxgui::form(b, &IGuiApplication::getRoomControl));
}

// Prompts in both cases: the server's text on a refusal, a fixed confirmation on 0. The two list
// answers below stay silent on 0.
void CStateRoomBaseNew::eventNetOnApplyRoomMember(int result, const std::string& text) {
    rooms::roomPrompt(box(), result != 0 ? text : std::string("已添加到会员申请列表"));
}

// Only a refusal is shown; 0 needs no prompt.
void CStateRoomBaseNew::eventNetOnGetRoomMemberApplyList(int result, const std::string& text) {
    if (result != 0)
        rooms::roomPrompt(box(), text);
}

void CStateRoomBaseNew::eventNetOnGetRoomMemberList(int result, const std::string& text) {
    if (result != 0)
        rooms::roomPrompt(box(), text);
}
