// Scripted sessions against the loopback servers: authentication, the lobby
// token login with its session key, the channel list, and the room's token
// confirmation, entry, information and microphone queue.
#include "MessagesFixture.h"

namespace wmtest {
namespace {

using Scenario = Client;

TEST_F(Scenario, LobbyTunnelFromAuthenticationToChannelList) {
    user.list = {7, 8, 9};
    authenticate();
    EXPECT_EQ(std::string(rb().GetToken()), account.token);
    EXPECT_EQ(rb().GetTokenlen(), account.token.size());

    loop::Server& lobby = loginLobby(account.token);
    EXPECT_EQ(rec.waitPrefix("OnLoginLobby"),
              "OnLoginLobby 0 2000 idx=700001 nick=Singer list=3 singer=3/1200 wealth=4/3400 flowers=77 friends=1 "
              "f0=900001 value=5 extra=0,0 status=1 key=0");
    EXPECT_TRUE(rb().IsTokenLoginLobby());

    // The channel list comes back enciphered with the session key of the login reply.
    channels.push_back(loop::Channel{2, "South", 12, "Lobby Two", "127.0.0.3", 9200, "127.0.0.4"});
    ASSERT_EQ(rb().GetChannellist(3, "00-11-22-33-44-55"), 0);
    EXPECT_TRUE(rec.waitFor("OnGetChannellist 0 2000 [1 North 11 Lobby One 127.0.0.1:9100 127.0.0.2]"));

    ASSERT_TRUE(lobby.waitReceived(2, wiretest::kEventWaitMs));
    auto got = lobby.received();
    EXPECT_EQ(got[0].type, 0) << "the token login goes out plain";
    EXPECT_EQ(got[0].command, 1);
    EXPECT_EQ(got[1].type, 0) << "the channel list request goes out plain";
    EXPECT_EQ(got[1].command, 37);
}

TEST_F(Scenario, ChannelListTunnelReportsOnlineNumbers) {
    authenticate();
    loop::Scenario s;
    loop::addChannelList(s, {{11, 250}, {12, 30}});
    loop::Server& ch = server(loop::Role::Channel, std::move(s));
    EXPECT_EQ(rb().GetLobbyOnlineNum(), -1) << "needs the channel-list connection";
    ASSERT_EQ(rb().ConnectChannellist("127.0.0.1", short(ch.port()), 5), 0);
    ASSERT_TRUE(rec.waitFor("connect channel"));
    ASSERT_EQ(rb().GetLobbyOnlineNum(), 0);
    EXPECT_TRUE(rec.waitFor("OnGetLobbyOnlineNum 0 2000 11:250 12:30"));
    // The service's own list replies, always under the fixed key.
    ch.post([](loop::Conn& c) {
        c.send(85, 0, loop::Body());
        c.send(37, 0, loop::Body().u32(uint32_t(-3)).u32(60));
        c.send(37, 0, loop::Body().u32(7));
    });
    EXPECT_TRUE(rec.waitFor("OnGetChannellist -1 2002"));
    EXPECT_TRUE(rec.waitFor("OnLoginTimeLimit -1 2006 60")) << "ret -1 on the channel-list tunnel";
    EXPECT_TRUE(rec.waitFor("OnGetChannellist -1 2001"));
}

TEST_F(Scenario, RoomTunnelFromTokenConfirmationToMicQueue) {
    room.users = {700001, 700002, 700003};
    room.mics = {loop::RoomMic{700002, 5001, 1, 1, "Song A"}, loop::RoomMic{700003, 5002, 0, 2, "Song B"}};
    room.vj = 700009;
    room.current = loop::RoomMic{700004, 5003, 0, 1, "Now Playing"};
    room.managers = {{700001, 1}, {700005, 3}};
    room.waitMic = {700002, 700003};
    authenticate();
    confirmRoom();
    EXPECT_TRUE(rb().IsTokenLoginRoom());

    ASSERT_EQ(rb().EnterRoom(77, 100, "", 0), 0);
    EXPECT_TRUE(rec.waitFor("OnEnterRoom 0 3003 1 5 77")) << "ret 1 is success with code 3003";
    ASSERT_EQ(rb().GetRoomAllInfomation(77), 0);
    EXPECT_TRUE(
        rec.waitFor("OnGetRoomAllInfomation 0 3000 users 700001 700002 700003 mics 700002/Song A "
                    "700003/Song B vj 700009 current 700004/Now Playing state 2 managers 700001:1 "
                    "700005:3 text welcome telcom 10.0.0.1 10.0.0.2:7000 netcom 10.1.0.1:7001"));
    ASSERT_EQ(rb().GetWaitMicList(), 0);
    EXPECT_TRUE(rec.waitFor("OnGetWaitMicList 2 700002 700003"));
}

TEST_F(Scenario, AuthenticationRepliesAndTheirCodes) {
    loop::Scenario s;
    loop::addAuth(s, account);
    loop::Server& a = server(loop::Role::Auth, std::move(s));
    ASSERT_EQ(rb().ConnectAuth("127.0.0.1", short(a.port()), 5), 0);
    ASSERT_TRUE(rec.waitFor("connect auth"));
    EXPECT_EQ(rb().GetNewestToken(), -1) << "no token stored yet";

    struct Case {
        std::function<int()> call;
        std::string expected;
    } cases[] = {
        {[&] { return rb().IdPassAuth(account.id.c_str(), "wrong"); }, "OnAuth -1 1002 null"},
        {[&] { return rb().IdPassAuth("nobody", "secret"); }, "OnAuth -1 1001 null"},
        {[&] { return rb().IdxPassAuth(int(account.idx), "wrong"); }, "OnAuth -1 1002 null"},
        {[&] { return rb().IdxPassAuth(int(account.idx), "secret"); }, "OnAuth 0 1000 'token-0001'"},
        {[&] { return rb().TouristAuth(); }, "OnAuth 0 1000 'token-0001'"},
        {[&] { return rb().GetNewestToken(); }, "OnGetNewestToken 0 1000"},
    };
    for (auto& c : cases) {
        size_t before = rec.size();
        ASSERT_EQ(c.call(), 0);
        for (int i = 0; i < 300 && rec.size() == before; ++i)
            usleep(10000);
        auto lines = rec.since(before);
        ASSERT_EQ(lines.size(), 1u) << c.expected;
        EXPECT_EQ(lines[0], c.expected);
    }
    EXPECT_EQ(std::string(rb().GetToken()), account.newestToken) << "the newest token replaces the stored one";
}

TEST_F(Scenario, LobbyLoginWithAnotherTokenIsRefused) {
    authenticate();
    loginLobby("someone-else");
    EXPECT_EQ(rec.waitPrefix("OnLoginLobby"), "OnLoginLobby -1 2003 status=0 key=0");
    EXPECT_FALSE(rb().IsTokenLoginLobby());
}

TEST_F(Scenario, LoginReplyWithExtraValues) {
    user.value8 = 100;
    authenticate();
    loginLobby(account.token);
    EXPECT_NE(rec.waitPrefix("OnLoginLobby").find("value=5 extra=101,102"), std::string::npos);
}

TEST_F(Scenario, LoginReplyWithoutFlowerCountStillLogsIn) {
    authenticate();
    loop::LobbyUser u = user;
    loginLobby(account.token, [u](loop::Scenario& s) {
        s.on(1, [u](loop::Conn& c, const loop::Message& m) {
            loop::Body block = loop::userBlock(u), b;
            b.u32(0).str(kLobbySession).raw(block.bytes().data(), block.bytes().size());
            b.u8(0).u32(0).u16(5).u32(41).u16(3).u32(1200).u16(4).u32(3400).u32(42);  // no flower count
            c.sendFixed(1, m.seq, b);
            c.setSessionKey(kLobbySession);
        });
    });
    EXPECT_EQ(rec.waitPrefix("OnLoginLobby"),
              "OnLoginLobby 0 2000 idx=700001 nick=Singer list=0 singer=3/1200 wealth=4/3400 flowers=0 friends=0 "
              "value=5 extra=0,0 status=0 key=0");
    EXPECT_TRUE(rb().IsTokenLoginLobby());
}

TEST_F(Scenario, LeavingOwnIdxClearsTheRoomKey) {
    authenticate();
    loginLobby(account.token);
    loop::Server& r = confirmRoom();
    r.post([](loop::Conn& c) { c.send(1006, 0, loop::Body().u32(700002)); });
    ASSERT_TRUE(rec.waitFor("OnRoomPlayerLeave 0 700002"));
    EXPECT_TRUE(rb().IsTokenLoginRoom());
    r.post([](loop::Conn& c) { c.send(1006, 0, loop::Body().u32(700001)); });
    ASSERT_TRUE(rec.waitFor("OnRoomPlayerLeave 0 700001"));
    EXPECT_FALSE(rb().IsTokenLoginRoom()) << "the own idx of the lobby login left";
}

}  // namespace
}  // namespace wmtest
