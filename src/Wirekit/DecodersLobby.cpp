// Decoders of the lobby's login, user, relation, friend-list and club messages.
//
// Adding a message: declare its fields once, in wire order, as a form
// (#define WK_FORM_<Name>(F, IF, SKIP) F(kind, member, "name") ..., then
// WK_FORM(<Name>), or WK_FORM_INTO(<Name>, <Record>) to fill a record of
// Records.h), and register it with one row: WK_ON(table, command, Notice or
// Kept, form, callback, (arguments over r and c)), or for a reply with a
// result WK_RESULT(..., ok(wire, code), fail(wire, code), ...), one row per
// command. A message with parts that depend on each other keeps a function
// that reads its forms with readForm. DecodeForm.h has the kinds and the rules.
#include "DbResult.h"
#include "DecodeForm.h"

namespace wk {

namespace {
int32_t g_ownIdx = 0;

using namespace form;

// The user record before and after its list (wire fields 1 to 15, 17 to 21).
// clang-format off
#define WK_FORM_UserHead(F, IF, SKIP) \
    F(I32, idx, "idx")                \
    F(Str<21>, text2, "text2")        \
    F(Str<64>, nick, "nick")          \
    F(Str<21>, text4, "text4")        \
    F(Str<11>, text5, "text5")        \
    F(Str<2>, text6, "text6")         \
    F(Str<4>, text7, "text7")         \
    F(I32, value8, "value8")          \
    F(U8, byte9, "byte9")             \
    F(Str<51>, text10, "text10")      \
    F(Str<10>, text11, "text11")      \
    F(Str<4>, text12, "text12")       \
    F(Str<50>, text13, "text13")      \
    F(U8, byte14, "byte14")           \
    F(Str<51>, text15, "text15")
#define WK_FORM_UserTail(F, IF, SKIP) \
    F(Str<260>, text17, "text17")     \
    F(I32, value18, "value18")        \
    F(I32, value19, "value19")        \
    F(Str<260>, text20, "text20")     \
    F(I32, value21, "value21")
// clang-format on
WK_FORM_INTO(UserHead, UserRecord)
WK_FORM_INTO(UserTail, UserRecord)
}  // namespace

void setOwnIdx(int32_t idx) { g_ownIdx = idx; }
int32_t ownIdx() { return g_ownIdx; }

Fields& readUserBlock(Fields& f, UserRecord& u, uint16_t (&items)[kUserListMax]) {
    UserHead::read(f, u);
    // The list: a u8 flag; when set, u8 value, i8 count and the u16 items.
    uint8_t present = 0;
    f.u8(present, "list flag");
    u.list = items;
    u.listCount = 0;
    if (f.ok() && present) {
        int8_t count = 0;
        f.u8(u.listValue, "list value").i8(count, "list count");
        for (int i = 0; f.ok() && i < count; ++i) {
            uint16_t v = 0;
            f.u16(v, "list item");
            if (f.ok() && i < kUserListMax)
                items[u.listCount++] = v;
        }
    }
    return UserTail::read(f, u);
}

namespace {

// ---- forms shared by the area ----

#define WK_FORM_Nothing(F, IF, SKIP)
WK_FORM(Nothing)
#define WK_FORM_RetOnly(F, IF, SKIP) F(I32, ret, "ret")
WK_FORM(RetOnly)
#define WK_FORM_OneIdx(F, IF, SKIP) F(I32, idx, "idx")
WK_FORM(OneIdx)
constexpr char kList[] = "list";

// ---- login and users ----

#define WK_FORM_SessionKey(F, IF, SKIP) F(Text<16>, key, "sessionkey")
WK_FORM(SessionKey)
// clang-format off
#define WK_FORM_FriendRow(F, IF, SKIP) \
    F(I32, value1, "friend")           \
    F(Str<20>, text1, "friend")        \
    F(U16, value2, "friend")           \
    F(I32, value3, "friend")           \
    F(Str<20>, text2, "friend")
// clang-format on
WK_FORM_INTO(FriendRow, FriendEntry)
constexpr char kFriendList[] = "friend list";
using FriendRows = List<I32, FriendRow, 14, kFriendList>;
#define WK_FORM_Friends(F, IF, SKIP) F(U8, status, "status") F(FriendRows, rows, "friend count")
WK_FORM(Friends)
// The values after the friends; extra1 and extra2 only for a user of value
// 8 of 100 or more.
#define WK_FORM_LoginValue(F, IF, SKIP) F(U16, value, "value")
WK_FORM_INTO(LoginValue, LoginLobbyInfo)
#define WK_FORM_LoginExtra(F, IF, SKIP) F(I32, extra1, "extra1") F(I32, extra2, "extra2")
WK_FORM_INTO(LoginExtra, LoginLobbyInfo)
// clang-format off
#define WK_FORM_UserLevels(F, IF, SKIP)                   \
    F(I32, group_versionid, "group_versionid")            \
    F(U16, singerlevel, "singerlevel")                    \
    F(I32, singer_expvalue, "m_singer_expvalue")          \
    F(U16, wealthlevel, "wealthlevel")                    \
    F(I32, wealth_expvalue, "m_wealth_expvalue")          \
    F(I32, m_roomright_versionid, "m_roomright_versionid")
// clang-format on
WK_FORM_INTO(UserLevels, UserRecord)

int onTokenLogin(Incoming& m) {
    auto pending = takePending(m.seq);
    if (!pending)
        return 0;  // a late reply: its record expired
    Fields f(m.in);
    RetOnly r{};
    if (!RetOnly::read(f, r).ok())
        return -1;
    ResponseBase* rb = response();
    if (r.ret == -2) {
        WK_LOG(LOG_ERROR, "CMD_TOKENLOGIN_C2L2C ret=%d", int(r.ret));
        if (rb)
            rb->OnLoginLobby(-1, 2003, nullptr, nullptr, 0, pending->a);
        return 0;
    }
    if (r.ret != 0 && r.ret != 1)
        return 0;

    SessionKey k{};
    UserRecord u{};
    uint16_t items[kUserListMax] = {};
    u.ret = r.ret;
    SessionKey::read(f, k);
    readUserBlock(f, u, items);
    Friends friends;
    if (!Friends::read(f, friends).ok())
        return -1;
    LoginLobbyInfo info{};
    LoginValue::read(f, info);
    if (f.ok() && u.value8 >= 100)
        LoginExtra::read(f, info);
    UserLevels::read(f, u);
    if (!f.ok())
        return -1;
    // The flower count closes the message; a reply without it still counts.
    if (!m.in.ReadInt(u.recv_flower_count)) {
        u.recv_flower_count = 0;
        WK_LOG(LOG_ERROR, "read recv_flower_count error");
    }
    WK_LOG(LOG_INFO, "singerlevel=%d, singer_expvalue=%d, wealthlevel=%d, wealth_expvalue=%d", int(u.singerlevel),
           int(u.singer_expvalue), int(u.wealthlevel), int(u.wealth_expvalue));
    u.friendCount = friends.rows.count;
    u.friends = friends.rows.data();

    setSessionKey(kLobby, k.key.data, k.key.len);
    if (r.ret == 0)
        setOwnIdx(u.idx);
    if (rb)
        rb->OnLoginLobby(0, r.ret == 0 ? 2000 : 2004, &u, &info, friends.status, pending->a);
    return 0;
}
DecoderRegistrar regTokenLogin(Table::Lobby, {1}, onTokenLogin);

// {i32 idx; u8 relation; i32 lobbyid} and, for 33 and 34, an i32 value.
#define WK_FORM_Relation(F, IF, SKIP) F(I32, idx, "idx") F(U8, relation, "relation") F(I32, lobbyid, "lobbyid")
WK_FORM_INTO(Relation, RelationNotice)
// clang-format off
#define WK_FORM_RelationValue(F, IF, SKIP) \
    F(I32, idx, "idx")                     \
    F(U8, relation, "relation")            \
    F(I32, lobbyid, "lobbyid")             \
    F(I32, value, "value")
// clang-format on
WK_FORM_INTO(RelationValue, RelationNotice)
WK_ON(Lobby, 2, Notice, Relation, OnRelationNotice2, (0, &r))
WK_ON(Lobby, 3, Notice, Relation, OnRelationNotice3, (0, &r))
WK_ON(Lobby, 33, Notice, RelationValue, OnRelationNotice33, (0, &r))
WK_ON(Lobby, 34, Notice, RelationValue, OnRelationNotice34, (0, &r))

// i32 ret; 0: the user block, u16 singerlevel, u16 wealthlevel; -2: i32 idx.
#define WK_FORM_UserInfoLevels(F, IF, SKIP) F(U16, singerlevel, "singerlevel") F(U16, wealthlevel, "wealthlevel")
WK_FORM_INTO(UserInfoLevels, UserRecord)
#define WK_FORM_UserIdx(F, IF, SKIP) F(I32, idx, "idx")
WK_FORM_INTO(UserIdx, UserRecord)

int onUserInfo(Incoming& m) {
    Fields f(m.in);
    RetOnly r{};
    if (!RetOnly::read(f, r).ok())
        return -1;
    UserRecord u{};
    uint16_t items[kUserListMax] = {};
    u.ret = r.ret;
    u.list = items;
    ResponseBase* rb = response();
    if (r.ret == 0) {
        readUserBlock(f, u, items);
        if (!UserInfoLevels::read(f, u).ok())
            return -1;
        WK_LOG(LOG_INFO, "idx=%d, singerlevel=%d, wealthlevel=%d", int(u.idx), int(u.singerlevel),
               int(u.wealthlevel));
        if (rb)
            rb->OnGetUserInfo(0, 2000, &u);
    } else if (r.ret == -2) {
        if (!UserIdx::read(f, u).ok())
            return -1;
        if (rb)
            rb->OnGetUserInfo(-1, 2005, &u);
    }
    return 0;
}
DecoderRegistrar regUserInfo(Table::Lobby, {5}, onUserInfo);

#define WK_FORM_NickName(F, IF, SKIP) F(I32, ret, "ret") IF(r.ret == 0, Text<64>, name, "name")
WK_FORM(NickName)
WK_RESULT(Lobby, 6, Notice, NickName, OnChangeNickName,
          (o.ret, o.code, o.ret == 0 ? r.name.data : nullptr, o.ret == 0 ? r.name.size() : 0), ok(0, 0),
          otherwise(-1, 2034))

int onIdxNotice12(Incoming& m) {
    Fields f(m.in);
    OneIdx r{};
    if (!OneIdx::read(f.failAs("read idx errer"), r).ok())
        return -1;
    if (ResponseBase* rb = response())
        rb->OnLobbyIdxNotice12(0, r.idx);
    return 0;
}
DecoderRegistrar regIdxNotice12(Table::Lobby, {12}, onIdxNotice12);

WK_RESULT(Lobby, 38, Kept, RetOnly, OnCreateAvatar, (o.ret, o.code), ok(0, 0), fail(1, 2032))
WK_RESULT(Lobby, 57, Kept, RetOnly, OnChangeAvatar, (o.ret, o.code), ok(0, 0), otherwise(-1, 2033))

#define WK_FORM_LobbyInfoForm(F, IF, SKIP) F(I32, lobbyid, "lobbyid") F(Str<49>, lobbyname, "lobbyname")
WK_FORM_INTO(LobbyInfoForm, LobbyInfo)
WK_ON(Lobby, 42, Kept, LobbyInfoForm, OnGetLobbyInfo, (0, 0, &r, c.key()))

#define WK_FORM_FriendLocation(F, IF, SKIP) \
    F(I32, friendIdx, "friend_idx") F(I32, lobbyId, "lobbyid") F(I32, roomId, "roomid")
WK_FORM(FriendLocation)
WK_ON(Lobby, 46, Kept, FriendLocation, OnQueryFriendLocation, (0, 0, r.friendIdx, r.lobbyId, r.roomId, c.key()))

// i32 ret, i32 from_idx, the part record; the user's own record (idx equal
// to from_idx) goes on with gold, silver and a value.
#define WK_FORM_PartHead(F, IF, SKIP) F(I32, ret, "ret") F(I32, fromIdx, "from_idx")
WK_FORM(PartHead)
// clang-format off
#define WK_FORM_Part(F, IF, SKIP)     \
    F(I32, idx, "idx")                \
    F(U8, sex, "sex")                 \
    F(U16, age, "age")                \
    F(Str<21>, province, "province")  \
    F(Str<11>, city, "city")          \
    F(Str<64>, nick, "nick")          \
    F(U8, singlevel, "singlevel")
// clang-format on
WK_FORM_INTO(Part, PartInfo)
#define WK_FORM_PartOwn(F, IF, SKIP) F(I32, gold, "gold") F(I32, silver, "silver") F(I32, value, "value")
WK_FORM_INTO(PartOwn, PartInfo)

int onPartInfo(Incoming& m) {
    auto pending = takePending(m.seq);
    if (!pending)
        return 0;  // a late reply: its record expired
    Fields f(m.in);
    PartHead h{};
    PartInfo p{};
    if (!Part::read(PartHead::read(f, h), p).ok())
        return -1;
    ResponseBase* rb = response();
    if (p.idx != h.fromIdx) {
        if (rb)
            rb->OnGetPartInfo(0, h.ret, &p, pending->a);
        return 0;
    }
    if (!PartOwn::read(f, p).ok())
        return -1;
    if (rb)
        rb->OnGetPartInfoResult(0, h.ret, &p, pending->a);
    return 0;
}
DecoderRegistrar regPartInfo(Table::Lobby, {47}, onPartInfo);

WK_ON(Lobby, 49, Notice, OneIdx, OnApplyAddFriend, (r.idx))
#define WK_FORM_IdxFlag(F, IF, SKIP) F(I32, idx, "idx") F(U8, flag, "flag")
WK_FORM(IdxFlag)
WK_ON(Lobby, 58, Notice, IdxFlag, OnLobbyEvent58, (r.idx, r.flag))
#define WK_FORM_VersionId(F, IF, SKIP) F(I32, version, "versionid")
WK_FORM(VersionId)
WK_ON(Lobby, 90, Notice, VersionId, OnVersionIdNotice, (r.version))
#define WK_FORM_OneValue(F, IF, SKIP) F(I32, value, "value")
WK_FORM(OneValue)
WK_ON(Lobby, 109, Notice, OneValue, OnLobbyEvent109, (r.value))
#define WK_FORM_UserState(F, IF, SKIP) F(I32, idx, "idx") F(U16, state, "state")
WK_FORM(UserState)
WK_ON(Lobby, 1009, Notice, UserState, OnUserStateNotice, (r.idx, r.state))
#define WK_FORM_UserLoge(F, IF, SKIP) F(I32, idx, "idx") F(Text<128>, loge, "loge")
WK_FORM(UserLoge)
WK_ON(Lobby, 1010, Notice, UserLoge, OnUserLogeNotice, (r.idx, r.loge.data, r.loge.size()))
// At most 20 bytes of the address, zero-terminated.
using ServerIp = Str<20, 21>;
#define WK_FORM_ServerAddress(F, IF, SKIP) F(ServerIp, ip, "server ip") F(U16, port, "server_port")
WK_FORM(ServerAddress)
WK_ON(Lobby, 1011, Notice, ServerAddress, OnServerAddressNotice, (r.ip, r.port))

#define WK_FORM_Row107(F, IF, SKIP) F(I32, value, "value") F(Str<20>, text, "text")
WK_FORM_INTO(Row107, Lobby107Entry)
using Rows107 = List<I32, Row107, 6, kList>;
#define WK_FORM_Event107(F, IF, SKIP) F(Rows107, rows, "count")
WK_FORM(Event107)
WK_ON(Lobby, 107, Notice, Event107, OnLobbyEvent107, (r.rows.count, r.rows.data()))

#define WK_FORM_First108(F, IF, SKIP) F(StrZ<50>, text, "first")
WK_FORM_INTO(First108, Lobby108First)
#define WK_FORM_Row108(F, IF, SKIP) F(StrZ<50>, text, "list")
WK_FORM_INTO(Row108, Lobby108Entry)
using Rows108 = List<I32, Row108, 2, kList>;
#define WK_FORM_Event108(F, IF, SKIP) F(First108, first, "first") F(Rows108, rows, "count")
WK_FORM(Event108)
WK_ON(Lobby, 108, Notice, Event108, OnLobbyEvent108, (&r.first, r.rows.data(), r.rows.count))

WK_ON(Lobby, 51, Notice, Nothing, OnLobbyEvent51, ())
WK_ON(Lobby, 86, Notice, Nothing, OnLobbyEvent86, ())
WK_ON(Lobby, 100, Notice, Nothing, OnLobbyEvent100, ())
WK_ON(Lobby, 1005, Notice, Nothing, OnLobbyEvent1005, ())
WK_ON(Lobby, 1007, Notice, Nothing, OnLobbyEvent1007, ())
WK_ON(Lobby, 1012, Notice, Nothing, OnLobbyEvent1012, ())

// A text; an empty one makes no call.
#define WK_FORM_Event1000(F, IF, SKIP) F(Blob, text, "text")
WK_FORM(Event1000)

int onEvent1000(Incoming& m) {
    Event1000 r;
    if (!readForm<Event1000>(m, r))
        return -1;
    if (r.text.size() > 0)
        if (ResponseBase* rb = response())
            rb->OnLobbyEvent1000(0, r.text.data(), r.text.size());
    return 0;
}
DecoderRegistrar regEvent1000(Table::Lobby, {1000}, onEvent1000);

// ---- hidden state ----

#define WK_FORM_HideRow(F, IF, SKIP) F(I32, idx, "idx") F(U8, hidden, "hidden")
WK_FORM_INTO(HideRow, HideEntry)

// i32 count (its failure logged as "get user hide num"), count entries.
int onHideInfo(Incoming& m) {
    Fields f(m.in);
    int32_t count = 0;
    if (!I32::read(f.failAs("get user hide num"), count, "count").ok())
        return -1;
    Fields g(m.in);
    if (!g.fits(count, 5, "hide list").ok())
        return -1;
    auto list = makeList<HideEntry>(size_t(count));
    for (int32_t i = 0; i < count; ++i)
        HideRow::read(g, list[size_t(i)]);
    if (!g.ok())
        return -1;
    UserHideList hl{count, list.get()};
    if (ResponseBase* rb = response())
        rb->OnGetUserHideInfo(0, 2000, &hl);
    return 0;
}
DecoderRegistrar regHideInfo(Table::Lobby, {10015}, onHideInfo);

WK_ON(Lobby, 10016, Notice, RetOnly, OnChangeUserHideInfo, (r.ret, 2000))
WK_ON(Lobby, 10017, Notice, RetOnly, OnChangeUserDefaultHideInfo, (r.ret, 2000))

// clang-format off
#define WK_FORM_HideChanged(F, IF, SKIP)     \
    F(I32, idx, "change user hide")          \
    F(U8, hide, "user is hide")              \
    F(U8, enter, "user is enter room")
// clang-format on
WK_FORM(HideChanged)
WK_ON(Lobby, 10018, Notice, HideChanged, OnUserHideChanged, (r.idx, r.hide, r.enter))

// ---- friends and black list ----

#define WK_FORM_AddFriend(F, IF, SKIP) F(I32, ret, "ret") F(I32, value, "value")
WK_FORM(AddFriend)
WK_RESULT(Lobby, 11, Notice, AddFriend, OnAddFriend, (o.ret, o.code, r.value), ok(0, 2007), fail(1, 2009),
          fail(2, 2010), fail(3, 2011), fail(4, 2012), fail(5, 2013), fail(7, 2020), fail(-99, 2015),
          fail(-98, 2016), fail(-97, 2017), fail(-1, 2018), fail(-2, 2019))
WK_ON(Lobby, 77, Notice, OneIdx, OnAddFriend, (-1, 2008, r.idx))

WK_RESULT(Lobby, 13, Kept, RetOnly, OnAddBlack, (o.ret, o.code, c.key()), fail(-99, 2023), fail(-98, 2024),
          fail(-97, 2025), fail(-1, 2026), otherwise(0, 2022))
WK_RESULT(Lobby, 14, Kept, RetOnly, OnDelFriend, (o.ret, o.code, c.key()), ok(0, 2007), otherwise(-1, 2021))
WK_RESULT(Lobby, 15, Kept, RetOnly, OnDelBlack, (o.ret, o.code, c.key()), ok(0, 2022), otherwise(-1, 2027))

// A str field holding a stream of its own (its first two bytes its length).
bool innerStream(Fields& f, std::string& bytes, const char* name) {
    if (!f.ok())
        return false;
    if (!f.in().ReadStdString(bytes)) {
        f.fits(1, size_t(-1) / 2, name);  // logs the failure
        return false;
    }
    return true;
}

// Reads the form `Form` from the stream inside the message's first field.
template <class Form>
bool readInner(Incoming& m, typename Form::Value& r, const char* name) {
    Fields f(m.in);
    std::string bytes;
    if (!innerStream(f, bytes, name))
        return false;
    ac::BinaryReadStream inner(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    Fields g(inner);
    return Form::read(g, r).ok();
}

#define WK_FORM_IdRow(F, IF, SKIP) F(I32, idx, "idx") F(I32, lobbyid, "lobbyid") F(I32, roomid, "roomid")
WK_FORM_INTO(IdRow, IdEntry)
using IdRows = List<I32, IdRow, 12, kList>;
#define WK_FORM_IdListForm(F, IF, SKIP) F(IdRows, rows, "count")
WK_FORM(IdListForm)

int onIdList(Incoming& m) {
    auto pending = takePending(m.seq);
    if (!pending)
        return 0;
    IdListForm r;
    if (!readInner<IdListForm>(m, r, "list"))
        return -1;
    IdList il{r.rows.count, r.rows.data()};
    if (ResponseBase* rb = response()) {
        if (m.command == 16)
            rb->OnGetFriendList(0, 2000, &il);
        else
            rb->OnGetLobbyBlackList(0, 2000, &il);
    }
    return 0;
}
DecoderRegistrar regIdList(Table::Lobby, {16, 17}, onIdList);

// ---- clubs ----

// The club replies pass the fourth value of their kept request.
#define WK_FORM_ClubCount(F, IF, SKIP) F(I32, count, "count")
WK_FORM(ClubCount)
WK_ON(Lobby, 18, Kept, RetOnly, OnCreateClub, (0, 0, r.ret, c.pending->d))
WK_ON(Lobby, 19, Kept, RetOnly, OnDismissClub, (r.ret, r.ret, c.pending->d))
WK_ON(Lobby, 22, Kept, RetOnly, OnApplyAddClub, (0, r.ret, c.pending->d))
WK_ON(Lobby, 23, Kept, RetOnly, OnApplyExitClub, (0, r.ret, c.pending->d))
WK_ON(Lobby, 24, Kept, ClubCount, OnGetApplyListCount, (0, 0, r.count, c.pending->d))

#define WK_FORM_ApplyRow(F, IF, SKIP) F(I32, id, "id") F(I32, idx, "idx") F(StrZ<32>, time, "time")
WK_FORM_INTO(ApplyRow, ApplyEntry)
constexpr char kApplyList[] = "apply list";
using ApplyRows = List<I32, ApplyRow, 10, kApplyList>;
#define WK_FORM_ApplyListForm(F, IF, SKIP) F(ApplyRows, rows, "count")
WK_FORM(ApplyListForm)
WK_ON(Lobby, 25, Kept, ApplyListForm, OnGetApplyList,
      (0, 0, ptr(ApplyList{r.rows.count, r.rows.data()}), c.pending->d))

#define WK_FORM_Approval(F, IF, SKIP) F(I32, ret, "ret") F(I32, id, "id") F(I32, idx, "idx")
WK_FORM_INTO(Approval, ApprovalResult)
WK_ON(Lobby, 26, Notice, Approval, OnApprovelResult, (0, &r))

#define WK_FORM_ClubApply(F, IF, SKIP) F(I32, ret, "ret") F(I32, id, "id")
WK_FORM_INTO(ClubApply, ClubApplyNotice)
WK_ON(Lobby, 28, Notice, ClubApply, OnClubApplyNotice, (0, &r))

// clang-format off
#define WK_FORM_ClubRow(F, IF, SKIP) \
    F(I32, idx, "idx")               \
    F(U8, pro, "pro")                \
    F(I32, lobbyid, "lobbyid")       \
    F(I32, roomid, "roomid")
// clang-format on
WK_FORM_INTO(ClubRow, ClubEntry)
constexpr char kClubList[] = "club list";
using ClubRows = List<I32, ClubRow, 13, kClubList>;
#define WK_FORM_ClubListForm(F, IF, SKIP) F(ClubRows, rows, "count")
WK_FORM(ClubListForm)

int onClubList(Incoming& m) {
    ClubListForm r;
    if (!readInner<ClubListForm>(m, r, "club list"))
        return -1;
    ClubList cl{r.rows.count, r.rows.data()};
    if (ResponseBase* rb = response())
        rb->OnGetClubList(0, 2000, &cl);
    return 0;
}
DecoderRegistrar regClubList(Table::Lobby, {29}, onClubList);

// A str field holding a result table of one row of eight cells.
int onClubInfo(Incoming& m) {
    auto pending = takePending(m.seq);
    if (!pending)
        return 0;
    Fields f(m.in);
    std::string bytes;
    if (!innerStream(f, bytes, "club info"))
        return -1;
    ac::dbresult rs;
    if (!ac::dbresultParse(reinterpret_cast<const uint8_t*>(bytes.data()), uint32_t(bytes.size()), rs))
        return -1;
    if (rs.rows != 1)
        return 0;
    ClubInfo c{};
    bool ok =
        ac::dbresultGetText(0, rs, c.column0, sizeof c.column0) && ac::dbresultGetNumber(rs, &c.column1, 1) &&
        ac::dbresultGetText(2, rs, c.column2, sizeof c.column2) &&
        ac::dbresultGetText(3, rs, c.column3, sizeof c.column3) &&
        ac::dbresultGetText(4, rs, c.column4, sizeof c.column4) && ac::dbresultGetNumber(rs, &c.column5, 5) &&
        ac::dbresultGetText(6, rs, c.column6, sizeof c.column6) &&
        ac::dbresultGetText(7, rs, c.column7, sizeof c.column7);
    if (!ok)
        return 0;
    if (ResponseBase* rb = response())
        rb->OnGetClubInfo(0, 0, &c, pending->d);
    return 0;
}

DecoderRegistrar regClubInfo(Table::Lobby, {30}, onClubInfo);

// i32 count, count room ids (read, not passed on).
constexpr char kId[] = "id";
using RoomIds = List<I32, I32, 4, kId>;
#define WK_FORM_RoomIds35(F, IF, SKIP) F(RoomIds, ids, "count")
WK_FORM(RoomIds35)

int onRoomIds35(Incoming& m) {
    auto pending = takePending(m.seq);
    if (!pending)
        return 0;
    RoomIds35 r;
    return readForm<RoomIds35>(m, r) ? 0 : -1;
}
DecoderRegistrar regRoomIds35(Table::Lobby, {35}, onRoomIds35);

}  // namespace
}  // namespace wk
