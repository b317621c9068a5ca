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
    std::string failure;  // the step of start() that failed

    bool start(const loop::Account& account, int32_t idx, const Ports& ports) {
        nwtest::QuietLog();
        if (getenv("NETROOMS_LOG"))
            logSetOutputs(logInstance(), LOG_TO_CONSOLE);
        char folder[] = "/tmp/nwsongXXXXXX";
        if (!mkdtemp(folder) || !CGameApp::GetInstance().Init(folder))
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

// The listener's side, in the child: each line it waits for is written to
// `out` as it comes, "missing <what>" and the calls heard when it does not.
int listenerSession(const loop::LoginWorld& world, const Ports& ports, int out) {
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
    const std::string singer = std::to_string(loop::kSingerIdx);
    const std::string expected[] = {
        "onLoginRoom 0",
        "playerEnterRoom player:" + singer,
        "updateMicOrderList " + singer + ":" + std::to_string(loop::kSongId),
        "onGetMic 0 " + singer + " " + std::to_string(loop::kSongId) + " on",
        "giveupMic " + singer,
        "playerLeaveRoom " + singer,
        "onLogoutRoom 0",
    };
    for (const std::string& e : expected) {
        if (e == "onLogoutRoom 0")
            net.logoutRoom();
        const std::string line = client.waitLine(e);
        if (line.empty())
            return say("missing " + e + client.trace()), 1;
        say(line);
    }
    // The queue was the listener's before the microphone was given.
    if (client.indexOf(expected[2]) > client.indexOf(expected[3]))
        return say("missing the queue before the microphone" + client.trace()), 1;
    say("the queue before the microphone");
    client.stop();
    return 0;
}

// The child's lines, each waited for at most kWaitSeconds.
class PeerLines {
public:
    explicit PeerLines(int fd) : fd_(fd) {}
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

TEST(SongRoom, TheListenerSeesTheSingerEnterQueueTakeTheMicrophoneAndScoreThenBothLeave) {
    setenv("WIREKIT_LOBBY_KEY", kLobbyKey, 1);
    setenv("WIREKIT_ROOM_KEY", kRoomKey, 1);
    uint8_t lobbyKey[16], roomKey[16];
    loop::keyBytes(kLobbyKey, lobbyKey);
    loop::keyBytes(kRoomKey, roomKey);
    loop::LoginWorld world = loop::songWorld();
    loop::Scenario auth, lobby, room;
    loop::addAuth(auth, {world.account, world.members.at(0).account});
    loop::addLobbySession(lobby, world);
    loop::SongRoomSetup setup = loop::songRoomSetup(world);
    setup.avAddress = "127.0.0.1";
    setup.avPort = 7123;
    loop::addSongRoom(room, setup);
    // The child is made while this process has no other thread; it learns
    // the servers' ports once they listen.
    int toChild[2], fromChild[2];
    ASSERT_EQ(pipe(toChild), 0);
    ASSERT_EQ(pipe(fromChild), 0);
    Child child;
    child.pid = fork();
    ASSERT_GE(child.pid, 0);
    if (child.pid == 0) {
        close(toChild[1]);
        close(fromChild[0]);
        Ports ports{};
        if (read(toChild[0], &ports, sizeof ports) != ssize_t(sizeof ports))
            _exit(2);
        _exit(listenerSession(world, ports, fromChild[1]));
    }
    close(toChild[0]);
    close(fromChild[1]);
    loop::Server authServer(loop::Role::Auth, auth, lobbyKey), lobbyServer(loop::Role::Lobby, lobby, lobbyKey),
        roomServer(loop::Role::Room, room, roomKey);
    ASSERT_TRUE(authServer.start() && lobbyServer.start() && roomServer.start());
    *world.roomPort = roomServer.port();
    const Ports ports{authServer.port(), lobbyServer.port(), roomServer.port()};
    ASSERT_EQ(write(toChild[1], &ports, sizeof ports), ssize_t(sizeof ports));
    close(toChild[1]);
    PeerLines peer(fromChild[0]);
    const std::string singer = std::to_string(loop::kSingerIdx);
    const std::string song = std::to_string(loop::kSongId);
    const std::string listener = std::to_string(loop::kListenerIdx);

    // The listener is in first; the singer finds it in the room, and the
    // room's A/V server is the relay.
    EXPECT_THAT(peer.next(), StartsWith("onLoginRoom 0"));
    Client me;
    ASSERT_TRUE(me.start(world.account, loop::kSingerIdx, ports));
    CLogicNet& net = CLogicNet::GetInstance();
    net.loginRoom("", 0, loop::kSongRoom, "");
    EXPECT_THAT(me.waitLine("onLoginRoom 0"), EndsWith(" av:127.0.0.1:7123")) << me.trace();
    EXPECT_TRUE(!me.waitLine("addRoomUserListItem user:" + listener).empty()) << me.trace();
    EXPECT_EQ(me.listener.Count("addRoomUserListItem"), 2u) << me.trace();
    EXPECT_EQ(peer.next(), "playerEnterRoom player:" + singer);

    // The queue, then the microphone with the song, reach both.
    Net::_tNetSongInfo mine;
    mine.songId = loop::kSongId;
    mine.level = 1;
    mine.songName = "demo";
    net.getMicOrder(mine);
    EXPECT_NE(me.waitLine("updateMicOrderList " + singer + ":" + song), "") << me.trace();
    EXPECT_EQ(me.waitLine("onGetMic 0 " + singer), "onGetMic 0 " + singer + " " + song + " on") << me.trace();
    EXPECT_EQ(peer.next(), "updateMicOrderList " + singer + ":" + song);
    EXPECT_EQ(peer.next(), "onGetMic 0 " + singer + " " + song + " on");

    // The singer's score ends the turn in both clients with the same grades.
    Net::_tNetSingScore score;
    const int32_t grades[7] = {87, 1, 90, 85, 80, 75, 70};
    std::memcpy(score.values, grades, sizeof grades);
    net.sendRoomScore(&score);
    const std::string ended = "giveupMic " + singer + " 10 0 " + scoreText(grades);
    EXPECT_EQ(me.waitLine("giveupMic"), ended) << me.trace();
    EXPECT_EQ(peer.next(), ended);

    // Both leave: the singer first, whose leave the listener hears.
    net.logoutRoom();
    EXPECT_NE(me.waitLine("onLogoutRoom 0"), "") << me.trace();
    EXPECT_THAT(peer.next(), StartsWith("playerLeaveRoom " + singer));
    EXPECT_THAT(peer.next(), StartsWith("onLogoutRoom 0"));
    EXPECT_EQ(peer.next(), "the queue before the microphone");
    ASSERT_TRUE(child.exited(kWaitSeconds));
    EXPECT_TRUE(WIFEXITED(child.status) && WEXITSTATUS(child.status) == 0) << child.status;
    EXPECT_EQ(count(roomServer, 1003), 2u);
    EXPECT_EQ(count(lobbyServer, 1), 2u) << "two lobby logins";
    me.stop();
    close(fromChild[0]);
}

}  // namespace
