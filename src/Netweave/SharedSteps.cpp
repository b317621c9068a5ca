#include "SharedSteps.h"

#include "HandlerTable.h"
#include "Replies.h"

#include <cstring>

namespace ac {

namespace {
SharedStepSources g_sources;
}

void SetSharedStepSources(const SharedStepSources& sources) { g_sources = sources; }

void PauseStep(CBaseTransaction& view, CParamManage*) {
    view.PopStep();
    view.PushWait(nullptr, View::Net, kReplyPause, nullptr, false);
    view.SetTimeOutLeft(3);
}

void RefreshRoomGroupsStep(CBaseTransaction& view, CParamManage*) {
    if (!g_sources.groupVersionChanged || !g_sources.groupVersionChanged())
        return;
    if (g_sources.clearRoomGroups)
        g_sources.clearRoomGroups();
    view.PopStep();
    view.PushWait(GetHandler(HandlerId::GroupInfoReply), View::Net, kReplyGroupInfo, nullptr, false);
    view.PushCall(GetHandler(HandlerId::GroupInfoRequest), View::Request, nullptr);
}

void QueryUserLocationStep(CBaseTransaction& view, CParamManage* params) {
    if (!params)
        return;
    const int32_t user = params->ReadInt();
    if (view.GetState() != kStepCallNew || view.GetResult() != 0)
        return;
    if (g_sources.userLocationKnown && g_sources.userLocationKnown(user))
        return;
    // The bytes read so far: the user id.
    CParamManage read;
    read.AttachFilled(params->Base(), params->Used(), params->Used());
    view.PushWait(GetHandler(HandlerId::LocationReply), View::Net, kReplyFriendLocation, &read, false);
    view.PushCall(GetHandler(HandlerId::LocationRequest), View::Request, &read);
}

void CrownKickoutReplyStep(CBaseTransaction& view, const reply::CrownKickout& reply, CParamManage* params) {
    const int32_t ret = reply.result;
    const int32_t a = reply.used;
    const int32_t b = reply.total;
    const int32_t replyUser = reply.user;
    const int32_t ownUser = params ? params->ReadInt() : 0;
    if (replyUser != ownUser) {
        view.WaitAgain();  // the reply was for another kick-out
        return;
    }
    switch (ret) {
        case -2: view.SetResult(170); break;  // VIP_KICK_OUT_ROOM_TIME
        case -1: view.SetResult(169); break;  // VIP_KICK_OUT_ROOM_PERMISSIONS
        case 0: {
            uint8_t* block = view.GetParamBlock();
            CTransactionAdd* t = view.Current();
            if (block && t && t->ParamBlockSize() >= 8) {
                std::memcpy(block, &a, 4);
                std::memcpy(block + 4, &b, 4);
            }
            break;
        }
        default: break;
    }
}

}  // namespace ac
