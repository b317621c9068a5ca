// The hundred-seat room's managers, members and rights: the manager list,
// the member and application lists with their searches and counts, the
// member statistics, role changes with their confirm box, membership
// applications and their results, quitting membership, the guest's
// register road and the room-manager form's commands of its own (the
// others are the room base's).
#include "lobby/StateRoomHundredNew.h"

#include "common/MessageBoxes.h"
#include "machine/BoxGui.h"
#include "lobby/RoomPeople.h"

#include "gui/RoomManager.h"
#include "store/GameInfo.h"
#include "actions/TransLogoutGame.h"

#include <cstdio>

namespace {

// The confirm text of a role change, by role code (none for other codes).
const char* roleChangeTemplate(int roleCode) {
    // Every template takes the nickname as %s and then the user id as %d; a new case must keep
    // that order to match the snprintf call in eventGuiRoomManagerOnSetRole.
    switch (roleCode) {
        case rooms::kRoleDeputyOwner: return "您是否确定将 %s(%d) 的身份设置为 副室主 ?";
        case rooms::kRoleHost: return "您是否确定将 %s(%d) 的身份设置为 主持人 ?";
        case rooms::kRoleAssistant: return "您是否确定将 %s(%d) 的身份设置为 助理 ?";
        case rooms::kRoleMember: return "您是否确定将 %s(%d) 的身份设置为 会员 ?";
        case rooms::kRoleNone: return "您是否确定删除 %s(%d) 的会员资格 ? 此操作会解除其所有权限 .";
        // Null tells the caller to show no box, so an unlisted code never reaches the format call.
        default: return nullptr;
    }
}

}  // namespace

// Puts the manager into the search store under the row's user id, handing over the room control,
// which may be null. The game store gets the record last, after my own record has been rebuilt.
// Without a game store nothing is done.
void CStateRoomHundredNew::eventNetAddRoomManageListItem(const Net::_tNetRoomUserInfo& manager) {
    const GameBox* b = box();
    if (!b || !b->gameInfo)
        return;
    const CRoomManageData row = rooms::managerRowOf(b, manager, true);
    if (b->roomManageSearch)
        b->roomManageSearch->addOrUpdate(row.userId, row, boxgui::form(b, &IGuiApplication::getRoomControl));
    rooms::showUserStamp(b, manager.playerIdx);
    // When the entry is about me, my own record is rebuilt with its role, so that it agrees with
    // the manager list.
    if (manager.playerIdx == rooms::myPlayer(b).playerIdx)
        eventMainUpdateMyInfo(rooms::myRecordWithRole(b, manager, true));
    b->gameInfo->updateRoomManagerPlayer(manager);
}

// Unlike the add handler, this one writes the row to the control itself, shows no stamp and passes
// false to myRecordWithRole. The control's row is therefore refreshed even when roomManageSearch
// is null.
void CStateRoomHundredNew::eventNetUpdateRoomManageListItem(const Net::_tNetRoomUserInfo& manager) {
    const GameBox* b = box();
    if (!b || !b->gameInfo)
        return;
    const CRoomManageData row = rooms::managerRowOf(b, manager, true);
    IGuiRoomControl* control = boxgui::form(b, &IGuiApplication::getRoomControl);
    if (control)
        control->updateManagerRow(&row);
    if (b->roomManageSearch)
        b->roomManageSearch->update(row.userId, row, control);
    if (manager.playerIdx == rooms::myPlayer(b).playerIdx)
        eventMainUpdateMyInfo(rooms::myRecordWithRole(b, manager, false));
    b->gameInfo->updateRoomManagerPlayer(manager);
}

// Shared by the add and update events. The net record is joined with what is known of the player,
// turned into a form row and stored under that row's user id. Without the form the store is still
// updated and only the count is skipped.
void CStateRoomHundredNew::putMember(const Net::_tNetRoomMemberInfo& member, bool add) {
    const GameBox* b = box();
    if (!b || !b->memberManageSearch)
        return;
    CMemberManageData record;
    record.row = CRoomManager::memberRowOf(rooms::memberEntryOf(member, rooms::knownPlayer(b, member.playerIdx)));
    IGuiRoomManager* manager = boxgui::form(b, &IGuiApplication::getRoomManager);
    b->memberManageSearch->addOrUpdate(record.row.userId, record, manager);
    // An add may hit a member who is already stored, so the count comes from the store's size and
    // is not raised by one.
    if (add && manager)
        manager->setMemberCount(static_cast<int>(b->memberManageSearch->size()));
}

void CStateRoomHundredNew::eventNetAddRoomMemberListItem(const Net::_tNetRoomMemberInfo& member) {
    putMember(member, true);
}

void CStateRoomHundredNew::eventNetUpdateRoomMemberListItem(const Net::_tNetRoomMemberInfo& member) {
    putMember(member, false);
}

void CStateRoomHundredNew::eventNetDeleteRoomMemberListItem(int userId) {
    const GameBox* b = box();
    if (!b || !b->memberManageSearch)
        return;
    IGuiRoomManager* manager = boxgui::form(b, &IGuiApplication::getRoomManager);
    // The removal comes first, so the size read below is the new count: with 10 members stored,
    // removing one of them shows 9.
    b->memberManageSearch->remove(userId, manager);
    if (manager)
        manager->setMemberCount(static_cast<int>(b->memberManageSearch->size()));
}

// All four figures go into the announcement, while the form receives just the second.
void CStateRoomHundredNew::eventNetOnStatisticsRoomMember(int value1, int value2, int value3, int value4) {
    rooms::announceMemberStatistics(value1, value2, value3, value4);
    if (IGuiRoomManager* manager = boxgui::form(box(), &IGuiApplication::getRoomManager))
        manager->setStatisticsValue(value2);
}

void CStateRoomHundredNew::eventNetOnSetRoomPlayerPermissions(int result, const std::string& text,
                                                              const std::string& notice, int, int userId,
                                                              int roleCode) {
    const GameBox* b = box();
    if (!rooms::roleChangeAccepted(b, result, text, notice))
        return;
    // A change of my own role also reaches two forms. The host video's up-mic button follows
    // isStaffRole, and the header's member flag is set for every role but none, so kRoleNone
    // clears it.
    if (userId == rooms::myPlayer(b).playerIdx) {
        if (IGuiMasterVideo* hostVideo = boxgui::form(b, &IGuiApplication::getMasterVideo))
            hostVideo->enableUpMic(rooms::isStaffRole(roleCode));
        if (IGuiRoomHeader* header = boxgui::form(b, &IGuiApplication::getRoomHeader))
            header->setMemberFlag(roleCode != rooms::kRoleNone);
    }
    rooms::showMemberRole(b, userId, roleCode);
    CRoomPlayerData row{};
    // A return of 0 means the record was found. It is read whole and written back with a new role,
    // which keeps its other fields.
    if (b->roomPlayerSearch && b->roomPlayerSearch->getRecord(userId, row) == 0) {
        row.roomRole = roleCode;
        b->roomPlayerSearch->update(userId, row, boxgui::form(b, &IGuiApplication::getRoomControl));
    }
}

// The member page is refreshed after a failure as well as after a success; only the prompt depends
// on the result.
void CStateRoomHundredNew::eventNetOnSetRoomPlayerPermissions1(int result, const std::string& text, int) {
    const GameBox* b = box();
    if (result != 0)
        rooms::roomPrompt(b, text);
    if (IGuiRoomManager* manager = boxgui::form(b, &IGuiApplication::getRoomManager))
        manager->refreshMemberPage(true);
}

// The application is joined with the known player data and stored under the user id, so a repeated
// application from one user goes to the same key.
void CStateRoomHundredNew::eventNetAddRoomMemberApplyListItem(const Net::_tNetRoomApplyInfo& application) {
    const GameBox* b = box();
    if (!b || !b->memberCheckSearch)
        return;
    CMemberCheckData record;
    record.row =
        CRoomManager::userRowOf(rooms::applyEntryOf(application, rooms::knownPlayer(b, application.playerIdx)));
    b->memberCheckSearch->addOrUpdate(record.row.userId, record,
                                      boxgui::form(b, &IGuiApplication::getRoomManager));
}

void CStateRoomHundredNew::eventNetDeleteRoomMemberApplyListItem(int userId) {
    const GameBox* b = box();
    if (b && b->memberCheckSearch)
        b->memberCheckSearch->remove(userId, boxgui::form(b, &IGuiApplication::getRoomManager));
}

// Reports what was decided on an application: decision 1 is a refusal, 0 an admission, and other
// values show nothing. A non-zero result means the request itself failed, and then only the fail
// text is shown.
void CStateRoomHundredNew::eventNetOnApplyRoomMemberResult(int result, const std::string& failText, int decision,
                                                           int managerId, int userId,
                                                           const std::string& userName) {
    const GameBox* b = box();
    if (result != 0) {
        rooms::roomPrompt(b, failText);
        return;
    }
    char line[1024];
    if (decision == 1) {
        // The manager may not be among the known players; the text then names him by id alone.
        const Net::_tNetPlayerInfo* manager = b && b->gameInfo ? b->gameInfo->findPlayer(managerId) : nullptr;
        if (manager)
            std::snprintf(line, sizeof line, "管理员%s(%d)拒绝用户%s(%d)加入本房间！", manager->nickName.c_str(),
                          managerId, userName.c_str(), userId);
        else
            std::snprintf(line, sizeof line, "管理员 %d 拒绝用户%s(%d)加入本房间！", managerId, userName.c_str(),
                          userId);
        rooms::roomPrompt(b, line);
    } else if (decision == 0) {
        std::snprintf(line, sizeof line, "用户%s(%d)成功加入本房间！", userName.c_str(), userId);
        rooms::roomPrompt(b, line);
        // Only the client of the manager who decided reloads both lists, since the admitted user
        // moves from the applications to the members.
        if (managerId == rooms::myPlayer(b).playerIdx && b && b->net) {
            b->net->getRoomMemberList();
            b->net->getRoomMemberApplyList();
        }
    }
}

// Asks before a role is changed and sends nothing itself. The target and the role are stored in
// members because the box's answer carries only its kind; the OK handler reads them back. For
// nickname Ann, id 42 and kRoleMember, the member template is filled with "Ann(42)".
void CStateRoomHundredNew::eventGuiRoomManagerOnSetRole(int userId, const std::string& nickname, int roleCode) {
    m_nSetRoleTargetId = userId;
    m_nSetRoleCode = roleCode;
    const char* format = roleChangeTemplate(roleCode);
    if (!format)
        return;
    char text[1024];
    std::snprintf(text, sizeof text, format, nickname.c_str(), userId);
    rooms::messageBox(box(), text, "更改权限", kStyleQuestionOkCancel, kBoxChangeRole);
}

// The dialog asks to end the user's membership: sent as the role "none" in
// my room, in the plug-in's order (room, user, role), not as the dialog's
// text number 1005 with my own id in the room's place.
void CStateRoomHundredNew::eventGuiSetPermissionDlgClickOkBtn() {
    const GameBox* b = box();
    if (m_nPermissionTargetId != 0 && b && b->net && b->gameInfo)
        b->net->setRoomPlayerPermissions(b->gameInfo->getMyRoomInfo().roomIdx, m_nPermissionTargetId,
                                         rooms::kRoleNone);
    // Zeroing the target ends the request, so a second OK without a new target sends nothing.
    m_nPermissionTargetId = 0;
}

void CStateRoomHundredNew::eventGuiSetPermissionDlgClickCancelBtn() { m_nPermissionTargetId = 0; }

// One command serves both directions: a user whose roleRoomIdx is not this room applies for
// membership, while a member is asked whether to quit. Game managers are turned away before either
// path. The quit itself is sent by the OK answer to kBoxQuitMembership.
void CStateRoomHundredNew::eventGuiRoomInfoOnQuitMember() {
    const GameBox* b = box();
    if (!b || !b->gameInfo)
        return;
    const Net::_tNetPlayerInfo me = rooms::myPlayer(b);
    const Net::_tNetRoomInfo room = b->gameInfo->getMyRoomInfo();
    const int32_t role = b->gameInfo->getPlayerRoomRole(room.roomIdx, me);
    if (role == rooms::kRoleGameManager) {
        rooms::roomPrompt(b, "GM不能进行此操作！");
        return;
    }
    if (me.roleRoomIdx != room.roomIdx) {
        if (b->net)
            b->net->applyRoomMember(me.playerIdx, room.roomIdx);
        return;
    }
    // The owner and the family head get a prompt instead of the question, so the quit request is
    // never offered to them here.
    if (role == rooms::kRoleOwner)
        rooms::roomPrompt(b, "室主不能退出会员！");
    else if (role == rooms::kRoleFamilyHead)
        rooms::roomPrompt(b, "家族长不能退出会员！");
    else
        rooms::messageBox(b, "是否退出房间会员", "", kStyleOkCancel, kBoxQuitMembership);
}

void CStateRoomHundredNew::eventGuiGuestShowRegister() {
    GAME_LOG(GAME_TAG, "enter CStateRoomHundredNew - eventGuiGuestShowRegister");
    logoutUpTo(TransLogoutGame::kLobby);
}

// ---- the room-manager form's commands ----

void CStateRoomHundredNew::eventGuiRoomManagerOnCommand13(int userId, int roleCode) {
    // The member holds the role code, not the user id; eventGuiMsgBoxOnClickBtnCancel3 later
    // passes it to onClickMemberItem.
    m_nManagerCommandTarget = roleCode;
    if (const GameBox* b = box(); b && b->roomManager)
        b->roomManager->queueCommand13(userId, roleCode);
}

void CStateRoomHundredNew::eventGuiRoomManagerOnCommand16(const std::string& text) {
    const GameBox* b = box();
    IGuiRoomManager* manager = boxgui::form(b, &IGuiApplication::getRoomManager);
    // The condition is set before the page refresh below, so the refreshed page is built with the
    // new search text.
    if (b && b->memberManageSearch)
        b->memberManageSearch->setCondition(text, manager);
    if (manager)
        manager->refreshMemberPage(true);
}

// The applications' search only sets the condition; unlike the member search above, no page
// refresh follows.
void CStateRoomHundredNew::eventGuiRoomManagerOnCommand17(const std::string& text) {
    const GameBox* b = box();
    if (b && b->memberCheckSearch)
        b->memberCheckSearch->setCondition(text, boxgui::form(b, &IGuiApplication::getRoomManager));
}

void CStateRoomHundredNew::eventGuiRoomManagerOnCommand22() {
    if (const GameBox* b = box(); b && b->net)
        b->net->getRoomMemberApplyList();
}
