// Gifts, purchases, private microphones and the A/V servers through the real
// wire client against the loopback lobby and room servers (a process of its
// own: the wire client starts once per process).
#include "Fixture.h"
#include "RecordingListener.h"

#include "DataManage.h"
#include "GameApp.h"
#include "LoopServer.h"
#include "Messages.h"
#include "MessagesGifts.h"
#include "Net/MngRequest.h"
#include "NetThings_Rest.h"
#include "UI/LogicNet.h"
#include "Wirekit/RequestBase.h"
#include "platform/Sync.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

using namespace ac;

namespace {

const char kLobbyKey[] = "FixedLobbyKey";
const char kRoomKey[] = "FixedRoomKeyTxt";
constexpr int32_t kMe = 700001;
constexpr int32_t kFriend = 700005;

// Records the private-microphone items and gifts in full.
class Listener : public nwtest::RecordingListener {
public:
    std::vector<std::string> details;
    void onGetPrivateVjMic(int32_t result, const std::string& text,
                           const Net::_tNetPrivateMicInfo& item) override {
        RecordingListener::onGetPrivateVjMic(result, text, item);
        details.push_back("open " + std::to_string(result) + " " + std::to_string(item.playerIdx) + " type " +
                          std::to_string(item.micType) + " value " + std::to_string(item.micValue));
    }
    void onLookonPrivateVjMic(int32_t result, const std::string& text, int32_t value,
                              const Net::_tNetPrivateMicInfo& item) override {
        RecordingListener::onLookonPrivateVjMic(result, text, value, item);
        details.push_back("watch " + std::to_string(result) + " " + std::to_string(value) + " " +
                          std::to_string(item.playerIdx) + " type " + std::to_string(item.micType) + " value " +
                          std::to_string(item.micValue));
    }
    void broadcastSendFlower(const std::vector<Net::_tNetFlowerInfo>& flowers) override {
        RecordingListener::broadcastSendFlower(flowers);
        for (const auto& f : flowers)
            details.push_back("flower " + std::to_string(f.senderIdx) + ">" + std::to_string(f.receiverIdx) + " " +
                              f.receiverName + " kind " + std::to_string(f.giftKind) + " x" +
                              std::to_string(f.number));
    }
    void _onUpdateAVIpAndPort(const std::vector<Net::_tNetAvServerInfo>& servers) override {
        RecordingListener::_onUpdateAVIpAndPort(servers);
        std::string s = "av";
        for (const auto& e : servers)
            s += " " + e.address + ":" + std::to_string(e.port);
        details.push_back(s);
    }
    bool Has(const std::string& line) const {
        for (const std::string& d : details)
            if (d == line)
                return true;
        for (const std::string& d : Lines())
            if (d == line)
                return true;
        return false;
    }
};

Listener g_listener;

// Updates of 10 ms until `done` or three seconds passed.
bool PumpUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 600; ++i) {
        if (done())
            return true;
        CGameMsg::Instance().Update(10);
        plat::sleepMs(5);
    }
    return done();
}

RequestBase& R() { return GetRequestInstance(); }

class GiftScenario : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        nwtest::QuietLog();
        setenv("WIREKIT_LOBBY_KEY", kLobbyKey, 1);
        setenv("WIREKIT_ROOM_KEY", kRoomKey, 1);
        uint8_t lobbyFixed[16], roomFixed[16];
        loop::keyBytes(kLobbyKey, lobbyFixed);
        loop::keyBytes(kRoomKey, roomFixed);
        loop::Scenario as;
        loop::addAuth(as, account);
        auth = new loop::Server(loop::Role::Auth, std::move(as), lobbyFixed);
        ASSERT_TRUE(auth->start());
        loop::Scenario ls;
        loop::LobbyUser user;
        loop::addLobby(ls, account.token, "lobby-session-16", user, {loop::Channel{}});
        lobby = new loop::Server(loop::Role::Lobby, std::move(ls), lobbyFixed);
        ASSERT_TRUE(lobby->start());
        loop::Scenario rs;
        loop::addRoom(rs, account.token, "room-session-key", loop::Room{});
        loop::GiftRoom gifts;
        gifts.me = kMe;
        loop::addGifts(rs, gifts);
        room = new loop::Server(loop::Role::Room, std::move(rs), roomFixed);
        ASSERT_TRUE(room->start());

        folder = std::make_unique<nwtest::TempFolder>("nwgift");
        ASSERT_FALSE(folder->path().empty());
        SetListener(&g_listener);
        ASSERT_TRUE(CGameApp::GetInstance().Init(folder->c_str()));
        CMngData& d = CMngData::GetInstance();
        d.myUserId = kMe;
        d.SetUserName(kFriend, "Friend");
        // The token of an authentication.
        ASSERT_EQ(R().ConnectAuth("127.0.0.1", static_cast<short>(auth->port()), 5), 0);
        ASSERT_TRUE(PumpUntil([] { return R().IsConnectAuth(); }));
        ASSERT_EQ(R().IdPassAuth(account.id.c_str(), account.password.c_str()), 0);
        ASSERT_TRUE(PumpUntil([] { return auth->received().size() > 0; }));
        for (int i = 0; i < 40; ++i) {  // the reply and its handler
            CGameMsg::Instance().Update(10);
            plat::sleepMs(5);
        }
        R().DisConnectAuth();

        ASSERT_EQ(R().ConnectLobby("127.0.0.1", static_cast<short>(lobby->port()), 5), 0);
        ASSERT_TRUE(PumpUntil([] { return R().IsConnectLobby(); }));
        ASSERT_EQ(R().LoginLobby("00-11-22-33-44-55"), 0);
        ASSERT_TRUE(PumpUntil([] { return R().IsTokenLoginLobby(); }));
        ASSERT_EQ(R().ConnectRoom("127.0.0.1", static_cast<short>(room->port()), 99, 5), 0);
        ASSERT_TRUE(PumpUntil([] { return R().IsConnectRoom(); }));
        ASSERT_EQ(R().ConfirmToken(), 0);
        ASSERT_TRUE(PumpUntil([] { return R().IsTokenLoginRoom(); }));
        CTransactionStore& store = CTransactionStore::GetInstance();
        store.lobbyUp = store.roomUp = true;
        d.myUserId = kMe;  // whatever the login handlers did
    }
    static void TearDownTestSuite() {
        CGameApp::GetInstance().Shutdown();
        delete room;
        delete lobby;
        delete auth;
        folder.reset();
    }
    void SetUp() override { g_listener.calls.clear(), g_listener.details.clear(); }

    // The fields of the newest frame of `command` that the server received.
    static std::vector<uint8_t> LastFrame(loop::Server& s, uint16_t command) {
        std::vector<uint8_t> found;
        PumpUntil([&] {
            for (const loop::Message& m : s.received())
                if (m.command == command)
                    found = m.fields;
            return !found.empty();
        });
        return found;
    }
    static size_t Frames(loop::Server& s, uint16_t command) {
        size_t n = 0;
        for (const loop::Message& m : s.received())
            n += m.command == command;
        return n;
    }

    static loop::Account account;
    static loop::Server* lobby;
    static loop::Server* room;
    static loop::Server* auth;
    static std::unique_ptr<nwtest::TempFolder> folder;  // the plug-in's folder
};

loop::Account GiftScenario::account;
loop::Server* GiftScenario::lobby = nullptr;
loop::Server* GiftScenario::room = nullptr;
loop::Server* GiftScenario::auth = nullptr;
std::unique_ptr<nwtest::TempFolder> GiftScenario::folder;

TEST_F(GiftScenario, AGiftReachesTheServerAndItsEventsComeBack) {
    // sendFireworks(kind, number, receiver) with a receiver is a gift to him.
    CLogicNet::GetInstance().sendFireworks(12, 3, kFriend);
    const std::vector<uint8_t> f = LastFrame(*room, 1049);
    ASSERT_EQ(f.size(), 12u);
    EXPECT_EQ(f, (std::vector<uint8_t>{0x00, 0x0a, 0xae, 0x65, 0, 0, 0, 12, 0, 0, 0, 3}))
        << "receiver 700005, kind 12, number 3, big-endian";
    ASSERT_TRUE(
        PumpUntil([] { return g_listener.Count("onUseGift") && g_listener.Count("broadcastSendFlower"); }));
    EXPECT_TRUE(g_listener.Has("onUseGift 0  12 3 700005 Friend 500 900"));
    EXPECT_TRUE(g_listener.Has("flower 700001>700005 Friend kind 12 x3"));
}

TEST_F(GiftScenario, AFlowerNoticeFromAnotherUserIsShown) {
    // The notice names the receiver from the store: wait until the session's
    // own record has arrived.
    ASSERT_TRUE(PumpUntil([] { return !CMngData::GetInstance().UserName(kMe).empty(); }));
    room->post([](loop::Conn& c) { c.send(1050, 0, loop::flowerNotice(kFriend, kMe, 4, 9, 2)); });
    ASSERT_TRUE(PumpUntil([] { return g_listener.Count("broadcastSendFlower") > 0; }));
    EXPECT_TRUE(g_listener.Has("flower 700005>700001 " + CMngData::GetInstance().UserName(kMe) + " kind 4 x9"))
        << ::testing::PrintToString(g_listener.details);
    // No gift is left to show: logged, not shown.
    room->post([](loop::Conn& c) { c.send(1050, 0, loop::flowerNotice(kFriend, kMe, 4, 9, 0)); });
    room->post([](loop::Conn& c) { c.send(1050, 0, loop::flowerNotice(kFriend, kMe, 5, 1, 1)); });
    ASSERT_TRUE(PumpUntil([] { return g_listener.Count("broadcastSendFlower") > 1; }));
    EXPECT_EQ(g_listener.Count("broadcastSendFlower"), 2u);
}

TEST_F(GiftScenario, MyPrivateMicrophoneOpensAndIsWatched) {
    CLogicNet::GetInstance().openPrivateVjMic(1);
    const std::vector<uint8_t> f = LastFrame(*room, 1137);
    EXPECT_EQ(f, (std::vector<uint8_t>{0, 1})) << "type 1";
    ASSERT_TRUE(PumpUntil(
        [] { return g_listener.Count("onGetPrivateVjMic") && g_listener.Count("onLookonMyPrivateVjMic"); }));
    EXPECT_TRUE(g_listener.Has("open 0 700001 type 1 value 3")) << "the entry stored from the reply";
    EXPECT_TRUE(g_listener.Has("onLookonMyPrivateVjMic 700002"));

    // Another user's microphone: opened (notice), then I watch it.
    room->post([](loop::Conn& c) { c.send(1138, 0, loop::privateMicOpenNotice(kFriend, 2)); });
    ASSERT_TRUE(PumpUntil([] { return g_listener.Count("addPrivateVjMic") > 0; }));
    EXPECT_TRUE(g_listener.Has("addPrivateVjMic mic:700005 0")) << "type 2 is not the first kind";
    CLogicNet::GetInstance().lookonPrivateVjMic(kFriend);
    ASSERT_TRUE(PumpUntil([] { return g_listener.Count("onLookonPrivateVjMic") > 0; }));
    EXPECT_TRUE(g_listener.Has("watch 0 1 700005 type 2 value 4"));
}

// My private microphone closed. After my own close command the holder's
// notice about me answers that command and is no kick; closed by a room
// manager (1142: the manager, then me), or by a holder's notice that no close
// of mine awaits, it is one.
TEST_F(GiftScenario, MyOwnCloseOfMyPrivateMicrophoneIsNoKick) {
    struct Case {
        const char* name;
        bool closedByMe;  // my close command reached the server before the notice
        uint16_t notice;
        const char* reported;
    };
    const Case cases[] = {
        {"closed by me", true, 1140, "onGiveupPrivateVjMic 0  700001"},
        {"closed by a room manager", false, 1142, "onKickPrivateVjMic 0  700001"},
        {"a holder's notice nobody awaits", false, 1140, "onKickPrivateVjMic 0  700001"},
        {"closed by me again", true, 1140, "onGiveupPrivateVjMic 0  700001"},
    };
    for (const Case& c : cases) {
        g_listener.calls.clear();
        if (c.closedByMe) {
            const size_t sent = Frames(*room, 1139);
            CLogicNet::GetInstance().closePrivateVjMic();
            ASSERT_TRUE(PumpUntil([&] { return Frames(*room, 1139) > sent; })) << c.name;
        }
        const uint16_t notice = c.notice;
        room->post([notice](loop::Conn& conn) {
            loop::Body b;
            if (notice == 1142)
                b.u32(uint32_t(kFriend));
            conn.send(notice, 0, b.u32(uint32_t(kMe)));
        });
        ASSERT_TRUE(PumpUntil([] {
            return g_listener.Count("onGiveupPrivateVjMic") + g_listener.Count("onKickPrivateVjMic") > 0;
        })) << c.name;
        for (int i = 0; i < 20; ++i)  // whatever else the notice brings
            CGameMsg::Instance().Update(10);
        EXPECT_EQ(g_listener.Lines(), std::vector<std::string>{c.reported}) << c.name;
    }
}

TEST_F(GiftScenario, TheRoomsAvServersReachTheMainProgram) {
    CMngData::GetInstance().chosenNetType = 2;
    room->post([](loop::Conn& c) {
        c.send(1115, 0, loop::avAddressNotice("10.0.0.1|10.0.0.2", 7000, "10.1.0.1|10.1.0.2|10.1.0.3", 7001));
    });
    ASSERT_TRUE(PumpUntil([] { return g_listener.Count("_onUpdateAVIpAndPort") > 0; }));
    EXPECT_TRUE(g_listener.Has("av 10.1.0.1:7001 10.1.0.2:7001 10.1.0.3:7001")) << "line 2: the second list";
    CMngData::GetInstance().chosenNetType = 0;

    // After a room login both lists are handed over by name and emptied.
    CTransactionAdd* t = CTransactionAdd::Create(nullptr, 0);
    CTransactionAdd::AddCallStep(t, &rest::RoomLoginAvServers, View::Listener, nullptr);
    CTransactionStore::GetInstance().Submit(t);
    ASSERT_TRUE(PumpUntil([] { return g_listener.Count("addAvServer") == 5; }));
    EXPECT_TRUE(g_listener.Has("addAvServer 10.0.0.2 7000 电信2"));
    EXPECT_TRUE(g_listener.Has("addAvServer 10.1.0.3 7001 网通3"));
    EXPECT_TRUE(CMngData::GetInstance().avServers1.empty() && CMngData::GetInstance().avServers2.empty());
}

// The packing rules of a purchase, read back from the lobby server's frame
// (command 59: u8 count, then u16 goods and u8 number per entry).
TEST_F(GiftScenario, PurchasesSumTheirGoodsAndKeepTenRecords) {
    struct Case {
        std::vector<std::pair<int32_t, int32_t>> goods;
        std::vector<uint8_t> frame;
    };
    std::vector<uint8_t> ten{10};
    for (uint8_t g = 1; g <= 10; ++g)
        ten.insert(ten.end(), {0, g, 1});
    std::vector<std::pair<int32_t, int32_t>> twelve;
    for (int32_t g = 12; g >= 1; --g)
        twelve.push_back({g, 1});
    const Case cases[] = {
        {{{101, 2}, {101, 1}, {102, 2}}, {2, 0, 101, 3, 0, 102, 2}},
        {twelve, {}},                 // the first ten records: goods 12 down to 3
        {{{7, 300}}, {1, 0, 7, 44}},  // the number's low eight bits
    };
    std::vector<uint8_t> highTen{10};
    for (uint8_t g = 3; g <= 12; ++g)
        highTen.insert(highTen.end(), {0, g, 1});
    for (const Case& c : cases) {
        const size_t before = Frames(*lobby, 59);
        std::vector<Net::_tNetGoodsItem> items;
        for (const auto& g : c.goods) {
            Net::_tNetGoodsItem item;
            item.goodsIdx = g.first;
            item.number = g.second;
            items.push_back(item);
        }
        CLogicNet::GetInstance().buyGoods(items);
        ASSERT_TRUE(PumpUntil([&] { return Frames(*lobby, 59) > before; }));
        EXPECT_EQ(LastFrame(*lobby, 59), c.frame.empty() ? highTen : c.frame);
    }
}

// A present of more goods than a purchase holds (ten) is still sent, cut to
// ten, of which the request carries the first.
TEST_F(GiftScenario, APresentOfTwelveGoodsIsSentWithTheFirst) {
    std::vector<Net::_tNetPresentItem> goods;
    for (int16_t g = 1; g <= 12; ++g)
        goods.push_back(Net::_tNetPresentItem{g, 1, "q"});
    const size_t before = Frames(*lobby, 63);
    CLogicNet::GetInstance().presentGoods(9, goods);
    ASSERT_TRUE(PumpUntil([&] { return Frames(*lobby, 63) > before; })) << "a present past ten was refused";
    const std::vector<uint8_t> f = LastFrame(*lobby, 63);
    ASSERT_GE(f.size(), 6u);
    EXPECT_EQ(std::vector<uint8_t>(f.begin(), f.begin() + 6), (std::vector<uint8_t>{0, 0, 0, 9, 0, 1}));
}

// The lobby server never answers a room creation: the time-out of the
// transaction reaches the main program.
TEST_F(GiftScenario, ARoomCreationWithoutAnswerTimesOutToTheMainProgram) {
    Net::_tNetCreateRoomParam room;
    room.name = "A room without an answer";
    room.password = "abc";
    room.value1 = 4;
    room.value2 = 5;
    room.value3 = 6;
    const size_t before = lobby->received().size();
    CLogicNet::GetInstance().createRoom(0, room);
    ASSERT_TRUE(PumpUntil([&] { return lobby->received().size() > before; })) << "the request went out";
    // Command 65: the name cut to 20 characters, the three values, the
    // password flag and the password.
    std::vector<uint8_t> expected{0, 20};
    for (char ch : std::string("A room without an an"))
        expected.push_back(static_cast<uint8_t>(ch));
    expected.insert(expected.end(), {4, 5, 6, 1, 0, 3, 'a', 'b', 'c'});
    EXPECT_EQ(LastFrame(*lobby, 65), expected);
    EXPECT_EQ(g_listener.Count("onFeedbackCreateRoom"), 0u);
    for (int s = 0; s < 31 && !g_listener.Count("onFeedbackCreateRoom"); ++s) {
        CGameMsg::Instance().Update(1000);  // one timer tick
        nwtest::Pump();
    }
    const nwtest::ListenerCall* c = nullptr;
    for (const auto& call : g_listener.calls)
        if (call.name == "onFeedbackCreateRoom")
            c = &call;
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->args[1], "1");
    EXPECT_NE(c->args[2].find("9999"), std::string::npos) << c->args[2];
    EXPECT_EQ(g_listener.Count("onFeedbackCreateRoom"), 1u);
}

// Commands whose server never answers: each waits for its reply on the
// timer's ticks (never at once) and, at its time-out, answers the main
// program once with its failure.
TEST_F(GiftScenario, CommandsWithoutAnswerTimeOutToTheMainProgramOnce) {
    CLogicNet& net = CLogicNet::GetInstance();
    struct Case {
        const char* answer;
        std::function<void()> command;
        loop::Server* server;
    };
    const Case cases[] = {
        {"onAddRoomBlackListItem", [&] { net.addRoomBlackListItem(kFriend); }, room},
        {"onDeleteRoomBlackListItem", [&] { net.deleteRoomBlackListItem(kFriend); }, room},
        {"onChangeUserHideInfo", [&] { net.changeUserHideInfo(1); }, lobby},
        {"onChangeUserDefaultHideInfo", [&] { net.changeUserDefaultHideInfo(1); }, lobby},
    };
    for (const Case& c : cases) {
        g_listener.calls.clear();
        const size_t before = c.server->received().size();
        c.command();
        ASSERT_TRUE(PumpUntil([&] { return c.server->received().size() > before; })) << c.answer << ": no request";
        int ticks = 0;
        for (; ticks < 40 && !g_listener.Count(c.answer); ++ticks) {
            CGameMsg::Instance().Update(1000);  // one timer tick
            nwtest::Pump();
        }
        ASSERT_EQ(g_listener.Count(c.answer), 1u) << c.answer;
        EXPECT_GE(ticks, 29) << c.answer << ": answered before its time-out";
        for (int more = 0; more < 5; ++more) {
            CGameMsg::Instance().Update(1000);
            nwtest::Pump();
        }
        EXPECT_EQ(g_listener.Count(c.answer), 1u) << c.answer << ": answered twice";
        for (const auto& call : g_listener.calls)
            if (call.name == c.answer) {
                ASSERT_FALSE(call.args.empty());
                EXPECT_EQ(call.args[0], "1") << c.answer;
            }
    }
}

// A room connection asked on a network type with no room address fails at
// once, on the timer's first updates, instead of waiting for a connection
// that was never asked for.
TEST_F(GiftScenario, ARoomConnectionOnAnUnknownNetworkTypeFailsAtOnce) {
    CMngData& d = CMngData::GetInstance();
    const auto roomBefore = d.roomId;
    d.roomId = 99;
    d.chosenNetType = 7;
    static int result;
    result = -1000;
    CTransactionAdd* t = CTransactionAdd::Create(nullptr, 0);  // steps run from the last added
    CTransactionAdd::AddCallStep(
        t, [](CBaseTransaction& v, CParamManage*) { result = v.GetResult(); }, View::Listener, nullptr);
    CTransactionAdd::AddCallStep(t, &CMngRequest::ConnectRoom, View::Request, nullptr);
    CTransactionStore::GetInstance().Submit(t);
    const bool answered = PumpUntil([] { return result != -1000; });
    d.chosenNetType = 0;
    d.roomId = roomBefore;
    ASSERT_TRUE(answered);
    EXPECT_EQ(result, 24);
}

// Reports that go to the room without an answer, and a present: the frame
// the server receives for each command.
TEST_F(GiftScenario, ReportsAndPresentsReachTheServersAsPacked) {
    CLogicNet& net = CLogicNet::GetInstance();
    struct Case {
        std::function<void()> command;
        loop::Server* server;
        uint16_t frame;
        std::vector<uint8_t> fields;  // empty: checked below
    };
    const std::string pc(2000, 'x');
    const uint8_t game[] = {'a', 'b', 'c'};
    const Case cases[] = {
        {[&] { net.sendSongRemnantsTime(70000); }, room, 1135, {0x11, 0x70}},  // the low 16 bits: 4464
        {[&] {
             net.singerScores(7, {100, 200, 300});
         },
         room,
         1154,
         {0, 0, 0, 7, 0, 3, 0, 100, 0, 200, 1, 44}},
        {[&] { net.updateSong(5001); }, room, 1155, {0, 0, 0x13, 0x89}},
        {[&] { net.uploss(9); }, room, 1166, {9}},
        {[&] { net.setDiceNum(3); }, room, 1168, {0, 0, 0, 3}},
        {[&] { net.sendGameHandle(4, game, 3); }, room, 1162, {}},
        {[&] { net.sendPcData(pc); }, room, 1118, {}},
        {[&] {
             net.presentGoods(9, {Net::_tNetPresentItem{101, 1, std::string(300, 'm')}});
         },
         lobby,
         63,
         {}},
    };
    for (const Case& c : cases) {
        const size_t before = Frames(*c.server, c.frame);
        c.command();
        ASSERT_TRUE(PumpUntil([&] { return Frames(*c.server, c.frame) > before; })) << c.frame;
        const std::vector<uint8_t> f = LastFrame(*c.server, c.frame);
        if (!c.fields.empty()) {
            EXPECT_EQ(f, c.fields) << c.frame;
        }
    }
    auto count = [](const std::vector<uint8_t>& f, uint8_t b) { return std::count(f.begin(), f.end(), b); };
    EXPECT_EQ(count(LastFrame(*room, 1118), 'x'), 1022) << "what the request can carry with its NUL";
    EXPECT_EQ(count(LastFrame(*lobby, 63), 'm'), 256) << "a present's text is cut to 256 characters";
    const std::vector<uint8_t> g = LastFrame(*room, 1162);
    ASSERT_GE(g.size(), 7u);
    EXPECT_EQ(std::vector<uint8_t>(g.begin(), g.begin() + 4), (std::vector<uint8_t>{0, 0, 0, 4}));
    EXPECT_EQ(std::vector<uint8_t>(g.end() - 3, g.end()), (std::vector<uint8_t>{'a', 'b', 'c'}));
}

}  // namespace

// The game and KTV notices carry a text the wire ends with its count; the
// listener reads each up to its NUL, which must stand within the block the
// plug-in hands it (the recording listener reads every text that way). The
// size beside it is the text's length, or one more when it counts the NUL.
TEST_F(GiftScenario, GameAndKtvTextsReachTheListenerTerminated) {
    struct Case {
        const char* slot;
        loop::Server* server;
        uint16_t command;
        loop::Body body;
        size_t textArg;  // the size follows it
        std::string text;
    };
    const Case cases[] = {
        {"onGetKtvRoomInfo", room, 1175, loop::Body().u32(5).u8(1).str("KTV Room"), 1, "KTV Room"},
        {"onRecvGameInfo", room, 1162, loop::Body().u32(8).str("{\"a\":1}"), 1, "{\"a\":1}"},
        {"broadcastRoomGameReward", room, 10021, loop::Body().u32(3).u32(kFriend).str("Friend").u32(40), 2,
         "Friend"},
        {"broadcastLobbyGameReward", lobby, 10021, loop::Body().u32(3).u32(kFriend).str("Friend").u32(40).u32(99),
         2, "Friend"},
    };
    for (const Case& c : cases) {
        g_listener.calls.clear();
        const uint16_t command = c.command;
        const loop::Body body = c.body;
        c.server->post([command, body](loop::Conn& conn) { conn.send(command, 0, body); });
        ASSERT_TRUE(PumpUntil([&] { return g_listener.Count(c.slot) > 0; })) << c.slot << " never came";
        const nwtest::ListenerCall& call = g_listener.calls.front();
        ASSERT_GT(call.args.size(), c.textArg + 1) << c.slot;
        EXPECT_EQ(call.args[c.textArg], c.text) << c.slot << ": " << call.Line();
        const std::string& size = call.args[c.textArg + 1];
        EXPECT_TRUE(size == std::to_string(c.text.size()) || size == std::to_string(c.text.size() + 1))
            << c.slot << ": " << call.Line();
    }
}

// The room server drops the connection while a command waits for its reply:
// the command fails at once, before any timer tick, and answers the main
// program once. Last of the suite: the room connection stays down.
TEST_F(GiftScenario, ALostRoomConnectionFailsTheWaitingCommandAtOnce) {
    const size_t before = room->received().size();
    CLogicNet::GetInstance().addRoomBlackListItem(kFriend);
    ASSERT_TRUE(PumpUntil([&] { return room->received().size() > before; })) << "no request";
    EXPECT_EQ(g_listener.Count("onAddRoomBlackListItem"), 0u);
    room->post([](loop::Conn& c) { c.drop(); });
    ASSERT_TRUE(PumpUntil([] { return g_listener.Count("onAddRoomBlackListItem") > 0; }))
        << "the lost connection left the command waiting";
    for (int more = 0; more < 35; ++more) {
        CGameMsg::Instance().Update(1000);  // past the command's time-out
        nwtest::Pump();
    }
    ASSERT_EQ(g_listener.Count("onAddRoomBlackListItem"), 1u);
    for (const auto& call : g_listener.calls)
        if (call.name == "onAddRoomBlackListItem") {
            ASSERT_FALSE(call.args.empty());
            EXPECT_EQ(call.args[0], "1");
        }
}
