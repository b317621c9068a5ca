// Request steps of the lobby about rooms, groups and families, goods and the
// bag, tasks, songs, chat and loudspeakers.
#include "GameDb.h"
#include "MachineInfo.h"
#include "Net/RequestCommon.h"
#include "Wirekit/RequestTypes.h"

#include <cstdio>

namespace ac {

using namespace req;

void CMngRequest::SendChatToUser(CBaseTransaction& v, CParamManage* p) {
    const int32_t user = Int(p);
    const Text t = ReadText(p);
    Refused(v, R().SendChatToUser(user, t.text.c_str(), t.length), -6);
}

void CMngRequest::SendChatToClub(CBaseTransaction& v, CParamManage* p) {
    const Text t = ReadText(p);
    const std::vector<char> block = namedBlock(t, 64, false);
    Refused(v, R().SendChatToClub(block.data(), t.length + 64), -7);
}

void CMngRequest::SendSpeakerToAll(CBaseTransaction& v, CParamManage* p) {
    const Text t = ReadText(p);
    const std::vector<char> block = namedBlock(t, 64, false);
    Refused(v, R().SendSpeakerToAll(block.data(), t.length + 64), -9);
}

void CMngRequest::SendSpeakerToLobby(CBaseTransaction& v, CParamManage* p) {
    const int32_t n = Int(p);
    const Text t = ReadText(p);
    const std::vector<char> block = namedBlock(t, 64, false);
    Refused(v, R().SendSpeakerToLobby(n, block.data(), t.length + 64), -10);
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

}  // namespace ac
