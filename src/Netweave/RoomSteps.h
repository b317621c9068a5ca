// The room's transaction steps that the commands and the room handlers share:
// the room-exit report, the own-leave wait, the room-information reply and
// the room login's completion.
#pragma once

#include "Steps.h"
#include "ThingsManage.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ac {
namespace room {

// Waits (kind 78) until my own leave notice arrives.
void OwnLeaveWait(CBaseTransaction& v, CParamManage* p);
// The room stay ends for this client: block {code[, other id]}.
void RoomExitReport(CBaseTransaction& v, CParamManage* p);
// Reply kind 75: my room entry.
void EnterRoomReply(CBaseTransaction& v, CParamManage* p);
// Reply kind 76: the room information of the room login.
void RecvRoomAllInfo(CBaseTransaction& v, CParamManage* p);
// Asks for the room information again after a time-out (twice at most).
void RetryRoomAllInfo(CBaseTransaction& v, CParamManage* p);
// Reports the room login and sets the room session up.
void OnLoginRoomEnd(CBaseTransaction& v, CParamManage* p);
// Reply kind 30 of the room login: the room's record.
void RoomRecordReply(CBaseTransaction& v, CParamManage* p);
// Reply kind 77: the settings panel.
void PanelInfoReply(CBaseTransaction& v, CParamManage* p);

// Reply checks of the room commands.
void ReplyCheckIdCode(CBaseTransaction& v, CParamManage* p);
void ReplyCheckFailCode(CBaseTransaction& v, CParamManage* p);
void ReplyCheckIdFlagCode(CBaseTransaction& v, CParamManage* p);
void ReplyCheckCodeSkip(CBaseTransaction& v, CParamManage* p);
void ReplyCheckCode(CBaseTransaction& v, CParamManage* p);
void ReplyWaitForId(CBaseTransaction& v, CParamManage* p);

// Registers the room's reply and notice handlers (done at load; tests that
// replaced handlers call it again).
void RegisterRoomHandlers();

// The retry counter of the room information, shared by all room logins.
extern int g_roomAllInfoRetries;

}  // namespace room
}  // namespace ac
