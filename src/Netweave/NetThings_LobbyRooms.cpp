// What the lobby tells about its rooms and everything around them: the
// room records, the group cache of the server-data file, the family table,
// the A/V server list, levels, VIP and my bag with buying and presenting
// goods, the system broadcast and loudspeakers, newcomer tasks, the song
// list, the gift ranking, offline messages, seals, the runway banners, the
// lobby's chat lines and announcements.
#include "Access.h"
#include "ChatText.h"
#include "DataManage.h"
#include "DebugOut.h"
#include "GameApp.h"
#include "GameDb.h"
#include "HandlerTable.h"
#include "LobbyCommon.h"
#include "MachineInfo.h"
#include "MngStr.h"
#include "Net/MngRequest.h"
#include "NetRecords.h"
#include "NetThings_Rest.h"
#include "Replies.h"
#include "Steps.h"
#include "SystemIni.h"
#include "Timer.h"
#include "UI/LoginFlow.h"
#include "Wirekit/Records.h"
#include "Wirekit/RequestBase.h"
#include "base/Log.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>

namespace ac {

using namespace chat;

namespace {

// The reply names its user, and figures for anyone but the logged-in user are dropped. Nothing is
// reported here: OnlineTimeReport reads the two stored values in a later step.
void RecvOnlineTime(CBaseTransaction&, const reply::OnlineTime& r, CParamManage*) {
    const int32_t user = r.user;
    const int32_t day = r.day;
    const int32_t online = r.online;
    if (user != D().myUserId)
        return;
    D().dayTime = day;
    D().onlineTime = online;
}

// Kind 64: 22-byte entries {address, port}; each address is tested once.
void RecvAvServerList(CBaseTransaction&, const reply::AvServers& r, CParamManage*) {
    CMngData& d = D();
    // The old list goes first, so a new reply replaces the servers instead of adding to them.
    d.speedTestServers.clear();
    for (wk::AvServerEntry e : r.servers) {
        // The loop takes the entry by value so that the last address byte can be overwritten in
        // the copy. Without that NUL, an address filling its whole field would run on into the
        // bytes behind it.
        e.address[sizeof(e.address) - 1] = 0;
        d.AddSpeedTestServer(e.address, e.port);
    }
}

void AvConfigReport(CBaseTransaction&, const reply::AvConfig& r) {
    // The configuration's bytes in place, its closing NUL counted.
    const char* config = r.config.data ? r.config.data : "";
    // With no bytes in the reply, the listener still gets a valid pointer: the empty string with
    // size 1, its NUL, so pointer and size agree.
    const int32_t size = r.config.data ? r.config.size : 1;
    if (Net::INetListener* l = GetListener())
        l->updateAvConfig(config, size);
}

NW_ON_KIND(OnGetAvServerList, kReplyAvServerList, RecvAvServerList);

NW_ON_REPLY(OnUpdateAvConfig, AvConfigReport);

NW_ON_KIND(OnGetOnlineTime, kReplyOnlineTime, RecvOnlineTime);

}  // namespace

// Takes its values from the store and not from a reply, so RecvOnlineTime has to run before it. A
// failed result reports nothing, which keeps older figures from being shown as fresh ones.
void OnlineTimeReport(CBaseTransaction& v, CParamManage*) {
    if (v.GetResult() != 0)
        return;
    if (Net::INetListener* l = GetListener())
        l->updateOnlineTime(D().onlineTime, D().dayTime);
}

namespace lobby {

using namespace detail;

namespace {

// The bag read that runs: an answer of several pages keeps every page.
struct BagRead {
    // True between two pages of one read. RecvGetPack then appends the next page to bagList
    // instead of clearing it.
    bool open = false;
    // Serves as an identity only: it is compared with the command of the arriving page and not
    // dereferenced. A page for another command therefore starts a new bag.
    CTransactionAdd* reader = nullptr;  // null: pages arriving without a waiting command
} g_bag;

// Runs the refresh of a user's rows next.
void PushUserRefresh(CBaseTransaction& v, int32_t user) {
    Block p;
    p.i(user);
    v.PushCall(&RefreshUserLists, View::Listener, p.params());
}

}  // namespace

// Changes the stored user and calls no listener. User 0 is ignored, so no record is written under
// that id.
void VipChange(CBaseTransaction&, const reply::VipLevel& r) {
    const int32_t user = r.user;
    const int32_t level = r.level;
    const uint8_t flag = static_cast<uint8_t>(r.vip);
    if (user == 0)
        return;
    UserRecord u = User(user);
    u.data.vipLevel = level;
    u.data.userByte1 = static_cast<int8_t>(flag);
    D().SetUser(u);
}

// Writes the own record. The first three slots of extraBlock are gold, silver and experience: the
// purchase replies write slots 0 and 1, and this one writes slot 2.
void LevelExp(CBaseTransaction&, const reply::LevelExp& r) {
    UserRecord me = Me();
    me.extraBlock[2] = r.exp;
    me.data.userByte = static_cast<int8_t>(r.level);
    D().SetUser(me);
}

// Handles the level of other users. The own user is left out here, as the own level is stored by
// LevelExp.
void LevelUp(CBaseTransaction& v, const reply::LevelUp& r) {
    const int32_t user = r.user;
    if (user == D().myUserId || user == 0)
        return;
    UserRecord u = User(user);
    u.data.userByte = static_cast<int8_t>(r.level);
    D().SetUser(u);
    // The finished step is popped before the refresh is pushed, so that the pop takes this step
    // off and not the new one. The same order recurs in the other handlers that push follow-up
    // steps.
    v.PopStep();
    PushUserRefresh(v, user);
}

namespace {

// Shared by both level replies. With wealth set, level 12 and experience 300 go to dataShort2 and
// dataInt2; otherwise to dataShort1 and dataInt1. The record is saved before the listener rows are
// built from it, and a user who is both me and in my room causes two reports.
void LevelOf(const reply::Level& r, bool wealth) {
    const int32_t user = r.user;
    const int16_t level = static_cast<int16_t>(r.level);
    const int32_t exp = r.exp;
    UserRecord u;
    // A level for a user who is not in the store, or whose dataState is not 2, is dropped. No
    // half-filled record is created for it.
    if (!D().GetUser(u, user) || u.dataState != 2)
        return;
    if (wealth) {
        u.data.dataShort2 = level;
        u.data.dataInt2 = exp;
    } else {
        u.data.dataShort1 = level;
        u.data.dataInt1 = exp;
    }
    D().SetUser(u);
    Net::INetListener* l = L();
    if (!l)
        return;
    if (u.relation == kRelMe) {
        Net::_tNetPlayerInfo player;
        MakePlayerInfo(u, player);
        l->updatePlayerInfo(player);
    }
    const int32_t room = D().roomId;
    if (room != 0 && u.roomIdx == room) {
        Net::_tNetRoomUserInfo row;
        MakeRoomUserItem(u, row);
        l->updateRoomUserListItem(row);
    }
}

}  // namespace

void WealthLevel(CBaseTransaction&, const reply::Level& r) { LevelOf(r, true); }

void SingerLevel(CBaseTransaction&, const reply::Level& r) { LevelOf(r, false); }

void MonthCharge(CBaseTransaction&, const reply::Number& r) {
    if (Net::INetListener* l = L())
        l->onMonthChargeGold(r.value);
}

// Collects a bag that may come in several pages. With a total of 50 and pages of 20, 20 and 10,
// the list holds 20, then 40, and both times the read stays open; at 50 the comparison fails and
// the read closes. BagReport then takes the rows from the store.
void RecvGetPack(CBaseTransaction& v, const reply::Pack& r, CParamManage*) {
    const int32_t ret = r.result;
    LOG_AT(LOG_INFO, "RecvGetPack:%d", ret);
    if (ret != 0) {
        // An error closes the read as well, so the next answer clears the list and starts anew
        // instead of continuing the broken one.
        g_bag = BagRead();
        v.SetResult(ret);
        return;
    }
    const int32_t total = r.total;
    const ListField<wk::PackList>& items = r.items;
    CTransactionAdd* reader = Woken(v) ? v.Current() : nullptr;
    CMngData& d = D();
    // A page of a read that runs adds to the bag; anything else starts anew.
    if (!(g_bag.open && g_bag.reader == reader))
        d.bagList.clear();
    d.bagList.insert(d.bagList.end(), items.begin(), items.end());
    // An empty page ends the read whatever total the server announced.
    if (!items.empty() && static_cast<int64_t>(d.bagList.size()) < total) {
        g_bag.open = true;
        g_bag.reader = reader;
        // Without a waiting command there is no step to keep waiting. The read still stays open,
        // so the next unasked page is appended too.
        if (reader)
            v.WaitAgain();
        return;
    }
    g_bag = BagRead();
}

void BagReport(CBaseTransaction&, CParamManage*) {
    // The bag goes to the main program whole: the store keeps none of it.
    std::vector<Net::_tNetBagInfo> rows;
    // One call hands over the complete bag, which is why both number arguments below are the size
    // of this same vector.
    D().TakeBagRows(rows);
    const int32_t n = static_cast<int32_t>(rows.size());
    if (Net::INetListener* l = L())
        l->_addBagInfo(n, n, rows);
}

// Tells the log and the listener about the ids. The stored bagList is not touched here.
void ExpiredItems(CBaseTransaction&, const reply::Ids& r) {
    const std::vector<int32_t> ids = r.ids.records();
    for (int32_t id : ids)
        LOG_AT(LOG_INFO, "bag time out:%d", id);
    if (Net::INetListener* l = L())
        l->_expiredBagItem(ids);
}

// The item id comes from the step's own parameters and not from the reply, so a failed use can
// name its item too. The first argument is 1 on failure and 0 on success.
void UseItemAnswer(CBaseTransaction& v, CParamManage* p) {
    const int32_t item = Int(p);
    Net::INetListener* l = L();
    if (!l)
        return;
    const int result = v.GetResult();
    if (result != 0)
        l->_onUseBagItem(1, ResultText(result), item);
    else
        l->_onUseBagItem(0, std::string(), item);
}

void DeleteItemAnswer(CBaseTransaction& v, CParamManage* p) {
    // The parameters hold a list of ids, and the listener is told the first of them, or 0 if the
    // list is empty.
    const std::vector<int32_t> items = Records<int32_t>(p);
    const int32_t item = items.empty() ? 0 : items.front();
    Net::INetListener* l = L();
    if (!l)
        return;
    const int result = v.GetResult();
    if (result != 0)
        l->_onDeleteBagItem(1, ResultText(result), item);
    else
        l->_onDeleteBagItem(0, std::string(), item);
}

// On success this stores the new balance and the goods that the server confirms; BuyAnswer reports
// both from the store. On failure the code is kept as the transaction's result and the store stays
// as it was.
void RecvBuyPack(CBaseTransaction& v, const reply::BuyPack& r, CParamManage*) {
    if (r.result != 0) {
        v.SetResult(r.result);
        return;
    }
    UserRecord me = Me();
    me.extraBlock[0] = r.gold;
    me.extraBlock[1] = r.silver;
    D().SetUser(me);
    const std::vector<int16_t> goods = r.goods.records();
    const std::vector<int32_t> values = r.days.records();
    const std::string text = r.text.str();
    // Goods and values are two separate lists paired by position. Three goods with two values give
    // two pairs, and the surplus good is dropped, so neither list is read past its end.
    const size_t n = std::min(goods.size(), values.size());
    D().SetBoughtGoods(goods.data(), values.data(), text.c_str(), static_cast<int>(n));
}

// Joins two sources: the goods confirmed by the server, left in the store by RecvBuyPack, and the
// order itself, carried in the parameters. The balance is reported first, then the list of goods.
void BuyAnswer(CBaseTransaction& v, CParamManage* p) {
    Net::INetListener* l = L();
    if (!l)
        return;
    const int result = v.GetResult();
    if (result != 0) {
        l->_onBuyGoods(1, ResultText(result), 0, 0);
        return;
    }
    const UserRecord me = Me();
    l->_onBuyGoods(0, std::string(), me.extraBlock[0], me.extraBlock[1]);
    CMngData& d = D();
    std::map<int32_t, std::vector<int32_t>> bought;
    const size_t n = std::min(d.boughtGoodsIds.size(), d.boughtValues.size());
    // Groups the values by goods id. Goods 7, 7, 9 with values 101, 102, 103 become 7 with {101,
    // 102} and 9 with {103}.
    for (size_t i = 0; i < n; ++i)
        bought[d.boughtGoodsIds[i]].push_back(d.boughtValues[i]);
    // Mirrors one record of the order as it lies in the parameters. Two fields are used; the
    // filler brings the record to 36 bytes, and with another size the records after the first
    // would be read from the wrong offset.
    struct Entry {
        int32_t goods, pieces;
        uint8_t rest[28];
    };
    std::map<int32_t, int32_t> pieces;
    // Goods ordered in two records are added up: 2 pieces and 3 pieces of goods 7 give 5.
    for (const Entry& e : Records<Entry>(p))
        pieces[e.goods] += e.pieces;
    std::vector<Net::_tNetBuyGoodsInfo> items;
    for (const auto& kv : bought) {
        // A good that the order does not contain gets no row, since its quantity would be unknown.
        auto it = pieces.find(kv.first);
        if (it == pieces.end() || kv.second.empty())
            continue;
        Net::_tNetBuyGoodsInfo item;
        // There is one row for each goods id, carrying its first value. In the example above,
        // goods 7 is reported with 101 and quantity 5.
        item.globalIdx = kv.second.front();
        item.goodsIdx = kv.first;
        item.dateText = FieldText(d.buyText);
        item.quantity = it->second;
        item.extra = 0;
        items.push_back(item);
    }
    l->_onBuyGoods2(items);
}

void RecvPresent(CBaseTransaction& v, const reply::Present& r, CParamManage* p) {
    const int32_t ret = r.result;
    const int32_t receiver = r.receiver;
    // Several presents can be under way, so a waiting command accepts the answer for its own
    // receiver and keeps waiting on others. This comes before the result check, so that another
    // receiver's failure does not end this command.
    if (Woken(v) && p && Int(p) != receiver) {
        v.WaitAgain();
        return;
    }
    if (ret != 0) {
        v.SetResult(ret);
        return;
    }
    UserRecord me = Me();
    me.extraBlock[0] = r.gold;
    me.extraBlock[1] = r.silver;
    D().SetUser(me);
}

void PresentAnswer(CBaseTransaction& v, CParamManage* p) {
    Int(p);
    Net::INetListener* l = L();
    if (!l)
        return;
    const int result = v.GetResult();
    if (result != 0) {
        l->_onPresentGoods(1, ResultText(result), 0, 0);
        return;
    }
    // Reads back the gold and silver that RecvPresent has just stored, so that step has to come
    // first.
    const UserRecord me = Me();
    l->_onPresentGoods(0, std::string(), me.extraBlock[0], me.extraBlock[1]);
}

namespace {

NW_ON_REPLY(OnVipLevel_Net, VipChange);

NW_ON_REPLY(OnLevelExp_Net, LevelExp);

NW_ON_REPLY(OnLevelUp, LevelUp);

NW_ON_REPLY(OnWealthLevel, WealthLevel);

NW_ON_REPLY(OnSingerLevel, SingerLevel);

NW_ON_REPLY(OnMonthChargeGold, MonthCharge);

NW_ON_KIND(OnGetPack, kReplyGetPack, RecvGetPack);

NW_ON_REPLY(OnPackTimeout, ExpiredItems);

NW_ON_KIND(OnBuyPack, kReplyBuyPack, RecvBuyPack);

NW_ON_KIND(OnBuyPackForOther, kReplyBuyPackForOther, RecvPresent);

// The stamp of the latest simple room reply. RecvRoomSimpleInfo writes it into the rooms a reply
// names and then recognises the vanished ones by their older stamp.
int32_t g_generation = 0;

// Counts the room lists that have arrived for the groups of one fetch. It is shared state that
// RecvRoomListInGroup sets back to 0 once the awaited number is reached.
int32_t g_groupReplies = 0;

// The transaction for which GroupReport has already asked for the groups. It is used for
// comparison only.
CTransactionAdd* g_groupFetchedFor = nullptr;

// Reduces the type to the kind that goes with a row's removal: 1 and 2 stay, any other type, such
// as 5, becomes 0.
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
    // The summary names no lobby, so the room is filed under the one the user is in now.
    r.hallid = D().lobbyId;
    // Type 2 puts the room under the clean-up in RecvRoomSimpleInfo, which removes rooms of this
    // type once a mode 2 reply no longer names them.
    r.type = 2;
    r.state = 0;
    CopyField(r.sortflag, sizeof(r.sortflag), "1", 1);
    CopyField(r.ispassaudit, sizeof(r.ispassaudit), "0", 1);
    r.maxusernum = capacity;
    // Both overloads below pass 0 here, so a summary resets the user count until simple room
    // information supplies it.
    r.counters[0] = users;
    // The summary has none of these texts. They are blanked so that an already stored record does
    // not keep old ones, while fields not named here, such as the generation and the family, keep
    // their values.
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

// A list entry supplies no owner to this call, so masterid becomes 0. The overload for a created
// room passes its playerid instead.
void SetInfoEx(RoomRecord& r, const wk::RoomListExEntry& e) {
    SetInfoEx(r, 0, e.id, e.ip, e.port, e.second_ip, e.name, e.haspwd, static_cast<int8_t>(e.max), 0);
}

void SetInfoEx(RoomRecord& r, const wk::CreatedRoom& e) {
    SetInfoEx(r, e.playerid, e.id, e.ip, e.port, e.second_ip, e.name, e.haspwd, static_cast<int8_t>(e.max), 0);
}

void StoreInfoEx(RoomRecord& r) {
    D().SetRoom(r);
    LOG_AT(LOG_INFO, "CRoom::SetInfoEx");
}

// The id comes before the kind because RefreshRoomListItem reads them back in this order.
Block RoomAndKind(int32_t id, int32_t kind) {
    Block p;
    p.i(id).i(kind);
    return p;
}

// The kind is worked out now and travels with the step. If the room has left the store by the time
// the step runs, the kind can no longer be read from the record, yet the row's removal needs it.
void PushRefresh(CBaseTransaction& v, int32_t id) {
    RoomRecord r;
    D().GetRoomOrEmpty(r, id);
    Block p = RoomAndKind(id, RoomKind(r));
    v.PushCall(&RefreshRoomListItem, View::Listener, p.params());
}

// Ignores whether MakeRoomInfo accepts the room and returns the row either way, unlike ListRoom,
// which skips a refused room.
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

// Returns values from 0 to 10000: after 10000 the counter wraps to 0. Rooms are compared with the
// new value for being different, not for being smaller, so the wrap does no harm to the
// comparison.
int32_t RaiseRefreshGeneration() {
    if (++g_generation > 10000)
        g_generation = 0;
    return g_generation;
}

void ResetRefreshGeneration() { g_generation = 0; }

// Takes down the listener's groups by the ids found in the cache. It therefore has to run before
// GroupVersionCheck, which may clear that cache.
void GroupRemoval(CBaseTransaction&, CParamManage*) {
    wk::GroupEntry groups[50];
    int count = 0;
    CMngGameDb::GetInstance().QuerySafe(count, groups, 50, D().lobbyId);
    Net::INetListener* l = L();
    for (int i = 0; l && i < count; ++i)
        l->deleteRoomGroup(groups[i].group_id);
}

void GroupVersionCheck(CBaseTransaction& v, const reply::GroupVersion& r) {
    const int32_t version = r.version;
    CMngData& d = D();
    // Stored before anything is fetched, because RecvRoomListInGroup reads this value back when it
    // marks the cache as complete. Versions are kept in 16 bits, so 65537 counts as 1 here and in
    // the comparison below.
    d.SetLobbyGroupVersion(d.lobbyId, static_cast<uint16_t>(version));
    CMngGameDb& db = CMngGameDb::GetInstance();
    // With equal versions the cached groups are still valid, and GroupReport can list them without
    // a fetch.
    if (db.Query(d.lobbyId) == static_cast<uint16_t>(version))
        return;
    db.ClearGroups();
    v.PopStep();
    // Steps are pushed in reverse, as the last one pushed runs first: the group request goes out,
    // then its reply is awaited, and the sort order is asked for last.
    v.PushCall(&CMngRequest::GetRoomSortInGroup, View::Request, nullptr);
    v.PushWait(&OnKind<kReplyGroupInfo, RecvGroupInfo>, View::Net, kReplyGroupInfo, nullptr, false);
    v.PushCall(&CMngRequest::GetGroupInfo, View::Request, nullptr);
}

void GroupReport(CBaseTransaction& v, CParamManage*) {
    wk::GroupEntry groups[50];
    int count = 0;
    CMngGameDb& db = CMngGameDb::GetInstance();
    const int32_t lobbyId = D().lobbyId;
    db.QuerySafe(count, groups, 50, lobbyId);
    // A negative count means that the cache has no groups to offer for this lobby. The step is not
    // popped, so after the fetch pushed here it runs again and finds the groups.
    if (count < 0) {
        // Fetched once per transaction: a server that sends no groups does
        // not keep the step asking.
        if (g_groupFetchedFor == v.Current())
            return;
        g_groupFetchedFor = v.Current();
        v.PushWait(&OnKind<kReplyGroupInfo, RecvGroupInfo>, View::Net, kReplyGroupInfo, nullptr, false);
        v.PushCall(&CMngRequest::GetGroupInfo, View::Request, nullptr);
        return;
    }
    // Forgotten once groups are there. Otherwise a later transaction that happens to get the same
    // address would be taken for the one that already asked.
    g_groupFetchedFor = nullptr;
    Net::INetListener* l = L();
    // The flag goes out inverted: a group with disable 0 is reported with 1, one with any other
    // value with 0.
    for (int i = 0; i < count; ++i) {
        std::vector<int32_t> rooms;
        db.GetGroupRooms(groups[i].group_id, lobbyId, rooms);
        if (l)
            l->addRoomGroup(groups[i].group_id, FieldText(groups[i].group_name), groups[i].disable == 0 ? 1 : 0,
                            rooms);
    }
}

// Second stage of the group fetch: it caches the groups and then asks for the rooms in them. A
// reply that woke no waiting command is ignored, since there would be no transaction to carry the
// next stage.
void RecvGroupInfo(CBaseTransaction& v, const reply::Groups& r, CParamManage*) {
    if (!Woken(v))
        return;
    const ListField<wk::GroupEntry>& rows = r.groups;
    LOG_AT(LOG_INFO, "recv %d room group info", static_cast<int>(rows.size()));
    CMngGameDb& db = CMngGameDb::GetInstance();
    const int32_t lobbyId = D().lobbyId;
    for (const wk::GroupEntry& g : rows)
        db.SetRoomGroup(g.group_id, FieldText(g.group_name).c_str(), g.disable, lobbyId);
    if (rows.empty())
        return;
    v.PopStep();
    Block n;
    // The number of groups travels with the wait as the number of room lists to expect. Four
    // groups make RecvRoomListInGroup wait for four replies.
    n.i(static_cast<int32_t>(rows.size()));
    v.PushWait(&OnKind<kReplyRoomListInGroup, RecvRoomListInGroup>, View::Net, kReplyRoomListInGroup, n.params(),
               false);
    v.PushCall(&CMngRequest::GetRoomListInGroup, View::Request, nullptr);
}

void RecvRoomListInGroup(CBaseTransaction& v, const reply::GroupRooms& r, CParamManage* p) {
    if (Woken(v) && p) {
        const int32_t awaited = Int(p);
        // With three lists awaited, the first two replies renew the wait; the third resets the
        // counter and records the version. The version is written this late so that a fetch that
        // breaks off does not leave the cache marked as current.
        if (++g_groupReplies < awaited) {
            v.WaitAgain();
        } else {
            g_groupReplies = 0;
            CMngData& d = D();
            CMngGameDb::GetInstance().SetGroupVersion(d.lobbyId, d.GetLobbyGroupVersion(d.lobbyId));
        }
    }
    // Runs for each reply, whether it was awaited or not and whether or not it was the last.
    const int16_t group = static_cast<int16_t>(r.group);
    CMngGameDb& db = CMngGameDb::GetInstance();
    for (int32_t room : r.rooms)
        db.SetGroupRoom(room, group, D().lobbyId);
}

void RoomSortInGroup(CBaseTransaction&, const reply::RoomSorts& r) {
    const int32_t value = r.value;
    std::vector<Net::_tNetRewardPair> pairs;
    // The sort order travels in the general pair type: value1 is the room's idx and value2 its
    // sort value.
    for (const wk::RoomSortList& e : r.entries) {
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
    // Reading moves on through the parameters, so the 16-bit groups have to be taken before the
    // 32-bit rooms, in the order in which they were packed.
    const std::vector<int16_t> groups = Records<int16_t>(p);
    const std::vector<int32_t> rooms = Records<int32_t>(p);
    Net::INetListener* l = L();
    if (!l)
        return;
    for (int16_t g : groups)
        l->deleteRoomGroup(g);
    for (int32_t id : rooms) {
        RoomRecord r;
        // The kind comes from the stored record. For a room that is no longer in the store the row
        // is removed with kind 0.
        const int32_t kind = D().GetRoom(r, id) ? RoomKind(r) : 0;
        l->deleteRoomListItem(id, kind);
    }
}

namespace {

// Expects the raw FamilyEntry that RecvFamilyInfo packs into the step. The two small handlers
// below exist because a step carries a function and not a flag for adding or updating.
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
    // Keyed by family id; the pair holds familyManageIdx and the rooms as last seen. The map is
    // created at the first call and lives as long as the process.
    static std::map<int32_t, std::pair<int32_t, std::vector<int32_t>>> known;
    return known;
}

}  // namespace

// Saves each family and pushes a report for those that are new or changed. This step is popped
// before the loop, so that the pop cannot take one of the reports.
void RecvFamilyInfo(CBaseTransaction& v, const reply::Families& r, CParamManage*) {
    v.PopStep();
    for (const wk::FamilyEntry& f : r.families) {
        // The size comes from the wire and the room array is fixed, so it is held between 0 and
        // kFamilyRoomsMax: -1 gives no rooms, and a size above the maximum gives exactly the
        // maximum.
        const int n = std::max(0, std::min<int>(f.roomsize, wk::kFamilyRoomsMax));
        std::vector<int32_t> rooms(f.rooms, f.rooms + n);
        D().SetFamily(f.familyId, rooms, f.familyManageIdx);
        auto& known = KnownFamilies();
        auto it = known.find(f.familyId);
        const bool isNew = it == known.end();
        const bool changed = !isNew && (it->second.first != f.familyManageIdx || it->second.second != rooms);
        // Has to come after the two tests: for a known family the iterator points to this very
        // entry, and comparing after the overwrite would never find a change.
        known[f.familyId] = {f.familyManageIdx, rooms};
        if (!isNew && !changed)
            continue;
        Block block;
        block.raw(&f, sizeof(f));
        v.PushCall(isNew ? &FamilyAdd : &FamilyUpdate, View::Listener, block.params());
    }
}

// Adds up the users of all stored rooms by family: two rooms of one family with 12 and 5 users are
// reported as 17. A family without a stored room gets no call, not even with 0.
void FamilyPlayerNumbers(CBaseTransaction&, CParamManage*) {
    std::map<int32_t, int32_t> totals;
    CMngData& d = D();
    // The position of the walk is kept in the store and not in the loop, so it has to be set back
    // before the first NextRoom.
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

namespace {

// First step of the transaction that RecvRoomListEx starts for a room. It starts from the stored
// record, so that the fields a summary does not cover survive.
void SummaryWriter(CBaseTransaction&, CParamManage* p) {
    const wk::RoomListExEntry e = Record<wk::RoomListExEntry>(p);
    RoomRecord r;
    D().GetRoomOrEmpty(r, e.id);
    SetInfoEx(r, e);
    StoreInfoEx(r);
}

}  // namespace

void RecvRoomListEx(CBaseTransaction& v, const reply::RoomListEx& r, CParamManage*) {
    if (r.result != 0) {
        v.SetResult(r.result);
        return;
    }
    for (const wk::RoomListExEntry& e : r.rooms) {
        // Each room gets a transaction of its own, and here the steps run in the order written:
        // the summary is stored first, and the listing step then reads the record back by its id.
        Block summary, id;
        summary.raw(&e, sizeof(e));
        id.i(e.id);
        Steps().call(&SummaryWriter, View::Net, summary).call(&AddRoomListItems, View::Listener, id).submit(8);
    }
}

// Has two uses. With parameters it adds the one room whose id they hold; without them it adds all
// stored rooms, starts the list timer and has the rooms' simple information fetched.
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
    // Pushed in reverse once more: the request runs first, then the wait for its reply, and the
    // refresh last, so that the refresh shows the new counters.
    v.PopStep();
    v.PushCall(&RefreshRoomListItem, View::Listener, nullptr);
    v.PushWait(&OnKind<kReplyRoomSimpleInfo, RecvRoomSimpleInfo>, View::Net, kReplyRoomSimpleInfo, nullptr, false);
    v.PushCall(&CMngRequest::GetRoomSimpleInfo, View::Request, nullptr);
}

// With parameters it brings one row up to date; without them it does so for the whole list. Both
// uses depend on the store having been updated by an earlier step.
void RefreshRoomListItem(CBaseTransaction& v, CParamManage* p) {
    if (v.GetResult() != 0)
        return;
    Net::INetListener* l = L();
    CMngData& d = D();
    if (p) {
        int32_t id = Int(p);
        const int32_t kind = Int(p);
        // Id 0 stands for the room the user is in.
        if (id == 0)
            id = d.roomId;
        RoomRecord r;
        if (d.GetRoom(r, id)) {
            ListRoom(l, r, false);
        } else if (l) {
            // A room missing from the store is taken off the list. The record is gone, so the kind
            // has to come from the parameters.
            l->deleteRoomListItem(id, kind);
        }
        return;
    }
    // Practice rooms that still have port 0 are collected here, and their information is requested
    // after the walk. Rooms of another type with port 0 are passed over.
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

void RecvRoomSimpleInfo(CBaseTransaction& v, const reply::RoomSimpleInfo& r, CParamManage*) {
    if (r.result != 0) {
        v.SetResult(r.result);
        return;
    }
    // Each good reply gets a fresh stamp. Say it is 8 and the reply, in mode 2, names two of three
    // stored type 2 rooms: those two now carry 8, the third still carries 7 and is removed at the
    // end.
    const int32_t generation = RaiseRefreshGeneration();
    const int32_t mode = r.mode;
    CMngData& d = D();
    // Saves the record together with its stamp. A named room that skipped this would be taken for
    // a vanished one by the clean-up.
    auto stamp = [&](RoomRecord& room) {
        room.generation = generation;
        d.SetRoom(room);
        LOG_AT(LOG_INFO, "CRoom::SetSimpleInfo");
    };
    // This mode has its own entry layout and list. It makes its rooms type 0 and returns before
    // the clean-up, so a reply of this mode removes nothing.
    if (mode == 99) {
        for (const wk::RoomSimpleEntry& e : r.rooms) {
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
    for (const wk::RoomSimpleExEntry& e : r.roomsEx) {
        RoomRecord room;
        d.GetRoomOrEmpty(room, e.roomid);
        // Set explicitly, because a room not yet in the store starts from an empty record that has
        // no id.
        room.idx = e.roomid;
        // Counters and type are taken over in mode 2 only. In the remaining modes a named room
        // gets its id and the stamp, and its other fields stay.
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
    // The ids are gathered first and erased afterwards, so the store does not change under a walk
    // that is still running.
    std::vector<int32_t> gone;
    d.RestartRoomWalk();
    RoomRecord room;
    while (d.NextRoom(room))
        if (room.type == 2 && room.generation != generation)
            gone.push_back(room.idx);
    for (int32_t id : gone) {
        d.EraseRoom(id);
        // The kind is given as 2 because the record has just been erased. RefreshRoomListItem will
        // not find the room and therefore deletes its row with this kind.
        Block k = RoomAndKind(id, 2);
        Steps().call(&RefreshRoomListItem, View::Listener, k).submit(8);
    }
}

void RecvTmpRoomInfo(CBaseTransaction& v, const reply::CreatedRoom& r) {
    if (r.result != 0) {
        v.SetResult(r.result);
        return;
    }
    // A reply can succeed and still bring no room; then nothing is stored and no refresh is
    // pushed.
    if (!r.room)
        return;
    const wk::CreatedRoom& e = *r.room;
    RoomRecord room;
    D().GetRoomOrEmpty(room, e.id);
    SetInfoEx(room, e);
    StoreInfoEx(room);
    v.PopStep();
    // Pushed after the record is stored, since PushRefresh reads the room's type from the store to
    // find the kind.
    PushRefresh(v, e.id);
}

void RecvRoomLoge(CBaseTransaction& v, const reply::UserLoge& r) {
    LOG_AT(LOG_INFO, "CNetThings::RecvRoomLoge");
    // The reply's user field carries the id of a room here, and the text becomes that room's logo.
    const int32_t id = r.user;
    const std::string text = r.text.str();
    RoomRecord room;
    D().GetRoomOrEmpty(room, id);
    room.idx = id;
    CopyField(room.logo, sizeof(room.logo), text.c_str(), sizeof(room.logo) - 1);
    D().SetRoom(room);
    v.PopStep();
    PushRefresh(v, id);
}

void RoomAddedNotice(CBaseTransaction&, const reply::RoomId& r) {
    const int32_t id = r.room;
    Block awaited, add;
    awaited.i(id);
    add.i(id);
    // The wait is submitted before the request is sent, so a fast reply cannot arrive before
    // something waits for it. The room id in the wait lets RecvRoomInfo pass over replies about
    // other rooms.
    Steps()
        .wait(&OnKind<kReplyRoomInfo, RecvRoomInfo>, View::Net, kReplyRoomInfo, awaited)
        .call(&AddRoomListItems, View::Listener, add)
        .submit(8);
    LOG_AT(LOG_INFO, "get room info for add room:%d", id);
    int32_t ids[1] = {id};
    GetRequestInstance().GetRoomInfo(id, 1, ids);
}

void RoomChangedNotice(CBaseTransaction&, const reply::RoomId& r) {
    int32_t id = r.room;
    // Id 0 stands for the current room, whose panel information is requested as well. If the user
    // is in no room the notice ends here.
    if (id == 0) {
        id = D().roomId;
        GetRequestInstance().GetRoomPanelInfo(id);
        if (id == 0)
            return;
    }
    RoomRecord room;
    D().GetRoomOrEmpty(room, id);
    // Taken from the record as it is before the reply arrives. Should the room be gone when the
    // refresh runs, its row is removed with the kind known now.
    Block refresh = RoomAndKind(id, RoomKind(room));
    Block own;
    own.i(id);
    Steps()
        .wait(&OnKind<kReplyRoomInfo, RecvRoomInfo>, View::Net, kReplyRoomInfo, own)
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
// Both limits come from sizeof, so source and target have to be arrays. On a pointer field the
// macro would still compile but copy no more than the size of a pointer.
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

void RecvRoomInfo(CBaseTransaction& v, const reply::RoomInfo& r, CParamManage* p) {
    const int32_t ret = r.result;
    const wk::RoomInfo block = r.room.value_or(wk::RoomInfo{});
    // A waiting command accepts the information of its own room only. The id is compared before
    // the result is looked at, so a failure that concerns another room does not end this wait.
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
    // Moves the owner's role from one user to the other. If room 500 passes from user 10 to user
    // 20, the role texts of 10 are emptied, and 20 gets the room's name, "500" and "1". Either
    // user is changed only if stored with dataState 2, and then their rows are refreshed.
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
    // Comes after the comparison of owners, since it overwrites masterid, and with it the
    // knowledge of who the old owner was.
    SetInfo(room, block);
    d.SetRoom(room);
    LOG_AT(LOG_INFO, "CRoom::SetInfo");
}

// Stores the new room and hands the outcome to CreateRoomReport. The report is pushed after a
// failure too, with a zeroed summary, because the listener has to hear about a refused room as
// well.
void RecvCreateRoom(CBaseTransaction& v, const reply::CreatedRoom& r, CParamManage*) {
    if (!Woken(v))
        return;
    const int32_t ret = r.result;
    wk::CreatedRoom summary{};
    if (ret != 0) {
        v.SetResult(ret);
    } else {
        summary = r.room.value_or(wk::CreatedRoom{});
        RoomRecord room;
        // A new room has no earlier record to preserve, so it starts from zeroes. SetInfoEx leaves
        // some fields alone, and these would otherwise hold whatever was on the stack.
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
    // The record is built again from the summary in the parameters, so the report does not depend
    // on what the store holds by now. The summary is read after the result check, as it is all
    // zero when the creation failed.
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
    // The request may have succeeded without the room being in the store. The listener then gets
    // the failure code 1, a text saying that the room does not exist, and an empty row.
    if (!D().GetRoom(room, id)) {
        l->onGetRoomInfo(1, "房间不存在！", id, Net::_tNetRoomInfo());
        return;
    }
    l->onGetRoomInfo(0, std::string(), id, RoomRow(room));
}

void KtvUserCount(CBaseTransaction&, const reply::KtvUserCount& r) {
    const int32_t room = r.room;
    const int32_t users = r.users;
    const int32_t vj = r.vj;
    if (Net::INetListener* l = L())
        l->onRecvKtvRoomInfo(room, users, vj);
}

namespace {

NW_ON_STEP(OnVersionIdNotice_Listener1, &GroupRemoval);

NW_ON_REPLY(OnVersionIdNotice_Net, GroupVersionCheck);

NW_ON_STEP(OnVersionIdNotice_Listener2, &GroupReport);

NW_ON_KIND(OnGetGroupInfo, kReplyGroupInfo, RecvGroupInfo);

HandlerRegistrar r5(HandlerId::GroupInfoReply, &OnKind<kReplyGroupInfo, RecvGroupInfo>);

NW_ON_KIND(OnGetRoomListInGroup, kReplyRoomListInGroup, RecvRoomListInGroup);

NW_ON_REPLY(OnGetRoomSortInGroup, RoomSortInGroup);

NW_ON_KIND(OnFamilyInfo, kReplyFamilyInfo, RecvFamilyInfo);

HandlerRegistrar r9(HandlerId::RoomListListenerSecond, &FamilyPlayerNumbers);

HandlerRegistrar r10(HandlerId::RoomListListenerFirst, &RefreshRoomListItem);

// The same handler serves the whole list and a single item; it tells them apart by whether
// parameters are given.
HandlerRegistrar r11(HandlerId::RoomListItemListener, &RefreshRoomListItem);

NW_ON_KIND(OnGetRoomListEx, kReplyRoomListEx, RecvRoomListEx);

NW_ON_BLOCK(OnGroupNumNotice, &CMngRequest::GetRoomSortInGroup);

NW_ON_KIND(OnGetRoomSimpleInfo, kReplyRoomSimpleInfo, RecvRoomSimpleInfo);

// Both simple room replies go to one handler, which chooses between the two entry layouts by the
// mode in the reply.
NW_ON_KIND(OnGetRoomSimpleInfoEx, kReplyRoomSimpleInfo, RecvRoomSimpleInfo);

HandlerRegistrar r15(HandlerId::RoomInfoReply, &OnKind<kReplyRoomSimpleInfo, RecvRoomSimpleInfo>);

NW_ON_REPLY(OnGetTmpRoomInfo, RecvTmpRoomInfo);

NW_ON_REPLY(OnUserLogeNotice, RecvRoomLoge);

NW_ON_REPLY(OnLobbyRoomIdxNotice, RoomAddedNotice);

NW_ON_REPLY(OnItemNotice, RoomChangedNotice);

NW_ON_KIND(OnGetRoomInfo, kReplyRoomInfo, RecvRoomInfo);

NW_ON_KIND(OnCreateRoom, kReplyCreateRoom, RecvCreateRoom);

NW_ON_REPLY(OnKtvGetUserNum, KtvUserCount);

// The step to do next is the stored one plus 1: 3 gives 4. Any negative step gives -1, the value
// that is also reported when the request fails.
int32_t NextTaskStep() {
    const int32_t step = D().newUserTaskStep;
    return step < 0 ? -1 : static_cast<int16_t>(step + 1);
}

}  // namespace

void RecvSystemBroad(CBaseTransaction& v, const reply::SystemBroadcast& r, CParamManage*) {
    LOG_AT(LOG_INFO, "RecvSystemBroad");
    const int8_t kind = static_cast<int8_t>(r.kind);
    // Kinds 0 and 1 are only kept in the store, with at most 255 bytes of text. Kind 2 is spoken
    // through a further step, and other kinds are ignored.
    if (kind == 0 || kind == 1) {
        const std::string text = r.text.str();
        CopyField(D().broadcastText, sizeof(D().broadcastText), text.c_str(), 255);
        return;
    }
    if (kind != 2)
        return;
    // The step to run is looked up in a table at run time. If none is set there the broadcast is
    // dropped, and the current step is left as it is.
    const StepHandler speak = GetLobbySteps().systemSpeak;
    if (!speak)
        return;
    // The same parameters: the kind byte and the text.
    v.PopStep();
    v.PushCall(speak, View::Listener, BlockOfKind<kReplySystemBroadcast>(r).params());
}

void RecvSpeakerReply(CBaseTransaction& v, const reply::SpeakerReply& r, CParamManage*) {
    if (r.result != 0) {
        v.SetResult(r.result);
        return;
    }
    UserRecord me = Me();
    me.extraBlock[0] = r.gold;
    me.extraBlock[1] = r.silver;
    D().SetUser(me);
}

void RecvNewUserTask(CBaseTransaction&, const reply::NewUserTask& r, CParamManage*) {
    D().newUserTaskStep = static_cast<int16_t>(r.step);
}

// Expects RecvNewUserTask to have stored the step before it. The listener is told the step to do
// next and not the one stored.
void NewUserTaskAnswer(CBaseTransaction& v, CParamManage*) {
    Net::INetListener* l = L();
    if (v.GetResult() != 0) {
        if (l)
            l->onGetNewUserTask(-1);
        return;
    }
    const int32_t next = NextTaskStep();
    LOG_AT(LOG_INFO, "MissionStep:%d!", next);
    if (l)
        l->onGetNewUserTask(next);
}

void RecvTaskStep(CBaseTransaction& v, const reply::TaskStep& r, CParamManage*) {
    LOG_AT(LOG_INFO, "MissionStop RecvTaskStep ErrorCode:%d!", v.GetResult());
    if (r.result != 0) {
        v.SetResult(r.result);
        return;
    }
    const int32_t gold = r.gold;
    const int32_t silver = r.silver;
    // Without a positive amount the reply carries no new balance and the stored one stays. If at
    // least one is positive both are taken over, so gold 120 with silver 0 sets silver to 0.
    if (gold <= 0 && silver <= 0)
        return;
    UserRecord me = Me();
    me.extraBlock[0] = gold;
    me.extraBlock[1] = silver;
    D().SetUser(me);
}

void TaskStepAnswer(CBaseTransaction& v, CParamManage*) {
    Net::INetListener* l = L();
    const int result = v.GetResult();
    // Worked out before the stored step moves on. With 3 stored the listener hears 4, and only
    // then does the store advance to 4; after a failure the store stays at 3, and the same step is
    // reported next time.
    const int32_t next = NextTaskStep();
    if (result != 0) {
        const std::string text = ResultText(result);
        LOG_AT(LOG_INFO, "MissionStop onMissionStepComplete Msg:%s!", text.c_str());
        if (l)
            l->onMissionStepComplete(next, 1, text, 0, 0);
        return;
    }
    const UserRecord me = Me();
    LOG_AT(LOG_INFO, "MissionStop onMissionStepComplete OK!");
    if (l)
        l->onMissionStepComplete(next, 0, ResultText(0), me.extraBlock[0], me.extraBlock[1]);
    // Advances even when no listener is set. A negative step stays negative, since counting it up
    // could turn -1 into a valid step 0.
    if (D().newUserTaskStep >= 0)
        ++D().newUserTaskStep;
}

// A task's gift is passed on as received goods: the step from the table gets a block in the layout
// of OnPackReceived, the id that PresentReceived is registered under.
void RecvTaskGift(CBaseTransaction& v, const reply::TaskGift& r, CParamManage*) {
    LOG_AT(LOG_INFO, "MissionStop RecvTaskGift ErrorCode:%d!", v.GetResult());
    if (r.result != 0) {
        v.SetResult(r.result);
        return;
    }
    const int32_t goods = r.goods;
    const int32_t global = r.globalId;
    std::string text = r.text.str();
    // Holds the text to 50 bytes, and the length passed on below is taken after the cut.
    if (text.size() > 50)
        text.resize(50);
    const StepHandler received = GetLobbySteps().goodsReceived;
    if (!received)
        return;
    v.PopStep();
    v.PushCall(received, View::Net,
               BlockOf<HandlerId::OnPackReceived>(
                   {10000, goods, global, {text.c_str(), static_cast<int32_t>(text.size())}, 3})
                   .params());
}

// Appends a page of songs to the stored list. The total is compared with the size of the whole
// list, so the count is right only for a read that began with an empty list.
void RecvSongList(CBaseTransaction& v, const reply::SongList& r, CParamManage*) {
    if (v.GetResult() != 0)
        return;
    const int16_t total = static_cast<int16_t>(r.total);
    const ListField<wk::SongInfoList>& songs = r.songs;
    CMngData& d = D();
    d.songs.insert(d.songs.end(), songs.begin(), songs.end());
    // Until the announced total has arrived the step waits for the next
    // reply; a reply without songs, or more songs than announced, end it.
    if (static_cast<int32_t>(d.songs.size()) < total && !songs.empty()) {
        if (Woken(v))
            v.WaitAgain();
        return;
    }
    v.PopStep();
    v.PushCall(&SongReport, View::Listener, nullptr);
}

void SongReport(CBaseTransaction& v, CParamManage*) {
    Net::INetListener* l = L();
    if (!l)
        return;
    const int result = v.GetResult();
    if (result != 0) {
        l->getSongInfo(1, ResultText(result), 0, {});
        return;
    }
    std::vector<Net::_tNetSongClickInfo> rows;
    // The rows come from the store, where RecvSongList has gathered all pages, and not from the
    // last reply.
    for (const wk::SongInfoList& s : D().songs) {
        Net::_tNetSongClickInfo row;
        MakeSongClickInfo(s, row);
        rows.push_back(row);
    }
    l->getSongInfo(0, std::string(), static_cast<int32_t>(rows.size()), rows);
}

void GiftRanking(CBaseTransaction&, const reply::GiftTop& r) {
    const std::string text = r.room.str();
    std::vector<Net::_tNetGiftRankInfo> items;
    for (const wk::GiftTopEntry& e : r.entries) {
        Net::_tNetGiftRankInfo item;
        item.value1 = e.gift_type;
        item.value2 = e.idx;
        item.name = FieldText(e.name);
        item.value3 = e.value;
        items.push_back(item);
    }
    const int32_t n = static_cast<int32_t>(items.size());
    if (Net::INetListener* l = L())
        l->_onReceiveRankingListGiftInfo(n, n, text, items);
}

void RecvOffLineMsg(CBaseTransaction&, const reply::OfflineMessages& r, CParamManage*) {
    const ListField<wk::OfflineMessage>& messages = r.messages;
    CMngData& d = D();
    // Emptied before the copy, so a reply with three messages does not leave older ones in the
    // remaining seven places.
    std::memset(d.offlineMessages, 0, sizeof(d.offlineMessages));
    // The table holds ten: messages beyond the tenth are dropped.
    const size_t most = sizeof(d.offlineMessages) / sizeof(d.offlineMessages[0]);
    const size_t n = std::min(messages.size(), most);
    for (size_t i = 0; i < n; ++i)
        d.offlineMessages[i] = messages[i];
    if (messages.size() > most)
        LOG_AT(LOG_INFO, "%d offline messages: the first %d kept", static_cast<int>(messages.size()),
               static_cast<int>(most));
}

void OffLineMsgReport(CBaseTransaction& v, CParamManage*) {
    std::vector<std::string> messages;
    // A request that failed or went unanswered reports an empty list.
    if (v.GetResult() == 0)
        D().GetOfflineMessages(messages);
    if (Net::INetListener* l = L())
        l->onGetOffLineMsg(messages);
}

void LobbyGameReward(CBaseTransaction&, const reply::LobbyGameReward& r) {
    const int32_t game = r.game;
    const int32_t user = r.user;
    const std::string name = r.name.text();
    const int32_t reward = r.reward;
    const int32_t room = r.room;
    // The reward is announced only while IsTokenLoginRoom holds; otherwise the reply has no
    // effect.
    if (!GetRequestInstance().IsTokenLoginRoom())
        return;
    if (Net::INetListener* l = L())
        l->broadcastLobbyGameReward(game, user, name.c_str(), static_cast<int32_t>(name.size()), reward, room);
}

void SealNotice(CBaseTransaction& v, const reply::Seal& r) {
    const int32_t user = r.user;
    const int32_t seal = r.seal;
    CMngData& d = D();
    // User 0 stands for the own user, whose seal is just remembered. A seal on somebody else goes
    // on to the stampList step, provided that the table has one and IsTokenLoginRoom holds.
    if (user == 0 || user == d.myUserId) {
        d.mySealId = seal;
        return;
    }
    const StepHandler stamps = GetLobbySteps().stampList;
    if (!stamps || !GetRequestInstance().IsTokenLoginRoom())
        return;
    v.PopStep();
    v.PushCall(stamps, View::Net, BlockOf<HandlerId::OnRoomIdxNotice1109>({user, seal}).params());
}

namespace {

NW_ON_KIND(OnSystemBroadcast, kReplySystemBroadcast, RecvSystemBroad);

NW_ON_KIND(OnSendSpeakerToAll, kReplySpeakerToAll, RecvSpeakerReply);

NW_ON_KIND(OnSendSpeakerToLobby, kReplySpeakerToLobby, RecvSpeakerReply);

NW_ON_KIND(OnGetNewUserTask, kReplyNewUserTask, RecvNewUserTask);

NW_ON_KIND(OnTaskStep, kReplyTaskStep, RecvTaskStep);

NW_ON_KIND(OnTaskGift, kReplyTaskGift, RecvTaskGift);

NW_ON_KIND(OnGetSongInfoList, kReplySongInfoList, RecvSongList);

HandlerRegistrar r8(HandlerId::SongInfoListener, &SongReport);

NW_ON_REPLY(OnGetGiftTopList, GiftRanking);

NW_ON_KIND(OnGetOffLineMsg, kReplyOffLineMsg, RecvOffLineMsg);

NW_ON_REPLY(OnSeabedGameResult, LobbyGameReward);

NW_ON_REPLY(OnGetUserSeel, SealNotice);

}  // namespace

}  // namespace lobby

namespace {

void OnLuckyGiftNotice(CBaseTransaction&, const reply::LuckyGift& r) {
    const std::string text = Text(r.text).Whole();
    const int32_t a = r.value1, b = r.value2, c = r.value3, d = r.value4;
    if (Net::INetListener* l = L())
        l->_onReceiveSystemNotice2(text, a, b, c, d);
}

void OnSystemAnnouncement(CBaseTransaction&, const reply::Announcement& r) {
    const int32_t repeat = r.repeat;
    const int32_t minutes = r.minutes;
    const std::string text = Text(r.text).Whole();
    // Minutes from the wire, held within what the seconds' int can carry.
    const int64_t wide = repeat == 1 ? int64_t(minutes) * 60 : 0;
    // The product is formed in 64 bits and then limited. With repeat 1, 5 minutes give 300
    // seconds, while 40000000 minutes would give 2400000000 and are held at INT32_MAX. With any
    // other repeat the listener gets 0.
    int32_t seconds = static_cast<int32_t>(wide > INT32_MAX ? INT32_MAX : wide < INT32_MIN ? INT32_MIN : wide);
    if (Net::INetListener* l = L())
        l->_onReceiveSystemNotice(text, seconds);
}

// Takes the same reply layout as OnLuckyGiftNotice but speaks the text through systemSpeak2
// instead of showing it as a notice.
void OnLuckyGift(CBaseTransaction&, const reply::LuckyGift& r) {
    const std::string text = Text(r.text).Whole();
    const int32_t a = r.value1, b = r.value2, c = r.value3, d = r.value4;
    if (Net::INetListener* l = L())
        l->systemSpeak2(text, a, b, c, d);
}

void OnSpeakerMessage(CBaseTransaction&, const reply::Speaker& r) {
    const int32_t sender = r.sender;
    // Name and message are both contained in the one text and are taken apart here. The reply has
    // no time of its own, hence kNoTime.
    const Content c = Text(r.text);
    if (Net::INetListener* l = L())
        l->speak2All(sender, NameOf(c), MessageOf(c), kNoTime);
}

void OnClubChat(CBaseTransaction&, const reply::ClubChat& r) {
    const int32_t sender = r.sender;
    const Content c = Text(r.text);
    if (Net::INetListener* l = L())
        l->onChat2Club(sender, NameOf(c), MessageOf(c), kNoTime);
}

void OnRoomSpeakerMessage(CBaseTransaction&, const reply::RoomSpeaker& r) {
    const int32_t sender = r.sender;
    const Content c = Text(r.text);
    const int32_t time = r.time;
    const int32_t room = r.room;
    SpeakerLine line;
    line.senderIdx = sender;
    line.name = NameOf(c);
    line.lobbyIdx = D().lobbyId;
    line.roomIdx = room;
    line.message = MessageOf(c);
    line.time = TimeText(time);
    // The line is stored before the listener is called, so a listener that looks up the speaker
    // lines already finds this one.
    D().AddSpeakerLine(line);
    if (Net::INetListener* l = L())
        l->speak2Lobby(sender, line.name, D().lobbyId, room, line.message, line.time);
}

// One body for two replies: the template argument decides which listener method gets the line. The
// nick comes from the store by the sender's id, as the text here is the message alone.
template <bool Lobby>
void PrivateChat(CBaseTransaction&, const reply::ChatLine& r) {
    const int32_t sender = r.sender;
    const std::string message = Text(r.text).Whole();
    const int32_t time = r.time;
    const std::string nick = D().UserName(sender);
    Net::INetListener* l = L();
    if (!l)
        return;
    if (Lobby)
        l->_onSpeek2User(sender, nick, message, TimeText(time));
    else
        l->onChat2User(sender, nick, message, TimeText(time));
}

NW_ON_REPLY(OnLuckyGiftNotice, OnLuckyGiftNotice);

NW_ON_REPLY(OnSystemAnnouncement, OnSystemAnnouncement);

NW_ON_REPLY(OnLuckyGift, OnLuckyGift);

NW_ON_REPLY(OnSpeakerMessage, OnSpeakerMessage);

NW_ON_REPLY(OnClubChat, OnClubChat);

NW_ON_REPLY(OnRoomSpeakerMessage, OnRoomSpeakerMessage);

NW_ON_REPLY(OnChatMessage, PrivateChat<false>);

NW_ON_REPLY(OnLobbyIdxMessage, PrivateChat<true>);

}  // namespace

// The system broadcast of kind 2: byte kind, text.
void OnSystemSpeak(CBaseTransaction&, CParamManage* p) {
    // Reads the block that RecvSystemBroad packed for kind 2, so the two have to agree on its
    // layout.
    const std::string text = reply::SystemBroadcast::read(p).text.str();
    std::string markup;
    if (!text.empty()) {
        WrapBroadcastText(text.c_str(), markup);
        // The limit applies to the finished markup, so the text itself has less than 511 bytes to
        // use. An empty text skips the wrapping, and the listener gets an empty string.
        if (markup.size() > 511)
            markup.resize(511);
    }
    if (Net::INetListener* l = L())
        l->systemSpeak(markup);
}

namespace rest {

using namespace lobby::detail;

// Hands the collected servers to the listener and then empties the list. A second run without a
// new server list in between reports no servers.
void SpeedTestAvServers(CBaseTransaction&, CParamManage*) {
    CMngData& d = D();
    std::vector<Net::_tNetSpeedTestServer> list;
    std::string text;
    int number = 0;
    for (const wk::AvServerEntry& e : d.speedTestServers) {
        Net::_tNetSpeedTestServer s;
        CopyField(s.address, sizeof(s.address), e.address, 19);
        s.port = e.port;
        list.push_back(s);
        // The log line is put together during the loop, because the list is already cleared when
        // it is written.
        char one[64];
        std::snprintf(one, sizeof(one), "num:%d ip:%s port:%d;", number++, s.address, s.port);
        text += one;
    }
    if (Net::INetListener* l = L())
        l->testSpeedAvServer(static_cast<int32_t>(list.size()), list);
    d.speedTestServers.clear();
    LOG_AT(LOG_INFO, "%s", text.c_str());
}

namespace {

// The last banner of each runway, kept for the whole process.
struct KeptRunway {
    // Stays false until a valid banner has arrived, so an empty record is never reported.
    bool kept = false;
    wk::GiftRunway record{};
};

KeptRunway g_runway[2];  // runway 1, runway 2

void ReportRunway(Net::INetListener* l, const KeptRunway& r, int32_t which) {
    if (!r.kept || !l)
        return;
    // The seconds already include the server's local offset, so a conversion with the machine's
    // own time zone would shift them a second time. 90000 seconds come out as "[01.02 01:00]";
    // tm_mon counts from 0, hence the added 1.
    const time_t when = static_cast<time_t>(r.record.time);
    struct tm parts {};
    gmtime_r(&when, &parts);  // the server counts its seconds in local time
    char text[32];
    std::snprintf(text, sizeof(text), "[%02d.%02d %02d:%02d]", parts.tm_mon + 1, parts.tm_mday, parts.tm_hour,
                  parts.tm_min);
    // The room name may fill its field without a closing NUL, so its length is searched for within
    // the field only.
    l->broadcastGiftRunway(static_cast<int8_t>(r.record.type), r.record.from_idx, r.record.to_id, r.record.pid,
                           r.record.number, text, which, r.record.roomid,
                           std::string(r.record.roomname, strnlen(r.record.roomname, sizeof(r.record.roomname))));
}

}  // namespace

// Makes both runways unset again. The next notice then reports only banners that it brings itself.
void ForgetRunways() {
    g_runway[0] = KeptRunway();
    g_runway[1] = KeptRunway();
}

void GiftRunway(CBaseTransaction& v, CParamManage* p) { GiftRunways(v, reply::GiftRunway::read(p)); }

// Keeps the banners that came and then reports both kept runways, runway 1 first. If a reply
// brings runway 2 only, the earlier banner of runway 1 is reported again along with it.
void GiftRunways(CBaseTransaction&, const reply::GiftRunway& r) {
    const struct {
        KeptRunway* slot;
        bool given;
        const wk::GiftRunway& record;
    } runways[] = {{&g_runway[1], r.hasRunway2 == 1, r.runway2}, {&g_runway[0], r.hasRunway1 == 1, r.runway1}};
    for (const auto& w : runways) {
        // A banner without a positive sender is ignored even if it is flagged as given, and the
        // one kept before stays in place.
        if (!w.given || w.record.from_idx <= 0)
            continue;
        w.slot->record = w.record;
        w.slot->kept = true;
    }
    Net::INetListener* l = L();
    ReportRunway(l, g_runway[0], 0);
    ReportRunway(l, g_runway[1], 1);
}

// Reports one received present as a list with a single entry of count 1. The global id is cut to
// 16 bits on the way, so 65537 arrives as 1.
void PresentReceived(CBaseTransaction&, const reply::GoodsReceived& r) {
    const int32_t sender = r.sender;
    Net::_tNetPresentGoodsInfo goods;
    goods.goodsIdx = r.goods;
    goods.globalIdx = static_cast<int16_t>(r.globalId);
    goods.message = r.text.str();
    goods.count = 1;
    goods.buyDay = r.buyDay;
    if (Net::INetListener* l = L())
        l->_onPresentGoods2(sender, {goods});
}

namespace {

NW_ON_REPLY(OnGiftRunway, GiftRunways);

NW_ON_REPLY(OnPackReceived, PresentReceived);

}  // namespace

}  // namespace rest

}  // namespace ac
