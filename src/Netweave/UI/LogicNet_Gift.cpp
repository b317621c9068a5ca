// Commands that spend coins and goods, the private microphones, my account
// and my room, and the reports that go to the room without an answer; the
// UI steps that build the purchase, avatar and private-microphone requests.
#include "Access.h"
#include "UI/LogicNet_Gift.h"

#include "LobbyCommon.h"
#include "Net/MngRequest.h"
#include "NetThings_Rest.h"
#include "Wirekit/RequestBase.h"
#include "Wirekit/RequestTypes.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace ac {

// The user-list check of the session road, when it is linked in.
void CheckUserList(CBaseTransaction& v, CParamManage* p) __attribute__((weak));

namespace {

using lobby::detail::Pack;
using lobby::detail::Text;

// One step of a new transaction, listed in running order.
struct S {
    StepHandler handler;
    View view;
    int kind;  // 0: call step
    Pack* params;
};

CTransactionAdd* Make(std::initializer_list<S> steps, uint32_t blockSize = 0) {
    CTransactionAdd* t = CTransactionAdd::Create(nullptr, blockSize);
    if (!t)
        return nullptr;
    std::vector<S> list(steps);
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        const CParamManage* p = it->params ? it->params->params() : nullptr;
        if (it->kind != 0)
            CTransactionAdd::AddWaitStep(t, it->handler, it->view, it->kind, p, 0);
        else
            CTransactionAdd::AddCallStep(t, it->handler, it->view, p);
    }
    return t;
}

// Names the transaction (one-shot time-out) when a name is given; submits.
void Go(CTransactionAdd* t, const char* name = nullptr, uint32_t seconds = 30) {
    if (!t)
        return;
    if (name)
        t->SetTimeOut(seconds, 1, name);
    CTransactionStore::GetInstance().Submit(t);
}

StepHandler H(HandlerId id) { return GetHandler(id); }

// A text cut to `cap` bytes with its NUL.
std::string Cut(const std::string& text, size_t cap) {
    const size_t n = strnlen(text.c_str(), text.size());
    return text.substr(0, std::min(n, cap - 1));
}

// The code of a request the wire client refused: the room is not logged in,
// or the request itself was refused.
constexpr int kRequestRefused = -1;
int RefusalCode() { return R().IsTokenLoginRoom() ? kRequestRefused : kResultNotConnected; }

// ---- private-microphone request steps that report a refusal ---------------------

void OpenMicRequest(CBaseTransaction& v, CParamManage* p) {
    if (v.GetResult() != 0 || !p)
        return;
    const int32_t type = Int(p);
    LOG_AT(LOG_INFO, "open private mic, type:%d", type);
    if (R().OpenPrivateMic(type == 2 ? 2 : 1) != 0)
        v.SetResult(RefusalCode());
}

void CloseMicRequest(CBaseTransaction& v, CParamManage*) {
    if (v.GetResult() != 0)
        return;
    if (R().ClosePrivateMic() != 0)
        v.SetResult(RefusalCode());
}

void KickMicRequest(CBaseTransaction& v, CParamManage* p) {
    const int32_t user = Int(p);
    if (R().ClosedPrivateMic(user) == 0)
        return;
    const int code = RefusalCode();
    v.SetResult(code);
    if (Net::INetListener* l = L())
        l->onKickPrivateVjMic(1, CMngStr::GetInstance().GetMsg(nullptr, code), user);
}

void WatchRequest(CBaseTransaction& v, CParamManage* p) {
    if (R().RequestWatchPrivateMic(Int(p)) != 0)
        v.SetResult(RefusalCode());
}

void AnswerRequest(CBaseTransaction& v, CParamManage* p, bool invitation) {
    const int32_t user = Int(p);
    const int32_t answer = Int(p);
    const int value = answer == 1 ? 0 : -1;
    const int rc =
        invitation ? R().ResponseInviteWatchPrivateMic(value, user) : R().ResponseWatchPrivateMic(value, user);
    if (rc == 0)
        return;
    v.SetResult(RefusalCode());
    if (!invitation)
        LOG_AT(LOG_ERROR, "answer to the watch request of %d not sent (%d)", user, v.GetResult());
}
void WatchAnswerRequest(CBaseTransaction& v, CParamManage* p) { AnswerRequest(v, p, false); }
void InviteAnswerRequest(CBaseTransaction& v, CParamManage* p) { AnswerRequest(v, p, true); }

void InviteRequest(CBaseTransaction& v, CParamManage* p) {
    const std::vector<int32_t> ids = lobby::detail::Records<int32_t>(p);
    if (R().InviteWatchPrivateMic(static_cast<int>(ids.size()), ids.data()) != 0)
        v.SetResult(RefusalCode());
}

// ---- the gift-list checks ----------------------------------------------------------

// Fetches the users of a gift list that the store does not hold completely
// before the list is reported (the check runs in this transaction).
void CheckGiftUsers(CBaseTransaction& v, std::vector<int32_t> ids) {
    if (v.GetResult() != 0 || ids.empty() || !CheckUserList)
        return;
    if (ids.size() > 500)
        ids.resize(500);
    Pack check;
    const uint64_t none = 0;
    check.raw(&none, sizeof(none)).i(static_cast<int32_t>(View::Listener)).i(static_cast<int32_t>(ids.size()));
    for (int32_t id : ids)
        check.i(id);
    v.PopStep();
    v.PushCall(CheckUserList, View::Data, check.params());
}
void CheckGiftRecvUsers(CBaseTransaction& v, CParamManage*) { CheckGiftUsers(v, D().GiftRecvUserIds()); }
void CheckGiftSendUsers(CBaseTransaction& v, CParamManage*) { CheckGiftUsers(v, D().GiftSendUserIds()); }

// ---- other steps -------------------------------------------------------------------

// createRoom has no answer below its wait: a refused request or a reply
// that never came is answered here (a reply answers through its own step).
void CreateRoomUnanswered(CBaseTransaction& v, CParamManage*) {
    const int result = v.GetResult();
    if (result == 0 || v.GetReceivedBytes() != 0)
        return;
    CTransactionAdd* t = v.Current();
    int32_t failed = 1;
    if (Net::INetListener* l = L())
        l->onFeedbackCreateRoom(Net::_tNetRoomInfo(), failed,
                                CMngStr::GetInstance().GetMsg(t && t->name[0] ? t->name : nullptr, result));
}

void CreateRoomRefusal(CBaseTransaction&, CParamManage* p) {
    int32_t failed = 1;
    if (Net::INetListener* l = L())
        l->onFeedbackCreateRoom(Net::_tNetRoomInfo(), failed, Text(p));
}

// Requests whose answer arrives as a later notice: a refused one is
// answered here with its failure.
void RankingRefused(CBaseTransaction& v, CParamManage*) {
    const int result = v.GetResult();
    if (result == 0)
        return;
    if (Net::INetListener* l = L())
        l->_onReceiveRankingListGiftInfo(0, 0, CMngStr::GetInstance().GetMsg(nullptr, result), {});
}

void SongListRefused(CBaseTransaction& v, CParamManage*) {
    const int result = v.GetResult();
    if (result == 0)
        return;
    if (Net::INetListener* l = L())
        l->getSongInfo(1, CMngStr::GetInstance().GetMsg(nullptr, result), 0, {});
}

void NextAvatarPartsStep(CBaseTransaction&, CParamManage*) {
    int kind = 0;
    std::vector<int32_t> parts;
    D().NextAvatarParts(kind, parts);
}

// A purchase entry as the request takes it.
void WritePurchase(Pack& block, const std::vector<ResultData_Buy>& entries, int32_t receiver, int32_t present) {
    block.i(static_cast<int32_t>(entries.size()));
    for (const ResultData_Buy& e : entries)
        block.raw(&e, sizeof(e));
    block.i(receiver).i(present);
}

// A step's whole block, to hand on.
Pack Whole(CParamManage* p) {
    Pack out;
    if (p && p->Base() && p->Capacity())
        out.raw(p->Base(), p->Capacity());
    return out;
}

constexpr size_t kPurchaseMax = 10;
constexpr size_t kPresentTextMax = 256;
constexpr uint32_t kAvatarBlock = 512;

// The avatar commands' block: parts beyond what 512 bytes hold are dropped.
void WriteParts(Pack& block, size_t used, size_t after, const std::vector<Net::_tNetAvatarPart>& parts) {
    const size_t room = kAvatarBlock > used + 4 + after ? (kAvatarBlock - used - 4 - after) / 12 : 0;
    const size_t n = std::min(parts.size(), room);
    if (n < parts.size())
        LOG_AT(LOG_ERROR, "avatar parts over the block: %d of %d kept", static_cast<int>(n),
               static_cast<int>(parts.size()));
    block.i(static_cast<int32_t>(n));
    for (size_t i = 0; i < n; ++i)
        block.raw(&parts[i], sizeof(parts[i]));
}

std::vector<AvatarPartIn> ReadParts(CParamManage* p) { return lobby::detail::Records<AvatarPartIn>(p); }

}  // namespace

// ======================================================================= UI steps

namespace uistep {

void SendFreeFlower(CBaseTransaction& v, CParamManage* p) {
    const int32_t a = Int(p), b = Int(p), c = Int(p);
    if (R().SendFreeFlower(D().myUserId, a, b, c) != 0)
        v.SetResult(RefusalCode());
}

void SendFlower(CBaseTransaction& v, CParamManage* p) {
    const int32_t a = Int(p), b = Int(p), c = Int(p);
    const int rc = a == 0 ? R().SendFireworks(b, c) : R().SendFlower(D().myUserId, a, b, c);
    // A gift that was not sent is answered at once instead of waiting.
    if (rc != 0)
        v.SetResult(RefusalCode());
}

void BuyGoods(CBaseTransaction&, CParamManage* p) {
    const std::vector<Net::_tNetGoodsItem> goods = lobby::detail::Records<Net::_tNetGoodsItem>(p);
    std::map<int32_t, int32_t> sums;
    for (const Net::_tNetGoodsItem& g : goods)
        sums[g.goodsIdx] += g.number;
    std::vector<ResultData_Buy> entries;
    for (const auto& kv : sums) {
        if (entries.size() == kPurchaseMax)
            break;
        ResultData_Buy e;
        std::memset(&e, 0, sizeof(e));
        e.goods = static_cast<uint16_t>(kv.first);
        e.days = static_cast<uint8_t>(kv.second);
        entries.push_back(e);
    }
    Pack purchase;
    WritePurchase(purchase, entries, D().myUserId, 0);
    Pack whole = Whole(p);
    CTransactionAdd* t = Make({{&CMngRequest::BuyPack, View::Request, 0, &purchase},
                               {H(HandlerId::OnBuyPack), View::Net, kReplyBuyPack, nullptr},
                               {&lobby::BuyAnswer, View::Listener, 0, &whole}});
    Go(t, "购买", 60);
}

void PresentGoods(CBaseTransaction&, CParamManage* p) {
    const int32_t receiver = Int(p);
    const int32_t n = std::max(0, Int(p));
    std::vector<ResultData_Buy> entries;
    for (int32_t i = 0; i < n && entries.size() < kPurchaseMax; ++i) {
        ResultData_Buy e;
        std::memset(&e, 0, sizeof(e));
        e.goods = static_cast<uint16_t>(Short(p));
        e.days = Byte(p);
        const std::string text = Cut(Text(p), kPresentTextMax + 1);
        std::memcpy(e.message, text.c_str(), text.size());
        entries.push_back(e);
    }
    Pack purchase;
    WritePurchase(purchase, entries, receiver, 1);
    Pack who;
    who.i(receiver);
    CTransactionAdd* t = Make({{&CMngRequest::BuyPack, View::Request, 0, &purchase},
                               {H(HandlerId::OnBuyPackForOther), View::Net, kReplyBuyPackForOther, &who},
                               {&lobby::PresentAnswer, View::Listener, 0, &who}});
    Go(t, "赠送商品", 60);
}

void ChangeAvatar(CBaseTransaction&, CParamManage* p) {
    const std::string model = Text(p);
    const std::vector<AvatarPartIn> parts = ReadParts(p);
    const int32_t value = Int(p);
    D().SetPendingAvatar(1, model.c_str(), parts.data(), static_cast<int>(parts.size()));
    Pack end;
    end.i(value);
    CTransactionAdd* t = Make({{&CMngRequest::ChangeAvatar, View::Request, 0, nullptr},
                               {H(HandlerId::OnChangeAvatar), View::Net, kReplyChangeAvatar, nullptr},
                               {&lobby::AvatarEnd, View::Listener, 0, &end}});
    Go(t, "换装", 60);
}

void CreateAvatar(CBaseTransaction&, CParamManage* p) {
    std::string nick = Text(p);
    const std::string model = Text(p);
    const std::vector<AvatarPartIn> parts = ReadParts(p);
    if (nick.size() > 16)
        nick.resize(15);
    CMngData& d = D();
    std::memset(d.pendingNickname, 0, sizeof(d.pendingNickname));
    std::memcpy(d.pendingNickname, nick.c_str(), std::min(nick.size(), sizeof(d.pendingNickname) - 1));
    d.SetPendingAvatar(0, model.c_str(), parts.data(), static_cast<int>(parts.size()));
    CTransactionAdd* t = Make({{&CMngRequest::CreateAvatar, View::Request, 0, nullptr},
                               {H(HandlerId::OnCreateAvatar), View::Net, kReplyCreateAvatar, nullptr},
                               {&CMngRequest::GetPack, View::Request, 0, nullptr},
                               {&lobby::AvatarEnd, View::Listener, 0, nullptr},
                               {&lobby::GroupReport, View::Listener, 0, nullptr}});
    Go(t, "创建人物", 60);
}

void OpenPrivateMic(CBaseTransaction& v, CParamManage* p) {
    if (!p)
        return;
    Pack whole = Whole(p);
    v.PopStep();
    v.PushCall(&rest::OpenAnswer, View::Listener, nullptr);
    v.PushWait(&rest::OwnOpenReply, View::Net, kReplyOpenPrivateMic, nullptr, false);
    v.PushCall(&OpenMicRequest, View::Request, whole.params());
}

void ClosePrivateMic(CBaseTransaction& v, CParamManage*) {
    v.PopStep();
    v.PushCall(&rest::CloseAnswer, View::Listener, nullptr);
    v.PushWait(&rest::OwnCloseReply, View::Net, kReplyClosePrivateMic, nullptr, false);
    v.PushCall(&CloseMicRequest, View::Request, nullptr);
}

void ReportGiftSend(CBaseTransaction&, CParamManage*) {
    Go(Make({{&CheckGiftSendUsers, View::Data, 0, nullptr}, {&rest::GiftSendReport, View::Listener, 0, nullptr}},
            8));
}

void ReportGiftRecv(CBaseTransaction&, CParamManage*) {
    Go(Make({{&CheckGiftRecvUsers, View::Data, 0, nullptr}, {&rest::GiftRecvReport, View::Listener, 0, nullptr}},
            8));
}

}  // namespace uistep

// ======================================================================== commands

namespace command {

namespace {
void Gift(StepHandler ui, int32_t first, int32_t second, int32_t third) {
    Pack b;
    b.i(first).i(second).i(third);
    Go(Make({{ui, View::UI, 0, &b},
             {&rest::SendGiftReply, View::Net, kReplySendFlower, &b},
             {&rest::SendGiftAnswer, View::Listener, 0, &b}}));
}

// A transaction of one request step.
void One(StepHandler request, Pack* p = nullptr) { Go(Make({{request, View::Request, 0, p}})); }
}  // namespace

void SendFlower(int32_t a, int32_t b) { Gift(&uistep::SendFlower, 0, a, b); }
void SendFireworks(int32_t a, int32_t b, int32_t c) { Gift(&uistep::SendFlower, c, a, b); }
void SendFreeFlower(int32_t a, int32_t b, int32_t c) { Gift(&uistep::SendFreeFlower, c, a, b); }

void BuyGoods(const std::vector<Net::_tNetGoodsItem>& goods) {
    const size_t n = std::min(goods.size(), kPurchaseMax);
    Pack b;
    b.i(static_cast<int32_t>(n));
    for (size_t i = 0; i < n; ++i)
        b.raw(&goods[i], sizeof(goods[i]));
    Go(Make({{&uistep::BuyGoods, View::UI, 0, &b}}));
}

void PresentGoods(int32_t receiverId, const std::vector<Net::_tNetPresentItem>& items) {
    // The purchase block holds ten entries: the rest are not packed.
    const size_t n = std::min(items.size(), kPurchaseMax);
    Pack b;
    b.i(receiverId).i(static_cast<int32_t>(n));
    for (size_t i = 0; i < n; ++i)
        b.s(items[i].goodsIdx).b(items[i].number).text(Cut(items[i].text, kPresentTextMax + 1));
    Go(Make({{&uistep::PresentGoods, View::UI, 0, &b}}));
}

void GetBagInfo() { Go(Make({{&lobby::BagReport, View::Listener, 0, nullptr}})); }

void DeleteBagItem(int32_t itemId) {
    Pack list, id;
    list.i(1).i(itemId);
    id.i(itemId);
    Go(Make({{&CMngRequest::DelPack, View::Request, 0, &list},
             {H(HandlerId::OnDelPack), View::Net, kReplyDelPack, &id},
             {&lobby::DeleteItemAnswer, View::Listener, 0, &list}}),
       "删除背包物品");
}

void UseBagItem(int32_t itemId) {
    Pack id;
    id.i(itemId);
    Go(Make({{&CMngRequest::UsePack, View::Request, 0, &id},
             {H(HandlerId::OnUsePack), View::Net, kReplyUsePack, &id},
             {&lobby::UseItemAnswer, View::Listener, 0, &id}}),
       "使用道具");
}

void GetRankingListGiftInfo() {
    Go(Make({{&CMngRequest::GetGiftTopList, View::Request, 0, nullptr},
             {&RankingRefused, View::Listener, 0, nullptr}}));
}

void GetGiftSend() {
    if (D().giftSendLoaded)
        Go(Make({{&uistep::ReportGiftSend, View::UI, 0, nullptr}}));
    else
        Go(Make({{&CMngRequest::GetGiftSend, View::Request, 0, nullptr},
                 {&rest::GiftSendStore, View::Net, kReplyGiftSend, nullptr},
                 {&uistep::ReportGiftSend, View::UI, 0, nullptr}}));
}

void GetGiftRecv() {
    if (D().giftRecvLoaded)
        Go(Make({{&uistep::ReportGiftRecv, View::UI, 0, nullptr}}));
    else
        Go(Make({{&CMngRequest::GetGiftRecv, View::Request, 0, nullptr},
                 {&rest::GiftRecvStore, View::Net, kReplyGiftRecv, nullptr},
                 {&uistep::ReportGiftRecv, View::UI, 0, nullptr}}));
}

// ---- private microphones ----

void OpenPrivateVjMic(int32_t type) {
    Pack b;
    b.i(type);
    Go(Make({{&uistep::OpenPrivateMic, View::UI, 0, &b}}), "上私麦");
}

void ClosePrivateVjMic() { Go(Make({{&uistep::ClosePrivateMic, View::UI, 0, nullptr}}), "下私麦"); }

void KickPrivateVjMic(int32_t userId) {
    Pack b;
    b.i(userId);
    One(&KickMicRequest, &b);
}

void LookonPrivateVjMic(int32_t userId) {
    Pack b;
    b.i(userId);
    Go(Make({{&WatchRequest, View::Request, 0, &b},
             {&rest::WatchReply, View::Net, kReplyWatchPrivateMic, &b},
             {&rest::LookonAnswer, View::Listener, 0, &b}}));
}

void ReplyLookonPrivateVjMic(int32_t userId, int32_t answer) {
    Pack b;
    b.i(userId).i(answer);
    One(&WatchAnswerRequest, &b);
}

void ExitPrivateVjMic(int32_t userId) {
    Pack b;
    b.i(userId);
    Go(Make({{&rest::ExitAnswer, View::Listener, 0, &b}}));
}

void InviteToPrivateVjMic(const std::vector<int32_t>& userIds) {
    Pack b;
    b.i(static_cast<int32_t>(userIds.size()));
    for (int32_t id : userIds)
        b.i(id);
    Go(Make({{&InviteRequest, View::Request, 0, &b},
             {&rest::InviteReply, View::Net, kReplyInviteWatchPrivateMic, nullptr},
             {&rest::InviteAnswer, View::Listener, 0, nullptr}}));
}

void ReplyInviteToPrivateVjMic(int32_t userId, int32_t answer) {
    Pack b, owner;
    b.i(userId).i(answer);
    owner.i(userId);
    Go(Make({{&InviteAnswerRequest, View::Request, 0, &b},
             {&rest::InviteAnswerReply, View::Net, kReplyResponseInviteWatchPrivateMic, &owner},
             {&rest::LookonAnswer, View::Listener, 0, &owner}}));
}

// ---- account, income, tasks, room creation ----

void CreateRoom(const Net::_tNetCreateRoomParam& room) {
    if (room.password.size() > kRoomPasswordMax) {
        // Cutting the password would create a room nobody can enter with
        // the password the user typed.
        Pack text;
        text.text("房间密码不能超过6个字符");
        LOG_AT(LOG_ERROR, "create room refused: password of %d characters",
               static_cast<int>(room.password.size()));
        Go(Make({{&CreateRoomRefusal, View::Listener, 0, &text}}));
        return;
    }
    ResultData_CreateRoom block;
    std::memset(&block, 0, sizeof(block));
    std::memcpy(block.name, room.name.c_str(), std::min<size_t>(strnlen(room.name.c_str(), room.name.size()), 20));
    if (!room.password.empty()) {
        block.flag1 = 1;
        std::memcpy(block.text, room.password.c_str(), room.password.size());
    }
    block.flag2 = room.value1;
    block.flag3 = room.value2;
    block.flag4 = room.value3;
    Pack b;
    b.raw(&block, sizeof(block));
    Go(Make({{&CMngRequest::CreateRoom, View::Request, 0, &b},
             {H(HandlerId::OnCreateRoom), View::Net, kReplyCreateRoom, &b},
             {&CreateRoomUnanswered, View::Listener, 0, nullptr}}),
       "创建房间");
}

void ChangeNickname(int32_t value, const std::string& nickName) {
    Pack b;
    b.i(value).text(Cut(nickName, 64));
    Go(Make({{&CMngRequest::ChangeNickName, View::Request, 0, &b},
             {H(HandlerId::OnChangeNickName), View::Net, kReplyChangeNickName, &b},
             {&lobby::NickNameAnswer, View::Listener, 0, nullptr}}),
       "修改昵称");
}

void ShowRoomIncome() {
    Go(Make({{&CMngRequest::ShowRoomGetIncome, View::Request, 0, nullptr},
             {&rest::IncomeLogStore, View::Net, kReplyShowRoomGetIncome, nullptr},
             {&CMngRequest::ShowRoomIncome, View::Request, 0, nullptr},
             {&rest::IncomeStore, View::Net, kReplyShowRoomIncome, nullptr},
             {&rest::IncomeAnswer, View::Listener, 0, nullptr}}),
       "室主查询收益");
}

void GetRoomIncome() {
    Go(Make({{&CMngRequest::GetRoomIncome, View::Request, 0, nullptr},
             {&rest::CollectReply, View::Net, kReplyRoomIncome, nullptr},
             {&rest::CollectAnswer, View::Listener, 0, nullptr}}),
       "室主获取收益");
}

void GetNewUserTask() {
    Go(Make({{&CMngRequest::GetNewUserTask, View::Request, 0, nullptr},
             {&lobby::NewUserTaskAnswer, View::Listener, 0, nullptr}}),
       "获取新手任务");
}

void SubmitNewUserTask(int32_t step) {
    LOG_AT(LOG_INFO, "MissionStop step:%d!", step);
    Pack b;
    b.s(static_cast<int16_t>(step));
    CTransactionAdd* t = Make({{&CMngRequest::TaskStep, View::Request, 0, &b},
                               {H(HandlerId::OnTaskStep), View::Net, kReplyTaskStep, nullptr},
                               {&lobby::TaskStepAnswer, View::Listener, 0, nullptr}});
    if (t && (step < 1 || step > 5))
        t->result = -58;
    Go(t, "提交新手任务");
}

void GetSongInfoList() {
    Go(Make({{&CMngRequest::GetSongInfoList, View::Request, 0, nullptr},
             {&SongListRefused, View::Listener, 0, nullptr}}));
}

void NextAvatarParts() { Go(Make({{&NextAvatarPartsStep, View::Listener, 0, nullptr}})); }

void CreateAvatar(const std::string& nickName, const std::string& model,
                  const std::vector<Net::_tNetAvatarPart>& parts) {
    Pack b;
    b.text(nickName).text(model);
    WriteParts(b, 8 + nickName.size() + 1 + model.size() + 1, 0, parts);
    Go(Make({{&uistep::CreateAvatar, View::UI, 0, &b}}));
}

void ChangeAvatar(int32_t value, const std::string& model, const std::vector<Net::_tNetAvatarPart>& parts) {
    Pack b;
    b.text(model);
    WriteParts(b, 4 + model.size() + 1, 4, parts);
    b.i(value);
    Go(Make({{&uistep::ChangeAvatar, View::UI, 0, &b}}));
}

// ---- singing reports and room games ----

void SendRoomScore(const Net::_tNetSingScore* score) {
    if (!score)
        return;  // nothing to send
    Pack b;
    b.raw(score, sizeof(*score));
    One(&CMngRequest::RoomScore, &b);
}

void SendPcData(const std::string& text) {
    // The request carries the text's length with its NUL, and the wire
    // client takes at most 1023: so 1022 characters, or nothing would go.
    Pack b;
    b.text(Cut(text, 1023));
    One(&CMngRequest::SendPcData, &b);
}

void SendSongRemnantsTime(int32_t seconds) {
    Pack b;
    b.i(seconds);
    One(&CMngRequest::SendSongRemnantsTime, &b);
}

void SingerScores(int32_t value, const std::vector<int16_t>& scores) {
    Pack b;
    b.i(value).i(static_cast<int32_t>(scores.size()));
    for (int16_t s : scores)
        b.s(s);
    One(&CMngRequest::SingerScores, &b);
}

void UpdateSong(int32_t songId) {
    Pack b;
    b.i(songId);
    One(&CMngRequest::UpdateSong, &b);
}

void SendGameHandle(int32_t value, const uint8_t* bytes, int32_t length) {
    Pack b;
    b.i(value);
    constexpr int32_t kMost = 65535 - 8;
    if (length < 0 || length > kMost || (length > 0 && !bytes)) {
        LOG_AT(LOG_ERROR, "game action of %d bytes dropped", length);
        b.i(0);
    } else {
        b.i(length).raw(bytes, static_cast<size_t>(length));
    }
    One(&CMngRequest::SendGameHandle, &b);
}

void SetDiceNum(int32_t count) {
    Pack b;
    b.i(count);
    One(&CMngRequest::SetDiceNum, &b);
}

void DiceStart() { One(&CMngRequest::DiceStart); }
void DiceOpen() { One(&CMngRequest::DiceOpen); }

void Uploss(uint8_t rate) {
    Pack b;
    b.b(rate);
    One(&CMngRequest::Uploss, &b);
}

void GetKtvRoomInfo(int32_t roomId) {
    Pack b;
    b.i(roomId);
    One(&CMngRequest::GetKtvRoomInfo, &b);
}

}  // namespace command
}  // namespace ac
