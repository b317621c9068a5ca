// Private microphones: the notices that one opened, closed or is watched,
// requests and invitations to watch, and the replies and answers of this
// client's own private-microphone commands.
#include "LobbyCommon.h"
#include "NetRecords.h"
#include "NetThings_Rest.h"

namespace ac {
namespace rest {

using namespace lobby::detail;

namespace {

std::string FailText(CBaseTransaction& v, int result) {
    CTransactionAdd* t = v.Current();
    return CMngStr::GetInstance().GetMsg(t && t->name[0] ? t->name : nullptr, result);
}

// The item of a user, built from his record; with the entry, its type
// (1 or 2, anything else 0) and value from the user's private-mic entry.
Net::_tNetPrivateMicInfo Item(int32_t user, bool withEntry) {
    Net::_tNetPrivateMicInfo item;
    MakePrivateMicItem(User(user), item);
    item.playerIdx = user;
    if (withEntry) {
        PrivateMicEntry e;
        D().GetPrivateMic(user, e);
        item.micType = e.type == 1 || e.type == 2 ? e.type : 0;
        item.micValue = e.value1;
    }
    return item;
}

void StoreEntry(int32_t user, CParamManage* r) {
    PrivateMicEntry e{};
    e.type = Short(r);
    e.value1 = Int(r);
    e.value2 = Int(r);
    D().SetPrivateMic(user, e);
}

// The watch and invitation-answer replies: {owner, result, then the error
// code or the entry}.
void OwnerReply(CBaseTransaction& v, CParamManage* own, int missing) {
    if (!own) {
        v.SetResult(missing);
        return;
    }
    CParamManage* r = Reply(v);
    const int32_t owner = Int(r);
    if (owner != Int(own)) {
        v.WaitAgain();
        return;
    }
    if (Int(r) == -1) {
        v.SetResult(Int(r));
        return;
    }
    StoreEntry(owner, r);
}

void OpenNoticeStore(CBaseTransaction&, CParamManage* p) {
    const int32_t user = Int(p);
    PrivateMicEntry e{};
    e.type = static_cast<int16_t>(Int(p));
    D().SetPrivateMic(user, e);
}

void OpenNoticeReport(CBaseTransaction&, CParamManage* p) {
    const int32_t user = Int(p);
    const Net::_tNetPrivateMicInfo item = Item(user, true);
    // The notice's type is the one the entry step stored.
    if (Net::INetListener* l = L())
        l->addPrivateVjMic(item, item.micType == 1 ? 1 : 0);
}

void WatchNotice(CBaseTransaction&, CParamManage* p) {
    const int32_t user = Int(p);
    StoreEntry(user, p);
}

void CloseNotice(CBaseTransaction&, CParamManage* p) {
    const int32_t user = Int(p);
    D().ErasePrivateMic(user);
    Net::INetListener* l = L();
    if (!l)
        return;
    if (user == D().myUserId)
        l->onKickPrivateVjMic(0, std::string(), user);
    else
        l->deletePrivateVjMic(user);
}

void WatchRequestNotice(CBaseTransaction&, CParamManage* p) {
    if (Net::INetListener* l = L())
        l->onLookonMyPrivateVjMic(Int(p));
}

void InvitationNotice(CBaseTransaction&, CParamManage* p) {
    if (Net::INetListener* l = L())
        l->onInviteToPrivateVjMic(Int(p));
}

void InvitationRefused(CBaseTransaction&, CParamManage* p) {
    const int32_t user = Int(p);
    char text[128];
    std::snprintf(text, sizeof(text), "%s(%d)拒绝了您的观看私麦邀请!", D().UserName(user).c_str(), user);
    if (Net::INetListener* l = L())
        l->netStateInfoMsg(2, text);
}

HandlerRegistrar m1(HandlerId::OnPrivateMicOpenNotice_Net, &OpenNoticeStore);
HandlerRegistrar m2(HandlerId::OnPrivateMicOpenNotice_Listener, &OpenNoticeReport);
HandlerRegistrar m3(HandlerId::OnPrivateMicWatchNotice, &WatchNotice);
HandlerRegistrar m4(HandlerId::OnPrivateMicCloseNotice, &CloseNotice);
HandlerRegistrar m5(HandlerId::OnClosedPrivateMicNotice, &CloseNotice);
HandlerRegistrar m6(HandlerId::OnWatchPrivateMicRequestNotice, &WatchRequestNotice);
HandlerRegistrar m7(HandlerId::OnInviteWatchPrivateMicNotice, &InvitationNotice);
HandlerRegistrar m8(HandlerId::OnResponseInviteWatchPrivateMicReject, &InvitationRefused);

}  // namespace

void WatchReply(CBaseTransaction& v, CParamManage* own) { OwnerReply(v, own, -54); }
void InviteAnswerReply(CBaseTransaction& v, CParamManage* own) { OwnerReply(v, own, -55); }

void OwnOpenReply(CBaseTransaction& v, CParamManage*) {
    CParamManage* r = Reply(v);
    if (Int(r) == -1) {
        v.SetResult(Int(r));
        return;
    }
    const int32_t owner = Int(r);
    StoreEntry(owner, r);
}

// The close reply: {-1, error code} fails; {0, user} is a close notice,
// which answers the command only when it is about my own microphone.
void OwnCloseReply(CBaseTransaction& v, CParamManage*) {
    CParamManage* r = Reply(v);
    if (Int(r) != 0) {
        v.SetResult(Int(r));
        return;
    }
    if (Int(r) != D().myUserId)
        v.WaitAgain();
}

void InviteReply(CBaseTransaction& v, CParamManage*) {
    CParamManage* r = Reply(v);
    if (Int(r) == -1)
        v.SetResult(Int(r));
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
    Net::INetListener* l = L();
    if (!l)
        return;
    const int result = v.GetResult();
    const int32_t me = D().myUserId;
    if (result == 0)
        l->onGiveupPrivateVjMic(0, std::string(), me);
    else
        l->onGiveupPrivateVjMic(1, FailText(v, result), me);
}

}  // namespace rest
}  // namespace ac
