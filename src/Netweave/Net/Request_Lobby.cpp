// Lobby request steps: authentication, lobby login, users, friends, goods,
// rooms and groups.
#include "GameDb.h"
#include "MachineInfo.h"
#include "Net/RequestCommon.h"
#include "Wirekit/RequestTypes.h"

#include <cstdio>

namespace ac {

using namespace req;

static_assert(sizeof(PendingAvatar) == sizeof(ResultData_Avatar_Updata), "avatar block");

namespace {

// Clearing steps: a failed optional request before them must not stop them.
void clearResult(CBaseTransaction& v) {
    if (v.GetResult() == 0)
        return;
    if (v.GetResult() == kResultTimeOut)
        v.RestartTimeOut();
    v.SetResult(0);
}

const char* macText() { return CNetCardInfo::GetInstance().cardAddress.c_str(); }

}  // namespace

void CMngRequest::Auth(CBaseTransaction& v, CParamManage*) {
    if (Failed(v))
        return;
    CMngData& d = D();
    int rc;
    if (d.account[0]) {
        rc = R().IdPassAuth(d.account, d.password);
    } else if (d.password[0]) {
        v.SetResult(-12);
        return;
    } else {
        rc = R().TouristAuth();
    }
    Refused(v, rc, 5);
}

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

void CMngRequest::GetChannellist(CBaseTransaction& v, CParamManage* p) {
    if (Failed(v))
        return;
    const int32_t n = Int(p);
    Refused(v, R().GetChannellist(n, macText()), 10);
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

void CMngRequest::GetSystemBroad(CBaseTransaction& v, CParamManage*) {
    if (Failed(v))
        return;
    const int rc = R().GetSystemBroad();
    LOG_AT(LOG_INFO, "over for send GetSystemBroad:%d", rc);
    Refused(v, rc, -31);
}

void CMngRequest::GetPack(CBaseTransaction& v, CParamManage*) {
    if (Failed(v))
        return;
    UserRecord me;
    D().GetUserOrEmpty(me, D().myUserId);
    if (me.avatar.count == 0 || !D().account[0])
        return;
    LOG_AT(LOG_INFO, "get pack");
    const int rc = R().GetPack();
    Refused(v, rc, -22);
    if (rc != 0)
        return;
    v.PopStep();
    v.PushWait(GetHandler(HandlerId::OnGetPack), View::Net, kReplyGetPack, nullptr, false);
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

void CMngRequest::GetOffLineMsg(CBaseTransaction& v, CParamManage*) { Refused(v, R().GetOffLineMsg(), -39); }

void CMngRequest::GetUserSpeakerInfo(CBaseTransaction& v, CParamManage*) {
    Refused(v, R().GetUserSpeakerInfo(), -40);
}

void CMngRequest::GetFamilyInfo(CBaseTransaction& v, CParamManage*) { Refused(v, R().GetFamilyInfo(), -60); }

void CMngRequest::GetGroupInfo(CBaseTransaction& v, CParamManage*) { Refused(v, R().GetGroupInfo(), -35); }

void CMngRequest::GetGiftInfo(CBaseTransaction& v, CParamManage*) {
    clearResult(v);
    Refused(v, R().GetGiftInfo(), -30);
}

void CMngRequest::GetGiftTopList(CBaseTransaction& v, CParamManage*) {
    if (Failed(v))
        return;
    Refused(v, R().GetGiftTopList(), -25);
}

void CMngRequest::GetOnlineTime(CBaseTransaction& v, CParamManage*) {
    clearResult(v);
    Refused(v, R().GetOnlineTime(D().myUserId), -26);
}

void CMngRequest::GetUserSeel(CBaseTransaction& v, CParamManage* p) {
    clearResult(v);
    std::vector<int32_t> ids = p ? ReadList<int32_t>(p) : std::vector<int32_t>{D().myUserId};
    Refused(v, R().GetUserSeel(ids.data(), static_cast<int>(ids.size())), -32);
}

void CMngRequest::GetAvServerList(CBaseTransaction& v, CParamManage*) {
    Refused(v, R().GetAvServerList(D().EffectiveNetType() == 2 ? 1 : 0), -38);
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

void CMngRequest::GetNewUserTask(CBaseTransaction& v, CParamManage*) {
    if (Failed(v))
        return;
    if (D().newUserTaskStep >= 0)
        return;
    v.PopStep();
    v.PushWait(GetHandler(HandlerId::OnGetNewUserTask), View::Net, kReplyNewUserTask, nullptr, false);
    Refused(v, R().GetNewUserTask(), -27);
}

void CMngRequest::TaskStep(CBaseTransaction& v, CParamManage* p) {
    if (Failed(v))
        return;
    const int16_t step = Short(p);
    LOG_AT(LOG_INFO, "MissionStop TaskStep setp:%d!", step);
    Refused(v, R().TaskStep(step), -28);
}

void CMngRequest::UsePack(CBaseTransaction& v, CParamManage* p) {
    if (Failed(v))
        return;
    Refused(v, R().UsePack(Int(p)), -24);
}

void CMngRequest::DelPack(CBaseTransaction& v, CParamManage* p) {
    if (Failed(v))
        return;
    const std::vector<int32_t> ids = ReadList<int32_t>(p);
    Refused(v, R().DelPack(ids.empty() ? 0 : ids[0], ids.data(), static_cast<int>(ids.size())), -23);
}

void CMngRequest::BuyPack(CBaseTransaction& v, CParamManage* p) {
    if (Failed(v))
        return;
    int32_t n = Int(p);
    if (n < 0)
        n = 0;
    if (p && p->Capacity())
        n = std::min<int32_t>(n, static_cast<int32_t>(p->Left() / sizeof(ResultData_Buy)));
    std::vector<ResultData_Buy> items(static_cast<size_t>(n));
    for (ResultData_Buy& item : items)
        p->Read(&item, sizeof(item), 1);
    const int32_t a = Int(p);
    const int32_t b = Int(p);
    Refused(v, R().BuyPack(items.data(), n, b, a), 152);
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

void CMngRequest::CreateRoom(CBaseTransaction& v, CParamManage* p) {
    ResultData_CreateRoom room;
    std::memset(&room, 0, sizeof(room));
    if (p)
        p->Read(&room, sizeof(room), 1);
    Refused(v, R().CreateRoom(&room), 168);
}

void CMngRequest::GetRoomSimpleInfo(CBaseTransaction& v, CParamManage*) {
    if (Failed(v))
        return;
    Refused(v, R().GetRoomSimpleInfo(), -13);
}

void CMngRequest::GetRoomSimpleInfoEx(CBaseTransaction& v, CParamManage*) {
    if (Failed(v))
        return;
    Refused(v, R().GetRoomSimpleInfoEx(2), -15);
}

void CMngRequest::GetRoomListEx(CBaseTransaction& v, CParamManage*) {
    clearResult(v);
    Refused(v, R().GetRoomListEx(0, 2), -14);
}

void CMngRequest::GetRoomSortInGroup(CBaseTransaction& v, CParamManage* p) {
    if (Failed(v))
        return;
    if (p) {
        R().GetRoomSortInGroup(static_cast<short>(Int(p)));
        return;
    }
    wk::GroupEntry groups[50];
    int count = 0;
    CMngGameDb::GetInstance().QuerySafe(count, groups, 50, D().lobbyId);
    for (int i = 0; i < count; ++i)
        R().GetRoomSortInGroup(static_cast<short>(groups[i].group_id));
}

void CMngRequest::GetRoomListInGroup(CBaseTransaction& v, CParamManage*) {
    wk::GroupEntry groups[50];
    int count = 0;
    CMngGameDb::GetInstance().QuerySafe(count, groups, 50, D().lobbyId);
    for (int i = 0; i < count; ++i) {
        if (R().GetRoomListInGroup(groups[i].group_id) != 0) {
            v.SetResult(-36);
            return;
        }
    }
}

void CMngRequest::GetSongInfoList(CBaseTransaction& v, CParamManage*) {
    v.PopStep();
    CMngData& d = D();
    if (d.songListRefresh) {
        d.songListRefresh = false;
        d.songs.clear();
        Refused(v, R().GetSongInfoList(), -37);
        v.PushWait(GetHandler(HandlerId::OnGetSongInfoList), View::Net, kReplySongInfoList, nullptr, false);
    } else {
        v.PushCall(GetHandler(HandlerId::SongInfoListener), View::Listener, nullptr);
    }
}

void CMngRequest::RefreshRoomInfo(CBaseTransaction& v, CParamManage* p) {
    if (p) {
        int32_t ids[1] = {Int(p)};
        Refused(v, R().GetRoomInfo(ids[0], 1, ids), -34);
        return;
    }
    RoomRecord room;
    while (D().TakeRoomRefresh(room)) {
        if (room.type == 2)
            continue;
        CParamManage values;
        uint8_t block[8];
        values.AttachWrite(block, sizeof(block));
        values.WriteInt(static_cast<uint32_t>(room.idx));
        values.WriteInt(room.type == 1 ? 1u : 0u);
        CTransactionAdd* t = CTransactionAdd::Create(nullptr, 0);
        if (!t)
            return;
        CTransactionAdd::AddCallStep(t, GetHandler(HandlerId::RoomListItemListener), View::Listener, &values);
        if (t->result == 0)
            CTransactionAdd::AddWaitStep(t, GetHandler(HandlerId::OnGetRoomInfo), View::Net, kReplyRoomInfo,
                                         &values, 0);
        int32_t ids[1] = {room.idx};
        if (R().GetRoomInfo(room.idx, 1, ids) != 0) {
            v.SetResult(-34);
            delete t;
            return;
        }
        CTransactionStore::GetInstance().Submit(t);
    }
}

static HandlerRegistrar g_simple(HandlerId::RoomSimpleInfoRequest, &CMngRequest::GetRoomSimpleInfo);
static HandlerRegistrar g_simpleEx(HandlerId::RoomSimpleInfoExRequest, &CMngRequest::GetRoomSimpleInfoEx);
static HandlerRegistrar g_group(HandlerId::GroupInfoRequest, &CMngRequest::GetGroupInfo);
static HandlerRegistrar g_location(HandlerId::LocationRequest, &CMngRequest::QueryFriendLocation);
static HandlerRegistrar g_groupNum(HandlerId::OnGroupNumNotice, &CMngRequest::GetRoomSortInGroup);

}  // namespace ac
