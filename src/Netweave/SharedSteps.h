// Step handlers that several command and listener flows push.
#pragma once

#include "ReplyNames.h"
#include "ThingsManage.h"

namespace ac {

// UI view, no parameters: waits 3 s (the transaction's time-out must be set).
void PauseStep(CBaseTransaction& view, CParamManage* params);
// Data view, no parameters: fetches the room groups again when the lobby's
// group version changed.
void RefreshRoomGroupsStep(CBaseTransaction& view, CParamManage* params);
// Data view, int user id: asks for the user's location unless his record
// already has it.
void QueryUserLocationStep(CBaseTransaction& view, CParamManage* params);
// Network view waiting for kind 99, int user id: the crown kick-out reply.
void CrownKickoutReplyStep(CBaseTransaction& view, const reply::CrownKickout& reply, CParamManage* params);

// What the refresh and location steps ask of the session store and the
// server list; registered by them. Unset answers: versions equal, location
// unknown.
struct SharedStepSources {
    // The current lobby's room-group version differs between the session
    // store and the server list.
    bool (*groupVersionChanged)() = nullptr;
    // Empties the server list's two room-group tables.
    void (*clearRoomGroups)() = nullptr;
    // The user is known and his record's second byte is 2.
    bool (*userLocationKnown)(int32_t userId) = nullptr;
};
void SetSharedStepSources(const SharedStepSources& sources);

}  // namespace ac
