/*
 * Turns server records about a room's people into list rows, form entries, counts and prompts, and
 * keeps the store in step with them. A user record becomes a row, the row goes into the search
 * list, and the list's size then goes to two forms, so the list has to change before it is
 * counted. Answers to management requests end as prompts and form updates. Nothing is kept here
 * between calls: the shared state is the store, the list, the chat and the forms reached through
 * the game box.
 */
#include "lobby/RoomPeople.h"
#include "machine/BoxGui.h"

#include "chat/Chat.h"
#include "common/XmlEscape.h"
#include "store/GuiRows.h"
#include "gui/RoomManager.h"
#include "store/GameInfo.h"
#include "machine/TransactionEvent.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace rooms {

// Returned by value, so a caller such as myRecordWithRole can change the result without touching
// the store's record.
Net::_tNetPlayerInfo myPlayer(const GameBox* b) {
    const CGameInfo* store = b ? b->gameInfo.get() : nullptr;
    if (store && store->netGameInfo)
        if (const Net::_tNetPlayerInfo* me = store->netGameInfo->getMyPlayerInfo())
            return *me;
    return Net::_tNetPlayerInfo();
}

bool iAmSinger(const GameBox* b) {
    const int32_t me = myPlayer(b).playerIdx;
    // Without the zero test, an id of 0 on both sides (no record of mine, an emptied singer entry)
    // would compare equal and make me the singer.
    return me != 0 && b && b->gameInfo && b->gameInfo->singerMicOrder.playerIdx == me;
}

void bothPrompts(const GameBox* b, const std::string& text, int lineCode) {
    codedRoomPrompt(b, lineCode, text);
    lobbyPrompt(b, text);
}

namespace {

// Cuts by bytes and always ends the field: with a size of 8, a 10-byte text gives 7 bytes and a
// terminator at index 7. The size must be at least 1, or size - 1 wraps round.
void copyCut(char* field, size_t size, const std::string& text) {
    const size_t n = std::min(text.size(), size - 1);
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

void showCount(const GameBox* b, int count) {
    if (IGuiRoomControl* control = boxgui::form(b, &IGuiApplication::getRoomControl))
        control->setUserCount(count);
    if (IGuiRoomHeader* header = boxgui::form(b, &IGuiApplication::getRoomHeader))
        header->setUserCount(count);
}

// A missing list counts as 0, so the forms then show 0.
int listCount(const GameBox* b) { return b && b->roomPlayerSearch ? int(b->roomPlayerSearch->size()) : 0; }

}  // namespace

void roomPrompt(const GameBox* b, const std::string& text) { codedRoomPrompt(b, 0, text); }

void codedRoomPrompt(const GameBox* b, int code, const std::string& text) {
    if (b && b->chat)
        b->chat->showPromptInfo(code, 0, kRoomChannel, "%s", text.c_str());
}

void lobbyPrompt(const GameBox* b, const std::string& text) {
    if (b && b->chat)
        b->chat->showLobbyPromptInfo("%s", text.c_str());
}

void messageBox(const GameBox* b, const std::string& text, const char* caption, int style, int kind, int last) {
    if (IGuiApplication* root = boxgui::appGui(b))
        root->showMessageBox(boxgui::ownerWindow(root), text.c_str(), caption, style, kind, last);
}

int32_t myRoomRole(const GameBox* b) {
    // Without a store the answer is 1005 rather than 0, a code that isStaffRole turns down.
    if (!b || !b->gameInfo)
        return kRoleNone;
    const Net::_tNetPlayerInfo me = myPlayer(b);
    return b->gameInfo->getPlayerRoomRole(b->gameInfo->getMyRoomInfo().roomIdx, me);
}

bool isStaffRole(int32_t role) {
    // The staff codes are not one range: 1000 to 1003 and 1008 count, while 1004 to 1007 lie
    // between them and do not. A plain greater-or-less test would let the wrong roles in.
    return role == kRoleOwner || role == kRoleDeputyOwner || role == kRoleHost || role == kRoleAssistant ||
           role == kRoleFamilyHead;
}

// A picture path of "a\b.png" becomes "a/b.png". The row's field is a fixed array, so a longer
// path is cut to fit.
void applyAvatarRule(const Net::_tNetRoomUserInfo& user, GuiRoomPlayerItem& row) {
    std::string avatar = user.pathText1;
    if (avatar.empty())
        avatar = user.isMale ? "man1.png" : "woman1.png";
    else
        std::replace(avatar.begin(), avatar.end(), '\\', '/');
    copyCut(row.pathText, sizeof row.pathText, avatar);
}

void putRoomUser(const GameBox* b, const Net::_tNetRoomUserInfo& user, bool add, bool avatarRule) {
    if (!b || !b->gameInfo)
        return;
    GuiRoomPlayerItem row{};
    b->gameInfo->makeGuiRoomPlayerItem(user, row);
    // Runs after the store has filled the row, because it overwrites the picture set there.
    if (avatarRule)
        applyAvatarRule(user, row);
    if (b->roomPlayerSearch) {
        IGuiRoomControl* control = boxgui::form(b, &IGuiApplication::getRoomControl);
        if (add)
            b->roomPlayerSearch->addOrUpdate(row.userId, row, control);
        else
            b->roomPlayerSearch->update(row.userId, row, control);
    }
    // The count is read back from the list, not raised by one, because this call may only update a
    // row.
    showCount(b, listCount(b));
    // Done even when there is no list, so the store learns of the user either way.
    b->gameInfo->updateRoomUserPlayer(user);
}

void dropRoomUser(const GameBox* b, int32_t userId) {
    if (b && b->roomPlayerSearch)
        b->roomPlayerSearch->remove(userId, boxgui::form(b, &IGuiApplication::getRoomControl));
    showCount(b, listCount(b));
    // Erasing a user who has no stamp does nothing.
    if (b && b->gameInfo)
        b->gameInfo->userStamps.erase(userId);
}

void clearRoomUsers(const GameBox* b) {
    if (b && b->roomPlayerSearch)
        b->roomPlayerSearch->clearAll(boxgui::form(b, &IGuiApplication::getRoomControl));
    showCount(b, 0);
    if (b && b->gameInfo)
        b->gameInfo->userStamps.clear();
}

void announceDeparture(int32_t userId) {
    CTransactionEventEx leave(TRANS_EVT_PLAYER_LEAVE_ROOM);
    leave.data.writeInt(userId);
}

RoomMemberEntry memberEntryOf(const Net::_tNetRoomMemberInfo& m, const Net::_tNetPlayerInfo* known) {
    RoomMemberEntry e;
    e.avatar = m.pathText1;
    e.userId = m.playerIdx;
    e.nickName = m.nickName;
    e.roomRole = m.roomRole;
    // The entry's in-lobby flag is not a family: that comes from the member's
    // own record.
    e.isFamily = known && known->familyIdx != 0;
    e.isMale = m.isMale;
    return e;
}

// The known record's picture is read up to the field's size at most, so a field filled to its last
// byte without a terminator is not read past its end.
RoomApplyEntry applyEntryOf(const Net::_tNetRoomApplyInfo& a, const Net::_tNetPlayerInfo* known) {
    RoomApplyEntry e;
    e.userId = a.playerIdx;
    e.nickName = a.nickName;
    e.level = a.userByte;
    e.isMale = a.isMale;
    // The entry's text is the application's own (its date), not a picture.
    if (known)
        e.avatar = std::string(known->pathText1, strnlen(known->pathText1, sizeof known->pathText1));
    return e;
}

const Net::_tNetPlayerInfo* knownPlayer(const GameBox* b, int32_t userId) {
    return b && b->gameInfo ? b->gameInfo->findPlayer(userId) : nullptr;
}

RoomApplyEntry blackEntryOf(const Net::_tNetRoomBlackInfo& black) {
    RoomApplyEntry e;
    e.userId = black.playerIdx;
    e.nickName = black.nickName;
    e.level = black.userByte;
    e.isMale = black.isMale;
    // Here the picture is in the record itself, so no stored player is needed, unlike for an
    // application.
    e.avatar = black.pathText1;
    return e;
}

CRoomManageData managerRowOf(const GameBox* b, const Net::_tNetRoomUserInfo& manager, bool avatarRule) {
    CRoomManageData row{};
    b->gameInfo->makeGuiRoomManagerItem(manager, row);
    if (avatarRule)
        applyAvatarRule(manager, row);
    return row;
}

void showUserStamp(const GameBox* b, int32_t userId) {
    IGuiRoomControl* control = boxgui::form(b, &IGuiApplication::getRoomControl);
    if (!control || !b->gameInfo)
        return;
    const auto stamp = b->gameInfo->userStamps.find(userId);
    // The form gets a pointer into the store's map. That entry goes away in dropRoomUser and
    // clearRoomUsers, so the pointer must not be used after them.
    if (stamp != b->gameInfo->userStamps.end())
        control->setUserStamp(&stamp->second, userId);
}

Net::_tNetPlayerInfo myRecordWithRole(const GameBox* b, const Net::_tNetRoomUserInfo& manager,
                                      bool memberOfThisRoom) {
    // The changes below go into a copy; the store's own record keeps its old role and VIP values.
    Net::_tNetPlayerInfo me = myPlayer(b);
    me.roomRole = manager.roomRole;
    me.vipLevel = manager.vipLevel;
    me.isVip = manager.isVip;
    if (memberOfThisRoom && b && b->gameInfo)
        me.roleRoomIdx = b->gameInfo->getMyRoomInfo().roomIdx;
    return me;
}

void announceMemberStatistics(int value1, int value2, int value3, int value4) {
    CTransactionEventEx statistics(TRANS_EVT_STATISTICS_ROOM_MEMBER);
    // Written in argument order, so a reader of the event must take the four numbers in that
    // order.
    for (int v : {value1, value2, value3, value4})
        statistics.data.writeInt(v);
}

bool roleChangeAccepted(const GameBox* b, int result, const std::string& text, const std::string& notice) {
    // The plug-in's line for the user is its notice text, on success and on
    // failure alike; its message text stands in when there is none.
    roomPrompt(b, notice.empty() ? text : notice);
    // True also promises a box with a store, so the caller can use both without testing again.
    return result == 0 && b && b->gameInfo;
}

void showMemberRole(const GameBox* b, int userId, int roleCode) {
    if (IGuiRoomManager* manager = boxgui::form(b, &IGuiApplication::getRoomManager))
        manager->setMemberRole(userId, roleCode);
}

bool clearKicked(const GameBox* b, int result, const std::string& text, int userId) {
    // Any code but 0 is a refusal, and the queue row and flags then stay as they were.
    if (result != 0) {
        roomPrompt(b, text);
        return false;
    }
    IGuiRoomControl* control = boxgui::form(b, &IGuiApplication::getRoomControl);
    if (control)
        control->removeMicOrderRow(userId, false);
    // The row goes for whoever was kicked, but the flag and the indicators are mine and change
    // only when the id is mine.
    if (userId == myPlayer(b).playerIdx) {
        if (b && b->gameInfo)
            b->gameInfo->inMicOrder = false;
        if (control)
            control->setInMicOrder(false);
        if (IGuiStage* stage = boxgui::form(b, &IGuiApplication::getStage))
            stage->setInMicOrder(false);
    }
    // True means the kick was done, not that it was me.
    return true;
}

void showChatBan(const GameBox* b, int userId, const std::string& name) {
    char line[1024];
    // The line is cut at 1023 bytes if the name is very long. The five minutes are fixed text, not
    // a value from the answer.
    std::snprintf(line, sizeof line, "用户%s(%d)被管理员禁言5分钟。", name.c_str(), userId);
    roomPrompt(b, line);
}

void blackListAnswered(const GameBox* b, int result, const std::string& text) {
    if (result != 0) {
        roomPrompt(b, text);
        if (IGuiRoomManager* manager = boxgui::form(b, &IGuiApplication::getRoomManager))
            manager->blackListActionFailed();
        return;
    }
    // The form's list is not patched here; it needs the new list this request asks for.
    if (b && b->net)
        b->net->getRoomBlackList();
}

void showNoticeMarkup(const GameBox* b, const std::string& notice) {
    std::string text = notice;
    // Escaping must come before the markup is built, or the tags themselves would be escaped. A
    // text of "a<b" goes in as "a&lt;b".
    escapeXmlText(text);
    std::string markup;
    CChat::beginMsg(markup);
    CChat::appendTxt(markup, "1", "ff545454", text);
    markup += "</msg>\n";
    if (IGuiRoomNotice* form = boxgui::form(b, &IGuiApplication::getRoomNotice))
        form->showMarkup(markup.c_str());
}

}  // namespace rooms
