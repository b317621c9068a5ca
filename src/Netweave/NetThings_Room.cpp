// The handlers of the room server's replies and notices about a room stay:
// entry, presence, kicks and the end of the room stay, the room information
// of the login, the panel, microphone and singing events, the A/V servers
// and network statistics, the dice, game and KTV events, the flower counts
// and the room's notices and public chat.
#include "Access.h"
#include "ChatText.h"
#include "DataManage.h"
#include "DebugOut.h"
#include "GameApp.h"
#include "HandlerTable.h"
#include "LobbyCommon.h"
#include "MachineInfo.h"
#include "MngStr.h"
#include "Net/MngRequest.h"
#include "NetRecords.h"
#include "NetThings_Lobby.h"
#include "NetThings_Rest.h"
#include "Replies.h"
#include "RoomObjects.h"
#include "RoomSteps.h"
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

namespace ac {

using namespace chat;

// The plug-in's one-user check step, when it is linked in.
void CheckOneUser(CBaseTransaction& v, CParamManage* p) __attribute__((weak));

namespace {

// A nonzero answer becomes the transaction's result, so the steps behind it see the failure; zero
// leaves the result as it was.
void RecvConfirmToken(CBaseTransaction& v, const reply::Result& r, CParamManage*) {
    const int32_t ret = r.result;
    if (ret != 0)
        v.SetResult(ret);
}

NW_ON_KIND(OnConfirmToken, kReplyConfirmToken, RecvConfirmToken);

// Room notice content: the sender's id as decimal text in 11 bytes, the name
// in 64, the message.
void OnRoomNoticeMessage(CBaseTransaction&, const reply::RoomNotice& r) {
    const int32_t code = r.result;
    Net::INetListener* l = L();
    if (!l)
        return;
    // A failed notice is still shown, as a message from sender 0 with an empty name and the
    // error's text.
    if (code != 0) {
        l->onRoomTmpMsg(0, "", Msg(code));
        return;
    }
    const Content c = Text(r.text);
    // The offsets follow from the field sizes: id in bytes 0 to 10, name from 11 to 74, message
    // from 75 (11 + 64). Changing one size moves everything behind it.
    const int32_t sender = std::atoi(FieldText(c.data, c.size, 0, 11).c_str());
    l->onRoomTmpMsg(sender, FieldText(c.data, c.size, 11, kNameField), MessageOf(c, 75));
}

NW_ON_REPLY(OnRoomNoticeMessage, OnRoomNoticeMessage);

NW_ON_REPLY(OnRoomPublicChat, RoomPublicChat);

}  // namespace

// Entry for callers that hold a raw parameter block: it decodes the block and shares the code of
// the registered reply handler.
void OnRoomPublicChat(CBaseTransaction& v, CParamManage* p) { RoomPublicChat(v, reply::RoomChat::read(p)); }

void RoomPublicChat(CBaseTransaction&, const reply::RoomChat& r) {
    const int32_t code = r.result;
    Net::INetListener* l = L();
    if (!l)
        return;
    if (code == 0) {
        const int32_t sender = r.sender;
        const std::string message = Text(r.text).Whole();
        const int32_t time = r.time;
        l->onChat2Room(0, "", sender, D().UserName(sender), message, TimeText(time));
        return;
    }
    // These three refusals are shown to the user, with sender 0 and empty fields. Other failure
    // codes are dropped without a message.
    if (code == 160 || code == 3043 || code == 3044)
        l->onChat2Room(1, Msg(code), 0, "", "", "");
}

namespace room {

namespace {

// The message text of a failed room login the plug-in has no text of its own
// for (an answer it does not know, a room of no known kind).
constexpr int kRoomLoginFailedText = 31;

// Sends the kept speaker lines to the listener again, both after a room login and after a room
// exit. The lines stay in the store, so a later call repeats them.
void ReplaySpeakers() {
    Net::INetListener* l = L();
    if (!l)
        return;
    for (const SpeakerLine& s : D().speakerLines)
        l->speak2Lobby(s.senderIdx, s.name, D().lobbyId, s.roomIdx, s.message, s.time);
}

}  // namespace

// Counts the repeats of the room information request. It is shared by all logins, so
// RetryRoomAllInfo sets it back to 0 once it stops retrying.
int g_roomAllInfoRetries = 0;

void EnterRoomReply(CBaseTransaction& v, const reply::EnterRoom& r, CParamManage* own) {
    // The reply fields mean something just when a reply woke the step; a run for another reason
    // leaves without touching the transaction.
    if (v.GetState() != kStepWoken)
        return;
    const int32_t room = r.room;
    const int32_t result = r.result;
    // The room is compared when the own block can hold an id; with no block or a shorter one, the
    // reply is taken as it comes. A reply for another room puts the step back to waiting before
    // its result is looked at.
    if (own && own->Capacity() >= 4) {
        const int32_t expected = own->ReadInt();
        if (expected != room) {
            v.WaitAgain();
            return;
        }
    }
    if (result != 0) {
        // On 3012 the room is dropped from the store and the room list is told. The record is
        // copied before EraseRoom because its type is still needed for the list block.
        if (result == 3012) {
            RoomRecord rec;
            D().GetRoomOrEmpty(rec, room);
            D().EraseRoom(room);
            // Types 1 and 2 are passed on unchanged, others become 0. A room missing from the
            // store takes whatever type the empty record has.
            const int32_t state = rec.type == 1 ? 1 : rec.type == 2 ? 2 : 0;
            Block b;
            b.i(room).i(state);
            // The list step is looked up by id and may be unregistered; the room is then erased
            // without a list report.
            if (StepHandler h = GetHandler(HandlerId::RoomListItemListener))
                Steps().call(h, View::Listener, b).submit();
        }
        v.SetResult(result);
        LOG_AT(LOG_ERROR, "re enter room error code is %d.", result);
        return;
    }
    // A reply without a role resets the identity to 0, so that of an earlier room does not linger.
    CRoomInfo::GetInstance().identity = r.role ? r.role->identity : 0;
}

namespace {

void recvEnterRoomNotice(CBaseTransaction&, const reply::PlayerEnter& r) {
    if (r.result != 0)
        return;
    const int32_t user = r.user;
    LOG_AT(LOG_INFO, "RecvEnterRoomNotice idx is %d", user);
    CMngData& d = D();
    // My own entry is handled by the login flow, which sets my location in OnLoginRoomEnd.
    if (user == d.myUserId)
        return;
    UserRecord rec;
    // A known user keeps his data and just changes place; an unknown one starts from an empty
    // record that gets the id here. It is stored before RoomUserCheck so that the check finds him
    // in this room.
    d.GetUserOrEmpty(rec, user);
    rec.data.userIdx = user;
    rec.lobbyIdx = d.lobbyId;
    rec.roomIdx = d.roomId;
    d.SetUser(rec);
    RoomUserCheck(&user, 1, 1, true);
}

void recvEnterRoomGetUserSeel(CBaseTransaction&, const reply::User& r) {
    int32_t user = r.user;
    LOG_AT(LOG_INFO, "RecvEnterRoomGetUserSeel idx is %d", user);
    R().GetUserSeel(&user, 1);
}

// Block {code (106 left, 107 kicked), user[, other]}.
void leaveReport(CBaseTransaction&, CParamManage* p) {
    const int32_t code = CheckedInt(p);
    const int32_t user = CheckedInt(p);
    CMngStr& str = CMngStr::GetInstance();
    // The two ids are set before RoomText is called for the code. For a plain leave {106, 500}
    // user 500 is the operator; for a kick {107, 500, 9} user 9 becomes the operator and 500 the
    // target.
    str.operatorId = user;
    if (code == 107) {
        str.operatorId = CheckedInt(p);
        str.targetId = user;
    }
    CMngData& d = D();
    UserRecord rec;
    // This copy supplies the role, nickname and relation for the reports below, whatever the
    // following calls change in the store.
    d.GetUserOrEmpty(rec, user);
    COnMic::GetInstance().OnUserLeaveRoom(user);
    // The waiting list is asked for again just when the user stood in it; otherwise his leaving
    // does not change it.
    if (d.EraseWaitMic(user))
        R().GetWaitMicList();
    Net::INetListener* l = L();
    if (l)
        l->deleteRoomUserListItem(user);
    // Roles 1, 4, 5 and 8 belong to one room, so the user is taken off the manager list if that
    // room is the current one. Role 7 is removed in whatever room he was.
    const int32_t role = RoleCodeOf(rec);
    if (l && (((role == 1 || role == 4 || role == 5 || role == 8) && RoleRoomOf(rec) == d.roomId) || role == 7))
        l->deleteRoomManageListItem(user);
    const std::string text = RoomText(code);
    if (l)
        l->playerLeaveRoom(user, FixedText(rec.data.nickName, sizeof(rec.data.nickName)), text);
    // Friends are left out because playerLeave has its own rule for their lobby. The record is
    // read again so that fresh data is written back, and a user the store does not know is not
    // added.
    if (rec.relation != kRelFriend && d.GetUser(rec, user)) {
        d.SetUserLocation(rec, 0, 0);
        d.SetUser(rec);
    }
}

void playerLeave(CBaseTransaction&, const reply::User& r) {
    const int32_t user = r.user;
    CMngData& d = D();
    UserRecord rec;
    if (d.GetUser(rec, user) && rec.relation == kRelFriend) {
        // Out of the room, still in the lobby: the lobby's own notice tells
        // when a friend goes off line, and would find no change to report
        // if his lobby were cleared here already.
        d.SetUserLocation(rec, rec.lobbyIdx, 0);
        d.SetUser(rec);
    }
    // True when kickOutNotice marked this user, and the mark is used up here. The early return
    // keeps a kicked user from being reported twice, as a plain leave (106) and as a kick (107).
    if (d.EraseKickedUser(user)) {
        // The kick reports this leave once its own wait for it is woken. A
        // game message hands on every network item queued so far, so this
        // leave's items may have gone by before the kick's step ran and
        // started that wait: they are offered once more (to waiters only).
        Block again;
        again.i(user);
        CTransactionStore& store = CTransactionStore::GetInstance();
        store.PushNetTransaction(again.params(), kReplyRoomPlayerLeave, nullptr, View::Net);
        store.PushNetTransaction(again.params(), kReplyRoomPlayerLeft, nullptr, View::Net);
        return;
    }
    Block b;
    b.i(106).i(user);
    Steps().call(&leaveReport, View::Listener, b).submit();
}

// The kicker's check gave up (it ran out of time): the notice goes on with
// what the store holds.
constexpr uint32_t kKickerCheckSeconds = 5;
// Clears a timeout alone. RoomExitReport, which follows, treats a nonzero result as a failed
// logout and would then not read the kick's code 101 and kicker.
void kickerChecked(CBaseTransaction& v, CParamManage*) {
    if (v.GetResult() == kResultTimeOut)
        v.SetResult(0);
}

void kickOutNotice(CBaseTransaction&, const reply::Kick& r) {
    LOG_AT(LOG_INFO, "CNetThings::RecvKickOutNotice");
    const int32_t kicked = r.kicked;
    const int32_t by = r.by;
    CMngData& d = D();
    // Marked before anything is queued, so that playerLeave recognises the leave that follows as
    // part of a kick.
    d.kickedUsers.insert(kicked);
    if (kicked == d.myUserId) {
        // RoomExitReport reads this block in order: first the code 101, then the kicker's id.
        Block exit;
        exit.i(101).i(by);
        // My own leave notice may have been handed on before this step ran
        // (a game message hands on every network item queued so far, ahead
        // of the transactions queued before them), and nobody would wake the
        // wait then. The wire client ends the room login as soon as that
        // notice comes: once it has, there is nothing to wait for.
        Steps steps;
        if (R().IsTokenLoginRoom())
            steps.wait(&OnKind<kReplyRoomPlayerLeave, OwnLeaveWait>, kReplyRoomPlayerLeave, nullptr, true);
        // The notice names the kicker: his record is fetched first when the
        // store lacks it (he may kick before it came in), for a few seconds
        // at most.
        UserRecord rec;
        // A fetch needs the weakly linked check step to be present, a kicker other than 0, and a
        // record that is missing or not yet in state 2.
        const bool fetch = CheckOneUser && by != 0 && (!d.GetUser(rec, by) || rec.dataState != 2);
        if (fetch) {
            Block kicker;
            kicker.i(by);
            steps.call(CheckOneUser, View::Data, kicker).call(&kickerChecked, View::Data);
        }
        // The exit is reported before the room connection is closed, and both come after the
        // optional kicker check.
        steps.call(&RoomExitReport, View::Listener, exit).call(&CMngRequest::DisConnectRoom, View::Request);
        if (!fetch) {
            // Without a fetch the steps go in with no time limit of their own. With one, the
            // transaction is built by hand because it needs 16 bytes of state and a timeout.
            steps.submit();
        } else if (CTransactionAdd* t = steps.build(16)) {  // the check's state
            t->SetTimeOut(kKickerCheckSeconds, 1, "kicker check");
            CTransactionStore::GetInstance().Submit(t);
        }
    } else {
        // ReplyWaitForId reads just the first number of ids, the kicked user. The report block
        // puts 107 in front, as leaveReport expects code, user, other.
        Block ids, report;
        ids.i(kicked).i(by);
        report.i(107).i(kicked).i(by);
        // The kick is reported once the kicked user's leave has arrived, so the listener is not
        // told he is gone while he is still in the room.
        Steps()
            .wait(&OnKind<kReplyRoomPlayerLeft, ReplyWaitForId>, kReplyRoomPlayerLeft, ids)
            .call(&leaveReport, View::Listener, report)
            .submit();
    }
    // The kick this client asked for is answered here (the list holds the
    // users it asked to kick).
    if (RemoveListId(d.moderationIds, kicked)) {
        // Set before RoomText is asked for text 96, the same order as in the other kick reports.
        CMngStr::GetInstance().targetId = kicked;
        if (Net::INetListener* l = L())
            l->onKickoutRoom(0, RoomText(96), kicked, std::string());
    }
}

void gmNotice(CBaseTransaction&, const reply::GmNotice& r) {
    const int32_t user = r.user;
    const uint8_t grant = static_cast<uint8_t>(r.grant);
    CMngData& d = D();
    UserRecord rec;
    // A user the store does not know is skipped: there is no record to change, and neither list
    // nor player is updated.
    if (!d.GetUser(rec, user))
        return;
    Net::INetListener* l = L();
    // The whole field is zeroed and at most n - 1 characters are copied, so the text stays
    // NUL-terminated and no old characters remain behind a shorter one.
    auto set = [](char* f, size_t n, const char* v) {
        std::memset(f, 0, n);
        std::strncpy(f, v, n - 1);
    };
    // Just the value 1 grants the role; other values take it away, which resets code and room to
    // "0" and empties the room name.
    if (grant == 1) {
        set(rec.data.roleCodeText, sizeof(rec.data.roleCodeText), "7");
        set(rec.data.roleRoomName, sizeof(rec.data.roleRoomName), "管理员房间");
        set(rec.data.roleRoomText, sizeof(rec.data.roleRoomText), "10000");
        // The manager list shows the current room, so a user who is elsewhere changes in the store
        // alone. The item is made after the role fields are set, since it is built from them.
        if (rec.roomIdx == d.roomId && l) {
            Net::_tNetRoomUserInfo item;
            MakeRoomManageItem(rec, item);
            l->addRoomManageListItem(item);
        }
    } else {
        set(rec.data.roleCodeText, sizeof(rec.data.roleCodeText), "0");
        std::memset(rec.data.roleRoomName, 0, sizeof(rec.data.roleRoomName));
        set(rec.data.roleRoomText, sizeof(rec.data.roleRoomText), "0");
        if (rec.roomIdx == d.roomId && l)
            l->deleteRoomManageListItem(user);
    }
    // Stored whether or not a listener is set; the player info below is made from the same changed
    // record.
    d.SetUser(rec);
    Net::_tNetPlayerInfo player;
    MakePlayerInfo(rec, player);
    if (l)
        l->updatePlayerInfo(player);
}

}  // namespace

// Keeps the exit waiting until the leave notice names me. Leaves of other users arrive under the
// same reply kind and put the step back to waiting.
void OwnLeaveWait(CBaseTransaction& v, const reply::User& r, CParamManage*) {
    if (v.GetState() != kStepWoken)
        return;
    const int32_t user = r.user;
    if (user != D().myUserId)
        v.WaitAgain();
}

void RoomExitReport(CBaseTransaction& v, CParamManage* p) {
    // Pushed ahead of the room check, so it goes out even when the exit itself was already
    // reported.
    CTransactionStore::GetInstance().PushConnEvent(71, 101, 104, true);
    CMngData& d = D();
    // Room 0 means the exit has been reported. Several paths can end a stay, such as a kick and a
    // lost tunnel, and this check with the reset below lets one of them report it.
    if (d.roomId == 0)
        return;
    d.roomId = 0;
    Net::INetListener* l = L();
    const int result = v.GetResult();
    int code = 0;
    // A failed transaction takes its code and text from the result and the block is not read.
    // Otherwise the block's first number decides, and a missing block counts as code 0.
    if (result != 0) {
        if (l)
            l->onLogoutRoom(1, RoomFailText(v, result));
        code = result;
    } else {
        code = p ? p->ReadInt() : 0;
        // 97 is the one code reported with status 0. 101 carries the kicker as a second number,
        // which must be read and set as target before RoomText(101) is called. Other codes are
        // reported with status 1 and their own text.
        if (code == 97) {
            if (l)
                l->onLogoutRoom(0, RoomText(97));
        } else if (code == 101) {
            CMngStr::GetInstance().targetId = p ? p->ReadInt() : 0;
            if (l)
                l->onLogoutRoom(1, RoomText(101));
        } else if (l) {
            l->onLogoutRoom(1, RoomText(code));
        }
    }
    LOG_AT(LOG_INFO, "logout room for %s !", RoomText(code).c_str());
    // Runs after the logout report, so the speaker lines reach the listener when it already knows
    // the room is left.
    ReplaySpeakers();
    StopLogicTimer(kTimerMachineUsage);
    UserRecord mine;
    // My record moves back to the lobby with room 0; without a record of mine there is nothing to
    // move.
    if (d.GetUser(mine, d.myUserId)) {
        mine.lobbyIdx = d.lobbyId;
        mine.roomIdx = 0;
        d.SetUser(mine);
    }
    // The room list timer runs while no room is open; OnLoginRoomEnd stops it again after a
    // successful login.
    StartLogicTimer(kTimerRoomList, 30, false, true);
}

void RecvRoomAllInfo(CBaseTransaction& v, const reply::RoomAllInfo& r, CParamManage*) {
    if (v.GetState() != kStepWoken)
        AssertThings();
    const int32_t result = r.result;
    // A failed answer leaves the store untouched; the completion step reports the error.
    if (result != 0) {
        v.SetResult(result);
        LOG_AT(LOG_ERROR, "re get room all error code is %d", result);
        return;
    }
    const std::vector<int32_t> users = r.users.records();
    for (int32_t u : users)
        if (u <= 0)
            AssertThings();
    const ListField<wk::WaitMicInfo>& mics = r.mics;
    const int32_t vj = r.vj;
    const wk::WaitMicInfo& current = r.current;
    const ListField<wk::RoomManagerEntry>& managers = r.managers;
    CMngData& d = D();
    // The lists are emptied first so that servers of an earlier room do not mix with those of this
    // one.
    d.avServers1.clear();
    d.avServers2.clear();
    // Pairs each target list with its addresses and its one port, so a single loop fills both.
    const struct {
        std::vector<wk::AvServerEntry>* list;
        const std::vector<std::string>& addresses;
        int32_t port;
    } groups[] = {{&d.avServers1, r.telcom, r.telcomPort}, {&d.avServers2, r.netcom, r.netcomPort}};
    for (const auto& g : groups) {
        for (const std::string& a : g.addresses) {
            // The entry is zeroed and at most 19 characters are copied, so a longer address is
            // cut.
            wk::AvServerEntry e{};
            std::strncpy(e.address, a.c_str(), 19);
            e.port = static_cast<uint16_t>(g.port);
            g.list->push_back(e);
        }
    }
    CRoomInfo& info = CRoomInfo::GetInstance();
    for (const wk::RoomManagerEntry& m : managers)
        info.IncRoleCount(static_cast<int8_t>(m.identity));
    for (int32_t u : users) {
        UserRecord rec;
        // Data already known about a user is kept; just his id and place are set. The completion
        // step asks for the records that are missing.
        d.GetUserOrEmpty(rec, u);
        rec.data.userIdx = u;
        rec.lobbyIdx = d.lobbyId;
        rec.roomIdx = d.roomId;
        d.SetUser(rec);
    }
    d.waitMicIds.clear();
    for (const wk::WaitMicInfo& m : mics)
        d.SetWaitMic(m);
    // Cleared a second time because the list must hold exactly the reply's ids in the reply's
    // order, whatever the SetWaitMic calls did to it.
    d.waitMicIds.clear();
    for (const wk::WaitMicInfo& m : mics)
        d.waitMicIds.push_back(m.idx);
    // The walk position belongs to the old list and starts over with the new one.
    d.waitMicWalk = 0;
    COnMic& mic = COnMic::GetInstance();
    // A singer id of 0 means that nobody is on the microphone.
    if (current.idx != 0)
        mic.SetSinger(current);
    else
        mic.SetNoSinger();
    mic.vjHolder = vj;
    // The user ids stay with the transaction for the completion.
    uint8_t* block = v.GetParamBlock();
    // Bytes 8 onward of the transaction's block hold an owning pointer to a heap vector. They must
    // be zero before the first run, since the old pointer is deleted here when a repeated request
    // brings a second reply. OnLoginRoomEnd takes the vector over. memcpy is used because the
    // block is plain bytes with no promised alignment.
    if (block) {
        auto* keep = new std::vector<int32_t>(users);
        std::vector<int32_t>* old = nullptr;
        std::memcpy(&old, block + 8, sizeof(old));
        delete old;
        std::memcpy(block + 8, &keep, sizeof(keep));
    }
}

void RetryRoomAllInfo(CBaseTransaction& v, CParamManage* p) {
    // Up to two repeats, so three requests in all: the first timeouts find the counter at 0 and 1,
    // the third finds 2 and falls through with the timeout still as result.
    if (v.GetResult() == kResultTimeOut && g_roomAllInfoRetries < 2) {
        ++g_roomAllInfoRetries;
        // The timeout is cleared so that the repeated steps do not start out as failed.
        v.SetResult(0);
        const int32_t room = p ? p->ReadInt() : 0;
        const int32_t kind = p ? p->ReadInt() : 0;
        Block a;
        a.i(room).i(kind);
        // Wait and request get the same {room, kind} block as the first try, and the clock starts
        // anew, otherwise the used-up time would end the repeat at once.
        v.PushWait(&OnKind<kReplyRoomAllInfo, RecvRoomAllInfo>, View::Net, kReplyRoomAllInfo, a.params(), false);
        v.PushCall(&CMngRequest::GetRoomAllInfomation, View::Request, a.params());
        v.RestartTimeOut();
        return;
    }
    // Reached on success, on other errors and after the last repeat, so the next login again has
    // both repeats.
    g_roomAllInfoRetries = 0;
}

namespace {

// Reads the vector RecvRoomAllInfo left in the block, or null if there is none. With take set the
// block's pointer is cleared and the caller must delete the vector; without it the block stays the
// owner.
std::vector<int32_t>* TakeUsers(CBaseTransaction& v, bool take) {
    uint8_t* block = v.GetParamBlock();
    if (!block)
        return nullptr;
    std::vector<int32_t>* users = nullptr;
    std::memcpy(&users, block + 8, sizeof(users));
    if (take)
        std::memset(block + 8, 0, sizeof(users));
    return users;
}

// User 0 stands for nobody. A missing record, or one whose state is not 2, has to be fetched.
bool NeedsCheck(int32_t user) {
    if (user == 0)
        return false;
    UserRecord rec;
    return !D().GetUser(rec, user) || rec.dataState != 2;
}

}  // namespace

void OnLoginRoomEnd(CBaseTransaction& v, CParamManage* p) {
    const int32_t room = p ? p->ReadInt() : 0;
    CMngData& d = D();
    Net::INetListener* l = L();
    const int result = v.GetResult();
    // The login is out of date when another room, or none, has become current meanwhile; it ends
    // unreported. Result 23 is let through because it is about exactly that case and needs an
    // answer.
    if (room != d.roomId && result != 23) {
        // The early returns in this function release the user list first, as nothing after them
        // would.
        delete TakeUsers(v, true);
        return;
    }
    if (result != 0) {
        LOG_AT(LOG_INFO, "end of longin room with ret:%d", result);
        delete TakeUsers(v, true);
        if (result == 23) {
            // Another room is current: answered, and the current one stays.
            if (l)
                l->onLoginRoom(1, 23, RoomText(23), Net::_tNetRoomInfo(), Net::_tNetPlayerInfo());
            return;
        }
        int code = result;
        int text = result;
        // The listed results keep their own code and text, so 3005 reports 3005 twice. 3008
        // reports code 0 with the text of 3008. An unlisted result such as 5000 keeps its code but
        // gets text 31.
        switch (result) {
            case 33:
            case 3002:
            case 3004:
            case 3005:
            case 3006:
            case 3007:
            case 3009:
            case 3010:
            case 3011:
            case 3014: break;
            // The room's password was wrong: reported as code 0, on which the
            // main program asks for the password.
            case 3008: code = 0; break;
            default: text = kRoomLoginFailedText; break;
        }
        if (l)
            l->onLoginRoom(1, code, RoomText(text), Net::_tNetRoomInfo(), Net::_tNetPlayerInfo());
        // Cleared after the listener is told. With room 0 a later RoomExitReport returns early, so
        // the failed login is not also reported as a logout.
        d.roomId = 0;
        R().DisConnectRoom();
        return;
    }
    COnMic& mic = COnMic::GetInstance();
    // The users' records are asked for on the step's first run only: a user
    // the check cannot give does not keep the step asking.
    if (CheckOneUser && v.GetState() != kStepCallRun) {
        bool asked = false;
        // The microphone holder and the singer are needed complete, since both are shown in the
        // reports below.
        for (int32_t user : {mic.vjHolder, mic.currentSinger.playerIdx}) {
            if (!NeedsCheck(user))
                continue;
            LOG_AT(LOG_INFO, user == mic.vjHolder ? "check vj idx:%d" : "check singer idx:%d", user);
            Block b;
            b.i(user);
            v.PushCall(CheckOneUser, View::Data, b.params());
            asked = true;
        }
        // The pushed checks run now, and this step runs again after them in state kStepCallRun,
        // which skips this block. Nothing has been reported yet, so the second run starts clean.
        if (asked)
            return;
    }
    LOG_AT(LOG_INFO, "end of longin room with ret:%d", 0);
    d.SetMyLocation();
    RoomRecord rec;
    d.GetRoomOrEmpty(rec, room);
    // The store may have had no record of the room; the id is then set here before the info is
    // built.
    rec.idx = room;
    Net::_tNetRoomInfo info;
    if (!MakeRoomInfo(rec, info)) {
        // A room of no known kind is not entered: the login fails as for an
        // answer the plug-in has no text of its own for.
        delete TakeUsers(v, true);
        if (l)
            l->onLoginRoom(1, kRoomLoginFailedText, RoomText(kRoomLoginFailedText), Net::_tNetRoomInfo(),
                           Net::_tNetPlayerInfo());
        d.roomId = 0;
        R().DisConnectRoom();
        return;
    }
    UserRecord vj;
    // With nobody holding the microphone, the player info is made from an all-zero record.
    std::memset(&vj, 0, sizeof(vj));
    if (mic.vjHolder != 0)
        d.GetUserOrEmpty(vj, mic.vjHolder);
    Net::_tNetPlayerInfo player;
    MakePlayerInfo(vj, player);
    LOG_AT(LOG_INFO, "net login room use time:%d, recv data:%d", static_cast<int>(v.GetElapsed()),
           static_cast<int>(v.GetReceivedBytes()));
    // The listener hears of the login first; singer, private microphones and users follow, since
    // they belong to a room it must already know.
    if (l)
        l->onLoginRoom(0, 0, std::string(), info, player);
    if (mic.currentSinger.playerIdx != 0 && l)
        l->onGetMic(0, std::string(), mic.GetSingerMicInfo());
    // Asks for the waiting list to be shown, which RecvRoomAllInfo filled earlier.
    mic.RefreshMicList();
    // The private microphones open in the room, by user id.
    for (const auto& open : d.PrivateMics()) {
        // The user record may be empty, so the item's id is set from the map key below and not
        // left to the record.
        UserRecord u;
        d.GetUserOrEmpty(u, open.first);
        Net::_tNetPrivateMicInfo item;
        MakePrivateMicItem(u, open.second, item);
        item.playerIdx = open.first;
        if (l)
            l->addPrivateVjMic(item, true);
    }
    // Takes ownership, so the vector is freed when the function ends. A missing vector gives an
    // empty list, and the login goes on without user rows.
    std::unique_ptr<std::vector<int32_t>> users(TakeUsers(v, true));
    const std::vector<int32_t> ids = users ? *users : std::vector<int32_t>();
    for (int32_t id : ids) {
        UserRecord u;
        // Rows are added with what is known now, perhaps just an id; the RoomUserCheck call below
        // follows once all rows exist.
        d.GetUserOrEmpty(u, id);
        Net::_tNetRoomUserInfo item;
        MakeRoomUserItem(u, item);
        if (l)
            l->addRoomUserListItem(item);
    }
    // Skipped for an empty room, where there are no ids to check.
    if (!ids.empty())
        RoomUserCheck(ids.data(), static_cast<int32_t>(ids.size()), 0, true);
    if (d.mySealId != -1 && l)
        l->getStampPlayerList(d.myUserId, d.mySealId);
    R().GetUserSeel(ids.empty() ? nullptr : const_cast<int32_t*>(ids.data()), static_cast<int>(ids.size()));
    ReplaySpeakers();
    StartLogicTimer(kTimerMachineUsage, 30, false, false);
    // A practice room lets guests chat at once and stops the timer. Other rooms start with guest
    // chat off and start the 180 timer.
    if (info.roomType == Net::kPracticeRoom) {
        d.guestChatAllowed = true;
        StopLogicTimer(kTimerGuestChat);
    } else {
        d.guestChatAllowed = false;
        StartLogicTimer(kTimerGuestChat, 180, true, false);
    }
    StopLogicTimer(kTimerRoomList);
    CTransactionStore::GetInstance().ParkedListRelease();
    // The kept runway banners and the room's A/V servers, after this run.
    Steps after;
    // Queued as a transaction of its own, so both steps run after this one has finished.
    // RoomLoginAvServers empties the server lists that RecvRoomAllInfo filled.
    after.call(&rest::GiftRunway, View::Listener).call(&rest::RoomLoginAvServers, View::Listener);
    if (CTransactionAdd* t = after.build())
        CTransactionStore::GetInstance().Submit(t);
}

void RoomRecordReply(CBaseTransaction& v, const reply::RoomInfo& reply, CParamManage* own) {
    if (v.GetState() != kStepWoken)
        return;
    const int32_t ret = reply.result;
    const wk::RoomInfo r = reply.room.value_or(wk::RoomInfo{});
    // Without an own block the reply's id is taken as expected and the reply is accepted.
    const int32_t room = own ? own->ReadInt() : r.idx;
    // Compared ahead of the result, so a failure for another room does not end this request.
    if (r.idx != room) {
        v.WaitAgain();
        return;
    }
    if (ret != 0) {
        v.SetResult(ret);
        return;
    }
    CMngData& d = D();
    RoomRecord rec;
    // The stored record is the base, because fields this reply does not carry, such as the panel
    // text and the private microphone flag, have to survive.
    d.GetRoomOrEmpty(rec, room);
    rec.idx = r.idx;
    rec.hallid = r.hallid;
    // strnlen limits reading to the source field, which may lack a NUL, and n - 1 limits writing.
    // A full 32-byte source copied into a 20-byte field gives 19 characters and a NUL.
    auto copy = [](char* to, size_t n, const char* from, size_t m) {
        std::memset(to, 0, n);
        std::memcpy(to, from, std::min(n - 1, strnlen(from, m)));
    };
    copy(rec.name, sizeof(rec.name), r.name, sizeof(r.name));
    rec.pwdflag = r.pwdflag;
    rec.type = r.type;
    rec.state = r.state;
    rec.masterid = r.masterid;
    rec.maxusernum = r.maxusernum;
    copy(rec.introduce, sizeof(rec.introduce), r.introduce, sizeof(r.introduce));
    copy(rec.ip, sizeof(rec.ip), r.ip, sizeof(r.ip));
    rec.port = r.port;
    copy(rec.content, sizeof(rec.content), r.content, sizeof(r.content));
    copy(rec.logo, sizeof(rec.logo), r.logo, sizeof(r.logo));
    rec.chatflag = r.chatflag;
    rec.inoutflag = r.inoutflag;
    rec.useronlyflag = r.useronlyflag;
    rec.closeflag = r.closeflag;
    copy(rec.ip2, sizeof(rec.ip2), r.second_ip, sizeof(r.second_ip));
    rec.isKtv = r.is_ktv;
    rec.showGame = r.show_game;
    copy(rec.avConfig, sizeof(rec.avConfig), r.avconfig, sizeof(r.avconfig));
    copy(rec.mobileIp, sizeof(rec.mobileIp), r.mobile_ip, sizeof(r.mobile_ip));
    d.SetRoom(rec);
}

void PanelInfoReply(CBaseTransaction& v, const reply::PanelInfo& r, CParamManage*) {
    const int32_t result = r.result;
    // On failure the stored record stays as it was and the listener gets no update.
    if (result != 0) {
        v.SetResult(result);
        LOG_AT(LOG_ERROR, "re get room panel error code is %d.", result);
        return;
    }
    const wk::RoomPanelInfo panel = r.panel.value_or(wk::RoomPanelInfo{});
    CMngData& d = D();
    RoomRecord rec;
    // The reply is applied to the current room; the other fields of its record are kept.
    d.GetRoomOrEmpty(rec, d.roomId);
    rec.idx = d.roomId;
    rec.pwdflag = panel.pwdflag;
    rec.inoutflag = panel.inoutflag;
    // The name is copied at full field width and its last byte then forced to NUL, in case the
    // source fills the field.
    std::memcpy(rec.name, panel.name, sizeof(rec.name));
    rec.name[sizeof(rec.name) - 1] = 0;
    // The rest of the field is zeroed before the shorter notice is copied in, and the notice's
    // last byte is overwritten with NUL.
    std::memset(rec.content, 0, sizeof(rec.content));
    std::memcpy(rec.content, panel.notice, sizeof(panel.notice));
    rec.content[sizeof(panel.notice) - 1] = 0;
    rec.chatflag = panel.chatflag;
    std::memset(rec.panelText, 0, sizeof(rec.panelText));
    std::memcpy(rec.panelText, panel.salutatory, sizeof(rec.panelText) - 1);
    rec.privateMicFlag = panel.privatemicflag;
    // No byte of the panel is known to carry the get-mic and on-mic switches:
    // the record keeps those it had (the switch notices keep them current).
    d.SetRoom(rec);
    LOG_AT(LOG_INFO, "CRoom::SetPanelInfo");
    // The password is stored just when the flag says the room has one. Its length is measured with
    // a bound because it may fill the field without a NUL.
    if (panel.pwdflag == 1)
        d.SetRoomPassword(d.roomId, panel.pwd, static_cast<int>(strnlen(panel.pwd, sizeof(panel.pwd))));
    Net::_tNetRoomInfo info;
    // A room whose record cannot be turned into list info is stored but not shown.
    if (MakeRoomInfo(rec, info))
        if (Net::INetListener* l = L())
            l->updateRoomListItem(info);
    LOG_AT(LOG_INFO, "updata room info for new panel info,get mic:%d,on mic:%d", info.getMicSwitch,
           info.onMicSwitch);
    if (info.roomIdx <= 0)
        LOG_AT(LOG_ERROR, "updata room error for panel");
}

// Waits until a reply names the user in the own block, as the kick report does for the kicked
// user. Without a block the expected id is 0.
void ReplyWaitForId(CBaseTransaction& v, const reply::User& r, CParamManage* own) {
    if (v.GetState() != kStepWoken)
        return;
    const int32_t user = r.user;
    const int32_t expected = own ? own->ReadInt() : 0;
    if (user != expected)
        v.WaitAgain();
}

namespace {

// Updates the singer in COnMic; onMicListener then reports from there, so this step must come
// first for the same notice.
void onMicNet(CBaseTransaction&, const reply::OnMic& r) {
    const wk::WaitMicInfo& e = r.mic;
    LOG_AT(LOG_INFO, "RecvOnMicNotice %d", e.idx);
    COnMic& mic = COnMic::GetInstance();
    if (e.idx != 0)
        mic.SetSinger(e);
    else
        mic.SetNoSinger();
}

void onMicListener(CBaseTransaction&, const reply::OnMic& r) {
    const wk::WaitMicInfo& e = r.mic;
    // Whoever gets the microphone leaves the waiting list. The list is fetched again just if he
    // was in it.
    if (D().EraseWaitMic(e.idx))
        R().GetWaitMicList();
    if (Net::INetListener* l = L())
        l->onGetMic(0, std::string(), COnMic::GetInstance().GetSingerMicInfo());
    LOG_AT(LOG_INFO, "%d on ready mic", e.idx);
}

void scoreResult(CBaseTransaction& v, const reply::ScoreResult& r) {
    const int32_t singer = r.singer;
    const int32_t second = r.second;
    const int32_t exp = r.exp;
    const int32_t silver = r.silver;
    Net::_tNetSingScore score;
    // A result without scores keeps the values the score object starts with, and is still
    // reported.
    if (r.score)
        std::memcpy(score.values, r.score->values, sizeof(score.values));
    COnMic& mic = COnMic::GetInstance();
    // Recorded before the order list is built further down, so that the list can take the finished
    // song into account.
    mic.SetLastSong(singer, exp, silver, score.values);
    if (Net::INetListener* l = L())
        l->giveupMic(singer, exp, silver, score);
    LOG_AT(LOG_INFO, "player:%d,ep:%d,silver:%d", singer, exp, silver);
    std::vector<Net::_tNetRoomPanelMicOrderInfo> list;
    mic.BuildMicOrderList(list);
    ReportMicOrderList(list);
    CMngData& d = D();
    if (singer == d.myUserId || second == d.myUserId) {
        UserRecord rec;
        if (d.GetUser(rec, singer)) {
            rec.data.dataInt1 += exp;     // the singer's experience
            rec.extraBlock[1] += silver;  // the silver balance
            d.SetUser(rec);
        }
        // This step is taken off first, then my-record refresh is pushed in its place. The refresh
        // hook may be unset, in which case nothing follows.
        v.PopStep();
        if (StepHandler h = GetLobbyFlowSteps().myRecordRefresh)
            v.PushCall(h, View::Listener, nullptr);
    }
}

void waitMicList(CBaseTransaction&, const reply::Ids& r) {
    CMngData& d = D();
    // The reply replaces the whole list, so the walk starts over before the list is reported.
    d.waitMicIds = r.ids.records();
    d.waitMicWalk = 0;
    COnMic::GetInstance().ReportMicList();
}

void updateSong(CBaseTransaction&, CParamManage*) {
    if (Net::INetListener* l = L())
        l->updateSong();
}

// The name's bytes with a NUL behind them.
std::vector<char> TopScoreName(const reply::TopScore& r) {
    // One byte more than the name, all zero, so the text ends in NUL even if the reply's bytes do
    // not.
    std::vector<char> name(static_cast<size_t>(r.name.count) + 1, 0);
    if (r.name.count)
        std::memcpy(name.data(), r.name.data, static_cast<size_t>(r.name.count));
    return name;
}

void topScoreReport(CBaseTransaction&, const reply::TopScore& r) {
    const int32_t count = r.count;
    const int32_t top = r.top;
    const std::vector<char> name = TopScoreName(r);
    // The length passed on counts the NUL: "abc" gives 4 here, while topScoreStore passes 3. A NUL
    // inside the bytes ends the name early.
    if (Net::INetListener* l = L())
        l->onTopMusicScore(count, top, name.data(), static_cast<int32_t>(strnlen(name.data(), name.size())) + 1);
}

void topScoreStore(CBaseTransaction&, const reply::TopScore& r) {
    const int32_t count = r.count;
    const int32_t top = r.top;
    const std::vector<char> name = TopScoreName(r);
    // With user id 0 nobody is logged in, and there is no score of mine to keep.
    if (D().myUserId != 0)
        D().SetMyTopScore(count, top, name.data(), static_cast<int>(strnlen(name.data(), name.size())));
}

void powerChange(CBaseTransaction&, CParamManage*) {
    if (Net::INetListener* l = L())
        l->_changePower();
}

}  // namespace

}  // namespace room

// Binds handler ids to the functions above. ROOM_REPLY is for handlers that take a decoded reply,
// ROOM_KIND for those that also take a reply kind and the own block, ROOM_STEP for plain steps.
// Ids in pairs, such as OnOnMic_Net and OnOnMic_Listener, serve one notice in two steps, storing
// and reporting.
void room::RegisterRoomHandlers() {
    using namespace room;
#define ROOM_REPLY(id, fn) SetReplyHandler<HandlerId::id, fn>()
#define ROOM_KIND(id, kind, fn) SetKindHandler<HandlerId::id, kind, fn>()
#define ROOM_WAIT(id, kind, fn) SetWaitHandler<HandlerId::id, kind, fn>()
#define ROOM_STEP(id, fn) SetStepHandler<HandlerId::id>(fn)
    ROOM_KIND(OnEnterRoom, kReplyEnterRoom, EnterRoomReply);
    ROOM_REPLY(OnRoomPlayerEnter_First, recvEnterRoomNotice);
    ROOM_REPLY(OnRoomPlayerEnter_Second, recvEnterRoomGetUserSeel);
    ROOM_REPLY(OnRoomPlayerLeave, playerLeave);
    ROOM_KIND(OnRoomPlayerLeave_78, kReplyRoomPlayerLeave, OwnLeaveWait);
    ROOM_KIND(OnRoomPlayerLeave_80, kReplyRoomPlayerLeft, ReplyWaitForId);
    ROOM_REPLY(OnKickSomeOneNotice, kickOutNotice);
    ROOM_REPLY(OnGmIdxNotice, gmNotice);
    ROOM_KIND(OnGetRoomPanelInfo, kReplyRoomPanelInfo, PanelInfoReply);
    ROOM_REPLY(OnOnMic_Net, onMicNet);
    ROOM_REPLY(OnOnMic_Listener, onMicListener);
    ROOM_REPLY(OnRoomScoreResult, scoreResult);
    ROOM_REPLY(OnGetWaitMicList, waitMicList);
    ROOM_STEP(OnUpdateSong, &updateSong);
    ROOM_REPLY(OnTopMusicScore_Listener, topScoreReport);
    ROOM_REPLY(OnTopMusicScore_Net, topScoreStore);
    ROOM_STEP(OnRoomEvent1114, &powerChange);
    RegisterRoomManageHandlers();
#undef ROOM_REPLY
#undef ROOM_KIND
#undef ROOM_WAIT
#undef ROOM_STEP
}

namespace {

using namespace room;

// A lost room tunnel ends the room stay through the room-exit report.
const bool g_roomExitWired = [] {
    // Runs during static initialisation, when the program or library is loaded, so the handlers
    // are in place without an explicit call.
    RegisterRoomHandlers();
    GetLobbyFlowSteps().roomLogoutEnd = &RoomExitReport;
    return true;
}();

}  // namespace

namespace rest {

using namespace lobby::detail;

namespace {

// Game and loss events are passed on just while the room login holds its token; the handlers below
// return early otherwise.
bool TokenRoom() { return GetRequestInstance().IsTokenLoginRoom(); }

// The fields of a statistics text.
struct Statistics {
    int8_t down = 0, total = 0, up = 0;
    int32_t delay = 0;
    int8_t cpu = 0, cpuGame = 0;
    int32_t memory = 0;
    int8_t memoryGame = 0, memoryTotal = 0;
};

// Reads pairs of a letter and a number closed by a space. "D5 U12 N80 " gives down 5, up 12, delay
// 80. Fields whose letter is absent stay 0, and a repeated letter takes the later value.
Statistics Parse(const std::string& text) {
    Statistics s;
    size_t i = 0;
    while (i < text.size()) {
        const char letter = text[i++];
        // strchr also matches the terminating NUL of its letter list, so a zero byte in the text
        // is excluded separately.
        if (!std::strchr("DAUNCcRrL", letter) || letter == 0)
            continue;
        size_t j = i;
        long value = 0;
        while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) {
            value = value * 10 + (text[j] - '0');
            if (value > 0x7fffffff)
                value = 0x7fffffff;
            ++j;
        }
        // A number counts only if it has a digit and a space right behind it. In "D5 U12" without
        // a final space, up becomes 0.
        if (j == i || j >= text.size() || text[j] != ' ')
            value = 0;
        // Goes on at the character that stopped the number; a space or unknown character there is
        // skipped by the next round.
        i = j;
        switch (letter) {
            case 'D': s.down = static_cast<int8_t>(value); break;
            case 'A': s.total = static_cast<int8_t>(value); break;
            case 'U': s.up = static_cast<int8_t>(value); break;
            case 'N': s.delay = static_cast<int32_t>(value); break;
            case 'C': s.cpu = static_cast<int8_t>(value); break;
            case 'c': s.cpuGame = static_cast<int8_t>(value); break;
            case 'R': s.memory = static_cast<int32_t>(value); break;
            case 'r': s.memoryGame = static_cast<int8_t>(value); break;
            case 'L': s.memoryTotal = static_cast<int8_t>(value); break;
        }
    }
    return s;
}

void StatisticsStep(CBaseTransaction&, const reply::Statistics& r) {
    const uint8_t direction = static_cast<uint8_t>(r.direction);
    const int32_t user = r.user;
    const std::string text = r.text.str();
    const Statistics s = Parse(text);
    char line[1024] = {};
    Net::INetListener* l = L();
    // Direction 0 reports the download side and passes its level as third argument, direction 1
    // the upload side as second; the unused side is 0. For another direction the line stays empty
    // and is just logged.
    if (direction == 0) {
        std::snprintf(line, sizeof(line),
                      "下行丢包率:%d%% 总丢包率:%d%% 网络速度:%d毫秒数\r\nCPU使用量:%d%% CPU游戏占用量:%d%% "
                      "内存大小:%dMb 内存游戏使用:%d%% 内存总消耗:%d%%",
                      s.down, s.total, s.delay, s.cpu, s.cpuGame, s.memory, s.memoryGame, s.memoryTotal);
        if (l)
            l->netStatisticsMsg(user, 0, LossLevel(s.down), line);
    } else if (direction == 1) {
        // Kept before the listener is looked up, so the last upload loss is known even with no
        // listener.
        D().lastLossRate = s.up;
        std::snprintf(line, sizeof(line),
                      "上行丢包率:%d%% 网络速度:%d毫秒数\r\nCPU使用量:%d%% CPU游戏占用量:%d%% 内存大小:%dMb "
                      "内存游戏使用:%d%% 内存总消耗:%d%%",
                      s.up, s.delay, s.cpu, s.cpuGame, s.memory, s.memoryGame, s.memoryTotal);
        if (l)
            l->netStatisticsMsg(user, LossLevel(s.up), 0, line);
    }
    LOG_AT(LOG_INFO, "singgr mic and net info, player idx:%d, info:%s", user, line);
}

void LossRate(CBaseTransaction&, const reply::LossRate& r) {
    const int32_t user = r.user;
    const int32_t rate = r.rate;
    if (!TokenRoom())
        return;
    if (Net::INetListener* l = L())
        l->broadcastLossRate(user, rate);
}

// Both groups of the A/V address notice: {byte count, texts, short port}.
void AvAddress(CBaseTransaction&, const reply::AvAddresses& r) {
    const std::vector<std::string>* groups[2] = {&r.telcom, &r.netcom};
    const uint16_t ports[2] = {static_cast<uint16_t>(r.telcomPort), static_cast<uint16_t>(r.netcomPort)};
    // If either port is missing the whole notice is ignored, and both lists keep the servers they
    // had.
    if (ports[0] == 0 || ports[1] == 0)
        return;
    CMngData& d = D();
    std::vector<wk::AvServerEntry>* lists[2] = {&d.avServers1, &d.avServers2};
    for (int g = 0; g < 2; ++g) {
        lists[g]->clear();
        for (const std::string& a : *groups[g]) {
            wk::AvServerEntry e{};
            CopyField(e.address, sizeof(e.address), a.c_str(), 19);
            e.port = ports[g];
            lists[g]->push_back(e);
        }
    }
    const std::vector<wk::AvServerEntry>* chosen = nullptr;
    // Net types 0, 1 and 3 use the first list, type 2 the second. For another type nothing is
    // chosen, and the listener receives an empty list.
    switch (d.EffectiveNetType()) {
        case 0:
        case 1:
        case 3: chosen = &d.avServers1; break;
        case 2: chosen = &d.avServers2; break;
        default: break;
    }
    std::vector<Net::_tNetAvServerInfo> record;
    if (chosen)
        for (const wk::AvServerEntry& e : *chosen) {
            Net::_tNetAvServerInfo s;
            s.address = FieldText(e.address);
            s.port = e.port;
            record.push_back(s);
        }
    if (Net::INetListener* l = L())
        l->_onUpdateAVIpAndPort(record);
}

// A cast without a copy: the pointer refers to the reply's own bytes and must not be kept beyond
// them.
const uint8_t* DiceBytes(const BytesField& b) { return reinterpret_cast<const uint8_t*>(b.data); }

void DiceStart(CBaseTransaction&, const reply::Dice& r) {
    const int32_t n = r.dice.count;
    const uint8_t* dice = DiceBytes(r.dice);
    if (!TokenRoom())
        return;
    if (Net::INetListener* l = L())
        l->onDiceStart(n, dice);
}

void DiceNotice(CBaseTransaction&, const reply::DiceNotice& r) {
    const int32_t user = r.user;
    const int32_t n = r.dice.count;
    const uint8_t* dice = DiceBytes(r.dice);
    if (!TokenRoom())
        return;
    if (Net::INetListener* l = L())
        l->onDiceNotice(user, n, dice);
}

void DiceTimes(CBaseTransaction&, const reply::DiceTimes& r) {
    const int32_t user = r.user;
    const int32_t times = r.times;
    if (!TokenRoom())
        return;
    if (Net::INetListener* l = L())
        l->onDiceTimes(user, times);
}

// The game-state text is passed on before the room login is complete too.
void GameInfo(CBaseTransaction&, const reply::GameInfo& r) {
    const int32_t value = r.value;
    const std::string text = r.text.text();
    if (Net::INetListener* l = L())
        l->onRecvGameInfo(value, text.c_str(), static_cast<int32_t>(text.size()));
}

void RoomGameReward(CBaseTransaction&, const reply::RoomGameReward& r) {
    const int32_t game = r.game;
    const int32_t user = r.user;
    const int32_t reward = r.reward;
    if (!TokenRoom())
        return;
    UserRecord known;
    D().GetUserOrEmpty(known, user);  // read, as the room does, but not passed on
    const std::string name = r.name.text();
    if (Net::INetListener* l = L())
        l->broadcastRoomGameReward(game, user, name.c_str(), static_cast<int32_t>(name.size()), reward);
}

void KtvRoomState(CBaseTransaction&, const reply::KtvRoomState& r) {
    const int32_t value = r.value;
    const int32_t state = r.state;
    if (!TokenRoom())
        return;
    const std::string text = r.text.text();
    if (Net::INetListener* l = L())
        l->onGetKtvRoomInfo(value, text.c_str(), static_cast<int32_t>(text.size()), state);
}

NW_ON_REPLY(OnRecvPcData, StatisticsStep);

NW_ON_REPLY(OnUpLossNotice, LossRate);

NW_ON_REPLY(OnAvServerAddress, AvAddress);

HandlerRegistrar a4(HandlerId::MachineUsageReport, &MachineReport);

NW_ON_REPLY(OnDiceStart, DiceStart);

NW_ON_REPLY(OnDiceNotice, DiceNotice);

NW_ON_REPLY(OnDiceTimes, DiceTimes);

NW_ON_REPLY(OnSendGameHandle, GameInfo);

NW_ON_REPLY(OnSeabedGameRoomResult, RoomGameReward);

NW_ON_REPLY(OnGetKtvRoomInfo, KtvRoomState);

}  // namespace

// A higher level means a better line: 10 still gives 3, 11 and 20 give 2, 21 gives 1.
int LossLevel(int rate) {
    if (rate <= 10)
        return 3;
    if (rate <= 20)
        return 2;
    return 1;
}

void RoomLoginAvServers(CBaseTransaction&, CParamManage*) {
    CMngData& d = D();
    Net::INetListener* l = L();
    const struct {
        std::vector<wk::AvServerEntry>* list;
        const char* name;
    } lines[2] = {{&d.avServers1, "电信%d"}, {&d.avServers2, "网通%d"}};
    for (const auto& line : lines) {
        // Numbering starts again for each list, so two and one servers are named 电信1, 电信2 and 网通1.
        int number = 0;
        for (const wk::AvServerEntry& e : *line.list) {
            char name[32];
            std::snprintf(name, sizeof(name), line.name, ++number);
            const std::string address = FieldText(e.address);
            if (l)
                l->addAvServer(address, e.port, name);
        }
        // Emptied even without a listener, so the same servers are not handed over again by a
        // later run.
        line.list->clear();
    }
}

void MachineReport(CBaseTransaction&, CParamManage*) {
    CMngData& d = D();
    const CMachineInfo& m = GetMachineInfo();
    Net::_tNetMachineReport report;
    report.playerIdx = d.myUserId;
    report.roomIdx = d.roomId;
    report.machineByte1 = m.processorUsage;
    report.machineByte2 = m.spareUsage;
    report.machineValue = static_cast<int32_t>(m.memoryTotal);
    report.machineByte3 = static_cast<uint8_t>(m.memoryLoad);
    report.machineByte4 = m.spare;
    // A changed machine text is sent in one report and the flag cleared; the reports after it
    // carry the current CPU and memory use instead.
    if (d.machineChanged) {
        report.text = FieldText(d.machineText);
        d.machineChanged = 0;
    } else {
        char line[128];
        std::snprintf(line, sizeof(line), "cpu使用:%d%% | 内存使用:%d%%", m.processorUsage,
                      static_cast<int>(m.memoryLoad));
        report.text = line;
    }
    if (Net::INetListener* l = L())
        l->setMissionReward(report);
}

namespace {

void CountReport(CBaseTransaction&, const reply::Number& r) {
    if (Net::INetListener* l = L())
        l->onRecvFlowerCount(r.value);
}

void CountStore(CBaseTransaction&, const reply::Number& r) { D().SetMyFlowerCount(r.value); }

void CountNotice(CBaseTransaction&, const reply::Number& r) {
    // This is a copy of my record, so the new count has to be written back with SetUser before it
    // takes effect in the store.
    UserRecord me = Me();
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

NW_ON_REPLY(OnRecvFlowerCount_Listener, CountReport);

NW_ON_REPLY(OnRecvFlowerCount_Net, CountStore);

NW_ON_REPLY(OnRecvFlowerCountNotice, CountNotice);

NW_ON_STEP(OnRoomEvent1113, &GiftChanged);

}  // namespace

}  // namespace rest

}  // namespace ac
