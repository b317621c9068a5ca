// The handlers of the room server's replies and notices: entry, presence,
// kicks and the end of the room stay, the room information of the login,
// settings replies and notices, the panel, microphone and singing events,
// roles, and the reply checks of the room commands.
#include "Access.h"
#include "RoomObjects.h"
#include "RoomSteps.h"

#include "DebugOut.h"
#include "GameApp.h"
#include "HandlerTable.h"
#include "MngStr.h"
#include "Net/MngRequest.h"
#include "NetRecords.h"
#include "NetThings_Lobby.h"
#include "NetThings_Rest.h"
#include "Timer.h"
#include "Steps.h"
#include "UI/LoginFlow.h"
#include "Wirekit/RequestBase.h"
#include "base/Log.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace ac {

// The plug-in's one-user check step, when it is linked in.
void CheckOneUser(CBaseTransaction& v, CParamManage* p) __attribute__((weak));

namespace room {

namespace {

std::string Text(const char* f, size_t n) { return std::string(f, strnlen(f, n)); }

int32_t RoleCodeOf(const UserRecord& u) {
    return std::atoi(Text(u.data.roleCodeText, sizeof(u.data.roleCodeText)).c_str());
}
int32_t RoleRoomOf(const UserRecord& u) {
    return std::atoi(Text(u.data.roleRoomText, sizeof(u.data.roleRoomText)).c_str());
}

void ReplaySpeakers() {
    Net::INetListener* l = L();
    if (!l)
        return;
    for (const SpeakerLine& s : D().speakerLines)
        l->speak2Lobby(s.senderIdx, s.name, D().lobbyId, s.roomIdx, s.message, s.time);
}

}  // namespace

int g_roomAllInfoRetries = 0;

// ------------------------------------------------------ entry and presence

void EnterRoomReply(CBaseTransaction& v, CParamManage* own) {
    if (v.GetState() != kStepWoken)
        return;
    CParamManage* p = Reply(v);
    const int32_t room = CheckedInt(p);
    const int32_t result = CheckedInt(p);
    if (own && own->Capacity() >= 4) {
        const int32_t expected = own->ReadInt();
        if (expected != room) {
            v.WaitAgain();
            return;
        }
    }
    if (result != 0) {
        if (result == 3012) {
            RoomRecord rec;
            D().GetRoomOrEmpty(rec, room);
            D().EraseRoom(room);
            const int32_t state = rec.type == 1 ? 1 : rec.type == 2 ? 2 : 0;
            Block b;
            b.i(room).i(state);
            if (StepHandler h = GetHandler(HandlerId::RoomListItemListener))
                Steps().call(h, View::Listener, b).submit();
        }
        v.SetResult(result);
        LOG_AT(LOG_ERROR, "re enter room error code is %d.", result);
        return;
    }
    CheckedByte(p);
    CRoomInfo::GetInstance().identity = CheckedByte(p);
}

namespace {

void recvEnterRoomNotice(CBaseTransaction&, CParamManage* p) {
    if (CheckedInt(p) != 0)
        return;
    const int32_t user = CheckedInt(p);
    CheckedInt(p);
    LOG_AT(LOG_INFO, "RecvEnterRoomNotice idx is %d", user);
    CMngData& d = D();
    if (user == d.myUserId)
        return;
    UserRecord rec;
    d.GetUserOrEmpty(rec, user);
    rec.data.userIdx = user;
    rec.lobbyIdx = d.lobbyId;
    rec.roomIdx = d.roomId;
    d.SetUser(rec);
    RoomUserCheck(&user, 1, 1, true);
}

void recvEnterRoomGetUserSeel(CBaseTransaction&, CParamManage* p) {
    int32_t user = CheckedInt(p);
    LOG_AT(LOG_INFO, "RecvEnterRoomGetUserSeel idx is %d", user);
    R().GetUserSeel(&user, 1);
}

// Block {code (106 left, 107 kicked), user[, other]}.
void leaveReport(CBaseTransaction&, CParamManage* p) {
    const int32_t code = CheckedInt(p);
    const int32_t user = CheckedInt(p);
    CMngStr& str = CMngStr::GetInstance();
    str.operatorId = user;
    if (code == 107) {
        str.operatorId = CheckedInt(p);
        str.targetId = user;
    }
    CMngData& d = D();
    UserRecord rec;
    d.GetUserOrEmpty(rec, user);
    COnMic::GetInstance().OnUserLeaveRoom(user);
    if (d.EraseWaitMic(user))
        R().GetWaitMicList();
    Net::INetListener* l = L();
    if (l)
        l->deleteRoomUserListItem(user);
    const int32_t role = RoleCodeOf(rec);
    if (l && (((role == 1 || role == 4 || role == 5 || role == 8) && RoleRoomOf(rec) == d.roomId) || role == 7))
        l->deleteRoomManageListItem(user);
    const std::string text = RoomText(code);
    if (l)
        l->playerLeaveRoom(user, Text(rec.data.nickName, sizeof(rec.data.nickName)), text);
    if (rec.relation != kRelFriend && d.GetUser(rec, user)) {
        d.SetUserLocation(rec, 0, 0);
        d.SetUser(rec);
    }
}

void playerLeave(CBaseTransaction&, CParamManage* p) {
    const int32_t user = CheckedInt(p);
    CMngData& d = D();
    UserRecord rec;
    if (d.GetUser(rec, user) && rec.relation == kRelFriend) {
        // Out of the room, still in the lobby: the lobby's own notice tells
        // when a friend goes off line, and would find no change to report
        // if his lobby were cleared here already.
        d.SetUserLocation(rec, rec.lobbyIdx, 0);
        d.SetUser(rec);
    }
    if (d.EraseKickedUser(user)) {
        // The kick reports this leave once its own wait for it is woken. A
        // game message hands on every network item queued so far, so this
        // leave's items may have gone by before the kick's step ran and
        // started that wait: they are offered once more (to waiters only).
        Block again;
        again.i(user);
        CTransactionStore& store = CTransactionStore::GetInstance();
        store.PushNetTransaction(again.params(), kReplyRoomPlayerLeave, nullptr, View::Net);
        store.PushNetTransaction(again.params(), kReplyRoomPlayerLeft, nullptr, View::Net);
        return;
    }
    Block b;
    b.i(106).i(user);
    Steps().call(&leaveReport, View::Listener, b).submit();
}

// The kicker's check gave up (it ran out of time): the notice goes on with
// what the store holds.
constexpr uint32_t kKickerCheckSeconds = 5;
void kickerChecked(CBaseTransaction& v, CParamManage*) {
    if (v.GetResult() == kResultTimeOut)
        v.SetResult(0);
}

void kickOutNotice(CBaseTransaction&, CParamManage* p) {
    LOG_AT(LOG_INFO, "CNetThings::RecvKickOutNotice");
    const int32_t kicked = CheckedInt(p);
    const int32_t by = CheckedInt(p);
    CMngData& d = D();
    d.kickedUsers.insert(kicked);
    if (kicked == d.myUserId) {
        Block exit;
        exit.i(101).i(by);
        // My own leave notice may have been handed on before this step ran
        // (a game message hands on every network item queued so far, ahead
        // of the transactions queued before them), and nobody would wake the
        // wait then. The wire client ends the room login as soon as that
        // notice comes: once it has, there is nothing to wait for.
        Steps steps;
        if (R().IsTokenLoginRoom())
            steps.wait(&OwnLeaveWait, kReplyRoomPlayerLeave, nullptr, true);
        // The notice names the kicker: his record is fetched first when the
        // store lacks it (he may kick before it came in), for a few seconds
        // at most.
        UserRecord rec;
        const bool fetch = CheckOneUser && by != 0 && (!d.GetUser(rec, by) || rec.data.nickName[0] == 0);
        if (fetch) {
            Block kicker;
            kicker.i(by);
            steps.call(CheckOneUser, View::Data, kicker).call(&kickerChecked, View::Data);
        }
        steps.call(&RoomExitReport, View::Listener, exit).call(&CMngRequest::DisConnectRoom, View::Request);
        if (!fetch) {
            steps.submit();
        } else if (CTransactionAdd* t = steps.build(16)) {  // the check's state
            t->SetTimeOut(kKickerCheckSeconds, 1, "kicker check");
            CTransactionStore::GetInstance().Submit(t);
        }
    } else {
        Block ids, report;
        ids.i(kicked).i(by);
        report.i(107).i(kicked).i(by);
        Steps()
            .wait(&ReplyWaitForId, kReplyRoomPlayerLeft, ids)
            .call(&leaveReport, View::Listener, report)
            .submit();
    }
    // The kick this client asked for is answered here (the list holds the
    // users it asked to kick).
    if (RemoveListId(d.moderationIds, kicked)) {
        CMngStr::GetInstance().targetId = kicked;
        if (Net::INetListener* l = L())
            l->onKickoutRoom(0, RoomText(96), kicked, std::string());
    }
}

void memberNotice(CBaseTransaction&, CParamManage* p) {
    const int32_t user = CheckedInt(p);
    if (user == D().myUserId)
        return;
    Block b;
    b.i(1).i(user);
    Steps().call(&CMngRequest::GetUserInfo, View::Request, b).submit();
}

void gmNotice(CBaseTransaction&, CParamManage* p) {
    const int32_t user = CheckedInt(p);
    const uint8_t grant = CheckedByte(p);
    CMngData& d = D();
    UserRecord rec;
    if (!d.GetUser(rec, user))
        return;
    Net::INetListener* l = L();
    auto set = [](char* f, size_t n, const char* v) {
        std::memset(f, 0, n);
        std::strncpy(f, v, n - 1);
    };
    if (grant == 1) {
        set(rec.data.roleCodeText, sizeof(rec.data.roleCodeText), "7");
        set(rec.data.roleRoomName, sizeof(rec.data.roleRoomName), "管理员房间");
        set(rec.data.roleRoomText, sizeof(rec.data.roleRoomText), "10000");
        if (rec.roomIdx == d.roomId && l) {
            Net::_tNetRoomUserInfo item;
            MakeRoomManageItem(rec, item);
            l->addRoomManageListItem(item);
        }
    } else {
        set(rec.data.roleCodeText, sizeof(rec.data.roleCodeText), "0");
        std::memset(rec.data.roleRoomName, 0, sizeof(rec.data.roleRoomName));
        set(rec.data.roleRoomText, sizeof(rec.data.roleRoomText), "0");
        if (rec.roomIdx == d.roomId && l)
            l->deleteRoomManageListItem(user);
    }
    d.SetUser(rec);
    Net::_tNetPlayerInfo player;
    MakePlayerInfo(rec, player);
    if (l)
        l->updatePlayerInfo(player);
}

void stampList(CBaseTransaction&, CParamManage* p) {
    const int32_t user = CheckedInt(p);
    const int32_t count = CheckedInt(p);
    if (count >= 0)
        if (Net::INetListener* l = L())
            l->getStampPlayerList(user, count);
}

void stampRemoval(CBaseTransaction&, CParamManage* p) {
    const int32_t user = CheckedInt(p);
    CheckedInt(p);
    if (Net::INetListener* l = L())
        l->broadcastRemoveStamp(user);
}

}  // namespace

void OwnLeaveWait(CBaseTransaction& v, CParamManage*) {
    if (v.GetState() != kStepWoken)
        return;
    const int32_t user = CheckedInt(Reply(v));
    if (user != D().myUserId)
        v.WaitAgain();
}

void RoomExitReport(CBaseTransaction& v, CParamManage* p) {
    CTransactionStore::GetInstance().PushConnEvent(71, 101, 104, true);
    CMngData& d = D();
    if (d.roomId == 0)
        return;
    d.roomId = 0;
    Net::INetListener* l = L();
    const int result = v.GetResult();
    int code = 0;
    if (result != 0) {
        if (l)
            l->onLogoutRoom(1, RoomText(result));
        code = result;
    } else {
        code = p ? p->ReadInt() : 0;
        if (code == 97) {
            if (l)
                l->onLogoutRoom(0, RoomText(97));
        } else if (code == 101) {
            CMngStr::GetInstance().targetId = p ? p->ReadInt() : 0;
            if (l)
                l->onLogoutRoom(1, RoomText(101));
        } else if (l) {
            l->onLogoutRoom(1, RoomText(code));
        }
    }
    LOG_AT(LOG_INFO, "logout room for %s !", RoomText(code).c_str());
    ReplaySpeakers();
    StopLogicTimer(kTimerMachineUsage);
    UserRecord mine;
    if (d.GetUser(mine, d.myUserId)) {
        mine.lobbyIdx = d.lobbyId;
        mine.roomIdx = 0;
        d.SetUser(mine);
    }
    StartLogicTimer(kTimerRoomList, 30, false, true);
}

// ------------------------------------------------- the room login's steps

void RecvRoomAllInfo(CBaseTransaction& v, CParamManage*) {
    if (v.GetState() != kStepWoken)
        AssertThings();
    CParamManage* p = Reply(v);
    const int32_t result = CheckedInt(p);
    if (result != 0) {
        v.SetResult(result);
        LOG_AT(LOG_ERROR, "re get room all error code is %d", result);
        return;
    }
    const uint32_t left = p ? p->Left() : 0;
    auto bounded = [left](int32_t n, uint32_t size) {
        if (n < 0)
            return 0;
        return left ? std::min<int32_t>(n, static_cast<int32_t>(left / size)) : n;
    };
    std::vector<int32_t> users(static_cast<size_t>(bounded(CheckedInt(p), 4)));
    for (int32_t& u : users) {
        u = CheckedInt(p);
        if (u <= 0)
            AssertThings();
    }
    std::vector<wk::WaitMicInfo> mics(static_cast<size_t>(bounded(CheckedInt(p), sizeof(wk::WaitMicInfo))));
    for (wk::WaitMicInfo& m : mics)
        if (p)
            p->Read(&m, sizeof(m), 1);
    const int32_t vj = CheckedInt(p);
    wk::WaitMicInfo current{};
    if (p)
        p->Read(&current, sizeof(current), 1);
    struct Manager {
        int32_t idx;
        int8_t role;
        uint8_t pad[3];
    };
    std::vector<Manager> managers(static_cast<size_t>(bounded(CheckedInt(p), sizeof(Manager))));
    for (Manager& m : managers)
        if (p)
            p->Read(&m, sizeof(m), 1);
    if (p)
        p->ReadString();
    CMngData& d = D();
    d.avServers1.clear();
    d.avServers2.clear();
    for (auto* list : {&d.avServers1, &d.avServers2}) {
        const int count = CheckedByte(p);
        std::vector<std::string> addresses;
        for (int i = 0; i < count; ++i) {
            uint32_t size = 0;
            const char* s = p ? p->ReadString(&size) : nullptr;
            addresses.push_back(s ? std::string(s, strnlen(s, size)) : std::string());
        }
        const uint16_t port = p ? p->ReadShort() : 0;
        for (const std::string& a : addresses) {
            wk::AvServerEntry e{};
            std::strncpy(e.address, a.c_str(), 19);
            e.port = port;
            list->push_back(e);
        }
    }
    CRoomInfo& info = CRoomInfo::GetInstance();
    for (const Manager& m : managers)
        info.IncRoleCount(m.role);
    for (int32_t u : users) {
        UserRecord rec;
        d.GetUserOrEmpty(rec, u);
        rec.data.userIdx = u;
        rec.lobbyIdx = d.lobbyId;
        rec.roomIdx = d.roomId;
        d.SetUser(rec);
    }
    d.waitMicIds.clear();
    for (const wk::WaitMicInfo& m : mics)
        d.SetWaitMic(m);
    d.waitMicIds.clear();
    for (const wk::WaitMicInfo& m : mics)
        d.waitMicIds.push_back(m.idx);
    d.waitMicWalk = 0;
    COnMic& mic = COnMic::GetInstance();
    if (current.idx != 0)
        mic.SetSinger(current);
    else
        mic.SetNoSinger();
    mic.vjHolder = vj;
    // The user ids stay with the transaction for the completion.
    uint8_t* block = v.GetParamBlock();
    if (block) {
        auto* keep = new std::vector<int32_t>(users);
        std::vector<int32_t>* old = nullptr;
        std::memcpy(&old, block + 8, sizeof(old));
        delete old;
        std::memcpy(block + 8, &keep, sizeof(keep));
    }
}

void RetryRoomAllInfo(CBaseTransaction& v, CParamManage* p) {
    if (v.GetResult() == kResultTimeOut && g_roomAllInfoRetries < 2) {
        ++g_roomAllInfoRetries;
        v.SetResult(0);
        const int32_t room = p ? p->ReadInt() : 0;
        const int32_t kind = p ? p->ReadInt() : 0;
        Block a;
        a.i(room).i(kind);
        v.PushWait(&RecvRoomAllInfo, View::Net, kReplyRoomAllInfo, a.params(), false);
        v.PushCall(&CMngRequest::GetRoomAllInfomation, View::Request, a.params());
        v.RestartTimeOut();
        return;
    }
    g_roomAllInfoRetries = 0;
}

namespace {

std::vector<int32_t>* TakeUsers(CBaseTransaction& v, bool take) {
    uint8_t* block = v.GetParamBlock();
    if (!block)
        return nullptr;
    std::vector<int32_t>* users = nullptr;
    std::memcpy(&users, block + 8, sizeof(users));
    if (take)
        std::memset(block + 8, 0, sizeof(users));
    return users;
}

bool NeedsCheck(int32_t user) {
    if (user == 0)
        return false;
    UserRecord rec;
    return !D().GetUser(rec, user) || rec.dataState != 2;
}

}  // namespace

void OnLoginRoomEnd(CBaseTransaction& v, CParamManage* p) {
    const int32_t room = p ? p->ReadInt() : 0;
    CMngData& d = D();
    Net::INetListener* l = L();
    const int result = v.GetResult();
    if (room != d.roomId && result != 23) {
        delete TakeUsers(v, true);
        return;
    }
    if (result != 0) {
        LOG_AT(LOG_INFO, "end of longin room with ret:%d", result);
        delete TakeUsers(v, true);
        if (result == 23) {
            // Another room is current: answered, and the current one stays.
            if (l)
                l->onLoginRoom(1, 23, RoomText(23), Net::_tNetRoomInfo(), Net::_tNetPlayerInfo());
            return;
        }
        int code = result;
        int text = result;
        switch (result) {
            case 33:
            case 3002:
            case 3004:
            case 3005:
            case 3006:
            case 3007:
            case 3008:
            case 3009:
            case 3010:
            case 3011:
            case 3014: break;
            default: text = 31; break;
        }
        if (l)
            l->onLoginRoom(1, code, RoomText(text), Net::_tNetRoomInfo(), Net::_tNetPlayerInfo());
        d.roomId = 0;
        R().DisConnectRoom();
        return;
    }
    COnMic& mic = COnMic::GetInstance();
    // The users' records are asked for on the step's first run only: a user
    // the check cannot give does not keep the step asking.
    if (CheckOneUser && v.GetState() != kStepCallRun) {
        bool asked = false;
        for (int32_t user : {mic.vjHolder, mic.currentSinger.playerIdx}) {
            if (!NeedsCheck(user))
                continue;
            LOG_AT(LOG_INFO, user == mic.vjHolder ? "check vj idx:%d" : "check singer idx:%d", user);
            Block b;
            b.i(user);
            v.PushCall(CheckOneUser, View::Data, b.params());
            asked = true;
        }
        if (asked)
            return;
    }
    LOG_AT(LOG_INFO, "end of longin room with ret:%d", 0);
    d.SetMyLocation();
    RoomRecord rec;
    d.GetRoomOrEmpty(rec, room);
    rec.idx = room;
    Net::_tNetRoomInfo info;
    MakeRoomInfo(rec, info);
    UserRecord vj;
    std::memset(&vj, 0, sizeof(vj));
    if (mic.vjHolder != 0)
        d.GetUserOrEmpty(vj, mic.vjHolder);
    Net::_tNetPlayerInfo player;
    MakePlayerInfo(vj, player);
    LOG_AT(LOG_INFO, "net login room use time:%d, recv data:%d", static_cast<int>(v.GetElapsed()),
           static_cast<int>(v.GetReceivedBytes()));
    if (l)
        l->onLoginRoom(0, 0, std::string(), info, player);
    if (mic.currentSinger.playerIdx != 0 && l)
        l->onGetMic(0, std::string(), mic.GetSingerMicInfo());
    mic.RefreshMicList();
    std::unique_ptr<std::vector<int32_t>> users(TakeUsers(v, true));
    const std::vector<int32_t> ids = users ? *users : std::vector<int32_t>();
    for (int32_t id : ids) {
        UserRecord u;
        d.GetUserOrEmpty(u, id);
        Net::_tNetRoomUserInfo item;
        MakeRoomUserItem(u, item);
        if (l)
            l->addRoomUserListItem(item);
    }
    if (!ids.empty())
        RoomUserCheck(ids.data(), static_cast<int32_t>(ids.size()), 0, true);
    if (d.mySealId != -1 && l)
        l->getStampPlayerList(d.myUserId, d.mySealId);
    R().GetUserSeel(ids.empty() ? nullptr : const_cast<int32_t*>(ids.data()), static_cast<int>(ids.size()));
    ReplaySpeakers();
    StartLogicTimer(kTimerMachineUsage, 30, false, false);
    if (info.roomType == Net::kPracticeRoom) {
        d.guestChatAllowed = true;
        StopLogicTimer(kTimerGuestChat);
    } else {
        d.guestChatAllowed = false;
        StartLogicTimer(kTimerGuestChat, 180, true, false);
    }
    StopLogicTimer(kTimerRoomList);
    CTransactionStore::GetInstance().ParkedListRelease();
    // The kept runway banners and the room's A/V servers, after this run.
    Steps after;
    after.call(&rest::GiftRunway, View::Listener).call(&rest::RoomLoginAvServers, View::Listener);
    if (CTransactionAdd* t = after.build())
        CTransactionStore::GetInstance().Submit(t);
}

void RoomRecordReply(CBaseTransaction& v, CParamManage* own) {
    if (v.GetState() != kStepWoken)
        return;
    CParamManage* p = Reply(v);
    const int32_t ret = CheckedInt(p);
    wk::RoomInfo r{};
    if (p)
        p->Read(&r, 1, std::min<uint32_t>(static_cast<uint32_t>(sizeof(r)), p->Capacity() ? p->Left() : 0));
    const int32_t room = own ? own->ReadInt() : r.idx;
    if (r.idx != room) {
        v.WaitAgain();
        return;
    }
    if (ret != 0) {
        v.SetResult(ret);
        return;
    }
    CMngData& d = D();
    RoomRecord rec;
    d.GetRoomOrEmpty(rec, room);
    rec.idx = r.idx;
    rec.hallid = r.hallid;
    auto copy = [](char* to, size_t n, const char* from, size_t m) {
        std::memset(to, 0, n);
        std::memcpy(to, from, std::min(n - 1, strnlen(from, m)));
    };
    copy(rec.name, sizeof(rec.name), r.name, sizeof(r.name));
    rec.pwdflag = r.pwdflag;
    rec.type = r.type;
    rec.state = r.state;
    rec.masterid = r.masterid;
    rec.maxusernum = r.maxusernum;
    copy(rec.introduce, sizeof(rec.introduce), r.introduce, sizeof(r.introduce));
    copy(rec.ip, sizeof(rec.ip), r.ip, sizeof(r.ip));
    rec.port = r.port;
    copy(rec.content, sizeof(rec.content), r.content, sizeof(r.content));
    copy(rec.logo, sizeof(rec.logo), r.logo, sizeof(r.logo));
    rec.chatflag = r.chatflag;
    rec.inoutflag = r.inoutflag;
    rec.useronlyflag = r.useronlyflag;
    rec.closeflag = r.closeflag;
    copy(rec.ip2, sizeof(rec.ip2), r.second_ip, sizeof(r.second_ip));
    rec.isKtv = r.is_ktv;
    rec.showGame = r.show_game;
    copy(rec.avConfig, sizeof(rec.avConfig), r.avconfig, sizeof(r.avconfig));
    copy(rec.mobileIp, sizeof(rec.mobileIp), r.mobile_ip, sizeof(r.mobile_ip));
    d.SetRoom(rec);
}

void PanelInfoReply(CBaseTransaction& v, CParamManage*) {
    CParamManage* p = Reply(v);
    const int32_t result = CheckedInt(p);
    if (result != 0) {
        v.SetResult(result);
        LOG_AT(LOG_ERROR, "re get room panel error code is %d.", result);
        return;
    }
    wk::RoomPanelInfo panel{};
    if (p)
        p->Read(&panel, sizeof(panel), 1);
    CMngData& d = D();
    RoomRecord rec;
    d.GetRoomOrEmpty(rec, d.roomId);
    rec.idx = d.roomId;
    rec.pwdflag = panel.pwdflag;
    rec.inoutflag = panel.inoutflag;
    std::memcpy(rec.name, panel.name, sizeof(rec.name));
    rec.name[sizeof(rec.name) - 1] = 0;
    std::memset(rec.content, 0, sizeof(rec.content));
    std::memcpy(rec.content, panel.notice, sizeof(panel.notice));
    rec.content[sizeof(panel.notice) - 1] = 0;
    rec.chatflag = panel.chatflag;
    std::memset(rec.panelText, 0, sizeof(rec.panelText));
    std::memcpy(rec.panelText, panel.salutatory, sizeof(rec.panelText) - 1);
    rec.privateMicFlag = panel.privatemicflag;
    d.SetRoom(rec);
    d.SetRoomPassword(d.roomId, panel.pwd, static_cast<int>(strnlen(panel.pwd, sizeof(panel.pwd))));
    Net::_tNetRoomInfo info;
    MakeRoomInfo(rec, info);
    if (Net::INetListener* l = L())
        l->updateRoomListItem(info);
    LOG_AT(LOG_INFO, "updata room info for new panel info,get mic:%d,on mic:%d", info.getMicSwitch,
           info.onMicSwitch);
    if (info.roomIdx <= 0)
        LOG_AT(LOG_ERROR, "updata room error for panel");
}

// ------------------------------------------------------------ reply checks

void ReplyCheckIdCode(CBaseTransaction& v, CParamManage* own) {
    CParamManage* p = Reply(v);
    const int32_t user = CheckedInt(p);
    if (own && own->Capacity() >= 4 && own->ReadInt() != user) {
        v.WaitAgain();
        return;
    }
    const int32_t code = CheckedInt(p);
    if (code != 0)
        v.SetResult(code);
}

void ReplyCheckFailCode(CBaseTransaction& v, CParamManage*) {
    CParamManage* p = Reply(v);
    if (CheckedInt(p) == -1)
        v.SetResult(CheckedInt(p));
}

void ReplyCheckIdFlagCode(CBaseTransaction& v, CParamManage* own) {
    CParamManage* p = Reply(v);
    const int32_t user = CheckedInt(p);
    if (own && own->Capacity() >= 4 && own->ReadInt() != user) {
        v.WaitAgain();
        return;
    }
    if (CheckedInt(p) != 0) {
        const int32_t code = CheckedInt(p);
        // A failed flag is a failure whatever code comes with it.
        v.SetResult(code != 0 ? code : -43);
    }
}

void ReplyCheckCodeSkip(CBaseTransaction& v, CParamManage*) {
    if (v.GetResult() != 0)
        return;
    CParamManage* p = Reply(v);
    const int32_t code = CheckedInt(p);
    CheckedInt(p);
    CheckedInt(p);
    if (code != 0)
        v.SetResult(code);
}

void ReplyCheckCode(CBaseTransaction& v, CParamManage*) {
    const int32_t code = CheckedInt(Reply(v));
    if (code != 0)
        v.SetResult(code);
}

void ReplyWaitForId(CBaseTransaction& v, CParamManage* own) {
    if (v.GetState() != kStepWoken)
        return;
    const int32_t user = CheckedInt(Reply(v));
    const int32_t expected = own ? own->ReadInt() : 0;
    if (user != expected)
        v.WaitAgain();
}

// ------------------------------------------------ settings and notices

namespace {

int SettingResult(CParamManage* p) {
    const int32_t ret = CheckedInt(p);
    const int32_t code = CheckedInt(p);
    return ret == 0 ? code : (code != 0 ? code : ret);
}

template <int Kind>
void settingReply(CBaseTransaction&, CParamManage* p) {
    const int result = SettingResult(p);
    CRoomInfo& info = CRoomInfo::GetInstance();
    if (result != 0)
        info.failed = 1;
    info.OnSettingReply(Kind, result);
}

void privateMicFlagReply(CBaseTransaction&, CParamManage* p) {
    const int result = CheckedInt(p);
    CRoomInfo& info = CRoomInfo::GetInstance();
    if (result != 0)
        info.failed = 1;
    info.OnSettingReply(1, result);
}

void logoReply(CBaseTransaction&, CParamManage* p) { CRoomInfo::GetInstance().ReportUploadPic(SettingResult(p)); }

// The room-switch values that close the room: 1 (closed, as the lobby's
// room lists carry it) and 2 (the closing mark). Any other value (0: open
// again) changes the room's record and keeps this client in the room.
bool RoomSwitchCloses(uint8_t flag) { return flag == 1 || flag == 2; }

void roomInfoNotice(CBaseTransaction& v, CParamManage* p) {
    CMngData& d = D();
    int32_t room = CheckedInt(p);
    if (room == 0)
        room = d.roomId;
    RoomRecord rec;
    d.GetRoomOrEmpty(rec, room);
    rec.idx = room;
    const int32_t live = CheckedInt(p);
    if (live < 0 || live > 12)
        return;
    int exitCode = 0;
    uint8_t flag = 0;
    switch (live) {
        case 0: {
            uint32_t size = 0;
            const char* s = p ? p->ReadString(&size) : nullptr;
            std::memset(rec.name, 0, sizeof(rec.name));
            if (s)
                std::strncpy(rec.name, s, std::min<size_t>(49, strnlen(s, size)));
            break;
        }
        case 1:
            flag = CheckedByte(p);
            rec.pwdflag = flag;
            LOG_AT(LOG_INFO, "update room have pwd(%d) of room:%d", flag, room);
            break;
        case 2:
            flag = CheckedByte(p);
            rec.onMicSwitch = flag;
            LOG_AT(LOG_INFO, "update room get mic flag(%d) of room:%d", flag, room);
            break;
        case 3:
            flag = CheckedByte(p);
            rec.getMicSwitch = flag;
            LOG_AT(LOG_INFO, "update room get mic flag(%d) of room:%d", flag, room);
            break;
        case 4:
            flag = CheckedByte(p);
            rec.inoutflag = flag;
            LOG_AT(LOG_INFO, "update room exit info(%d) of room:%d", flag, room);
            break;
        case 5:
            flag = CheckedByte(p);
            rec.useronlyflag = flag;
            LOG_AT(LOG_INFO, "update room deny normal player(%d) of room:%d", flag, room);
            break;
        case 6:
            flag = CheckedByte(p);
            rec.chatflag = flag;
            LOG_AT(LOG_INFO, "update room chat(%d) of room:%d", flag, room);
            break;
        case 7: return;
        case 8: R().GetRoomPanelInfo(d.roomId); return;
        case 9:
            flag = CheckedByte(p);
            rec.closeflag = flag;
            exitCode = room == d.roomId && RoomSwitchCloses(flag) ? 99 : 0;
            LOG_AT(LOG_INFO, "update room room state(%d) of room:%d", flag, room);
            break;
        case 10:
            CheckedInt(p);
            rec.privateMicFlag = CheckedByte(p);
            break;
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
            .wait(&OwnLeaveWait, kReplyRoomPlayerLeave, nullptr, true)
            .call(&CMngRequest::DisConnectRoom, View::Request)
            .call(&RoomExitReport, View::Listener, b)
            .submit();
    }
    v.PopStep();
    d.GetRoomOrEmpty(rec, room);
    rec.idx = room;
    if (live == 12)
        d.EraseRoom(room);
    Block item;
    item.i(room).i(rec.type == 1 ? 1 : rec.type == 2 ? 2 : 0);
    if (StepHandler h = GetHandler(HandlerId::RoomListItemListener))
        v.PushCall(h, View::Listener, item.params());
}

// ------------------------------------------------ microphone and songs

void onMicNet(CBaseTransaction&, CParamManage* p) {
    wk::WaitMicInfo e{};
    if (p)
        p->Read(&e, sizeof(e), 1);
    LOG_AT(LOG_INFO, "RecvOnMicNotice %d", e.idx);
    COnMic& mic = COnMic::GetInstance();
    if (e.idx != 0)
        mic.SetSinger(e);
    else
        mic.SetNoSinger();
}

void onMicListener(CBaseTransaction&, CParamManage* p) {
    wk::WaitMicInfo e{};
    if (p)
        p->Read(&e, sizeof(e), 1);
    if (D().EraseWaitMic(e.idx))
        R().GetWaitMicList();
    if (Net::INetListener* l = L())
        l->onGetMic(0, std::string(), COnMic::GetInstance().GetSingerMicInfo());
    LOG_AT(LOG_INFO, "%d on ready mic", e.idx);
}

void scoreResult(CBaseTransaction& v, CParamManage* p) {
    const int32_t singer = CheckedInt(p);
    const int32_t second = CheckedInt(p);
    const int32_t exp = CheckedInt(p);
    const int32_t silver = CheckedInt(p);
    Net::_tNetSingScore score;
    if (p)
        p->Read(score.values, sizeof(score.values), 1);
    COnMic& mic = COnMic::GetInstance();
    mic.SetLastSong(singer, exp, silver, score.values);
    if (Net::INetListener* l = L())
        l->giveupMic(singer, exp, silver, score);
    LOG_AT(LOG_INFO, "player:%d,ep:%d,silver:%d", singer, exp, silver);
    std::vector<Net::_tNetRoomPanelMicOrderInfo> list;
    mic.BuildMicOrderList(list);
    ReportMicOrderList(list);
    CMngData& d = D();
    if (singer == d.myUserId || second == d.myUserId) {
        UserRecord rec;
        if (d.GetUser(rec, singer)) {
            rec.data.dataInt1 += exp;     // the singer's experience
            rec.extraBlock[1] += silver;  // the silver balance
            d.SetUser(rec);
        }
        v.PopStep();
        if (StepHandler h = GetLobbyFlowSteps().myRecordRefresh)
            v.PushCall(h, View::Listener, nullptr);
    }
}

void waitMicList(CBaseTransaction&, CParamManage* p) {
    CMngData& d = D();
    const int32_t announced = CheckedInt(p);
    const int32_t count = std::max(0, std::min<int32_t>(announced, p ? static_cast<int32_t>(p->Left() / 4) : 0));
    d.waitMicIds.clear();
    for (int32_t i = 0; i < count; ++i)
        d.waitMicIds.push_back(CheckedInt(p));
    d.waitMicWalk = 0;
    COnMic::GetInstance().ReportMicList();
}

void onMicTime(CBaseTransaction&, CParamManage* p) {
    const int32_t user = CheckedInt(p);
    const int32_t time = CheckedInt(p);
    LOG_AT(LOG_INFO, "idx(%d)'s on mic time seted %d time", user, time);
    if (Net::INetListener* l = L())
        l->addOnMicTime(time);
}

void updateSong(CBaseTransaction&, CParamManage*) {
    if (Net::INetListener* l = L())
        l->updateSong();
}

void topScoreReport(CBaseTransaction&, CParamManage* p) {
    const int32_t count = CheckedInt(p);
    const int32_t top = CheckedInt(p);
    const int32_t len = std::max(0, std::min<int32_t>(CheckedInt(p), p ? static_cast<int32_t>(p->Left()) : 0));
    std::vector<char> name(static_cast<size_t>(len) + 1, 0);
    if (p && len)
        p->Read(name.data(), 1, static_cast<uint32_t>(len));
    name[static_cast<size_t>(len)] = 0;
    if (Net::INetListener* l = L())
        l->onTopMusicScore(count, top, name.data(), static_cast<int32_t>(strnlen(name.data(), name.size())) + 1);
}

void topScoreStore(CBaseTransaction&, CParamManage* p) {
    const int32_t count = CheckedInt(p);
    const int32_t top = CheckedInt(p);
    const int32_t len = std::max(0, std::min<int32_t>(CheckedInt(p), p ? static_cast<int32_t>(p->Left()) : 0));
    std::vector<char> name(static_cast<size_t>(len) + 1, 0);
    if (p && len)
        p->Read(name.data(), 1, static_cast<uint32_t>(len));
    if (D().myUserId != 0)
        D().SetMyTopScore(count, top, name.data(), static_cast<int>(strnlen(name.data(), name.size())));
}

// ------------------------------------------------------------- roles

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

// Makes sure the store holds `user`: on the step's first run a check is
// pushed for a user it lacks and false returned (the step runs again after
// the check); on a later run the step goes on with what the store holds, so
// that a user the check cannot give does not keep the step asking.
bool haveUser(CBaseTransaction& v, int32_t user) {
    UserRecord rec;
    if (!CheckOneUser || user == 0 || v.GetState() == kStepCallRun || D().GetUser(rec, user))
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

void roleNotice(CBaseTransaction& v, CParamManage* p) {
    const int32_t acting = CheckedInt(p);
    const int32_t concerned = CheckedInt(p);
    const int32_t role = CheckedInt(p);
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
ClubNotice readClubNotice(CParamManage* p) {
    ClubNotice n;
    n.room = CheckedInt(p);
    n.gaveRoom = n.room != 0;
    if (n.gaveRoom && p)
        p->ReadString();
    n.first = CheckedInt(p);
    n.second = CheckedInt(p);
    n.result = CheckedByte(p);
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

void clubJoin(CBaseTransaction& v, CParamManage* p) {
    LOG_AT(LOG_INFO, "recv add club notice!!!");
    const ClubNotice n = readClubNotice(p);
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

void clubExit(CBaseTransaction& v, CParamManage* p) {
    LOG_AT(LOG_INFO, "recv exit club notice!!!");
    const ClubNotice n = readClubNotice(p);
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

void inviteNotice(CBaseTransaction&, CParamManage* p) {
    const int32_t inviter = CheckedInt(p);
    UserRecord rec;
    D().GetUserOrEmpty(rec, inviter);
    if (Net::INetListener* l = L())
        l->forwardInviteJoinRoom(inviter, Text(rec.data.nickName, sizeof(rec.data.nickName)));
}

void inviterCheck(CBaseTransaction& v, CParamManage* p) {
    if (!CheckOneUser || !p)
        return;
    const int32_t inviter = p->ReadInt();
    Block b;
    b.i(inviter);
    v.PopStep();
    v.PushCall(CheckOneUser, View::Data, b.params());
}

// The concerned user's rows after a role or club change.
void refreshRows(CBaseTransaction& v, CParamManage* p) {
    if (StepHandler h = GetLobbyFlowSteps().myRecordRefresh)
        h(v, p);
}

void blackListReply(CBaseTransaction& v, CParamManage* own) {
    CParamManage* p = Reply(v);
    const int32_t result = CheckedInt(p);
    const int32_t user = result == 0 ? CheckedInt(p) : 0;
    const int32_t mine = own ? own->ReadInt() : 0;
    if (result == 0 && user != mine) {
        v.WaitAgain();
        return;
    }
    if (result != 0) {
        v.SetResult(result == 3035 ? 133 : result);
        return;
    }
    const int32_t kind = CheckedInt(p);
    if (kind == 1)
        CClub::GetInstance().AddBlack(user);
    else
        CClub::GetInstance().DeleteBlack(user);
}

void powerChange(CBaseTransaction&, CParamManage*) {
    if (Net::INetListener* l = L())
        l->_changePower();
}

}  // namespace

}  // namespace room

void room::RegisterRoomHandlers() {
    using namespace room;
#define ROOM_HANDLER(id, fn) SetHandler(HandlerId::id, fn)
    ROOM_HANDLER(OnEnterRoom, &EnterRoomReply);
    ROOM_HANDLER(OnRoomPlayerEnter_First, &recvEnterRoomNotice);
    ROOM_HANDLER(OnRoomPlayerEnter_Second, &recvEnterRoomGetUserSeel);
    ROOM_HANDLER(OnRoomPlayerLeave, &playerLeave);
    ROOM_HANDLER(OnRoomPlayerLeave_78, &OwnLeaveWait);
    ROOM_HANDLER(OnRoomPlayerLeave_80, &ReplyWaitForId);
    ROOM_HANDLER(OnKickSomeOneNotice, &kickOutNotice);
    ROOM_HANDLER(OnRoomMemberNotice1095, &memberNotice);
    ROOM_HANDLER(OnGmIdxNotice, &gmNotice);
    ROOM_HANDLER(OnRoomIdxNotice1109, &stampList);
    ROOM_HANDLER(OnRoomIdxNotice1108, &stampRemoval);
    ROOM_HANDLER(OnGetRoomPanelInfo, &PanelInfoReply);
    ROOM_HANDLER(OnSetRoomSalutatory, &settingReply<2>);
    ROOM_HANDLER(OnSetRoomAffiche, &settingReply<2>);
    ROOM_HANDLER(OnOpenRoomPrivateMicFlag, &privateMicFlagReply);
    ROOM_HANDLER(OnAllowRoomAllChat, &settingReply<1>);
    ROOM_HANDLER(OnSetRoomSwitch, &settingReply<1>);
    ROOM_HANDLER(OnSetRoomPrivate, &settingReply<1>);
    ROOM_HANDLER(OnSetUserInOutSwitch, &settingReply<1>);
    ROOM_HANDLER(OnSetOnMicSwitch, &settingReply<1>);
    ROOM_HANDLER(OnSetGetMicSwitch, &settingReply<1>);
    ROOM_HANDLER(OnSetRoomPassword, &settingReply<1>);
    ROOM_HANDLER(OnModifyRoomName, &settingReply<1>);
    ROOM_HANDLER(OnSetRoomLogo, &logoReply);
    ROOM_HANDLER(OnModifyRoomNameNotice, &roomInfoNotice);
    ROOM_HANDLER(OnSetRoomPasswordNotice, &roomInfoNotice);
    ROOM_HANDLER(OnSetOnMicSwitchNotice, &roomInfoNotice);
    ROOM_HANDLER(OnSetGetMicSwitchNotice, &roomInfoNotice);
    ROOM_HANDLER(OnSetUserInOutSwitchNotice, &roomInfoNotice);
    ROOM_HANDLER(OnSetRoomPrivateNotice, &roomInfoNotice);
    ROOM_HANDLER(OnAllowRoomAllChatNotice, &roomInfoNotice);
    ROOM_HANDLER(OnSetRoomAfficheNotice, &roomInfoNotice);
    ROOM_HANDLER(OnSetRoomSalutatoryNotice, &roomInfoNotice);
    ROOM_HANDLER(OnSetRoomSwitchNotice, &roomInfoNotice);
    ROOM_HANDLER(OnRoomPrivateMicFlagNotice, &roomInfoNotice);
    ROOM_HANDLER(OnRoomIdxNotice1101, &roomInfoNotice);
    ROOM_HANDLER(OnRoomDeleted, &roomInfoNotice);
    ROOM_HANDLER(OnOnMic_Net, &onMicNet);
    ROOM_HANDLER(OnOnMic_Listener, &onMicListener);
    ROOM_HANDLER(OnRoomScoreResult, &scoreResult);
    ROOM_HANDLER(OnGetWaitMicList, &waitMicList);
    ROOM_HANDLER(OnRoomResult1131, &onMicTime);
    ROOM_HANDLER(OnUpdateSong, &updateSong);
    ROOM_HANDLER(OnTopMusicScore_Listener, &topScoreReport);
    ROOM_HANDLER(OnTopMusicScore_Net, &topScoreStore);
    ROOM_HANDLER(OnSetRoomMemberNotice_Net, &roleNotice);
    ROOM_HANDLER(OnSetRoomSubHostNotice_Net, &roleNotice);
    ROOM_HANDLER(OnSetRoomPesideNotice_Net, &roleNotice);
    ROOM_HANDLER(OnSetRoomPesideAssistantNotice_Net, &roleNotice);
    ROOM_HANDLER(OnSetRoomMember, &ReplyCheckCodeSkip);
    ROOM_HANDLER(OnSetRoomPeside, &ReplyCheckCodeSkip);
    ROOM_HANDLER(OnSetRoomPesideAssistant, &ReplyCheckCodeSkip);
    ROOM_HANDLER(OnSetRoomSubHost, &ReplyCheckCodeSkip);
    ROOM_HANDLER(OnUnchainMember, &ReplyCheckCodeSkip);
    ROOM_HANDLER(OnExitRoomMember, &ReplyCheckCodeSkip);
    ROOM_HANDLER(OnAddDelBlack, &blackListReply);
    ROOM_HANDLER(OnInviteJoinRoom, &ReplyCheckIdFlagCode);
    ROOM_HANDLER(OnKickUserByMac, &ReplyCheckIdCode);
    ROOM_HANDLER(OnKickUserByIp, &ReplyCheckIdCode);
    ROOM_HANDLER(OnForbidUserIp, &ReplyCheckIdCode);
    ROOM_HANDLER(OnSetOnMicTemainTime, &ReplyCheckIdCode);
    ROOM_HANDLER(OnRoomEvent1114, &powerChange);
    ROOM_HANDLER(OnAuditAddApplyNotice_Net, &clubJoin);
    ROOM_HANDLER(OnLobbyEvent54A_Net, &clubJoin);
    ROOM_HANDLER(OnLobbyEvent53, &clubJoin);
    ROOM_HANDLER(OnUnchainMemberNotice_Net, &clubExit);
    ROOM_HANDLER(OnRoomIdxNotice1117_Net, &clubExit);
    ROOM_HANDLER(OnLobbyEvent54B_Net, &clubExit);
    ROOM_HANDLER(OnLobbyEvent54C_Net, &clubExit);
    ROOM_HANDLER(OnInviteJoinRoomNotice_Data, &inviterCheck);
    ROOM_HANDLER(OnInviteJoinRoomNotice_Listener, &inviteNotice);
    ROOM_HANDLER(OnSetRoomMemberNotice_Listener, &refreshRows);
    ROOM_HANDLER(OnSetRoomSubHostNotice_Listener, &refreshRows);
    ROOM_HANDLER(OnSetRoomPesideNotice_Listener, &refreshRows);
    ROOM_HANDLER(OnSetRoomPesideAssistantNotice_Listener, &refreshRows);
    ROOM_HANDLER(OnAuditAddApplyNotice_Listener, &refreshRows);
    ROOM_HANDLER(OnLobbyEvent54A_Listener, &refreshRows);
    ROOM_HANDLER(OnUnchainMemberNotice_Listener, &refreshRows);
    ROOM_HANDLER(OnRoomIdxNotice1117_Listener, &refreshRows);
    ROOM_HANDLER(OnLobbyEvent54B_Listener, &refreshRows);
    ROOM_HANDLER(OnLobbyEvent54C_Listener, &refreshRows);
#undef ROOM_HANDLER
}

namespace {
using namespace room;

// A lost room tunnel ends the room stay through the room-exit report, and a
// seal notice about another user in my room passes his stamp list on.
const bool g_roomExitWired = [] {
    RegisterRoomHandlers();
    GetLobbyFlowSteps().roomLogoutEnd = &RoomExitReport;
    lobby::LobbySteps steps = lobby::GetLobbySteps();
    steps.stampList = &stampList;
    lobby::SetLobbySteps(steps);
    return true;
}();
}  // namespace

}  // namespace ac
