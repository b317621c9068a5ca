// One sung song in the practice room of the song world, by two real
// sessions of the network plug-in over the wire client against the loopback
// servers on 127.0.0.1: the singer in this process, the listener in a child
// process of its own (the plug-in starts once per process), which reports
// what its listener heard, one line at a time, through a pipe.
#include "Fixture.h"
#include "RecordingListener.h"
#include "RoomSession.h"

#include "DataManage.h"
#include "GameApp.h"
#include "LoopServer.h"
#include "MessagesLogin.h"
#include "MessagesSongRoom.h"
#include "UI/LogicNet.h"
#include "Wirekit/RequestBase.h"
#include "platform/Sync.h"

#include <gmock/gmock.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace ac;
using ::testing::EndsWith;
using ::testing::StartsWith;

namespace {

constexpr char kLobbyKey[] = "lobbyfixedkey001";
constexpr char kRoomKey[] = "roomfixedkey0001";
constexpr int kWaitSeconds = 20;

std::string scoreText(const int32_t (&values)[7]) {
    std::string s;
    for (int32_t v : values)
        s += (s.empty() ? "" : ",") + std::to_string(v);
    return s;
}

// The recording listener, with the queue, the microphone and the score told
// in full.
class SongListener : public nwtest::RecordingListener {
public:
    void updateMicOrderList(const std::vector<Net::_tNetRoomPanelMicOrderInfo>& list) override {
        ListenerCall c{"updateMicOrderList", {}};
        for (const auto& e : list)
            c.args.push_back(std::to_string(e.playerIdx) + ":" + std::to_string(e.songId));
        calls.push_back(c);
    }
    void onGetMic(int32_t result, const std::string&, const Net::_tNetSingerMicInfo& mic) override {
        calls.push_back({"onGetMic",
                         {std::to_string(result), std::to_string(mic.micOrder.playerIdx),
                          std::to_string(mic.micOrder.songId), mic.isOnMic ? "on" : "off"}});
    }
    void giveupMic(int32_t singer, int32_t experience, int32_t silver, const Net::_tNetSingScore& score) override {
        calls.push_back({"giveupMic",
                         {std::to_string(singer), std::to_string(experience), std::to_string(silver),
                          scoreText(score.values)}});
    }

    // The room's A/V servers as the room states take them from the entry.
    void onLoginRoom(int32_t result, int32_t code, const std::string& text, const Net::_tNetRoomInfo& room,
                     const Net::_tNetPlayerInfo& vj) override {
        RecordingListener::onLoginRoom(result, code, text, room, vj);
        for (const Net::_tNetAvServerInfo& s : room.avServers)
            calls.back().args.push_back("av:" + s.address + ":" + std::to_string(s.port));
    }

    using ListenerCall = nwtest::ListenerCall;
};

// The ports of the world's servers.
struct Ports {
    uint16_t auth, lobby, room;
};

// One client of the world: the process's plug-in logged in as one user.
class Client {
public:
    SongListener listener;
    std::string failure;                  // the step of start() that failed
    nwtest::TempFolder folder{"nwsong"};  // the plug-in's

    bool start(const loop::Account& account, int32_t idx, const Ports& ports) {
        nwtest::QuietLog();
        if (getenv("NETROOMS_LOG"))
            logSetOutputs(logInstance(), LOG_TO_CONSOLE);
        if (folder.path().empty() || !CGameApp::GetInstance().Init(folder.c_str()))
            return failure = " (no plug-in)", false;
        nwtest::ResetPlugin();
        nwrooms::prepareRoom();
        SetListener(&listener);
        // The account the plug-in authenticates with once its tunnel is up.
        CMngData& d = CMngData::GetInstance();
        std::strncpy(d.account, account.id.c_str(), sizeof d.account - 1);
        std::strncpy(d.password, account.password.c_str(), sizeof d.password - 1);
        RequestBase& r = GetRequestInstance();
        if (r.ConnectAuth("127.0.0.1", static_cast<short>(ports.auth), 5) != 0)
            return failure = " (no authentication)", false;
        if (!waitFor([&] { return r.GetTokenlen() > 0; }))
            return failure = " (no token)", false;
        if (r.ConnectLobby("127.0.0.1", static_cast<short>(ports.lobby), 5) != 0 ||
            !waitFor([&] { return r.IsConnectLobby(); }) || r.LoginLobby("song room") != 0 ||
            !waitFor([&] { return r.IsTokenLoginLobby(); }))
            return failure = " (no lobby)", false;
        CTransactionStore::GetInstance().lobbyUp = true;
        d.myUserId = idx;
        d.lobbyId = 11;
        RoomRecord rec;
        std::memset(&rec, 0, sizeof(rec));
        rec.idx = loop::kSongRoom;
        rec.hallid = 11;
        rec.type = 2;
        std::strcpy(rec.name, "Practice One");
        std::strcpy(rec.ip, "127.0.0.1");
        rec.port = ports.room;
        rec.chatflag = 1;
        d.SetRoom(rec);
        return true;
    }

    void stop() {
        SetListener(nullptr);
        CGameApp::GetInstance().Shutdown();
    }

    static bool waitFor(const std::function<bool()>& done) { return nwrooms::waitFor(done, kWaitSeconds); }
    // Waits for a call whose line starts with `start`; the first such line,
    // or "" after the wait.
    std::string waitLine(const std::string& start) {
        std::string found;
        waitFor([&] {
            const size_t at = indexOf(start);
            if (at < listener.calls.size())
                found = listener.calls[at].Line();
            return !found.empty();
        });
        return found;
    }
    // The first call whose line starts with `start`, or the number of calls.
    size_t indexOf(const std::string& start) const {
        size_t i = 0;
        for (; i < listener.calls.size(); ++i)
            if (listener.calls[i].Line().compare(0, start.size(), start) == 0)
                break;
        return i;
    }
    std::string trace() const {
        std::string t;
        for (const std::string& l : listener.Lines())
            t += "\n  " + l;
        return t;
    }
};

// The listener's side, in the child: it enters the room and waits for a
// call starting with each of `expected` in turn (leaving the room before
// "onLogoutRoom"); each line is written to `out` as it comes, "missing
// <what>" and the calls heard when it does not.
int listenerSession(const loop::LoginWorld& world, const Ports& ports, int out,
                    const std::vector<std::string>& expected) {
    auto say = [out](const std::string& line) {
        const std::string l = line + "\n";
        return write(out, l.data(), l.size()) == ssize_t(l.size());
    };
    Client client;
    const loop::LoginWorld::Member& me = world.members.at(0);
    if (!client.start(me.account, me.user.idx, ports))
        return say("missing login" + client.failure), 1;
    CLogicNet& net = CLogicNet::GetInstance();
    net.loginRoom("", 0, loop::kSongRoom, "");
    for (const std::string& e : expected) {
        if (e.compare(0, 12, "onLogoutRoom") == 0)
            net.logoutRoom();
        const std::string line = client.waitLine(e);
        if (line.empty())
            return say("missing " + e + client.trace()), 1;
        say(line);
    }
    // A queue awaited was the listener's before the microphone was given.
    const std::string queue = "updateMicOrderList " + std::to_string(loop::kSingerIdx) + ":";
    if (client.indexOf(queue) > client.indexOf("onGetMic 0 " + std::to_string(loop::kSingerIdx)))
        return say("missing the queue before the microphone" + client.trace()), 1;
    client.stop();
    return 0;
}

// The child's lines, each waited for at most kWaitSeconds.
class PeerLines {
public:
    explicit PeerLines(int fd) : fd_(fd) {}
    ~PeerLines() { close(fd_); }
    // The next line; a failure report whole, with the calls the child heard.
    std::string next() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kWaitSeconds + 5);
        for (;;) {
            const bool failed = buffer_.compare(0, 8, "missing ") == 0;
            const size_t nl = buffer_.find('\n');
            if (!failed && nl != std::string::npos) {
                std::string line = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                return line;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd p{fd_, POLLIN, 0};
            if (left.count() <= 0 || poll(&p, 1, int(left.count())) <= 0)
                return "(nothing) " + buffer_;
            char chunk[4096];
            const ssize_t n = read(fd_, chunk, sizeof chunk);
            if (n <= 0)
                return (failed ? "" : "(closed) ") + buffer_;
            buffer_.append(chunk, size_t(n));
        }
    }

private:
    int fd_;
    std::string buffer_;
};

// The child process, ended and reaped whatever the test's end.
struct Child {
    pid_t pid = -1;
    int status = -1;
    bool exited(int seconds) {
        for (int i = 0; i < seconds * 100 && pid > 0; ++i) {
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return true;
            }
            plat::sleepMs(10);
        }
        return pid < 0;
    }
    ~Child() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
    }
};

size_t count(loop::Server& server, uint16_t command) {
    size_t n = 0;
    for (const loop::Message& m : server.received())
        n += m.command == command;
    return n;
}

// The song world's servers on 127.0.0.1 and the listener in its child
// process; this process is the singer.
class SongRoom : public ::testing::Test {
protected:
    // Starts the world and the listener, which awaits `expected`.
    void start(const std::vector<std::string>& expected) {
        setenv("WIREKIT_LOBBY_KEY", kLobbyKey, 1);
        setenv("WIREKIT_ROOM_KEY", kRoomKey, 1);
        uint8_t lobbyKey[16], roomKey[16];
        loop::keyBytes(kLobbyKey, lobbyKey);
        loop::keyBytes(kRoomKey, roomKey);
        loop::Scenario auth, lobby, room;
        loop::addAuth(auth, {world_.account, world_.members.at(0).account});
        loop::addLobbySession(lobby, world_);
        loop::SongRoomSetup setup = loop::songRoomSetup(world_);
        setup.avAddress = "127.0.0.1";
        setup.avPort = 7123;
        loop::addSongRoom(room, setup);
        // The child is made while this process has no other thread; it
        // learns the servers' ports once they listen.
        int toChild[2], fromChild[2];
        ASSERT_EQ(pipe(toChild), 0);
        ASSERT_EQ(pipe(fromChild), 0);
        child_.pid = fork();
        ASSERT_GE(child_.pid, 0);
        if (child_.pid == 0) {
            close(toChild[1]);
            close(fromChild[0]);
            Ports ports{};
            if (read(toChild[0], &ports, sizeof ports) != ssize_t(sizeof ports))
                _exit(2);
            _exit(listenerSession(world_, ports, fromChild[1], expected));
        }
        close(toChild[0]);
        close(fromChild[1]);
        peer_.reset(new PeerLines(fromChild[0]));
        auth_.reset(new loop::Server(loop::Role::Auth, auth, lobbyKey));
        lobby_.reset(new loop::Server(loop::Role::Lobby, lobby, lobbyKey));
        room_.reset(new loop::Server(loop::Role::Room, room, roomKey));
        ASSERT_TRUE(auth_->start() && lobby_->start() && room_->start());
        *world_.roomPort = room_->port();
        ports_ = {auth_->port(), lobby_->port(), room_->port()};
        char bytes[sizeof(Ports)];
        std::memcpy(bytes, &ports_, sizeof bytes);
        ASSERT_EQ(write(toChild[1], bytes, sizeof bytes), ssize_t(sizeof bytes));
        close(toChild[1]);
    }

    // The singer in the room once the listener is in.
    void enter() {
        EXPECT_THAT(peer_->next(), StartsWith("onLoginRoom 0"));
        ASSERT_TRUE(me_.start(world_.account, loop::kSingerIdx, ports_));
        CLogicNet::GetInstance().loginRoom("", 0, loop::kSongRoom, "");
        EXPECT_THAT(me_.waitLine("onLoginRoom 0"), EndsWith(" av:127.0.0.1:7123")) << me_.trace();
        EXPECT_EQ(peer_->next(), "playerEnterRoom player:" + singer_);
    }

    // The singer queued with the song and granted the microphone.
    void takeTheMicrophone() {
        Net::_tNetSongInfo mine;
        mine.songId = loop::kSongId;
        mine.level = 1;
        mine.songName = "demo";
        CLogicNet::GetInstance().getMicOrder(mine);
        EXPECT_NE(me_.waitLine("updateMicOrderList " + singer_ + ":" + song_), "") << me_.trace();
        EXPECT_EQ(me_.waitLine("onGetMic 0 " + singer_), "onGetMic 0 " + singer_ + " " + song_ + " on")
            << me_.trace();
    }

    // The listener's end: every line given, then a clean exit.
    void listenerEnds() {
        ASSERT_TRUE(child_.exited(kWaitSeconds));
        EXPECT_TRUE(WIFEXITED(child_.status) && WEXITSTATUS(child_.status) == 0)
            << child_.status << " " << peer_->next();
    }

    // The plug-in starts once per process (ctest runs each test in its own).
    void SetUp() override {
        static bool used = false;
        if (used)
            GTEST_SKIP() << "the network plug-in already ran in this process";
        used = true;
    }
    void TearDown() override { me_.stop(); }

    loop::LoginWorld world_ = loop::songWorld();
    const std::string singer_ = std::to_string(loop::kSingerIdx);
    const std::string song_ = std::to_string(loop::kSongId);
    const std::string listener_ = std::to_string(loop::kListenerIdx);
    Child child_;
    std::unique_ptr<PeerLines> peer_;
    std::unique_ptr<loop::Server> auth_, lobby_, room_;
    Ports ports_{};
    Client me_;
};

TEST_F(SongRoom, TheListenerSeesTheSingerEnterQueueTakeTheMicrophoneAndScoreThenBothLeave) {
    const std::string turn = "onGetMic 0 " + singer_ + " " + song_ + " on";
    const int32_t grades[7] = {87, 1, 90, 85, 80, 75, 70};
    const std::string ended = "giveupMic " + singer_ + " 10 0 " + scoreText(grades);
    start({"onLoginRoom 0", "playerEnterRoom player:" + singer_, "updateMicOrderList " + singer_ + ":" + song_,
           turn, ended, "playerLeaveRoom " + singer_, "onLogoutRoom 0"});
    // The listener is in first; the singer finds it in the room, and the
    // room's A/V server is the relay.
    enter();
    EXPECT_NE(me_.waitLine("addRoomUserListItem user:" + listener_), "") << me_.trace();
    EXPECT_EQ(me_.listener.Count("addRoomUserListItem"), 2u) << me_.trace();

    // The queue, then the microphone with the song, reach both.
    takeTheMicrophone();
    EXPECT_EQ(peer_->next(), "updateMicOrderList " + singer_ + ":" + song_);
    EXPECT_EQ(peer_->next(), turn);

    // The singer's score ends the turn in both clients with the same grades.
    Net::_tNetSingScore score;
    std::memcpy(score.values, grades, sizeof grades);
    CLogicNet::GetInstance().sendRoomScore(&score);
    EXPECT_EQ(me_.waitLine("giveupMic"), ended) << me_.trace();
    EXPECT_EQ(peer_->next(), ended);

    // Both leave: the singer first, whose leave the listener hears.
    CLogicNet::GetInstance().logoutRoom();
    EXPECT_NE(me_.waitLine("onLogoutRoom 0"), "") << me_.trace();
    EXPECT_THAT(peer_->next(), StartsWith("playerLeaveRoom " + singer_));
    EXPECT_THAT(peer_->next(), StartsWith("onLogoutRoom 0"));
    listenerEnds();
    EXPECT_EQ(count(*room_, 1003), 2u);
    EXPECT_EQ(count(*lobby_, 1), 2u) << "two lobby logins";
}

// The singer's room connection is lost while singing: the room tells the
// listener, for whom the turn ends without a score and the singer is gone.
TEST_F(SongRoom, ASingerLostWhileSingingFreesTheMicrophoneForTheListener) {
    const std::string turn = "onGetMic 0 " + singer_ + " " + song_ + " on";
    const std::string freed = "giveupMic " + singer_ + " 0 0 0,0,0,0,0,0,0";
    start({"onLoginRoom 0", "playerEnterRoom player:" + singer_, turn, freed, "playerLeaveRoom " + singer_,
           "onLogoutRoom 0"});
    enter();
    takeTheMicrophone();
    EXPECT_EQ(peer_->next(), turn);
    GetRequestInstance().DisConnectRoom();
    EXPECT_EQ(peer_->next(), freed);
    EXPECT_THAT(peer_->next(), StartsWith("playerLeaveRoom " + singer_));
    EXPECT_THAT(peer_->next(), StartsWith("onLogoutRoom 0"));
    listenerEnds();
    EXPECT_EQ(count(*room_, 1003), 1u) << "the listener's leave only";
}

}  // namespace
