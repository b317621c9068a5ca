// The lobby session and my own user: the lobby login reply, server
// addresses, user data kept current from the lobby (user information,
// hidden state, nickname, avatar, part information) with the main
// program's views of it, my friend list and lobby black list with their
// commands and notices, and the time-up event and friend requests.
#include "Access.h"
#include "ChatText.h"
#include "DataManage.h"
#include "DebugOut.h"
#include "GameApp.h"
#include "HandlerTable.h"
#include "LobbyCommon.h"
#include "MngStr.h"
#include "Net/MngRequest.h"
#include "NetRecords.h"
#include "NetThings_Rest.h"
#include "Replies.h"
#include "SharedSteps.h"
#include "Steps.h"
#include "SystemIni.h"
#include "UI/LoginFlow.h"
#include "Wirekit/RequestBase.h"
#include "base/Log.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <tuple>
#include <utility>

namespace ac {

using namespace chat;

namespace {

// The server's user block, field by field into the store's 868-byte layout.
void UserDataFromWire(const wk::UserRecord& in, UserData& out) {
    // Clearing first leaves zero in the fields that the record does not fill, such as the avatar
    // ones, since the caller passes a fresh local block.
    std::memset(&out, 0, sizeof(out));
    out.leading = in.ret;
    out.userIdx = in.idx;
    CopyField(out.userText, in.text2, sizeof(in.text2));
    CopyField(out.nickName, in.nick, sizeof(in.nick));
    CopyField(out.province, in.text4, sizeof(in.text4));
    CopyField(out.city, in.text5, sizeof(in.text5));
    CopyField(out.sexText, in.text6, sizeof(in.text6));
    CopyField(out.ageText, in.text7, sizeof(in.text7));
    out.vipLevel = in.value8;
    CopyField(out.userText2, in.text15, sizeof(in.text15));
    // The store keeps this byte signed, so a value of 200 is held as -56. Compare it as an int8_t,
    // not as an unsigned byte.
    out.userByte1 = static_cast<int8_t>(in.byte9);
    CopyField(out.userText3, in.text10, sizeof(in.text10));
    // The three role texts are copied as raw bytes over the full size of the store's field, and no
    // NUL is added. The record's fields must be at least that long, and a reader has to bound its
    // own scan, as TextNumber does.
    std::memcpy(out.roleRoomText, in.text11, sizeof(out.roleRoomText));
    std::memcpy(out.roleCodeText, in.text12, sizeof(out.roleCodeText));
    std::memcpy(out.roleRoomName, in.text13, sizeof(out.roleRoomName));
    out.userByte = static_cast<int8_t>(in.byte14);
    out.dataShort1 = static_cast<int16_t>(in.singerlevel);
    out.dataInt1 = in.singer_expvalue;
    out.dataShort2 = static_cast<int16_t>(in.wealthlevel);
    out.dataInt2 = in.wealth_expvalue;
    CopyField(out.pathText1, in.text17, sizeof(in.text17));
    out.flowerCount = in.value18;
    out.songCount = in.value19;
    CopyField(out.topSongName, in.text20, sizeof(in.text20));
    out.dataInt5 = in.value21;
    out.topScore = in.recv_flower_count;
}

// A failed login only puts the result on the transaction and leaves the store as it was. On
// success my own record is stored first, then the rooms with their addresses, then the two version
// numbers.
void RecvTokenAuth4Lobby(CBaseTransaction& v, const reply::LoginLobby& r, CParamManage*) {
    const int32_t ret = r.result;
    LOG_AT(LOG_INFO, "RecvTokenAuth4Lobby:%d", ret);
    if (ret != 0) {
        v.SetResult(ret);
        return;
    }
    const wk::UserRecord& user = r.user;
    std::vector<uint16_t> parts = r.parts.records();
    // At most 76 parts are kept. The count is passed on as a uint8_t, so the cut also keeps it
    // from wrapping: 300 parts would otherwise be counted as 44.
    if (parts.size() > 76)
        parts.resize(76);
    const wk::LoginLobbyInfo& extra = r.lobby;
    const ListField<wk::FriendEntry>& bases = r.rooms;
    const int32_t groupVersion = r.groupVersion;
    const int32_t rightsVersion = r.rightsVersion;
    const uint8_t hidden = static_cast<uint8_t>(r.hidden);

    CMngData& d = D();
    // Must be set before the lookup below, which uses it as its key. The steps that compare
    // against or default to my own id depend on it too.
    d.myUserId = user.idx;
    UserRecord me;
    d.GetUserOrEmpty(me, d.myUserId);
    // The session fields go into a local copy of the record, and SetUserData gets that copy
    // together with the user block. No SetUser follows, so every field has to be set before that
    // call.
    me.lobbyIdx = 0;
    me.roomIdx = 0;
    me.extraShort = static_cast<int16_t>(extra.value);
    // The one value of the reply starts both states off equal. Later RecvHide changes just one of
    // them, depending on which command was answered.
    me.hideOnEnter = hidden;
    me.hidden = hidden;
    me.relation = kRelMe;
    // Any value but 0 keeps the answer steps further down from asking for the location; they fetch
    // it when locationState is 0.
    me.locationState = 2;
    me.extraFlag = extra.extra1;
    me.extraLast = extra.extra2;
    UserData data;
    UserDataFromWire(user, data);
    d.SetUserData(me, data, static_cast<int8_t>(user.listValue), static_cast<uint8_t>(parts.size()),
                  parts.empty() ? nullptr : parts.data());
    LOG_AT(LOG_INFO, "got my info(idx:%d,adult:%d)", d.myUserId, me.extraShort);

    for (const wk::FriendEntry& e : bases) {
        RoomRecord room;
        // The stored room is read first and then partly overwritten, so that what this reply does
        // not carry, such as mobileIp, survives the write back.
        d.GetRoomOrEmpty(room, e.value1);
        room.idx = e.value1;
        CopyField(room.ip, e.text1, sizeof(e.text1));
        room.port = e.value2;
        room.state = e.value3;
        CopyField(room.ip2, e.text2, sizeof(e.text2));
        d.SetRoom(room);
        LOG_AT(LOG_INFO, "CRoom::SetBaseData");
    }
    // The record read here serves only to test that the lobby is known; without it the group
    // version is dropped. The version is held in 16 bits, so 65537 would be stored as 1.
    LobbyEntry lobby;
    if (d.GetLobby(lobby, d.lobbyId))
        d.SetLobbyGroupVersion(d.lobbyId, static_cast<uint16_t>(groupVersion));
    d.loginValue = rightsVersion;
}

void RefreshUserInfoNotice(CBaseTransaction&, const reply::Number& r) {
    const int32_t value = r.value;
    if (Net::INetListener* l = GetListener())
        l->refreshUserInfo(value);
}

// Queues a transaction of three steps: ask for the server list, wait for its reply, then run the
// speed test. The test comes last because it needs the list that the reply brings. If the builder
// returns null, nothing is submitted.
void AvServerListChanged(CBaseTransaction&, CParamManage*) {
    CTransactionAdd* t = Steps()
                             .call(&CMngRequest::GetAvServerList, View::Request)
                             .wait(GetHandler(HandlerId::OnGetAvServerList), View::Net, kReplyAvServerList)
                             .call(&rest::SpeedTestAvServers, View::Listener)
                             .build();
    if (t)
        Store().Submit(t);
}

// Kind 17: 24-byte entries {room id, third address}.
void RecvMobileIP(CBaseTransaction&, const reply::MobileIps& r, CParamManage*) {
    LOG_AT(LOG_INFO, "RecvMobileIP:%d", static_cast<int>(r.rooms.size()));
    for (const wk::Lobby107Entry& e : r.rooms) {
        // Only mobileIp is changed on a copy of the stored room, so the addresses and the state
        // from the login reply stay in place.
        RoomRecord room;
        D().GetRoomOrEmpty(room, e.value);
        CopyField(room.mobileIp, e.text, sizeof(e.text));
        D().SetRoom(room);
        LOG_AT(LOG_INFO, "CRoom::SetBaseData ip_3 only.");
    }
}

// Two record arrays of 50-byte texts: the lobby domain, the token domains.
void DomainReport(CBaseTransaction&, const reply::Domains& r) {
    // Each list's texts one behind the other, and a NUL behind the last.
    auto list = [](const auto& texts, std::vector<char>& out) {
        // The copy below moves all texts in one block and the listener steps through them 50 bytes
        // at a time, so another entry size has to stop the build.
        static_assert(sizeof(*texts.begin()) == 50, "50-byte texts");
        // Three texts give 151 bytes and an empty list gives a single NUL, so data() points at a
        // readable byte in either case.
        out.assign(texts.size() * 50 + 1, 0);
        if (!texts.empty())
            std::memcpy(out.data(), texts.begin(), texts.size() * 50);
        return static_cast<int32_t>(texts.size());
    };
    std::vector<char> lobbyDomains, tokenDomains;
    const int32_t lobbyCount = list(r.lobbyDomains, lobbyDomains);
    const int32_t tokenCount = list(r.tokenDomains, tokenDomains);
    LOG_AT(LOG_INFO, "RecvDomain:Lobby Domain Count[%d],Token Domain Count[%d]", lobbyCount, tokenCount);
    // Both pointers lead into vectors local to this function. A listener that wants the texts
    // after the call has to copy them.
    if (Net::INetListener* l = GetListener())
        l->onRecvDomain(lobbyDomains.data(), tokenDomains.data(), 50, tokenCount);
}

void ServerAddressReport(CBaseTransaction&, const reply::LogServer& r) {
    const uint16_t port = static_cast<uint16_t>(r.port);
    const std::string address = r.address.str();
    if (Net::INetListener* l = GetListener())
        l->uploadLogRecord(address, port);
}

// The macro has to match the handler's form. NW_ON_STEP takes a step with the transaction and its
// parameters, NW_ON_REPLY a function that gets the parsed reply but no parameters, and NW_ON_KIND
// names the reply kind as well and hands over both the reply and the parameters.
NW_ON_STEP(OnLobbyEvent1012, &AvServerListChanged);

NW_ON_KIND(OnLobbyEvent107, kReplyLobbyEvent107, RecvMobileIP);

NW_ON_REPLY(OnLobbyEvent108, DomainReport);

NW_ON_REPLY(OnServerAddressNotice, ServerAddressReport);

NW_ON_KIND(OnLoginLobby, kReplyLoginLobby, RecvTokenAuth4Lobby);

NW_ON_REPLY(OnLobbyEvent109, RefreshUserInfoNotice);

}  // namespace

// Stays silent when an earlier step has left an error on the transaction, so the listener hears of
// the bag only after a success.
void BagNoticeReport(CBaseTransaction& v, CParamManage*) {
    if (v.GetResult() != 0)
        return;
    if (Net::INetListener* l = GetListener())
        l->onBagNotice();
}

namespace lobby {

using namespace detail;

namespace {

// Add-friend answer: the request was passed on to the user.
constexpr int32_t kAddFriendRequestSent = 2008;

// Guards g_steps. Handlers are copied out under the lock and called after it is released, so a
// step may itself call SetLobbySteps or GetLobbySteps.
std::mutex g_stepsLock;

// Handlers supplied through SetLobbySteps. Both checkOneUser and forwardAddFriend can be null, and
// their users test for that before use.
LobbySteps g_steps;

// The same parameters again, for a step pushed to run before this one.
struct Same {
    // Reading a value with Int moves on to the next one, so by now the step has used up part of p.
    // A new object over the whole buffer, with the capacity given as the filled length too, lets
    // the pushed step read from the first value again.
    explicit Same(CParamManage* p) {
        if (p)
            own.AttachFilled(p->Base(), p->Capacity(), p->Capacity());
        valid = p != nullptr;
    }
    // Gives null when the step had no parameters, so the pushed step can tell that apart from a
    // parameter block.
    const CParamManage* get() const { return valid ? &own : nullptr; }
    CParamManage own;
    bool valid = false;
};

// A fetch that a step asks for runs once per transaction and user: a user
// whose record the server cannot give does not keep the step asking.
bool FirstFetch(CBaseTransaction& v, int32_t user, int what) {
    // Each key is the transaction, the user and what was asked for: 0 for the user record, 1 for
    // the location. One transaction can thus fetch both for the same user, but each just once. The
    // pointer is only compared, never followed.
    static std::deque<std::tuple<CTransactionAdd*, int32_t, int>> asked;
    const auto key = std::make_tuple(v.Current(), user, what);
    for (const auto& a : asked)
        if (a == key)
            return false;
    asked.push_back(key);
    // Keeps the list short by forgetting the oldest entry once there are more than 64.
    if (asked.size() > 64)
        asked.pop_front();
    return true;
}

// Pushes the user-list check for the user (the answer step runs again after
// it); false when there is nothing to wait for.
bool FetchUser(CBaseTransaction& v, CParamManage* p, int32_t user) {
    // The handler is tested before FirstFetch, so a call without a handler does not use up the
    // single try for this user.
    const StepHandler check = GetLobbySteps().checkOneUser;
    if (!check || !FirstFetch(v, user, 0))
        return false;
    Same same(p);
    // On true the caller must return at once without answering. Its step runs again after the
    // check, finds FirstFetch used up, and then answers with whatever the store holds.
    v.PushCall(check, View::Data, same.get());
    return true;
}

// The location counterpart of FetchUser, with the same rule for the caller: on true, return and
// wait for the second run.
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

// User gives a copy, so the changed relation counts only once SetUser has written the record back.
void StoreRelation(int32_t user, int32_t relation) {
    UserRecord u = User(user);
    u.relation = relation;
    D().SetUser(u);
}

// Shared by the friend list and the black list, which differ only in the relation they set. On a
// failed reply the ids and relations from before stay untouched.
void RecvList(CBaseTransaction& v, const reply::IdList& r, int32_t relation) {
    if (r.result != 0) {
        v.SetResult(r.result);
        return;
    }
    const ListField<wk::IdEntry>& entries = r.entries;
    CMngData& d = D();
    // Slot i belongs to entry i of the reply. An entry with id 0 is skipped and leaves its slot at
    // 0, so ids 5, 0, 9 give {5, 0, 9}. Both lists use this one vector, so whichever reply comes
    // later replaces the ids of the other.
    d.relationIds.assign(entries.size(), 0);
    for (size_t i = 0; i < entries.size(); ++i) {
        const wk::IdEntry& e = entries[i];
        if (e.idx == 0)
            continue;
        UserRecord u = User(e.idx);
        // Set on the copy before SetUserLocation, which gets the whole record; there is no
        // separate SetUser for the relation.
        u.relation = relation;
        d.SetUserLocation(u, e.lobbyid, e.roomid);
        d.relationIds[i] = e.idx;
    }
}

// Notes which user an answer is about. The relation answers below call it before they ask
// ResultText for the failure text, and that order should be kept.
void Pending(int32_t user) { CMngStr::GetInstance().targetId = user; }

}  // namespace

void SetLobbySteps(const LobbySteps& steps) {
    std::lock_guard<std::mutex> hold(g_stepsLock);
    g_steps = steps;
}

// Returns a copy, so the caller works with a consistent pair of handlers even if SetLobbySteps
// runs meanwhile.
LobbySteps GetLobbySteps() {
    std::lock_guard<std::mutex> hold(g_stepsLock);
    return g_steps;
}

void RecvFriendList(CBaseTransaction& v, const reply::IdList& r, CParamManage*) { RecvList(v, r, kRelFriend); }

void RecvBlackList(CBaseTransaction& v, const reply::IdList& r, CParamManage*) { RecvList(v, r, kRelBlack); }

// Passes 0 in place of a user id. RecvList skips id 0, so the value does not stand for one of the
// listed users.
void FriendListReset(CBaseTransaction&, CParamManage*) {
    if (Net::INetListener* l = L())
        l->deleteFriendListItem(0);
}

void BlackListReset(CBaseTransaction&, CParamManage*) {
    if (Net::INetListener* l = L())
        l->deleteBlackListItem(0);
}

// The row is built from the full UserRecord carried in the parameters, not from a fresh lookup, so
// it shows the user as of the moment the step was queued.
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

// Has three outcomes. 2008 ends here without an error, 0 is a success of kind 1, and any other
// code is a refusal of kind 2. Who answers then depends on whether a command was waiting for this
// reply.
void RecvAddFriend(CBaseTransaction& v, const reply::ResultId& r, CParamManage*) {
    const int32_t ret = r.result;
    LOG_AT(LOG_INFO, "CNetThings::RecvAddFriend ret:%d", ret);
    // 2008: the request went to the user, who has not answered yet; a waiting
    // command answers as after a success.
    if (ret == kAddFriendRequestSent)
        return;
    const int32_t user = r.id;
    int32_t kind = 1;
    if (ret != 0) {
        // A refusal: the waiting command fails with it; without one, the
        // answer reports the refusal (kind 2) as news, not as a failure.
        v.SetResult(ret);
        LOG_AT(LOG_ERROR, "add friend comeback an error:%d!", ret);
        kind = 2;
    } else {
        // For a user already in the store the location is marked as unknown, which makes
        // AddFriendAnswer fetch it anew before it builds the row. An unknown user is not created
        // here.
        UserRecord u;
        if (D().GetUser(u, user)) {
            u.locationState = 0;
            D().SetUser(u);
        }
    }
    // A waiting command goes on to its own answer step. Submitting another one here would report
    // the same reply twice.
    if (Woken(v))
        return;
    // The order must match the reads in AddFriendAnswer, user first and then kind: a refusal by
    // user 42 travels as {42, 2}. The new transaction does not take over the result of this one.
    Block block;
    block.i(user).i(kind);
    Steps().call(&AddFriendAnswer, View::Listener, block).submit(8);
}

void RecvAddFriendNotice(CBaseTransaction& v, const reply::ResultId& r, CParamManage* p) {
    const int32_t ret = r.result;
    const int32_t user = r.id;
    LOG_AT(LOG_INFO, "CNetThings::RecvAddFriendNotice ret:%d", ret);
    // A waiting command compares the reply with the user it asked about. If it waits for 7 and the
    // reply is for 9, it goes back to waiting, and the result for 9 is not taken over.
    if (Woken(v) && p) {
        if (Int(p) != user) {
            v.WaitAgain();
            return;
        }
    }
    if (ret != 0)
        v.SetResult(ret);
}

// May run up to three times for one answer: once to push the user check, once to push the location
// query, and a last time to report. Nothing may reach the listener before both fetches are
// settled, or it would be told twice.
void AddFriendAnswer(CBaseTransaction& v, CParamManage* p) {
    const int32_t user = Int(p);
    int32_t kind = Int(p);
    const int result = v.GetResult();
    // 2011 is handled as a success with a kind of its own: it passes the error branch below and
    // then adds the friend row just as kind 1 does.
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
    // Read anew on each run, so that what a pushed fetch has stored in between is seen here.
    UserRecord u = User(user);
    if (u.dataState == 0) {
        LOG_AT(LOG_INFO, "onResponseAddFriend for %d", user);
        if (FetchUser(v, p, user))
            return;
    }
    // When the location is still 0 after the query has run, FetchLocation returns false and the
    // answer goes out without it.
    if (u.locationState == 0 && FetchLocation(v, p, user))
        return;
    const Net::_tNetFriendInfo row = FriendRow(u);
    if (l)
        l->onResponseAddFriend(0, std::string(), row, kind);
    LOG_AT(LOG_INFO, "onResponseAddFriend with out error!");
    // Other kinds, such as the refusal with kind 2, have been reported by now and must not change
    // the lists or the relation.
    if (kind != 1 && kind != 4)
        return;
    if (l)
        l->addFriendListItem(row);
    // Tests the old relation, so it has to come before the assignment below. A user who was on the
    // black list leaves it on becoming a friend.
    if (u.relation == kRelBlack && l)
        l->deleteBlackListItem(user);
    u.relation = kRelFriend;
    D().SetUser(u);
}

// A request from someone on my black list is dropped without telling the listener. Otherwise it
// goes to the forwarding step in a transaction of its own, or is dropped if no such step was set.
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

// Follows the same pattern as AddFriendAnswer: report a failure at once, otherwise fetch the user
// record and the location if needed, and report on the last run.
void ReplyAddFriendAnswer(CBaseTransaction& v, CParamManage* p) {
    const int32_t user = Int(p);
    const int32_t answer = Int(p);
    Net::INetListener* l = L();
    if (const int result = v.GetResult()) {
        // A failed answer is reported too, so that the command answers once.
        Pending(user);
        const std::string text = ResultText(result);
        Net::_tNetFriendInfo row;
        // A failed answer carries just the id in its row, and no fetch is started for it.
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
    // Only an answer of 1 makes the user a friend. With any other value the step ends after the
    // report, and the stored relation stays as it is.
    if (answer != 1)
        return;
    if (l)
        l->addFriendListItem(row);
    u.relation = kRelFriend;
    D().SetUser(u);
}

// Needs just the user record for its row, so unlike the friend answers it does not wait for a
// location.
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
        // The stored relation is still the old one here. Setting kRelBlack first would leave the
        // user's row in the friend list.
        if (u.relation == kRelFriend)
            l->deleteFriendListItem(user);
    }
    // Stands outside the listener test, so the store learns the new relation even when nobody is
    // listening.
    u.relation = kRelBlack;
    D().SetUser(u);
}

void DeleteFriendAnswer(CBaseTransaction& v, CParamManage* p) {
    // Without parameters there is no user id to report or to change.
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
    // With this code the listener is still told of a failure, but the stored relation is cleared
    // as after a success. RefreshUser then no longer sends friend row updates for this user.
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

// The id is compared before the result is looked at, so that a failed query for another user does
// not fail the command waiting here.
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
    // Id 0 names no user, so nothing is stored for it and the transaction keeps its result.
    if (user == 0)
        return;
    UserRecord u = User(user);
    D().SetUserLocation(u, lobbyId, roomId);
}

// For replies that bring nothing but a result and an id. A command waiting for 7 that is woken by
// a reply for 9 waits again; with the matching id, or with no command waiting, a nonzero result is
// taken over.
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
        // The id is noted along with the failure, since the steps that follow see only the result
        // code.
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

// In each of these pairs the _Net entry writes the location to the store, and the _Listener entry
// of the same number shows the user from the store through RefreshUser. The first has to run
// before the second, or the old place is shown.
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

// Uses its own check rather than ReplyCheck because a refused removal also has to leave the user
// id behind for the steps after it.
NW_ON_KIND(OnDelFriend, kReplyDelFriend, FriendRemovalReplyCheck);

NW_ON_KIND(OnUsePack, kReplyUsePack, ReplyCheck);

NW_ON_KIND(OnDelPack, kReplyDelPack, ReplyCheck);

// The field may be full to its last byte with no NUL, so the length is bounded before atoi sees a
// terminated copy. An empty or non-numeric text gives 0.
int32_t TextNumber(const char* text, size_t size) {
    return std::atoi(std::string(text, strnlen(text, size)).c_str());
}

}  // namespace

// The step form of RefreshUser, for callers that pass the user id in a parameter block, as
// ApplyUserInfoUpdate and RecvHide do.
void RefreshUserLists(CBaseTransaction& v, CParamManage* p) { RefreshUser(v, reply::OptionalUser::read(p)); }

// Sends one user's stored state to each view it belongs in. It reads only the store, so whatever
// changed must be written there before this runs.
void RefreshUser(CBaseTransaction& v, const reply::OptionalUser& r) {
    if (v.GetResult() != 0)
        return;
    CMngData& d = D();
    // With no user given, the refresh is for me. An id below 1 at this point breaks the rule that
    // myUserId is set by then.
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
    // The player and friend views are served in any case; the room views below only while logged
    // in to a room.
    if (!GetRequestInstance().IsTokenLoginRoom())
        return;
    const int32_t roleRoom = TextNumber(u.data.roleRoomText, sizeof(u.data.roleRoomText));
    const int32_t roleCode = TextNumber(u.data.roleCodeText, sizeof(u.data.roleCodeText));
    // The user list shows who is present, so both the lobby and the room of the user must match
    // mine.
    if (u.lobbyIdx == d.lobbyId && u.roomIdx == d.roomId) {
        Net::_tNetRoomUserInfo row;
        MakeRoomUserItem(u, row);
        // A role counts only in the room it was given for. In room 100, a user whose role belongs
        // to room 200 is shown as 1005, except that 1007 is kept wherever it appears.
        if (d.roomId != roleRoom && row.roomRole != 1007)
            row.roomRole = 1005;
        l->updateRoomUserListItem(row);
        // Codes 1 to 5, 7 and 8 count for the manager list; 6 does not, nor does the 0 that an
        // empty text gives.
        const bool manager = (roleCode >= 1 && roleCode <= 5) || roleCode == 7 || roleCode == 8;
        if (d.roomId == roleRoom && manager) {
            Net::_tNetRoomUserInfo item;
            MakeRoomManageItem(u, item);
            l->updateRoomManageListItem(item);
        }
    }
    // Depends on the role's room alone, so a member who is somewhere else at the moment is updated
    // as well.
    if (d.roomId == roleRoom) {
        Net::_tNetRoomMemberInfo member;
        MakeRoomMemberItem(u, member);
        l->updateRoomMemberListItem(member);
    }
}

namespace {

// The server's user record, field by field into the store's user block.
void UserDataOf(const wk::UserRecord& in, UserData& out) {
    // Besides the unfilled fields, this zeroes the rest of a raw copied role field whenever the
    // wire text is shorter than the store's.
    std::memset(&out, 0, sizeof(out));
// Passes the sizes of both ends, so a copy is bounded by the field it reads as well as by the one
// it writes. The name is undefined again after the last use.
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
    // The smaller of the two sizes is copied, so neither field is overrun if their lengths differ.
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

// Stores a user's record with its avatar parts, and refreshes the views only if someone asked for
// this user.
void ApplyUserInfoUpdate(CBaseTransaction& v, const reply::UserInfo& reply) {
    const int32_t userId = reply.user;
    if (reply.result != 0) {
        v.SetResult(reply.result);
        return;
    }
    // The user record as the intake copied it, then its avatar parts.
    const wk::UserRecord& wire = reply.record;
    std::vector<uint16_t> parts = reply.parts.records();
    // The same limit as at login, which also keeps the count within the uint8_t it is passed in.
    if (parts.size() > 76)
        parts.resize(76);
    // A record with id 0 holds no user, and storing it would create an entry under that id.
    if (wire.idx == 0)
        return;
    UserData block;
    UserDataOf(wire, block);
    CMngData& d = D();
    UserRecord u = User(wire.idx);
    d.SetUserData(u, block, static_cast<int8_t>(wire.listValue), static_cast<uint8_t>(parts.size()),
                  parts.empty() ? nullptr : parts.data());
    // erase tells whether the id was noted and takes it out in the same step, so one request leads
    // to one refresh. The record has been stored just above, so the queued refresh finds the new
    // data.
    if (d.pendingChecks.erase(userId)) {
        Block id;
        id.i(userId);
        Steps().call(&RefreshUserLists, View::Listener, id).submit(8);
    }
}

void RecvUserHideList(CBaseTransaction& v, const reply::HideList& r, CParamManage*) {
    if (r.result != 0) {
        v.SetResult(r.result);
        return;
    }
    for (const wk::HideEntry& e : r.entries) {
        if (e.idx == 0)
            continue;
        UserRecord u = User(e.idx);
        // An unchanged state is not written back, which spares a store update for each user whose
        // state was already known.
        if (u.hidden == e.hidden)
            continue;
        u.hidden = e.hidden;
        D().SetUser(u);
    }
}

// A failed notice is ignored and its code is not put on the transaction, so the steps after it
// still see the result they had.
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
    // A user whom the store does not hold is reported with 0, that is, as not hidden.
    const bool held = D().GetUser(u, user);
    if (Net::INetListener* l = L())
        l->onUserHideChanged(user, held ? u.hidden : 0);
}

namespace {

// Common to both hide commands; byDefault chooses between the default state and the current one.
// The reply brings only a result, so the new value is read from the command's own parameters.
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
    // Refers to a field of the local copy, so a change through it reaches the store only with the
    // SetUser below.
    uint8_t& flag = byDefault ? me.hideOnEnter : me.hidden;
    if (flag != hidden) {
        flag = hidden;
        D().SetUser(me);
    }
    // After a success the popped step gives way to two pushed ones: a refresh of the views with my
    // id, and the matching answer with 0 as its code. The state is stored before this, so the
    // refresh shows the new one.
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

// Reads my gold and silver from the store, so the part information must have been stored by
// RecvPartInfo before this step runs.
void CoinReport(CBaseTransaction& v, CParamManage*) {
    if (v.GetResult() != 0)
        return;
    const UserRecord me = Me();
    if (Net::INetListener* l = L())
        l->changeCoin(me.extraBlock[0], me.extraBlock[1]);
}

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
    // The positions are fixed by their reader: CoinReport takes gold from slot 0 and silver from
    // slot 1.
    u.extraBlock[0] = part.gold;
    u.extraBlock[1] = part.silver;
    u.extraBlock[2] = part.value;
    u.extraState = 2;
    D().SetUser(u);
}

void UserState(CBaseTransaction&, const reply::UserState& r) {
    const int32_t user = r.user;
    // Notices about other users are ignored, since this state is kept only for me. It goes into
    // the field that the login reply filled.
    if (user != D().myUserId)
        return;
    UserRecord me = Me();
    me.extraShort = static_cast<int16_t>(r.state);
    D().SetUser(me);
    LOG_AT(LOG_INFO, "my is adult data is:%d", me.extraShort);
}

void RecvNickName(CBaseTransaction& v, const reply::NickName& r, CParamManage*) {
    if (r.result != 0) {
        v.SetResult(r.result);
        return;
    }
    const std::string name = r.name.str();
    UserRecord me = Me();
    // At most 63 bytes of the name are taken, and the size of the store's field bounds the copy as
    // well.
    CopyField(me.data.nickName, sizeof(me.data.nickName), name.c_str(), 63);
    D().SetUser(me);
}

// On success the name is read back from the store, so the listener gets it as it was kept,
// including any cut made there. On failure it gets an empty name with the error text.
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

// The reply holds only a result. The avatar itself comes from pendingAvatar, which must have been
// filled before the request and must not change until the reply is here.
void RecvAvatar(CBaseTransaction& v, const reply::Result& r, bool created) {
    const int32_t ret = r.result;
    if (ret != 0) {
        v.SetResult(ret);
        return;
    }
    CMngData& d = D();
    UserRecord me = Me();
    std::memcpy(&me.avatar, &d.pendingAvatar, sizeof(me.avatar));
    // The avatar fields of the user block are reset together with the new avatar, so that they do
    // not go on describing the earlier one.
    me.data.avatarModel = -1;  // the marks 255, 0, 0
    me.data.avatarCount = 0;
    me.data.avatarPartsRef = 0;
    // Creating an avatar also sets the nickname that was asked for; changing one leaves the name
    // alone.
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

// Reports the user as the store holds it and starts no fetch, so a step that fills the record has
// to come first. On failure the listener still gets the id, in an otherwise empty record.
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

namespace {

NW_ON_KIND(OnGetUserHideInfo, kReplyUserHideInfo, RecvUserHideList);

// A hide change passes through three handlers: this one stores the state, the next refreshes the
// views, and the last reports the change itself. The other two read the store, so this one has to
// come first.
NW_ON_REPLY(OnUserHideChanged_Net, UserHideChange);

NW_ON_REPLY(OnUserHideChanged_Listener1, RefreshUser);

NW_ON_REPLY(OnUserHideChanged_Listener2, UserHideReport);

NW_ON_KIND(OnChangeUserHideInfo, kReplyChangeUserHideInfo, RecvChangeHide);

NW_ON_KIND(OnChangeUserDefaultHideInfo, kReplyChangeUserDefaultHideInfo, RecvChangeDefaultHide);

NW_ON_STEP(OnGoldSilverChanged_Listener, CoinReport);

NW_ON_REPLY(OnVipLevel_Listener, RefreshUser);

NW_ON_REPLY(OnLevelExp_Listener, RefreshUser);

NW_ON_KIND(OnGetPartInfo, kReplyPartInfo, RecvPartInfo);

NW_ON_REPLY(OnUserStateNotice_Net, UserState);

NW_ON_REPLY(OnUserStateNotice_Listener, RefreshUser);

NW_ON_KIND(OnChangeNickName, kReplyChangeNickName, RecvNickName);

NW_ON_KIND(OnChangeAvatar, kReplyChangeAvatar, RecvChangeAvatar);

NW_ON_KIND(OnCreateAvatar, kReplyCreateAvatar, RecvCreateAvatar);

NW_ON_STEP(OnLobbyEvent86_Request, &CMngRequest::GetPack);

NW_ON_STEP(OnLobbyEvent86_Listener, BagRefreshed);

NW_ON_STEP(OnLobbyEvent1007, GoodsChanged);

// For this event GetPartInfo asks, this handler stores the coins from the reply, and the two
// listener entries then show the coins and refresh the views. They read the store, so they depend
// on the reply having been handled.
NW_ON_WAIT(OnLobbyEvent1005_Reply, kReplyPartInfo, RecvPartInfo);

NW_ON_STEP(OnLobbyEvent1005_Request, &CMngRequest::GetPartInfo);

NW_ON_STEP(OnLobbyEvent1005_Listener1, &CoinReport);

NW_ON_STEP(OnLobbyEvent1005_Listener2, &RefreshUserLists);

}  // namespace

}  // namespace lobby

namespace {

void OnIndulgeTimeUp(CBaseTransaction&, CParamManage*) {
    if (Net::INetListener* l = L())
        l->_onIndulgeTimeUp();
}

// Its bytes are read as its form and left there.
void IgnoreLobbyEvent1000(CBaseTransaction&, const reply::Raw&) {}

// Shows a friend request to the listener, in two runs if the requester is not yet known: the first
// pushes the user check, the second shows the request.
void ForwardAddFriend(CBaseTransaction& v, CParamManage* p) {
    const int32_t requester = Int(p);
    UserRecord user;
    D().GetUserOrEmpty(user, requester);
    // Once the check has run, the request is shown with what the store
    // holds, so that an unknown user cannot make the step check forever.
    if (user.dataState == 0 && v.GetState() == kStepCallNew) {
        LOG_AT(LOG_INFO, "forwardAddFriend for %d", requester);
        // The id has already been read from p, so the check gets a new object over the whole
        // buffer and reads the same id from the start.
        CParamManage own;
        if (p)
            own.AttachFilled(p->Base(), p->Capacity(), p->Capacity());
        // Returning without a report matters here: this step comes up again after the check, with
        // a state other than kStepCallNew, and shows the request then.
        v.PushCall(&CheckOneUser, View::Data, p ? &own : nullptr);
        return;
    }
    Net::_tNetFriendInfo info;
    MakeFriendInfo(user, info);
    if (Net::INetListener* l = L())
        l->forwardAddFriend(info, "");
}

NW_ON_STEP(OnLobbyEvent100, &OnIndulgeTimeUp);

NW_ON_REPLY(OnLobbyEvent1000, IgnoreLobbyEvent1000);

}  // namespace

// ForwardAddFriend is local to this file through its unnamed namespace. This wrapper gives it a
// name that other files can use as a step.
void ForwardAddFriendStep(CBaseTransaction& v, CParamManage* p) { ForwardAddFriend(v, p); }

}  // namespace ac
