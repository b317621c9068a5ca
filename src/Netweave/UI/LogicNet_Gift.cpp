// Commands that spend coins and goods, the private microphones, my account
// and my room, and the reports that go to the room without an answer; the
// UI steps that build the purchase, avatar and private-microphone requests.
#include "Access.h"
#include "UI/LogicNet.h"
#include "UI/LogicNet_Gift.h"

#include "LobbyCommon.h"
#include "Net/MngRequest.h"
#include "NetThings_Rest.h"
#include "Replies.h"
#include "Wirekit/RequestBase.h"
#include "Wirekit/RequestTypes.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace ac {

// The user-list check of the session road, when it is linked in.
void CheckUserList(CBaseTransaction& v, CParamManage* p) __attribute__((weak));

namespace {

using lobby::detail::Text;

// Names the transaction (one-shot time-out) when a name is given; submits.
void Go(CTransactionAdd* t, const char* name = nullptr, uint32_t seconds = 30) {
    // Lets callers pass the result of build() on unchecked: when no transaction could be made,
    // nothing is submitted.
    if (!t)
        return;
    // Without a name no time-out is set here and `seconds` has no effect.
    if (name)
        t->SetTimeOut(seconds, 1, name);
    CTransactionStore::GetInstance().Submit(t);
}

// The reply handlers are looked up each time a command builds its transaction, not once at
// start-up.
StepHandler H(HandlerId id) { return GetHandler(id); }

// A text cut to `cap` bytes with its NUL.
std::string Cut(const std::string& text, size_t cap) {
    // The text also ends at an embedded NUL. The cap counts the closing NUL, so a cap of 64 keeps
    // at most 63 bytes; it must be at least 1, because cap - 1 would wrap for 0 and nothing would
    // be cut.
    const size_t n = strnlen(text.c_str(), text.size());
    return text.substr(0, std::min(n, cap - 1));
}

// The same, never splitting a double-byte character of the code page: one
// whose second byte would not fit stays out whole.
std::string CutWhole(const std::string& text, size_t cap) {
    const size_t n = strnlen(text.c_str(), text.size());
    size_t kept = 0;
    while (kept < n) {
        const unsigned char c = static_cast<unsigned char>(text[kept]);
        // A first byte from 0x81 to 0xFE takes the next byte with it. If it is the last byte of
        // the text, it counts as a single one.
        const size_t len = c >= 0x81 && c <= 0xFE && kept + 1 < n ? 2 : 1;
        // With a cap of 16 at most 15 bytes are kept: of eight double-byte characters seven stay,
        // because 14 + 2 is over 15.
        if (kept + len > cap - 1)
            break;
        kept += len;
    }
    return text.substr(0, kept);
}

// The code of a request the wire client refused: the room is not logged in,
// or the request itself was refused.
constexpr int kRequestRefused = -1;
int RefusalCode() { return R().IsTokenLoginRoom() ? kRequestRefused : kResultNotConnected; }

// ---- private-microphone request steps that report a refusal ---------------------

void OpenMicRequest(CBaseTransaction& v, CParamManage* p) {
    // A result set by an earlier step means that the transaction has already failed, so no request
    // is sent.
    if (v.GetResult() != 0 || !p)
        return;
    const int32_t type = Int(p);
    LOG_AT(LOG_INFO, "open private mic, type:%d", type);
    // Only type 2 is passed on as it is; each other value opens type 1. A refusal is stored as the
    // result, so that the wait step does not wait for a reply to a request that never went out.
    if (R().OpenPrivateMic(type == 2 ? 2 : 1) != 0)
        v.SetResult(RefusalCode());
}

void CloseMicRequest(CBaseTransaction& v, CParamManage*) {
    if (v.GetResult() != 0)
        return;
    // The closing flag is set only once the request has gone out, so a refused one leaves it
    // untouched.
    if (R().ClosePrivateMic() != 0)
        v.SetResult(RefusalCode());
    else
        D().myPrivateMicClosing = true;
}

void KickMicRequest(CBaseTransaction& v, CParamManage* p) {
    // This is the only step of its transaction (see KickPrivateVjMic), so a refusal has to reach
    // the listener from here. A request that went out reports nothing at this point.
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
    // The user comes first and the answer second, in the order both reply commands write them.
    const int32_t user = Int(p);
    const int32_t answer = Int(p);
    // An answer of 1 goes out as 0, and each other value as -1.
    const int value = answer == 1 ? 0 : -1;
    const int rc =
        invitation ? R().ResponseInviteWatchPrivateMic(value, user) : R().ResponseWatchPrivateMic(value, user);
    if (rc == 0)
        return;
    // For an invitation the listener step that follows in the same transaction can report the
    // result. The answer to a watch request has no later step, so its refusal is logged.
    v.SetResult(RefusalCode());
    if (!invitation)
        LOG_AT(LOG_ERROR, "answer to the watch request of %d not sent (%d)", user, v.GetResult());
}
void WatchAnswerRequest(CBaseTransaction& v, CParamManage* p) { AnswerRequest(v, p, false); }
void InviteAnswerRequest(CBaseTransaction& v, CParamManage* p) { AnswerRequest(v, p, true); }

void InviteRequest(CBaseTransaction& v, CParamManage* p) {
    // Reads back the list that InviteToPrivateVjMic packed. An empty list is still handed to the
    // client, with a count of 0.
    const std::vector<int32_t> ids = lobby::detail::Records<int32_t>(p);
    if (R().InviteWatchPrivateMic(static_cast<int>(ids.size()), ids.data()) != 0)
        v.SetResult(RefusalCode());
}

// ---- the gift-list checks ----------------------------------------------------------

// Fetches the users of a gift list that the store does not hold completely
// before the list is reported (the check runs in this transaction).
void CheckGiftUsers(CBaseTransaction& v, std::vector<int32_t> ids) {
    // CheckUserList is a weak symbol and is null when it is not linked in. The list is then
    // reported without the check, as it is when there are no ids or the fetch has failed.
    if (v.GetResult() != 0 || ids.empty() || !CheckUserList)
        return;
    // Shortens only this function's copy of the ids: users after the 500th are left out of the
    // check, while the stored gift list keeps them.
    if (ids.size() > 500)
        ids.resize(500);
    Block check;
    const uint64_t none = 0;
    // The order is fixed by what the check reads: eight zero bytes, the listener view, the number
    // of ids, then the ids themselves.
    check.raw(&none, sizeof(none)).i(static_cast<int32_t>(View::Listener)).i(static_cast<int32_t>(ids.size()));
    for (int32_t id : ids)
        check.i(id);
    // The check takes the place of this step and so runs before the report waiting below it. The
    // pop has to come first, or it would remove the step just pushed.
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
    // Testing the result alone would answer a failed reply twice, once from its own handler and
    // once here. The received bytes tell such a reply from a time-out or a refusal.
    if (result == 0 || v.GetReceivedBytes() != 0)
        return;
    CTransactionAdd* t = v.Current();
    int32_t failed = 1;
    if (Net::INetListener* l = L())
        l->onFeedbackCreateRoom(Net::_tNetRoomInfo(), failed,
                                CMngStr::GetInstance().GetMsg(t && t->name[0] ? t->name : nullptr, result));
}

// Answers a room that was turned down before any request was made. There is no result code to look
// up, so the text comes in the step's block.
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
void WritePurchase(Block& block, const std::vector<ResultData_Buy>& entries, int32_t receiver, int32_t present) {
    // The layout is the count, the entries as they lie in memory, the receiver, and a last value
    // that is 0 for a purchase of my own and 1 for a present.
    block.i(static_cast<int32_t>(entries.size()));
    for (const ResultData_Buy& e : entries)
        block.raw(&e, sizeof(e));
    block.i(receiver).i(present);
}

// A step's whole block, to hand on.
Block Whole(CParamManage* p) {
    Block out;
    // Takes the full capacity and not what is left to read, so the copy is complete even after the
    // step has read its values.
    if (p && p->Base() && p->Capacity())
        out.raw(p->Base(), p->Capacity());
    return out;
}

constexpr size_t kPurchaseMax = 10;
constexpr size_t kPresentTextMax = 256;
constexpr uint32_t kAvatarBlock = 512;

// The avatar commands' block: parts beyond what 512 bytes hold are dropped.
void WriteParts(Block& block, size_t used, size_t after, const std::vector<Net::_tNetAvatarPart>& parts) {
    // `used` counts the bytes ahead of the part count, 4 is the count itself, `after` what follows
    // the parts, and each part takes 12. With used 30 and after 4 there are 474 bytes left, room
    // for 39 parts. The test before the subtraction keeps long texts from wrapping the unsigned
    // difference; they leave room for no part.
    const size_t room = kAvatarBlock > used + 4 + after ? (kAvatarBlock - used - 4 - after) / 12 : 0;
    const size_t n = std::min(parts.size(), room);
    if (n < parts.size())
        LOG_AT(LOG_ERROR, "avatar parts over the block: %d of %d kept", static_cast<int>(n),
               static_cast<int>(parts.size()));
    // The count written is that of the parts kept, so a reader never expects more records than
    // follow.
    block.i(static_cast<int32_t>(n));
    for (size_t i = 0; i < n; ++i)
        block.raw(&parts[i], sizeof(parts[i]));
}

// The commands write these records as Net::_tNetAvatarPart and they are read here as AvatarPartIn,
// so the two types must keep the same layout.
std::vector<AvatarPartIn> ReadParts(CParamManage* p) { return lobby::detail::Records<AvatarPartIn>(p); }

}  // namespace

// ======================================================================= UI steps

namespace uistep {

void SendFreeFlower(CBaseTransaction& v, CParamManage* p) {
    // Separate declarators are evaluated from left to right, so the values arrive in the order
    // they were written. As arguments of a single call the three reads would have no fixed order.
    const int32_t a = Int(p), b = Int(p), c = Int(p);
    if (R().SendFreeFlower(D().myUserId, a, b, c) != 0)
        v.SetResult(RefusalCode());
}

void SendFlower(CBaseTransaction& v, CParamManage* p) {
    const int32_t a = Int(p), b = Int(p), c = Int(p);
    // The first value chooses the client's call: 0 goes to SendFireworks with the other two
    // values, anything else to SendFlower together with my user id.
    const int rc = a == 0 ? R().SendFireworks(b, c) : R().SendFlower(D().myUserId, a, b, c);
    // A gift that was not sent is answered at once instead of waiting.
    if (rc != 0)
        v.SetResult(RefusalCode());
}

void BuyGoods(CBaseTransaction&, CParamManage* p) {
    const std::vector<Net::_tNetGoodsItem> goods = lobby::detail::Records<Net::_tNetGoodsItem>(p);
    std::map<int32_t, int32_t> sums;
    // Lines for the same goods are merged, and the map orders them by index: (8,1), (5,3), (5,4)
    // become 5 with 7 and 8 with 1.
    for (const Net::_tNetGoodsItem& g : goods)
        sums[g.goodsIdx] += g.number;
    std::vector<ResultData_Buy> entries;
    for (const auto& kv : sums) {
        if (entries.size() == kPurchaseMax)
            break;
        ResultData_Buy e;
        // The whole struct is copied into the request, so the fields not set below and any padding
        // have to be zero.
        std::memset(&e, 0, sizeof(e));
        e.goods = static_cast<uint16_t>(kv.first);
        e.days = static_cast<uint8_t>(kv.second);
        entries.push_back(e);
    }
    Block purchase;
    WritePurchase(purchase, entries, D().myUserId, 0);
    // The answer step gets the goods as the caller listed them, not the merged entries of the
    // request.
    Block whole = Whole(p);
    CTransactionAdd* t = Steps()
                             .call(&CMngRequest::BuyPack, View::Request, purchase)
                             .wait(H(HandlerId::OnBuyPack), View::Net, kReplyBuyPack)
                             .call(&lobby::BuyAnswer, View::Listener, whole)
                             .build();
    // The purchase runs in a transaction of its own, with 60 seconds in place of Go's usual 30.
    Go(t, "购买", 60);
}

void PresentGoods(CBaseTransaction&, CParamManage* p) {
    const int32_t receiver = Int(p);
    // A negative count is taken as 0, and the request then carries no entries.
    const int32_t n = std::max(0, Int(p));
    std::vector<ResultData_Buy> entries;
    for (int32_t i = 0; i < n && entries.size() < kPurchaseMax; ++i) {
        ResultData_Buy e;
        std::memset(&e, 0, sizeof(e));
        // Each item is read as a short, a byte and a text, which is how command::PresentGoods
        // packs it. A change to one side needs the same change to the other.
        e.goods = static_cast<uint16_t>(Short(p));
        e.days = Byte(p);
        // Cut counts the NUL, so the + 1 allows a full 256 bytes of text. That bounds the copy
        // below, and the rest of the message stays zero from the memset.
        const std::string text = Cut(Text(p), kPresentTextMax + 1);
        std::memcpy(e.message, text.c_str(), text.size());
        entries.push_back(e);
    }
    Block purchase;
    WritePurchase(purchase, entries, receiver, 1);
    // The reply and the answer steps need only the receiver, so they get this short block and not
    // the purchase.
    Block who;
    who.i(receiver);
    CTransactionAdd* t = Steps()
                             .call(&CMngRequest::BuyPack, View::Request, purchase)
                             .wait(H(HandlerId::OnBuyPackForOther), View::Net, kReplyBuyPackForOther, who)
                             .call(&lobby::PresentAnswer, View::Listener, who)
                             .build();
    Go(t, "赠送商品", 60);
}

void ChangeAvatar(CBaseTransaction&, CParamManage* p) {
    const std::string model = Text(p);
    const std::vector<AvatarPartIn> parts = ReadParts(p);
    const int32_t value = Int(p);
    // The request step below is given no block, so the model and parts have to be stored as the
    // pending avatar before the transaction is submitted. The first argument is 1 for a change and
    // 0 in CreateAvatar.
    D().SetPendingAvatar(1, model.c_str(), parts.data(), static_cast<int>(parts.size()));
    Block end;
    end.i(value);
    CTransactionAdd* t = Steps()
                             .call(&CMngRequest::ChangeAvatar, View::Request)
                             .wait(H(HandlerId::OnChangeAvatar), View::Net, kReplyChangeAvatar)
                             .call(&lobby::AvatarEnd, View::Listener, end)
                             .build();
    Go(t, "换装", 60);
}

void CreateAvatar(CBaseTransaction&, CParamManage* p) {
    CMngData& d = D();
    // A nickname that fits the field stays whole; a longer one keeps 15
    // characters.
    const std::string typed = Text(p);
    const bool fits = strnlen(typed.c_str(), typed.size()) < sizeof(d.pendingNickname);
    // CutWhole counts a NUL within the size it is given. For a field of N bytes a name of up to N
    // - 1 bytes stays whole, while a longer one is cut to at most N - 2.
    const std::string nick = CutWhole(typed, sizeof(d.pendingNickname) - (fits ? 0 : 1));
    const std::string model = Text(p);
    const std::vector<AvatarPartIn> parts = ReadParts(p);
    // Clearing the field first removes the tail of a longer earlier name and leaves the new one
    // NUL-terminated, since the cut always spares at least one byte.
    std::memset(d.pendingNickname, 0, sizeof(d.pendingNickname));
    std::memcpy(d.pendingNickname, nick.c_str(), nick.size());
    d.SetPendingAvatar(0, model.c_str(), parts.data(), static_cast<int>(parts.size()));
    // GetPack is sent after the wait for the creation's reply, and no step here waits for a reply
    // of its own. The avatar's end is reported before the group.
    CTransactionAdd* t = Steps()
                             .call(&CMngRequest::CreateAvatar, View::Request)
                             .wait(H(HandlerId::OnCreateAvatar), View::Net, kReplyCreateAvatar)
                             .call(&CMngRequest::GetPack, View::Request)
                             .call(&lobby::AvatarEnd, View::Listener)
                             .call(&lobby::GroupReport, View::Listener)
                             .build();
    Go(t, "创建人物", 60);
}

void OpenPrivateMic(CBaseTransaction& v, CParamManage* p) {
    if (!p)
        return;
    // Copied before the pop, so that the request step pushed below does not depend on the block of
    // the step being removed.
    Block whole = Whole(p);
    v.PopStep();
    // The step pushed last runs first, so these lines read backwards: the request, then the wait
    // for its reply, then the answer. Pushing them in running order would report the outcome
    // before anything was sent.
    v.PushCall(&rest::OpenAnswer, View::Listener, nullptr);
    v.PushWait(&OnKind<kReplyOpenPrivateMic, rest::OwnOpenReply>, View::Net, kReplyOpenPrivateMic, nullptr, false);
    v.PushCall(&OpenMicRequest, View::Request, whole.params());
}

void ClosePrivateMic(CBaseTransaction& v, CParamManage*) {
    // Replaces this step in the same way as OpenPrivateMic does, again pushed in reverse. The
    // close request needs no block.
    v.PopStep();
    v.PushCall(&rest::CloseAnswer, View::Listener, nullptr);
    v.PushWait(&OnKind<kReplyClosePrivateMic, rest::OwnCloseReply>, View::Net, kReplyClosePrivateMic, nullptr,
               false);
    v.PushCall(&CloseMicRequest, View::Request, nullptr);
}

void ReportGiftSend(CBaseTransaction&, CParamManage*) {
    // The report gets a transaction of its own. The eight bytes are its own block, which the user
    // check needs for its state when CheckGiftSendUsers pushes it.
    Go(Steps().call(&CheckGiftSendUsers, View::Data).call(&rest::GiftSendReport, View::Listener).build(8));
}

void ReportGiftRecv(CBaseTransaction&, CParamManage*) {
    Go(Steps().call(&CheckGiftRecvUsers, View::Data).call(&rest::GiftRecvReport, View::Listener).build(8));
}

}  // namespace uistep

// ======================================================================== commands

namespace command {

namespace {
void Gift(StepHandler ui, int32_t first, int32_t second, int32_t third) {
    // All three steps get the same values: the UI step sends them, and the reply and answer steps
    // use them to tell which gift it was.
    Block b;
    b.i(first).i(second).i(third);
    Go(Steps()
           .call(ui, View::UI, b)
           .wait(&OnKind<kReplySendFlower, rest::SendGiftReply>, View::Net, kReplySendFlower, b)
           .call(&rest::SendGiftAnswer, View::Listener, b)
           .build());
}

// A transaction of one request step.
void One(StepHandler request, const Block* p = nullptr) {
    // No listener step follows, so a request step run through here has to report a refusal itself
    // if the caller is to hear of it.
    Go(Steps().call(request, View::Request, p ? p->params() : nullptr).build());
}
}  // namespace

// Puts 0 in the first place, which makes uistep::SendFlower take its SendFireworks branch with a
// and b.
void SendFlower(int32_t a, int32_t b) { Gift(&uistep::SendFlower, 0, a, b); }
// The third argument moves to the front: (5, 2, 7) is written as 7, 5, 2. The UI step therefore
// takes its SendFlower branch unless c is 0.
void SendFireworks(int32_t a, int32_t b, int32_t c) { Gift(&uistep::SendFlower, c, a, b); }
// Has the same order as SendFireworks, with the third argument first, but its UI step makes a
// single kind of call whatever that value is.
void SendFreeFlower(int32_t a, int32_t b, int32_t c) { Gift(&uistep::SendFreeFlower, c, a, b); }

void BuyGoods(const std::vector<Net::_tNetGoodsItem>& goods) {
    // The limit counts lines before the UI step merges them: of twelve lines for the same goods
    // the first ten are summed and the last two are dropped.
    const size_t n = std::min(goods.size(), kPurchaseMax);
    Block b;
    b.i(static_cast<int32_t>(n));
    for (size_t i = 0; i < n; ++i)
        b.raw(&goods[i], sizeof(goods[i]));
    Go(Steps().call(&uistep::BuyGoods, View::UI, b).build());
}

void PresentGoods(int32_t receiverId, const std::vector<Net::_tNetPresentItem>& items) {
    // The purchase block holds ten entries: the rest are not packed.
    const size_t n = std::min(items.size(), kPurchaseMax);
    Block b;
    // Writes the number of items packed and not the size of the list, because the UI step reads as
    // many items as this count says.
    b.i(receiverId).i(static_cast<int32_t>(n));
    for (size_t i = 0; i < n; ++i)
        b.s(items[i].goodsIdx).b(items[i].number).strAll(Cut(items[i].text, kPresentTextMax + 1));
    Go(Steps().call(&uistep::PresentGoods, View::UI, b).build());
}

// Sends no request: the transaction consists of the report step alone.
void GetBagInfo() { Go(Steps().call(&lobby::BagReport, View::Listener).build()); }

void DeleteBagItem(int32_t itemId) {
    // The request and the answer read a counted list, here always of one id, while the wait step
    // takes the bare id. For item 7 the blocks are 1, 7 and 7.
    Block list, id;
    list.i(1).i(itemId);
    id.i(itemId);
    Go(Steps()
           .call(&CMngRequest::DelPack, View::Request, list)
           .wait(H(HandlerId::OnDelPack), View::Net, kReplyDelPack, id)
           .call(&lobby::DeleteItemAnswer, View::Listener, list)
           .build(),
       "删除背包物品");
}

void UseBagItem(int32_t itemId) {
    // Unlike a deletion, this request names one item without a count, so one block serves all
    // three steps.
    Block id;
    id.i(itemId);
    Go(Steps()
           .call(&CMngRequest::UsePack, View::Request, id)
           .wait(H(HandlerId::OnUsePack), View::Net, kReplyUsePack, id)
           .call(&lobby::UseItemAnswer, View::Listener, id)
           .build(),
       "使用道具");
}

void GetRankingListGiftInfo() {
    Go(Steps().call(&CMngRequest::GetGiftTopList, View::Request).call(&RankingRefused, View::Listener).build());
}

void GetGiftSend() {
    // Once the list is loaded, it is reported from the store without another request. Both ways
    // end in the same UI step, which starts the user check and the report in a new transaction.
    if (D().giftSendLoaded)
        Go(Steps().call(&uistep::ReportGiftSend, View::UI).build());
    else
        Go(Steps()
               .call(&CMngRequest::GetGiftSend, View::Request)
               .wait(&OnKind<kReplyGiftSend, rest::GiftSendStore>, View::Net, kReplyGiftSend)
               .call(&uistep::ReportGiftSend, View::UI)
               .build());
}

void GetGiftRecv() {
    // The received gifts have a flag of their own, so having loaded the sent ones does not spare
    // this request.
    if (D().giftRecvLoaded)
        Go(Steps().call(&uistep::ReportGiftRecv, View::UI).build());
    else
        Go(Steps()
               .call(&CMngRequest::GetGiftRecv, View::Request)
               .wait(&OnKind<kReplyGiftRecv, rest::GiftRecvStore>, View::Net, kReplyGiftRecv)
               .call(&uistep::ReportGiftRecv, View::UI)
               .build());
}

// ---- private microphones ----

void OpenPrivateVjMic(int32_t type) {
    Block b;
    b.i(type);
    // The UI step pushes its request, wait and answer onto this same transaction, so the name and
    // the 30 seconds set here cover the wait for the reply.
    Go(Steps().call(&uistep::OpenPrivateMic, View::UI, b).build(), "上私麦");
}

// Named for the same reason as the opening: the steps that wait for the reply are pushed onto this
// transaction later.
void ClosePrivateVjMic() { Go(Steps().call(&uistep::ClosePrivateMic, View::UI).build(), "下私麦"); }

void KickPrivateVjMic(int32_t userId) {
    Block b;
    b.i(userId);
    One(&KickMicRequest, &b);
}

void LookonPrivateVjMic(int32_t userId) {
    Block b;
    b.i(userId);
    Go(Steps()
           .call(&WatchRequest, View::Request, b)
           .wait(&OnKind<kReplyWatchPrivateMic, rest::WatchReply>, View::Net, kReplyWatchPrivateMic, b)
           .call(&rest::LookonAnswer, View::Listener, b)
           .build());
}

void ReplyLookonPrivateVjMic(int32_t userId, int32_t answer) {
    Block b;
    // AnswerRequest reads the user before the answer, so the order matters.
    b.i(userId).i(answer);
    One(&WatchAnswerRequest, &b);
}

void ExitPrivateVjMic(int32_t userId) {
    Block b;
    b.i(userId);
    // Nothing is sent to the room from here; the listener step is the whole transaction.
    Go(Steps().call(&rest::ExitAnswer, View::Listener, b).build());
}

void InviteToPrivateVjMic(const std::vector<int32_t>& userIds) {
    Block b;
    // The count goes ahead of the ids so that InviteRequest can read the list back. The reply and
    // answer steps are given no block.
    b.i(static_cast<int32_t>(userIds.size()));
    for (int32_t id : userIds)
        b.i(id);
    Go(Steps()
           .call(&InviteRequest, View::Request, b)
           .wait(&OnKind<kReplyInviteWatchPrivateMic, rest::InviteReply>, View::Net, kReplyInviteWatchPrivateMic)
           .call(&rest::InviteAnswer, View::Listener)
           .build());
}

void ReplyInviteToPrivateVjMic(int32_t userId, int32_t answer) {
    // Only the request needs the answer given; the reply and listener steps take the inviting
    // user's id alone. Unlike the answer to a watch request, this one waits for a reply.
    Block b, owner;
    b.i(userId).i(answer);
    owner.i(userId);
    Go(Steps()
           .call(&InviteAnswerRequest, View::Request, b)
           .wait(&OnKind<kReplyResponseInviteWatchPrivateMic, rest::InviteAnswerReply>, View::Net,
                 kReplyResponseInviteWatchPrivateMic, owner)
           .call(&rest::LookonAnswer, View::Listener, owner)
           .build());
}

// ---- account, income, tasks, room creation ----

void CreateRoom(const Net::_tNetCreateRoomParam& room) {
    if (room.password.size() > kRoomPasswordMax) {
        // Cutting the password would create a room nobody can enter with
        // the password the user typed.
        Block text;
        text.strAll("房间密码不能超过6个字符");
        LOG_AT(LOG_ERROR, "create room refused: password of %d characters",
               static_cast<int>(room.password.size()));
        // The refusal is reported from a step and not by a direct call, so the listener is
        // answered from a transaction here as well.
        Go(Steps().call(&CreateRoomRefusal, View::Listener, text).build());
        return;
    }
    ResultData_CreateRoom block;
    // The struct is sent as raw bytes, so it is cleared whole. This also fills the unused ends of
    // the name and password with zeros.
    std::memset(&block, 0, sizeof(block));
    // Copies at most 20 bytes and no NUL of its own: a name of 25 bytes keeps its first 20, a
    // shorter one is followed by the zeros from the memset.
    std::memcpy(block.name, room.name.c_str(), std::min<size_t>(strnlen(room.name.c_str(), room.name.size()), 20));
    if (!room.password.empty()) {
        // The flag tells that a password is present. The length was checked at the top, so the
        // copy takes at most kRoomPasswordMax bytes.
        block.flag1 = 1;
        std::memcpy(block.text, room.password.c_str(), room.password.size());
    }
    block.flag2 = room.value1;
    block.flag3 = room.value2;
    block.flag4 = room.value3;
    Block b;
    b.raw(&block, sizeof(block));
    Go(Steps()
           .call(&CMngRequest::CreateRoom, View::Request, b)
           .wait(H(HandlerId::OnCreateRoom), View::Net, kReplyCreateRoom, b)
           .call(&CreateRoomUnanswered, View::Listener)
           .build(),
       "创建房间");
}

void ChangeNickname(int32_t value, const std::string& nickName) {
    Block b;
    // The cap includes the NUL, so at most 63 bytes of the name are sent.
    b.i(value).strAll(Cut(nickName, 64));
    Go(Steps()
           .call(&CMngRequest::ChangeNickName, View::Request, b)
           .wait(H(HandlerId::OnChangeNickName), View::Net, kReplyChangeNickName, b)
           .call(&lobby::NickNameAnswer, View::Listener)
           .build(),
       "修改昵称");
}

void ShowRoomIncome() {
    // Two requests run one after the other: the second is sent only after the wait for the first
    // is over. The single answer step at the end comes after both replies were stored.
    Go(Steps()
           .call(&CMngRequest::ShowRoomGetIncome, View::Request)
           .wait(&OnKind<kReplyShowRoomGetIncome, rest::IncomeLogStore>, View::Net, kReplyShowRoomGetIncome)
           .call(&CMngRequest::ShowRoomIncome, View::Request)
           .wait(&OnKind<kReplyShowRoomIncome, rest::IncomeStore>, View::Net, kReplyShowRoomIncome)
           .call(&rest::IncomeAnswer, View::Listener)
           .build(),
       "室主查询收益");
}

void GetRoomIncome() {
    Go(Steps()
           .call(&CMngRequest::GetRoomIncome, View::Request)
           .wait(&OnKind<kReplyRoomIncome, rest::CollectReply>, View::Net, kReplyRoomIncome)
           .call(&rest::CollectAnswer, View::Listener)
           .build(),
       "室主获取收益");
}

void GetNewUserTask() {
    // No step waits here, so the answer step runs right after the request.
    Go(Steps()
           .call(&CMngRequest::GetNewUserTask, View::Request)
           .call(&lobby::NewUserTaskAnswer, View::Listener)
           .build(),
       "获取新手任务");
}

void SubmitNewUserTask(int32_t step) {
    LOG_AT(LOG_INFO, "MissionStop step:%d!", step);
    Block b;
    // Only the block holds the shortened value. The range check below looks at the full integer,
    // so 65537, which would be 1 as a short, is still turned down.
    b.s(static_cast<int16_t>(step));
    CTransactionAdd* t = Steps()
                             .call(&CMngRequest::TaskStep, View::Request, b)
                             .wait(H(HandlerId::OnTaskStep), View::Net, kReplyTaskStep)
                             .call(&lobby::TaskStepAnswer, View::Listener)
                             .build();
    // A result set before submitting starts the transaction as failed, so a step number outside 1
    // to 5 gets its answer without a wait for a reply. The null test is needed because t is
    // written to before Go can check it.
    if (t && (step < 1 || step > 5))
        t->result = -58;
    Go(t, "提交新手任务");
}

void GetSongInfoList() {
    Go(Steps().call(&CMngRequest::GetSongInfoList, View::Request).call(&SongListRefused, View::Listener).build());
}

void NextAvatarParts() { Go(Steps().call(&NextAvatarPartsStep, View::Listener).build()); }

void CreateAvatar(const std::string& nickName, const std::string& model,
                  const std::vector<Net::_tNetAvatarPart>& parts) {
    Block b;
    b.strAll(nickName).strAll(model);
    // The 8 stands for the length fields of the two texts, and each text adds its bytes and a NUL.
    // A name of 4 and a model of 10 bytes use 24, which leaves room for 40 parts.
    WriteParts(b, 8 + nickName.size() + 1 + model.size() + 1, 0, parts);
    Go(Steps().call(&uistep::CreateAvatar, View::UI, b).build());
}

void ChangeAvatar(int32_t value, const std::string& model, const std::vector<Net::_tNetAvatarPart>& parts) {
    Block b;
    b.strAll(model);
    // One text means one length field of 4 bytes. The other 4 reserve space for the value written
    // behind the parts, so a long part list cannot push it out of the block.
    WriteParts(b, 4 + model.size() + 1, 4, parts);
    // Has to follow the parts, because uistep::ChangeAvatar reads the model, the parts and then
    // this value.
    b.i(value);
    Go(Steps().call(&uistep::ChangeAvatar, View::UI, b).build());
}

// ---- singing reports and room games ----

void SendRoomScore(const Net::_tNetSingScore* score) {
    if (!score)
        return;  // nothing to send
    Block b;
    // The score is copied as it lies in memory, so the request step must read the same struct
    // layout.
    b.raw(score, sizeof(*score));
    One(&CMngRequest::RoomScore, &b);
}

void SendPcData(const std::string& text) {
    // The request carries the text's length with its NUL, and the wire
    // client takes at most 1023: so 1022 characters, or nothing would go.
    Block b;
    b.strAll(Cut(text, 1023));
    One(&CMngRequest::SendPcData, &b);
}

void SendSongRemnantsTime(int32_t seconds) {
    Block b;
    b.i(seconds);
    One(&CMngRequest::SendSongRemnantsTime, &b);
}

void SingerScores(int32_t value, const std::vector<int16_t>& scores) {
    Block b;
    // The count is a full integer, the scores behind it are 16 bits each: three scores make 4 + 4
    // + 6 bytes.
    b.i(value).i(static_cast<int32_t>(scores.size()));
    for (int16_t s : scores)
        b.s(s);
    One(&CMngRequest::SingerScores, &b);
}

void UpdateSong(int32_t songId) {
    Block b;
    b.i(songId);
    One(&CMngRequest::UpdateSong, &b);
}

void SendGameHandle(int32_t value, const uint8_t* bytes, int32_t length) {
    Block b;
    b.i(value);
    // The two integers ahead of the bytes take eight, so the largest action fills a block of
    // exactly 65535 bytes.
    constexpr int32_t kMost = 65535 - 8;
    // A null pointer is accepted only with length 0. An action that fails the test loses its
    // bytes, but the request still goes out with the value and a length of 0.
    if (length < 0 || length > kMost || (length > 0 && !bytes)) {
        LOG_AT(LOG_ERROR, "game action of %d bytes dropped", length);
        b.i(0);
    } else {
        b.i(length).raw(bytes, static_cast<size_t>(length));
    }
    One(&CMngRequest::SendGameHandle, &b);
}

void SetDiceNum(int32_t count) {
    Block b;
    b.i(count);
    One(&CMngRequest::SetDiceNum, &b);
}

void DiceStart() { One(&CMngRequest::DiceStart); }
void DiceOpen() { One(&CMngRequest::DiceOpen); }

void Uploss(uint8_t rate) {
    Block b;
    // The rate is a single byte in the block, where the dice count above is a full integer.
    b.b(rate);
    One(&CMngRequest::Uploss, &b);
}

void GetKtvRoomInfo(int32_t roomId) {
    Block b;
    b.i(roomId);
    One(&CMngRequest::GetKtvRoomInfo, &b);
}

}  // namespace command

// The command interface's slots of this area (CLogicNet, UI/LogicNet.h).

void CLogicNet::sendRoomScore(const Net::_tNetSingScore* score) { command::SendRoomScore(score); }
// Like the slots around it, this only passes its arguments on; the values are reordered in the
// command function.
void CLogicNet::sendFlower(int32_t a, int32_t b) { command::SendFlower(a, b); }
void CLogicNet::sendFireworks(int32_t a, int32_t b, int32_t c) { command::SendFireworks(a, b, c); }
void CLogicNet::sendFreeFlower(int32_t a, int32_t b, int32_t c) { command::SendFreeFlower(a, b, c); }
void CLogicNet::buyGoods(const std::vector<Net::_tNetGoodsItem>& goods) { command::BuyGoods(goods); }
void CLogicNet::presentGoods(int32_t receiverId, const std::vector<Net::_tNetPresentItem>& items) {
    command::PresentGoods(receiverId, items);
}
// The argument is ignored: the report covers the whole bag.
void CLogicNet::getBagInfo(int32_t) { command::GetBagInfo(); }
void CLogicNet::deleteBagItem(int32_t itemId) { command::DeleteBagItem(itemId); }
void CLogicNet::useBagItem(int32_t itemId) { command::UseBagItem(itemId); }
// The first argument is not used; the room's settings all come from the struct.
void CLogicNet::createRoom(int32_t, Net::_tNetCreateRoomParam room) { command::CreateRoom(room); }
void CLogicNet::getRankingListGiftInfo() { command::GetRankingListGiftInfo(); }
void CLogicNet::changeNickname(int32_t value, std::string nickName) { command::ChangeNickname(value, nickName); }
void CLogicNet::showRoomIncome() { command::ShowRoomIncome(); }
void CLogicNet::getRoomIncome() { command::GetRoomIncome(); }
void CLogicNet::getNewUserTask() { command::GetNewUserTask(); }
void CLogicNet::submitNewUserTask(int32_t step) { command::SubmitNewUserTask(step); }
// The argument is dropped here, as in getGiftSend, so each call reports the same list whatever
// value is passed.
void CLogicNet::getGiftRecv(int32_t) { command::GetGiftRecv(); }
void CLogicNet::getGiftSend(int32_t) { command::GetGiftSend(); }
void CLogicNet::getSongInfoList() { command::GetSongInfoList(); }
void CLogicNet::nextAvatarParts() { command::NextAvatarParts(); }
void CLogicNet::sendPcData(const std::string& text) { command::SendPcData(text); }
void CLogicNet::sendSongRemnantsTime(int32_t seconds) { command::SendSongRemnantsTime(seconds); }
void CLogicNet::openPrivateVjMic(int32_t type) { command::OpenPrivateVjMic(type); }
void CLogicNet::closePrivateVjMic() { command::ClosePrivateVjMic(); }
void CLogicNet::kickPrivateVjMic(int32_t userId) { command::KickPrivateVjMic(userId); }
void CLogicNet::lookonPrivateVjMic(int32_t userId) { command::LookonPrivateVjMic(userId); }
void CLogicNet::replyLookonPrivateVjMic(int32_t userId, int32_t answer) {
    command::ReplyLookonPrivateVjMic(userId, answer);
}
void CLogicNet::exitPrivateVjMic(int32_t userId) { command::ExitPrivateVjMic(userId); }
void CLogicNet::inviteToPrivateVjMic(const std::vector<int32_t>& userIds) {
    command::InviteToPrivateVjMic(userIds);
}
void CLogicNet::replyInviteToPrivateVjMic(int32_t userId, int32_t answer) {
    command::ReplyInviteToPrivateVjMic(userId, answer);
}
void CLogicNet::singerScores(int32_t value, const std::vector<int16_t>& scores) {
    command::SingerScores(value, scores);
}
void CLogicNet::updateSong(int32_t value) { command::UpdateSong(value); }
void CLogicNet::sendGameHandle(int32_t value, const uint8_t* bytes, int32_t length) {
    command::SendGameHandle(value, bytes, length);
}
void CLogicNet::setDiceNum(int32_t count) { command::SetDiceNum(count); }
void CLogicNet::diceOpen() { command::DiceOpen(); }
void CLogicNet::uploss(uint8_t rate) { command::Uploss(rate); }
void CLogicNet::getKtvRoomInfo(int32_t roomId) { command::GetKtvRoomInfo(roomId); }
void CLogicNet::createAvatar(const std::string& nickName, const std::string& model,
                             const std::vector<Net::_tNetAvatarPart>& parts) {
    command::CreateAvatar(nickName, model, parts);
}
void CLogicNet::changeAvatar(int32_t value, const std::string& model,
                             const std::vector<Net::_tNetAvatarPart>& parts) {
    command::ChangeAvatar(value, model, parts);
}
// A picture avatar from the setup form is no command of the servers: the call
// is taken and nothing is sent.
void CLogicNet::changeAvatar(int32_t, const std::string&) {}
void CLogicNet::diceStart() { command::DiceStart(); }

}  // namespace ac
