// Decoders of the authentication and channel-list replies, and the channel
// list that the lobby answers too.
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

#define WK_FORM_RetOnly(F, IF, SKIP) F(I32, ret, "ret")
WK_FORM(RetOnly)
#define WK_FORM_Token(F, IF, SKIP) F(Text<256>, token, "token")
WK_FORM(Token)

// i32 ret (logged); when ret is 0: str token (at most 256 bytes, stored).
bool readToken(Incoming& m, RetOnly& r, Token& t) {
    Fields f(m.in);
    if (!RetOnly::read(f, r).ok())
        return false;
    WK_LOG(LOG_INFO, "ret=%d", int(r.ret));
    t.token.len = 0;
    if (r.ret == 0) {
        if (!Token::read(f, t).ok())
            return false;
        storeToken(t.token.data, t.token.len);
    }
    return true;
}

// The outcomes of an authentication; a second login (9) has one failure.
void onAuthOutcome(ResponseBase& rb, uint16_t command, int32_t ret, const Token& t) {
    Outcome o{};
    const bool known = command == 9
                           ? outcomeOf({ok(0, 1000), otherwise(-1, 1003)}, ret, o)
                           : outcomeOf({ok(0, 1000), fail(-2, 1001), fail(-1, 1002), otherwise(-1, 1004)}, ret, o);
    if (known)
        rb.OnAuth(o.ret, o.code, o.ret == 0 ? t.token.data : nullptr, o.ret == 0 ? t.token.size() : 0);
}

int onAuth(Incoming& m) {
    RetOnly r{};
    Token t{};
    if (!readToken(m, r, t))
        return -1;
    if (ResponseBase* rb = response())
        onAuthOutcome(*rb, m.command, r.ret, t);
    return 0;
}
DecoderRegistrar regAuth(Table::Auth, {1, 2, 9}, onAuth);

int onNewestToken(Incoming& m) {
    auto pending = takePending(m.seq);
    if (!pending)
        return 0;  // a late reply: its record expired
    RetOnly r{};
    Token t{};
    if (!readToken(m, r, t))
        return -1;
    Outcome o{};
    if (ResponseBase* rb = response())
        if (outcomeOf({ok(0, 1000), otherwise(-1, 1005)}, r.ret, o))
            rb->OnGetNewestToken(o.ret, o.code);
    return 0;
}
DecoderRegistrar regNewestToken(Table::Auth, {8}, onNewestToken);

// ---- channel list ----

// clang-format off
#define WK_FORM_ChannelRow(F, IF, SKIP)  \
    F(I32, sectionid, "sectionid")       \
    F(Str<50>, sectionname, "sectionname") \
    F(I32, lobbyid, "lobbyid")           \
    F(Str<50>, lobbyname, "lobbyname")   \
    F(Str<20>, lobbyip_1, "lobbyip_1")   \
    F(U16, lobbyport_1, "lobbyport_1")   \
    F(Str<20>, lobbyip_2, "lobbyip_2")
// clang-format on
WK_FORM_INTO(ChannelRow, ChannelEntry)
constexpr char kChannelList[] = "channel list";
using ChannelRows = List<U16, ChannelRow, 16, kChannelList>;
#define WK_FORM_Channels(F, IF, SKIP) F(ChannelRows, rows, "count")
WK_FORM(Channels)
#define WK_FORM_LoginLeft(F, IF, SKIP) F(I32, left, "leftlogintime")
WK_FORM(LoginLeft)

// i32 flag; -3: i32 leftlogintime; 0: u16 count, count channel entries.
int channelList(Incoming& m, int timeLimitRet) {
    Fields f(m.in);
    int32_t flag = 0;
    if (!f.i32(flag, "flag").ok())
        return -1;
    ResponseBase* rb = response();
    if (flag == -3) {
        LoginLeft l{};
        if (!LoginLeft::read(f, l).ok())
            return -1;
        if (rb)
            rb->OnLoginTimeLimit(timeLimitRet, 2006, l.left, 0, 0);
        return 0;
    }
    if (flag != 0) {
        if (rb)
            rb->OnGetChannellist(-1, flag == 10 ? 2002 : 2001, nullptr, 0);
        return 0;
    }
    Channels r;
    if (!Channels::read(f, r).ok())
        return -1;
    ChannelList cl{int32_t(r.rows.count), r.rows.data()};
    if (rb)
        rb->OnGetChannellist(0, 2000, &cl, 0);
    return 0;
}

DecoderRegistrar regChannel(Table::Channel, {37}, [](Incoming& m) { return channelList(m, -1); });
DecoderRegistrar regLobbyChannel(Table::Lobby, {37}, [](Incoming& m) { return channelList(m, -3); });

#define WK_FORM_Nothing(F, IF, SKIP)
WK_FORM(Nothing)
WK_ON(Channel, 85, Notice, Nothing, OnGetChannellist, (-1, 2002, nullptr, 0))

#define WK_FORM_OnlineRow(F, IF, SKIP) F(I32, first, "first") F(I32, second, "second")
WK_FORM_INTO(OnlineRow, OnlinePair)
constexpr char kOnlineList[] = "online list";
using OnlineRows = List<U16, OnlineRow, 8, kOnlineList>;
#define WK_FORM_Online(F, IF, SKIP) F(OnlineRows, rows, "count")
WK_FORM(Online)
WK_ON(Channel, 1001, Kept, Online, OnGetLobbyOnlineNum,
      (0, 2000, ptr(OnlineList{int16_t(r.rows.count), r.rows.data()})))

}  // namespace
}  // namespace wk
