// Request steps that manage the room: powers, the black list, kicks and
// bans, invitations, gifts and income, private microphones.
#include "GameApp.h"
#include "INet.h"
#include "MngStr.h"
#include "Net/RequestCommon.h"

#include <cstdio>

namespace ac {

using namespace req;

void CMngRequest::SetRoomPower(CBaseTransaction& v, CParamManage* p) {
    Int(p);  // not used
    const int32_t id = Int(p);
    const int32_t role = Int(p);
    int rc;
    switch (role) {
        case 1001: rc = R().SetRoomSubHost(id, id); break;
        case 1002: rc = R().SetRoomPeside(id, id); break;
        case 1003: rc = R().SetRoomPesideAssistant(id, id); break;
        case 1004: rc = R().SetRoomMember(id, id); break;
        case 1005: rc = id == D().myUserId ? R().ExitRoomMember() : R().UnchainMember(id, id); break;
        case 1000:
        case 1007:
        case 1008: v.SetResult(124); return;
        default: return;
    }
    Refused(v, rc, -42);
}

void CMngRequest::AddDelBlack(CBaseTransaction& v, CParamManage* p) {
    const int32_t user = Int(p);
    const uint8_t operation = Byte(p);
    const RoomSources& s = D().roomSources;
    if (operation == 1 && s.inRoomBlackList && s.inRoomBlackList(user)) {
        CMngStr::GetInstance().targetId = user;
        v.SetResult(133);
        return;
    }
    if (R().AddDelBlack(user, operation != 0 ? 1 : 0) != 0) {
        v.SetResult(131);
        return;
    }
    CParamManage own;
    if (p)
        own.AttachFilled(p->Base(), p->Capacity(), p->Capacity());
    v.PopStep();
    v.PushWait(GetHandler(HandlerId::OnAddDelBlack), View::Net, kReplyAddDelBlack, p ? &own : nullptr, false);
}

void CMngRequest::ForbidUserIp(CBaseTransaction& v, CParamManage* p) { Refused(v, R().ForbidUserIp(Int(p)), -59); }

void CMngRequest::CrownKickoutSomeOne(CBaseTransaction&, CParamManage* p) {
    if (!p)
        return;
    R().CrownKickoutSomeOne(Int(p));
}

void CMngRequest::KickUserByIp(CBaseTransaction& v, CParamManage* p) { Refused(v, R().KickUserByIp(Int(p)), -48); }

void CMngRequest::KickUserByMac(CBaseTransaction& v, CParamManage* p) {
    Refused(v, R().KickUserByMac(Int(p)), -47);
}

void CMngRequest::InviteJoinRoom(CBaseTransaction& v, CParamManage* p) {
    const int32_t user = Int(p);
    Refused(v, R().InviteJoinRoom(user, user), -43);
}

void CMngRequest::ReInviteJoinRoom(CBaseTransaction& v, CParamManage* p) {
    Refused(v, R().ReInviteJoinRoom(static_cast<char>(Byte(p))), -44);
}

void CMngRequest::GetGiftSend(CBaseTransaction& v, CParamManage*) { Refused(v, R().GetGiftSend(), -45); }

void CMngRequest::GetGiftRecv(CBaseTransaction& v, CParamManage*) { Refused(v, R().GetGiftRecv(), -46); }

void CMngRequest::GetRoomIncome(CBaseTransaction& v, CParamManage*) {
    if (Failed(v))
        return;
    R().GetRoomIncome();
}

void CMngRequest::ShowRoomGetIncome(CBaseTransaction& v, CParamManage*) {
    if (Failed(v))
        return;
    R().ShowRoomGetIncome();
}

void CMngRequest::ShowRoomIncome(CBaseTransaction& v, CParamManage*) {
    if (Failed(v))
        return;
    R().ShowRoomIncome();
}

void CMngRequest::SetOnMicTemainTime(CBaseTransaction& v, CParamManage* p) {
    const int32_t seconds = Int(p);
    const int32_t user = Int(p);
    LOG_AT(LOG_INFO, "set on mic time(%d) by idx(%d).", seconds, user);
    uint8_t block[4];
    CParamManage target;
    target.AttachWrite(block, sizeof(block));
    target.WriteInt(static_cast<uint32_t>(user));
    v.PopStep();
    v.PushWait(GetHandler(HandlerId::OnSetOnMicTemainTime), View::Net, kReplySetOnMicTime, &target, false);
    Refused(v, R().SetOnMicTemainTime(user, seconds), -49);
}

void CMngRequest::OpenPrivateMic(CBaseTransaction&, CParamManage* p) {
    if (!p)
        return;
    const int32_t type = Int(p);
    LOG_AT(LOG_INFO, "open private mic, type:%d", type);
    R().OpenPrivateMic(type == 2 ? 2 : 1);
}

void CMngRequest::ClosePrivateMic(CBaseTransaction&, CParamManage*) { R().ClosePrivateMic(); }

void CMngRequest::ClosedPrivateMic(CBaseTransaction&, CParamManage* p) {
    if (!p)
        return;
    R().ClosedPrivateMic(Int(p));
}

void CMngRequest::RequestWatchPrivateMic(CBaseTransaction&, CParamManage* p) {
    if (!p)
        return;
    R().RequestWatchPrivateMic(Int(p));
}

void CMngRequest::ResponseWatchPrivateMic(CBaseTransaction&, CParamManage* p) {
    if (!p)
        return;
    const int32_t user = Int(p);
    const int32_t answer = Int(p);
    R().ResponseWatchPrivateMic(answer == 1 ? 0 : -1, user);
}

void CMngRequest::InviteWatchPrivateMic(CBaseTransaction&, CParamManage* p) {
    if (!p)
        return;
    const std::vector<int32_t> ids = ReadList<int32_t>(p);
    R().InviteWatchPrivateMic(static_cast<int>(ids.size()), ids.data());
}

void CMngRequest::ResponseInviteWatchPrivateMic(CBaseTransaction&, CParamManage* p) {
    if (!p)
        return;
    const int32_t user = Int(p);
    const int32_t answer = Int(p);
    R().ResponseInviteWatchPrivateMic(answer == 1 ? 0 : -1, user);
}

}  // namespace ac
