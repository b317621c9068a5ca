// User data kept current from the lobby (user information, hidden state,
// coins, levels, VIP, nickname, avatar, part information) with the main
// program's views of it, and my bag, buying and presenting goods.
#include "LobbyCommon.h"

#include "DebugOut.h"
#include "NetRecords.h"
#include "Net/MngRequest.h"
#include "Replies.h"
#include "Wirekit/RequestBase.h"

#include <algorithm>
#include <cstdlib>
#include <map>

namespace ac {
namespace lobby {

using namespace detail;

namespace {

int32_t TextNumber(const char* text, size_t size) {
    return std::atoi(std::string(text, strnlen(text, size)).c_str());
}

UserRecord Me() { return User(D().myUserId); }

void PushUserRefresh(CBaseTransaction& v, int32_t user) {
    Block p;
    p.i(user);
    v.PushCall(&RefreshUserLists, View::Listener, p.params());
}

// The bag read that runs: an answer of several pages keeps every page.
struct BagRead {
    bool open = false;
    CTransactionAdd* reader = nullptr;  // null: pages arriving without a waiting command
} g_bag;

}  // namespace

void RefreshUserLists(CBaseTransaction& v, CParamManage* p) { RefreshUser(v, reply::OptionalUser::read(p)); }

void RefreshUser(CBaseTransaction& v, const reply::OptionalUser& r) {
    if (v.GetResult() != 0)
        return;
    CMngData& d = D();
    const int32_t id = r.user.value_or(d.myUserId);
    if (id < 1)
        AssertThings();
    const UserRecord u = User(id);
    Net::INetListener* l = L();
    if (!l)
        return;
    Net::_tNetPlayerInfo player;
    MakePlayerInfo(u, player);
    l->updatePlayerInfo(player);
    if (u.relation == kRelFriend) {
        Net::_tNetFriendInfo row;
        MakeFriendInfo(u, row);
        l->updateFriendListItem(row, u.locationChange);
    }
    if (!GetRequestInstance().IsTokenLoginRoom())
        return;
    const int32_t roleRoom = TextNumber(u.data.roleRoomText, sizeof(u.data.roleRoomText));
    const int32_t roleCode = TextNumber(u.data.roleCodeText, sizeof(u.data.roleCodeText));
    if (u.lobbyIdx == d.lobbyId && u.roomIdx == d.roomId) {
        Net::_tNetRoomUserInfo row;
        MakeRoomUserItem(u, row);
        if (d.roomId != roleRoom && row.roomRole != 1007)
            row.roomRole = 1005;
        l->updateRoomUserListItem(row);
        const bool manager = (roleCode >= 1 && roleCode <= 5) || roleCode == 7 || roleCode == 8;
        if (d.roomId == roleRoom && manager) {
            Net::_tNetRoomUserInfo item;
            MakeRoomManageItem(u, item);
            l->updateRoomManageListItem(item);
        }
    }
    if (d.roomId == roleRoom) {
        Net::_tNetRoomMemberInfo member;
        MakeRoomMemberItem(u, member);
        l->updateRoomMemberListItem(member);
    }
}

namespace {
// The server's user record, field by field into the store's user block.
void UserDataOf(const wk::UserRecord& in, UserData& out) {
    std::memset(&out, 0, sizeof(out));
#define COPY_TEXT(dst, src) CopyField(out.dst, sizeof(out.dst), in.src, sizeof(in.src))
    out.leading = in.ret;
    out.userIdx = in.idx;
    COPY_TEXT(userText, text2);
    COPY_TEXT(nickName, nick);
    COPY_TEXT(province, text4);
    COPY_TEXT(city, text5);
    COPY_TEXT(sexText, text6);
    COPY_TEXT(ageText, text7);
    out.vipLevel = in.value8;
    COPY_TEXT(userText2, text15);
    out.userByte1 = static_cast<int8_t>(in.byte9);
    COPY_TEXT(userText3, text10);
    std::memcpy(out.roleRoomText, in.text11, std::min(sizeof(out.roleRoomText), sizeof(in.text11)));
    std::memcpy(out.roleCodeText, in.text12, std::min(sizeof(out.roleCodeText), sizeof(in.text12)));
    std::memcpy(out.roleRoomName, in.text13, std::min(sizeof(out.roleRoomName), sizeof(in.text13)));
    out.userByte = static_cast<int8_t>(in.byte14);
    out.dataShort1 = static_cast<int16_t>(in.singerlevel);
    out.dataInt1 = in.singer_expvalue;
    out.dataShort2 = static_cast<int16_t>(in.wealthlevel);
    out.dataInt2 = in.wealth_expvalue;
    COPY_TEXT(pathText1, text17);
    out.flowerCount = in.value18;
    out.songCount = in.value19;
    COPY_TEXT(topSongName, text20);
    out.dataInt5 = in.value21;
    out.topScore = in.recv_flower_count;
#undef COPY_TEXT
}
}  // namespace

void ApplyUserInfoUpdate(CBaseTransaction& v, const reply::UserInfo& reply) {
    const int32_t userId = reply.user;
    if (reply.result != 0) {
        v.SetResult(reply.result);
        return;
    }
    // The user record as the intake copied it, then its avatar parts.
    const wk::UserRecord& wire = reply.record;
    std::vector<uint16_t> parts = reply.parts.records();
    if (parts.size() > 76)
        parts.resize(76);
    if (wire.idx == 0)
        return;
    UserData block;
    UserDataOf(wire, block);
    CMngData& d = D();
    UserRecord u = User(wire.idx);
    d.SetUserData(u, block, static_cast<int8_t>(wire.listValue), static_cast<uint8_t>(parts.size()),
                  parts.empty() ? nullptr : parts.data());
    if (d.pendingChecks.erase(userId)) {
        Block id;
        id.i(userId);
        Steps().call(&RefreshUserLists, View::Listener, id).submit(8);
    }
}

// ---- hidden state ----

void RecvUserHideList(CBaseTransaction& v, const reply::HideList& r, CParamManage*) {
    if (r.result != 0) {
        v.SetResult(r.result);
        return;
    }
    for (const wk::HideEntry& e : r.entries) {
        if (e.idx == 0)
            continue;
        UserRecord u = User(e.idx);
        if (u.hidden == e.hidden)
            continue;
        u.hidden = e.hidden;
        D().SetUser(u);
    }
}

void UserHideChange(CBaseTransaction&, const reply::HideChange& r) {
    if (r.result != 0)
        return;
    const int32_t user = r.user;
    const uint8_t hidden = static_cast<uint8_t>(r.hidden);
    UserRecord u = User(user);
    u.hidden = hidden;
    D().SetUser(u);
}

void UserHideReport(CBaseTransaction& v, const reply::OptionalUser& r) {
    if (v.GetResult() != 0 || !r.user)
        return;
    const int32_t user = *r.user;
    if (!GetRequestInstance().IsTokenLoginRoom())
        return;
    UserRecord u;
    D().GetUserOrEmpty(u, user);
    const bool held = D().GetUser(u, user);
    if (Net::INetListener* l = L())
        l->onUserHideChanged(user, held ? u.hidden : 0);
}

namespace {
void RecvHide(CBaseTransaction& v, const reply::Result& r, CParamManage* p, bool byDefault) {
    const int32_t ret = r.result;
    if (!p)
        return;
    if (ret != 0) {
        // The command's own last step answers the failure.
        v.SetResult(ret);
        return;
    }
    const uint8_t hidden = Byte(p);
    UserRecord me = Me();
    uint8_t& flag = byDefault ? me.hideOnEnter : me.hidden;
    if (flag != hidden) {
        flag = hidden;
        D().SetUser(me);
    }
    v.PopStep();
    Block id, zero;
    id.i(D().myUserId);
    zero.i(0);
    v.PushCall(&RefreshUserLists, View::Listener, id.params());
    v.PushCall(byDefault ? &DefaultHideAnswer : &HideAnswer, View::Listener, zero.params());
}
}  // namespace

void RecvChangeHide(CBaseTransaction& v, const reply::Result& r, CParamManage* p) { RecvHide(v, r, p, false); }
void RecvChangeDefaultHide(CBaseTransaction& v, const reply::Result& r, CParamManage* p) {
    RecvHide(v, r, p, true);
}

void HideAnswer(CBaseTransaction&, CParamManage* p) {
    if (Net::INetListener* l = L())
        l->onChangeUserHideInfo(Int(p));
}

void DefaultHideAnswer(CBaseTransaction&, CParamManage* p) {
    if (Net::INetListener* l = L())
        l->onChangeUserDefaultHideInfo(Int(p));
}

// ---- coins and levels ----

void CoinChange(CBaseTransaction&, const reply::Coins& r) {
    UserRecord me = Me();
    me.extraBlock[0] = r.gold;
    me.extraBlock[1] = r.silver;
    D().SetUser(me);
}

void CoinReport(CBaseTransaction& v, CParamManage*) {
    if (v.GetResult() != 0)
        return;
    const UserRecord me = Me();
    if (Net::INetListener* l = L())
        l->changeCoin(me.extraBlock[0], me.extraBlock[1]);
}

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

void LevelExp(CBaseTransaction&, const reply::LevelExp& r) {
    UserRecord me = Me();
    me.extraBlock[2] = r.exp;
    me.data.userByte = static_cast<int8_t>(r.level);
    D().SetUser(me);
}

void LevelUp(CBaseTransaction& v, const reply::LevelUp& r) {
    const int32_t user = r.user;
    if (user == D().myUserId || user == 0)
        return;
    UserRecord u = User(user);
    u.data.userByte = static_cast<int8_t>(r.level);
    D().SetUser(u);
    v.PopStep();
    PushUserRefresh(v, user);
}

namespace {
void LevelOf(const reply::Level& r, bool wealth) {
    const int32_t user = r.user;
    const int16_t level = static_cast<int16_t>(r.level);
    const int32_t exp = r.exp;
    UserRecord u;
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

void RecvPartInfo(CBaseTransaction& v, const reply::PartInfo& r, CParamManage*) {
    const int32_t ret = r.result;
    LOG_AT(LOG_INFO, "RecvPartInfo:%d", ret);
    if (ret != 0) {
        v.SetResult(ret);
        return;
    }
    const wk::PartInfo& part = r.part;
    if (part.idx == 0)
        return;
    UserRecord u = User(part.idx);
    u.extraBlock[0] = part.gold;
    u.extraBlock[1] = part.silver;
    u.extraBlock[2] = part.value;
    u.extraState = 2;
    D().SetUser(u);
}

void UserState(CBaseTransaction&, const reply::UserState& r) {
    const int32_t user = r.user;
    if (user != D().myUserId)
        return;
    UserRecord me = Me();
    me.extraShort = static_cast<int16_t>(r.state);
    D().SetUser(me);
    LOG_AT(LOG_INFO, "my is adult data is:%d", me.extraShort);
}

void MonthCharge(CBaseTransaction&, const reply::Number& r) {
    if (Net::INetListener* l = L())
        l->onMonthChargeGold(r.value);
}

// ---- nickname and avatar ----

void RecvNickName(CBaseTransaction& v, const reply::NickName& r, CParamManage*) {
    if (r.result != 0) {
        v.SetResult(r.result);
        return;
    }
    const std::string name = r.name.str();
    UserRecord me = Me();
    CopyField(me.data.nickName, sizeof(me.data.nickName), name.c_str(), 63);
    D().SetUser(me);
}

void NickNameAnswer(CBaseTransaction& v, CParamManage*) {
    Net::INetListener* l = L();
    if (!l)
        return;
    const int result = v.GetResult();
    if (result != 0) {
        l->_onFeedbackChangeNickname(1, ResultText(result), std::string());
        return;
    }
    const UserRecord me = Me();
    l->_onFeedbackChangeNickname(0, ResultText(0), FieldText(me.data.nickName));
}

namespace {
void RecvAvatar(CBaseTransaction& v, const reply::Result& r, bool created) {
    const int32_t ret = r.result;
    if (ret != 0) {
        v.SetResult(ret);
        return;
    }
    CMngData& d = D();
    UserRecord me = Me();
    std::memcpy(&me.avatar, &d.pendingAvatar, sizeof(me.avatar));
    me.data.avatarModel = -1;  // the marks 255, 0, 0
    me.data.avatarCount = 0;
    me.data.avatarPartsRef = 0;
    if (created)
        CopyField(me.data.nickName, sizeof(me.data.nickName), d.pendingNickname, 63);
    d.SetUser(me);
}
}  // namespace

void RecvChangeAvatar(CBaseTransaction& v, const reply::Result& r, CParamManage*) { RecvAvatar(v, r, false); }
void RecvCreateAvatar(CBaseTransaction& v, const reply::Result& r, CParamManage*) { RecvAvatar(v, r, true); }

void AvatarEnd(CBaseTransaction& v, CParamManage* p) {
    if (v.GetResult() == 0)
        Int(p);
}

void PlayerInfoAnswer(CBaseTransaction& v, CParamManage* p) {
    const int32_t user = Int(p);
    Net::INetListener* l = L();
    if (!l)
        return;
    const int result = v.GetResult();
    if (result != 0) {
        Net::_tNetPlayerInfo empty;
        empty.playerIdx = user;
        l->onGetPlayerInfo(1, ResultText(result), user, empty);
        return;
    }
    Net::_tNetPlayerInfo player;
    MakePlayerInfo(User(user), player);
    l->onGetPlayerInfo(0, std::string(), user, player);
}

// ---- the bag ----

void RecvGetPack(CBaseTransaction& v, const reply::Pack& r, CParamManage*) {
    const int32_t ret = r.result;
    LOG_AT(LOG_INFO, "RecvGetPack:%d", ret);
    if (ret != 0) {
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
        if (reader)
            v.WaitAgain();
        return;
    }
    g_bag = BagRead();
}

void BagReport(CBaseTransaction&, CParamManage*) {
    std::vector<Net::_tNetBagInfo> rows;
    for (const wk::PackList& entry : D().bagList) {
        Net::_tNetBagInfo row;
        MakeBagInfo(entry, row);
        rows.push_back(row);
    }
    const int32_t n = static_cast<int32_t>(rows.size());
    if (Net::INetListener* l = L())
        l->_addBagInfo(n, n, rows);
}

void ExpiredItems(CBaseTransaction&, const reply::Ids& r) {
    const std::vector<int32_t> ids = r.ids.records();
    for (int32_t id : ids)
        LOG_AT(LOG_INFO, "bag time out:%d", id);
    if (Net::INetListener* l = L())
        l->_expiredBagItem(ids);
}

void BagRefreshed(CBaseTransaction& v, CParamManage*) {
    if (v.GetResult() != 0)
        return;
    if (Net::INetListener* l = L())
        l->onBagNotice();
}

void GoodsChanged(CBaseTransaction&, CParamManage*) {
    if (Net::INetListener* l = L())
        l->_changeGoods();
}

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

// ---- buying and presenting ----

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
    const size_t n = std::min(goods.size(), values.size());
    D().SetBoughtGoods(goods.data(), values.data(), text.c_str(), static_cast<int>(n));
}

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
    for (size_t i = 0; i < n; ++i)
        bought[d.boughtGoodsIds[i]].push_back(d.boughtValues[i]);
    struct Entry {
        int32_t goods, pieces;
        uint8_t rest[28];
    };
    std::map<int32_t, int32_t> pieces;
    for (const Entry& e : Records<Entry>(p))
        pieces[e.goods] += e.pieces;
    std::vector<Net::_tNetBuyGoodsInfo> items;
    for (const auto& kv : bought) {
        auto it = pieces.find(kv.first);
        if (it == pieces.end() || kv.second.empty())
            continue;
        Net::_tNetBuyGoodsInfo item;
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
    const UserRecord me = Me();
    l->_onPresentGoods(0, std::string(), me.extraBlock[0], me.extraBlock[1]);
}

namespace {
NW_ON_KIND(OnGetUserHideInfo, kReplyUserHideInfo, RecvUserHideList);
NW_ON_REPLY(OnUserHideChanged_Net, UserHideChange);
NW_ON_REPLY(OnUserHideChanged_Listener1, RefreshUser);
NW_ON_REPLY(OnUserHideChanged_Listener2, UserHideReport);
NW_ON_KIND(OnChangeUserHideInfo, kReplyChangeUserHideInfo, RecvChangeHide);
NW_ON_KIND(OnChangeUserDefaultHideInfo, kReplyChangeUserDefaultHideInfo, RecvChangeDefaultHide);
NW_ON_REPLY(OnGoldSilverChanged_Net, CoinChange);
NW_ON_STEP(OnGoldSilverChanged_Listener, CoinReport);
NW_ON_REPLY(OnVipLevel_Net, VipChange);
NW_ON_REPLY(OnVipLevel_Listener, RefreshUser);
NW_ON_REPLY(OnLevelExp_Net, LevelExp);
NW_ON_REPLY(OnLevelExp_Listener, RefreshUser);
NW_ON_REPLY(OnLevelUp, LevelUp);
NW_ON_REPLY(OnWealthLevel, WealthLevel);
NW_ON_REPLY(OnSingerLevel, SingerLevel);
NW_ON_KIND(OnGetPartInfo, kReplyPartInfo, RecvPartInfo);
NW_ON_REPLY(OnUserStateNotice_Net, UserState);
NW_ON_REPLY(OnUserStateNotice_Listener, RefreshUser);
NW_ON_REPLY(OnMonthChargeGold, MonthCharge);
NW_ON_KIND(OnChangeNickName, kReplyChangeNickName, RecvNickName);
NW_ON_KIND(OnChangeAvatar, kReplyChangeAvatar, RecvChangeAvatar);
NW_ON_KIND(OnCreateAvatar, kReplyCreateAvatar, RecvCreateAvatar);
NW_ON_KIND(OnGetPack, kReplyGetPack, RecvGetPack);
NW_ON_REPLY(OnPackTimeout, ExpiredItems);
NW_ON_STEP(OnLobbyEvent86_Request, &CMngRequest::GetPack);
NW_ON_STEP(OnLobbyEvent86_Listener, BagRefreshed);
NW_ON_STEP(OnLobbyEvent1007, GoodsChanged);
NW_ON_KIND(OnBuyPack, kReplyBuyPack, RecvBuyPack);
NW_ON_KIND(OnBuyPackForOther, kReplyBuyPackForOther, RecvPresent);
}  // namespace

}  // namespace lobby
}  // namespace ac
