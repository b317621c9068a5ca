// The microphone queue, the VJ microphone and the mic-order list.
#include "Access.h"
#include "RoomObjects.h"

#include "DebugOut.h"
#include "GameApp.h"
#include "MngStr.h"
#include "NetRecords.h"
#include "ThingsManage.h"
#include "Wirekit/RequestBase.h"
#include "base/Log.h"

#include <algorithm>
#include <cstring>

namespace ac {

namespace {

bool TakeId(std::list<int32_t>& list, int32_t id) { return RemoveListId(list, id); }

std::string NameOf(int32_t user) {
    UserRecord rec;
    D().GetUserOrEmpty(rec, user);
    return std::string(rec.data.nickName, strnlen(rec.data.nickName, sizeof(rec.data.nickName)));
}

// Levels other than 1 and 2 become 4. WaitMic sends 3 for the same group, so a level sent as 3 is
// shown as 4 when the entry comes back.
int32_t MapLevel(uint8_t level) { return level == 1 ? 1 : level == 2 ? 2 : 4; }

}  // namespace

// ------------------------------------------------------------ message blocks

RoomMsgBlock& RoomMsgBlock::Int(int32_t v) {
    // The bytes are copied in the machine's own order, which RoomMsgReader::Int reverses with the
    // same copy; the block never leaves the process, so no fixed byte order is needed.
    uint8_t b[4];
    std::memcpy(b, &v, 4);
    bytes_.insert(bytes_.end(), b, b + 4);
    return *this;
}

RoomMsgBlock& RoomMsgBlock::Byte(uint8_t v) {
    bytes_.push_back(v);
    return *this;
}

// A null source still adds n zero bytes. The block keeps its expected length, and fields written
// after it stay where the reader looks for them.
RoomMsgBlock& RoomMsgBlock::Raw(const void* p, size_t n) {
    const uint8_t* b = static_cast<const uint8_t*>(p);
    if (b)
        bytes_.insert(bytes_.end(), b, b + n);
    else
        bytes_.insert(bytes_.end(), n, 0);
    return *this;
}

// Lays the block out as a 4-byte payload size followed by the payload: Int(5).Int(1) gives size 8
// in a block of 12 bytes. Ownership goes with the message and the receiver's OnMsg frees it. Each
// call allocates a new block, so the builder itself keeps its bytes.
void RoomMsgBlock::Post(int target, int n) const {
    const uint32_t size = static_cast<uint32_t>(bytes_.size());
    uint8_t* block = new uint8_t[4 + size]();
    std::memcpy(block, &size, 4);
    if (size)
        std::memcpy(block + 4, bytes_.data(), size);
    CGameMsg::Instance().PostMsg(kMsgRoomBase + n, target, reinterpret_cast<intptr_t>(block));
}

// For messages whose handler reads nothing. There is no block behind them, so a read would take
// the failing path of RoomMsgReader::Raw.
void PostRoomMsg(int target, int n) { CGameMsg::Instance().PostMsg(kMsgRoomBase + n, target, 0); }

// The reader points into the block without copying it, so it must not be used after OnMsg has
// freed the block. With no data the reads give zeros.
RoomMsgReader::RoomMsgReader(intptr_t data) {
    if (!data)
        return;
    const uint8_t* block = reinterpret_cast<const uint8_t*>(data);
    std::memcpy(&left_, block, 4);
    p_ = block + 4;
}

int32_t RoomMsgReader::Int() {
    int32_t v = 0;
    Raw(&v, 4);
    return v;
}

uint8_t RoomMsgReader::Byte() {
    uint8_t v = 0;
    Raw(&v, 1);
    return v;
}

// A short read zeroes the target and drops what is left, so later reads fail too instead of
// picking up shifted bytes. With 6 bytes left, a first Int succeeds and a second finds 2 and gives
// 0. A null dst just skips n bytes.
void RoomMsgReader::Raw(void* dst, size_t n) {
    if (!p_ || left_ < n) {
        AssertThings();
        if (dst)
            std::memset(dst, 0, n);
        left_ = 0;
        return;
    }
    if (dst)
        std::memcpy(dst, p_, n);
    p_ += n;
    left_ -= static_cast<uint32_t>(n);
}

// A code without a text gives an empty string, so callers can pass the result on without a null
// test.
std::string RoomText(int code) {
    const char* t = CMngStr::GetInstance().GetMsg(nullptr, code);
    return t ? std::string(t) : std::string();
}

// Looks the text up under the name of the current transaction. With no transaction, or an empty
// name, it falls back to the lookup by code alone that RoomText does.
std::string RoomFailText(CBaseTransaction& v, int result) {
    CTransactionAdd* t = v.Current();
    const char* name = t && t->name[0] ? t->name : nullptr;
    const char* text = CMngStr::GetInstance().GetMsg(name, result);
    return text ? std::string(text) : std::string();
}

// ------------------------------------------------------------------ COnMic

COnMic& COnMic::GetInstance() {
    static COnMic mic;
    return mic;
}

// The block belongs to this call, as in CRoomInfo::OnMsg: Handle may read it but must not keep it.
void COnMic::OnMsg(int n, intptr_t data) {
    Handle(n, data);
    if (data)
        CParamManage::FreeBlock(reinterpret_cast<uint8_t*>(data));
}

// Asks for a place in the queue. A refusal is posted as message 0 and not reported directly, so
// the listener hears of it from Handle like the other answers; success shows up later as message 1
// or 2.
void COnMic::WaitMic(const Net::_tNetSongInfo& song) {
    if (song.isPk != 0) {
        // A PK song cannot join this queue: answered as a refused request.
        PostRoomMsg(kTargetOnMic, 0);
        return;
    }
    // Kept because MakeMicOrderInfo shows my own entry from this song and not from the fields of
    // the queue entry.
    mySong = song;
    LOG_AT(LOG_INFO, "song name is:%s", song.songName.c_str());
    const char level = song.level == 1 ? 1 : song.level == 2 ? 2 : 3;
    if (R().RoomWaitMic(song.songId, static_cast<short>(song.bk), level, song.songName.c_str(),
                        static_cast<char>(song.songType)) != 0)
        PostRoomMsg(kTargetOnMic, 0);
}

void COnMic::PostChangeMicOrder(int32_t user, int32_t kind) {
    RoomMsgBlock().Int(user).Int(kind).Post(kTargetOnMic, 6);
}
void COnMic::PostKickMicOrder(int32_t user) { RoomMsgBlock().Int(user).Post(kTargetOnMic, 10); }
void COnMic::PostInviteToVjMic(int32_t user) { RoomMsgBlock().Int(user).Post(kTargetOnMic, 17); }
void COnMic::PostApplyGetVjMic(int32_t user, int32_t answer) {
    RoomMsgBlock().Int(user).Int(answer).Post(kTargetOnMic, 20);
}

namespace {
// The result of a reply first: 0 and the payload, or the result alone.
template <class F>
void postResult(int ret, int n, F payload) {
    RoomMsgBlock b;
    if (ret == 0) {
        b.Int(0);
        payload(b);
    } else {
        // A result of -1 is posted without complaint, while other failure codes trip the assertion
        // first. Both still reach the handler, as a block holding only the code, so the handler
        // must leave before reading a payload.
        if (ret != -1)
            AssertThings();
        b.Int(ret);
    }
    b.Post(kTargetOnMic, n);
}
}  // namespace

// The leading 0 fills the place of a result: the handler of message 18 skips one number before it
// reads the user.
void COnMic::PostRecvVjMicInvite(int userId, int flag) {
    RoomMsgBlock().Int(0).Int(userId).Byte(static_cast<uint8_t>(flag)).Post(kTargetOnMic, 18);
}
void COnMic::PostRecvVjMicInviteAnswer(int userId) { RoomMsgBlock().Int(userId).Post(kTargetOnMic, 19); }
void COnMic::PostRecvWaitMicList(int ret, const wk::WaitMicInfo* entry, int pk) {
    // The entry travels as the raw bytes of the struct and is read back into the same type. A null
    // entry arrives as zeros.
    postResult(ret, pk ? 2 : 1, [entry](RoomMsgBlock& b) { b.Raw(entry, sizeof(wk::WaitMicInfo)); });
}
// Sends both ids even with a failure, unlike postResult, because the handler compares them to
// decide whether a refused leave or a refused kick is reported.
void COnMic::PostRecvMicChange(int ret, int operatorId, int removedId, int pk) {
    RoomMsgBlock().Int(ret).Int(operatorId).Int(removedId).Post(kTargetOnMic, pk ? 5 : 4);
}
void COnMic::PostRecvMicState(int ret, const wk::MicMove* move, int up) {
    // A null move is replaced by a zeroed one, so the payload can be written without testing the
    // pointer again.
    const wk::MicMove m = move ? *move : wk::MicMove{};
    postResult(ret, up ? 7 : 8, [m](RoomMsgBlock& b) { b.Int(m.tag).Int(m.idx).Int(m.flag); });
}
void COnMic::PostRecvOnVjMic(int ret, int userId) {
    postResult(ret, 13, [userId](RoomMsgBlock& b) { b.Int(userId); });
}
void COnMic::PostRecvOffVjMic(int ret, int userId) {
    postResult(ret, 15, [userId](RoomMsgBlock& b) { b.Int(userId); });
}
void COnMic::PostRecvMicResult(int ret, int userId) {
    postResult(ret, 11, [userId](RoomMsgBlock& b) { b.Int(userId); });
}

// Handles both my requests and the replies to them. A request that was accepted leaves its user id
// in a pending list, and the reply takes it out again; finding it there is what marks the reply as
// an answer to me. Numbers outside 0 to 20 give -1, others 0, with failures going to the listener.
int COnMic::Handle(int n, intptr_t data) {
    if (n < 0 || n > 20)
        return -1;
    Net::INetListener* l = L();
    RoomMsgReader in(data);
    const int32_t me = D().myUserId;
    CMngStr& str = CMngStr::GetInstance();
    const std::string none;
    switch (n) {
        case 0:
            if (l)
                l->onGetMicOrder(1, RoomText(46));
            break;
        case 1:
        case 2: {
            if (in.Int() != 0)
                break;
            wk::WaitMicInfo entry{};
            in.Raw(&entry, sizeof(entry));
            // Message 2 is the PK form. Leaving and moving later read this mode to choose between
            // the plain and the PK request.
            queueMode = n == 2 ? 2 : 1;
            D().SetWaitMic(entry);
            R().GetWaitMicList();
            if (entry.idx == me && l)
                l->onGetMicOrder(0, RoomText(49));
            break;
        }
        case 3: {
            // Leaving is refused only while I sing: a full queue never keeps
            // a singer in it.
            const bool singing = currentSinger.playerIdx == me && me != 0;
            if (queueMode == 1) {
                if (singing) {
                    if (l)
                        l->onGiveupMicOrder(1, RoomText(50));
                } else if (R().RoomCancleWaitMic(me) != 0) {
                    if (l)
                        l->onGiveupMicOrder(1, RoomText(50));
                }
            } else if (queueMode == 2) {
                if (singing) {
                    if (l)
                        l->onGiveupMicOrder(1, RoomText(50));
                } else if (R().RoomCancleWaitMicPK(me) != 0) {
                    if (l)
                        l->onGiveupMicOrder(1, RoomText(50));
                }
            } else {
                // Not in the queue: answered as a refused request.
                AssertThings();
                if (l)
                    l->onGiveupMicOrder(1, RoomText(50));
            }
            break;
        }
        case 4:
        case 5: {
            const int32_t result = in.Int();
            const int32_t op = in.Int();
            const int32_t removed = in.Int();
            if (result != 0) {
                // Only 9999 and 10001 have texts of their own here; the other failures are shown
                // with text 51.
                const int code = (result == 9999 || result == 10001) ? result : 51;
                if (!l)
                    break;
                // Equal ids mean that the user tried to leave by himself; different ones mean that
                // somebody tried to remove him.
                if (removed == op)
                    l->onGiveupMicOrder(1, RoomText(code));
                else
                    l->onKickMicOrder(1, RoomText(code), removed);
                break;
            }
            // Back to no queue, so that a further attempt to leave is refused in case 3 without
            // sending a request.
            if (removed == me)
                queueMode = 0;
            // The list is fetched again only if the entry was really there, so a repeated notice
            // costs no second request.
            if (D().EraseWaitMic(removed))
                R().GetWaitMicList();
            // Only the operator is answered. If user 7 removes user 9, the client of 7 reports the
            // kick, while the client of 9 just clears its queue mode and refreshes the list.
            if (op == me && l) {
                if (removed == op)
                    l->onGiveupMicOrder(0, RoomText(52));
                else
                    l->onKickMicOrder(0, RoomText(52), removed);
            }
            break;
        }
        case 6: {
            const int32_t user = in.Int();
            const int32_t kind = in.Int();
            if (user <= 0) {
                LOG_AT(LOG_ERROR, "change mic witch one error idx");
                if (l)
                    l->onChangeMicOrder(1, RoomText(73), 0, 1);
                break;
            }
            if (kind < 0 || kind > 3) {
                AssertThings();
                if (l)
                    l->onChangeMicOrder(1, RoomText(72), 0, kind);
                break;
            }
            const char pk = queueMode == 2 ? 1 : 0;
            // Kinds 0 and 1 move up, 2 and 3 move down, and the low bit goes along as the flag:
            // kind 3 becomes RoomDownWaitMic with 1. Values outside 0 to 3 were refused above, so
            // the split at 2 is enough.
            const int rc = kind < 2 ? R().RoomUpWaitMic(pk, user, static_cast<char>(kind & 1))
                                    : R().RoomDownWaitMic(pk, user, static_cast<char>(kind & 1));
            if (rc != 0) {
                if (l)
                    l->onChangeMicOrder(1, RoomText(72), 0, kind);
            } else {
                micOperationList.push_back(user);
            }
            break;
        }
        case 7:
        case 8: {
            const int32_t result = in.Int();
            if (result != 0) {
                if (l)
                    l->onChangeMicOrder(1, RoomText(result == 10001 ? 10001 : 75), 0, 0);
                break;
            }
            in.Int();  // tag
            const int32_t user = in.Int();
            const int32_t flag = in.Int();
            // Rebuilds the kind used in case 6 from the message number and the flag: message 8
            // with a flag set gives 3, message 7 without one gives 0.
            const int kind = n == 7 ? (flag ? 1 : 0) : (flag ? 3 : 2);
            // TakeId stands first so that the id leaves the pending list even when there is no
            // listener to tell.
            if (TakeId(micOperationList, user) && l)
                l->onChangeMicOrder(0, RoomText(76), user, 0);
            LOG_AT(LOG_INFO, "change mic list, idx:%d, type:%d", user, kind);
            R().GetWaitMicList();
            break;
        }
        case 9: {
            const int32_t user = in.Int();
            const uint8_t id = CRoomInfo::GetInstance().identity;
            // Identities 1 to 5, 7 and 8 may invite; the others, such as 0 and 6, are refused here
            // without a request.
            if ((id >= 1 && id <= 5) || id == 7 || id == 8) {
                if (R().InviteMic(user) != 0)
                    AssertThings();
            } else if (l) {
                l->onInviteMicOrder(1, RoomText(53), Net::_tNetRoomPanelMicOrderInfo());
            }
            break;
        }
        case 10: {
            const int32_t user = in.Int();
            int rc;
            // A singer is taken off the microphone itself, a waiting user out of the queue, and
            // these are different requests. Only the first is remembered, for message 11; messages
            // 4 and 5 carry the operator's id and need no pending entry. The test for 0 keeps an
            // empty singer slot from matching.
            if (user != 0 && user == currentSinger.playerIdx) {
                rc = R().RoomGiveOffMic(user);
                if (rc == 0)
                    micOperationList.push_back(user);
            } else {
                rc = R().RoomCancleWaitMic(user);
            }
            if (rc != 0 && l)
                l->onKickMicOrder(1, RoomText(57), user);
            break;
        }
        case 11: {
            const int32_t result = in.Int();
            const int32_t user = in.Int();
            if (result != 0) {
                if (l)
                    l->onKickMicOrder(1, RoomText(58), 0);
                break;
            }
            if (TakeId(micOperationList, user)) {
                str.targetId = user;
                if (l)
                    l->onKickMicOrder(0, RoomText(59), user);
            }
            break;
        }
        case 12:
            if (R().RoomOnvjMic() != 0 && l)
                l->onGetVjMic(1, RoomText(60), 0, none);
            break;
        case 13: {
            const int32_t result = in.Int();
            if (result != 0) {
                if (l)
                    l->onGetVjMic(1, RoomText(result == 10001 ? 10001 : 61), 0, none);
                break;
            }
            const int32_t user = in.Int();
            // Recorded no matter who took the microphone, since giving it up, kicking the holder
            // and a user leaving the room all rely on it.
            vjHolder = user;
            str.operatorId = user;
            if (l)
                l->onGetVjMic(0, RoomText(62), user, NameOf(user));
            LOG_AT(LOG_INFO, "user:%d on vj mic.", user);
            if (TakeId(vjInviteList, user)) {
                str.targetId = user;
                if (l)
                    l->onFeedbackInviteToVJMic(0, RoomText(66), user, none, 0);
            }
            // The microphone is taken now, so the remaining invitations are dropped too; a later
            // turn by one of those users is then not mistaken for an acceptance.
            vjInviteList.clear();
            break;
        }
        case 14:
            if (R().RoomOffvjMic() != 0 && l)
                l->onGiveupVjMic(1, RoomText(63), me);
            break;
        case 15: {
            const int32_t result = in.Int();
            if (result == 10001) {
                if (l)
                    l->onGetVjMic(1, RoomText(10001), 0, none);
                break;
            }
            if (result != 0) {
                if (l)
                    l->onGiveupVjMic(1, RoomText(64), 0);
                break;
            }
            const int32_t user = in.Int();
            // The listener is told about the holder on record. The id from the reply only decides
            // whether a kick of mine is answered, and the record is cleared after both reports are
            // out.
            const int32_t holder = vjHolder;
            if (l)
                l->onGiveupVjMic(0, RoomText(65), holder);
            LOG_AT(LOG_INFO, "user:%d over vj mic.", holder);
            if (TakeId(vjKickList, user)) {
                str.targetId = user;
                if (l)
                    l->onKickVjMic(0, RoomText(71), holder);
            }
            vjHolder = 0;
            vjKickList.clear();
            break;
        }
        case 16:
            // With nobody on the VJ microphone the kick is refused here and no request is sent.
            if (vjHolder == 0) {
                if (l)
                    l->onKickVjMic(1, RoomText(70), 0);
            } else if (R().RoomGiveOffvjMic(vjHolder) == 0) {
                vjKickList.push_back(vjHolder);
            } else if (l) {
                l->onKickVjMic(1, RoomText(69), vjHolder);
            }
            break;
        case 17: {
            const int32_t user = in.Int();
            if (R().RoomGivOnevjMic(user) == 0) {
                vjInviteList.push_back(user);
            } else if (l) {
                l->onFeedbackInviteToVJMic(1, RoomText(67), vjHolder, NameOf(vjHolder), 1);
            }
            break;
        }
        case 18: {
            if (!in.Present())
                break;
            in.Int();
            const int32_t user = in.Int();
            const uint8_t flag = in.Byte();
            // Flag 1 is reported as a failed invitation. With another flag the entry stays in the
            // list, where message 13 finds it once the user takes the microphone.
            if (flag == 1) {
                // The invitation is over either way.
                TakeId(vjInviteList, user);
                if (l)
                    l->onFeedbackInviteToVJMic(1, RoomText(68), user, NameOf(user), 1);
            }
            break;
        }
        case 19: {
            const int32_t user = in.Int();
            if (l)
                l->onRespondInviteToVJMic(0, none, user, NameOf(user));
            break;
        }
        case 20: {
            // This test matters because missing numbers read as 0, and an answer of 0 would ask
            // for the VJ microphone.
            if (!in.Present())
                break;
            const int32_t user = in.Int();
            const int32_t answer = in.Int();
            // Answer 0 requests the microphone for me, answer 1 is sent on with the user's id, and
            // other values do nothing.
            if (answer == 0) {
                if (R().RoomOnvjMic() != 0 && l)
                    l->onGetVjMic(1, RoomText(60), 0, none);
            } else if (answer == 1) {
                R().ApplyGetVJmic(user, 1);
            }
            break;
        }
    }
    return 0;
}

// Puts the state back to nobody singing and nothing pending. An onMicState of 1 means that
// somebody sings and 999 that nobody does; a playerIdx of 0 marks the singer as empty, even though
// other fields of currentSinger keep old values.
void COnMic::Reset() {
    queueMode = 0;
    vjHolder = 0;
    vjKickList.clear();
    micOperationList.clear();
    vjInviteList.clear();
    onMicState = 999;
    currentSinger.playerIdx = 0;
    currentSinger.pkPlayerIdx = 0;
    mySong = Net::_tNetSongInfo();
    mySong.level = 0;
    mySong.extra1 = 0;
}

// Ends the current song: the singer's ids are cleared and his result is kept in the last-song
// fields. It expects a singer to be on the microphone and asserts otherwise, but stores the values
// all the same. A null score is stored as seven zeros.
void COnMic::SetLastSong(int32_t singer, int32_t e, int32_t s, const int32_t score[7]) {
    if (onMicState != 1)
        AssertThings();
    currentSinger.playerIdx = 0;
    currentSinger.pkPlayerIdx = 0;
    reserved = 0;
    lastSinger = singer;
    ep = e;
    silver = s;
    for (int i = 0; i < 7; ++i)
        lastScore[i] = score ? score[i] : 0;
    onMicState = 999;
}

// Returns true if the user held the VJ microphone or was singing, and false for others. The tests
// for 0 are needed because a free microphone is also stored as 0, so user 0 would match it.
bool COnMic::OnUserLeaveRoom(int32_t user) {
    Net::INetListener* l = L();
    if (user != 0 && user == vjHolder) {
        if (l)
            l->onGiveupVjMic(0, std::string(), vjHolder);
        vjHolder = 0;
        return true;
    }
    if (user != 0 && user == currentSinger.playerIdx) {
        onMicState = 999;
        currentSinger.playerIdx = 0;
        currentSinger.pkPlayerIdx = 0;
        if (l)
            l->giveupMic(user, 0, 0, Net::_tNetSingScore());
        // The singer has just been cleared, so the list is built from the waiting users alone,
        // without AppendCurrentSinger.
        std::vector<Net::_tNetRoomPanelMicOrderInfo> list;
        BuildMicOrderList(list);
        ReportMicOrderList(list);
        LOG_AT(LOG_INFO, "del singing mic %d in leave room", user);
        return true;
    }
    return false;
}

// The result is a reference to one member that is rebuilt on each call, so a caller who needs the
// values longer has to copy them, as AppendCurrentSinger does.
const Net::_tNetSingerMicInfo& COnMic::GetSingerMicInfo() {
    singer_ = Net::_tNetSingerMicInfo();
    singer_.micOrder = currentSinger;
    singer_.isOnMic = onMicState == 1 ? 1 : 0;
    // Player details are filled in only while somebody sings. The record is zeroed first, so a
    // singer id of 0 gives an empty player and not leftover memory.
    if (singer_.isOnMic) {
        UserRecord rec;
        std::memset(&rec, 0, sizeof(rec));
        if (singer_.micOrder.playerIdx != 0)
            D().GetUserOrEmpty(rec, singer_.micOrder.playerIdx);
        MakePlayerInfo(rec, singer_.player);
    }
    return singer_;
}

// Turns a queue entry into a row for the listener, taking names and VIP level from the user
// records. A user without a record still gets a row, with an empty name, so the row can be filled
// by a later report when his record arrives.
void COnMic::MakeMicOrderInfo(Net::_tNetRoomPanelMicOrderInfo& out, const wk::WaitMicInfo& e) {
    CMngData& d = D();
    UserRecord singer, partner;
    std::memset(&singer, 0, sizeof(singer));
    std::memset(&partner, 0, sizeof(partner));
    if (!d.GetUser(singer, e.idx)) {
        LOG_AT(LOG_ERROR, "get user %d info for get mic info !", e.idx);
        std::memset(&singer, 0, sizeof(singer));
    }
    if (e.pkstate != 0 && !d.GetUser(partner, e.pkidx))
        std::memset(&partner, 0, sizeof(partner));
    out = Net::_tNetRoomPanelMicOrderInfo();
    if (e.idx != 0 && e.idx == d.myUserId) {
        // Assigning through the base type replaces only the song part. The player's id, name and
        // VIP fields are set below for both branches.
        static_cast<Net::_tNetSongInfo&>(out) = mySong;
    } else {
        out.songType = e.type;
        out.songId = e.musicid;
        out.isPk = e.pkstate == 1 ? 1 : 0;
        out.pkPlayerIdx = e.pkidx;
        out.bk = e.bk;
        out.level = MapLevel(e.level);
        out.songName.assign(e.name, strnlen(e.name, sizeof(e.name)));
    }
    out.playerIdx = e.idx;
    out.playerName.assign(singer.data.nickName, strnlen(singer.data.nickName, sizeof(singer.data.nickName)));
    if (out.isPk == 1) {
        out.pkPlayerName.assign(partner.data.nickName,
                                strnlen(partner.data.nickName, sizeof(partner.data.nickName)));
        out.pkLevel = MapLevel(e.level);
        out.pkSongId = e.pkmusicid;
        out.pkBk = e.pkbk;
    }
    const int32_t vip = singer.data.vipLevel;
    // A stored level of 3 is shown as no VIP: 3 gives level 0 and flag 0, while 2 gives level 2
    // and flag 1.
    out.vipLevel = vip == 3 ? 0 : vip;
    out.isVip = (vip != 0 && vip != 3) ? 1 : 0;
}

// Setting the state to 1 is what makes GetSingerMicInfo report a singer and what SetLastSong
// checks for when the song ends.
void COnMic::SetSinger(const wk::WaitMicInfo& entry) {
    onMicState = 1;
    MakeMicOrderInfo(currentSinger, entry);
}

// Appends rows in queue order without clearing the list, so it can follow the singer's row. An id
// without an entry gets a blank row instead of being skipped, which keeps row numbers in step with
// the queue.
void COnMic::BuildMicOrderList(std::vector<Net::_tNetRoomPanelMicOrderInfo>& list) {
    for (int32_t id : D().waitMicIds) {
        wk::WaitMicInfo entry{};
        if (!D().GetWaitMic(id, entry))
            entry = wk::WaitMicInfo{};
        Net::_tNetRoomPanelMicOrderInfo item;
        MakeMicOrderInfo(item, entry);
        list.push_back(item);
    }
}

void COnMic::AppendCurrentSinger(std::vector<Net::_tNetRoomPanelMicOrderInfo>& list) {
    if (currentSinger.playerIdx == 0)
        return;
    Net::_tNetRoomPanelMicOrderInfo item = GetSingerMicInfo().micOrder;
    // The names are looked up again because a user record may have arrived after SetSinger stored
    // its copy.
    item.playerName = NameOf(item.playerIdx);
    if (item.isPk)
        item.pkPlayerName = NameOf(item.pkPlayerIdx);
    list.push_back(item);
    LOG_AT(LOG_INFO, "mic list player id:%d song id:%d", item.playerIdx, item.songId);
}

// The order of the two calls puts the current singer at the top, followed by the waiting users.
void COnMic::ReportMicList() {
    std::vector<Net::_tNetRoomPanelMicOrderInfo> list;
    AppendCurrentSinger(list);
    BuildMicOrderList(list);
    ReportMicOrderList(list);
}

// Reports at once with the names known so far and only then asks for a check of the waiting users,
// so the list does not wait for their records.
void COnMic::RefreshMicList() {
    ReportMicList();
    // A copy, so that the pointer handed to RoomUserCheck stays valid if the queue changes during
    // the call. An empty queue asks for nothing.
    const std::vector<int32_t> ids = D().waitMicIds;
    if (!ids.empty())
        RoomUserCheck(ids.data(), static_cast<int32_t>(ids.size()), 5, false);
}

void ReportMicOrderList(const std::vector<Net::_tNetRoomPanelMicOrderInfo>& list) {
    std::string text = "mic list";
    for (const auto& item : list)
        text += " |player_idx:" + std::to_string(item.playerIdx) + " player_name:" + item.playerName + "|";
    // The text goes through "%s" because it contains player names: a percent sign in a name must
    // not be read as a format.
    LOG_AT(LOG_INFO, "%s", text.c_str());
    if (Net::INetListener* l = L())
        l->updateMicOrderList(list);
}

// The record itself is not used, because ReportMicList reads the names from the user store. The
// whole list is reported again for one user, as the listener takes it only as a whole.
void OnRecvMicUserInfo(int32_t result, int32_t user, const UserRecord*) {
    wk::WaitMicInfo entry{};
    if (result != 0) {
        LOG_AT(LOG_ERROR, "CMicList OnRecvMicUserInfo / ret %d / idx %d", result, user);
        return;
    }
    // A user who has left the queue in the meantime has no entry any more, so his late record
    // causes no new report.
    if (!D().GetWaitMic(user, entry)) {
        LOG_AT(LOG_ERROR, "CMicList OnRecvMicUserInfo / ret %d / idx %d", 0, user);
        return;
    }
    COnMic::GetInstance().ReportMicList();
}

}  // namespace ac
