/*
 * Serves the room-management form in both directions. The form's callbacks mostly become events
 * raised through events_, while the operations further down fill the form's pages, check rights,
 * send network requests and queue transactions. An event and its operation can share a payload:
 * onAuditApplications hands on a list of entries, and applyCommand14 takes such a list and sends
 * the requests. Rights are looked up again at each use from the player's role in the current room,
 * not cached here. When the event sink, the form or the network object is absent, the step that
 * needs it is skipped.
 */
#include "gui/RoomManager.h"

#include "gui/GuiRootActions.h"

#include "machine/ChatServices.h"
#include "common/AppContext.h"
#include "common/FrameMedia.h"
#include "store/GameInfo.h"
#include "common/LinkOpener.h"
#include "store/PermissionManagerEx.h"
#include "actions/TransClickBtnRoomBlackAdd.h"
#include "actions/TransClickBtnSetPermission.h"
#include "actions/TransClickMemberMgrItem.h"
#include "actions/TransCommon.h"
#include "machine/TransactionMgr.h"
#include "base/DataPack.h"
#include "base/Utility.h"
#include "platform/Path.h"

#include "Netweave/INet.h"

#include <cstdio>
#include <cstring>

namespace {

// Building a std::string from a null pointer is undefined, so null from the form becomes an empty
// string here.
std::string text(const char* s) { return s ? std::string(s) : std::string(); }

// The panel's switches from the room record's switch bytes: 0 password on,
// 1 entry and exit notices, 2 ordinary users denied, 3 room open, 4 public
// chat, 5 microphone queue, 6 going on the microphone, 7 private microphones.
RoomPanelSettings panelSettingsOf(const Net::_tNetRoomInfo& room) {
    // Zero-initialised, so a field not set below reads as 0. applyRoomSettings holds the reverse
    // mapping of the switches; a switch added here needs its line there too, or saving would send
    // back the room's old value.
    RoomPanelSettings s{};
    copyGuiText(s.name, room.roomName.c_str());
    copyGuiText(s.password, room.password.c_str());
    s.passwordOn = room.hasPassword;
    s.roomOpen = room.closeSwitch;
    s.publicChat = room.chatSwitch;
    s.micQueue = room.getMicSwitch;
    s.goOnMic = room.onMicSwitch;
    s.entryNotices = room.inOutSwitch;
    s.privateMicsOpen = room.privateMicSwitch;
    return s;
}

// Takes over a freshly allocated transaction: it goes to the manager, or is deleted when there is
// none. Callers must not touch the pointer afterwards.
void add(CTransactionHandle* transaction) {
    if (CTransactionMgr* mgr = CTransactionMgr::instance())
        mgr->add(transaction);
    else
        delete transaction;
}

}  // namespace

RoomManagerContext RoomManagerContext::fromApplication() {
    RoomManagerContext c;
    c.openAddress = [](const std::string& address) { openLink(address); };
    // Without an application object the folder and the address stay empty, but openAddress is
    // already set. onOpenWeb then does nothing because the address is empty.
    if (CAppContext* app = CAppContext::existing()) {
        CUtility::wc2mbc(app->media.DirRoomIcon.c_str(), c.roomIconFolder);
        c.roomAdminAddress = app->config.RoomAdmin;
    }
    return c;
}

// The context is read from the application once, at construction; later configuration changes show
// up only through setContext. events_ starts null, so callbacks that raise events do nothing until
// setEvents is called.
CRoomManager::CRoomManager(IGuiApplication* root, Net::INet* network, CGameInfo* store,
                           CPermissionManagerEx* rights, IChat* chatLines, CGuiMgr* registry)
    : gui(root),
      net(network),
      gameInfo(store),
      permissions(rights),
      chat(chatLines),
      guiMgr(registry),
      guiActions_(guiActions(root)),
      context_(RoomManagerContext::fromApplication()) {}

// With no store to ask, the player counts as 1005, the same code onRemoveMember assigns. The
// result is the role passed to hasRight.
int CRoomManager::myRole() const {
    if (!gameInfo)
        return 1005;
    return roleInMyRoom(gameInfo, myPlayerInfo(gameInfo));
}

// Denies everything when there is no permission manager, so a missing link locks features instead
// of opening them. The answer depends on the role and also on the player's VIP state. A targetRole
// of -1, the default, is passed when the right is not about another user.
bool CRoomManager::hasRight(int role, int option, int targetRole) const {
    if (!permissions)
        return false;
    const Net::_tNetPlayerInfo& me = myPlayerInfo(gameInfo);
    return permissions->hasRight(role, option, me.vipLevel, me.isVip, targetRole, -1, 0);
}

// Listener.

int CRoomManager::onSaveRoomSettings(const RoomPanelSettings* settings, const char* nameBefore) {
    // Both pointers are passed on as they are, unlike the text callbacks, which copy into strings
    // first. The form's buffers must therefore stay valid while the event is handled.
    if (events_)
        events_->eventGuiRoomManagerOnCommand1(settings, nameBefore);
    return 0;
}

int CRoomManager::onSaveRoomMessage(const char* notice, const char* welcome) {
    if (events_)
        events_->eventGuiRoomManagerOnCommand2(text(notice), text(welcome));
    return 0;
}

int CRoomManager::onRequestMyRole() {
    // Answers straight into the form instead of raising an event, using the role stored in the
    // player's record and not the one myRole works out.
    if (IGuiRoomManager* f = form())
        f->setMyRoomRole1(myPlayerInfo(gameInfo).roomRole);
    return 0;
}

int CRoomManager::onRequestMyRole2() {
    if (IGuiRoomManager* f = form())
        f->setMyRoomRole2(myPlayerInfo(gameInfo).roomRole);
    return 0;
}

int CRoomManager::onSendTempNotice(const char* notice) {
    if (events_)
        events_->eventGuiRoomManagerOnCommand5(text(notice));
    return 0;
}

int CRoomManager::onAddRoomBlack(int userId) {
    if (events_)
        events_->eventGuiRoomManagerOnCommand6(userId);
    return 0;
}

int CRoomManager::onDeleteRoomBlack(int userId) {
    if (events_)
        events_->eventGuiRoomManagerOnCommand7(userId);
    return 0;
}

// Shared end of the five role callbacks below; they differ only in the code they send. No right is
// checked at this point.
int CRoomManager::setRole(int userId, const char* nickName, int roleCode) {
    if (events_)
        events_->eventGuiRoomManagerOnSetRole(userId, text(nickName), roleCode);
    return 0;
}

// Removing a member is a role change to 1005. The other callbacks use one code each, from 1004 for
// a member down to 1001 for a deputy owner.
int CRoomManager::onRemoveMember(int userId, const char* nickName) { return setRole(userId, nickName, 1005); }
int CRoomManager::onSetMember(int userId, const char* nickName) { return setRole(userId, nickName, 1004); }
int CRoomManager::onSetAssistant(int userId, const char* nickName) { return setRole(userId, nickName, 1003); }
int CRoomManager::onSetHost(int userId, const char* nickName) { return setRole(userId, nickName, 1002); }
int CRoomManager::onSetDeputyOwner(int userId, const char* nickName) { return setRole(userId, nickName, 1001); }

int CRoomManager::onClickMemberItem(int userId, int roleCode) {
    if (events_)
        events_->eventGuiRoomManagerOnCommand13(userId, roleCode);
    return 0;
}

int CRoomManager::onAuditApplications(const RoomAuditEntry* entries, int* count, bool approve) {
    // The entries are copied, so the event does not depend on the form's array. A null array, a
    // null count or a count of zero or less gives an empty list, and the event is still raised.
    std::vector<RoomAuditEntry> list;
    if (entries && count && *count > 0)
        list.assign(entries, entries + *count);
    if (events_)
        events_->eventGuiRoomManagerOnCommand14(list, approve);
    // Reports how many entries were taken: 3 valid entries leave 3, while a count of -1 comes back
    // as 0.
    if (count)
        *count = static_cast<int>(list.size());
    return 0;
}

int CRoomManager::onChangeRoomIcon(const char* path) {
    if (events_)
        events_->eventGuiRoomManagerOnChangeRoomIcon(text(path));
    return 0;
}

int CRoomManager::onSearchMembers(const char* search) {
    if (events_)
        events_->eventGuiRoomManagerOnCommand16(text(search));
    return 0;
}

int CRoomManager::onSearchApplications(const char* search) {
    if (events_)
        events_->eventGuiRoomManagerOnCommand17(text(search));
    return 0;
}

int CRoomManager::onCollectIncome() {
    if (events_)
        events_->eventGuiRoomManagerOnCollectIncome();
    return 0;
}

int CRoomManager::onShowIncome() {
    if (events_)
        events_->eventGuiRoomManagerOnShowIncome();
    return 0;
}

int CRoomManager::onOpenSettings() {
    if (events_)
        events_->eventGuiRoomManagerOnOpenSettings();
    return 0;
}

int CRoomManager::onOpenWeb() {
    // openAddress is tested as well because setContext can install a context without one, and
    // calling an empty std::function throws.
    if (!context_.roomAdminAddress.empty() && context_.openAddress)
        context_.openAddress(context_.roomAdminAddress);
    return 0;
}

int CRoomManager::onRefreshApplications() {
    if (events_)
        events_->eventGuiRoomManagerOnCommand22();
    return 0;
}

// Requests data only for pages 1 and 3; selecting another page sends nothing.
void CRoomManager::onSelectPage(int8_t page) {
    if (!net)
        return;
    if (page == 1) {
        net->getRoomMemberList();
        net->statisticsRoomMember();
    } else if (page == 3) {
        net->getRoomBlackList();
    }
}

int CRoomManager::onShowMemberLists() {
    if (events_)
        events_->eventGuiRoomManagerOnCommand24();
    return 0;
}

int CRoomManager::onClearSearch() {
    if (events_)
        events_->eventGuiRoomManagerOnClearSearch();
    return 0;
}

void CRoomManager::onMessage(int id, CDataPack* data) {
    if (id != 1 || !data)
        return;
    // The cast is unchecked, so whoever posts message 1 must put the address of a live GuiUserInfo
    // in the pack. The record is not freed here.
    const auto* info = static_cast<const GuiUserInfo*>(data->readPointer());
    if (IGuiRoomManager* f = form())
        f->updateUserInfo(info);
}

// Operations of the room states.

void CRoomManager::closeManagePanel() {
    if (IGuiRoomManager* f = form())
        f->close();
}

// Fills and locks every page before show(), so the panel appears with its rights already applied.
// The role is read once, so all checks in one opening agree.
void CRoomManager::openManagePanel() {
    const int role = myRole();
    IGuiRoomManager* f = form();
    if (f)
        f->enablePage(0, true);
    showRoomInfo();
    // Right numbers in the order of the form's flags. 26 appears twice, so flags 1 and 2 always
    // match; changing the order would attach rights to the wrong controls.
    const int rights[9] = {31, 26, 26, 29, 28, 27, 34, 30, 44};
    bool flags[9];
    for (int i = 0; i < 9; ++i)
        flags[i] = hasRight(role, rights[i]);
    if (f) {
        f->setRightFlags(flags, 9);
        f->enablePage(1, hasRight(role, 19));
        f->enablePage(2, true);
    }
    showRoomMessage();
    if (f) {
        // The lock is the inverse of the right: a role without right 32 gets switch 0 locked.
        f->lockSwitch(0, !hasRight(role, 32));
        f->lockSwitch(1, !hasRight(role, 33));
        f->lockSwitch(2, !hasRight(role, 35));
        f->enablePage(3, hasRight(role, 25));
        // Asks whether this role may use right 9 on a target of role 1005.
        f->lockBlackListAdd(!hasRight(role, 9, 1005));
        f->enablePage(4, true);
        f->enablePage(5, role == 1000 || role == 1001 || role == 1002 || role == 1007 || role == 1008);
        const int familyId = gameInfo ? gameInfo->getMyRoomInfo().familyIdx : 0;
        // In a room with a family only role 1008 gets page 6, otherwise only role 1000. With
        // familyIdx 7, role 1000 still gets page 5 but not page 6.
        f->enablePage(6, familyId != 0 ? role == 1008 : role == 1000);
        f->show();
    }
}

void CRoomManager::showRoomInfo() {
    if (gameInfo)
        showRoomPage(gameInfo->getMyRoomInfo());
}

void CRoomManager::showRoomInfo(const Net::_tNetRoomInfo& answered) {
    if (!gameInfo)
        return;
    // Works on a copy, so the answer is shown without changing the store. If the answer is for
    // another room, the stored record is shown unmodified; fields not merged below, such as the
    // logo, come from the store either way.
    Net::_tNetRoomInfo room = gameInfo->getMyRoomInfo();
    if (answered.roomIdx == room.roomIdx) {
        room.roomName = answered.roomName;
        room.hasPassword = answered.hasPassword;
        room.password = answered.password;
        room.getMicSwitch = answered.getMicSwitch;
        room.onMicSwitch = answered.onMicSwitch;
        room.inOutSwitch = answered.inOutSwitch;
        room.userOnlySwitch = answered.userOnlySwitch;
        room.closeSwitch = answered.closeSwitch;
        room.chatSwitch = answered.chatSwitch;
        room.privateMicSwitch = answered.privateMicSwitch;
    }
    showRoomPage(room);
}

void CRoomManager::showRoomPage(const Net::_tNetRoomInfo& room) {
    IGuiRoomManager* f = form();
    if (!f)
        return;
    const RoomPanelSettings settings = panelSettingsOf(room);
    // The settings go out before the picture is looked up, so a missing logo or image file leaves
    // only the picture call undone.
    f->setRoomSettings(&settings, room.logo.c_str());
    if (room.logo.empty())
        return;
    std::string path = plat::toNativePath(context_.roomIconFolder + "/" + room.logo);
    const std::string fileName = GetFileNameOfPath(path);
    if (!plat::fileExists(path) || fileName.empty())
        return;
    // The fixed text and the terminator take 22 bytes, leaving 578 for the file name; snprintf
    // cuts off a longer one. A file r1.png gives "set:r1.png image:full_image".
    char image[600];
    std::snprintf(image, sizeof image, "set:%s image:full_image", fileName.c_str());
    f->setRoomPicture(image);
}

void CRoomManager::showRoomMessage() {
    if (!gameInfo)
        return;
    const Net::_tNetRoomInfo room = gameInfo->getMyRoomInfo();
    if (IGuiRoomManager* f = form())
        f->setRoomMessage(room.content.c_str(), room.greeting.c_str());
}

// Turns the entry's strings and bools into the flat record the form takes. The row starts zeroed,
// so no field is left undefined.
RoomMemberRow CRoomManager::memberRowOf(const RoomMemberEntry& entry) {
    RoomMemberRow row{};
    row.userId = entry.userId;
    row.roomRole = entry.roomRole;
    row.isFamily = entry.isFamily ? 1 : 0;
    row.isMale = entry.isMale ? 1 : 0;
    copyGuiText(row.avatar, entry.avatar.c_str());
    copyGuiText(row.nickName, entry.nickName.c_str());
    return row;
}

void CRoomManager::fillMemberRecord(const RoomMemberEntry& entry) {
    const RoomMemberRow row = memberRowOf(entry);
    if (IGuiRoomManager* f = form())
        f->addMemberItem(&row);
}

// Applications and black-list entries share this layout; a change here affects both lists.
RoomUserRow CRoomManager::userRowOf(const RoomApplyEntry& entry) {
    RoomUserRow row{};
    row.userId = entry.userId;
    copyGuiText(row.nickName, entry.nickName.c_str());
    row.level = entry.level;
    row.isMale = entry.isMale ? 1 : 0;
    copyGuiText(row.avatar, entry.avatar.c_str());
    return row;
}

void CRoomManager::fillApplyRecord(const RoomApplyEntry& entry) {
    // The row lives on the stack, so its address is good only during the addApplyItem call.
    const RoomUserRow row = userRowOf(entry);
    if (IGuiRoomManager* f = form())
        f->addApplyItem(&row);
}

void CRoomManager::fillBlackRecord(const RoomApplyEntry& entry) {
    const RoomUserRow row = userRowOf(entry);
    if (IGuiRoomManager* f = form())
        f->addBlackItem(&row);
}

void CRoomManager::applyRoomSettings(const RoomPanelSettings* settings, const char* nameBefore) {
    if (!gameInfo || !settings)
        return;
    // strnlen stops at the array's end, so a name that fills its field without a terminator is not
    // read past.
    const std::string name(settings->name, strnlen(settings->name, sizeof settings->name));
    const std::string password(settings->password, strnlen(settings->password, sizeof settings->password));
    // Both refusals return before anything is sent, so a rejected save leaves the switches unsent
    // too.
    if (settings->passwordOn && password.empty()) {
        if (chat)
            chat->showPromptInfo(2, 0, 2, "%s", "密码为空，本次设置房间密码失败！");
        return;
    }
    // Right 31 matters only if the name changed. A null nameBefore counts as empty, so any
    // non-empty name then needs the right.
    if (name != text(nameBefore) && !hasRight(myRole(), 31)) {
        if (chat)
            chat->showPromptInfo(2, 0, 2, "%s", "您没有修改房间名的权限，本次设置房间密码失败！");
        return;
    }
    const Net::_tNetRoomInfo room = gameInfo->getMyRoomInfo();
    // The ordinary users' switch is not on the panel and goes back as the
    // room has it.
    Net::_tNetRoomSwitches switches = Net::roomSwitchesOf(room);
    // Only the panel's own switches are overwritten; the rest keep the stored room's values.
    switches.getMicSwitch = settings->micQueue;
    switches.onMicSwitch = settings->goOnMic;
    switches.inOutSwitch = settings->entryNotices;
    switches.closeSwitch = settings->roomOpen;
    switches.chatSwitch = settings->publicChat;
    switches.privateMicSwitch = settings->privateMicsOpen;
    if (net)
        net->setRoomInfo(room.roomIdx, name, settings->passwordOn != 0 ? 1 : 0, password, switches);
}

void CRoomManager::queueCommand6(int userId) {
    add(new CTransClickBtnRoomBlackAdd(net, gameInfo, guiActions_, userId, permissions));
}

void CRoomManager::queueCommand13(int userId, int roleCode) {
    add(new CTransClickMemberMgrItem(net, guiActions_, gameInfo, userId, roleCode, permissions));
}

void CRoomManager::queueSetRole(int userId, int roleCode) {
    // The target record carries just the user id at this stage; its other fields keep their
    // defaults.
    Net::_tNetPlayerInfo target;
    target.playerIdx = userId;
    add(new CTransClickBtnSetPermission(net, guiActions_, gameInfo, userId, roleCode, permissions, target));
    // Sent after the transaction is queued, so the transaction is already with the manager when
    // the player's data is requested.
    if (net)
        net->getPlayerInfo(userId);
}

// Reacts only to 1001, the code onSetDeputyOwner sends; other codes leave the form's view as it
// is.
void CRoomManager::onMessageBoxResult(int roleCode) {
    if (roleCode != 1001)
        return;
    if (IGuiRoomManager* f = form())
        f->setViewState(0, 0, 0, 1, 0);
}

void CRoomManager::applyCommand14(const std::vector<RoomAuditEntry>& entries, bool approve) {
    if (!gameInfo || !net || entries.empty())
        return;
    const int32_t roomId = gameInfo->getMyRoomInfo().roomIdx;
    // Sends one request per entry, all with the room id read before the loop.
    for (const RoomAuditEntry& e : entries) {
        if (approve)
            net->agreeRoomMemberApply(e.userId, roomId);
        else
            net->refuseRoomMemberApply(e.userId, roomId);
    }
}
