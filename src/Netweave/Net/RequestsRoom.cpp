// Request steps of the room: entering, the room information and panel,
// chat and notices, scores and songs, games.
#include "GameApp.h"
#include "INet.h"
#include "MngStr.h"
#include "Net/RequestCommon.h"

#include <cstdio>

namespace ac {

using namespace req;

void CMngRequest::SendChatToRoom(CBaseTransaction& v, CParamManage* p) {
    const Text t = ReadText(p);
    Refused(v, R().SendChatToRoom(t.text.c_str(), t.length), -8);
}

void CMngRequest::SendRoomNotice(CBaseTransaction& v, CParamManage* p) {
    const Text t = ReadText(p);
    // My user number (10 bytes and a NUL), my name (64 bytes), the text.
    std::vector<char> block = namedBlock(t, 75, true);
    Refused(v, R().SendRoomNotice(block.data(), t.length + 75), -11);
}

void CMngRequest::ConfirmToken(CBaseTransaction& v, CParamManage*) {
    if (Failed(v))
        return;
    if (R().ConfirmToken() != 0) {
        LOG_AT(LOG_ERROR, "re token is 0.");
        v.SetResult(25);
    }
}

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

void CMngRequest::SendSongRemnantsTime(CBaseTransaction&, CParamManage* p) {
    R().SendSongRemnantsTime(static_cast<short>(Int(p)));
}

void CMngRequest::SendPcData(CBaseTransaction&, CParamManage* p) {
    const Text t = ReadText(p);
    LOG_AT(LOG_INFO, "%s", t.text.c_str());
    R().SendPcData(t.text.c_str(), t.length);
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
