// Decoders of the room's management, settings, gift, income and
// private-microphone messages.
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

namespace wk {
namespace {

using namespace form;

// ---- forms shared by the area ----

#define WK_FORM_RetOnly(F, IF, SKIP) F(I32, ret, "ret")
WK_FORM(RetOnly)
#define WK_FORM_RetIdx(F, IF, SKIP) F(I32, ret, "ret") F(I32, idx, "idx")
WK_FORM(RetIdx)
#define WK_FORM_RetFlag(F, IF, SKIP) F(I32, ret, "ret") F(U8, flag, "flag")
WK_FORM(RetFlag)
#define WK_FORM_RetIdxFlag(F, IF, SKIP) F(I32, ret, "ret") F(I32, idx, "idx") F(U8, flag, "flag")
WK_FORM(RetIdxFlag)
#define WK_FORM_OneIdx(F, IF, SKIP) F(I32, idx, "idx")
WK_FORM(OneIdx)
#define WK_FORM_IdxRet(F, IF, SKIP) F(I32, idx, "idx") F(I32, ret, "ret")
WK_FORM(IdxRet)
#define WK_FORM_TwoIdx(F, IF, SKIP) F(I32, idx, "idx") F(I32, second, "second idx")
WK_FORM(TwoIdx)
#define WK_FORM_IdxFlagOwn(F, IF, SKIP) F(I32, idx, "idx") F(U8, flag, "flag")
WK_FORM(IdxFlagOwn)

// ---- membership, applications, roles ----

WK_RESULT(Room, 1055, Kept, RetOnly, OnApplyRoomMember, (o.ret, o.code, c.key()), ok(0, 3000), fail(-1, 3033),
          fail(-2, 3034), fail(-3, 3037), fail(-4, 3042), fail(-5, 3045))
WK_RESULT(Room, 1056, Kept, RetIdx, OnAuditAddApply, (o.ret, o.code, r.idx, c.key()), ok(0, 3000), fail(-1, 3033),
          fail(-2, 3034))
WK_RESULT(Room, 1059, Kept, RetIdx, OnUnchainMember, (o.ret, o.code, r.idx, c.key()), ok(0, 3000), fail(1, 3038))
WK_RESULT(Room, 1061, Kept, RetIdx, OnSetRoomPesideAssistant, (o.ret, o.code, r.idx, c.key()), ok(0, 3000),
          as(-1, 0, 3041))
WK_RESULT(Room, 1063, Kept, RetIdx, OnSetRoomPeside, (o.ret, o.code, r.idx, c.key()), ok(0, 3000), as(-1, 0, 3040))
WK_RESULT(Room, 1065, Kept, RetIdx, OnSetRoomSubHost, (o.ret, o.code, r.idx, c.key()), ok(0, 3000),
          as(-1, 0, 3039))
WK_RESULT(Room, 1093, Kept, RetIdx, OnSetRoomMember, (o.ret, o.code, r.idx, c.key()), ok(0, 3000), fail(-1, 3050))
WK_RESULT(Room, 1091, Kept, RetOnly, OnExitRoomMember, (o.ret, o.code), fail(1, 3038), otherwisePassed(3000))
WK_RESULT(Room, 1120, Notice, RetOnly, OnInviteJoinRoom, (int(c.seq), o.ret, o.code), ok(0, 3000), fail(-1, 3033),
          fail(-2, 3034))

#define WK_FORM_AddDelBlack(F, IF, SKIP) F(I32, ret, "ret") F(I32, idx, "idx") F(U8, type, "type")
WK_FORM(AddDelBlack)
WK_RESULT(Room, 1031, Notice, AddDelBlack, OnAddDelBlack, (o.ret, o.code, r.idx, r.type), ok(0, 3000),
          fail(-1, 3035), fail(-2, 3036))

WK_ON(Room, 1057, Notice, IdxRet, OnAuditAddApplyNotice, (r.idx, r.ret))
WK_ON(Room, 1060, Notice, TwoIdx, OnUnchainMemberNotice, (r.idx, r.second))
WK_ON(Room, 1108, Notice, TwoIdx, OnRoomIdxNotice1108, (r.idx, r.second))
WK_ON(Room, 1109, Notice, TwoIdx, OnRoomIdxNotice1109, (r.idx, r.second))
WK_ON(Room, 1128, Notice, TwoIdx, OnKickUserByIp, (r.idx, r.second))
WK_ON(Room, 1129, Notice, TwoIdx, OnKickUserByMac, (r.idx, r.second))
WK_ON(Room, 1130, Notice, TwoIdx, OnSetOnMicTemainTime, (r.idx, r.second))
WK_ON(Room, 1131, Notice, TwoIdx, OnRoomResult1131, (r.idx, r.second))
WK_ON(Room, 1099, Notice, TwoIdx, OnGoldSilverChanged, (r.idx, r.second))

WK_ON(Room, 1058, Notice, RetOnly, OnRoomApplyNotice, (0, r.ret))
WK_ON(Room, 1095, Notice, OneIdx, OnRoomMemberNotice1095, (0, r.idx))
WK_ON(Room, 1117, Notice, OneIdx, OnRoomIdxNotice1117, (r.idx))
WK_ON(Room, 1048, Notice, RetOnly, OnSetRoomAfficheNotice, (r.ret))
WK_ON(Room, 1110, Notice, RetOnly, OnShowRoomIncome, (r.ret))
WK_ON(Room, 1112, Notice, RetOnly, OnGetRoomIncome, (r.ret))

// clang-format off
#define WK_FORM_ApplyRow(F, IF, SKIP) \
    F(I32, value1, "value1")          \
    F(I32, value2, "value2")          \
    F(I32, value3, "value3")          \
    F(StrZ<32>, time, "time")
// clang-format on
WK_FORM_INTO(ApplyRow, RoomApplyEntry)
constexpr char kApplyList[] = "apply list";
using ApplyRows = List<I32, ApplyRow, 14, kApplyList>;
#define WK_FORM_ApplyList(F, IF, SKIP) F(ApplyRows, rows, "count")
WK_FORM(ApplyList)

RoomMemberListHeader appliesOf(const ApplyRows::Value& rows) {
    RoomMemberListHeader h{};
    h.count = rows.count;
    h.applies = rows.data();
    return h;
}
WK_ON(Room, 1085, Kept, ApplyList, OnGetRoomApplyList, (0, 3000, ptr(appliesOf(r.rows)), c.key()))

// The member list (1087) and the black list (1086): u16 count, the idx values.
constexpr char kIdx[] = "idx";
using IdxRows = List<U16, I32, 4, kIdx>;
#define WK_FORM_IdxList(F, IF, SKIP) F(IdxRows, rows, "count")
WK_FORM(IdxList)

int onMemberList(Incoming& m) {
    auto pending = takePending(m.seq);
    if (!pending)
        return 0;  // a late reply: its record expired
    IdxList r;
    if (!readForm<IdxList>(m, r)) {
        if (m.command == 1086 && r.rows.items)  // the count fitted, an idx is missing
            WK_LOG(LOG_ERROR, "read idx is NULL,count=%d", int(r.rows.count));
        return -1;
    }
    ResponseBase* rb = response();
    if (!rb)
        return 0;
    RoomMemberListHeader h{};
    h.count = r.rows.count;
    if (m.command == 1087) {
        std::vector<RoomMemberEntry> members;
        for (size_t i = 0; i < r.rows.count; ++i)
            members.push_back(RoomMemberEntry{r.rows.items[i], 0});
        h.members = members.data();
        rb->OnGetRoomMemberList(0, 3000, &h, pending->a);
    } else {
        h.ids = r.rows.count ? r.rows.data() : nullptr;
        rb->OnGetRoomBlackList(0, 3000, &h, pending->a);
    }
    return 0;
}
DecoderRegistrar regMemberList(Table::Room, {1086, 1087}, onMemberList);

#define WK_FORM_RoleNotice(F, IF, SKIP) F(I32, idx, "idx") F(I32, value, "value") SKIP(U8, "flag")
WK_FORM(RoleNotice)
WK_ON(Room, 1062, Notice, RoleNotice, OnSetRoomPesideAssistantNotice, (0, r.idx, r.value))
WK_ON(Room, 1064, Notice, RoleNotice, OnSetRoomPesideNotice, (0, r.idx, r.value))
WK_ON(Room, 1066, Notice, RoleNotice, OnSetRoomSubHostNotice, (0, r.idx, r.value))
WK_ON(Room, 1094, Notice, RoleNotice, OnSetRoomMemberNotice, (0, r.idx, r.value))

#define WK_FORM_IdxFlagNotice(F, IF, SKIP) F(I32, idx, "idx") F(U8, flag, "flag")
WK_FORM_INTO(IdxFlagNotice, IdxFlag)
WK_ON(Room, 1030, Notice, IdxFlagNotice, OnForbidSomeOneNotice, (0, &r))
WK_ON(Room, 1032, Notice, IdxFlagNotice, OnRoomBlackListNotice, (0, &r))

#define WK_FORM_ManagerNotice(F, IF, SKIP) F(I32, idx, "idx") F(U8, flag, "flag") F(U8, identity, "identity")
WK_FORM_INTO(ManagerNotice, RoomManagerNotice)
WK_ON(Room, 1034, Notice, ManagerNotice, OnRoomManagerNotice, (0, &r))

// clang-format off
#define WK_FORM_InviteJoinNotice(F, IF, SKIP) \
    F(I32, player, "player_idx")              \
    F(I32, mine, "my_idx")                    \
    F(I32, room, "room_idx")
// clang-format on
WK_FORM(InviteJoinNotice)
WK_ON(Room, 1121, Notice, InviteJoinNotice, OnInviteJoinRoomNotice, (r.player))

// ---- room settings ----

// Replies to a kept request: i32 ret, and for the switches a u8 flag.
WK_ON(Room, 1067, Kept, RetOnly, OnSetRoomPassword, (0, r.ret, c.key()))
WK_ON(Room, 1069, Kept, RetFlag, OnSetRoomSwitch, (0, r.ret, r.flag, c.key()))
WK_ON(Room, 1071, Kept, RetFlag, OnSetRoomPrivate, (0, r.ret, r.flag, c.key()))
WK_ON(Room, 1073, Kept, RetFlag, OnSetUserInOutSwitch, (0, r.ret, r.flag, c.key()))
WK_ON(Room, 1075, Kept, RetFlag, OnSetGetMicSwitch, (0, r.ret, r.flag, c.key()))
WK_ON(Room, 1126, Kept, RetFlag, OnSetOnMicSwitch, (0, r.ret, r.flag, c.key()))
WK_ON(Room, 1077, Kept, RetOnly, OnModifyRoomName, (0, r.ret, c.key()))
WK_ON(Room, 1047, Kept, RetOnly, OnSetRoomAffiche, (0, r.ret, c.key()))
WK_ON(Room, 1079, Kept, RetFlag, OnAllowRoomAllChat, (0, r.ret, r.flag, c.key()))
WK_ON(Room, 1081, Kept, RetOnly, OnSetRoomSalutatory, (0, r.ret, c.key()))
WK_ON(Room, 1083, Kept, RetOnly, OnSetRoomLogo, (0, r.ret, c.key()))

// Broadcasts of a changed setting: i32 ret, i32 idx, u8 flag.
WK_ON(Room, 1068, Notice, RetIdxFlag, OnSetRoomPasswordNotice, (0, r.idx, r.flag))
WK_ON(Room, 1070, Notice, RetIdxFlag, OnSetRoomSwitchNotice, (r.ret, r.idx, r.flag))
WK_ON(Room, 1072, Notice, RetIdxFlag, OnSetRoomPrivateNotice, (r.ret, r.idx, r.flag))
WK_ON(Room, 1074, Notice, RetIdxFlag, OnSetUserInOutSwitchNotice, (0, r.idx, r.flag))
WK_ON(Room, 1076, Notice, RetIdxFlag, OnSetGetMicSwitchNotice, (r.ret, r.idx, r.flag))
WK_ON(Room, 1127, Notice, RetIdxFlag, OnSetOnMicSwitchNotice, (r.ret, r.idx, r.flag))
WK_ON(Room, 1080, Notice, RetIdxFlag, OnAllowRoomAllChatNotice, (r.ret, r.idx, r.flag))

WK_ON(Room, 1082, Notice, RetIdx, OnSetRoomSalutatoryNotice, (r.ret, r.idx))
WK_ON(Room, 1084, Notice, RetIdx, OnSetRoomLogoNotice, (r.ret, r.idx))

// clang-format off
#define WK_FORM_RoomNameNotice(F, IF, SKIP) \
    F(I32, ret, "ret")                      \
    F(I32, room, "roomid")                  \
    F(Text<512>, name, "roomname")
// clang-format on
WK_FORM(RoomNameNotice)
WK_ON(Room, 1078, Notice, RoomNameNotice, OnModifyRoomNameNotice, (r.ret, r.room, r.name.data, r.name.size()))

// clang-format off
#define WK_FORM_Panel(F, IF, SKIP)          \
    SKIP(I32, "ret")                        \
    F(U8, pwdflag, "pwdflag")               \
    F(U8, roomflag, "roomflag")             \
    F(U8, flag3, "flag")                    \
    F(U8, inoutflag, "inoutflag")           \
    F(U8, flag5, "flag")                    \
    F(Str<50>, name, "name")                \
    F(Str<512>, notice, "notice")           \
    F(U8, chatflag, "chatflag")             \
    F(Str<256>, salutatory, "Salutatory")   \
    F(Str<256>, logopath, "logopath")       \
    F(Str<64>, pwd, "pwd")                  \
    F(U8, flag6, "flag")                    \
    F(U8, privatemicflag, "privatemicflag")
// clang-format on
WK_FORM_INTO(Panel, RoomPanelInfo)

int onPanel(Incoming& m) {
    RoomPanelInfo p{};
    if (!readForm<Panel>(m, p))
        return -1;
    WK_LOG(LOG_INFO, "roompanel.privatemicflag=%d", int(p.privatemicflag));
    if (ResponseBase* rb = response())
        rb->OnGetRoomPanelInfo(0, 3000, &p);
    return 0;
}
DecoderRegistrar regPanel(Table::Room, {1092}, onPanel);

int onPrivateMicFlag(Incoming& m) {
    RetFlag r{};
    if (!readForm<RetFlag>(m, r))
        return -1;
    WK_LOG(LOG_INFO, "ret=%d, flag=%d", int(r.ret), int(r.flag));
    if (ResponseBase* rb = response())
        rb->OnOpenRoomPrivateMicFlag(r.ret, r.flag);
    return 0;
}
DecoderRegistrar regPrivateMicFlag(Table::Room, {1150}, onPrivateMicFlag);

int onPrivateMicFlagNotice(Incoming& m) {
    IdxFlagOwn r{};
    if (!readForm<IdxFlagOwn>(m, r))
        return -1;
    WK_LOG(LOG_INFO, "idx=%d, flag=%d", int(r.idx), int(r.flag));
    if (ResponseBase* rb = response())
        rb->OnRoomPrivateMicFlagNotice(r.idx, r.flag);
    return 0;
}
DecoderRegistrar regPrivateMicFlagNotice(Table::Room, {1151}, onPrivateMicFlagNotice);

// ---- gifts, income, status ----

// clang-format off
#define WK_FORM_SendFlower(F, IF, SKIP)   \
    F(I32, item, "item_idx")              \
    F(I32, count, "count")                \
    F(I32, receiver, "r_idx")             \
    F(I32, ret, "ret")                    \
    IF(r.ret == 0, I32, gold, "gold")     \
    IF(r.ret == 0, I32, silver, "silver")
// clang-format on
WK_FORM(SendFlower)
WK_RESULT(Room, 1049, Kept, SendFlower, OnSendFlower,
          (o.ret, o.code, r.receiver, r.item, r.count, r.gold, r.silver), ok(0, 3000), fail(-2, 3052),
          fail(-1, 3046), fail(1, 3047), fail(2, 3048), fail(3, 3049))

// clang-format off
#define WK_FORM_FlowerNoticeForm(F, IF, SKIP) \
    F(I32, s_idx, "s_idx")                    \
    F(I32, r_idx, "r_idx")                    \
    F(I32, cate_idx, "cate_idx")              \
    F(I32, number, "number")                  \
    F(I32, leavings, "leavings")              \
    F(I32, value, "value")                    \
    F(I32, once_num, "once_num")
// clang-format on
WK_FORM_INTO(FlowerNoticeForm, FlowerNotice)
WK_ON(Room, 1050, Notice, FlowerNoticeForm, OnFlowerNotice, (0, &r))

// Read only when someone listens.
// clang-format off
#define WK_FORM_Fireworks(F, IF, SKIP)    \
    F(I32, cate, "cate_idx")              \
    F(I32, number, "number")              \
    F(I32, ret, "ret")                    \
    IF(r.ret == 0, I32, gold, "gold")     \
    IF(r.ret == 0, I32, silver, "silver")
// clang-format on
WK_FORM(Fireworks)
WK_RESULT(Room, 1104, Listened, Fireworks, OnSendFireworks, (o.ret, o.code, r.cate, r.number, r.gold, r.silver),
          ok(0, 3000), fail(-1, 3046), fail(2, 3048))

// clang-format off
#define WK_FORM_PlayerCateCount(F, IF, SKIP) \
    F(I32, player, "player_idx")             \
    F(I32, cate, "cate_idx")                 \
    F(I32, count, "count")
// clang-format on
WK_FORM(PlayerCateCount)
WK_ON(Room, 1105, Notice, PlayerCateCount, OnFireworksNotice, (r.player, r.cate, r.count))
WK_ON(Room, 1107, Notice, PlayerCateCount, OnLotteryNotice, (r.player, r.cate, r.count))

#define WK_FORM_LevelUp(F, IF, SKIP) F(I32, idx, "idx") F(U8, level, "level")
WK_FORM(LevelUp)
WK_ON(Room, 1097, Notice, LevelUp, OnLevelUp, (r.idx, r.level))
#define WK_FORM_VipLevel(F, IF, SKIP) F(I32, idx, "idx") F(U16, vip, "vip level") F(U8, isVip, "is vip")
WK_FORM(VipLevel)
WK_ON(Room, 1098, Notice, VipLevel, OnVipLevel, (r.idx, r.vip, r.isVip))

// u16 rownum; the first five rows are read.
#define WK_FORM_IncomeRowForm(F, IF, SKIP) F(I32, income, "income") F(Str<51>, date, "date")
WK_FORM_INTO(IncomeRowForm, IncomeRow)
constexpr char kIncome[] = "income";
using IncomeRowsUpto5 = Upto<U16, IncomeRowForm, 5, kIncome>;
#define WK_FORM_IncomeRows(F, IF, SKIP) F(IncomeRowsUpto5, rows, "rownum")
WK_FORM(IncomeRows)
WK_ON(Room, 1111, Notice, IncomeRows, OnShowRoomGetIncome, (r.rows.items, int(r.rows.count)))

#define WK_FORM_GiftRowForm(F, IF, SKIP) F(I32, idx, "idx") F(I32, giftid, "giftid") F(I32, giftcount, "giftcount")
WK_FORM_INTO(GiftRowForm, GiftRow)
constexpr char kRow[] = "row";
using GiftRowList = List<U16, GiftRowForm, 12, kRow>;
#define WK_FORM_GiftRows(F, IF, SKIP) F(GiftRowList, rows, "rownum")
WK_FORM(GiftRows)
WK_ON(Room, 1124, Notice, GiftRows, OnGetGiftSend, (r.rows.count, r.rows.data()))
WK_ON(Room, 1125, Notice, GiftRows, OnGetGiftRecv, (r.rows.count, r.rows.data()))

// clang-format off
#define WK_FORM_CrownKick(F, IF, SKIP) \
    F(I32, ret, "ret")                 \
    F(I32, use, "kickuse")             \
    F(I32, total, "totalkick")         \
    F(I32, idx, "idx")
// clang-format on
WK_FORM(CrownKick)

int onCrownKick(Incoming& m) {
    CrownKick r{};
    if (!readForm<CrownKick>(m, r))
        return -1;
    WK_LOG(LOG_INFO, "ret=%d, kickuse=%d, totalkick=%d, idx=%d", int(r.ret), int(r.use), int(r.total), int(r.idx));
    if (ResponseBase* rb = response())
        rb->OnCrownKickoutSomeOne(r.ret, r.use, r.total, r.idx);
    return 0;
}
DecoderRegistrar regCrownKick(Table::Room, {1152}, onCrownKick);

int onForbidIp(Incoming& m) {
    RetIdx r{};
    if (!readForm<RetIdx>(m, r))
        return -1;
    WK_LOG(LOG_INFO, "ret=%d, idx=%d", int(r.ret), int(r.idx));
    if (ResponseBase* rb = response())
        rb->OnForbidUserIp(r.ret, r.idx);
    return 0;
}
DecoderRegistrar regForbidIp(Table::Room, {1153}, onForbidIp);

// ---- private microphones ----

// clang-format off
#define WK_FORM_MicPlace(F, IF, SKIP) \
    F(I32, posindex, "posindex")      \
    F(I32, roomid, "roomid")          \
    F(U16, mictype, "mictype")        \
    F(I32, idx, "idx")
// clang-format on
WK_FORM(MicPlace)
#define WK_FORM_MicError(F, IF, SKIP) F(I32, errorcode, "errorcode") F(I32, idx, "idx") F(I32, bidx, "bidx")
WK_FORM(MicError)
#define WK_FORM_IdxMicType(F, IF, SKIP) F(I32, idx, "idx") F(U16, mictype, "mictype")
WK_FORM(IdxMicType)
#define WK_FORM_IdxBidx(F, IF, SKIP) F(I32, idx, "idx") F(I32, bidx, "bidx")
WK_FORM(IdxBidx)

bool readPlace(Fields& f, MicPlace& p) {
    if (!MicPlace::read(f, p).ok())
        return false;
    WK_LOG(LOG_INFO, "idx=%d, posindex=%d, roomid=%d, mictype=%d", int(p.idx), int(p.posindex), int(p.roomid),
           int(p.mictype));
    return true;
}

// The replies of the private microphones: i32 ret; when 0 the place (but for
// 1146); else the error, or for the answers to an invitation or a request
// (1145, 1148) not refused with -1, the idx that declined.
int onPrivateMicReply(Incoming& m) {
    ResponseBase* rb = response();
    if (!rb) {
        WK_LOG(LOG_ERROR, "rb == NULL");
        return -1;
    }
    Fields f(m.in);
    RetOnly r{};
    if (!RetOnly::read(f, r).ok())
        return -1;
    if (r.ret == 0) {
        if (m.command == 1146) {
            rb->OnInviteWatchPrivateMic();
            return 0;
        }
        MicPlace p{};
        if (!readPlace(f, p))
            return -1;
        if (m.command == 1137)
            rb->OnOpenPrivateMic(p.idx, p.mictype, p.posindex, p.roomid);
        if (m.command == 1143 || m.command == 1145)
            rb->OnRequestWatchPrivateMic(p.idx, p.mictype, p.posindex, p.roomid);
        if (m.command == 1148)
            rb->OnResponseInviteWatchPrivateMic(p.idx, p.mictype, p.posindex, p.roomid);
        return 0;
    }
    if ((m.command == 1145 || m.command == 1148) && r.ret != -1) {
        OneIdx d{};
        if (!OneIdx::read(f, d).ok())
            return -1;
        WK_LOG(LOG_INFO, "reject idx=%d", int(d.idx));
        if (m.command == 1145)
            rb->OnResponseWatchPrivateMicReject(d.idx);
        else
            rb->OnResponseInviteWatchPrivateMicReject(d.idx);
        return 0;
    }
    MicError e{};
    if (!MicError::read(f, e).ok())
        return -1;
    if (m.command == 1137)
        rb->OnOpenPrivateMicError(e.errorcode, e.idx, e.bidx);
    if (m.command == 1143)
        rb->OnRequestWatchPrivateMicError(e.errorcode, e.idx, e.bidx);
    if (m.command == 1146)
        rb->OnInviteWatchPrivateMicError(e.errorcode, e.idx, e.bidx);
    if (m.command == 1145)
        rb->OnResponseWatchPrivateMicError(e.errorcode, e.idx, e.bidx);
    if (m.command == 1148)
        rb->OnResponseInviteWatchPrivateMicError(e.errorcode, e.idx, e.bidx);
    return 0;
}
DecoderRegistrar regPrivateMicReply(Table::Room, {1137, 1143, 1145, 1146, 1148}, onPrivateMicReply);

// Closing: i32 ret; only -1 is followed by the error, and only then called.
int onPrivateMicClosed(Incoming& m) {
    ResponseBase* rb = response();
    if (!rb) {
        WK_LOG(LOG_ERROR, "rb == NULL");
        return -1;
    }
    Fields f(m.in);
    RetOnly r{};
    if (!RetOnly::read(f, r).ok())
        return -1;
    if (r.ret != -1)
        return 0;
    MicError e{};
    if (!MicError::read(f, e).ok())
        return -1;
    if (m.command == 1139)
        rb->OnClosePrivateMic(e.errorcode, e.idx, e.bidx);
    else
        rb->OnClosedPrivateMic(e.errorcode, e.idx, e.bidx);
    return 0;
}
DecoderRegistrar regPrivateMicClosed(Table::Room, {1139, 1141}, onPrivateMicClosed);

// The notices of the private microphones; like the replies, refused while no
// one listens.
template <class Form, class Call>
int micNotice(Incoming& m, Call call) {
    ResponseBase* rb = response();
    if (!rb) {
        WK_LOG(LOG_ERROR, "rb == NULL");
        return -1;
    }
    typename Form::Value r{};
    if (!readForm<Form>(m, r))
        return -1;
    call(*rb, r);
    return 0;
}

DecoderRegistrar regMicOpenNotice(Table::Room, {1138}, [](Incoming& m) {
    return micNotice<IdxMicType>(m, [](ResponseBase& rb, const IdxMicType& r) {
        WK_LOG(LOG_INFO, "idx=%d, mictype=%d", int(r.idx), int(r.mictype));
        rb.OnPrivateMicOpenNotice(r.idx, r.mictype);
    });
});
DecoderRegistrar regMicCloseNotice(Table::Room, {1140}, [](Incoming& m) {
    return micNotice<OneIdx>(m, [](ResponseBase& rb, const OneIdx& r) {
        WK_LOG(LOG_INFO, "idx=%d", int(r.idx));
        rb.OnPrivateMicCloseNotice(r.idx);
    });
});
DecoderRegistrar regMicRequestNotice(Table::Room, {1144}, [](Incoming& m) {
    return micNotice<OneIdx>(m,
                             [](ResponseBase& rb, const OneIdx& r) { rb.OnWatchPrivateMicRequestNotice(r.idx); });
});
DecoderRegistrar regMicInviteNotice(Table::Room, {1147}, [](Incoming& m) {
    return micNotice<OneIdx>(m,
                             [](ResponseBase& rb, const OneIdx& r) { rb.OnInviteWatchPrivateMicNotice(r.idx); });
});
DecoderRegistrar regMicClosedNotice(Table::Room, {1142}, [](Incoming& m) {
    return micNotice<IdxBidx>(m, [](ResponseBase& rb, const IdxBidx& r) {
        WK_LOG(LOG_INFO, "idx=%d, bidx=%d", int(r.idx), int(r.bidx));
        rb.OnClosedPrivateMicNotice(r.idx, r.bidx);
    });
});
DecoderRegistrar regMicWatchNotice(Table::Room, {1149}, [](Incoming& m) {
    return micNotice<MicPlace>(m, [](ResponseBase& rb, const MicPlace& p) {
        WK_LOG(LOG_INFO, "idx=%d, posindex=%d, roomid=%d, mictype=%d", int(p.idx), int(p.posindex), int(p.roomid),
               int(p.mictype));
        rb.OnPrivateMicWatchNotice(p.idx, p.mictype, p.posindex, p.roomid);
    });
});

}  // namespace
}  // namespace wk
