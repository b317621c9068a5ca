// The room's transaction steps that the commands and the room handlers share:
// the room-exit report, the own-leave wait, the room-information reply and
// the room login's completion. A step that reads a reply takes its form and
// runs as OnKind<kind, step> (Replies.h).
#pragma once

#include "ReplyNames.h"
#include "DataManage.h"
#include "Steps.h"
#include "ThingsManage.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace ac {
namespace room {

// A fixed text field up to its NUL.
inline std::string FixedText(const char* f, size_t n) { return std::string(f, strnlen(f, n)); }
// A user's room role and the room it holds in, from his record's texts.
inline int32_t RoleCodeOf(const UserRecord& u) {
    return std::atoi(FixedText(u.data.roleCodeText, sizeof(u.data.roleCodeText)).c_str());
}
inline int32_t RoleRoomOf(const UserRecord& u) {
    return std::atoi(FixedText(u.data.roleRoomText, sizeof(u.data.roleRoomText)).c_str());
}

// Waits (kind 78) until my own leave notice arrives.
void OwnLeaveWait(CBaseTransaction& v, const reply::User& r, CParamManage* own);
// The room stay ends for this client: block {code[, other id]}.
void RoomExitReport(CBaseTransaction& v, CParamManage* p);
// Reply kind 75: my room entry.
void EnterRoomReply(CBaseTransaction& v, const reply::EnterRoom& r, CParamManage* own);
// Reply kind 76: the room information of the room login.
void RecvRoomAllInfo(CBaseTransaction& v, const reply::RoomAllInfo& r, CParamManage* own);
// Asks for the room information again after a time-out (twice at most).
void RetryRoomAllInfo(CBaseTransaction& v, CParamManage* p);
// Reports the room login and sets the room session up.
void OnLoginRoomEnd(CBaseTransaction& v, CParamManage* p);
// Reply kind 30 of the room login: the room's record.
void RoomRecordReply(CBaseTransaction& v, const reply::RoomInfo& r, CParamManage* own);
// Reply kind 77: the settings panel.
void PanelInfoReply(CBaseTransaction& v, const reply::PanelInfo& r, CParamManage* own);

// Reply checks of the room commands.
void ReplyCheckIdCode(CBaseTransaction& v, const reply::IdResult& r, CParamManage* own);
void ReplyCheckFailCode(CBaseTransaction& v, const reply::FailCode& r, CParamManage* own);
void ReplyCheckIdFlagCode(CBaseTransaction& v, const reply::Invite& r, CParamManage* own);
void ReplyCheckCodeSkip(CBaseTransaction& v, const reply::RoleReply& r, CParamManage* own);
void ReplyCheckCode(CBaseTransaction& v, const reply::Result& r, CParamManage* own);
void ReplyWaitForId(CBaseTransaction& v, const reply::User& r, CParamManage* own);

// Registers the room's reply and notice handlers (done at load; tests that
// replaced handlers call it again); the handlers of managing a room are
// registered by the second, which the first calls.
void RegisterRoomHandlers();
void RegisterRoomManageHandlers();

// The retry counter of the room information, shared by all room logins.
extern int g_roomAllInfoRetries;

}  // namespace room
}  // namespace ac
