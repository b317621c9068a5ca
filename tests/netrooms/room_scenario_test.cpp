// A room stay of the network plug-in over the real wire client against the
// loopback lobby and room servers on 127.0.0.1: entering, users coming and
// going, the microphone queue, singing, settings, kicks and leaving.
#include "Fixture.h"
#include "RecordingListener.h"
#include "RoomSession.h"

#include "DataManage.h"
#include "GameApp.h"
#include "HandlerTable.h"
#include "Replies.h"
#include "LoopServer.h"
#include "Messages.h"
#include "MessagesRoomPlay.h"
#include "MngStr.h"
#include "NetRecords.h"
#include "RoomObjects.h"
#include "UI/LogicNet.h"
#include "Wirekit/RequestBase.h"
#include "platform/Sync.h"

#include <cstdlib>
#include <cstring>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

using namespace ac;

namespace {

// The same token is put into the auth server's account and handed to the lobby and room scenarios.
// The three servers are thus scripted for one login, and changing the value in one place alone
// would break the chain from auth to lobby to room.
const char kToken[] = "token-0001";
const char kLobbySession[] = "lobbysession0001";
const char kRoomSession[] = "roomsession00001";
constexpr int32_t kMe = 700001;
constexpr int32_t kRoom = 501;
constexpr int32_t kKicker = 700077;     // known to the lobby alone
constexpr int32_t kInviter = 700078;    // the same
constexpr int32_t kOwner = 700079;      // the same
constexpr int32_t kLateComer = 700080;  // the same; his record can be held back
// Filled by SetUpTestSuite before the servers are built. The auth server is given the lobby key as
// well; the room server alone uses g_roomKey.
uint8_t g_lobbyKey[16], g_roomKey[16];

// The lobby's replies with the late comer's record, held back while
// `g_holdRecords` is set (the lobby's thread writes, the test releases).
std::mutex g_heldLock;
// Guarded by g_heldLock, as is g_heldRecords: the lobby's handler reads it on the server's thread
// while a test changes it on its own.
bool g_holdRecords = false;
// Each pair is the request's sequence number and the finished reply. The number is kept because a
// reply sent late must still carry it, or it could not be matched to the request that waits for
// it.
std::vector<std::pair<uint32_t, loop::Body>> g_heldRecords;

// Expected texts are built by the plug-in's own RoomText, so the tests pin which message code is
// reported and not the wording behind it.
std::string T(int code) { return RoomText(code); }

// Puts a complete user into the plug-in's store, so that a notice about him needs no fetch from
// the lobby. The memset matters twice: it zeroes the relation, lobby and room fields, and it
// leaves the byte that strncpy does not write as the name's terminator.
void storeUser(int32_t id, const char* name) {
    UserRecord u;
    std::memset(&u, 0, sizeof(u));
    u.dataState = 2;
    u.data.userIdx = id;
    std::strncpy(u.data.nickName, name, sizeof(u.data.nickName) - 1);
    CMngData::GetInstance().SetUser(u);
}

// The auth server, the lobby server, the plug-in's folder and the wire login last for the whole
// suite; the room server and the recorded calls belong to one test. A test changes room_ first,
// then calls startRoom, then enter, and mostly clears the recorded calls before the action it
// checks. The lobby therefore keeps its message history from test to test, while the plug-in's
// data is set up anew by SetUp.
class RoomStay : public ::testing::Test {
protected:
    // Runs once, ahead of the first test. It scripts the lobby's answers, starts both servers and
    // then logs the wire client in, so the handlers must be in place before the login at the end.
    static void SetUpTestSuite() {
        nwtest::QuietLog();
        if (getenv("NETROOMS_LOG"))
            logSetOutputs(logInstance(), LOG_TO_CONSOLE);
        // The same strings go into the environment and, through keyBytes, into the servers' keys.
        // Both uses must be changed together, and the environment has to be set before the client
        // connects.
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
        // roomRecord is called when the request arrives, not here. No room server exists yet at
        // this point, so a body built now would carry port 0 instead of the port startRoom stores
        // later.
        lobby.on(36, [](loop::Conn& c, const loop::Message&) { c.send(36, 0, roomRecord()); });
        // User records: the kicker's, the inviter's and the owner's alone
        // (whom the client does not hold yet); anyone else is unknown.
        lobby.on(5, [](loop::Conn& c, const loop::Message& m) {
            // The request is a count followed by that many ids. The loop stops at 100 or at the
            // first id that cannot be read, so a count larger than the message does no harm. Each
            // id gets a reply of its own, and all of them repeat the request's sequence number.
            loop::Reader r(m.fields);
            uint32_t count = 0, id = 0;
            r.u32(count);
            for (uint32_t i = 0; i < count && i < 100 && r.u32(id); ++i) {
                loop::Body b;
                // A known user is answered with status 0, his user block and two trailing values.
                // Any other id is answered with status -2 and the id itself, which is how 700055
                // in the private microphone test stays without a nickname.
                if (id == uint32_t(kKicker) || id == uint32_t(kInviter) || id == uint32_t(kOwner) ||
                    id == uint32_t(kLateComer)) {
                    loop::LobbyUser u;
                    u.idx = int32_t(id);
                    u.nick = id == uint32_t(kKicker)    ? "Kicker"
                             : id == uint32_t(kInviter) ? "Inviter"
                             : id == uint32_t(kOwner)   ? "Owner"
                                                        : "Late";
                    const loop::Body block = loop::userBlock(u);
                    b.u32(0).raw(block.bytes().data(), block.bytes().size()).u16(1).u16(1);
                } else {
                    b.u32(uint32_t(-2)).u32(id);
                }
                {
                    // The lock covers just the decision to hold the reply back. For the late comer
                    // the body is stored and the send skipped; the other replies leave the block
                    // first and are sent without the lock.
                    std::lock_guard<std::mutex> hold(g_heldLock);
                    if (g_holdRecords && id == uint32_t(kLateComer)) {
                        g_heldRecords.emplace_back(m.seq, b);
                        continue;
                    }
                }
                c.send(5, m.seq, b);
            }
        });
        // The ids are collected before the reply is begun because its count comes first. It is the
        // number of ids really read, so the body stays consistent even if the request announced
        // more than it held.
        lobby.on(10015, [](loop::Conn& c, const loop::Message& m) {
            loop::Reader r(m.fields);
            uint32_t count = 0, id = 0;
            r.u32(count);
            loop::Body b;
            std::vector<uint32_t> ids;
            for (uint32_t i = 0; i < count && i < 100 && r.u32(id); ++i)
                ids.push_back(id);
            b.u32(uint32_t(ids.size()));
            for (uint32_t each : ids)
                b.u32(each).u8(0);
            c.send(10015, m.seq, b);
        });
        // Where users are: the host in lobby 11 (in no room), anyone else off line.
        lobby.on(46, [](loop::Conn& c, const loop::Message& m) {
            loop::Reader r(m.fields);
            uint32_t id = 0;
            r.u32(id);
            // The member list test relies on this choice: 700002 is reported in lobby 11, while
            // 700003 would come back as 0, so a friend shown on line there cannot owe it to this
            // answer.
            const uint32_t where = id == 700002 ? 11 : 0;
            c.send(46, m.seq, loop::Body().u32(id).u32(where).u32(0));
        });
        lobby_.reset(new loop::Server(loop::Role::Lobby, lobby, g_lobbyKey));
        ASSERT_TRUE(lobby_->start());
        folder_ = std::make_unique<nwtest::TempFolder>("nwrooms");
        // The id and password come from the very account given to the auth scenario. The login
        // drives the wire client directly and not the plug-in's own login commands, which is why
        // SetUp has to fill in the plug-in's lobby state by hand.
        ASSERT_TRUE(nwrooms::logInToLobby(folder_->path(), auth_->port(), lobby_->port(), account.id,
                                          account.password, "room scenario"));
    }
    // The plug-in is shut down while its servers and its folder still exist; the folder goes last
    // because the plug-in was started on it.
    static void TearDownTestSuite() {
        CGameApp::GetInstance().Shutdown();
        lobby_.reset();
        auth_.reset();
        folder_.reset();
    }

    // The room's record as the lobby describes it: its room server is ours.
    static loop::Body roomRecord() {
        // The values are positional, so adding or dropping one shifts all that follow. The port
        // must be that of the room server now running, which is why startRoom records it in
        // roomPort_ before any entry.
        loop::Body b;
        b.u32(kRoom).u32(11).str("Room A").u8(0).u32(0).u32(1).u32(kMe).str("").str("").u32(100).str("").str("");
        b.str("").str("127.0.0.1").u16(roomPort_).str("notice").str("").str("").u32(1).u32(0).u32(0).u32(0);
        b.u32(0).str("127.0.0.1").u32(0).u32(0).str("").str("127.0.0.1");
        return b;
    }

    // Also called by hand, after TearDown, by tests that run several cases. It restores the users
    // and managers of room_ but leaves its other fields and the recorded calls as they are, so
    // such tests clear the calls themselves.
    void SetUp() override {
        nwtest::ResetPlugin();
        nwrooms::prepareRoom();
        SetListener(&listener_);
        CMngData& d = CMngData::GetInstance();
        // The suite's login went past the plug-in's login steps, so the lobby tunnel's state, the
        // own user id and the lobby are written here for each test.
        CTransactionStore::GetInstance().lobbyUp = true;
        d.myUserId = kMe;
        d.lobbyId = 11;
        storeUser(kMe, "Singer");
        storeUser(700002, "Host");
        storeUser(700003, "Waiting");
        storeUser(700004, "Singing");
        // The default room holds this client and the host, with the host as its one manager. The
        // entry test counts on both: two user rows and a deputy count of 1.
        room_.users = {kMe, 700002};
        room_.managers = {{700002, 8}};
    }

    // The order matters. The tunnel is closed and waited for while the listener and the server
    // still exist, then what is queued is pumped out, and only after that are the room objects and
    // the plug-in reset, the listener taken away and the server destroyed.
    void TearDown() override {
        RequestBase& r = GetRequestInstance();
        if (r.IsConnectRoom())
            r.DisConnectRoom();
        // The wait runs plug-in updates, so the disconnect is handled here and cannot turn up as
        // an event in the next test or case.
        waitFor([&] { return !r.IsConnectRoom(); });
        nwtest::Pump();
        ClearRoomObjects();
        nwtest::ResetPlugin();
        SetListener(nullptr);
        server_.reset();
    }

    // Starts the room server with the room's answers, plus `extra`.
    void startRoom(const std::function<void(loop::Scenario&)>& extra = nullptr) {
        // The stock answers are built from room_ as it is now; later changes to room_ do not reach
        // the server. The extra function runs last, so a test can give its own answer to a command
        // the stock scenario already handles, as the panel tests do for 1092.
        loop::Scenario s;
        loop::addRoom(s, kToken, kRoomSession, room_);
        loop::addRoomPlay(s, kMe);
        loop::addRoomPanel(s, "Room A", 1);
        if (extra)
            extra(s);
        server_.reset(new loop::Server(loop::Role::Room, s, g_roomKey));
        ASSERT_TRUE(server_->start());
        // The port is known once the server has started. It is needed twice, in the lobby's
        // description of the room and in the record stored below.
        roomPort_ = server_->port();
        RoomRecord rec;
        // Zeroing switches off whatever is not set below. With chatflag at 1 this gives the state
        // the settings test starts from: the microphone switches 0, the room chat on.
        std::memset(&rec, 0, sizeof(rec));
        rec.idx = kRoom;
        rec.hallid = 11;
        std::strcpy(rec.name, "Room A");
        std::strcpy(rec.ip, "127.0.0.1");
        rec.port = roomPort_;
        rec.chatflag = 1;
        CMngData::GetInstance().SetRoom(rec);
    }

    // Waiting is also what moves the plug-in: each round runs an update before testing the
    // condition. A test that must not let the plug-in work yet has to sleep in a loop of its own.
    static bool waitFor(const std::function<bool()>& done) { return nwrooms::waitFor(done); }
    // The number is the total since the calls were last cleared, not how many more to wait for:
    // waiting for onGetMic with 2 after one has been recorded waits for one further call.
    bool waitCall(const std::string& name, size_t n = 1) {
        return waitFor([&] { return listener_.Count(name) >= n; });
    }
    // Lets what is under way settle, then tells the calls made.
    void settle() {
        // Twenty updates of 10 ms make 200 ms of plug-in time and at least 100 ms of real time.
        // That gives a duplicate report the chance to appear before a test checks that there was
        // one, yet stays far below the command time-outs of many seconds.
        for (int i = 0; i < 20; ++i) {
            CLogicNet::GetInstance().update(10);
            plat::sleepMs(5);
        }
    }
    // Searches from the newest call back and gives null if there is none, so callers first wait
    // for the call. The pointer leads into the recorded calls and must not be used after they are
    // cleared.
    const nwtest::ListenerCall* last(const std::string& name) const {
        for (auto it = listener_.calls.rbegin(); it != listener_.calls.rend(); ++it)
            if (it->name == name)
                return &*it;
        return nullptr;
    }
    std::vector<uint16_t> commands() {
        std::vector<uint16_t> out;
        for (const loop::Message& m : server_->received())
            out.push_back(m.command);
        return out;
    }
    // Counts over the whole life of the room server, the entry included. A test about a command
    // that the entry sends too, such as 1092, takes the count beforehand and compares the
    // difference.
    size_t sent(uint16_t cmd) {
        size_t n = 0;
        for (uint16_t c : commands())
            n += c == cmd;
        return n;
    }

    // What both servers received and what the listener heard, for a failure.
    std::string trace() {
        // The lobby's list reaches back over all tests run so far, since that server lasts for the
        // suite; the room's covers the current server. The null check lets the trace be taken when
        // no room server is running.
        std::string t = "lobby:";
        for (const loop::Message& m : lobby_->received())
            t += " " + std::to_string(m.command);
        t += "\nroom:";
        if (server_)
            for (const loop::Message& m : server_->received())
                t += " " + std::to_string(m.command);
        for (const std::string& l : listener_.Lines())
            t += "\n" + l;
        t += "\nlobby up: " + std::to_string(GetRequestInstance().IsConnectLobby());
        t += "\nwaiting:";
        for (int kind : {30, 5, 73, 75, 76, 77, -1})
            t += " " + std::to_string(kind) + "=" +
                 std::to_string(CTransactionStore::GetInstance().WaitingCount(kind));
        return t;
    }

    // Waits for the answer, requires result 0 and then settles, so that the list rows and other
    // calls that follow a login are recorded before the test clears them or begins its own action.
    // The calls are not cleared here.
    void enter() {
        CLogicNet::GetInstance().loginRoom("", 0, kRoom, "");
        ASSERT_TRUE(waitCall("onLoginRoom")) << trace();
        ASSERT_EQ(last("onLoginRoom")->args[0], "0") << last("onLoginRoom")->Line();
        settle();
    }

    static std::unique_ptr<loop::Server> lobby_, auth_;
    static std::unique_ptr<nwtest::TempFolder> folder_;  // the plug-in's folder
    // Static because roomRecord, which the lobby's handler calls, has no fixture object: the
    // handler is registered once for the suite and outlives each test.
    static uint16_t roomPort_;
    std::unique_ptr<loop::Server> server_;
    loop::Room room_;
    nwtest::RecordingListener listener_;
};

std::unique_ptr<loop::Server> RoomStay::lobby_;
std::unique_ptr<loop::Server> RoomStay::auth_;
std::unique_ptr<nwtest::TempFolder> RoomStay::folder_;
uint16_t RoomStay::roomPort_ = 0;

TEST_F(RoomStay, EntryCompletesWithTheRoomUsersManagersAndQueue) {
    // One queued song and one being sung, with different users and song ids, so that a mix-up of
    // the two shows in the checks below. They must be set before startRoom copies room_ into the
    // server's answers.
    room_.mics = {{700003, 42, 1, 2, "queued song"}};
    room_.current = {700004, 77, 0, 1, "sung now"};
    room_.identity = 3;
    startRoom();
    enter();
    const std::vector<uint16_t> order = commands();
    // Must be fatal: with fewer than four commands the range begin() + 4 below would run past the
    // end of the vector.
    ASSERT_GE(order.size(), 4u);
    EXPECT_EQ(std::vector<uint16_t>(order.begin(), order.begin() + 4),
              (std::vector<uint16_t>{1001, 1002, 1092, 1007}))
        << "token, entry, panel, room information";
    EXPECT_EQ(last("onLoginRoom")->Line(), "onLoginRoom 0 0  room:501 player:0");
    EXPECT_EQ(listener_.Count("onGetMic"), 1u) << "somebody sings";
    EXPECT_EQ(listener_.Count("addRoomUserListItem"), 2u);
    ASSERT_GE(listener_.Count("updateMicOrderList"), 1u);
    // The list shown has two rows, singer 700004 and the waiting 700003, while waitMicIds further
    // down holds the waiting user alone.
    EXPECT_EQ(last("updateMicOrderList")->args[0], "[2]") << "the singer first, then the queue";
    CMngData& d = CMngData::GetInstance();
    EXPECT_EQ(d.roomId, kRoom);
    EXPECT_EQ(d.waitMicIds, std::vector<int32_t>{700003});
    EXPECT_EQ(CRoomInfo::GetInstance().identity, 3);
    EXPECT_EQ(CRoomInfo::GetInstance().deputyCount, 1);
    EXPECT_EQ(COnMic::GetInstance().currentSinger.playerIdx, 700004);
    EXPECT_EQ(COnMic::GetInstance().currentSinger.songName, "sung now");
    UserRecord host;
    ASSERT_TRUE(d.GetUser(host, 700002));
    EXPECT_EQ(host.roomIdx, kRoom);
}

// An entry keeps the microphone switches the room's record held (the panel
// carries none of them) and the room's password: the one typed at the login,
// or the one the panel gives when the room has one.
TEST_F(RoomStay, EntryKeepsTheMicrophoneSwitchesAndThePassword) {
    struct Case {
        const char* name;
        std::string typed;
        uint8_t hasPassword;
        std::string panelPassword;
        std::string kept;
    } cases[] = {
        {"typed, the room has none", "abc", 0, "", "abc"},
        {"the panel's", "abc", 1, "server-pw", "server-pw"},
        {"at most 24 characters", "", 1, std::string(30, 'p'), std::string(24, 'p')},
    };
    // Each case has its own room server and a full entry. With flag 0 the typed \"abc\" survives;
    // with flag 1 the panel's \"server-pw\" replaces it; and a panel password of 30 characters is
    // kept as its first 24.
    for (const Case& c : cases) {
        const std::string pwd = c.panelPassword;
        const uint8_t flag = c.hasPassword;
        startRoom([pwd, flag](loop::Scenario& s) {
            // Takes the place of the stock panel answer. The flag is the first byte after the
            // status, and the password is the string after the empty one; both are captured by
            // value because the handler runs later on the server's thread.
            s.on(1092, [pwd, flag](loop::Conn& conn, const loop::Message& m) {
                loop::Body b;
                b.u32(0).u8(flag).u8(0).u8(1).u8(1).u8(1).str("Room A").str("notice").u8(1).str("hello");
                b.str("").str(pwd).u8(1).u8(0);
                conn.send(1092, m.seq, b);
            });
        });
        CMngData& d = CMngData::GetInstance();
        RoomRecord rec;
        ASSERT_TRUE(d.GetRoom(rec, kRoom));
        // Set after startRoom, which stores a record with both switches 0, and before the login.
        // If the entry rebuilt the record from the panel, they would be back at 0 in the checks
        // below.
        rec.getMicSwitch = 1;
        rec.onMicSwitch = 1;
        d.SetRoom(rec);
        CLogicNet::GetInstance().loginRoom("", 0, kRoom, c.typed);
        ASSERT_TRUE(waitCall("onLoginRoom")) << c.name << "\n" << trace();
        ASSERT_EQ(last("onLoginRoom")->args[0], "0") << c.name;
        settle();
        ASSERT_TRUE(d.GetRoom(rec, kRoom));
        Net::_tNetRoomInfo info;
        ASSERT_TRUE(MakeRoomInfo(rec, info)) << c.name;
        EXPECT_EQ(info.getMicSwitch, 1) << c.name;
        EXPECT_EQ(info.onMicSwitch, 1) << c.name;
        EXPECT_EQ(info.hasPassword, flag) << c.name;
        listener_.calls.clear();
        // The stored password is read back the way the main program gets it: the panel command's
        // feedback carries it. The calls were cleared so that the feedback found is the answer to
        // this command.
        CLogicNet::GetInstance().getRoomPanelInfo();
        ASSERT_TRUE(waitCall("_onFeedbackGetRoomPassword")) << c.name << "\n" << trace();
        EXPECT_EQ(last("_onFeedbackGetRoomPassword")->Line(), "_onFeedbackGetRoomPassword " + c.kept) << c.name;
        // A full restart between cases closes the tunnel and drops the room, as a second login
        // while still in a room would be refused with code 23.
        TearDown();
        SetUp();
    }
}

// Private microphones already open when a user enters are shown to him at
// the end of his entry, each with its kind and value.
TEST_F(RoomStay, PrivateMicrophonesOpenBeforeTheEntryAreShown) {
    // The override stores the typed values, which the checks need, instead of recording a line.
    // Other callbacks still go to the recording base, so the login can be awaited with Count.
    struct MicListener : nwtest::RecordingListener {
        std::vector<Net::_tNetPrivateMicInfo> added;
        std::vector<int32_t> values;
        void addPrivateVjMic(const Net::_tNetPrivateMicInfo& item, int32_t value) override {
            added.push_back(item);
            values.push_back(value);
        }
    } mics;
    const uint8_t identity = room_.identity;
    startRoom([identity](loop::Scenario& s) {
        // The room tells of the open microphones right after the entry.
        s.on(1002, [identity](loop::Conn& c, const loop::Message& m) {
            // The entry's answer goes first under the request's number, then two notices with
            // number 0. Their fields are value, room, kind and user: the first gives user 700003
            // kind 1 and value 2, the second user 700055 kind 2 and value 5.
            c.send(1002, m.seq, loop::Body().u8(1).u8(identity));
            c.send(1149, 0, loop::Body().u32(2).u32(kRoom).u16(1).u32(700003));
            c.send(1149, 0, loop::Body().u32(5).u32(kRoom).u16(2).u32(700055));
        });
    });
    SetListener(&mics);
    CLogicNet::GetInstance().loginRoom("", 0, kRoom, "");
    ASSERT_TRUE(waitFor([&] { return mics.Count("onLoginRoom") > 0; }));
    settle();
    // The fixture's listener is put back before the checks, because a fatal one leaves the
    // function and ends the life of the local listener.
    SetListener(&listener_);
    ASSERT_EQ(mics.added.size(), 2u);
    const struct {
        int32_t user, type, value;
        // The first user is in the store and is shown by name. The second is known neither to the
        // store nor to the lobby, so his microphone is still shown, with an empty nickname.
        const char* nick;
    } want[] = {{700003, 1, 2, "Waiting"}, {700055, 2, 5, ""}};
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(mics.added[i].playerIdx, want[i].user) << i;
        EXPECT_EQ(mics.added[i].micType, want[i].type) << i;
        EXPECT_EQ(mics.added[i].micValue, want[i].value) << i;
        EXPECT_EQ(mics.added[i].nickName, want[i].nick) << i;
        EXPECT_EQ(mics.values[i], 1) << i;
    }
}

// The room's members: each one's location is asked of the lobby before he
// is shown, so that a member on line elsewhere shows on line; a stranger's
// location is not kept, a friend's (kept current by the lobby) is.
TEST_F(RoomStay, RoomMembersShowWhereTheyAre) {
    // Keeps the member rows whole, since the test looks at their inLobby value. The rows are
    // sorted by user id later, so the order in which they arrive does not matter.
    struct MemberListener : nwtest::RecordingListener {
        std::vector<Net::_tNetRoomMemberInfo> members;
        void addRoomMemberListItem(const Net::_tNetRoomMemberInfo& item) override { members.push_back(item); }
    } heard;
    startRoom([](loop::Scenario& s) {
        s.on(1087, [](loop::Conn& c, const loop::Message& m) {
            c.send(1087, m.seq, loop::Body().u16(2).u32(700002).u32(700003));
        });
    });
    enter();
    CMngData& d = CMngData::GetInstance();
    UserRecord pal;
    ASSERT_TRUE(d.GetUser(pal, 700003));
    // Makes 700003 a friend with a location already kept. Lobby 12 differs from this client's
    // lobby 11, and the lobby server would call him off line, so showing him on line proves that
    // the kept location was used.
    pal.relation = kRelFriend;
    pal.locationState = 2;
    pal.lobbyIdx = 12;
    d.SetUser(pal);
    // The lobby's history goes back to the suite's login. Location queries are therefore counted
    // from this position on.
    const size_t asked = lobby_->received().size();
    SetListener(&heard);
    CLogicNet::GetInstance().getRoomMemberList();
    ASSERT_TRUE(waitFor([&] { return heard.members.size() == 2; })) << trace();
    settle();
    SetListener(&listener_);
    std::map<int32_t, Net::_tNetRoomMemberInfo> byId;
    for (const Net::_tNetRoomMemberInfo& m : heard.members)
        byId[m.playerIdx] = m;
    ASSERT_EQ(byId.size(), 2u);
    EXPECT_TRUE(byId[700002].inLobby) << "the host is on line in lobby 11";
    EXPECT_TRUE(byId[700003].inLobby) << "the friend's kept location";
    size_t queries = 0;
    const std::vector<loop::Message> got = lobby_->received();
    for (size_t i = asked; i < got.size(); ++i)
        queries += got[i].command == 46;
    EXPECT_EQ(queries, 1u) << "only the stranger's location is asked for\n" << trace();
    UserRecord host;
    ASSERT_TRUE(d.GetUser(host, 700002));
    EXPECT_EQ(host.lobbyIdx, 11);
    // The host's lobby is filled in for display, but his state stays 0, so the answer is not taken
    // as a lasting one; the friend's state of 2 is untouched.
    EXPECT_EQ(host.locationState, 0) << "a stranger's location is asked for again next time";
    ASSERT_TRUE(d.GetUser(pal, 700003));
    EXPECT_EQ(pal.locationState, 2);
}

// A command the room never answers times out; its answer's text names the
// command in front of the time-out's.
TEST_F(RoomStay, ATimedOutCommandsTextNamesTheCommand) {
    startRoom();
    enter();
    Net::INet& net = CLogicNet::GetInstance();
    // Three commands that the scripted room leaves unanswered, each with the callback expected and
    // the name that must stand in front of the time-out text.
    const struct {
        const char* answer;
        const char* name;
        std::function<void()> call;
    } cases[] = {
        {"onKickPlayerByMac", "封mac", [&] { net.kickPlayerByMac(700002); }},
        {"onSetOnMicTime", "设置麦时", [&] { net.setOnMicTime(60, 700002); }},
        {"onInviteJoinRoom", "邀请入会", [&] { net.inviteJoinRoom(700002); }},
    };
    for (const auto& c : cases) {
        listener_.calls.clear();
        c.call();
        // Plug-in seconds pass: each update of 1000 ms is one tick.
        for (int second = 0; second < 40 && listener_.Count(c.answer) == 0; ++second) {
            CLogicNet::GetInstance().update(1000);
            plat::sleepMs(2);
        }
        ASSERT_EQ(listener_.Count(c.answer), 1u) << c.answer << "\n" << trace();
        // The expected text is built from the command's name and message 9999, so a bare time-out
        // text without the name would not match.
        EXPECT_EQ(last(c.answer)->args.at(1), CMngStr::GetInstance().GetMsg(c.name, 9999)) << c.answer;
    }
}

TEST_F(RoomStay, RefusedEntryReportsItsCodeAndClosesTheRoomTunnel) {
    // The server's entry byte, the code the main program gets and the text's
    // code: a wrong password comes as code 0, on which the password is asked.
    const struct {
        uint8_t ret;
        int code;
        int text;
    } cases[] = {{4, 3006, 3006}, {6, 0, 3008}};
    // Each refusal byte gets a fresh server. For byte 6 the expected line begins with result 1 and
    // code 0 but carries text 3008, so the code and the text must be checked apart.
    for (const auto& c : cases) {
        listener_.calls.clear();
        startRoom([&](loop::Scenario& s) { loop::addRoomEntry(s, c.ret); });
        CLogicNet::GetInstance().loginRoom("", 0, kRoom, "");
        ASSERT_TRUE(waitCall("onLoginRoom"));
        EXPECT_EQ(last("onLoginRoom")->Line(),
                  "onLoginRoom 1 " + std::to_string(c.code) + " " + T(c.text) + " room:0 player:0");
        EXPECT_EQ(CMngData::GetInstance().roomId, 0);
        EXPECT_TRUE(waitFor([] { return !GetRequestInstance().IsConnectRoom(); })) << "tunnel closed";
        settle();
        EXPECT_EQ(listener_.Count("onLoginRoom"), 1u);
        // In a normal entry 1007 follows the entry and the panel; finding none shows that the
        // steps after the refusal were given up, not merely that an error was reported.
        EXPECT_EQ(sent(1007), 0u) << "no room information asked";
        TearDown();
        SetUp();
    }
}

TEST_F(RoomStay, AnotherUserArrivesAndLeaves) {
    startRoom();
    enter();
    listener_.calls.clear();
    // Stored beforehand so that his arrival is handled at once. The case where his record has to
    // be fetched first is tested separately below.
    storeUser(700009, "Guest");
    server_->post([](loop::Conn& c) { c.send(1005, 0, loop::playerEnterNotice(700009, 1)); });
    ASSERT_TRUE(waitCall("playerEnterRoom"));
    EXPECT_EQ(last("playerEnterRoom")->Line(), "playerEnterRoom player:700009");
    ASSERT_TRUE(waitCall("addRoomUserListItem"));
    EXPECT_EQ(last("addRoomUserListItem")->Line(), "addRoomUserListItem user:700009");
    UserRecord guest;
    ASSERT_TRUE(CMngData::GetInstance().GetUser(guest, 700009));
    EXPECT_EQ(guest.roomIdx, kRoom);

    server_->post([](loop::Conn& c) { c.send(1006, 0, loop::playerLeaveNotice(700009)); });
    ASSERT_TRUE(waitCall("playerLeaveRoom"));
    // Text 106 marks a leave of the user's own accord; after a kick the same callback comes with
    // 107.
    EXPECT_EQ(last("playerLeaveRoom")->Line(), "playerLeaveRoom 700009 Guest " + T(106));
    EXPECT_EQ(last("deleteRoomUserListItem")->Line(), "deleteRoomUserListItem 700009");
    ASSERT_TRUE(CMngData::GetInstance().GetUser(guest, 700009));
    EXPECT_EQ(guest.roomIdx, 0);
    settle();
    EXPECT_EQ(listener_.Count("playerLeaveRoom"), 1u);
}

// A user who leaves while his record is still being fetched for his arrival
// stays out of the room's lists: his late arrival brings nobody back. When
// his record comes before his leave, he is shown and then taken out again.
TEST_F(RoomStay, AUserWhoLeavesBeforeHisRecordComesIsNotBroughtBack) {
    // Both orders run through the same steps; what differs is whether the lobby holds the record
    // back. The expected calls are one arrival and one row if the record comes first, and none of
    // either if the leave does.
    for (const bool recordFirst : {false, true}) {
        const std::string order = recordFirst ? "record, then leave" : "leave, then record";
        startRoom();
        enter();
        listener_.calls.clear();
        // Known by id alone: his arrival fetches his record.
        UserRecord unknown;
        std::memset(&unknown, 0, sizeof(unknown));
        unknown.data.userIdx = kLateComer;
        CMngData::GetInstance().SetUser(unknown);
        {
            std::lock_guard<std::mutex> hold(g_heldLock);
            // Must be set before the arrival is announced, since that notice is what makes the
            // plug-in ask for the record. The list is emptied so that it holds replies of this
            // round alone.
            g_holdRecords = !recordFirst;
            g_heldRecords.clear();
        }
        // The lobby alone knows him: his arrival waits for his record.
        server_->post([](loop::Conn& c) { c.send(1005, 0, loop::playerEnterNotice(kLateComer, 1)); });
        // Waiting for his row here ensures that the leave is sent after the record was used;
        // without it the two could still cross.
        if (recordFirst) {
            ASSERT_TRUE(waitCall("addRoomUserListItem")) << order << "\n" << trace();
        }
        server_->post([](loop::Conn& c) { c.send(1006, 0, loop::playerLeaveNotice(kLateComer)); });
        ASSERT_TRUE(waitCall("playerLeaveRoom")) << order << "\n" << trace();
        if (!recordFirst) {
            // The leave is handled: now the lobby answers.
            ASSERT_TRUE(waitFor([] {
                std::lock_guard<std::mutex> hold(g_heldLock);
                return !g_heldRecords.empty();
            })) << "his record was asked for\n"
                << trace();
            std::vector<std::pair<uint32_t, loop::Body>> held;
            {
                std::lock_guard<std::mutex> hold(g_heldLock);
                // Ending the hold and taking the replies happen under one lock, so no reply can be
                // added between them and then be left behind.
                g_holdRecords = false;
                held.swap(g_heldRecords);
            }
            // The replies are captured by value because the post runs later on the lobby's thread.
            // They go out under their original sequence numbers and so answer the request that is
            // still waiting.
            lobby_->post([held](loop::Conn& c) {
                for (const auto& reply : held)
                    c.send(5, reply.first, reply.second);
            });
        }
        UserRecord rec;
        // The record stored above had an empty nickname, so a name that is not empty is the sign
        // that the lobby's reply has been taken in.
        ASSERT_TRUE(waitFor([&] {
            return CMngData::GetInstance().GetUser(rec, kLateComer) && rec.data.nickName[0];
        })) << order
            << ": his record was fetched\n"
            << trace();
        settle();
        ASSERT_TRUE(CMngData::GetInstance().GetUser(rec, kLateComer));
        // The late record fills in his name but must not put him into the room: his room index
        // stays 0 in both orders.
        EXPECT_EQ(rec.roomIdx, 0) << order;
        EXPECT_EQ(listener_.Count("playerEnterRoom"), recordFirst ? 1u : 0u) << order << "\n" << trace();
        EXPECT_EQ(listener_.Count("addRoomUserListItem"), recordFirst ? 1u : 0u) << order << "\n" << trace();
        if (recordFirst) {
            EXPECT_EQ(last("deleteRoomUserListItem")->Line(),
                      "deleteRoomUserListItem " + std::to_string(kLateComer));
        }
        EXPECT_EQ(listener_.Count("playerLeaveRoom"), 1u) << order;
        TearDown();
        SetUp();
    }
}

// A friend who leaves the room is still in the lobby: when the lobby then
// tells that he went off line, the friend row says so.
TEST_F(RoomStay, AFriendLeavingTheRoomAndThenGoingOffLineIsReported) {
    startRoom();
    enter();
    UserRecord friendRecord;
    // Starts from the stored host and makes him a friend located in lobby 11 and in this room. The
    // stored record has neither the relation nor the lobby, and without them there would be no
    // friend row to update.
    ASSERT_TRUE(CMngData::GetInstance().GetUser(friendRecord, 700002));
    friendRecord.relation = kRelFriend;
    friendRecord.lobbyIdx = 11;
    friendRecord.roomIdx = kRoom;
    friendRecord.locationState = 2;
    CMngData::GetInstance().SetUser(friendRecord);
    listener_.calls.clear();
    server_->post([](loop::Conn& c) { c.send(1006, 0, loop::playerLeaveNotice(700002)); });
    ASSERT_TRUE(waitCall("playerLeaveRoom"));
    settle();
    UserRecord held;
    ASSERT_TRUE(CMngData::GetInstance().GetUser(held, 700002));
    // The leave clears the room index alone. If it cleared the lobby too, the later off-line
    // notice would find him already gone and might change nothing.
    EXPECT_EQ(held.lobbyIdx, 11) << "out of the room, still in the lobby";
    EXPECT_EQ(held.roomIdx, 0);
    lobby_->post([](loop::Conn& c) { c.send(3, 0, loop::Body().u32(700002).u8(1).u32(0)); });
    ASSERT_TRUE(waitCall("updateFriendListItem")) << trace();
    EXPECT_EQ(last("updateFriendListItem")->Line(), "updateFriendListItem friend:700002 2");
}

TEST_F(RoomStay, QueueJoinedMovedAndLeft) {
    // A full queue (30 entries, mine among them): leaving it is never refused.
    room_.waitMic.clear();
    // Users 800000 to 800028 and then this client make 30 entries, which is the \"[30]\" expected
    // from the list further down.
    for (int32_t i = 0; i < 29; ++i)
        room_.waitMic.push_back(800000 + i);
    room_.waitMic.push_back(kMe);
    startRoom();
    enter();
    listener_.calls.clear();
    CLogicNet& net = CLogicNet::GetInstance();
    Net::_tNetSongInfo song;
    song.songId = 9001;
    // The level is deliberately neither 1 nor 2: it is sent as 3, which is checked in the seventh
    // byte of the request. The size check before it keeps that index inside the message.
    song.level = 4;
    song.songName = "my song";
    net.getMicOrder(song);
    ASSERT_TRUE(waitCall("onGetMicOrder"));
    EXPECT_EQ(last("onGetMicOrder")->Line(), "onGetMicOrder 0 " + T(49));
    ASSERT_TRUE(waitCall("updateMicOrderList"));
    EXPECT_EQ(last("updateMicOrderList")->args[0], "[30]");
    // The queue mode follows the answers: 1 once the place is granted, 0 again after it is given
    // up.
    EXPECT_EQ(COnMic::GetInstance().queueMode, 1);
    // The request carries the level byte 3 for a level other than 1 or 2.
    for (const loop::Message& m : server_->received())
        if (m.command == 1008) {
            ASSERT_GE(m.fields.size(), 7u);
            EXPECT_EQ(m.fields[6], 3);
        }

    net.changeMicOrder(kMe, 0);
    ASSERT_TRUE(waitCall("onChangeMicOrder"));
    EXPECT_EQ(last("onChangeMicOrder")->Line(), "onChangeMicOrder 0 " + T(76) + " 700001 0");

    net.giveupMicOrder();
    ASSERT_TRUE(waitCall("onGiveupMicOrder"));
    EXPECT_EQ(last("onGiveupMicOrder")->Line(), "onGiveupMicOrder 0 " + T(52));
    EXPECT_EQ(sent(1009), 1u);
    EXPECT_EQ(COnMic::GetInstance().queueMode, 0);
    settle();
    // Counted after settling, so that a second answer to any of the three commands would have had
    // time to arrive.
    EXPECT_EQ(listener_.Count("onGetMicOrder"), 1u);
    EXPECT_EQ(listener_.Count("onChangeMicOrder"), 1u);
    EXPECT_EQ(listener_.Count("onGiveupMicOrder"), 1u);
}

TEST_F(RoomStay, SingerTakesTheMicrophoneAndFinishesHisSong) {
    startRoom();
    enter();
    listener_.calls.clear();
    // The song's user field is 0 because the notice names the singer separately, and the same song
    // can thus serve both singers. The name \"Waiting\" expected below comes from the store, not
    // from the notice.
    loop::RoomMic song{0, 4242, 3, 2, "on stage"};
    server_->post([&](loop::Conn& c) { c.send(1022, 0, loop::onMicNotice(700003, song)); });
    ASSERT_TRUE(waitCall("onGetMic"));
    COnMic& mic = COnMic::GetInstance();
    EXPECT_EQ(mic.onMicState, 1);
    EXPECT_EQ(mic.currentSinger.playerIdx, 700003);
    EXPECT_EQ(mic.currentSinger.songId, 4242);
    EXPECT_EQ(mic.currentSinger.playerName, "Waiting");
    EXPECT_EQ(mic.GetSingerMicInfo().isOnMic, 1);

    server_->post([](loop::Conn& c) { c.send(1026, 0, loop::scoreNotice(700003, 15, "score")); });
    ASSERT_TRUE(waitCall("giveupMic"));
    EXPECT_EQ(last("giveupMic")->args[0], "700003");
    EXPECT_EQ(last("giveupMic")->args[1], "15");
    // The end of a song moves the state from 1 to 999 and clears the singer, and the score of 15
    // is handed on with the callback.
    EXPECT_EQ(mic.onMicState, 999);
    EXPECT_EQ(mic.currentSinger.playerIdx, 0);
    ASSERT_TRUE(waitCall("updateMicOrderList"));

    // The next singer leaves the room while singing: the microphone is free.
    server_->post([&](loop::Conn& c) { c.send(1022, 0, loop::onMicNotice(700002, song)); });
    ASSERT_TRUE(waitCall("onGetMic", 2));
    server_->post([](loop::Conn& c) { c.send(1006, 0, loop::playerLeaveNotice(700002)); });
    // No score notice is sent for this singer, so his leave by itself has to free the microphone
    // and report it.
    ASSERT_TRUE(waitCall("giveupMic", 2));
    EXPECT_EQ(last("giveupMic")->args[0], "700002");
    EXPECT_EQ(mic.currentSinger.playerIdx, 0);
}

TEST_F(RoomStay, SettingsChangeWithAndWithoutChanges) {
    startRoom();
    enter();
    listener_.calls.clear();
    // The entry has already sent several requests; the comparison below with this number shows
    // that settings equal to the stored ones cause no traffic at all.
    const size_t before = server_->received().size();
    CLogicNet& net = CLogicNet::GetInstance();
    // The store's switches: every one off but the room chat.
    Net::_tNetRoomSwitches stored;
    // These values match the record from startRoom together with the entry's panel. If the stock
    // room changes, they must follow, or the first call would send requests.
    stored.getMicSwitch = stored.onMicSwitch = 0;
    stored.chatSwitch = 1;
    // Every value as the store holds it: nothing is sent.
    net.setRoomInfo(kRoom, "Room A", 0, "", stored);
    ASSERT_TRUE(waitCall("onSetRoomInfo"));
    EXPECT_EQ(last("onSetRoomInfo")->Line(), "onSetRoomInfo 1 " + T(88) + " room:501");
    settle();
    EXPECT_EQ(server_->received().size(), before);

    // A new name and the room chat off: two requests, one answer.
    Net::_tNetRoomSwitches chatOff = stored;
    chatOff.chatSwitch = 0;
    net.setRoomInfo(kRoom, "Room B", 0, "", chatOff);
    // Checked before any update runs: the call itself must not answer. Both requests have to come
    // back first, and then a single callback reports the two changes together.
    EXPECT_EQ(listener_.Count("onSetRoomInfo"), 1u) << "answered on a later update";
    ASSERT_TRUE(waitCall("onSetRoomInfo", 2));
    settle();
    EXPECT_EQ(listener_.Count("onSetRoomInfo"), 2u);
    EXPECT_EQ(last("onSetRoomInfo")->Line(), "onSetRoomInfo 0 " + T(0) + " room:501");
    EXPECT_EQ(sent(1077), 1u);
    EXPECT_EQ(sent(1079), 1u);
    // The count of open requests is back at 0, so a later change starts afresh and is not held up
    // by this one.
    EXPECT_EQ(CRoomInfo::GetInstance().outstanding, 0);
}

TEST_F(RoomStay, KickingAUserAndBeingKicked) {
    startRoom();
    enter();
    listener_.calls.clear();
    CLogicNet& net = CLogicNet::GetInstance();
    net.kickoutRoom(700002);
    ASSERT_TRUE(waitCall("onKickoutRoom"));
    EXPECT_EQ(last("onKickoutRoom")->Line(), "onKickoutRoom 0 " + T(96) + " 700002 ");
    ASSERT_TRUE(waitCall("playerLeaveRoom"));
    EXPECT_EQ(last("playerLeaveRoom")->args[2], T(107));
    settle();
    EXPECT_EQ(listener_.Count("playerLeaveRoom"), 1u) << "the kick is reported once";

    // Now this client is kicked: the room ends once for it.
    server_->post([](loop::Conn& c) {
        // The notice names the kicked user first and the one who kicked him second. The leave
        // notice that follows is about the same event and must not lead to a second logout report.
        c.send(1028, 0, loop::Body().u32(kMe).u32(700002));
        c.send(1006, 0, loop::playerLeaveNotice(kMe));
    });
    ASSERT_TRUE(waitCall("onLogoutRoom"));
    EXPECT_EQ(last("onLogoutRoom")->Line(), "onLogoutRoom 1 " + T(101));
    EXPECT_EQ(CMngData::GetInstance().roomId, 0);
    EXPECT_TRUE(waitFor([] { return !GetRequestInstance().IsConnectRoom(); }));
    settle();
    EXPECT_EQ(listener_.Count("onLogoutRoom"), 1u);
}

TEST_F(RoomStay, KickedWhileEarlierRepliesWaitTheStayStillEnds) {
    startRoom();
    enter();
    listener_.calls.clear();
    // A reply that waits to be handled, then the kick and my own leave, all
    // decoded before the plug-in runs one game message: the first message
    // hands on every network item, my leave among them, before the kick's
    // step has run.
    server_->post([](loop::Conn& c) {
        c.send(1007, 0, loop::roomInformation(loop::Room()));
        c.send(1028, 0, loop::Body().u32(kMe).u32(700002));
        c.send(1006, 0, loop::playerLeaveNotice(kMe));
    });
    RequestBase& r = GetRequestInstance();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Sleeps without running an update, unlike waitFor. The wire client takes in the messages on
    // its own, and its login flag falling shows that the last of the three, the leave, has been
    // decoded while the plug-in has handled none.
    while (r.IsTokenLoginRoom() && std::chrono::steady_clock::now() < deadline)
        plat::sleepMs(5);
    ASSERT_FALSE(r.IsTokenLoginRoom()) << "the wire client did not take my leave notice within 10 s";
    ASSERT_TRUE(waitCall("onLogoutRoom")) << trace();
    EXPECT_EQ(last("onLogoutRoom")->Line(), "onLogoutRoom 1 " + T(101));
    EXPECT_EQ(CMngData::GetInstance().roomId, 0);
    EXPECT_TRUE(waitFor([&] { return !r.IsConnectRoom(); }));
    settle();
    EXPECT_EQ(listener_.Count("onLogoutRoom"), 1u);
}

TEST_F(RoomStay, KickedByAUserNotYetFetchedTheNoticeNamesHim) {
    startRoom();
    enter();
    listener_.calls.clear();
    UserRecord rec;
    // A precondition: if the kicker were already stored, nothing would be fetched and the wait for
    // his record would go untested.
    ASSERT_FALSE(CMngData::GetInstance().GetUser(rec, kKicker));
    // Kicked by a manager whose record has not come in yet (he kicks at
    // once): the notice waits for it.
    server_->post([](loop::Conn& c) {
        c.send(1028, 0, loop::Body().u32(kMe).u32(kKicker));
        c.send(1006, 0, loop::playerLeaveNotice(kMe));
    });
    ASSERT_TRUE(waitCall("onLogoutRoom")) << trace();
    ASSERT_TRUE(CMngData::GetInstance().GetUser(rec, kKicker)) << "the kicker's record was fetched\n" << trace();
    EXPECT_STREQ(rec.data.nickName, "Kicker");
    // The text depends on the target kept in CMngStr, so it is set to the kicker before the
    // expected text is built.
    CMngStr::GetInstance().targetId = kKicker;
    EXPECT_EQ(last("onLogoutRoom")->Line(), "onLogoutRoom 1 " + T(101));
    EXPECT_EQ(CMngData::GetInstance().roomId, 0);
    EXPECT_TRUE(waitFor([] { return !GetRequestInstance().IsConnectRoom(); }));
    settle();
    EXPECT_EQ(listener_.Count("onLogoutRoom"), 1u);
}

TEST_F(RoomStay, InvitedByAUserNotYetFetchedThePromptNamesHim) {
    startRoom();
    enter();
    listener_.calls.clear();
    UserRecord rec;
    // Makes sure that the name in the prompt can come from the lobby alone.
    ASSERT_FALSE(CMngData::GetInstance().GetUser(rec, kInviter));
    // The invitation's notice comes from a transaction built without a
    // block: the check of the inviter it runs first must still count his
    // record's reply, and the prompt follow.
    server_->post([](loop::Conn& c) { c.send(1121, 0, loop::Body().u32(kInviter).u32(kMe).u32(kRoom)); });
    ASSERT_TRUE(waitCall("forwardInviteJoinRoom")) << trace();
    EXPECT_EQ(last("forwardInviteJoinRoom")->Line(), "forwardInviteJoinRoom 700078 Inviter");
    settle();
    EXPECT_EQ(listener_.Count("forwardInviteJoinRoom"), 1u);
}

TEST_F(RoomStay, ARoleGivenByAUserKnownOnlyByIdFetchesHimBeforeTheNotice) {
    startRoom();
    enter();
    listener_.calls.clear();
    // The owner is held as the room's list gave him: his id, no record yet.
    UserRecord partial;
    std::memset(&partial, 0, sizeof(partial));
    partial.data.userIdx = kOwner;
    // State 1 stands for a user of whom little more than the id is held; the fetch must bring it
    // to 2. A check that merely asks whether he is in the store would find him and skip the fetch.
    partial.dataState = 1;
    CMngData::GetInstance().SetUser(partial);
    server_->post([](loop::Conn& c) { c.send(1094, 0, loop::Body().u32(kOwner).u32(kMe).u8(0)); });
    ASSERT_TRUE(waitCall("onSetRoomPlayerPermissions")) << trace();
    UserRecord rec;
    ASSERT_TRUE(CMngData::GetInstance().GetUser(rec, kOwner));
    EXPECT_EQ(rec.dataState, 2) << "the notice went on without the owner's record\n" << trace();
    EXPECT_STREQ(rec.data.nickName, "Owner");
    settle();
    EXPECT_EQ(listener_.Count("onSetRoomPlayerPermissions"), 1u);
}

TEST_F(RoomStay, AnotherUserKickedWhileEarlierRepliesWaitIsReportedOnce) {
    startRoom();
    enter();
    listener_.calls.clear();
    // As above, for another user: his kick and leave decoded behind a reply
    // that waits, before the plug-in runs one game message.
    server_->post([](loop::Conn& c) {
        c.send(1007, 0, loop::roomInformation(loop::Room()));
        c.send(1028, 0, loop::Body().u32(700002).u32(kMe));
        c.send(1006, 0, loop::playerLeaveNotice(700002));
    });
    CTransactionStore& store = CTransactionStore::GetInstance();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Waits without updates until all three messages are queued. The login flag used for the own
    // kick is no help here, since another user's leave does not change it, so the queued items are
    // counted instead.
    while (store.NetItemCount() < 3 && std::chrono::steady_clock::now() < deadline)
        plat::sleepMs(5);
    ASSERT_GE(store.NetItemCount(), 3u) << "the wire client did not take the notices within 10 s";
    ASSERT_TRUE(waitCall("playerLeaveRoom")) << trace();
    // Text 107 shows that the kick was taken as the reason, although the leave was decoded before
    // the kick's step could run.
    EXPECT_EQ(last("playerLeaveRoom")->args[2], T(107));
    EXPECT_EQ(last("deleteRoomUserListItem")->Line(), "deleteRoomUserListItem 700002")
        << "no stale user in the list";
    settle();
    EXPECT_EQ(listener_.Count("playerLeaveRoom"), 1u);
}

TEST_F(RoomStay, ARoomSwitchNoticeEndsTheStayOnlyWhenTheRoomCloses) {
    startRoom();
    enter();
    listener_.calls.clear();
    // The room opened again (state 0) and an unknown state: the stay goes on.
    for (uint8_t state : {0, 7}) {
        // The last byte is the room's state. It must reach the stored record even when the stay
        // goes on, and the unknown value 7 is stored as it comes.
        server_->post([state](loop::Conn& c) { c.send(1070, 0, loop::Body().u32(0).u32(700002).u8(state)); });
        settle();
        RoomRecord rec;
        ASSERT_TRUE(CMngData::GetInstance().GetRoom(rec, kRoom));
        EXPECT_EQ(rec.closeflag, state) << "the record follows the notice";
    }
    EXPECT_EQ(listener_.Count("onLogoutRoom"), 0u) << trace();
    EXPECT_EQ(CTransactionStore::GetInstance().WaitingCount(78), 0u) << "no room exit under way";
    EXPECT_EQ(CMngData::GetInstance().roomId, kRoom);
    // The room closed: the server announces it and lets everyone out; the
    // stay ends once, with the room-closed text.
    server_->post([](loop::Conn& c) {
        c.send(1070, 0, loop::Body().u32(0).u32(700002).u8(1));
        c.send(1006, 0, loop::playerLeaveNotice(kMe));
    });
    ASSERT_TRUE(waitCall("onLogoutRoom")) << trace();
    // Text 99 tells a closed room from a kick, which ends the stay with 101, although both are
    // followed by the same leave notice.
    EXPECT_EQ(last("onLogoutRoom")->Line(), "onLogoutRoom 1 " + T(99));
    settle();
    EXPECT_EQ(listener_.Count("onLogoutRoom"), 1u);
}

TEST_F(RoomStay, APanelFetchAgainstASilentServerIsAnsweredOnceAfterItsLastRetry) {
    // Shared with the handler, which is kept by the server and outlives the call to startRoom. It
    // starts false because the entry itself needs the panel's answer, and is turned on afterwards.
    auto silent = std::make_shared<bool>(false);
    startRoom([silent](loop::Scenario& s) {
        s.on(1092, [silent](loop::Conn& c, const loop::Message& m) {
            if (*silent)
                return;
            loop::Body b;
            b.u32(0).u8(0).u8(0).u8(1).u8(0).u8(1).str("Room A").str("notice").u8(1).str("hello").str("");
            c.send(1092, m.seq, b.str("").u8(1).u8(0));
        });
    });
    enter();
    *silent = true;
    listener_.calls.clear();
    // The entry has already asked for the panel, so the three requests expected below are counted
    // from here.
    const size_t before = sent(1092);
    CLogicNet::GetInstance().getRoomPanelInfo();
    // Plug-in seconds pass (each update of 1000 ms is one tick of its timers):
    // the first wait's 30 s, then two retries of 5 s each, and more.
    for (int second = 0; second < 90 && listener_.Count("_onFeedbackGetRoomPassword") == 0; ++second) {
        CLogicNet::GetInstance().update(1000);
        plat::sleepMs(2);
    }
    ASSERT_EQ(listener_.Count("_onFeedbackGetRoomPassword"), 1u) << trace();
    // The room has no password and none was typed at the login, so the feedback after the last
    // retry is an empty one.
    EXPECT_EQ(last("_onFeedbackGetRoomPassword")->Line(), "_onFeedbackGetRoomPassword ");
    for (int second = 0; second < 40; ++second)
        CLogicNet::GetInstance().update(1000);
    // The plug-in's seconds ran far faster than real time, so the requests may still be on their
    // way; the wait lets them reach the server before they are counted exactly.
    EXPECT_TRUE(waitFor([&] { return sent(1092) - before >= 3; })) << trace();
    settle();
    EXPECT_EQ(listener_.Count("_onFeedbackGetRoomPassword"), 1u) << "answered once";
    EXPECT_EQ(sent(1092) - before, 3u) << "the request and its two retries";
    EXPECT_EQ(CTransactionStore::GetInstance().WaitingCount(77), 0u);
}

TEST_F(RoomStay, LeavingReportsOnceAndAnotherRoomWhileInOneAnswers) {
    startRoom();
    enter();
    listener_.calls.clear();
    CLogicNet& net = CLogicNet::GetInstance();
    net.loginRoom("", 0, kRoom + 1, "");
    ASSERT_TRUE(waitCall("onLoginRoom"));
    // A second room is refused with result 1 and code 23, and the line names room 0. The stay in
    // the first room must survive it, which the logout below then confirms.
    EXPECT_EQ(last("onLoginRoom")->Line(), "onLoginRoom 1 23 " + T(23) + " room:0 player:0");
    EXPECT_EQ(CMngData::GetInstance().roomId, kRoom) << "the current room stays";

    net.logoutRoom();
    ASSERT_TRUE(waitCall("onLogoutRoom"));
    EXPECT_EQ(last("onLogoutRoom")->Line(), "onLogoutRoom 0 " + T(97));
    EXPECT_TRUE(waitFor([] { return !GetRequestInstance().IsConnectRoom(); }));
    settle();
    EXPECT_EQ(listener_.Count("onLogoutRoom"), 1u);
    EXPECT_EQ(CMngData::GetInstance().roomId, 0);
}

}  // namespace

namespace {

TEST_F(RoomStay, ALostRoomTunnelEndsTheStayOnce) {
    startRoom();
    enter();
    listener_.calls.clear();
    // The connection is cut without any leave notice, so the loss of the tunnel has to end the
    // stay. Result 1 sets it apart from the 0 reported when the user leaves by command.
    server_->post([](loop::Conn& c) { c.drop(); });
    ASSERT_TRUE(waitCall("onLogoutRoom")) << trace();
    EXPECT_EQ(last("onLogoutRoom")->args[0], "1");
    EXPECT_EQ(CMngData::GetInstance().roomId, 0);
    settle();
    EXPECT_EQ(listener_.Count("onLogoutRoom"), 1u);
}

}  // namespace

namespace {

TEST_F(RoomStay, TheVjMicrophoneTakenAndTakenOff) {
    startRoom();
    enter();
    listener_.calls.clear();
    CLogicNet& net = CLogicNet::GetInstance();
    net.getVjMic();
    ASSERT_TRUE(waitCall("onGetVjMic")) << trace();
    EXPECT_EQ(last("onGetVjMic")->Line(), "onGetVjMic 0 " + T(62) + " 700001 Singer");
    EXPECT_EQ(COnMic::GetInstance().vjHolder, kMe);

    net.kickVjMic();
    ASSERT_TRUE(waitCall("onKickVjMic")) << trace();
    // Taking the microphone off is reported twice on purpose, once as given up and once as the
    // answer to the command, and the holder is cleared to 0.
    EXPECT_EQ(last("onGiveupVjMic")->Line(), "onGiveupVjMic 0 " + T(65) + " 700001");
    EXPECT_EQ(last("onKickVjMic")->Line(), "onKickVjMic 0 " + T(71) + " 700001");
    EXPECT_EQ(COnMic::GetInstance().vjHolder, 0);
    settle();
    EXPECT_EQ(listener_.Count("onKickVjMic"), 1u);
}

}  // namespace

// What waited for the room login runs once it is complete; the room's A/V
// servers are handed over after it.
TEST_F(RoomStay, EntryReleasesWaitingRoomEventsAndHandsOverTheAvServers) {
    startRoom();
    // A flower notice (sender, receiver, kind, number, left, per show, flag)
    // that arrives before the room login waits for it.
    const Block block = BlockOf<HandlerId::OnFlowerNotice>({wk::FlowerNotice{700002, 0, 3, 5, 9, 1, 0}});
    // The notice is submitted as a transaction of its own, without the server, so that it is
    // certain to come before the login. The parked count of 1 shows that it was set aside and not
    // dropped.
    CTransactionAdd* t = CTransactionAdd::Create(nullptr, 0);
    CTransactionAdd::AddCallStep(t, GetHandler(HandlerId::OnFlowerNotice), View::Listener, block.params());
    CTransactionStore::GetInstance().Submit(t);
    settle();
    EXPECT_EQ(CTransactionStore::GetInstance().ParkedCount(), 1u);
    EXPECT_EQ(listener_.Count("broadcastSendFlower"), 0u);

    enter();
    EXPECT_EQ(CTransactionStore::GetInstance().ParkedCount(), 0u);
    std::vector<std::string> order;
    // The entry makes many other calls; keeping these three names leaves a sequence that can be
    // compared exactly: the login, the parked notice, then the servers.
    for (const auto& c : listener_.calls)
        if (c.name == "onLoginRoom" || c.name == "broadcastSendFlower" || c.name == "addAvServer")
            order.push_back(c.name);
    // The room's answers name three A/V servers.
    EXPECT_EQ(order, (std::vector<std::string>{"onLoginRoom", "broadcastSendFlower", "addAvServer", "addAvServer",
                                               "addAvServer"}));
    // Both lists are empty after the handover, so the same servers are not there to be handed over
    // again.
    EXPECT_TRUE(CMngData::GetInstance().avServers1.empty() && CMngData::GetInstance().avServers2.empty());
}

// Going back to the lobby's room groups forgets the room that was left.
TEST_F(RoomStay, TheRoomGroupsCommandFirstClearsTheRoomData) {
    room_.mics = {{700003, 42, 1, 2, "queued song"}};
    startRoom();
    enter();
    CMngData& d = CMngData::GetInstance();
    // These two checks make the ones at the end meaningful: the room and its queue were really
    // there before the command, so finding them empty afterwards is its doing.
    ASSERT_EQ(d.roomId, kRoom);
    ASSERT_FALSE(d.waitMicIds.empty());
    CLogicNet::GetInstance().getRoomListInGroup();
    settle();
    EXPECT_EQ(d.roomId, 0);
    EXPECT_TRUE(d.waitMicIds.empty());
    EXPECT_EQ(CRoomInfo::GetInstance().identity, 0);
}
