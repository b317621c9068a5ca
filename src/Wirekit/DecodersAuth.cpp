// Decoders of the authentication and channel-list replies, and the channel
// list that the lobby answers too.
#include "DecodeUtil.h"

namespace wk {
namespace {

// i32 ret; when ret is 0: str token (at most 256 bytes stored).
int readToken(Incoming& m, int32_t& ret, char (&token)[256], size_t& len) {
    Fields f(m.in);
    if (!f.i32(ret, "ret").ok())
        return -1;
    WK_LOG(LOG_INFO, "ret=%d", int(ret));
    len = 0;
    if (ret == 0) {
        if (!f.text(token, "token", &len).ok())
            return -1;
        storeToken(token, len);
    }
    return 0;
}

int onAuth(Incoming& m) {
    int32_t ret = 0;
    char token[256];
    size_t len = 0;
    if (readToken(m, ret, token, len) != 0)
        return -1;
    ResponseBase* rb = response();
    if (!rb)
        return 0;
    if (ret == 0)
        rb->OnAuth(0, 1000, token, int(len));
    else if (m.command == 9)
        rb->OnAuth(-1, 1003, nullptr, 0);
    else if (ret == -2)
        rb->OnAuth(-1, 1001, nullptr, 0);
    else if (ret == -1)
        rb->OnAuth(-1, 1002, nullptr, 0);
    else
        rb->OnAuth(-1, 1004, nullptr, 0);
    return 0;
}

int onNewestToken(Incoming& m) {
    auto pending = takePending(m.seq);
    if (!pending)
        return 0;  // a late reply: its record expired
    int32_t ret = 0;
    char token[256];
    size_t len = 0;
    if (readToken(m, ret, token, len) != 0)
        return -1;
    if (ResponseBase* rb = response()) {
        if (ret == 0)
            rb->OnGetNewestToken(0, 1000);
        else
            rb->OnGetNewestToken(-1, 1005);
    }
    return 0;
}

// i32 flag; -3: i32 leftlogintime; 0: u16 count, count channel entries.
int channelList(Incoming& m, int timeLimitRet) {
    Fields f(m.in);
    int32_t flag = 0;
    if (!f.i32(flag, "flag").ok())
        return -1;
    ResponseBase* rb = response();
    if (flag == -3) {
        int32_t left = 0;
        if (!f.i32(left, "leftlogintime").ok())
            return -1;
        if (rb)
            rb->OnLoginTimeLimit(timeLimitRet, 2006, left, 0, 0);
        return 0;
    }
    if (flag != 0) {
        if (rb)
            rb->OnGetChannellist(-1, flag == 10 ? 2002 : 2001, nullptr, 0);
        return 0;
    }
    uint16_t count = 0;
    if (!f.u16(count, "count").fits(count, 16, "channel list").ok())
        return -1;
    auto list = makeList<ChannelEntry>(count);
    for (size_t i = 0; i < count; ++i) {
        ChannelEntry& e = list[i];
        f.i32(e.sectionid, "sectionid").text(e.sectionname, "sectionname").i32(e.lobbyid, "lobbyid");
        f.text(e.lobbyname, "lobbyname").text(e.lobbyip_1, "lobbyip_1").u16(e.lobbyport_1, "lobbyport_1");
        f.text(e.lobbyip_2, "lobbyip_2");
    }
    if (!f.ok())
        return -1;
    ChannelList cl{int32_t(count), list.get()};
    if (rb)
        rb->OnGetChannellist(0, 2000, &cl, 0);
    return 0;
}

int onChannelList(Incoming& m) { return channelList(m, -1); }
int onLobbyChannelList(Incoming& m) { return channelList(m, -3); }

int onChannelRefused(Incoming&) {
    if (ResponseBase* rb = response())
        rb->OnGetChannellist(-1, 2002, nullptr, 0);
    return 0;
}

int onOnlineNum(Incoming& m) {
    auto pending = takePending(m.seq);
    if (!pending)
        return 0;
    Fields f(m.in);
    uint16_t count = 0;
    if (!f.u16(count, "count").fits(count, 8, "online list").ok())
        return -1;
    auto list = makeList<OnlinePair>(count);
    for (size_t i = 0; i < count; ++i)
        f.i32(list[i].first, "first").i32(list[i].second, "second");
    if (!f.ok())
        return -1;
    OnlineList ol{int16_t(count), list.get()};
    if (ResponseBase* rb = response())
        rb->OnGetLobbyOnlineNum(0, 2000, &ol);
    return 0;
}

DecoderRegistrar regAuth(Table::Auth, {1, 2, 9}, onAuth);
DecoderRegistrar regNewestToken(Table::Auth, {8}, onNewestToken);
DecoderRegistrar regChannel(Table::Channel, {37}, onChannelList);
DecoderRegistrar regChannelRefused(Table::Channel, {85}, onChannelRefused);
DecoderRegistrar regOnline(Table::Channel, {1001}, onOnlineNum);
DecoderRegistrar regLobbyChannel(Table::Lobby, {37}, onLobbyChannelList);

}  // namespace
}  // namespace wk
