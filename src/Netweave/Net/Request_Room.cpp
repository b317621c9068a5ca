// Room request steps: entering, room information, management, microphones,
// gifts and games.
#include "GameApp.h"
#include "INet.h"
#include "MngStr.h"
#include "Net/RequestCommon.h"

namespace ac {

using namespace req;

void CMngRequest::EnterRoom(CBaseTransaction& v, CParamManage* p) {
    if (Failed(v))
        return;
    if (D().roomId == 0) {
        LOG_AT(LOG_ERROR, "get login room id is 0.");
        v.SetResult(-5);
        return;
    }
    if (!R().IsTokenLoginRoom()) {
        // Confirm the token first; this step runs again after its reply.
        v.PushWait(GetHandler(HandlerId::OnConfirmToken), View::Net, kReplyConfirmToken, nullptr, false);
        v.PushCall(&CMngRequest::ConfirmToken, View::Request, nullptr);
        return;
    }
    const int32_t room = Int(p);
    const Text password = ReadText(p);
    if (password.text.empty())
        LOG_AT(LOG_INFO, "enter room [%d][%d][NULL].", room, 0);
    else
        LOG_AT(LOG_INFO, "enter room [%d][%d].", room, static_cast<int>(password.text.size()));
    if (R().EnterRoom(room, room, password.text.c_str(), 0) != 0) {
        LOG_AT(LOG_ERROR, "re enter room is 0.");
        v.SetResult(27);
    }
}

void CMngRequest::GetRoomAllInfomation(CBaseTransaction& v, CParamManage* p) {
    if (Failed(v))
        return;
    const int32_t room = Int(p);
    if (!R().IsTokenLoginRoom()) {
        LOG_AT(LOG_ERROR, "when get room all is not token.");
        v.SetResult(-41);
    }
    if (R().GetRoomAllInfomation(room) != 0) {
        LOG_AT(LOG_ERROR, "re get room all is 0.");
        if (v.GetResult() == 0)
            v.SetResult(27);
    }
}

void CMngRequest::GetRoomPanelInfo(CBaseTransaction& v, CParamManage* p) {
    if (Failed(v))
        return;
    const int32_t room = p ? Int(p) : D().roomId;
    if (!R().IsTokenLoginRoom()) {
        LOG_AT(LOG_ERROR, "when get room panel is not token.");
        v.SetResult(-41);
    }
    if (R().GetRoomPanelInfo(room) != 0) {
        LOG_AT(LOG_ERROR, "re get room panel is 0.");
        if (v.GetResult() == 0)
            v.SetResult(27);
    }
}

void CMngRequest::RoomScore(CBaseTransaction& v, CParamManage* p) {
    if (Failed(v))
        return;
    char block[28] = {};
    if (p)
        p->Read(block, 1, sizeof(block));
    LOG_AT(LOG_INFO, "send sing score");
    if (!R().IsTokenLoginRoom())
        v.SetResult(-41);
    R().RoomScore(block, sizeof(block));
}

void CMngRequest::RoomKickSomeOne(CBaseTransaction&, CParamManage* p) {
    const int32_t user = Int(p);
    if (R().RoomKickSomeOne(user) == 0) {
        D().moderationIds.push_back(user);
        return;
    }
    if (Net::INetListener* l = GetListener())
        l->onKickoutRoom(1, CMngStr::GetInstance().GetMsg(nullptr, 95), user, std::string());
}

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

void CMngRequest::SendSongRemnantsTime(CBaseTransaction&, CParamManage* p) {
    R().SendSongRemnantsTime(static_cast<short>(Int(p)));
}

void CMngRequest::SendPcData(CBaseTransaction&, CParamManage* p) {
    const Text t = ReadText(p);
    LOG_AT(LOG_INFO, "%s", t.text.c_str());
    R().SendPcData(t.text.c_str(), t.length);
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

void CMngRequest::UpdateSong(CBaseTransaction&, CParamManage* p) { R().UpdateSong(Int(p)); }

void CMngRequest::SingerScores(CBaseTransaction&, CParamManage* p) {
    const int32_t n = Int(p);
    const std::vector<int16_t> scores = ReadList<int16_t>(p);
    R().SingerScores(n, scores.data(), static_cast<int>(scores.size()));
}

void CMngRequest::SendGameHandle(CBaseTransaction&, CParamManage* p) {
    const int32_t n = Int(p);
    const std::vector<uint8_t> bytes = ReadList<uint8_t>(p);
    R().sendGameHandle(n, reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()));
}

void CMngRequest::SetDiceNum(CBaseTransaction&, CParamManage* p) { R().setDiceNum(Int(p)); }

void CMngRequest::DiceStart(CBaseTransaction&, CParamManage*) { R().diceStart(); }

void CMngRequest::DiceOpen(CBaseTransaction&, CParamManage*) { R().diceOpen(); }

void CMngRequest::Uploss(CBaseTransaction&, CParamManage* p) { R().uploss(static_cast<char>(Byte(p))); }

void CMngRequest::GetKtvRoomInfo(CBaseTransaction&, CParamManage* p) { R().getKtvRoomInfo(Int(p)); }

}  // namespace ac
