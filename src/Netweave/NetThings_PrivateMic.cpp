// Private microphones: the notices that one opened, closed or is watched,
// requests and invitations to watch, and the replies and answers of this
// client's own private-microphone commands.
#include "LobbyCommon.h"
#include "NetRecords.h"
#include "NetThings_Rest.h"
#include "Replies.h"

namespace ac {
namespace rest {

using namespace lobby::detail;

namespace {

// The running transaction's name selects the message set. A missing transaction or an empty name
// is passed as null, leaving the code alone to pick the text.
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

// The entry starts from zero, so fields other than these three are written as zero. The type is
// narrowed to 16 bits.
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
    // Without the command's own block there is no owner to compare with, so the command fails with
    // the caller's code, -54 for watching or -55 for an invitation answer.
    if (!own) {
        v.SetResult(missing);
        return;
    }
    const int32_t owner = r.owner;
    // Checked before the result: a command waiting on owner 500 must not fail because a reply for
    // owner 700 carries -1. It goes back to waiting instead.
    if (owner != Int(own)) {
        v.WaitAgain();
        return;
    }
    // Just -1 counts as failure; with another result the rest of the reply is taken as the entry
    // and stored.
    if (r.result == -1) {
        v.SetResult(r.code);
        return;
    }
    StoreEntry(owner, r.type, r.value1, r.value2);
}

// An open notice carries a type but no values, so the entry is stored with both values zero.
void OpenNoticeStore(CBaseTransaction&, const reply::UserValue& r) {
    PrivateMicEntry e{};
    e.type = static_cast<int16_t>(r.value);
    D().SetPrivateMic(r.user, e);
}

// Item reads back the entry OpenNoticeStore wrote from the same notice, so that step has to run
// first. The flag is 1 for type 1 and 0 for type 2 or an unknown type.
void OpenNoticeReport(CBaseTransaction&, const reply::UserValue& r) {
    const int32_t user = r.user;
    const Net::_tNetPrivateMicInfo item = Item(user, true);
    // The notice's type is the one the entry step stored.
    if (Net::INetListener* l = L())
        l->addPrivateVjMic(item, item.micType == 1 ? 1 : 0);
}

// Updates the stored entry without telling the listener; a later Item call picks up the new type
// and value.
void WatchNotice(CBaseTransaction&, const reply::PrivateMicWatch& r) {
    StoreEntry(r.user, r.type, r.value1, r.value2);
}

void CloseNotice(CBaseTransaction&, const reply::User& r) {
    const int32_t user = r.user;
    // Erased before the listener is looked up, so the store is right even when no listener is set.
    D().ErasePrivateMic(user);
    Net::INetListener* l = L();
    if (!l)
        return;
    // My own closed microphone is reported as a kick, another user's as a removal from the list.
    if (user == D().myUserId)
        l->onKickPrivateVjMic(0, std::string(), user);
    else
        l->deletePrivateVjMic(user);
}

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
    // snprintf bounds the text to 127 bytes and a NUL, however long the user's name is.
    std::snprintf(text, sizeof(text), "%s(%d)拒绝了您的观看私麦邀请!", D().UserName(user).c_str(), user);
    if (Net::INetListener* l = L())
        l->netStateInfoMsg(2, text);
}

NW_ON_REPLY(OnPrivateMicOpenNotice_Net, OpenNoticeStore);
NW_ON_REPLY(OnPrivateMicOpenNotice_Listener, OpenNoticeReport);
NW_ON_REPLY(OnPrivateMicWatchNotice, WatchNotice);
NW_ON_REPLY(OnPrivateMicCloseNotice, CloseNotice);
NW_ON_REPLY(OnClosedPrivateMicNotice, CloseNotice);
NW_ON_REPLY(OnWatchPrivateMicRequestNotice, WatchRequestNotice);
NW_ON_REPLY(OnInviteWatchPrivateMicNotice, InvitationNotice);
NW_ON_REPLY(OnResponseInviteWatchPrivateMicReject, InvitationRefused);

}  // namespace

void WatchReply(CBaseTransaction& v, const reply::OwnerEntry& r, CParamManage* own) { OwnerReply(v, r, own, -54); }
void InviteAnswerReply(CBaseTransaction& v, const reply::OwnerEntry& r, CParamManage* own) {
    OwnerReply(v, r, own, -55);
}

// Files the entry under the owner named in the reply, where OpenAnswer finds it when that owner is
// me.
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

// Success needs nothing stored: the result stays 0 and InviteAnswer reports it.
void InviteReply(CBaseTransaction& v, const reply::FailCode& r, CParamManage*) {
    if (r.result == -1)
        v.SetResult(r.code);
}

void LookonAnswer(CBaseTransaction& v, CParamManage* p) {
    const int32_t owner = Int(p);
    Net::INetListener* l = L();
    if (!l)
        return;
    // On success the item includes the stored entry, so the reply must have been stored by then.
    // On failure it is built from the user record alone, and code 100106 is passed on as 2, other
    // failures as 0.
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

// Does not look at the transaction's result: leaving is reported as successful to the listener
// even if an earlier step failed.
void ExitAnswer(CBaseTransaction&, CParamManage* p) {
    if (Net::INetListener* l = L())
        l->onExitPrivateVjMic(0, std::string(), Int(p));
}

void OpenAnswer(CBaseTransaction& v, CParamManage*) {
    Net::INetListener* l = L();
    if (!l)
        return;
    // OwnOpenReply has stored my entry when the result is 0, so the item can carry its type and
    // value; a failure leaves them out.
    const int result = v.GetResult();
    const int32_t me = D().myUserId;
    if (result == 0)
        l->onGetPrivateVjMic(0, std::string(), Item(me, true));
    else
        l->onGetPrivateVjMic(1, FailText(v, result), Item(me, false));
}

// The stored entry is not touched here; removing it is the work of CloseNotice.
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
