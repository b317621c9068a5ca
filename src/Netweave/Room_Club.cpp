// The room's members, membership applications and black list; the
// registration of the three room objects; the bridge to the user-list check.
#include "Access.h"
#include "RoomObjects.h"

#include "DebugOut.h"
#include "GameApp.h"
#include "HandlerTable.h"
#include "MngStr.h"
#include "NetRecords.h"
#include "SharedSteps.h"
#include "Wirekit/RequestBase.h"
#include "base/Log.h"

#include <algorithm>
#include <cstring>

namespace ac {

// The plug-in's user-list check, when it is linked in.
bool StartUserCheck(const int32_t* ids, int32_t count, int kind, bool refreshLocal) __attribute__((weak));
// A weak function has a null address when nothing defines it, so both of these must be tested
// before a call, as RoomUserCheck and RegisterRoomObjects do.
void RegisterUserCheckCallback(int kind, void (*callback)(int, int32_t, const UserRecord*)) __attribute__((weak));

namespace {

// The most ids one user-list check takes.
constexpr int32_t kMaxIdsPerCheck = 500;
// Seconds a member's report waits for his location.
constexpr uint32_t kMemberLocationWait = 30;

// The length is bounded by the field's size, so a field filled to its last byte without a NUL is
// still read no further than its end.
std::string Text(const char* f, size_t n) { return std::string(f, strnlen(f, n)); }

using Callback = void (*)(int32_t, int32_t, const UserRecord*);
// The one table from kind to call-back. RoomUserCheck uses it directly and RegisterRoomObjects
// hands kinds 0 to 5 to the plug-in, so a new kind has to be added in both places. An unknown kind
// gives null.
Callback CallbackOf(int kind) {
    switch (kind) {
        case 0: return &OnRecvRoomUserInfo;
        case 1: return &OnRecvEnterRoomUserInfo;
        case 2: return &OnRecvMemberUserInfo;
        case 3: return &OnRecvApplyUserInfo;
        case 4: return &OnRecvBlackUserInfo;
        case 5: return &OnRecvMicUserInfo;
        default: return nullptr;
    }
}

// Posts a list reply: {code} on failure, else {0, count, entries}.
void postList(int ret, int code, const wk::RoomMemberListHeader* list, size_t size, int n) {
    RoomMsgBlock b;
    if (ret != 0) {
        // A failure is expected as ret -1 with a code; another shape is reported but still sent.
        if (ret != -1 || code == 0)
            AssertThings();
        // A failure without a code is sent as -1, because a leading 0 would make Handle take the
        // block for a successful list.
        b.Int(code == 0 ? -1 : code);
    } else {
        // A missing list or a negative count becomes an empty list, which is still a success. The
        // entries start at ids whatever their type; size gives the length of one entry and must
        // match what Handle reads for message n.
        const int32_t count = list && list->count > 0 ? list->count : 0;
        const void* items = list ? static_cast<const void*>(list->ids) : nullptr;
        b.Int(0).Int(items ? count : 0);
        if (items && count)
            b.Raw(items, size * static_cast<size_t>(count));
    }
    b.Post(kTargetClub, n);
}

// Runs once for a member whose location is known, and twice when it must be fetched: the first run
// pushes the query and returns, the second reports with what the store then holds.
void memberItemStep(CBaseTransaction& v, CParamManage* p) {
    const int32_t user = p ? p->ReadInt() : 0;
    // A failure is taken for the location query's only in state kStepCallRun. In any other state
    // the step leaves without reporting the member.
    if (v.GetResult() != 0) {
        if (v.GetState() != kStepCallRun)
            return;
        // His location could not be fetched: he is reported as he is.
        v.SetResult(0);
    }
    UserRecord rec;
    std::memset(&rec, 0, sizeof(rec));
    if (user != 0)
        D().GetUserOrEmpty(rec, user);
    // A member's location is fetched first (once: a fetch that brought none
    // reports him as he is); this step runs again after it.
    if (user != 0 && rec.locationState == 0 && v.GetState() == kStepCallNew) {
        // The user has already been read from p, so the query gets its own view of the same block,
        // marked as filled, to read the id from the start.
        CParamManage same;
        same.AttachFilled(p->Base(), p->Capacity(), p->Capacity());
        v.PushCall(&QueryUserLocationStep, View::Data, &same);
        return;
    }
    // Only a friend's location is kept current by the lobby: another's is
    // fetched again the next time.
    if (user != 0 && rec.relation != kRelFriend) {
        rec.locationState = 0;
        D().SetUser(rec);
    }
    Net::_tNetRoomMemberInfo item;
    MakeRoomMemberItem(rec, item);
    if (Net::INetListener* l = L())
        l->addRoomMemberListItem(item);
}

// Every id of a list through the user-list check, in slices of the most one
// check takes.
void CheckEveryUser(const std::vector<int32_t>& ids, int kind) {
    // Each turn passes all the ids that are left and relies on RoomUserCheck to cut them to 500.
    // With 1200 ids the turns pass 1200, 700 and 200, and 500, 500 and 200 are checked. A slice
    // that fails does not stop the next.
    for (size_t start = 0; start < ids.size(); start += kMaxIdsPerCheck)
        RoomUserCheck(ids.data() + start, static_cast<int32_t>(ids.size() - start), kind, false);
}

}  // namespace

// Without the plug-in's check the call-backs run inside this call, and those for applications and
// the black list take the club's locks. A caller must therefore hold neither applyLock_ nor
// blackLock_. False means that the kind is unknown or there are no ids, or that the plug-in's
// check returned it.
bool RoomUserCheck(const int32_t* ids, int32_t count, int32_t kind, bool refreshLocal) {
    Callback cb = CallbackOf(kind);
    if (!cb || !ids || count <= 0)
        return false;
    // Ids beyond the first 500 are dropped here, so a longer list has to come through
    // CheckEveryUser.
    count = std::min<int32_t>(count, kMaxIdsPerCheck);
    if (StartUserCheck)
        return StartUserCheck(ids, count, kind, refreshLocal);
    // Without the check: every user as the store holds him now.
    const std::vector<int32_t> list(ids, ids + count);
    for (int32_t id : list) {
        UserRecord rec;
        D().GetUserOrEmpty(rec, id);
        // The id is set by hand, so that the call-back gets it even in the record of a user the
        // store does not know.
        rec.data.userIdx = id;
        cb(0, id, &rec);
    }
    return true;
}

// Created on first use and never destroyed, so the pointers given out by RegisterRoomObjects stay
// valid until the process ends.
CClub& CClub::GetInstance() {
    static CClub* club = new CClub;
    return *club;
}

// The block is freed here whether or not Handle knows the message. Handle itself never frees it,
// so a direct caller keeps its block.
void CClub::OnMsg(int n, intptr_t data) {
    Handle(n, data);
    if (data)
        CParamManage::FreeBlock(reinterpret_cast<uint8_t*>(data));
}

void CClub::PostAuditApply(int32_t applicant, int32_t second, uint8_t agree) {
    RoomMsgBlock().Int(applicant).Int(second).Byte(agree).Post(kTargetClub, 5);
}
void CClub::PostApplyRoomMember(int32_t a, int32_t b) { RoomMsgBlock().Int(a).Int(b).Post(kTargetClub, 7); }
// Message 4 divides the bytes left by this same entry size, so the two must change together.
void CClub::PostRecvApplyList(int ret, int code, const wk::RoomMemberListHeader* list) {
    postList(ret, code, list, sizeof(wk::RoomApplyEntry), 4);
}
// Message 1 reads each entry back as two ints, eight bytes, so wk::RoomMemberEntry must keep that
// size and start with the id.
void CClub::PostRecvMemberList(int ret, int code, const wk::RoomMemberListHeader* list) {
    postList(ret, code, list, sizeof(wk::RoomMemberEntry), 1);
}
void CClub::PostRecvBlackList(int ret, int code, const wk::RoomMemberListHeader* list) {
    postList(ret, code, list, sizeof(int32_t), 10);
}
void CClub::PostRecvApplyResult(int ret, int code, int value) {
    RoomMsgBlock().Int(ret == 0 ? 0 : code).Int(value).Post(kTargetClub, 8);
}
// The applicant is taken from the reply on success and from the request on failure, so message 6
// has an id to look up a name in both cases.
void CClub::PostRecvAuditResult(int ret, int code, int applicant, int requested) {
    RoomMsgBlock().Int(ret == 0 ? 0 : code).Int(ret == 0 ? applicant : requested).Post(kTargetClub, 6);
}
// The role is cut to one byte, which message 2 reads back as signed: -1 travels as 255 and becomes
// -1 again.
void CClub::PostRecvMemberChange(int idx, int role) {
    RoomMsgBlock().Int(idx).Byte(static_cast<uint8_t>(role)).Post(kTargetClub, 2);
}

// Messages 0, 3, 5, 7 and 9 send a request and report only that it could not be sent; the others
// take what the server answers or announces. The order of the reads in each case must match the
// order in which the Post method wrote the block.
int CClub::Handle(int n, intptr_t data) {
    if (n < 0 || n > 10)
        return -1;
    RoomMsgReader in(data);
    Net::INetListener* l = L();
    CMngData& d = D();
    const std::string none;
    switch (n) {
        case 0:
            if (R().GetRoomMemberList(0) != 0 && l)
                l->onGetRoomMemberList(1, RoomText(111));
            break;
        case 1: {
            const int32_t code = in.Int();
            if (code != 0) {
                // Code 10001 keeps a text of its own; other failures share 112. The old member
                // list stays as it was.
                if (l)
                    l->onGetRoomMemberList(1, RoomText(code == 10001 ? 10001 : 112));
                break;
            }
            // The count is cut to what the block can hold and never falls below 0: a count of 5
            // over 16 bytes of entries gives 2.
            const int32_t count = std::max(0, std::min<int32_t>(in.Int(), static_cast<int32_t>(in.Left() / 8)));
            std::vector<int32_t> ids;
            {
                std::lock_guard<std::mutex> hold(memberLock_);
                members_.clear();
                for (int32_t i = 0; i < count; ++i) {
                    const int32_t id = in.Int();
                    // The second int of an entry is not kept, but must be read to reach the next
                    // id.
                    in.Int();
                    members_[id] = id;
                    ids.push_back(id);
                }
            }
            // Success is reported before the check starts, so the listener hears of the new list
            // before its first item.
            if (l)
                l->onGetRoomMemberList(0, RoomText(113));
            CheckEveryUser(ids, 2);
            break;
        }
        case 2: {
            in.Int();
            const uint8_t role = in.Byte();
            UserRecord mine;
            if (d.GetUser(mine, d.myUserId)) {
                // The role is stored as decimal text, the form RoleCodeOf reads back. The field is
                // zeroed first and the copy stops one byte short, so the text always ends with a
                // NUL.
                const std::string t = std::to_string(static_cast<int>(static_cast<int8_t>(role)));
                std::memset(mine.data.roleCodeText, 0, sizeof(mine.data.roleCodeText));
                std::strncpy(mine.data.roleCodeText, t.c_str(), sizeof(mine.data.roleCodeText) - 1);
                d.SetUser(mine);
            }
            break;
        }
        case 3:
            if (R().GetRoomApplyList(0) != 0 && l)
                l->onGetRoomMemberApplyList(1, RoomText(114));
            break;
        case 4: {
            const int32_t code = in.Int();
            if (code != 0) {
                if (l)
                    l->onGetRoomMemberApplyList(1, RoomText(code == 10001 ? 10001 : 115));
                break;
            }
            const int32_t count = std::max(
                0, std::min<int32_t>(in.Int(), static_cast<int32_t>(in.Left() / sizeof(wk::RoomApplyEntry))));
            std::vector<int32_t> ids;
            {
                // The map has to be filled before the check, since OnApplyUser drops users it does
                // not find. The lock has to be released before it too: the call-back may run
                // inside CheckEveryUser and would wait for applyLock_ forever.
                std::lock_guard<std::mutex> hold(applyLock_);
                applications_.clear();
                for (int32_t i = 0; i < count; ++i) {
                    wk::RoomApplyEntry e{};
                    in.Raw(&e, sizeof(e));
                    Application a;
                    a.user = e.value1;
                    // The field named time supplies the text that OnApplyUser later hands out as
                    // applyText.
                    a.text = Text(e.time, sizeof(e.time));
                    applications_[a.user] = a;
                    ids.push_back(a.user);
                }
            }
            if (l)
                l->onGetRoomMemberApplyList(0, RoomText(116));
            CheckEveryUser(ids, 3);
            LOG_AT(LOG_INFO, "call back user info for room member apply info, count:%d.", count);
            break;
        }
        case 5: {
            const int32_t applicant = in.Int();
            // Read only to get past the second id to the agree byte.
            in.Int();
            const uint8_t agree = in.Byte();
            {
                // The reply does not repeat the answer, so it is kept here for message 6 to choose
                // its text, and stored before the request goes out.
                std::lock_guard<std::mutex> hold(auditLock_);
                auditAnswer_ = agree;
            }
            bool erased = false;
            {
                // The application leaves the list once it is answered, without waiting for the
                // server. The result is kept in erased so that the listener is called after the
                // lock is released.
                std::lock_guard<std::mutex> hold(applyLock_);
                erased = applications_.erase(applicant) != 0;
            }
            if (erased && l)
                l->deleteRoomMemberApplyListItem(applicant);
            if (R().AuditAddApply(applicant, applicant, agree != 0) != 0 && l)
                l->onApplyRoomMemberResult(1, RoomText(agree ? 117 : 120), 1, 0, none, 0, none);
            break;
        }
        case 6: {
            const int32_t code = in.Int();
            const int32_t applicant = in.Int();
            UserRecord mine, other;
            d.GetUserOrEmpty(mine, d.myUserId);
            d.GetUserOrEmpty(other, applicant);
            CMngStr& str = CMngStr::GetInstance();
            str.operatorId = applicant;
            std::memset(str.clubName, 0, sizeof(str.clubName));
            // The copy ends at the first NUL or after 49 bytes and writes no NUL of its own; the
            // memset before it provides the end of the text.
            std::memcpy(str.clubName, other.data.roleRoomName, strnlen(other.data.roleRoomName, 49));
            uint8_t answer;
            {
                std::lock_guard<std::mutex> hold(auditLock_);
                answer = auditAnswer_;
            }
            // The listener is told whether the application was refused, the reverse of the stored
            // answer: 0 gives 1, anything else gives 0.
            const int32_t refused = answer == 0 ? 1 : 0;
            const std::string myName = Text(mine.data.nickName, sizeof(mine.data.nickName));
            const std::string name = Text(other.data.nickName, sizeof(other.data.nickName));
            if (!l)
                break;
            // A failure takes its text from the server's code; a success takes it from the stored
            // answer, 119 for agreed and 122 for refused.
            if (code != 0)
                l->onApplyRoomMemberResult(1, RoomText(code), refused, d.myUserId, myName, applicant, name);
            else
                l->onApplyRoomMemberResult(0, RoomText(answer ? 119 : 122), refused, d.myUserId, myName, applicant,
                                           name);
            break;
        }
        case 7: {
            const int32_t a = in.Int();
            if (R().ApplyRoomMember(a) != 0 && l)
                l->onApplyRoomMember(1, RoomText(137));
            break;
        }
        case 8: {
            const int32_t code = in.Int();
            UserRecord mine;
            d.GetUserOrEmpty(mine, d.myUserId);
            CMngStr& str = CMngStr::GetInstance();
            std::memset(str.clubName, 0, sizeof(str.clubName));
            std::memcpy(str.clubName, mine.data.roleRoomName, strnlen(mine.data.roleRoomName, 49));
            // Here the operator and the club name come from my own record, where message 6 takes
            // them from the applicant's.
            str.operatorId = d.myUserId;
            if (!l)
                break;
            // Four codes have texts of their own; every other failure shares 138.
            if (code == 0)
                l->onApplyRoomMember(0, RoomText(139));
            else if (code == 3033 || code == 3034 || code == 3037 || code == 3042)
                l->onApplyRoomMember(1, RoomText(code));
            else
                l->onApplyRoomMember(1, RoomText(138));
            break;
        }
        case 9:
            if (R().GetBlackList(0) != 0 && l)
                l->onGetRoomBlackList(1, RoomText(128));
            break;
        case 10: {
            const int32_t code = in.Int();
            if (code != 0) {
                if (l)
                    l->onGetRoomBlackList(1, RoomText(code == 10001 ? 10001 : 129));
                break;
            }
            const int32_t count = std::max(0, std::min<int32_t>(in.Int(), static_cast<int32_t>(in.Left() / 4)));
            std::vector<int32_t> ids;
            {
                // As with the applications, the ids go in first and the lock is released before
                // the check, because OnBlackUser takes blackLock_ and skips users who are not
                // listed.
                std::lock_guard<std::mutex> hold(blackLock_);
                black_.clear();
                for (int32_t i = 0; i < count; ++i) {
                    const int32_t id = in.Int();
                    black_[id] = id;
                    ids.push_back(id);
                }
            }
            if (l)
                l->onGetRoomBlackList(0, RoomText(130));
            CheckEveryUser(ids, 4);
            break;
        }
    }
    return 0;
}

// The member counts in MemberCount at once. His value is 0 where a listed member has his own id,
// but the methods here go by the key alone.
void CClub::AddPendingMember(int32_t user) {
    {
        std::lock_guard<std::mutex> hold(memberLock_);
        members_[user] = 0;
    }
    RoomUserCheck(&user, 1, 2, false);
}

// The listener is called with memberLock_ held, so it must not come back into a method that takes
// this lock. A user who is not listed is not reported.
void CClub::DeleteMember(int32_t user) {
    std::lock_guard<std::mutex> hold(memberLock_);
    if (members_.erase(user) != 0)
        if (Net::INetListener* l = L())
            l->deleteRoomMemberListItem(user);
}

// The user is entered before the check, or OnBlackUser would not show him, and the lock is
// released first because that call-back takes it.
void CClub::AddBlack(int32_t user) {
    {
        std::lock_guard<std::mutex> hold(blackLock_);
        black_[user] = user;
    }
    RoomUserCheck(&user, 1, 4, false);
}

void CClub::DeleteBlack(int32_t user) {
    std::lock_guard<std::mutex> hold(blackLock_);
    if (black_.erase(user) != 0)
        if (Net::INetListener* l = L())
            l->deleteRoomBlackListItem(user);
}

bool CClub::IsInBlackList(int32_t user) {
    std::lock_guard<std::mutex> hold(blackLock_);
    return black_.count(user) != 0;
}

size_t CClub::MemberCount() {
    std::lock_guard<std::mutex> hold(memberLock_);
    return members_.size();
}

// The locks are taken one after another and never together, so no lock order has to be kept. The
// listener is not told of the removals.
void CClub::Clear() {
    {
        std::lock_guard<std::mutex> hold(memberLock_);
        members_.clear();
    }
    {
        std::lock_guard<std::mutex> hold(applyLock_);
        applications_.clear();
    }
    std::lock_guard<std::mutex> hold(blackLock_);
    black_.clear();
}

// The report goes through a transaction because the member's location may have to be waited for.
// Only the id is passed along; memberItemStep reads the record from the store when it runs.
void CClub::OnMemberUser(int32_t result, int32_t user) {
    if (result != 0)
        return;
    uint8_t block[4];
    CParamManage p;
    p.AttachWrite(block, sizeof(block));
    p.WriteInt(static_cast<uint32_t>(user));
    CTransactionAdd* t = CTransactionAdd::Create(nullptr, 0);
    if (!t)
        return;
    CTransactionAdd::AddCallStep(t, &memberItemStep, View::Listener, &p);
    // The member's location is asked of the lobby: not waited for in vain.
    t->SetTimeOut(kMemberLocationWait, 1, nullptr);
    CTransactionStore::GetInstance().Submit(t);
}

void CClub::OnApplyUser(int32_t result, int32_t user, const UserRecord* record) {
    if (result != 0 || !record)
        return;
    std::lock_guard<std::mutex> hold(applyLock_);
    // An application answered since the check began is no longer in the map, so its user is not
    // shown. The item joins the user's record with the text kept from the list.
    auto it = applications_.find(user);
    if (it == applications_.end())
        return;
    Net::_tNetRoomApplyInfo item;
    MakeRoomApplyItem(*record, item);
    item.applyText = it->second.text;
    if (Net::INetListener* l = L())
        l->addRoomMemberApplyListItem(item);
}

void CClub::OnBlackUser(int32_t result, int32_t user, const UserRecord* record) {
    if (result != 0 || !record)
        return;
    std::lock_guard<std::mutex> hold(blackLock_);
    // A user taken off the list in the meantime is not shown.
    if (black_.count(user) == 0)
        return;
    Net::_tNetRoomBlackInfo item;
    MakeRoomBlackItem(*record, item);
    if (Net::INetListener* l = L())
        l->addRoomBlackListItem(item);
}

void OnRecvMemberUserInfo(int32_t result, int32_t user, const UserRecord*) {
    CClub::GetInstance().OnMemberUser(result, user);
}
void OnRecvApplyUserInfo(int32_t result, int32_t user, const UserRecord* record) {
    CClub::GetInstance().OnApplyUser(result, user, record);
}
void OnRecvBlackUserInfo(int32_t result, int32_t user, const UserRecord* record) {
    CClub::GetInstance().OnBlackUser(result, user, record);
}

// ------------------------------------------------------------ registration

namespace {
int32_t currentSinger() { return COnMic::GetInstance().currentSinger.playerIdx; }
int32_t vjHolder() { return COnMic::GetInstance().vjHolder; }
bool inBlackList(int32_t user) { return CClub::GetInstance().IsInBlackList(user); }
// Id 0 has to be ruled out first: vjHolder is 0 when unset, and without the test a client with no
// user id would count as being on the microphone.
bool meOnMic() {
    const int32_t me = D().myUserId;
    COnMic& mic = COnMic::GetInstance();
    return me != 0 && (mic.vjHolder == me || mic.currentSinger.playerIdx == me);
}
}  // namespace

// A second call only stores the same pointers again. The message targets are set before the
// intakes, so that a reply posted through an intake finds its object.
void RegisterRoomObjects() {
    CGameMsg& q = CGameMsg::Instance();
    q.SetRoomObject(kTargetClub, &CClub::GetInstance());
    q.SetRoomObject(kTargetRoomInfo, &CRoomInfo::GetInstance());
    q.SetRoomObject(kTargetOnMic, &COnMic::GetInstance());
    RoomIntakes intakes;
    intakes.club = &CClub::GetInstance();
    intakes.roomInfo = &CRoomInfo::GetInstance();
    intakes.onMic = &COnMic::GetInstance();
    SetRoomIntakes(intakes);
    RoomSources& s = D().roomSources;
    s.currentSinger = &currentSinger;
    s.vjHolder = &vjHolder;
    s.inRoomBlackList = &inBlackList;
    SetOnMicCheck(&meOnMic);
    if (RegisterUserCheckCallback)
        for (int kind = 0; kind <= 5; ++kind)
            RegisterUserCheckCallback(kind, CallbackOf(kind));
}

// Of the room settings object only identity and outstanding are reset here; the edited room and
// the role counts are not touched by these lines.
void ClearRoomObjects() {
    CClub::GetInstance().Clear();
    COnMic::GetInstance().Reset();
    CRoomInfo& info = CRoomInfo::GetInstance();
    info.identity = 0;
    info.outstanding = 0;
    D().ClearRoomData();
    LOG_AT(LOG_INFO, "clear room data!");
}

namespace {
// Registered before the wire client starts: the objects exist once the
// plug-in is loaded.
const bool g_registered = [] {
    RegisterRoomObjects();
    return true;
}();
}  // namespace

}  // namespace ac
