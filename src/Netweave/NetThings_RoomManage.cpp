// Managing a room and acting in it: settings replies and notices, roles,
// the club, invitations and the reply checks of the room commands, coins,
// the lottery and crown kick-out, flowers, fireworks and this client's own
// gifts, the gift lists and room income, and private microphones.
#include "Access.h"
#include "DebugOut.h"
#include "GameApp.h"
#include "HandlerTable.h"
#include "LobbyCommon.h"
#include "MngStr.h"
#include "Net/MngRequest.h"
#include "NetRecords.h"
#include "NetThings_Lobby.h"
#include "NetThings_Rest.h"
#include "Replies.h"
#include "RoomObjects.h"
#include "RoomSteps.h"
#include "Steps.h"
#include "Timer.h"
#include "UI/LoginFlow.h"
#include "Wirekit/Records.h"
#include "Wirekit/RequestBase.h"
#include "base/Log.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>

namespace ac {

namespace lobby {

using namespace detail;

void CoinChange(CBaseTransaction&, const reply::Coins& r) {
    UserRecord me = Me();
    me.extraBlock[0] = r.gold;
    me.extraBlock[1] = r.silver;
    D().SetUser(me);
}

namespace {

NW_ON_REPLY(OnGoldSilverChanged_Net, CoinChange);

}  // namespace

void LotteryBroadcast(CBaseTransaction& v, const reply::Lottery& r) {
    if (v.GetResult() != 0)
        return;
    const int32_t user = r.user;
    const int32_t a = r.kind;
    const int32_t b = r.lottery;
    const UserRecord u = User(user);
    if (Net::INetListener* l = L())
        l->broadcastRaffleWinners(user, FieldText(u.data.nickName), a, b);
}

void CrownKickoutAnswer(CBaseTransaction& v, CParamManage* p) {
    const int32_t user = Int(p);
    const UserRecord u = User(user);
    Net::INetListener* l = L();
    const int result = v.GetResult();
    if (result != 0) {
        CMngStr& s = CMngStr::GetInstance();
        s.operatorId = D().myUserId;
        s.targetId = user;
        const std::string text = ResultText(result);
        if (l)
            l->onKickoutRoom(1, text, user, FieldText(u.data.nickName), 0, 0);
        return;
    }
    int32_t a = 0, b = 0;
    CTransactionAdd* t = v.Current();
    if (t && t->ParamBlockSize() >= 8) {
        std::memcpy(&a, t->ParamBlock(), 4);
        std::memcpy(&b, t->ParamBlock() + 4, 4);
    }
    if (l)
        l->onKickoutRoom(0, std::string(), user, FieldText(u.data.nickName), a, b);
}

namespace {

// The user check that the lottery broadcast runs first.
void LotteryUserCheck(CBaseTransaction& v, CParamManage* p) {
    if (const StepHandler check = GetLobbySteps().checkOneUser)
        check(v, p);
}

NW_ON_BLOCK(OnLotteryNotice_Data, &LotteryUserCheck);

NW_ON_REPLY(OnLotteryNotice_Listener, LotteryBroadcast);

}  // namespace

}  // namespace lobby

void CheckOneUser(CBaseTransaction& v, CParamManage* p) __attribute__((weak));

namespace room {

namespace {

void memberNotice(CBaseTransaction&, const reply::User& r) {
    const int32_t user = r.user;
    if (user == D().myUserId)
        return;
    Block b;
    b.i(1).i(user);
    Steps().call(&CMngRequest::GetUserInfo, View::Request, b).submit();
}

void stampList(CBaseTransaction&, const reply::UserValue& r) {
    const int32_t user = r.user;
    const int32_t count = r.value;
    if (count >= 0)
        if (Net::INetListener* l = L())
            l->getStampPlayerList(user, count);
}

void stampRemoval(CBaseTransaction&, const reply::UserValue& r) {
    const int32_t user = r.user;
    if (Net::INetListener* l = L())
        l->broadcastRemoveStamp(user);
}

}  // namespace

void ReplyCheckIdCode(CBaseTransaction& v, const reply::IdResult& r, CParamManage* own) {
    const int32_t user = r.user;
    if (own && own->Capacity() >= 4 && own->ReadInt() != user) {
        v.WaitAgain();
        return;
    }
    const int32_t code = r.result;
    if (code != 0)
        v.SetResult(code);
}

void ReplyCheckFailCode(CBaseTransaction& v, const reply::FailCode& r, CParamManage*) {
    if (r.result == -1)
        v.SetResult(r.code);
}

void ReplyCheckIdFlagCode(CBaseTransaction& v, const reply::Invite& r, CParamManage* own) {
    const int32_t user = r.user;
    if (own && own->Capacity() >= 4 && own->ReadInt() != user) {
        v.WaitAgain();
        return;
    }
    if (r.failed != 0) {
        const int32_t code = r.code;
        // A failed flag is a failure whatever code comes with it.
        v.SetResult(code != 0 ? code : -43);
    }
}

void ReplyCheckCodeSkip(CBaseTransaction& v, const reply::RoleReply& r, CParamManage*) {
    if (v.GetResult() != 0)
        return;
    const int32_t code = r.result;
    if (code != 0)
        v.SetResult(code);
}

void ReplyCheckCode(CBaseTransaction& v, const reply::Result& r, CParamManage*) {
    const int32_t code = r.result;
    if (code != 0)
        v.SetResult(code);
}

namespace {

// The result of a plain or a switch's settings reply.
template <class Form>
int SettingResult(const Form& r) {
    return r.result == 0 ? r.code : (r.code != 0 ? r.code : r.result);
}

template <int Kind, class Form>
void settingReply(CBaseTransaction&, const Form& r) {
    const int result = SettingResult(r);
    CRoomInfo& info = CRoomInfo::GetInstance();
    if (result != 0)
        info.failed = 1;
    info.OnSettingReply(Kind, result);
}

void privateMicFlagReply(CBaseTransaction&, const reply::PrivateMicFlag& r) {
    const int result = r.result;
    CRoomInfo& info = CRoomInfo::GetInstance();
    if (result != 0)
        info.failed = 1;
    info.OnSettingReply(1, result);
}

void logoReply(CBaseTransaction&, const reply::PlainReply& r) {
    CRoomInfo::GetInstance().ReportUploadPic(SettingResult(r));
}

// The room-switch values that close the room: 1 (closed, as the lobby's
// room lists carry it) and 2 (the closing mark). Any other value (0: open
// again) changes the room's record and keeps this client in the room.
bool RoomSwitchCloses(uint8_t flag) { return flag == 1 || flag == 2; }

void roomInfoNotice(CBaseTransaction& v, const reply::RoomInfoNotice& r) {
    CMngData& d = D();
    int32_t room = r.room;
    if (room == 0)
        room = d.roomId;
    RoomRecord rec;
    d.GetRoomOrEmpty(rec, room);
    rec.idx = room;
    const int32_t live = r.change;
    if (live < 0 || live > 12)
        return;
    int exitCode = 0;
    uint8_t flag = 0;
    switch (live) {
        case 0: {
            const std::string name = r.name.str();
            std::memset(rec.name, 0, sizeof(rec.name));
            std::memcpy(rec.name, name.data(), std::min<size_t>(49, name.size()));
            break;
        }
        case 1:
            flag = static_cast<uint8_t>(r.flag);
            rec.pwdflag = flag;
            LOG_AT(LOG_INFO, "update room have pwd(%d) of room:%d", flag, room);
            break;
        case 2:
            flag = static_cast<uint8_t>(r.flag);
            rec.onMicSwitch = flag;
            LOG_AT(LOG_INFO, "update room get mic flag(%d) of room:%d", flag, room);
            break;
        case 3:
            flag = static_cast<uint8_t>(r.flag);
            rec.getMicSwitch = flag;
            LOG_AT(LOG_INFO, "update room get mic flag(%d) of room:%d", flag, room);
            break;
        case 4:
            flag = static_cast<uint8_t>(r.flag);
            rec.inoutflag = flag;
            LOG_AT(LOG_INFO, "update room exit info(%d) of room:%d", flag, room);
            break;
        case 5:
            flag = static_cast<uint8_t>(r.flag);
            rec.useronlyflag = flag;
            LOG_AT(LOG_INFO, "update room deny normal player(%d) of room:%d", flag, room);
            break;
        case 6:
            flag = static_cast<uint8_t>(r.flag);
            rec.chatflag = flag;
            LOG_AT(LOG_INFO, "update room chat(%d) of room:%d", flag, room);
            break;
        case 7: return;
        case 8: R().GetRoomPanelInfo(d.roomId); return;
        case 9:
            flag = static_cast<uint8_t>(r.flag);
            rec.closeflag = flag;
            exitCode = room == d.roomId && RoomSwitchCloses(flag) ? 99 : 0;
            LOG_AT(LOG_INFO, "update room room state(%d) of room:%d", flag, room);
            break;
        case 10: rec.privateMicFlag = static_cast<uint8_t>(r.privateMic); break;
        case 11:
            rec.closeflag = 2;
            exitCode = room == d.roomId ? 100 : 0;
            break;
        case 12:
            if (room == d.roomId)
                exitCode = 98;
            break;
    }
    if (live != 12)
        d.SetRoom(rec);
    if (exitCode) {
        LOG_AT(LOG_INFO, "CNetThings::_RecvRoomInfo live_code=%d", exitCode);
        Block b;
        b.i(exitCode);
        Steps()
            .wait(&OnKind<kReplyRoomPlayerLeave, OwnLeaveWait>, kReplyRoomPlayerLeave, nullptr, true)
            .call(&CMngRequest::DisConnectRoom, View::Request)
            .call(&RoomExitReport, View::Listener, b)
            .submit();
    }
    v.PopStep();
    d.GetRoomOrEmpty(rec, room);
    rec.idx = room;
    if (live == 12) {
        // The deleted room's owner holds no role in it any more.
        UserRecord owner;
        if (rec.masterid != 0 && d.GetUser(owner, rec.masterid) && owner.dataState == 2 &&
            room::RoleRoomOf(owner) == room) {
            std::memset(owner.data.roleRoomText, 0, sizeof(owner.data.roleRoomText));
            std::memset(owner.data.roleCodeText, 0, sizeof(owner.data.roleCodeText));
            std::memset(owner.data.roleRoomName, 0, sizeof(owner.data.roleRoomName));
            d.SetUser(owner);
            Block who;
            who.i(rec.masterid);
            v.PushCall(&lobby::RefreshUserLists, View::Listener, who.params());
        }
        d.EraseRoom(room);
    }
    Block item;
    item.i(room).i(rec.type == 1 ? 1 : rec.type == 2 ? 2 : 0);
    if (StepHandler h = GetHandler(HandlerId::RoomListItemListener))
        v.PushCall(h, View::Listener, item.params());
}

void onMicTime(CBaseTransaction&, const reply::UserValue& r) {
    const int32_t user = r.user;
    const int32_t time = r.value;
    LOG_AT(LOG_INFO, "idx(%d)'s on mic time seted %d time", user, time);
    if (Net::INetListener* l = L())
        l->addOnMicTime(time);
}

void managerListStep(CBaseTransaction&, CParamManage* p) {
    const int32_t kind = CheckedInt(p);
    const int32_t user = CheckedInt(p);
    UserRecord rec;
    D().GetUserOrEmpty(rec, user);
    Net::_tNetRoomUserInfo item;
    MakeRoomManageItem(rec, item);
    Net::INetListener* l = L();
    if (!l)
        return;
    if (kind == 1)
        l->addRoomManageListItem(item);
    else if (kind == 2)
        l->updateRoomManageListItem(item);
    else if (kind == 3)
        l->deleteRoomManageListItem(user);
}

// Makes sure the store holds `user`'s full record: on the step's first run a
// check is pushed for a user it lacks (or holds only as the room's list gave
// him, without his name) and false returned (the step runs again after the
// check); on a later run the step goes on with what the store holds, so that
// a user the check cannot give does not keep the step asking.
bool haveUser(CBaseTransaction& v, int32_t user) {
    UserRecord rec;
    if (!CheckOneUser || user == 0 || v.GetState() == kStepCallRun ||
        (D().GetUser(rec, user) && rec.dataState == 2))
        return true;
    Block b;
    b.i(user);
    v.PushCall(CheckOneUser, View::Data, b.params());
    return false;
}

// Both users, each asked for on the first run.
bool haveUsers(CBaseTransaction& v, int32_t first, int32_t second) {
    const bool a = haveUser(v, first);
    const bool b = haveUser(v, second);
    return a && b;
}

void roleNotice(CBaseTransaction& v, const reply::RoleNotice& r) {
    const int32_t acting = r.acting;
    const int32_t concerned = r.concerned;
    const int32_t role = r.role;
    CMngData& d = D();
    UserRecord rec;
    if (!haveUsers(v, acting, concerned))
        return;
    v.PopStep();
    d.GetUserOrEmpty(rec, concerned);
    rec.data.userIdx = concerned;
    int oldRole = 0;
    const int32_t roleRoom = RoleRoomOf(rec) != 0 ? RoleRoomOf(rec) : d.roomId;
    const int change = d.SetUserClub(&oldRole, rec, role, roleRoom);
    d.GetUserOrEmpty(rec, concerned);
    if (rec.roomIdx == roleRoom) {
        Block b;
        b.i(change).i(concerned).i(role).i(oldRole);
        v.PushCall(&managerListStep, View::Listener, b.params());
    }
    CMngStr& str = CMngStr::GetInstance();
    str.operatorId = acting;
    str.targetId = concerned;
    str.roleCode = role;
    if (Net::INetListener* l = L())
        l->onSetRoomPlayerPermissions(0, std::string(), RoomText(126), acting, concerned,
                                      GetRoomPower(d.roomId, rec));
    CRoomInfo& info = CRoomInfo::GetInstance();
    info.DecRoleCount(oldRole);
    info.IncRoleCount(role);
}

struct ClubNotice {
    int32_t room = 0;
    bool gaveRoom = false;
    int32_t first = 0, second = 0;
    uint8_t result = 0;
};

ClubNotice readClubNotice(const reply::ClubNotice& r) {
    ClubNotice n;
    n.room = r.room;
    n.gaveRoom = n.room != 0;
    n.first = r.first;
    n.second = r.second;
    n.result = static_cast<uint8_t>(r.result);
    if (!n.gaveRoom)
        n.room = D().roomId;
    return n;
}

// A club notice that came through the lobby for the room I am in is left to
// the room's own notice.
bool forsaken(CBaseTransaction& v, const ClubNotice& n, int32_t concerned, int code) {
    if (!n.gaveRoom)
        return false;
    CMngData& d = D();
    UserRecord mine;
    d.GetUserOrEmpty(mine, d.myUserId);
    const int32_t relevant = concerned == d.myUserId ? n.room : RoleRoomOf(mine);
    if (relevant != d.roomId || d.roomId == 0)
        return false;
    LOG_AT(LOG_INFO, "forsake!!!");
    v.SetResult(code);
    return true;
}

void clubJoin(CBaseTransaction& v, const reply::ClubNotice& r) {
    LOG_AT(LOG_INFO, "recv add club notice!!!");
    const ClubNotice n = readClubNotice(r);
    const int32_t acting = n.first;
    const int32_t concerned = n.second != 0 ? n.second : D().myUserId;
    if (forsaken(v, n, concerned, -56))
        return;
    if (!haveUsers(v, acting, concerned))
        return;
    CMngStr& str = CMngStr::GetInstance();
    str.operatorId = acting;
    str.targetId = concerned;
    Net::INetListener* l = L();
    if (n.result == 0) {
        if (l)
            l->onSetRoomPlayerPermissions(1, std::string(), RoomText(144), acting, concerned, kRoleMember);
        return;
    }
    if (l)
        l->onSetRoomPlayerPermissions(0, std::string(), RoomText(143), acting, concerned, kRoleMember);
    CMngData& d = D();
    UserRecord rec;
    d.GetUserOrEmpty(rec, concerned);
    rec.data.userIdx = concerned;
    if (RoleCodeOf(rec) != 6) {
        int old = 0;
        d.SetUserClub(&old, rec, 6, n.room);
    }
    CClub::GetInstance().AddPendingMember(concerned);
}

void clubExit(CBaseTransaction& v, const reply::ClubNotice& r) {
    LOG_AT(LOG_INFO, "recv exit club notice!!!");
    const ClubNotice n = readClubNotice(r);
    const int32_t concerned = n.first;
    const int32_t acting = n.second;
    if (forsaken(v, n, concerned, -57))
        return;
    CClub::GetInstance().DeleteMember(concerned);
    if (!haveUser(v, concerned))
        return;
    v.PopStep();
    CMngData& d = D();
    UserRecord rec;
    d.GetUserOrEmpty(rec, concerned);
    rec.data.userIdx = concerned;
    int old = 0;
    d.SetUserClub(&old, rec, 0, n.room);
    d.GetUserOrEmpty(rec, concerned);
    if ((old == 4 || old == 5 || old == 6 || old == 8) && rec.roomIdx == n.room) {
        Block b;
        b.i(3).i(concerned).i(0).i(old);
        v.PushCall(&managerListStep, View::Listener, b.params());
    }
    CMngStr& str = CMngStr::GetInstance();
    str.operatorId = acting;
    str.targetId = concerned;
    str.roleCode = 0;
    if (Net::INetListener* l = L())
        l->onSetRoomPlayerPermissions(0, std::string(), RoomText(n.result ? 145 : 146), acting, concerned,
                                      GetRoomPower(d.roomId, rec));
    CRoomInfo::GetInstance().DecRoleCount(old);
}

void inviteNotice(CBaseTransaction&, const reply::User& r) {
    const int32_t inviter = r.user;
    UserRecord rec;
    D().GetUserOrEmpty(rec, inviter);
    if (Net::INetListener* l = L())
        l->forwardInviteJoinRoom(inviter, FixedText(rec.data.nickName, sizeof(rec.data.nickName)));
}

void inviterCheck(CBaseTransaction& v, const reply::User& r) {
    if (!CheckOneUser)
        return;
    const int32_t inviter = r.user;
    Block b;
    b.i(inviter);
    v.PopStep();
    v.PushCall(CheckOneUser, View::Data, b.params());
}

// The concerned user's rows after a role or club change.
void refreshRows(CBaseTransaction& v, const reply::OptionalUser& r) {
    if (StepHandler h = GetLobbyFlowSteps().myRecordRefresh)
        RunWith(h, v, r);
}

void blackListReply(CBaseTransaction& v, const reply::BlackListChange& r, CParamManage* own) {
    const int32_t result = r.result;
    const int32_t user = result == 0 ? r.user : 0;
    const int32_t mine = own ? own->ReadInt() : 0;
    if (result == 0 && user != mine) {
        v.WaitAgain();
        return;
    }
    if (result != 0) {
        v.SetResult(result == 3035 ? 133 : result);
        return;
    }
    const int32_t kind = r.kind;
    if (kind == 1)
        CClub::GetInstance().AddBlack(user);
    else
        CClub::GetInstance().DeleteBlack(user);
}

}  // namespace

}  // namespace room

namespace rest {

using namespace lobby::detail;

namespace {

// The text of a failed result, with the transaction's name in front of the
// time-out and tunnel texts.
std::string FailText(CBaseTransaction& v, int result) { return RoomFailText(v, result); }

void LoadGiftRows(const reply::GiftRows& r, bool received) {
    const ListField<wk::GiftRow>& rows = r.rows;
    std::vector<CMngData::GiftRowIn> in;
    for (const wk::GiftRow& r : rows)
        in.push_back({r.idx, r.giftid, r.giftcount});
    const int n = static_cast<int>(in.size());
    if (received)
        D().LoadGiftRecvTable(n, in.data());
    else
        D().LoadGiftSendTable(n, in.data());
}

}  // namespace

void FlowerNotice(CBaseTransaction& v, const reply::FlowerNotice& r) {
    if (!GetRequestInstance().IsTokenLoginRoom()) {
        // Shown once the room login is complete.
        static_cast<CNetListenerMgr&>(v).Park();
        return;
    }
    Net::_tNetFlowerInfo f;
    f.senderIdx = r.flower.s_idx;
    f.receiverIdx = r.flower.r_idx;
    f.giftKind = r.flower.cate_idx;
    f.number = r.flower.number;
    f.giftsLeft = r.flower.leavings;
    f.numberPerShow = r.flower.value;
    f.flag = static_cast<uint8_t>(r.flower.once_num);
    if (f.giftsLeft == 0) {
        LOG_AT(LOG_ERROR, "the flower leavings = 0.");
        return;
    }
    CMngData& d = D();
    f.senderName = d.UserName(f.senderIdx);
    f.receiverName = f.receiverIdx ? d.UserName(f.receiverIdx) : std::string();
    if (f.receiverIdx != 0) {
        if (f.senderIdx == d.myUserId)
            d.AddGiftSendCount(f.receiverIdx, f.giftKind, f.number);
        if (f.receiverIdx == d.myUserId)
            d.AddGiftRecvCount(f.senderIdx, f.giftKind, f.number);
    }
    LOG_AT(LOG_INFO, "flower count:%d,idx:%d,left_count:%d,r idx:%d,s idx:%d,r name:%s,s name:%s", f.number,
           f.giftKind, f.giftsLeft, f.receiverIdx, f.senderIdx, f.receiverName.c_str(), f.senderName.c_str());
    if (Net::INetListener* l = L())
        l->broadcastSendFlower({f});
}

void SendGiftReply(CBaseTransaction& v, const reply::SendFlower& r, CParamManage* own) {
    if (v.GetState() != kStepWoken)
        return;
    const int32_t result = r.result;
    const int32_t id = r.id;
    const int32_t mine = Int(own);
    if (id != mine) {
        v.WaitAgain();
        return;
    }
    CMngStr::GetInstance().targetId = mine;
    if (result != 0) {
        v.SetResult(result);
        return;
    }
    const reply::GiftBalance balance = r.balance.value_or(reply::GiftBalance{});
    UserRecord me = Me();
    me.extraBlock[0] = balance.gold;
    me.extraBlock[1] = balance.silver;
    D().SetUser(me);
}

void SendGiftAnswer(CBaseTransaction& v, CParamManage* p) {
    const int32_t first = Int(p);
    const int32_t second = Int(p);
    const int32_t third = Int(p);
    Net::INetListener* l = L();
    if (!l)
        return;
    const int result = v.GetResult();
    if (result != 0) {
        l->onUseGift(1, FailText(v, result), second, third, first, std::string(), 0, 0);
        return;
    }
    const UserRecord me = Me();
    l->onUseGift(0, std::string(), second, third, first, D().UserName(first), me.extraBlock[0], me.extraBlock[1]);
}

void GiftRecvStore(CBaseTransaction&, const reply::GiftRows& r, CParamManage*) { LoadGiftRows(r, true); }

void GiftSendStore(CBaseTransaction&, const reply::GiftRows& r, CParamManage*) { LoadGiftRows(r, false); }

void GiftRecvReport(CBaseTransaction&, CParamManage*) {
    std::vector<Net::_tNetGiftUserInfo> list;
    MakeGiftRecvList(list);
    if (Net::INetListener* l = L())
        l->onGetGiftRecv(list);
}

void GiftSendReport(CBaseTransaction&, CParamManage*) {
    std::vector<Net::_tNetGiftUserInfo> list;
    MakeGiftSendList(list);
    if (Net::INetListener* l = L())
        l->onGetGiftSend(list);
}

void IncomeStore(CBaseTransaction&, const reply::Number& r, CParamManage*) { D().roomIncome = r.value; }

void IncomeLogStore(CBaseTransaction&, const reply::IncomeRows& r, CParamManage*) {
    CMngData& d = D();
    std::memset(d.incomeRows, 0, sizeof(d.incomeRows));
    d.incomeRowCount = 0;
    const ListField<wk::IncomeRow>& rows = r.rows;
    // The store has room for five rows: the first five are kept.
    const size_t n = std::min<size_t>(rows.size(), 5);
    for (size_t i = 0; i < n; ++i) {
        d.incomeRows[i].amount = rows[i].income;
        CopyField(d.incomeRows[i].date, sizeof(d.incomeRows[i].date), rows[i].date, sizeof(rows[i].date));
    }
    d.incomeRowCount = static_cast<int32_t>(n);
}

void IncomeAnswer(CBaseTransaction& v, CParamManage*) {
    Net::INetListener* l = L();
    if (!l)
        return;
    const int result = v.GetResult();
    if (result != 0) {
        l->_onReceiveRoomShareLog(1, FailText(v, result), {}, 0);
        return;
    }
    std::vector<Net::_tNetRoomIncomeInfo> rows;
    int32_t income = 0;
    D().GetIncomeRows(rows, income);
    l->_onReceiveRoomShareLog(0, std::string(), rows, income);
}

void CollectReply(CBaseTransaction& v, const reply::Result& r, CParamManage*) {
    const int32_t code = r.result;
    if (code != 0)
        v.SetResult(code);
}

void CollectAnswer(CBaseTransaction& v, CParamManage*) {
    Net::INetListener* l = L();
    if (!l)
        return;
    const int result = v.GetResult();
    if (result != 0)
        l->_onFeedbackGetRoomShare(1, FailText(v, result));
    else
        l->_onFeedbackGetRoomShare(0, std::string());
}

namespace {

NW_ON_REPLY(OnFlowerNotice, FlowerNotice);

NW_ON_REPLY(OnFireworksNotice, FlowerNotice);

NW_ON_KIND(OnSendFlower, kReplySendFlower, SendGiftReply);

NW_ON_KIND(OnSendFireworks, kReplySendFlower, SendGiftReply);

NW_ON_KIND(OnGetGiftRecv, kReplyGiftRecv, GiftRecvStore);

NW_ON_KIND(OnGetGiftSend, kReplyGiftSend, GiftSendStore);

NW_ON_KIND(OnShowRoomIncome, kReplyShowRoomIncome, IncomeStore);

NW_ON_KIND(OnShowRoomGetIncome, kReplyShowRoomGetIncome, IncomeLogStore);

// The item of a user, built from his record; with the entry, its type
// (1 or 2, anything else 0) and value from the user's private-mic entry.
Net::_tNetPrivateMicInfo Item(int32_t user, bool withEntry) {
    Net::_tNetPrivateMicInfo item;
    PrivateMicEntry e{};
    if (withEntry)
        D().GetPrivateMic(user, e);
    MakePrivateMicItem(User(user), e, item);
    item.playerIdx = user;
    return item;
}

void StoreEntry(int32_t user, int32_t type, int32_t value1, int32_t value2) {
    PrivateMicEntry e{};
    e.type = static_cast<int16_t>(type);
    e.value1 = value1;
    e.value2 = value2;
    D().SetPrivateMic(user, e);
}

// The watch and invitation-answer replies: {owner, result, then the error
// code or the entry}.
void OwnerReply(CBaseTransaction& v, const reply::OwnerEntry& r, CParamManage* own, int missing) {
    if (!own) {
        v.SetResult(missing);
        return;
    }
    const int32_t owner = r.owner;
    if (owner != Int(own)) {
        v.WaitAgain();
        return;
    }
    if (r.result == -1) {
        v.SetResult(r.code);
        return;
    }
    StoreEntry(owner, r.type, r.value1, r.value2);
}

void OpenNoticeStore(CBaseTransaction&, const reply::UserValue& r) {
    PrivateMicEntry e{};
    e.type = static_cast<int16_t>(r.value);
    D().SetPrivateMic(r.user, e);
}

void OpenNoticeReport(CBaseTransaction&, const reply::UserValue& r) {
    const int32_t user = r.user;
    const Net::_tNetPrivateMicInfo item = Item(user, true);
    // The notice's type is the one the entry step stored.
    if (Net::INetListener* l = L())
        l->addPrivateVjMic(item, item.micType == 1 ? 1 : 0);
}

void WatchNotice(CBaseTransaction&, const reply::PrivateMicWatch& r) {
    StoreEntry(r.user, r.type, r.value1, r.value2);
}

// A private microphone closed: by its holder (1140) or by someone with the
// right to close it (1142). Mine closed is a kick, but for the holder's notice
// that answers the close I sent myself: the close command reports that one.
void Closed(int32_t user, bool byHolder) {
    CMngData& d = D();
    d.ErasePrivateMic(user);
    const bool mine = user == d.myUserId;
    if (mine && byHolder && d.myPrivateMicClosing) {
        d.myPrivateMicClosing = false;
        return;
    }
    Net::INetListener* l = L();
    if (!l)
        return;
    if (mine)
        l->onKickPrivateVjMic(0, std::string(), user);
    else
        l->deletePrivateVjMic(user);
}

void HolderCloseNotice(CBaseTransaction&, const reply::User& r) { Closed(r.user, true); }

void ClosedNotice(CBaseTransaction&, const reply::User& r) { Closed(r.user, false); }

void WatchRequestNotice(CBaseTransaction&, const reply::User& r) {
    if (Net::INetListener* l = L())
        l->onLookonMyPrivateVjMic(r.user);
}

void InvitationNotice(CBaseTransaction&, const reply::User& r) {
    if (Net::INetListener* l = L())
        l->onInviteToPrivateVjMic(r.user);
}

void InvitationRefused(CBaseTransaction&, const reply::UserValue& r) {
    const int32_t user = r.user;
    char text[128];
    std::snprintf(text, sizeof(text), "%s(%d)拒绝了您的观看私麦邀请!", D().UserName(user).c_str(), user);
    if (Net::INetListener* l = L())
        l->netStateInfoMsg(2, text);
}

NW_ON_REPLY(OnPrivateMicOpenNotice_Net, OpenNoticeStore);

NW_ON_REPLY(OnPrivateMicOpenNotice_Listener, OpenNoticeReport);

NW_ON_REPLY(OnPrivateMicWatchNotice, WatchNotice);

NW_ON_REPLY(OnPrivateMicCloseNotice, HolderCloseNotice);

NW_ON_REPLY(OnClosedPrivateMicNotice, ClosedNotice);

NW_ON_REPLY(OnWatchPrivateMicRequestNotice, WatchRequestNotice);

NW_ON_REPLY(OnInviteWatchPrivateMicNotice, InvitationNotice);

NW_ON_REPLY(OnResponseInviteWatchPrivateMicReject, InvitationRefused);

}  // namespace

void WatchReply(CBaseTransaction& v, const reply::OwnerEntry& r, CParamManage* own) { OwnerReply(v, r, own, -54); }

void InviteAnswerReply(CBaseTransaction& v, const reply::OwnerEntry& r, CParamManage* own) {
    OwnerReply(v, r, own, -55);
}

void OwnOpenReply(CBaseTransaction& v, const reply::OpenEntry& r, CParamManage*) {
    if (r.result == -1) {
        v.SetResult(r.code);
        return;
    }
    StoreEntry(r.owner, r.type, r.value1, r.value2);
}

// The close reply: {-1, error code} fails; {0, user} is a close notice,
// which answers the command only when it is about my own microphone.
void OwnCloseReply(CBaseTransaction& v, const reply::ResultId& r, CParamManage*) {
    if (r.result != 0) {
        v.SetResult(r.id);
        return;
    }
    if (r.id != D().myUserId)
        v.WaitAgain();
}

void InviteReply(CBaseTransaction& v, const reply::FailCode& r, CParamManage*) {
    if (r.result == -1)
        v.SetResult(r.code);
}

void LookonAnswer(CBaseTransaction& v, CParamManage* p) {
    const int32_t owner = Int(p);
    Net::INetListener* l = L();
    if (!l)
        return;
    const int result = v.GetResult();
    if (result == 0)
        l->onLookonPrivateVjMic(0, std::string(), 1, Item(owner, true));
    else
        l->onLookonPrivateVjMic(1, FailText(v, result), result == 100106 ? 2 : 0, Item(owner, false));
}

void InviteAnswer(CBaseTransaction& v, CParamManage*) {
    Net::INetListener* l = L();
    if (!l)
        return;
    const int result = v.GetResult();
    const int32_t me = D().myUserId;
    if (result == 0)
        l->onInviteToMyPrivateVjMic(0, std::string(), me);
    else
        l->onInviteToMyPrivateVjMic(1, FailText(v, result), me);
}

void ExitAnswer(CBaseTransaction&, CParamManage* p) {
    if (Net::INetListener* l = L())
        l->onExitPrivateVjMic(0, std::string(), Int(p));
}

void OpenAnswer(CBaseTransaction& v, CParamManage*) {
    Net::INetListener* l = L();
    if (!l)
        return;
    const int result = v.GetResult();
    const int32_t me = D().myUserId;
    if (result == 0)
        l->onGetPrivateVjMic(0, std::string(), Item(me, true));
    else
        l->onGetPrivateVjMic(1, FailText(v, result), Item(me, false));
}

void CloseAnswer(CBaseTransaction& v, CParamManage*) {
    const int result = v.GetResult();
    // Failed or timed out: no close notice is awaited any more (one that still
    // comes reads as a kick, and closes the microphone all the same).
    if (result != 0)
        D().myPrivateMicClosing = false;
    Net::INetListener* l = L();
    if (!l)
        return;
    const int32_t me = D().myUserId;
    if (result == 0)
        l->onGiveupPrivateVjMic(0, std::string(), me);
    else
        l->onGiveupPrivateVjMic(1, FailText(v, result), me);
}

}  // namespace rest

void room::RegisterRoomManageHandlers() {
    using namespace room;
#define ROOM_REPLY(id, fn) SetReplyHandler<HandlerId::id, fn>()
#define ROOM_KIND(id, kind, fn) SetKindHandler<HandlerId::id, kind, fn>()
#define ROOM_STEP(id, fn) SetStepHandler<HandlerId::id>(fn)
    ROOM_REPLY(OnRoomMemberNotice1095, memberNotice);
    ROOM_REPLY(OnRoomIdxNotice1109, stampList);
    ROOM_REPLY(OnRoomIdxNotice1108, stampRemoval);
    ROOM_REPLY(OnSetRoomSalutatory, (settingReply<2, reply::PlainReply>));
    ROOM_REPLY(OnSetRoomAffiche, (settingReply<2, reply::PlainReply>));
    ROOM_REPLY(OnOpenRoomPrivateMicFlag, privateMicFlagReply);
    ROOM_REPLY(OnAllowRoomAllChat, (settingReply<1, reply::SettingReply>));
    ROOM_REPLY(OnSetRoomSwitch, (settingReply<1, reply::SettingReply>));
    ROOM_REPLY(OnSetRoomPrivate, (settingReply<1, reply::SettingReply>));
    ROOM_REPLY(OnSetUserInOutSwitch, (settingReply<1, reply::SettingReply>));
    ROOM_REPLY(OnSetOnMicSwitch, (settingReply<1, reply::SettingReply>));
    ROOM_REPLY(OnSetGetMicSwitch, (settingReply<1, reply::SettingReply>));
    ROOM_REPLY(OnSetRoomPassword, (settingReply<1, reply::PlainReply>));
    ROOM_REPLY(OnModifyRoomName, (settingReply<1, reply::PlainReply>));
    ROOM_REPLY(OnSetRoomLogo, logoReply);
    ROOM_REPLY(OnModifyRoomNameNotice, roomInfoNotice);
    ROOM_REPLY(OnSetRoomPasswordNotice, roomInfoNotice);
    ROOM_REPLY(OnSetOnMicSwitchNotice, roomInfoNotice);
    ROOM_REPLY(OnSetGetMicSwitchNotice, roomInfoNotice);
    ROOM_REPLY(OnSetUserInOutSwitchNotice, roomInfoNotice);
    ROOM_REPLY(OnSetRoomPrivateNotice, roomInfoNotice);
    ROOM_REPLY(OnAllowRoomAllChatNotice, roomInfoNotice);
    ROOM_REPLY(OnSetRoomAfficheNotice, roomInfoNotice);
    ROOM_REPLY(OnSetRoomSalutatoryNotice, roomInfoNotice);
    ROOM_REPLY(OnSetRoomSwitchNotice, roomInfoNotice);
    ROOM_REPLY(OnRoomPrivateMicFlagNotice, roomInfoNotice);
    ROOM_REPLY(OnRoomIdxNotice1101, roomInfoNotice);
    ROOM_REPLY(OnRoomDeleted, roomInfoNotice);
    ROOM_REPLY(OnRoomResult1131, onMicTime);
    ROOM_REPLY(OnSetRoomMemberNotice_Net, roleNotice);
    ROOM_REPLY(OnSetRoomSubHostNotice_Net, roleNotice);
    ROOM_REPLY(OnSetRoomPesideNotice_Net, roleNotice);
    ROOM_REPLY(OnSetRoomPesideAssistantNotice_Net, roleNotice);
    ROOM_KIND(OnSetRoomMember, kReplyRoomMember, ReplyCheckCodeSkip);
    ROOM_KIND(OnSetRoomPeside, kReplyRoomMember, ReplyCheckCodeSkip);
    ROOM_KIND(OnSetRoomPesideAssistant, kReplyRoomMember, ReplyCheckCodeSkip);
    ROOM_KIND(OnSetRoomSubHost, kReplyRoomMember, ReplyCheckCodeSkip);
    ROOM_KIND(OnUnchainMember, kReplyRoomMember, ReplyCheckCodeSkip);
    ROOM_KIND(OnExitRoomMember, kReplyRoomMember, ReplyCheckCodeSkip);
    ROOM_KIND(OnAddDelBlack, kReplyAddDelBlack, blackListReply);
    ROOM_KIND(OnInviteJoinRoom, kReplyInviteJoinRoom, ReplyCheckIdFlagCode);
    ROOM_KIND(OnKickUserByMac, kReplyKickUserByMac, ReplyCheckIdCode);
    ROOM_KIND(OnKickUserByIp, kReplyKickUserByIp, ReplyCheckIdCode);
    ROOM_KIND(OnForbidUserIp, kReplyForbidUserIp, ReplyCheckIdCode);
    ROOM_KIND(OnSetOnMicTemainTime, kReplySetOnMicTime, ReplyCheckIdCode);
    ROOM_REPLY(OnAuditAddApplyNotice_Net, clubJoin);
    ROOM_REPLY(OnLobbyEvent54A_Net, clubJoin);
    ROOM_REPLY(OnLobbyEvent53, clubJoin);
    ROOM_REPLY(OnUnchainMemberNotice_Net, clubExit);
    ROOM_REPLY(OnRoomIdxNotice1117_Net, clubExit);
    ROOM_REPLY(OnLobbyEvent54B_Net, clubExit);
    ROOM_REPLY(OnLobbyEvent54C_Net, clubExit);
    ROOM_REPLY(OnInviteJoinRoomNotice_Data, inviterCheck);
    ROOM_REPLY(OnInviteJoinRoomNotice_Listener, inviteNotice);
    ROOM_REPLY(OnSetRoomMemberNotice_Listener, refreshRows);
    ROOM_REPLY(OnSetRoomSubHostNotice_Listener, refreshRows);
    ROOM_REPLY(OnSetRoomPesideNotice_Listener, refreshRows);
    ROOM_REPLY(OnSetRoomPesideAssistantNotice_Listener, refreshRows);
    ROOM_REPLY(OnAuditAddApplyNotice_Listener, refreshRows);
    ROOM_REPLY(OnLobbyEvent54A_Listener, refreshRows);
    ROOM_REPLY(OnUnchainMemberNotice_Listener, refreshRows);
    ROOM_REPLY(OnRoomIdxNotice1117_Listener, refreshRows);
    ROOM_REPLY(OnLobbyEvent54B_Listener, refreshRows);
    ROOM_REPLY(OnLobbyEvent54C_Listener, refreshRows);
#undef ROOM_REPLY
#undef ROOM_KIND
#undef ROOM_STEP
}

namespace {

// A seal notice about another user in my room passes his stamp list on.
const bool g_stampListWired = [] {
    lobby::LobbySteps steps = lobby::GetLobbySteps();
    steps.stampList = &ReplyStep<HandlerId::OnRoomIdxNotice1109, room::stampList>;
    lobby::SetLobbySteps(steps);
    return true;
}();

}  // namespace

}  // namespace ac
