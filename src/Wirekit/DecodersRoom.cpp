// Decoders of the room's login, user, microphone-queue, chat, score and game
// messages, and the two handlers of a query connection.
//
// Adding a message: declare its fields once, in wire order, as a form
// (#define WK_FORM_<Name>(F, IF, SKIP) F(kind, member, "name") ..., then
// WK_FORM(<Name>), or WK_FORM_INTO(<Name>, <Record>) to fill a record of
// Records.h), and register it with one row: WK_ON(table, command, Notice or
// Kept, form, callback, (arguments over r and c)), or for a reply with a
// result WK_RESULT(..., ok(wire, code), fail(wire, code), ...), one row per
// command. A message with parts that depend on each other keeps a function
// that reads its forms with readForm. DecodeForm.h has the kinds and the rules.
#include "DecodeForm.h"
#include "TextParse.h"

namespace wk {
namespace {

using namespace form;

// ---- forms shared by the area ----

#define WK_FORM_Nothing(F, IF, SKIP)
WK_FORM(Nothing)
#define WK_FORM_RetOnly(F, IF, SKIP) F(I32, ret, "ret")
WK_FORM(RetOnly)
#define WK_FORM_OneIdx(F, IF, SKIP) F(I32, idx, "idx")
WK_FORM(OneIdx)
#define WK_FORM_TwoIdx(F, IF, SKIP) F(I32, idx, "idx") F(I32, second, "second idx")
WK_FORM(TwoIdx)

// A mic entry: idx, musicid, bk, pkidx, pkmusicid, pkbk, level, name (128,
// zero-terminated), and a last byte (kept as the song type).
// clang-format off
#define WK_FORM_MicEntry(F, IF, SKIP) \
    F(I32, idx, "idx")                \
    F(I32, musicid, "musicid")        \
    F(I16, bk, "bk")                  \
    F(I32, pkidx, "pkidx")            \
    F(I32, pkmusicid, "pkmusicid")    \
    F(I16, pkbk, "pkbk")              \
    F(U8, level, "level")             \
    F(StrZ<128>, name, "name")        \
    F(I8, type, "type")
// clang-format on
WK_FORM_INTO(MicEntry, WaitMicInfo)

// The current microphone: its state bytes go to state and pkstate, the pk
// flag to level and the speed to type.
// clang-format off
#define WK_FORM_CurrentMic(F, IF, SKIP) \
    F(I32, idx, "idx")                  \
    F(I32, musicid, "musicid")          \
    F(I16, bk, "bk")                    \
    F(U8, state, "state")               \
    F(I32, pkidx, "pkidx")              \
    F(I32, pkmusicid, "pkmusicid")      \
    F(I16, pkbk, "pkbk")                \
    F(U8, pkstate, "pkstate")           \
    F(U8, level, "pk flag")             \
    F(StrZ<128>, name, "name")          \
    F(I8, type, "speed")
// clang-format on
WK_FORM_INTO(CurrentMic, WaitMicInfo)

// A str field of addresses "a|b|c" split into its list.
struct Addresses {
    using Value = AddressList;
    static Fields& read(Fields& f, Value& v, const char* name) {
        char ip[ac::kAddressTextMax];
        size_t len = 0;
        if (f.text(ip, name, &len).ok())
            ac::splitAddresses(ip, len, v);
        return f;
    }
};
// clang-format off
#define WK_FORM_AvAddresses(F, IF, SKIP)   \
    F(Addresses, telcom, "ip telcom")      \
    F(U16, telcomPort, "port telcom")      \
    F(Addresses, netcom, "ip netcom")      \
    F(U16, netcomPort, "port netcom")
// clang-format on
WK_FORM_INTO(AvAddresses, AvServerAddress)

// ---- login and users ----

#define WK_FORM_SessionKey(F, IF, SKIP) F(Text<16>, key, "sessionkey")
WK_FORM(SessionKey)

int onConfirmToken(Incoming& m) {
    auto pending = takePending(m.seq);
    if (!pending)
        return 0;  // a late reply: its record expired
    Fields f(m.in);
    RetOnly r{};
    if (!RetOnly::read(f.failAs("read re error"), r).ok())
        return -1;
    Outcome o{};
    if (!outcomeOf({ok(0, 3000), passed(-1, 3001), passed(-2, 3001)}, r.ret, o))
        return 0;
    if (r.ret == 0) {
        SessionKey k{};
        if (!readForm<SessionKey>(m, k))
            return -1;
        setSessionKey(kRoom, k.key.data, k.key.len);
    }
    if (ResponseBase* rb = response())
        rb->OnConfirmToken(o.ret, o.code);
    return 0;
}
DecoderRegistrar regConfirmToken(Table::Room, {1001}, onConfirmToken);

// u8 ret; 1: u8 identity. Codes 3002 + ret, up to ret 12.
#define WK_FORM_EnterRoom(F, IF, SKIP) F(U8, ret, "ret") IF(r.ret == 1, U8, identity, "identity")
WK_FORM_INTO(EnterRoom, EnterRoomResult)

int onEnterRoom(Incoming& m) {
    auto pending = takePending(m.seq);
    if (!pending)
        return 0;  // a late reply: its record expired
    EnterRoomResult r{};
    if (!readForm<EnterRoom>(m, r))
        return -1;
    if (r.ret != 1) {
        WK_LOG(LOG_ERROR, "room login error(%d)", int(r.ret));
        clearSessionKey(kRoom);
    }
    if (r.ret <= 12)
        if (ResponseBase* rb = response())
            rb->OnEnterRoom(r.ret == 1 ? 0 : -1, 3002 + r.ret, &r, pending->a);
    return 0;
}
DecoderRegistrar regEnterRoom(Table::Room, {1002}, onEnterRoom);

#define WK_FORM_PlayerEnter(F, IF, SKIP) F(I32, idx, "idx") F(U8, identity, "identity")
WK_FORM_INTO(PlayerEnter, RoomPlayerEnter)
WK_ON(Room, 1005, Notice, PlayerEnter, OnRoomPlayerEnter, (0, &r))

int onPlayerLeave(Incoming& m) {
    OneIdx r{};
    if (!readForm<OneIdx>(m, r))
        return -1;
    if (r.idx == ownIdx())
        clearSessionKey(kRoom);
    if (ResponseBase* rb = response())
        rb->OnRoomPlayerLeave(0, r.idx);
    return 0;
}
DecoderRegistrar regPlayerLeave(Table::Room, {1006}, onPlayerLeave);

// The room's users, queue, current microphone and, on a full connection, vj,
// managers and text, then the addresses. The user count is read on its own.
constexpr char kIdx[] = "idx";
using UserRows = List<U16, I32, 4, kIdx>;
constexpr char kMic[] = "mic";
using MicRows = List<U16, MicEntry, 24, kMic>;
#define WK_FORM_ManagerRow(F, IF, SKIP) F(I32, idx, "manager idx") F(U8, identity, "identity")
WK_FORM_INTO(ManagerRow, RoomManagerEntry)
constexpr char kManager[] = "manager";
using ManagerRows = List<U16, ManagerRow, 5, kManager>;

int roomAll(Incoming& m, bool full) {
    Fields f(m.in);
    RoomAllInfo r{};
    if (!full)
        f.failAs("read usernum error");
    f.u16(r.userCount, "usernum");
    Fields g(m.in);
    if (!f.ok() || !g.fits(r.userCount, 4, "idx").ok())
        return -1;
    std::vector<int32_t> users(r.userCount);
    for (auto& v : users)
        I32::read(g, v, "idx");
    MicRows::Value mics;
    if (!MicRows::read(g, mics, "micnum").ok())
        return -1;
    r.micCount = mics.count;
    if (full)
        I32::read(g, r.vjIdx, "vj idx");
    WaitMicInfo current{};
    CurrentMic::read(g, current);
    if (!g.ok())
        return -1;
    ManagerRows::Value managers;
    std::vector<char> text(1, '\0');
    if (full) {
        if (!ManagerRows::read(g, managers, "managernum").ok())
            return -1;
        r.managerCount = managers.count;
        g.blob(text, 65535, "text");
    }
    AvAddresses::read(g, r.addresses);
    if (!g.ok())
        return -1;
    // The queue and the current microphone side by side, as the call hands them.
    auto queue = makeList<WaitMicInfo>(size_t(r.micCount) + 1);
    std::copy(mics.items.get(), mics.items.get() + r.micCount, queue.get());
    queue[r.micCount] = current;
    r.users = users.data();
    r.mics = queue.get();
    r.current = &queue[r.micCount];
    r.managers = r.managerCount ? managers.data() : nullptr;
    r.text = text.data();
    if (ResponseBase* rb = response())
        rb->OnGetRoomAllInfomation(0, 3000, &r, 0);
    return 0;
}
DecoderRegistrar regRoomAll(Table::Room, {1007}, [](Incoming& m) { return roomAll(m, true); });
DecoderRegistrar regRoomAllQuery(Table::RoomQuery, {1007}, [](Incoming& m) { return roomAll(m, false); });

// The query connection's panel: the flags it does not hold read as 1.
// clang-format off
#define WK_FORM_PanelQuery(F, IF, SKIP) \
    SKIP(I32, "ret")                    \
    F(U8, pwdflag, "pwdflag")           \
    SKIP(U8, "isFree")                  \
    SKIP(U8, "isScore")                 \
    SKIP(U8, "isFree")                  \
    F(Str<50>, name, "name")            \
    F(Str<64>, pwd, "pwd")
// clang-format on
WK_FORM_INTO(PanelQuery, RoomPanelInfo)

int onPanelQuery(Incoming& m) {
    RoomPanelInfo p{};
    if (!readForm<PanelQuery>(m, p))
        return -1;
    p.flag3 = 1;
    p.flag5 = 1;
    p.flag6 = 1;
    p.chatflag = 1;
    if (ResponseBase* rb = response())
        rb->OnGetRoomPanelInfo(0, 3000, &p);
    return 0;
}
DecoderRegistrar regPanelQuery(Table::RoomQuery, {1092}, onPanelQuery);

#define WK_FORM_RoomIdx(F, IF, SKIP) F(I32, room, "room_idx")
WK_FORM(RoomIdx)
#define WK_FORM_PlayerIdx(F, IF, SKIP) F(I32, player, "player_idx")
WK_FORM(PlayerIdx)
WK_ON(Room, 1101, Notice, RoomIdx, OnRoomIdxNotice1101, (r.room))
WK_ON(Room, 1100, Notice, RoomIdx, OnRoomDeleted, (r.room))
WK_ON(Room, 1102, Notice, Nothing, OnItemNotice, (0))
WK_ON(Room, 1103, Notice, PlayerIdx, OnRoomPlayerIdxNotice, (r.player))

WK_ON(Room, 1115, Notice, AvAddresses, OnAvServerAddress, (&r))

#define WK_FORM_GmIdx(F, IF, SKIP) F(I32, idx, "gm idx") F(U8, add, "is add")
WK_FORM(GmIdx)
WK_ON(Room, 1116, Notice, GmIdx, OnGmIdxNotice, (r.idx, r.add))

#define WK_FORM_PcData(F, IF, SKIP) F(I32, value, "value") F(Text<1024>, buf, "buf")
WK_FORM(PcData)
WK_ON(Room, 1119, Notice, PcData, OnRecvPcData, (r.value, r.buf.data, r.buf.size()))

WK_ON(Room, 1090, Notice, Nothing, OnRoomEvent1090, ())
WK_ON(Room, 1113, Notice, Nothing, OnRoomEvent1113, ())
WK_ON(Room, 1114, Notice, Nothing, OnRoomEvent1114, ())
WK_ON(Room, 1155, Notice, Nothing, OnUpdateSong, ())

// ---- microphone queue ----

// clang-format off
#define WK_FORM_WaitMicAdded(F, IF, SKIP) \
    F(I32, idx, "idx")                    \
    F(I32, musicid, "musicid")            \
    F(I16, bk, "bk")                      \
    F(U8, level, "level")                 \
    F(StrZ<128>, name, "name")            \
    F(I8, type, "type")
// clang-format on
WK_FORM_INTO(WaitMicAdded, WaitMicInfo)
WK_ON(Room, 1010, Notice, WaitMicAdded, OnWaitMicAdded, (0, &r))

// clang-format off
#define WK_FORM_PkAdded(F, IF, SKIP) \
    F(I32, idx, "idx")               \
    F(I32, musicid, "musicid")       \
    F(I16, bk, "bk")                 \
    F(I32, pkidx, "pkidx")           \
    F(I32, pkmusicid, "pkmusicid")   \
    F(I16, pkbk, "pkbk")             \
    F(U8, level, "level")
// clang-format on
WK_FORM_INTO(PkAdded, PkMicInfo)
WK_ON(Room, 1014, Notice, PkAdded, OnWaitMicPKAdded, (0, &r))

int onOnMic(Incoming& m) {
    OnMicInfo e{};
    if (!readForm<MicEntry>(m, e))
        return -1;
    if (ResponseBase* rb = response())
        rb->OnOnMic(0, &e);
    return 0;
}
DecoderRegistrar regOnMic(Table::Room, {1022}, onOnMic);

#define WK_FORM_MicMoved(F, IF, SKIP) F(U8, tag, "tag") F(I32, idx, "idx") F(U8, flag, "flag")
WK_FORM(MicMoved)
int onMicMove(Incoming& m) {
    MicMoved r{};
    if (!readForm<MicMoved>(m, r))
        return -1;
    MicMove mv{};
    mv.tag = r.tag;
    mv.idx = r.idx;
    mv.flag = r.flag;
    ResponseBase* rb = response();
    if (rb && m.command == 1017)
        rb->OnUpWaitMicNotice(0, &mv);
    if (rb && m.command == 1019)
        rb->OnDownWaitMicNotice(0, &mv);
    return 0;
}
DecoderRegistrar regMicMove(Table::Room, {1017, 1019}, onMicMove);

WK_ON(Room, 1011, Notice, TwoIdx, OnCancelWaitMicNotice, (0, r.idx, r.second))
WK_ON(Room, 1015, Notice, TwoIdx, OnCancelWaitMicPKNotice, (0, r.second, r.idx))
WK_ON(Room, 1028, Notice, TwoIdx, OnKickSomeOneNotice, (r.second, r.idx))

WK_ON(Room, 1039, Notice, OneIdx, OnVjMicOnNotice, (0, r.idx))
WK_ON(Room, 1041, Notice, OneIdx, OnVjMicOffNotice, (0, r.idx))
WK_ON(Room, 1046, Notice, OneIdx, OnGiveOffMicNotice, (0, r.idx))
WK_ON(Room, 1096, Notice, RetOnly, OnApplyGetVJmic, (r.ret))

#define WK_FORM_GiveOnVjMic(F, IF, SKIP) F(I32, idx, "idx") F(U8, flag, "flag")
WK_FORM(GiveOnVjMic)
WK_ON(Room, 1043, Notice, GiveOnVjMic, OnRoomGiveOnVjMic, (r.idx, r.flag))

// u16 micNum; the first 30 are read.
constexpr char kWaitMicList[] = "wait mic list";
using WaitMicIds = Upto<U16, I32, 30, kWaitMicList>;
#define WK_FORM_WaitMicList(F, IF, SKIP) F(WaitMicIds, ids, "micNum")
WK_FORM(WaitMicList)
WK_ON(Room, 1136, Notice, WaitMicList, OnGetWaitMicList, (int(r.ids.count), r.ids.items))

#define WK_FORM_UpLoss(F, IF, SKIP) F(I32, idx, "player_idx") F(U8, loss, "uploss")
WK_FORM(UpLoss)
WK_ON(Room, 1167, Notice, UpLoss, OnUpLossNotice, (r.idx, r.loss))

// ---- chat, scores, games ----

#define WK_FORM_PrivateChat(F, IF, SKIP) F(I32, idx, "idx") F(Blob, text, "message")
WK_FORM(PrivateChat)
WK_ON(Room, 1036, Notice, PrivateChat, OnChatMessage, (0, r.idx, r.text.data(), r.text.size(), 0))

// i32 ret; 1: i32 idx, the message, i32 value.
// clang-format off
#define WK_FORM_PublicChat(F, IF, SKIP)        \
    F(I32, ret, "ret")                         \
    IF(r.ret == 1, I32, idx, "idx")            \
    IF(r.ret == 1, Blob, text, "message")      \
    IF(r.ret == 1, I32, value, "value")
// clang-format on
WK_FORM(PublicChat)
WK_RESULT(Room, 1037, Notice, PublicChat, OnRoomPublicChat,
          (o.ret, o.code, r.idx, o.ret == 0 ? r.text.data() : nullptr, o.ret == 0 ? r.text.size() : 0, r.value),
          as(1, 0, 3000), fail(0, 3044), fail(-1, 3043))

#define WK_FORM_RoomNotice(F, IF, SKIP) F(I32, from, "from_idx") F(Blob, text, "content")
WK_FORM(RoomNotice)
WK_ON(Room, 1052, Notice, RoomNotice, OnRoomNoticeMessage, (0, r.text.data(), r.text.size()))

// clang-format off
#define WK_FORM_Score(F, IF, SKIP)       \
    F(U8, haspk, "haspk")                \
    F(I32, idx, "idx")                   \
    F(I32, exp, "exp")                   \
    F(Text<1024>, info, "scoreinfo")
// clang-format on
WK_FORM(Score)
WK_ON(Room, 1026, Notice, Score, OnRoomScoreResult, (r.idx, 0, r.exp, r.info.data, r.info.size()))

#define WK_FORM_RecvCount(F, IF, SKIP) F(I32, count, "recvcount")
WK_FORM(RecvCount)
int onRecvFlowerCount(Incoming& m) {
    RecvCount r{};
    if (!readForm<RecvCount>(m, r))
        return -1;
    WK_LOG(LOG_INFO, "recvcount=%d", int(r.count));
    if (ResponseBase* rb = response())
        rb->OnRecvFlowerCount(r.count);
    return 0;
}
DecoderRegistrar regRecvFlowerCount(Table::Room, {1156}, onRecvFlowerCount);
#define WK_FORM_RecvCountNotice(F, IF, SKIP) F(I32, count, "recv flower count")
WK_FORM(RecvCountNotice)
WK_ON(Room, 1174, Notice, RecvCountNotice, OnRecvFlowerCountNotice, (r.count))

// clang-format off
#define WK_FORM_TopMusic(F, IF, SKIP)        \
    F(I32, songs, "songcount")               \
    F(I32, score, "topmusicscore")           \
    F(Blob, name, "topmusicname")
// clang-format on
WK_FORM(TopMusic)
WK_ON(Room, 1157, Notice, TopMusic, OnTopMusicScore, (r.songs, r.score, r.name.data(), r.name.size()))

#define WK_FORM_GameHandle(F, IF, SKIP) F(I32, value, "value") F(Blob, info, "game info")
WK_FORM(GameHandle)
WK_ON(Room, 1162, Notice, GameHandle, OnSendGameHandle, (r.value, r.info.data(), r.info.size()))

// i32 dicenum; at most 16 dice values are read, and the count read is
// reported.
constexpr char kDice[] = "dice";
using DiceValues = Upto<I32, U8, 16, kDice>;
const char* diceOf(const DiceValues::Value& d) { return reinterpret_cast<const char*>(d.items); }
#define WK_FORM_DiceStart(F, IF, SKIP) F(DiceValues, dice, "dicenum")
WK_FORM(DiceStart)
WK_ON(Room, 1169, Notice, DiceStart, OnDiceStart, (int(r.dice.count), diceOf(r.dice)))
#define WK_FORM_DiceNotice(F, IF, SKIP) F(I32, idx, "idx") F(DiceValues, dice, "dicenum")
WK_FORM(DiceNotice)
WK_ON(Room, 1170, Notice, DiceNotice, OnDiceNotice, (r.idx, int(r.dice.count), diceOf(r.dice)))

#define WK_FORM_DiceTimes(F, IF, SKIP) F(I32, idx, "idx") F(I32, times, "times")
WK_FORM(DiceTimes)
WK_ON(Room, 1171, Notice, DiceTimes, OnDiceTimes, (r.idx, r.times))

#define WK_FORM_KtvRoomInfo(F, IF, SKIP) F(I32, value, "value") F(U8, flag, "flag") F(Text<51>, name, "name")
WK_FORM(KtvRoomInfo)
WK_ON(Room, 1175, Notice, KtvRoomInfo, OnGetKtvRoomInfo, (r.value, r.name.data, r.name.size(), r.flag))

// The game id is read on its own and fails with a message of its own.
#define WK_FORM_SeabedGame(F, IF, SKIP) F(I32, game, "gameid")
WK_FORM(SeabedGame)
#define WK_FORM_SeabedResult(F, IF, SKIP) \
    F(I32, idx, "idx") F(Text<128>, name, "username") F(I32, reward, "reward")
WK_FORM(SeabedResult)

int onSeabedRoom(Incoming& m) {
    Fields f(m.in);
    SeabedGame g{};
    if (!SeabedGame::read(Fields(m.in).failAs("seabet(room):read gameid error"), g).ok())
        return -1;
    SeabedResult r{};
    if (!SeabedResult::read(f, r).ok())
        return -1;
    if (ResponseBase* rb = response())
        rb->OnSeabedGameRoomResult(g.game, r.idx, r.name.data, r.name.size(), r.reward);
    return 0;
}
DecoderRegistrar regSeabedRoom(Table::Room, {10021}, onSeabedRoom);

}  // namespace
}  // namespace wk
