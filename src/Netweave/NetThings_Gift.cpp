// Flowers and fireworks in the room, this client's own gifts, the runway
// banners, the flower counts, the gift lists, the room income and goods
// received as a present.
#include "LobbyCommon.h"
#include "NetRecords.h"
#include "NetThings_Rest.h"
#include "Replies.h"
#include "Wirekit/Records.h"
#include "Wirekit/RequestBase.h"

#include <algorithm>
#include <ctime>

namespace ac {
namespace rest {

using namespace lobby::detail;

namespace {

// The text of a failed result, with the transaction's name in front of the
// time-out and tunnel texts.
std::string FailText(CBaseTransaction& v, int result) {
    CTransactionAdd* t = v.Current();
    const char* name = t && t->name[0] ? t->name : nullptr;
    return CMngStr::GetInstance().GetMsg(name, result);
}

UserRecord Mine() {
    UserRecord me;
    D().GetUserOrEmpty(me, D().myUserId);
    me.data.userIdx = D().myUserId;
    return me;
}

// The last banner of each runway, kept for the whole process.
struct KeptRunway {
    bool kept = false;
    wk::GiftRunway record{};
};
KeptRunway g_runway[2];  // runway 1, runway 2

void ReportRunway(Net::INetListener* l, const KeptRunway& r, int32_t which) {
    if (!r.kept || !l)
        return;
    const time_t when = static_cast<time_t>(r.record.time);
    struct tm parts {};
    gmtime_r(&when, &parts);  // the server counts its seconds in local time
    char text[32];
    std::snprintf(text, sizeof(text), "[%02d.%02d %02d:%02d]", parts.tm_mon + 1, parts.tm_mday, parts.tm_hour,
                  parts.tm_min);
    l->broadcastGiftRunway(static_cast<int8_t>(r.record.type), r.record.from_idx, r.record.to_id, r.record.pid,
                           r.record.number, text, which, r.record.roomid,
                           std::string(r.record.roomname, strnlen(r.record.roomname, sizeof(r.record.roomname))));
}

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

void ForgetRunways() {
    g_runway[0] = KeptRunway();
    g_runway[1] = KeptRunway();
}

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
    UserRecord me = Mine();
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
    const UserRecord me = Mine();
    l->onUseGift(0, std::string(), second, third, first, D().UserName(first), me.extraBlock[0], me.extraBlock[1]);
}

void GiftRunway(CBaseTransaction& v, CParamManage* p) { GiftRunways(v, reply::GiftRunway::read(p)); }

void GiftRunways(CBaseTransaction&, const reply::GiftRunway& r) {
    const struct {
        KeptRunway* slot;
        bool given;
        const wk::GiftRunway& record;
    } runways[] = {{&g_runway[1], r.hasRunway2 == 1, r.runway2}, {&g_runway[0], r.hasRunway1 == 1, r.runway1}};
    for (const auto& w : runways) {
        if (!w.given || w.record.from_idx <= 0)
            continue;
        w.slot->record = w.record;
        w.slot->kept = true;
    }
    Net::INetListener* l = L();
    ReportRunway(l, g_runway[0], 0);
    ReportRunway(l, g_runway[1], 1);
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

void CountReport(CBaseTransaction&, const reply::Number& r) {
    if (Net::INetListener* l = L())
        l->onRecvFlowerCount(r.value);
}

void CountStore(CBaseTransaction&, const reply::Number& r) { D().SetMyFlowerCount(r.value); }

void CountNotice(CBaseTransaction&, const reply::Number& r) {
    UserRecord me = Mine();
    me.data.flowerCount = r.value;
    D().SetUser(me);
    Net::_tNetPlayerInfo player;
    MakePlayerInfo(me, player);
    if (Net::INetListener* l = L())
        l->updatePlayerInfo(player);
}

void GiftChanged(CBaseTransaction&, CParamManage*) {
    if (Net::INetListener* l = L())
        l->_changeGift();
}

NW_ON_REPLY(OnFlowerNotice, FlowerNotice);
NW_ON_REPLY(OnFireworksNotice, FlowerNotice);
NW_ON_KIND(OnSendFlower, kReplySendFlower, SendGiftReply);
NW_ON_KIND(OnSendFireworks, kReplySendFlower, SendGiftReply);
NW_ON_REPLY(OnGiftRunway, GiftRunways);
NW_ON_REPLY(OnRecvFlowerCount_Listener, CountReport);
NW_ON_REPLY(OnRecvFlowerCount_Net, CountStore);
NW_ON_REPLY(OnRecvFlowerCountNotice, CountNotice);
NW_ON_KIND(OnGetGiftRecv, kReplyGiftRecv, GiftRecvStore);
NW_ON_KIND(OnGetGiftSend, kReplyGiftSend, GiftSendStore);
NW_ON_KIND(OnShowRoomIncome, kReplyShowRoomIncome, IncomeStore);
NW_ON_KIND(OnShowRoomGetIncome, kReplyShowRoomGetIncome, IncomeLogStore);
NW_ON_REPLY(OnPackReceived, PresentReceived);
NW_ON_STEP(OnRoomEvent1113, &GiftChanged);

}  // namespace

}  // namespace rest
}  // namespace ac
