// What both room kinds do with the room's people: the room-user list with
// its counts and the store's players, departures offered to the
// transactions, the prompts and boxes of the member, role, kick and settings answers, and my
// own role in the room. Free functions on the game box; each skips what the
// box lacks (no store, no chat, no form). Main thread only.
#pragma once

#include "machine/GameBox.h"

#include "Netweave/INet.h"

#include <cstdint>
#include <string>

struct GuiRoomPlayerItem;
struct RoomApplyEntry;
struct RoomMemberEntry;

namespace rooms {

// Room role codes.
enum RoomRole : int32_t {
    kRoleOwner = 1000,
    kRoleDeputyOwner = 1001,
    kRoleHost = 1002,
    kRoleAssistant = 1003,
    kRoleMember = 1004,
    kRoleNone = 1005,
    kRoleGuest = 1006,
    kRoleGameManager = 1007,
    kRoleFamilyHead = 1008,
};
// The room chat's channel.
constexpr int kRoomChannel = 2;
// The user id of the room's public channel (never a user of the chat form).
constexpr int32_t kPublicChannelUser = -2;

// A copy of my player record (an empty one without the network's data).
Net::_tNetPlayerInfo myPlayer(const GameBox* box);
// Whether I am the current singer of my room (a user id of 0 never is).
bool iAmSinger(const GameBox* box);

// ---- prompts and boxes ----
// The room notice on the notice form, its text escaped for the form's
// markup (a '<' or '&' of the server's text stays text).
void showNoticeMarkup(const GameBox* box, const std::string& notice);
// System prompts in both chats (the room's first, with the line code); the
// room's and the lobby's alone are the two below. A text is shown as it
// stands, never read as a format.
void bothPrompts(const GameBox* box, const std::string& text, int lineCode = 0);
// The text as it stands, in the room chat; with a message code; in the lobby chat.
void roomPrompt(const GameBox* box, const std::string& text);
void codedRoomPrompt(const GameBox* box, int code, const std::string& text);
void lobbyPrompt(const GameBox* box, const std::string& text);
// A message box of the application's GUI root (skipped without one).
void messageBox(const GameBox* box, const std::string& text, const char* caption, int style, int kind,
                int last = 10);

// ---- me ----
// My role in the room I am in (no role without the store).
int32_t myRoomRole(const GameBox* box);
// Whether the role is one of the staff's (owner, deputy, host, assistant, family head).
bool isStaffRole(int32_t role);

// ---- the room-user list ----
// Hundred-seat rooms: the record's avatar with forward slashes, or the
// default picture by sex when it has none.
void applyAvatarRule(const Net::_tNetRoomUserInfo& user, GuiRoomPlayerItem& row);
// The user's row into the room-user list (added or updated), the count on
// the room-control form and the header, the store's player in step.
void putRoomUser(const GameBox* box, const Net::_tNetRoomUserInfo& user, bool add, bool avatarRule);
// The user out of the list, the count shown, his stamp dropped.
void dropRoomUser(const GameBox* box, int32_t userId);
// The list emptied, 0 shown, every stamp dropped.
void clearRoomUsers(const GameBox* box);

// ---- departures ----
// A departure offered to the waiting transactions.
void announceDeparture(int32_t userId);

// ---- managers and members ----
// The plug-in's member, application and black-list records as the
// room-manager form's entries. The member's family flag and the applicant's
// picture are not in the plug-in's entries: they come from the user's record
// when the store holds one (`known`, may be null).
RoomMemberEntry memberEntryOf(const Net::_tNetRoomMemberInfo& member, const Net::_tNetPlayerInfo* known = nullptr);
RoomApplyEntry applyEntryOf(const Net::_tNetRoomApplyInfo& application,
                            const Net::_tNetPlayerInfo* known = nullptr);
// The store's record of a user, null when it holds none.
const Net::_tNetPlayerInfo* knownPlayer(const GameBox* box, int32_t userId);
RoomApplyEntry blackEntryOf(const Net::_tNetRoomBlackInfo& black);
// A manager's row (the store must exist), with the hundred-seat room's
// avatar rule when asked; the stamp placed on the user shown on his row.
CRoomManageData managerRowOf(const GameBox* box, const Net::_tNetRoomUserInfo& manager, bool avatarRule);
void showUserStamp(const GameBox* box, int32_t userId);
// A manager's record is mine: my panels refreshed from a copy of my record
// with the record's role and VIP values (and this room as my member room
// when asked).
Net::_tNetPlayerInfo myRecordWithRole(const GameBox* box, const Net::_tNetRoomUserInfo& manager,
                                      bool memberOfThisRoom);
// The member statistics offered to the waiting transactions.
void announceMemberStatistics(int value1, int value2, int value3, int value4);
// The role-change answer's prompt (the notice text, refused or done; the
// message text when the notice is empty); true when it was done and the store
// exists. The new role on the room-manager form.
bool roleChangeAccepted(const GameBox* box, int result, const std::string& text, const std::string& notice);
void showMemberRole(const GameBox* box, int userId, int roleCode);

// ---- kicks, bans and mutes ----
// A kick's answer: the server's text when refused (false); else the kicked
// user's queue row taken out and, when it is me, my queue flag and both
// queue indicators cleared.
bool clearKicked(const GameBox* box, int result, const std::string& text, int userId);
// A chat ban's broadcast line.
void showChatBan(const GameBox* box, int userId, const std::string& name);
// A black-list change answered: refused, the server's text and the form told;
// done, the whole list asked for again.
void blackListAnswered(const GameBox* box, int result, const std::string& text);

// ---- settings and invitations ----
// The room-icon upload's query: the configured address part, then the room
// id and the login token (percent-encoded).
std::string roomIconQuery(const std::string& objectName, int32_t roomId, const std::string& token);

}  // namespace rooms
