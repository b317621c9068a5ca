// The lobby's rooms, room groups and families: the room records, the group
// cache of the server-data file, the family table, and the main program's
// room, group and family lists.
#include "LobbyCommon.h"

#include "GameDb.h"
#include "NetRecords.h"
#include "Net/MngRequest.h"
#include "Timer.h"
#include "Wirekit/RequestBase.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace ac {
namespace lobby {

using namespace detail;

namespace {

int32_t g_generation = 0;
int32_t g_groupReplies = 0;
CTransactionAdd* g_groupFetchedFor = nullptr;

int32_t RoomKind(const RoomRecord& r) { return (r.type == 1 || r.type == 2) ? r.type : 0; }

// CRoom::SetInfoEx: a room summary into the record.
void SetInfoEx(RoomRecord& r, int32_t owner, int32_t id, const char* ip, uint16_t port, const char* ip2,
               const char* name, uint8_t pwd, int8_t capacity, int8_t users) {
    r.idx = id;
    r.masterid = owner;
    CopyField(r.name, sizeof(r.name), name, 49);
    r.pwdflag = pwd;
    CopyField(r.ip, sizeof(r.ip), ip, 19);
    CopyField(r.ip2, sizeof(r.ip2), ip2, 19);
    r.port = port;
    r.hallid = D().lobbyId;
    r.type = 2;
    r.state = 0;
    CopyField(r.sortflag, sizeof(r.sortflag), "1", 1);
    CopyField(r.ispassaudit, sizeof(r.ispassaudit), "0", 1);
    r.maxusernum = capacity;
    r.counters[0] = users;
    std::memset(r.createdate, 0, sizeof(r.createdate));
    std::memset(r.deadline, 0, sizeof(r.deadline));
    std::memset(r.introduce, 0, sizeof(r.introduce));
    std::memset(r.content, 0, sizeof(r.content));
    std::memset(r.updatedate, 0, sizeof(r.updatedate));
    std::memset(r.logo, 0, sizeof(r.logo));
    r.chatflag = 1;
    r.inoutflag = 1;
    r.useronlyflag = 0;
    r.closeflag = 0;
    r.counters[1] = 0;
    r.counters[2] = 0;
}

void SetInfoEx(RoomRecord& r, const wk::RoomListExEntry& e) {
    SetInfoEx(r, 0, e.id, e.ip, e.port, e.second_ip, e.name, e.haspwd, static_cast<int8_t>(e.max), 0);
}

void SetInfoEx(RoomRecord& r, const wk::CreatedRoom& e) {
    SetInfoEx(r, e.playerid, e.id, e.ip, e.port, e.second_ip, e.name, e.haspwd, static_cast<int8_t>(e.max), 0);
}

void StoreInfoEx(RoomRecord& r) {
    D().SetRoom(r);
    LOG_AT(LOG_TRACE, "CRoom::SetInfoEx");
}

Block RoomAndKind(int32_t id, int32_t kind) {
    Block p;
    p.i(id).i(kind);
    return p;
}

void PushRefresh(CBaseTransaction& v, int32_t id) {
    RoomRecord r;
    D().GetRoomOrEmpty(r, id);
    Block p = RoomAndKind(id, RoomKind(r));
    v.PushCall(&RefreshRoomListItem, View::Listener, p.params());
}

void PushUserRefresh(CBaseTransaction& v, int32_t user) {
    Block p;
    p.i(user);
    v.PushCall(&RefreshUserLists, View::Listener, p.params());
}

Net::_tNetRoomInfo RoomRow(const RoomRecord& r) {
    Net::_tNetRoomInfo row;
    MakeRoomInfo(r, row);
    return row;
}

// Reports a row of the room list, added or updated; a room that
// MakeRoomInfo refuses is not listed.
void ListRoom(Net::INetListener* l, const RoomRecord& r, bool added) {
    Net::_tNetRoomInfo row;
    if (!l || !MakeRoomInfo(r, row))
        return;
    if (added)
        l->addRoomListItem(row);
    else
        l->updateRoomListItem(row);
}

}  // namespace

int32_t RefreshGeneration() { return g_generation; }
int32_t RaiseRefreshGeneration() {
    if (++g_generation > 10000)
        g_generation = 0;
    return g_generation;
}
void ResetRefreshGeneration() { g_generation = 0; }

// ---- room groups ----

void GroupRemoval(CBaseTransaction&, CParamManage*) {
    wk::GroupEntry groups[50];
    int count = 0;
    CMngGameDb::GetInstance().QuerySafe(count, groups, 50, D().lobbyId);
    Net::INetListener* l = L();
    for (int i = 0; l && i < count; ++i)
        l->deleteRoomGroup(groups[i].group_id);
}

void GroupVersionCheck(CBaseTransaction& v, CParamManage* p) {
    const int32_t version = Int(Reply(v) ? Reply(v) : p);
    CMngData& d = D();
    d.SetLobbyGroupVersion(d.lobbyId, static_cast<uint16_t>(version));
    CMngGameDb& db = CMngGameDb::GetInstance();
    if (db.Query(d.lobbyId) == static_cast<uint16_t>(version))
        return;
    db.ClearGroups();
    v.PopStep();
    v.PushCall(&CMngRequest::GetRoomSortInGroup, View::Request, nullptr);
    v.PushWait(&RecvGroupInfo, View::Net, kReplyGroupInfo, nullptr, false);
    v.PushCall(&CMngRequest::GetGroupInfo, View::Request, nullptr);
}

void GroupReport(CBaseTransaction& v, CParamManage*) {
    wk::GroupEntry groups[50];
    int count = 0;
    CMngGameDb& db = CMngGameDb::GetInstance();
    const int32_t lobbyId = D().lobbyId;
    db.QuerySafe(count, groups, 50, lobbyId);
    if (count < 0) {
        // Fetched once per transaction: a server that sends no groups does
        // not keep the step asking.
        if (g_groupFetchedFor == v.Current())
            return;
        g_groupFetchedFor = v.Current();
        v.PushWait(&RecvGroupInfo, View::Net, kReplyGroupInfo, nullptr, false);
        v.PushCall(&CMngRequest::GetGroupInfo, View::Request, nullptr);
        return;
    }
    g_groupFetchedFor = nullptr;
    Net::INetListener* l = L();
    for (int i = 0; i < count; ++i) {
        std::vector<int32_t> rooms;
        db.GetGroupRooms(groups[i].group_id, lobbyId, rooms);
        if (l)
            l->addRoomGroup(groups[i].group_id, FieldText(groups[i].group_name), groups[i].disable == 0 ? 1 : 0,
                            rooms);
    }
}

void RecvGroupInfo(CBaseTransaction& v, CParamManage*) {
    if (!Woken(v))
        return;
    const std::vector<wk::GroupEntry> rows = Records<wk::GroupEntry>(Reply(v));
    LOG_AT(LOG_INFO, "recv %d room group info", static_cast<int>(rows.size()));
    CMngGameDb& db = CMngGameDb::GetInstance();
    const int32_t lobbyId = D().lobbyId;
    for (const wk::GroupEntry& g : rows)
        db.SetRoomGroup(g.group_id, FieldText(g.group_name).c_str(), g.disable, lobbyId);
    if (rows.empty())
        return;
    v.PopStep();
    Block n;
    n.i(static_cast<int32_t>(rows.size()));
    v.PushWait(&RecvRoomListInGroup, View::Net, kReplyRoomListInGroup, n.params(), false);
    v.PushCall(&CMngRequest::GetRoomListInGroup, View::Request, nullptr);
}

void RecvRoomListInGroup(CBaseTransaction& v, CParamManage* p) {
    CParamManage* r = Reply(v);
    if (Woken(v) && p) {
        const int32_t awaited = Int(p);
        if (++g_groupReplies < awaited) {
            v.WaitAgain();
        } else {
            g_groupReplies = 0;
            CMngData& d = D();
            CMngGameDb::GetInstance().SetGroupVersion(d.lobbyId, d.GetLobbyGroupVersion(d.lobbyId));
        }
    }
    const int16_t group = Short(r);
    const std::vector<int32_t> rooms = Records<int32_t>(r);
    CMngGameDb& db = CMngGameDb::GetInstance();
    for (int32_t room : rooms)
        db.SetGroupRoom(room, group, D().lobbyId);
}

void RoomSortInGroup(CBaseTransaction&, CParamManage* p) {
    const int32_t value = Int(p);
    const std::vector<wk::RoomSortList> entries = Records<wk::RoomSortList>(p);
    std::vector<Net::_tNetRewardPair> pairs;
    for (const wk::RoomSortList& e : entries) {
        Net::_tNetRewardPair pair;
        pair.value1 = e.idx;
        pair.value2 = e.sort;
        pairs.push_back(pair);
    }
    if (Net::INetListener* l = L())
        l->setMissionReward(value, pairs);
}

void ReconnectCleanUp(CBaseTransaction& v, CParamManage* p) {
    if (v.GetResult() != 0 || !p)
        return;
    const std::vector<int16_t> groups = Records<int16_t>(p);
    const std::vector<int32_t> rooms = Records<int32_t>(p);
    Net::INetListener* l = L();
    if (!l)
        return;
    for (int16_t g : groups)
        l->deleteRoomGroup(g);
    for (int32_t id : rooms) {
        RoomRecord r;
        const int32_t kind = D().GetRoom(r, id) ? RoomKind(r) : 0;
        l->deleteRoomListItem(id, kind);
    }
}

// ---- families ----

namespace {
void FamilyRow(CParamManage* p, bool add) {
    const wk::FamilyEntry f = Record<wk::FamilyEntry>(p);
    Net::_tNetFamilyInfo row;
    MakeFamilyInfo(f, row);
    Net::INetListener* l = L();
    if (!l)
        return;
    if (add)
        l->addFamilyListItem(row);
    else
        l->updateFamilyListItem(row);
}
void FamilyAdd(CBaseTransaction&, CParamManage* p) { FamilyRow(p, true); }
void FamilyUpdate(CBaseTransaction&, CParamManage* p) { FamilyRow(p, false); }

// The families already reported, with what the store merged of each.
std::map<int32_t, std::pair<int32_t, std::vector<int32_t>>>& KnownFamilies() {
    static std::map<int32_t, std::pair<int32_t, std::vector<int32_t>>> known;
    return known;
}
}  // namespace

void RecvFamilyInfo(CBaseTransaction& v, CParamManage* p) {
    CParamManage* r = Woken(v) ? Reply(v) : p;
    const std::vector<wk::FamilyEntry> families = Records<wk::FamilyEntry>(r);
    v.PopStep();
    for (const wk::FamilyEntry& f : families) {
        const int n = std::max(0, std::min<int>(f.roomsize, wk::kFamilyRoomsMax));
        std::vector<int32_t> rooms(f.rooms, f.rooms + n);
        D().SetFamily(f.familyId, rooms, f.familyManageIdx);
        auto& known = KnownFamilies();
        auto it = known.find(f.familyId);
        const bool isNew = it == known.end();
        const bool changed = !isNew && (it->second.first != f.familyManageIdx || it->second.second != rooms);
        known[f.familyId] = {f.familyManageIdx, rooms};
        if (!isNew && !changed)
            continue;
        Block block;
        block.raw(&f, sizeof(f));
        v.PushCall(isNew ? &FamilyAdd : &FamilyUpdate, View::Listener, block.params());
    }
}

void FamilyPlayerNumbers(CBaseTransaction&, CParamManage*) {
    std::map<int32_t, int32_t> totals;
    CMngData& d = D();
    d.RestartRoomWalk();
    RoomRecord r;
    while (d.NextRoom(r))
        if (r.familyIdx != 0)
            totals[r.familyIdx] += r.counters[0];
    Net::INetListener* l = L();
    if (!l)
        return;
    for (const auto& kv : totals)
        l->updateFamilyPlayerNumber(kv.first, kv.second);
}

// ---- the room list ----

namespace {
void SummaryWriter(CBaseTransaction&, CParamManage* p) {
    const wk::RoomListExEntry e = Record<wk::RoomListExEntry>(p);
    RoomRecord r;
    D().GetRoomOrEmpty(r, e.id);
    SetInfoEx(r, e);
    StoreInfoEx(r);
}
}  // namespace

void RecvRoomListEx(CBaseTransaction& v, CParamManage*) {
    CParamManage* r = Reply(v);
    const int32_t ret = Int(r);
    if (ret != 0) {
        v.SetResult(ret);
        return;
    }
    for (const wk::RoomListExEntry& e : Records<wk::RoomListExEntry>(r)) {
        Block summary, id;
        summary.raw(&e, sizeof(e));
        id.i(e.id);
        Steps().call(&SummaryWriter, View::Net, summary).call(&AddRoomListItems, View::Listener, id).submit(8);
    }
}

void AddRoomListItems(CBaseTransaction& v, CParamManage* p) {
    if (v.GetResult() != 0)
        return;
    Net::INetListener* l = L();
    if (p) {
        RoomRecord r;
        D().GetRoomOrEmpty(r, Int(p));
        ListRoom(l, r, true);
        return;
    }
    CMngData& d = D();
    d.RestartRoomWalk();
    RoomRecord r;
    while (d.NextRoom(r))
        ListRoom(l, r, true);
    StartLogicTimer(kTimerRoomList, 30, false, true);
    v.PopStep();
    v.PushCall(&RefreshRoomListItem, View::Listener, nullptr);
    v.PushWait(&RecvRoomSimpleInfo, View::Net, kReplyRoomSimpleInfo, nullptr, false);
    v.PushCall(&CMngRequest::GetRoomSimpleInfo, View::Request, nullptr);
}

void RefreshRoomListItem(CBaseTransaction& v, CParamManage* p) {
    if (v.GetResult() != 0)
        return;
    Net::INetListener* l = L();
    CMngData& d = D();
    if (p) {
        int32_t id = Int(p);
        const int32_t kind = Int(p);
        if (id == 0)
            id = d.roomId;
        RoomRecord r;
        if (d.GetRoom(r, id)) {
            ListRoom(l, r, false);
        } else if (l) {
            l->deleteRoomListItem(id, kind);
        }
        return;
    }
    std::vector<int32_t> temporary;
    d.RestartRoomWalk();
    RoomRecord r;
    while (d.NextRoom(r)) {
        if (r.port != 0) {
            ListRoom(l, r, false);
        } else if (r.type == Net::kPracticeRoom) {
            temporary.push_back(r.idx);
        }
    }
    for (int32_t id : temporary)
        GetRequestInstance().GetTmpRoomInfo(id);
}

void RecvRoomSimpleInfo(CBaseTransaction& v, CParamManage*) {
    CParamManage* r = Reply(v);
    const int32_t ret = Int(r);
    if (ret != 0) {
        v.SetResult(ret);
        return;
    }
    const int32_t generation = RaiseRefreshGeneration();
    const int32_t mode = Int(r);
    CMngData& d = D();
    auto stamp = [&](RoomRecord& room) {
        room.generation = generation;
        d.SetRoom(room);
        LOG_AT(LOG_TRACE, "CRoom::SetSimpleInfo");
    };
    if (mode == 99) {
        for (const wk::RoomSimpleEntry& e : Records<wk::RoomSimpleEntry>(r)) {
            RoomRecord room;
            d.GetRoomOrEmpty(room, e.roomid);
            room.idx = e.roomid;
            room.counters[0] = static_cast<int16_t>(e.clientnum);
            room.counters[1] = static_cast<int16_t>(e.boy);
            room.counters[2] = static_cast<int16_t>(e.value1);
            room.counters[3] = static_cast<int16_t>(e.value4);
            CopyField(room.name, sizeof(room.name), e.roomname, 49);
            room.pwdflag = e.pwdflag;
            room.state = e.isvip;
            room.maxusernum = e.value2;
            room.useronlyflag = e.value3;
            room.closeflag = e.isclose;
            room.type = 0;
            stamp(room);
        }
        return;
    }
    for (const wk::RoomSimpleExEntry& e : Records<wk::RoomSimpleExEntry>(r)) {
        RoomRecord room;
        d.GetRoomOrEmpty(room, e.roomid);
        room.idx = e.roomid;
        if (mode == 2) {
            room.counters[0] = e.value1;
            room.counters[1] = e.value2;
            room.counters[2] = e.value3;
            room.counters[3] = 0;
            room.type = 2;
        }
        stamp(room);
    }
    if (mode != 2)
        return;
    std::vector<int32_t> gone;
    d.RestartRoomWalk();
    RoomRecord room;
    while (d.NextRoom(room))
        if (room.type == 2 && room.generation != generation)
            gone.push_back(room.idx);
    for (int32_t id : gone) {
        d.EraseRoom(id);
        Block k = RoomAndKind(id, 2);
        Steps().call(&RefreshRoomListItem, View::Listener, k).submit(8);
    }
}

void RecvTmpRoomInfo(CBaseTransaction& v, CParamManage*) {
    CParamManage* r = Reply(v);
    const int32_t ret = Int(r);
    if (ret != 0) {
        v.SetResult(ret);
        return;
    }
    if (!r || r->Left() < sizeof(wk::CreatedRoom))
        return;
    const wk::CreatedRoom e = Record<wk::CreatedRoom>(r);
    RoomRecord room;
    D().GetRoomOrEmpty(room, e.id);
    SetInfoEx(room, e);
    StoreInfoEx(room);
    v.PopStep();
    PushRefresh(v, e.id);
}

void RecvRoomLoge(CBaseTransaction& v, CParamManage*) {
    LOG_AT(LOG_INFO, "CNetThings::RecvRoomLoge");
    CParamManage* r = Reply(v);
    const int32_t id = Int(r);
    const std::string text = Text(r);
    RoomRecord room;
    D().GetRoomOrEmpty(room, id);
    room.idx = id;
    CopyField(room.logo, sizeof(room.logo), text.c_str(), sizeof(room.logo) - 1);
    D().SetRoom(room);
    v.PopStep();
    PushRefresh(v, id);
}

void RoomAddedNotice(CBaseTransaction& v, CParamManage*) {
    const int32_t id = Int(Reply(v));
    Block awaited, add;
    awaited.i(id);
    add.i(id);
    Steps()
        .wait(&RecvRoomInfo, View::Net, kReplyRoomInfo, awaited)
        .call(&AddRoomListItems, View::Listener, add)
        .submit(8);
    LOG_AT(LOG_INFO, "get room info for add room:%d", id);
    int32_t ids[1] = {id};
    GetRequestInstance().GetRoomInfo(id, 1, ids);
}

void RoomChangedNotice(CBaseTransaction& v, CParamManage*) {
    int32_t id = Int(Reply(v));
    if (id == 0) {
        id = D().roomId;
        GetRequestInstance().GetRoomPanelInfo(id);
        if (id == 0)
            return;
    }
    RoomRecord room;
    D().GetRoomOrEmpty(room, id);
    Block refresh = RoomAndKind(id, RoomKind(room));
    Block own;
    own.i(id);
    Steps()
        .wait(&RecvRoomInfo, View::Net, kReplyRoomInfo, own)
        .call(&RefreshRoomListItem, View::Listener, refresh)
        .submit(8);
    int32_t ids[1] = {id};
    GetRequestInstance().GetRoomInfo(id, 1, ids);
}

namespace {
// CRoom::SetInfo: the full room information replaces the room's own fields;
// the simple counters, the panel text, the generation, the family and the
// switches stay.
void SetInfo(RoomRecord& r, const wk::RoomInfo& b) {
#define COPY_TEXT(dst, src) CopyField(r.dst, sizeof(r.dst), b.src, sizeof(b.src))
    r.idx = b.idx;
    r.hallid = b.hallid;
    COPY_TEXT(name, name);
    r.pwdflag = b.pwdflag;
    r.type = b.type;
    r.state = b.state;
    r.masterid = b.masterid;
    COPY_TEXT(createdate, createdate);
    COPY_TEXT(sortflag, sortflag);
    r.maxusernum = b.maxusernum;
    COPY_TEXT(deadline, deadline);
    COPY_TEXT(ispassaudit, ispassaudit);
    COPY_TEXT(introduce, introduce);
    COPY_TEXT(ip, ip);
    r.port = b.port;
    COPY_TEXT(ip2, second_ip);
    COPY_TEXT(content, content);
    COPY_TEXT(updatedate, updatedate);
    COPY_TEXT(logo, logo);
    r.chatflag = b.chatflag;
    r.inoutflag = b.inoutflag;
    r.useronlyflag = b.useronlyflag;
    r.closeflag = b.closeflag;
    r.isKtv = b.is_ktv;
    r.showGame = b.show_game;
    COPY_TEXT(avConfig, avconfig);
    COPY_TEXT(mobileIp, mobile_ip);
#undef COPY_TEXT
}
}  // namespace

void RecvRoomInfo(CBaseTransaction& v, CParamManage* p) {
    CParamManage* r = Reply(v);
    const int32_t ret = Int(r);
    const wk::RoomInfo block = Record<wk::RoomInfo>(r);
    if (Woken(v) && p) {
        const int32_t awaited = Int(p);
        if (awaited != block.idx) {
            v.WaitAgain();
            return;
        }
    }
    LOG_AT(LOG_TRACE, "get room full info for room(id:%d) ret:%d", block.idx, ret);
    if (ret != 0) {
        v.SetResult(ret);
        return;
    }
    v.PopStep();
    CMngData& d = D();
    RoomRecord room;
    d.GetRoomOrEmpty(room, block.idx);
    if (block.masterid != room.masterid) {
        UserRecord old;
        if (room.masterid != 0 && d.GetUser(old, room.masterid) && old.dataState == 2) {
            std::memset(old.data.roleRoomText, 0, sizeof(old.data.roleRoomText));
            std::memset(old.data.roleCodeText, 0, sizeof(old.data.roleCodeText));
            std::memset(old.data.roleRoomName, 0, sizeof(old.data.roleRoomName));
            d.SetUser(old);
            PushUserRefresh(v, old.data.userIdx);
        }
        UserRecord owner;
        if (block.masterid != 0 && d.GetUser(owner, block.masterid) && owner.dataState == 2) {
            CopyField(owner.data.roleRoomName, sizeof(owner.data.roleRoomName), block.name, sizeof(block.name));
            std::snprintf(owner.data.roleRoomText, sizeof(owner.data.roleRoomText), "%d", block.idx);
            std::snprintf(owner.data.roleCodeText, sizeof(owner.data.roleCodeText), "%d", 1);
            d.SetUser(owner);
            PushUserRefresh(v, owner.data.userIdx);
        }
    }
    SetInfo(room, block);
    d.SetRoom(room);
    LOG_AT(LOG_TRACE, "CRoom::SetInfo");
}

void RecvCreateRoom(CBaseTransaction& v, CParamManage*) {
    if (!Woken(v))
        return;
    CParamManage* r = Reply(v);
    const int32_t ret = Int(r);
    wk::CreatedRoom summary{};
    if (ret != 0) {
        v.SetResult(ret);
    } else {
        summary = Record<wk::CreatedRoom>(r);
        RoomRecord room;
        std::memset(&room, 0, sizeof(room));
        SetInfoEx(room, summary);
        StoreInfoEx(room);
    }
    v.PopStep();
    Block block;
    block.raw(&summary, sizeof(summary));
    v.PushCall(&CreateRoomReport, View::Listener, block.params());
}

void CreateRoomReport(CBaseTransaction& v, CParamManage* p) {
    Net::INetListener* l = L();
    if (!l)
        return;
    const int result = v.GetResult();
    if (result != 0) {
        int32_t failed = 1;
        l->onFeedbackCreateRoom(Net::_tNetRoomInfo(), failed, ResultText(result));
        return;
    }
    const wk::CreatedRoom summary = Record<wk::CreatedRoom>(p);
    RoomRecord room;
    std::memset(&room, 0, sizeof(room));
    SetInfoEx(room, summary);
    int32_t failed = 0;
    l->onFeedbackCreateRoom(RoomRow(room), failed, std::string());
}

void RoomInfoQuery(CBaseTransaction& v, CParamManage* p) {
    const int32_t id = Int(p);
    Net::INetListener* l = L();
    if (!l)
        return;
    const int result = v.GetResult();
    if (result != 0) {
        l->onGetRoomInfo(1, ResultText(result), id, Net::_tNetRoomInfo());
        return;
    }
    RoomRecord room;
    if (!D().GetRoom(room, id)) {
        l->onGetRoomInfo(1, "房间不存在！", id, Net::_tNetRoomInfo());
        return;
    }
    l->onGetRoomInfo(0, std::string(), id, RoomRow(room));
}

void KtvRoomInfo(CBaseTransaction&, CParamManage* p) {
    const int32_t room = Int(p);
    const int32_t users = Int(p);
    const int32_t vj = Byte(p);
    if (Net::INetListener* l = L())
        l->onRecvKtvRoomInfo(room, users, vj);
}

namespace {
HandlerRegistrar r1(HandlerId::OnVersionIdNotice_Listener1, &GroupRemoval);
HandlerRegistrar r2(HandlerId::OnVersionIdNotice_Net, &GroupVersionCheck);
HandlerRegistrar r3(HandlerId::OnVersionIdNotice_Listener2, &GroupReport);
HandlerRegistrar r4(HandlerId::OnGetGroupInfo, &RecvGroupInfo);
HandlerRegistrar r5(HandlerId::GroupInfoReply, &RecvGroupInfo);
HandlerRegistrar r6(HandlerId::OnGetRoomListInGroup, &RecvRoomListInGroup);
HandlerRegistrar r7(HandlerId::OnGetRoomSortInGroup, &RoomSortInGroup);
HandlerRegistrar r8(HandlerId::OnFamilyInfo, &RecvFamilyInfo);
HandlerRegistrar r9(HandlerId::RoomListListenerSecond, &FamilyPlayerNumbers);
HandlerRegistrar r10(HandlerId::RoomListListenerFirst, &RefreshRoomListItem);
HandlerRegistrar r11(HandlerId::RoomListItemListener, &RefreshRoomListItem);
HandlerRegistrar r12(HandlerId::OnGetRoomListEx, &RecvRoomListEx);
HandlerRegistrar r23(HandlerId::OnGroupNumNotice, &CMngRequest::GetRoomSortInGroup);
HandlerRegistrar r13(HandlerId::OnGetRoomSimpleInfo, &RecvRoomSimpleInfo);
HandlerRegistrar r14(HandlerId::OnGetRoomSimpleInfoEx, &RecvRoomSimpleInfo);
HandlerRegistrar r15(HandlerId::RoomInfoReply, &RecvRoomSimpleInfo);
HandlerRegistrar r16(HandlerId::OnGetTmpRoomInfo, &RecvTmpRoomInfo);
HandlerRegistrar r17(HandlerId::OnUserLogeNotice, &RecvRoomLoge);
HandlerRegistrar r18(HandlerId::OnLobbyRoomIdxNotice, &RoomAddedNotice);
HandlerRegistrar r19(HandlerId::OnItemNotice, &RoomChangedNotice);
HandlerRegistrar r20(HandlerId::OnGetRoomInfo, &RecvRoomInfo);
HandlerRegistrar r21(HandlerId::OnCreateRoom, &RecvCreateRoom);
HandlerRegistrar r22(HandlerId::OnKtvGetUserNum, &KtvRoomInfo);
}  // namespace

}  // namespace lobby
}  // namespace ac
