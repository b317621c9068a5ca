// My friend list and my lobby black list: the two lists after the lobby
// login, the friend and black-list commands' replies and answers, friend
// requests, and the location and relation notices.
#include "LobbyCommon.h"

#include "NetRecords.h"
#include "Replies.h"
#include "SharedSteps.h"

#include <deque>
#include <mutex>
#include <tuple>
#include <utility>

namespace ac {
namespace lobby {

using namespace detail;

namespace {

std::mutex g_stepsLock;
LobbySteps g_steps;

// The same parameters again, for a step pushed to run before this one.
struct Same {
    explicit Same(CParamManage* p) {
        if (p)
            own.AttachFilled(p->Base(), p->Capacity(), p->Capacity());
        valid = p != nullptr;
    }
    const CParamManage* get() const { return valid ? &own : nullptr; }
    CParamManage own;
    bool valid = false;
};

// A fetch that a step asks for runs once per transaction and user: a user
// whose record the server cannot give does not keep the step asking.
bool FirstFetch(CBaseTransaction& v, int32_t user, int what) {
    static std::deque<std::tuple<CTransactionAdd*, int32_t, int>> asked;
    const auto key = std::make_tuple(v.Current(), user, what);
    for (const auto& a : asked)
        if (a == key)
            return false;
    asked.push_back(key);
    if (asked.size() > 64)
        asked.pop_front();
    return true;
}

// Pushes the user-list check for the user (the answer step runs again after
// it); false when there is nothing to wait for.
bool FetchUser(CBaseTransaction& v, CParamManage* p, int32_t user) {
    const StepHandler check = GetLobbySteps().checkOneUser;
    if (!check || !FirstFetch(v, user, 0))
        return false;
    Same same(p);
    v.PushCall(check, View::Data, same.get());
    return true;
}

bool FetchLocation(CBaseTransaction& v, CParamManage* p, int32_t user) {
    if (!FirstFetch(v, user, 1))
        return false;
    Same same(p);
    v.PushCall(&QueryUserLocationStep, View::Data, same.get());
    return true;
}

Net::_tNetFriendInfo FriendRow(const UserRecord& u) {
    Net::_tNetFriendInfo row;
    MakeFriendInfo(u, row);
    return row;
}

Net::_tNetBlackInfo BlackRow(const UserRecord& u) {
    Net::_tNetBlackInfo row;
    MakeBlackInfo(u, row);
    return row;
}

void StoreRelation(int32_t user, int32_t relation) {
    UserRecord u = User(user);
    u.relation = relation;
    D().SetUser(u);
}

void RecvList(CBaseTransaction& v, const reply::IdList& r, int32_t relation) {
    if (r.result != 0) {
        v.SetResult(r.result);
        return;
    }
    const ListField<wk::IdEntry>& entries = r.entries;
    CMngData& d = D();
    d.relationIds.assign(entries.size(), 0);
    for (size_t i = 0; i < entries.size(); ++i) {
        const wk::IdEntry& e = entries[i];
        if (e.idx == 0)
            continue;
        UserRecord u = User(e.idx);
        u.relation = relation;
        d.SetUserLocation(u, e.lobbyid, e.roomid);
        d.relationIds[i] = e.idx;
    }
}

void Pending(int32_t user) { CMngStr::GetInstance().targetId = user; }

}  // namespace

void SetLobbySteps(const LobbySteps& steps) {
    std::lock_guard<std::mutex> hold(g_stepsLock);
    g_steps = steps;
}

LobbySteps GetLobbySteps() {
    std::lock_guard<std::mutex> hold(g_stepsLock);
    return g_steps;
}

void RecvFriendList(CBaseTransaction& v, const reply::IdList& r, CParamManage*) { RecvList(v, r, kRelFriend); }
void RecvBlackList(CBaseTransaction& v, const reply::IdList& r, CParamManage*) { RecvList(v, r, kRelBlack); }

void FriendListReset(CBaseTransaction&, CParamManage*) {
    if (Net::INetListener* l = L())
        l->deleteFriendListItem(0);
}

void BlackListReset(CBaseTransaction&, CParamManage*) {
    if (Net::INetListener* l = L())
        l->deleteBlackListItem(0);
}

void FriendRowAdd(CBaseTransaction& v, CParamManage* p) {
    if (v.GetResult() != 0 || !p)
        return;
    const UserRecord u = Record<UserRecord>(p);
    if (Net::INetListener* l = L())
        l->addFriendListItem(FriendRow(u));
}

void BlackRowAdd(CBaseTransaction& v, CParamManage* p) {
    if (v.GetResult() != 0 || !p)
        return;
    const UserRecord u = Record<UserRecord>(p);
    if (Net::INetListener* l = L())
        l->addBlackListItem(BlackRow(u));
}

void RecvAddFriend(CBaseTransaction& v, const reply::ResultId& r, CParamManage*) {
    const int32_t ret = r.result;
    LOG_AT(LOG_INFO, "CNetThings::RecvAddFriend ret:%d", ret);
    const int32_t user = r.id;
    int32_t kind = 1;
    if (ret != 0) {
        // Every failure, the refusal (2008) and 2012 among them, is the
        // command's failure.
        v.SetResult(ret);
        LOG_AT(LOG_ERROR, "add friend comeback an error:%d!", ret);
        kind = 2;
    } else {
        UserRecord u;
        if (D().GetUser(u, user)) {
            u.locationState = 0;
            D().SetUser(u);
        }
    }
    if (Woken(v))
        return;
    Block block;
    block.i(user).i(kind);
    Steps().call(&AddFriendAnswer, View::Listener, block).submit(8, ret);
}

void RecvAddFriendNotice(CBaseTransaction& v, const reply::ResultId& r, CParamManage* p) {
    const int32_t ret = r.result;
    const int32_t user = r.id;
    LOG_AT(LOG_INFO, "CNetThings::RecvAddFriendNotice ret:%d", ret);
    if (Woken(v) && p) {
        if (Int(p) != user) {
            v.WaitAgain();
            return;
        }
    }
    if (ret != 0)
        v.SetResult(ret);
}

void AddFriendAnswer(CBaseTransaction& v, CParamManage* p) {
    const int32_t user = Int(p);
    int32_t kind = Int(p);
    const int result = v.GetResult();
    if (result == 2011)
        kind = 4;
    Pending(user);
    Net::INetListener* l = L();
    if (result != 0 && result != 2011) {
        const std::string text = ResultText(result);
        if (l)
            l->onResponseAddFriend(1, text, Net::_tNetFriendInfo(), kind);
        LOG_AT(LOG_ERROR, "onResponseAddFriend with an error:%d!", result);
        return;
    }
    UserRecord u = User(user);
    if (u.dataState == 0) {
        LOG_AT(LOG_INFO, "onResponseAddFriend for %d", user);
        if (FetchUser(v, p, user))
            return;
    }
    if (u.locationState == 0 && FetchLocation(v, p, user))
        return;
    const Net::_tNetFriendInfo row = FriendRow(u);
    if (l)
        l->onResponseAddFriend(0, std::string(), row, kind);
    LOG_AT(LOG_INFO, "onResponseAddFriend with out error!");
    if (kind != 1 && kind != 4)
        return;
    if (l)
        l->addFriendListItem(row);
    if (u.relation == kRelBlack && l)
        l->deleteBlackListItem(user);
    u.relation = kRelFriend;
    D().SetUser(u);
}

void FriendRequest(CBaseTransaction&, const reply::User& r) {
    const int32_t requester = r.user;
    const UserRecord u = User(requester);
    if (u.relation == kRelBlack) {
        LOG_AT(LOG_INFO, "my black apply friend!");
        return;
    }
    const StepHandler forward = GetLobbySteps().forwardAddFriend;
    if (!forward)
        return;
    Block block;
    block.i(requester);
    Steps().call(forward, View::Listener, block).submit(8);
}

void ReplyAddFriendAnswer(CBaseTransaction& v, CParamManage* p) {
    const int32_t user = Int(p);
    const int32_t answer = Int(p);
    Net::INetListener* l = L();
    if (const int result = v.GetResult()) {
        // A failed answer is reported too, so that the command answers once.
        Pending(user);
        const std::string text = ResultText(result);
        Net::_tNetFriendInfo row;
        row.playerIdx = user;
        if (l)
            l->onReplyAddFriend(1, text, row, answer);
        return;
    }
    UserRecord u = User(user);
    if (u.dataState == 0) {
        LOG_AT(LOG_INFO, "onReplyAddFriend for %d", user);
        if (FetchUser(v, p, user))
            return;
    }
    if (u.locationState == 0 && FetchLocation(v, p, user))
        return;
    const Net::_tNetFriendInfo row = FriendRow(u);
    if (l)
        l->onReplyAddFriend(0, std::string(), row, answer);
    if (u.relation == kRelBlack && l)
        l->deleteBlackListItem(user);
    if (answer != 1)
        return;
    if (l)
        l->addFriendListItem(row);
    u.relation = kRelFriend;
    D().SetUser(u);
}

void AddBlackAnswer(CBaseTransaction& v, CParamManage* p) {
    const int32_t user = Int(p);
    Pending(user);
    Net::INetListener* l = L();
    const int result = v.GetResult();
    if (result != 0) {
        const std::string text = ResultText(result);
        if (l)
            l->onAddBlack(1, text, Net::_tNetBlackInfo());
        return;
    }
    UserRecord u = User(user);
    if (u.dataState == 0) {
        LOG_AT(LOG_INFO, "onAddBlack for %d", user);
        if (FetchUser(v, p, user))
            return;
    }
    const Net::_tNetBlackInfo row = BlackRow(u);
    if (l) {
        l->onAddBlack(0, std::string(), row);
        l->addBlackListItem(row);
        if (u.relation == kRelFriend)
            l->deleteFriendListItem(user);
    }
    u.relation = kRelBlack;
    D().SetUser(u);
}

void DeleteFriendAnswer(CBaseTransaction& v, CParamManage* p) {
    if (!p)
        return;
    const int32_t user = Int(p);
    Net::INetListener* l = L();
    const int result = v.GetResult();
    if (result == 0) {
        if (l) {
            l->onDeleteFriend(0, std::string(), user);
            l->deleteFriendListItem(user);
        }
        StoreRelation(user, kRelNone);
        return;
    }
    Pending(user);
    const std::string text = ResultText(result);
    if (l)
        l->onDeleteFriend(1, text, user);
    if (result == 2021)
        StoreRelation(user, kRelNone);
}

void DeleteBlackAnswer(CBaseTransaction& v, CParamManage* p) {
    if (!p)
        return;
    const int32_t user = Int(p);
    Net::INetListener* l = L();
    const int result = v.GetResult();
    if (result == 0) {
        // Removed on the server: the row goes and the relation with it.
        if (l) {
            l->onDeleteBlack(0, std::string(), user);
            l->deleteBlackListItem(user);
        }
        StoreRelation(user, kRelNone);
        return;
    }
    // Not removed: the row and the relation stay.
    Pending(user);
    const std::string text = ResultText(result);
    if (l)
        l->onDeleteBlack(1, text, user);
}

void RecvLocation(CBaseTransaction& v, const reply::Location& r, CParamManage* p) {
    const int32_t ret = r.result;
    const int32_t user = r.user;
    const int32_t lobbyId = r.lobby;
    const int32_t roomId = r.room;
    if (Woken(v) && p && Int(p) != user) {
        v.WaitAgain();
        return;
    }
    if (ret != 0) {
        v.SetResult(ret);
        return;
    }
    if (user == 0)
        return;
    UserRecord u = User(user);
    D().SetUserLocation(u, lobbyId, roomId);
}

void ReplyCheck(CBaseTransaction& v, const reply::ResultId& r, CParamManage* p) {
    const int32_t ret = r.result;
    const int32_t id = r.id;
    if (p && Woken(v) && Int(p) != id) {
        v.WaitAgain();
        return;
    }
    if (ret != 0)
        v.SetResult(ret);
}

void FriendRemovalReplyCheck(CBaseTransaction& v, const reply::ResultId& r, CParamManage* p) {
    const int32_t ret = r.result;
    const int32_t id = r.id;
    if (p && Woken(v) && Int(p) != id) {
        v.WaitAgain();
        return;
    }
    if (ret != 0) {
        CMngStr::GetInstance().targetId = id;
        v.SetResult(ret);
    }
}

namespace {
NW_ON_KIND(OnGetFriendList, kReplyFriendList, RecvFriendList);
NW_ON_KIND(OnGetLobbyBlackList, kReplyLobbyBlackList, RecvBlackList);
NW_ON_KIND(RecvAddFriend, kReplyAddFriendRequest, RecvAddFriend);
NW_ON_KIND(RecvAddFriendNotice, kReplyAddFriendNotice, RecvAddFriendNotice);
NW_ON_REPLY(OnApplyAddFriend, FriendRequest);
NW_ON_KIND(OnQueryFriendLocation, kReplyFriendLocation, RecvLocation);
HandlerRegistrar r7(HandlerId::LocationReply, &OnKind<kReplyFriendLocation, RecvLocation>);
NW_ON_KIND(OnRelationNotice2_Net, kReplyFriendLocation, RecvLocation);
NW_ON_KIND(OnRelationNotice3_Net, kReplyFriendLocation, RecvLocation);
NW_ON_KIND(OnRelationNotice33_Net, kReplyFriendLocation, RecvLocation);
NW_ON_KIND(OnRelationNotice34_Net, kReplyFriendLocation, RecvLocation);
NW_ON_REPLY(OnRelationNotice2_Listener, RefreshUser);
NW_ON_REPLY(OnRelationNotice3_Listener, RefreshUser);
NW_ON_REPLY(OnRelationNotice33_Listener, RefreshUser);
NW_ON_REPLY(OnRelationNotice34_Listener, RefreshUser);
NW_ON_KIND(OnAddBlack, kReplyAddBlack, ReplyCheck);
NW_ON_KIND(OnDelBlack, kReplyDelBlack, ReplyCheck);
NW_ON_KIND(OnDelFriend, kReplyDelFriend, FriendRemovalReplyCheck);
NW_ON_KIND(OnUsePack, kReplyUsePack, ReplyCheck);
NW_ON_KIND(OnDelPack, kReplyDelPack, ReplyCheck);
}  // namespace

}  // namespace lobby
}  // namespace ac
