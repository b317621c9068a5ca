// The practice room's managers, members and rights: a manager's row goes
// into the room-user list (the room keeps no manager list of its own), the
// member and application rows go straight to the room-manager form, role
// changes start at once, and the room-manager form's commands.
#include "lobby/StateRoomGreenNew.h"

#include "lobby/RoomCommon.h"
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
                                         rooms::form(b, &IGuiApplication::getRoomControl));
    if (manager.playerIdx == rooms::myPlayer(b).playerIdx)
        eventMainUpdateMyInfo(rooms::myRecordWithRole(b, manager, true));
}

void CStateRoomGreenNew::eventNetUpdateRoomManageListItem(const Net::_tNetRoomUserInfo& manager) {
    const GameBox* b = box();
    if (!b || !b->gameInfo)
        return;
    const CRoomManageData row = rooms::managerRowOf(b, manager, false);
    if (IGuiRoomControl* control = rooms::form(b, &IGuiApplication::getRoomControl)) {
        control->updateManagerRow(&row);
        control->updateUserRow(&row);
    }
    if (manager.playerIdx == rooms::myPlayer(b).playerIdx)
        eventMainUpdateMyInfo(rooms::myRecordWithRole(b, manager, false));
}

void CStateRoomGreenNew::eventNetDeleteRoomManageListItem(int userId) {
    const GameBox* b = box();
    if (b && b->roomManageSearch)
        b->roomManageSearch->remove(userId, rooms::form(b, &IGuiApplication::getRoomControl));
}

void CStateRoomGreenNew::eventNetClearRoomManageListItem() {
    const GameBox* b = box();
    if (b && b->roomManageSearch)
        b->roomManageSearch->clearAll(rooms::form(b, &IGuiApplication::getRoomControl));
}

void CStateRoomGreenNew::eventNetOnGetRoomMemberList(int result, const std::string& text) {
    if (result != 0)
        rooms::roomPrompt(box(), text);
}

void CStateRoomGreenNew::eventNetOnGetRoomMemberApplyList(int result, const std::string& text) {
    if (result != 0)
        rooms::roomPrompt(box(), text);
}

void CStateRoomGreenNew::eventNetAddRoomMemberListItem(const Net::_tNetRoomMemberInfo& member) {
    if (const GameBox* b = box(); b && b->roomManager)
        b->roomManager->fillMemberRecord(rooms::memberEntryOf(member));
}

void CStateRoomGreenNew::eventNetUpdateRoomMemberListItem(const Net::_tNetRoomMemberInfo& member) {
    eventNetAddRoomMemberListItem(member);
}

void CStateRoomGreenNew::eventNetDeleteRoomMemberListItem(int userId) {
    if (IGuiRoomManager* manager = rooms::form(box(), &IGuiApplication::getRoomManager))
        manager->removeMemberItem(userId);
}

void CStateRoomGreenNew::eventNetOnStatisticsRoomMember(int value1, int value2, int value3, int value4) {
    rooms::announceMemberStatistics(value1, value2, value3, value4);
}

void CStateRoomGreenNew::eventNetOnSetRoomPlayerPermissions(int result, const std::string& failText,
                                                            const std::string& okText, int, int userId,
                                                            int roleCode) {
    const GameBox* b = box();
    if (rooms::roleChangeAccepted(b, result, failText, okText))
        rooms::showMemberRole(b, userId, roleCode);
}

void CStateRoomGreenNew::eventNetAddRoomMemberApplyListItem(const Net::_tNetRoomApplyInfo& application) {
    if (const GameBox* b = box(); b && b->roomManager)
        b->roomManager->fillApplyRecord(rooms::applyEntryOf(application));
}

void CStateRoomGreenNew::eventNetDeleteRoomMemberApplyListItem(int userId) {
    if (IGuiRoomManager* manager = rooms::form(box(), &IGuiApplication::getRoomManager))
        manager->removeApplyItem(userId);
}

void CStateRoomGreenNew::eventNetOnApplyRoomMember(int result, const std::string& text) {
    rooms::roomPrompt(box(), result != 0 ? text : std::string("已添加到会员申请列表"));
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

void CStateRoomGreenNew::eventGuiRoomManagerOnCommand1(const RoomPanelSettings* settings, const char* nameBefore) {
    if (const GameBox* b = box(); b && b->roomManager)
        b->roomManager->applyRoomSettings(settings, nameBefore);
}

void CStateRoomGreenNew::eventGuiRoomManagerOnCommand2(const std::string& notice, const std::string& welcome) {
    if (const GameBox* b = box(); b && b->net)
        b->net->setRoomMsg(notice, welcome);
}

void CStateRoomGreenNew::eventGuiRoomManagerOnCommand5(const std::string& text) {
    if (const GameBox* b = box(); b && b->net)
        b->net->sendRoomTmpMsg(text);
}

void CStateRoomGreenNew::eventGuiRoomManagerOnCommand6(int userId) {
    if (const GameBox* b = box(); b && b->roomManager)
        b->roomManager->queueCommand6(userId);
}

void CStateRoomGreenNew::eventGuiRoomManagerOnCommand7(int userId) {
    const GameBox* b = box();
    if (b && b->net)
        b->net->deleteRoomBlackListItem(userId);
    if (IGuiRoomManager* manager = rooms::form(b, &IGuiApplication::getRoomManager))
        manager->removeBlackItem(userId);
}

void CStateRoomGreenNew::eventGuiRoomManagerOnCommand13(int userId, int roleCode) {
    if (const GameBox* b = box(); b && b->roomManager)
        b->roomManager->queueCommand13(userId, roleCode);
}

void CStateRoomGreenNew::eventGuiRoomManagerOnCommand14(const std::vector<RoomAuditEntry>& entries, bool accept) {
    if (const GameBox* b = box(); b && b->roomManager)
        b->roomManager->applyCommand14(entries, accept);
}
