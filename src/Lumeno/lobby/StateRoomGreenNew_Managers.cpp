// The practice room's managers, members and rights: a manager's row goes
// into the room-user list (the room keeps no manager list of its own), the
// member and application rows go straight to the room-manager form, role
// changes start at once (the form's other commands are the room base's).
#include "lobby/StateRoomGreenNew.h"

#include "machine/BoxGui.h"
#include "lobby/RoomPeople.h"

#include "gui/RoomManager.h"
#include "store/GameInfo.h"

void CStateRoomGreenNew::eventNetAddRoomManageListItem(const Net::_tNetRoomUserInfo& manager) {
    const GameBox* b = box();
    if (!b || !b->gameInfo)
        return;
    rooms::showUserStamp(b, manager.playerIdx);
    const CRoomPlayerData userRow = rooms::managerRowOf(b, manager, false);
    if (b->roomPlayerSearch)
        b->roomPlayerSearch->addOrUpdate(userRow.userId, userRow,
                                         boxgui::form(b, &IGuiApplication::getRoomControl));
    if (manager.playerIdx == rooms::myPlayer(b).playerIdx)
        eventMainUpdateMyInfo(rooms::myRecordWithRole(b, manager, true));
}

void CStateRoomGreenNew::eventNetUpdateRoomManageListItem(const Net::_tNetRoomUserInfo& manager) {
    const GameBox* b = box();
    if (!b || !b->gameInfo)
        return;
    const CRoomManageData row = rooms::managerRowOf(b, manager, false);
    if (IGuiRoomControl* control = boxgui::form(b, &IGuiApplication::getRoomControl)) {
        control->updateManagerRow(&row);
        control->updateUserRow(&row);
    }
    if (manager.playerIdx == rooms::myPlayer(b).playerIdx)
        eventMainUpdateMyInfo(rooms::myRecordWithRole(b, manager, false));
}

void CStateRoomGreenNew::eventNetAddRoomMemberListItem(const Net::_tNetRoomMemberInfo& member) {
    if (const GameBox* b = box(); b && b->roomManager)
        b->roomManager->fillMemberRecord(rooms::memberEntryOf(member, rooms::knownPlayer(b, member.playerIdx)));
}

void CStateRoomGreenNew::eventNetUpdateRoomMemberListItem(const Net::_tNetRoomMemberInfo& member) {
    eventNetAddRoomMemberListItem(member);
}

void CStateRoomGreenNew::eventNetDeleteRoomMemberListItem(int userId) {
    if (IGuiRoomManager* manager = boxgui::form(box(), &IGuiApplication::getRoomManager))
        manager->removeMemberItem(userId);
}

void CStateRoomGreenNew::eventNetOnStatisticsRoomMember(int value1, int value2, int value3, int value4) {
    rooms::announceMemberStatistics(value1, value2, value3, value4);
}

void CStateRoomGreenNew::eventNetOnSetRoomPlayerPermissions(int result, const std::string& text,
                                                            const std::string& notice, int, int userId,
                                                            int roleCode) {
    const GameBox* b = box();
    if (rooms::roleChangeAccepted(b, result, text, notice))
        rooms::showMemberRole(b, userId, roleCode);
}

void CStateRoomGreenNew::eventNetAddRoomMemberApplyListItem(const Net::_tNetRoomApplyInfo& application) {
    if (const GameBox* b = box(); b && b->roomManager)
        b->roomManager->fillApplyRecord(
            rooms::applyEntryOf(application, rooms::knownPlayer(b, application.playerIdx)));
}

void CStateRoomGreenNew::eventNetDeleteRoomMemberApplyListItem(int userId) {
    if (IGuiRoomManager* manager = boxgui::form(box(), &IGuiApplication::getRoomManager))
        manager->removeApplyItem(userId);
}

void CStateRoomGreenNew::eventNetOnApplyRoomMemberResult(int result, const std::string& failText, int, int, int,
                                                         const std::string&) {
    if (result != 0)
        rooms::roomPrompt(box(), failText);
}

void CStateRoomGreenNew::eventGuiRoomManagerOnSetRole(int userId, const std::string&, int roleCode) {
    if (const GameBox* b = box(); b && b->roomManager)
        b->roomManager->queueSetRole(userId, roleCode);
}

// ---- the room-manager form's commands ----

void CStateRoomGreenNew::eventGuiRoomManagerOnCommand13(int userId, int roleCode) {
    if (const GameBox* b = box(); b && b->roomManager)
        b->roomManager->queueCommand13(userId, roleCode);
}

// The membership button: I apply to become a member of the room (the same
// request as an application). Nothing else: a practice room has no
// membership to give up, so none of the hundred-seat room's checks apply.
void CStateRoomGreenNew::eventGuiRoomInfoOnQuitMember() {
    const GameBox* b = box();
    if (b && b->net && b->gameInfo)
        b->net->applyRoomMember(rooms::myPlayer(b).playerIdx, b->gameInfo->getMyRoomInfo().roomIdx);
}
