// The room manager's commands from the main program's own handlers (the
// room-manager panel, the room menu) through the real network plug-in, over
// the real wire client, to the bytes the loopback room server receives: each
// switch the panel saves reaches the server as its own request and nothing
// else moves; the free-microphone items leave a members-only room as it is;
// the membership answer's byte; the room's greeting as the program reads it,
// and a notice saved alone leaves it.
#include "Fixture.h"
#include "RecordingListener.h"
#include "RoomSession.h"

#include "DataManage.h"
#include "GameApp.h"
#include "GameInfo.h"
#include "LoopServer.h"
#include "Messages.h"
#include "MessagesRoomPlay.h"
#include "RoomObjects.h"
#include "UI/LogicNet.h"
#include "Wirekit/RequestBase.h"

#include "chat/GameMenu.h"
#include "base/DataPack.h"
#include "gui/RoomManager.h"
#include "store/GameInfo.h"
#include "store/GuiRows.h"
#include "store/PermissionManagerEx.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace ac;

namespace {

const char kToken[] = "token-0001";
const char kLobbySession[] = "lobbysession0001";
const char kRoomSession[] = "roomsession00001";
constexpr int32_t kMe = 700001;
constexpr int32_t kRoom = 501;
uint8_t g_lobbyKey[16], g_roomKey[16];

// The room's switches in the plug-in's store, each one byte.
struct StoredSwitches {
    uint8_t getMic = 1, onMic = 1, inOut = 0, userOnly = 0, closed = 0, chat = 1, privateMic = 0;
};

class RoomSeam : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        nwtest::QuietLog();
        setenv("WIREKIT_LOBBY_KEY", "lobbyfixedkey001", 1);
        setenv("WIREKIT_ROOM_KEY", "roomfixedkey0001", 1);
        loop::keyBytes("lobbyfixedkey001", g_lobbyKey);
        loop::keyBytes("roomfixedkey0001", g_roomKey);
        loop::Scenario auth;
        loop::Account account;
        account.token = kToken;
        loop::addAuth(auth, account);
        auth_.reset(new loop::Server(loop::Role::Auth, auth, g_lobbyKey));
        ASSERT_TRUE(auth_->start());
        loop::Scenario lobby;
        loop::addLobby(lobby, kToken, kLobbySession, loop::LobbyUser{}, {});
        // The room's record: its room server is the test's.
        lobby.on(36, [](loop::Conn& c, const loop::Message&) {
            loop::Body b;
            b.u32(kRoom).u32(11).str("Room A").u8(0).u32(0).u32(1).u32(kMe).str("").str("").u32(100).str("");
            b.str("")
                .str("A room for everyone")
                .str("127.0.0.1")
                .u16(roomPort_)
                .str("notice")
                .str("")
                .str("")
                .u32(1)
                .u32(0)
                .u32(0);
            b.u32(0).u32(0).str("127.0.0.1").u32(0).u32(0).str("").str("127.0.0.1");
            c.send(36, 0, b);
        });
        lobby_.reset(new loop::Server(loop::Role::Lobby, lobby, g_lobbyKey));
        ASSERT_TRUE(lobby_->start());
        folder_ = std::make_unique<nwtest::TempFolder>("nwseam");
        ASSERT_TRUE(nwrooms::logInToLobby(folder_->path(), auth_->port(), lobby_->port(), account.id,
                                          account.password, "room seam"));
    }
    static void TearDownTestSuite() {
        CGameApp::GetInstance().Shutdown();
        lobby_.reset();
        auth_.reset();
        folder_.reset();
    }

    void SetUp() override {
        nwtest::ResetPlugin();
        nwrooms::prepareRoom();
        SetListener(&listener_);
        CMngData& d = CMngData::GetInstance();
        CTransactionStore::GetInstance().lobbyUp = true;
        d.myUserId = kMe;
        d.lobbyId = 11;
        UserRecord u;
        std::memset(&u, 0, sizeof(u));
        u.dataState = 2;
        u.data.userIdx = kMe;
        std::strcpy(u.data.nickName, "Singer");
        d.SetUser(u);
        loop::Room room;
        room.users = {kMe};
        loop::Scenario s;
        loop::addRoom(s, kToken, kRoomSession, room);
        loop::addRoomPlay(s, kMe);
        loop::addRoomPanel(s, "Room A", 1);
        server_.reset(new loop::Server(loop::Role::Room, s, g_roomKey));
        ASSERT_TRUE(server_->start());
        roomPort_ = server_->port();
        storeRoom(StoredSwitches());
        CLogicNet::GetInstance().loginRoom("", 0, kRoom, "");
        ASSERT_TRUE(nwrooms::waitFor([&] { return listener_.Count("onLoginRoom") > 0; }));
        for (const nwtest::ListenerCall& call : listener_.calls)
            if (call.name == "onLoginRoom")
                ASSERT_EQ(call.args[0], "0") << call.Line();
        settle();
        store_.netGameInfo = &CMgrGameInfo::GetInstance();
    }

    void TearDown() override {
        RequestBase& r = GetRequestInstance();
        if (r.IsConnectRoom())
            r.DisConnectRoom();
        nwrooms::waitFor([&] { return !r.IsConnectRoom(); });
        nwtest::Pump();
        ClearRoomObjects();
        nwtest::ResetPlugin();
        SetListener(nullptr);
        server_.reset();
    }

    // My room in the plug-in's store, with these switches.
    void storeRoom(const StoredSwitches& s) {
        RoomRecord rec;
        std::memset(&rec, 0, sizeof(rec));
        rec.idx = kRoom;
        rec.hallid = 11;
        std::strcpy(rec.name, "Room A");
        std::strcpy(rec.ip, "127.0.0.1");
        rec.port = server_->port();
        rec.getMicSwitch = s.getMic;
        rec.onMicSwitch = s.onMic;
        rec.inoutflag = s.inOut;
        rec.useronlyflag = s.userOnly;
        rec.closeflag = s.closed;
        rec.chatflag = s.chat;
        rec.privateMicFlag = s.privateMic;
        CMngData::GetInstance().SetRoom(rec);
    }

    void settle() {
        for (int i = 0; i < 20; ++i) {
            CLogicNet::GetInstance().update(10);
            plat::sleepMs(5);
        }
    }

    // What the room server received from `from` on, once the plug-in has
    // sent what it was asked (a command with no reply waited for counts too).
    std::vector<loop::Message> sentSince(size_t from) {
        settle();
        std::vector<loop::Message> all = server_->received();
        return std::vector<loop::Message>(all.begin() + static_cast<long>(std::min(from, all.size())), all.end());
    }

    // A new command starts with nothing outstanding.
    void nothingOutstanding() { CRoomInfo::GetInstance().outstanding = 0; }

    // The room-manager panel's settings page as the program fills it from
    // the room record it reads from the plug-in.
    RoomPanelSettings panelOfMyRoom() {
        const Net::_tNetRoomInfo room = store_.getMyRoomInfo();
        RoomPanelSettings s{};
        std::strncpy(s.name, room.roomName.c_str(), sizeof s.name - 1);
        s.passwordOn = room.hasPassword;
        s.micQueue = room.getMicSwitch;
        s.goOnMic = room.onMicSwitch;
        s.entryNotices = room.inOutSwitch;
        s.roomOpen = room.closeSwitch;
        s.publicChat = room.chatSwitch;
        s.privateMicsOpen = room.privateMicSwitch;
        return s;
    }

    static std::unique_ptr<loop::Server> lobby_, auth_;
    static std::unique_ptr<nwtest::TempFolder> folder_;  // the plug-in's folder
    static uint16_t roomPort_;
    std::unique_ptr<loop::Server> server_;
    nwtest::RecordingListener listener_;
    // The main program's side: its rights, its store over the plug-in's
    // queries, the room manager and the room menu, all on the real plug-in.
    CPermissionManagerEx rights_;
    CGameInfo store_{&rights_, "/nonexistent-config"};
    CRoomManager manager_{nullptr, &CLogicNet::GetInstance(), &store_, &rights_, nullptr, nullptr};
    CGameMenu menu_{nullptr, nullptr, &CLogicNet::GetInstance(), &store_, nullptr, &rights_};
};

std::unique_ptr<loop::Server> RoomSeam::lobby_;
std::unique_ptr<loop::Server> RoomSeam::auth_;
std::unique_ptr<nwtest::TempFolder> RoomSeam::folder_;
uint16_t RoomSeam::roomPort_ = 0;

// The fields of a flag request: one byte, or a 32-bit word.
std::vector<uint8_t> flagBytes(uint8_t flag, bool word) {
    if (!word)
        return {flag};
    return {0, 0, 0, flag};  // big-endian
}

TEST_F(RoomSeam, EachPanelSwitchSavedAloneSendsOnlyItsOwnRequest) {
    // Each switch of the panel, the request that carries it and its width.
    const struct {
        const char* what;
        uint8_t RoomPanelSettings::*field;
        uint16_t command;
        bool word;
    } cases[] = {
        {"mic queue", &RoomPanelSettings::micQueue, 1075, false},
        {"going on the mic", &RoomPanelSettings::goOnMic, 1126, false},
        {"entry notices", &RoomPanelSettings::entryNotices, 1073, true},
        {"room open", &RoomPanelSettings::roomOpen, 1069, true},
        {"public chat", &RoomPanelSettings::publicChat, 1079, true},
        {"private mics", &RoomPanelSettings::privateMicsOpen, 1150, false},
    };
    // A members-only room: that switch is not on the panel and never moves.
    StoredSwitches stored;
    stored.userOnly = 1;
    storeRoom(stored);
    for (const auto& c : cases) {
        nothingOutstanding();
        RoomPanelSettings panel = panelOfMyRoom();
        const uint8_t flipped = panel.*c.field ? 0 : 1;
        panel.*c.field = flipped;
        const size_t before = server_->received().size();
        manager_.applyRoomSettings(&panel, "Room A");
        const std::vector<loop::Message> sent = sentSince(before);
        ASSERT_EQ(sent.size(), 1u) << c.what;
        EXPECT_EQ(sent[0].command, c.command) << c.what;
        EXPECT_EQ(sent[0].fields, flagBytes(flipped, c.word)) << c.what;
    }
    // The panel saved as it stands sends nothing.
    nothingOutstanding();
    RoomPanelSettings same = panelOfMyRoom();
    const size_t before = server_->received().size();
    manager_.applyRoomSettings(&same, "Room A");
    EXPECT_TRUE(sentSince(before).empty());
}

TEST_F(RoomSeam, FreeAndRestrictedMicrophonesLeaveAMembersOnlyRoomAsItIs) {
    // The room menu's items, the room's on-mic switch before, and the byte
    // of the one request they send.
    const struct {
        const char* what;
        void (CGameMenu::*item)(CDataPack&);
        uint8_t before;
        uint8_t sent;
    } cases[] = {
        {"free mic", &CGameMenu::onFreeMic, 0, 1},
        {"restrict mic", &CGameMenu::onRestrictMic, 1, 0},
    };
    for (const auto& c : cases) {
        StoredSwitches stored;
        stored.userOnly = 1;
        stored.onMic = c.before;
        storeRoom(stored);
        nothingOutstanding();
        const size_t before = server_->received().size();
        CDataPack pack;
        (menu_.*c.item)(pack);
        const std::vector<loop::Message> sent = sentSince(before);
        ASSERT_EQ(sent.size(), 1u) << c.what;
        EXPECT_EQ(sent[0].command, 1126) << c.what;
        EXPECT_EQ(sent[0].fields, flagBytes(c.sent, false)) << c.what;
    }
}

TEST_F(RoomSeam, TheMembershipAnswerReachesTheServerAsItsByte) {
    // The server's byte is 1 for an acceptance.
    const struct {
        Net::InviteAnswer answer;
        uint8_t byte;
    } cases[] = {{Net::InviteAnswer::kAccept, 1}, {Net::InviteAnswer::kRefuse, 0}};
    for (const auto& c : cases) {
        const size_t before = server_->received().size();
        Net::INet& net = CLogicNet::GetInstance();
        net.replyInviteJoinRoom(700030, c.answer);
        const std::vector<loop::Message> sent = sentSince(before);
        ASSERT_EQ(sent.size(), 1u) << c.byte;
        EXPECT_EQ(sent[0].command, 1122);
        EXPECT_EQ(sent[0].fields, std::vector<uint8_t>{c.byte});
    }
}

TEST_F(RoomSeam, TheGreetingIsReadAsTheGreetingAndANoticeSavedAloneLeavesIt) {
    // The panel brings the room's greeting ("hello").
    CLogicNet::GetInstance().getRoomPanelInfo();
    ASSERT_TRUE(nwrooms::waitFor([&] { return listener_.Count("updateRoomListItem") > 0; }));
    settle();
    const Net::_tNetRoomInfo room = store_.getMyRoomInfo();
    EXPECT_EQ(room.greeting, "hello");
    EXPECT_EQ(room.introduce, "A room for everyone");
    EXPECT_EQ(room.content, "notice");
    // The room-manager form shows the notice and the greeting; the user
    // changes the notice alone and saves.
    nothingOutstanding();
    const size_t before = server_->received().size();
    CLogicNet::GetInstance().setRoomMsg("new notice", room.greeting);
    const std::vector<loop::Message> sent = sentSince(before);
    std::string commands;
    for (const loop::Message& m : sent)
        commands += " " + std::to_string(m.command);
    EXPECT_EQ(commands, " 1047");
}

}  // namespace
