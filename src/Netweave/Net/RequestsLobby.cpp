// Request steps of the lobby about me, other users, friends and the black
// list: the lobby login, user information, hidden states, nickname and avatar.
#include "MachineInfo.h"
#include "Net/RequestCommon.h"
#include "Wirekit/RequestTypes.h"

#include <cstdio>

namespace ac {

using namespace req;

static_assert(sizeof(PendingAvatar) == sizeof(ResultData_Avatar_Updata), "avatar block");

void CMngRequest::LoginLobby(CBaseTransaction& v, CParamManage* p) {
    if (Failed(v))
        return;
    const int32_t mode = Int(p);
    int rc;
    if (mode == 0) {
        LOG_AT(LOG_INFO, "login lobby");
        rc = R().LoginLobby(macText());
    } else if (mode == 1) {
        LOG_AT(LOG_INFO, "login lobby auto the roon id is %d", D().roomId);
        rc = R().LoginLobbyAuto(macText(), D().roomId);
    } else {
        return;
    }
    Refused(v, rc, 17);
}

void CMngRequest::GetPartInfo(CBaseTransaction& v, CParamManage*) {
    if (Failed(v))
        return;
    const int32_t me = D().myUserId;
    if (me == 0) {
        v.SetResult(-17);
        return;
    }
    Refused(v, R().GetPartInfo(me, me), -18);
}

void CMngRequest::GetUserInfo(CBaseTransaction& v, CParamManage* p) {
    if (Failed(v))
        return;
    const std::vector<int32_t> ids = ReadList<int32_t>(p);
    LOG_AT(LOG_INFO, "get %d users info from server", static_cast<int>(ids.size()));
    Refused(v, R().GetUserInfo(ids.data(), static_cast<int>(ids.size())), -16);
}

void CMngRequest::GetUserHideInfo(CBaseTransaction& v, CParamManage* p) {
    if (Failed(v))
        return;
    const std::vector<int32_t> ids = ReadList<int32_t>(p);
    LOG_AT(LOG_INFO, "get %d users hide info from server", static_cast<int>(ids.size()));
    Refused(v, R().GetUserHideInfo(ids.data(), static_cast<int>(ids.size())), -16);
}

void CMngRequest::ChangeUserHideInfo(CBaseTransaction& v, CParamManage* p) {
    if (Failed(v))
        return;
    Refused(v, R().ChangeUserHideInfo(static_cast<char>(Byte(p))), 149);
}

void CMngRequest::ChangeUserDefaultHideInfo(CBaseTransaction& v, CParamManage* p) {
    if (Failed(v))
        return;
    Refused(v, R().ChangeUserDefaultHideInfo(static_cast<char>(Byte(p))), 149);
}

void CMngRequest::AddFriend(CBaseTransaction& v, CParamManage* p) {
    if (Failed(v))
        return;
    Refused(v, R().AddFriend(Int(p)), 34);
}

void CMngRequest::ApplyAddFriend(CBaseTransaction& v, CParamManage* p) {
    if (Failed(v))
        return;
    const int32_t user = Int(p);
    const int32_t answer = Int(p);
    char flag = 0;
    if (answer == 1) {
        UserRecord record;
        if (D().GetUser(record, user)) {
            record.friendRequest = 0;
            D().SetUser(record);
        }
    } else if (answer == 2) {
        flag = 1;
    } else if (answer == 3) {
        return;
    }
    // The wait takes this step's own parameters (kept until the step returns).
    CParamManage own;
    if (p)
        own.AttachFilled(p->Base(), p->Capacity(), p->Capacity());
    v.PopStep();
    v.PushWait(GetHandler(HandlerId::RecvAddFriendNotice), View::Net, kReplyAddFriendNotice, p ? &own : nullptr,
               false);
    Refused(v, R().ApplyAddFriend(user, flag), flag == 1 ? 41 : 38);
}

void CMngRequest::AddBlack(CBaseTransaction& v, CParamManage* p) {
    if (Failed(v))
        return;
    const int32_t user = Int(p);
    Refused(v, R().AddBlack(user, user), 36);
}

void CMngRequest::DelBlack(CBaseTransaction& v, CParamManage* p) {
    if (Failed(v))
        return;
    const int32_t user = Int(p);
    Refused(v, R().DelBlack(user, user), 34);
}

void CMngRequest::DelFriend(CBaseTransaction& v, CParamManage* p) {
    if (Failed(v))
        return;
    const int32_t user = Int(p);
    Refused(v, R().DelFriend(user, user), 35);
}

void CMngRequest::QueryFriendLocation(CBaseTransaction& v, CParamManage* p) {
    if (Failed(v))
        return;
    const int32_t user = Int(p);
    Refused(v, R().QueryFriendLocation(user, user), -19);
}

void CMngRequest::GetFriendListWithoutUserInfo(CBaseTransaction& v, CParamManage*) {
    clearResult(v);
    Refused(v, R().GetFriendListWithoutUserInfo(), -20);
}

void CMngRequest::GetBlackListWithoutUserInfo(CBaseTransaction& v, CParamManage*) {
    clearResult(v);
    Refused(v, R().GetBlackListWithoutUserInfo(), -21);
}

void CMngRequest::SendSysteInfo(CBaseTransaction& v, CParamManage*) {
    CMachineInfo& m = GetMachineInfo();
    if (!m.report[0])
        return;  // the machine information is not collected yet
    std::vector<char> text(32768, 0);
    const int n = std::snprintf(text.data(), text.size(), "%d$ %08X$ %s$ %s$ %s$ %s$ %s", D().myUserId,
                                m.processorSignature, m.processorName.c_str(), macText(),
                                std::string(m.diskSerial, strnlen(m.diskSerial, sizeof(m.diskSerial))).c_str(),
                                m.displayAdapters.c_str(), m.soundDevices.c_str());
    const int len = n < 0 ? 0 : std::min<int>(n, static_cast<int>(text.size()) - 1);
    Refused(v, R().SendSysteInfo(text.data(), len), -33);
}

void CMngRequest::ChangeNickName(CBaseTransaction& v, CParamManage* p) {
    if (Failed(v))
        return;
    const int32_t n = Int(p);
    const Text t = ReadText(p);
    Refused(v, R().ChangeNickName(n, t.text.c_str(), t.length), 149);
}

void CMngRequest::CreateAvatar(CBaseTransaction& v, CParamManage*) {
    if (Failed(v))
        return;
    ResultData_Avatar_Updata avatar;
    std::memcpy(&avatar, &D().pendingAvatar, sizeof(avatar));
    Refused(v, R().CreateAvatar(D().pendingNickname, &avatar), 147);
}

void CMngRequest::ChangeAvatar(CBaseTransaction& v, CParamManage*) {
    if (Failed(v))
        return;
    ResultData_Avatar_Updata avatar;
    std::memcpy(&avatar, &D().pendingAvatar, sizeof(avatar));
    Refused(v, R().ChangeAvatar(&avatar), 149);
}

static HandlerRegistrar g_location(HandlerId::LocationRequest, &CMngRequest::QueryFriendLocation);

}  // namespace ac
