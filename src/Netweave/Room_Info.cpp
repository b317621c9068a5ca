// The room settings: the settings panel and the notice texts (one request per
// changed value, one answer once every reply is in), forbidding room chat,
// the room's new owner, the role counts, and the reports of room users whose
// records arrived.
#include "Access.h"
#include "RoomObjects.h"

#include "DebugOut.h"
#include "GameApp.h"
#include "MngStr.h"
#include "NetRecords.h"
#include "Wirekit/RequestBase.h"
#include "base/Log.h"

#include <cstdlib>
#include <cstring>

namespace ac {

namespace {

// Wire text may fill its array with no terminator, so the length is capped by the field size: a
// full 10-byte field gives 10 characters and no read past its end.
std::string Text(const char* f, size_t n) { return std::string(f, strnlen(f, n)); }

// Builds the listener's form of a room from the stored record. The index is set after the lookup,
// so the result names the requested room even when nothing was stored for it, and out is replaced
// whole so no value of an earlier edit survives.
void StoredRoom(int32_t room, Net::_tNetRoomInfo& out) {
    RoomRecord rec;
    D().GetRoomOrEmpty(rec, room);
    rec.idx = room;
    out = Net::_tNetRoomInfo();
    MakeRoomInfo(rec, out);
}

// The edited switch differs from the stored one (stored exactly 1 means on).
bool Differs(uint8_t edited, int32_t stored) { return edited != (stored == 1 ? 1 : 0); }

// The role room and role code are kept as decimal text. atoi gives 0 for an empty field, so a user
// without a role room compares as room 0.
int32_t RoleRoomOf(const UserRecord& u) {
    return std::atoi(Text(u.data.roleRoomText, sizeof(u.data.roleRoomText)).c_str());
}
int32_t RoleCodeOf(const UserRecord& u) {
    return std::atoi(Text(u.data.roleCodeText, sizeof(u.data.roleCodeText)).c_str());
}

// The field is cleared first and at most size - 1 characters are copied, so the last byte stays
// zero. An 8-byte field given "123456789" keeps "1234567".
void SetField(char* field, size_t size, const std::string& value) {
    std::memset(field, 0, size);
    std::strncpy(field, value.c_str(), size - 1);
}

// The first test is a range, so it rests on the numeric order of the role constants: a code
// numbered between owner and assistant counts as a manager. Crown and family head are tested one
// by one.
bool IsManagerRole(int32_t power) {
    return (power >= kRoleOwner && power <= kRoleAssistant) || power == kRoleCrown || power == kRoleFamilyHead;
}

}  // namespace

CRoomInfo& CRoomInfo::GetInstance() {
    static CRoomInfo info;
    return info;
}

// The message owns its block, and this is where it ends: it is freed after Handle returns, also
// when Handle rejects the number. No handler may keep a pointer into it. Messages posted without a
// payload carry 0 and have nothing to free.
void CRoomInfo::OnMsg(int n, intptr_t data) {
    Handle(n, data);
    if (data)
        CParamManage::FreeBlock(reinterpret_cast<uint8_t*>(data));
}

void CRoomInfo::PostCommand2(int32_t a, int32_t b, int32_t c) {
    RoomMsgBlock().Int(a).Int(b).Int(c).Post(kTargetRoomInfo, 2);
}
void CRoomInfo::PostForbidRoomChat(int32_t user) { RoomMsgBlock().Int(user).Post(kTargetRoomInfo, 6); }
void CRoomInfo::PostRecvRoomInfo(int ownerId) { RoomMsgBlock().Int(ownerId).Post(kTargetRoomInfo, 0); }
// A failure is posted as the code alone, so the handler of message 7 has to test the result before
// it reads a user or a flag. A null setting with result 0 goes out as user 0, flag 0.
void CRoomInfo::PostRecvRoomSetting(int ret, const wk::IdxFlag* setting) {
    RoomMsgBlock b;
    if (ret == 0)
        b.Int(0).Int(setting ? setting->idx : 0).Byte(setting ? setting->flag : 0);
    else
        b.Int(ret);
    b.Post(kTargetRoomInfo, 7);
}

// Counts the codes 1, 8, 4 and 5; other roles leave the four counts as they are.
void CRoomInfo::IncRoleCount(int role) {
    switch (role) {
        case 1: ++ownerCount; break;
        case 8: ++deputyCount; break;
        case 4: ++adminCount; break;
        case 5: ++assistantCount; break;
        default: break;
    }
}

// Mirrors IncRoleCount code for code. A role handled in one switch but not in the other would make
// its count drift with each change.
void CRoomInfo::DecRoleCount(int role) {
    switch (role) {
        case 1: --ownerCount; break;
        case 8: --deputyCount; break;
        case 4: --adminCount; break;
        case 5: --assistantCount; break;
        default: break;
    }
}

// Unknown numbers give -1 before anything is read. Handled ones give 0 even when the action
// failed, because failures go to the listener and not to the caller. Each case must read the
// fields in the order they were written, since the block carries no field names.
int CRoomInfo::Handle(int n, intptr_t data) {
    if (n < 0 || n > 8 || n == 4)
        return -1;
    RoomMsgReader in(data);
    Net::INetListener* l = L();
    CMngData& d = D();
    switch (n) {
        case 0: {
            const int32_t owner = in.Int();
            const int32_t room = d.roomId;
            // The old owner loses the room.
            d.RestartUserWalk();
            // Matches are collected during the walk and written back after it, so that SetUser
            // does not change the user store while NextUser is still stepping through it.
            UserRecord u;
            std::vector<UserRecord> changed;
            while (d.NextUser(u)) {
                if (RoleCodeOf(u) == 1 && RoleRoomOf(u) == room)
                    changed.push_back(u);
            }
            // This also clears the new owner if he was already stored as owner here; the steps
            // below then give him the role again and put him back on the manage list.
            for (UserRecord& old : changed) {
                std::memset(old.data.roleRoomText, 0, sizeof(old.data.roleRoomText));
                std::memset(old.data.roleRoomName, 0, sizeof(old.data.roleRoomName));
                SetField(old.data.roleCodeText, sizeof(old.data.roleCodeText), "0");
                d.SetUser(old);
                Net::_tNetPlayerInfo player;
                MakePlayerInfo(old, player);
                if (l)
                    l->updatePlayerInfo(player);
                if (old.roomIdx == room && l)
                    l->deleteRoomManageListItem(old.data.userIdx);
            }
            UserRecord neo;
            // Without a record for the new owner there is nothing to fill in, but the former owner
            // has already lost the role by this point.
            if (!d.GetUser(neo, owner))
                break;
            UserRecord mine;
            if (d.GetUser(mine, d.myUserId) && RoleRoomOf(mine) == room)
                RoomUserCheck(&owner, 1, 2, false);
            SetField(neo.data.roleRoomText, sizeof(neo.data.roleRoomText), std::to_string(room));
            SetField(neo.data.roleCodeText, sizeof(neo.data.roleCodeText), "1");
            RoomRecord rec;
            d.GetRoomOrEmpty(rec, room);
            std::memset(neo.data.roleRoomName, 0, sizeof(neo.data.roleRoomName));
            std::memcpy(neo.data.roleRoomName, rec.name, strnlen(rec.name, 49));
            d.SetUser(neo);
            Net::_tNetPlayerInfo player;
            MakePlayerInfo(neo, player);
            if (l)
                l->updatePlayerInfo(player);
            // The manage list gets a row only for an owner who is present in this room; one who is
            // elsewhere just has his record and player info updated.
            if (neo.roomIdx == room && l) {
                Net::_tNetRoomUserInfo item;
                MakeRoomManageItem(neo, item);
                l->addRoomManageListItem(item);
            }
            break;
        }
        case 1: {
            const int32_t room = d.roomId;
            if (R().GetRoomInfo(room, 1, &room) != 0)
                AssertThings();
            break;
        }
        case 2:
            in.Int();
            in.Int();
            in.Int();
            break;
        case 3: break;
        case 5: {
            in.Int();
            const int32_t count = in.Int();
            // The announced length is capped by what the block still holds: a count of 5000 with
            // 300 bytes left gives 300 bytes. A zero or negative count gives an empty picture.
            std::vector<char> bytes(count > 0 ? std::min<uint32_t>(static_cast<uint32_t>(count), in.Left()) : 0);
            in.Raw(bytes.data(), bytes.size());
            if (R().SetRoomLogo(d.roomId, bytes.data(), static_cast<int>(bytes.size())) != 0 && l)
                l->onUploadRoomPic(1, RoomText(92));
            break;
        }
        case 6: {
            const int32_t user = in.Int();
            if (R().RoomForbidenSomeOne(user, 1) != 0) {
                if (l)
                    l->onForbidRoomChat(1, RoomText(108), user, std::string());
            } else {
                // The id is remembered until message 7 brings the answer, which is how that case
                // tells my own request from one made by somebody else.
                d.moderationIds.push_back(user);
            }
            break;
        }
        case 7: {
            const int32_t result = in.Int();
            // The failure block ends after the code, so no user can be read and the listener gets
            // 0 for him.
            if (result != 0) {
                if (l)
                    l->onForbidRoomChat(1, RoomText(result), 0, std::string());
                break;
            }
            const int32_t user = in.Int();
            in.Byte();
            CMngStr::GetInstance().targetId = user;
            // Only the client that asked finds the id in its list and gets this answer. The
            // broadcast below does not depend on it.
            if (RemoveListId(d.moderationIds, user) && l)
                l->onForbidRoomChat(0, RoomText(109), user, std::string());
            UserRecord u;
            d.GetUserOrEmpty(u, user);
            if (l)
                l->broadcastForbidRoomChat(user, Text(u.data.nickName, sizeof(u.data.nickName)));
            break;
        }
        case 8: {
            const int32_t a = in.Int();
            const int32_t b = in.Int();
            UserRecord mine;
            d.GetUserOrEmpty(mine, d.myUserId);
            if (d.roomId != RoleRoomOf(mine) && l)
                l->onSetRoomPlayerPermissions(0, std::string(), RoomText(143), a, b, kRoleMember);
            break;
        }
    }
    return 0;
}

// Starts from the stored room and lays the panel's values over it, so fields the panel does not
// edit keep their stored value. While replies are still due, editedRoom is left alone because
// Finish will report it; SendSettings is called even then, since it gives the refusal.
void CRoomInfo::ApplyRoomSetting(int32_t room, const std::string& name, char pwdFlag, const std::string& pwd,
                                 const Net::_tNetRoomSwitches& switches) {
    if (outstanding == 0) {
        StoredRoom(room, editedRoom);
        editedRoom.roomName = name;
        editedRoom.hasPassword = static_cast<uint8_t>(pwdFlag);
        editedRoom.password = pwd;
        editedPassword_ = pwd;
        editedRoom.getMicSwitch = switches.getMicSwitch;
        editedRoom.onMicSwitch = switches.onMicSwitch;
        editedRoom.inOutSwitch = switches.inOutSwitch;
        editedRoom.userOnlySwitch = switches.userOnlySwitch;
        editedRoom.closeSwitch = switches.closeSwitch;
        editedRoom.chatSwitch = switches.chatSwitch;
        editedRoom.privateMicSwitch = switches.privateMicSwitch;
    }
    SendSettings();
}

// Compares the edited room with the stored one and sends a request for each difference. A new name
// plus a changed chat switch, both queued, leaves outstanding at 2, and the listener is answered
// when the second reply brings it to 0.
void CRoomInfo::SendSettings() {
    CMngData& d = D();
    if (outstanding != 0) {
        Net::_tNetRoomInfo stored;
        StoredRoom(d.roomId, stored);
        if (Net::INetListener* l = L())
            l->onSetRoomInfo(1, RoomText(86), stored);
        return;
    }
    const int32_t id = editedRoom.roomIdx;
    const int32_t my = d.roomId;
    RoomRecord rec;
    d.GetRoomOrEmpty(rec, id);
    rec.idx = id;
    // Only a request that was queued is waited for.
    auto sent = [this](int rc) {
        if (rc == 0)
            ++outstanding;
        else
            AssertThings();
    };
    const Net::_tNetRoomInfo& e = editedRoom;
    if (e.roomName != Text(rec.name, sizeof(rec.name))) {
        LOG_AT(LOG_INFO, "set name(%s) of room:%d", e.roomName.c_str(), id);
        sent(R().ModifyRoomName(my, e.roomName.c_str(), static_cast<int>(e.roomName.size())));
    }
    // Removing the password is requested only if the stored room has one; a room already open
    // sends nothing.
    if (e.hasPassword == 0 && rec.pwdflag == 1) {
        LOG_AT(LOG_INFO, "set no pwd of room:%d", id);
        sent(R().SetRoomPassword(my, "", 0));
    }
    // The typed password is not compared with the stored one, so a non-empty one is sent even if
    // it is the same. With the flag on and the text empty nothing is sent, so other settings can
    // be changed without retyping it.
    if (e.hasPassword != 0 && !editedPassword_.empty()) {
        LOG_AT(LOG_INFO, "set pwd of room:%d", id);
        sent(R().SetRoomPassword(my, editedPassword_.c_str(), static_cast<int>(editedPassword_.size())));
    }
    if (Differs(e.inOutSwitch, rec.inoutflag)) {
        LOG_AT(LOG_INFO, "set entry exit info(%d) of room:%d", e.inOutSwitch, id);
        sent(R().SetUserInOutSwitch(my, e.inOutSwitch != 0));
    }
    if (Differs(e.userOnlySwitch, rec.useronlyflag)) {
        LOG_AT(LOG_INFO, "set deny normal player(%d) of room:%d", e.userOnlySwitch, id);
        sent(R().SetRoomPrivate(my, e.userOnlySwitch != 0));
    }
    if (Differs(e.closeSwitch, rec.closeflag)) {
        LOG_AT(LOG_INFO, "set room state(%d) of room:%d", e.closeSwitch, id);
        sent(R().SetRoomSwitch(my, e.closeSwitch != 0));
    }
    if (Differs(e.chatSwitch, rec.chatflag)) {
        LOG_AT(LOG_INFO, "set room chat(%d) of room:%d", e.chatSwitch, id);
        sent(R().AllowRoomAllChat(my, e.chatSwitch != 0));
    }
    if (Differs(e.getMicSwitch, rec.getMicSwitch))
        sent(R().SetGetMicSwitch(my, e.getMicSwitch != 0));
    if (Differs(e.onMicSwitch, rec.onMicSwitch))
        sent(R().SetOnMicSwitch(my, e.onMicSwitch != 0));
    if (Differs(e.privateMicSwitch, rec.privateMicFlag))
        sent(R().OpenRoomPrivateMicFlag(e.privateMicSwitch != 0));
    failed = 0;
    // Nothing was queued, either because no value differed or because the requests were not
    // accepted. No reply will come to trigger Finish, so it is called here; otherwise the panel
    // would get no answer.
    if (outstanding == 0) {
        failed = 1;
        Finish(1, 88);
    }
}

// Shares outstanding, failed and editedRoom with ApplyRoomSetting, so a batch of one sort is
// refused while a batch of the other still waits for replies.
void CRoomInfo::ApplyRoomMsg(const std::string& notice, const std::string& greeting) {
    CMngData& d = D();
    if (outstanding != 0) {
        Net::_tNetRoomInfo stored;
        StoredRoom(d.roomId, stored);
        if (Net::INetListener* l = L())
            l->onSetRoomMsg(1, RoomText(89), stored);
        return;
    }
    StoredRoom(d.roomId, editedRoom);
    RoomRecord rec;
    d.GetRoomOrEmpty(rec, d.roomId);
    const std::string storedNotice = Text(rec.content, sizeof(rec.content));
    const std::string storedGreeting = Text(rec.panelText, sizeof(rec.panelText));
    editedRoom.content = notice;
    editedRoom.greeting = greeting;
    auto sent = [this](int rc) {
        if (rc == 0)
            ++outstanding;
        else
            AssertThings();
    };
    // An empty text means leave it as it is: it is skipped, not sent as a deletion.
    if (!notice.empty() && notice != storedNotice)
        sent(R().SetRoomAffiche(d.roomId, notice.c_str(), static_cast<int>(notice.size())));
    if (!greeting.empty() && greeting != storedGreeting)
        sent(R().SetRoomSalutatory(d.roomId, greeting.c_str(), static_cast<int>(greeting.size())));
    failed = 0;
    if (outstanding == 0) {
        failed = 1;
        Finish(2, 88);
    }
}

// Counts one reply off the batch. With three requests the first two replies return early and the
// third calls Finish, so the text shown comes from the code of the last reply. The guard keeps the
// count from going below zero.
void CRoomInfo::OnSettingReply(int kind, int code) {
    if (outstanding > 0)
        --outstanding;
    if (outstanding > 0)
        return;
    Finish(kind, code);
}

// After a failure the edited values are thrown away and the stored room is loaded again, so the
// panel goes back to the values on record. Without a failure the listener gets the edited values.
void CRoomInfo::Finish(int kind, int code) {
    if (failed == 1)
        StoredRoom(editedRoom.roomIdx, editedRoom);
    Net::INetListener* l = L();
    if (kind == 1) {
        if (l)
            l->onSetRoomInfo(failed, RoomText(code), editedRoom);
    } else if (kind == 2) {
        if (l)
            l->onSetRoomMsg(failed, RoomText(code), editedRoom);
    } else {
        AssertThings();
    }
}

// Code 10001 has a text of its own; the other failures share text 93.
void CRoomInfo::ReportUploadPic(int code) {
    Net::INetListener* l = L();
    if (!l)
        return;
    if (code == 0)
        l->onUploadRoomPic(0, RoomText(94));
    else if (code == 10001)
        l->onUploadRoomPic(1, RoomText(10001));
    else
        l->onUploadRoomPic(1, RoomText(93));
}

void OnRecvRoomUserInfo(int32_t, int32_t user, const UserRecord* record) {
    Net::INetListener* l = L();
    if (!l || !record)
        return;
    Net::_tNetRoomUserInfo item;
    MakeRoomUserItem(*record, item);
    l->updateRoomUserListItem(item);
    if (IsManagerRole(GetRoomPower(D().roomId, *record))) {
        Net::_tNetRoomUserInfo manager;
        MakeRoomManageItem(*record, manager);
        l->addRoomManageListItem(manager);
    }
    // The mic list takes its names from the user records, so the singer's late record means the
    // list has to be reported again. The test for 0 matters because a playerIdx of 0 stands for no
    // singer.
    if (user != 0 && user == COnMic::GetInstance().currentSinger.playerIdx)
        COnMic::GetInstance().ReportMicList();
    PrivateMicEntry mic;
    if (D().GetPrivateMic(user, mic)) {
        Net::_tNetPrivateMicInfo p;
        MakePrivateMicItem(*record, mic, p);
        l->updatePrivateVjMic(p);
    }
}

void OnRecvEnterRoomUserInfo(int32_t, int32_t, const UserRecord* record) {
    Net::INetListener* l = L();
    if (!l || !record)
        return;
    // A user who left while his record was being fetched is not brought
    // back into the room's lists by his late arrival.
    UserRecord now;
    CMngData& d = D();
    if (!d.GetUser(now, record->data.userIdx) || now.roomIdx != d.roomId || d.roomId == 0) {
        LOG_AT(LOG_INFO, "user %d left room %d before his record came", record->data.userIdx, d.roomId);
        return;
    }
    Net::_tNetPlayerInfo player;
    MakePlayerInfo(*record, player);
    l->playerEnterRoom(player);
    Net::_tNetRoomUserInfo item;
    MakeRoomUserItem(*record, item);
    // A role counts only in the room it belongs to. An assistant of room 7 who enters room 9 is
    // listed without a role, while special and crown users keep theirs in whatever room they
    // enter.
    if (RoleRoomOf(*record) != D().roomId && item.roomRole != kRoleSpecial && item.roomRole != kRoleCrown)
        item.roomRole = kRoleNone;
    l->updateRoomUserListItem(item);
    l->addRoomUserListItem(item);
    if (IsManagerRole(GetRoomPower(D().roomId, *record))) {
        Net::_tNetRoomUserInfo manager;
        MakeRoomManageItem(*record, manager);
        l->addRoomManageListItem(manager);
    }
}

}  // namespace ac
