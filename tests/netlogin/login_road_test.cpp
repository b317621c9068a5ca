// The session road end to end: the plug-in loaded by name, the loopback
// authentication and lobby servers on 127.0.0.1, Net::INet::update driven
// with the real elapsed milliseconds, every report taken by a recording
// listener. Each scenario runs in a child process (a fresh run of this
// program), because the plug-in and the wire client start once per process.
#include "LoopServer.h"
#include "MessagesLogin.h"
#include "RecordingListener.h"
#include "TempFolder.h"
#include "platform/Library.h"
#include "platform/Path.h"
#include "platform/Sync.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using CreateFn = Net::INet* (*)(const char*, Net::INetListener*);
using DestroyFn = void (*)();

const char kLobbyKey[] = "loopkey-lobby-01";

// Failures inside a child reach the parent as the exit code and the text on
// standard error.
int g_failures = 0;
// The lobby server closes every connection as soon as it is accepted.
bool g_lobbyDropsOnAccept = false;
#define CHECK_THAT(cond, what) \
    do { \
        if (!(cond)) { \
            ++g_failures; \
            std::fprintf(stderr, "check failed: %s (%s:%d)\n", what, __FILE__, __LINE__); \
        } \
    } while (0)

struct Session {
    loop::LoginWorld world;
    uint8_t key[16];
    loop::Server auth{loop::Role::Auth, authScenario(), keyOf()};
    loop::Server lobby{loop::Role::Lobby, lobbyScenario(), keyOf()};
    plat::Library lib;
    Net::INet* net = nullptr;
    DestroyFn destroy = nullptr;
    nwtest::RecordingListener listener;
    uint32_t last = 0;
    std::string install;  // the plug-in's folder; its log is shown on a failure
    // Holds `install`; the child ends with _Exit, so Finish removes it.
    std::unique_ptr<nwtest::TempFolder> folder;

    static const uint8_t* keyOf() {
        static uint8_t k[16];
        loop::keyBytes(kLobbyKey, k);
        return k;
    }
    static loop::Scenario authScenario() {
        loop::Scenario s;
        loop::addAuth(s, loop::Account{});
        return s;
    }
    static loop::Scenario lobbyScenario() {
        loop::Scenario s;
        loop::LoginWorld w;
        w.channels[0].ip1 = "127.0.0.1";
        // Three A/V servers, one address twice.
        w.avServers = {{"10.1.0.1", 4001}, {"10.1.0.2", 4002}, {"10.1.0.1", 4003}};
        loop::addLobbySession(s, w);
        if (g_lobbyDropsOnAccept)
            s.onAccept = [](loop::Conn& c) { c.drop(); };
        return s;
    }

    bool Start() {
        setenv("WIREKIT_LOBBY_KEY", kLobbyKey, 1);
        if (!auth.start() || !lobby.start())
            return false;
        folder = std::make_unique<nwtest::TempFolder>("nwlogin");
        if (folder->path().empty())
            return false;
        install = folder->path() + "/install/";
        plat::makeFolder(folder->path() + "/install");
        // Pauses of one second keep the retries and the reconnect short.
        std::ofstream(install + "Lumeno_system.ini") << "[NET]\nRETRY_PAUSE=1\nRECONNECT_PAUSE=1\n";
        if (!lib.open("Netweave"))
            return false;
        auto create = lib.function<CreateFn>("createNetPlugin");
        destroy = lib.function<DestroyFn>("destroyNetPlugin");
        if (!create || !destroy)
            return false;
        net = create(install.c_str(), &listener);
        last = plat::tickCount();
        return net != nullptr;
    }

    Net::_tNetLoginParam Login(const std::string& password = "secret") const {
        Net::_tNetLoginParam p;
        p.authAddress = "127.0.0.1";
        p.authPort = auth.port();
        p.lobbyAddress = "127.0.0.1";
        p.lobbyPort = lobby.port();
        p.account = world.account.id;
        p.password = password;
        p.channelId = 7;
        return p;
    }

    // Updates with the real elapsed time until `done` holds or `ms` passed.
    bool PumpUntil(const std::function<bool()>& done, uint32_t ms = 5000) {
        const uint32_t start = plat::tickCount();
        while (!done()) {
            const uint32_t now = plat::tickCount();
            if (now - start > ms)
                return false;
            net->update(now - last);
            last = now;
            plat::sleepMs(2);
        }
        return true;
    }
    bool PumpFor(const std::string& name, size_t count = 1, uint32_t ms = 5000) {
        return PumpUntil([&] { return listener.Count(name) >= count; }, ms);
    }
    const nwtest::ListenerCall* Find(const std::string& name, size_t nth = 0) const {
        for (const nwtest::ListenerCall& c : listener.calls)
            if (c.name == name && nth-- == 0)
                return &c;
        return nullptr;
    }
    std::string Line(const std::string& name, size_t nth = 0) const {
        const nwtest::ListenerCall* c = Find(name, nth);
        return c ? c->Line() : "(none)";
    }
    // Logged in, lobby list fetched, logged in to lobby 11.
    bool InLobby() {
        net->login(Login());
        if (!PumpFor("onLogin"))
            return false;
        net->getLobbyList();
        if (!PumpFor("onGetLobbyList"))
            return false;
        net->loginLobby("", 0, 11);
        return PumpFor("onLoginLobby");
    }
    int Finish() {
        destroy();
        if (g_failures) {
            for (const std::string& l : listener.Lines())
                std::fprintf(stderr, "  %s\n", l.c_str());
            // What the plug-in logged meanwhile.
            std::vector<std::string> logs;
            plat::listFolder(install + "UserData/log", "*.log", logs);
            for (const std::string& name : logs) {
                std::ifstream in(install + "UserData/log/" + name);
                for (std::string line; std::getline(in, line);)
                    std::fprintf(stderr, "  | %s\n", line.c_str());
            }
        }
        folder.reset();
        return g_failures ? 1 : 0;
    }
};

// A port on 127.0.0.1 where nobody listens, held bound for the object's
// life: a connection to it is refused at once. A stopped server's port is
// free for any other program on the machine to listen on, and a client that
// reached such a stranger would wait for an answer that never comes.
class RefusingPort {
public:
    RefusingPort() {
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (fd_ >= 0 && bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
            getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) == 0)
            port_ = ntohs(a.sin_port);
    }
    ~RefusingPort() {
        if (fd_ >= 0)
            close(fd_);
    }
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;
    uint16_t port() const { return port_; }  // 0 when none could be bound

private:
    int fd_ = -1;
    uint16_t port_ = 0;
};

// Runs a scenario in a fresh run of this program.
void InChild(const std::function<void(Session&)>& scenario) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(
        {
            Session s;
            if (!s.Start()) {
                std::fprintf(stderr, "cannot start the plug-in or the servers\n");
                s.folder.reset();
                std::_Exit(2);
            }
            scenario(s);
            std::fflush(stderr);
            std::_Exit(s.Finish());
        },
        ::testing::ExitedWithCode(0), "");
}

bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

TEST(LoginRoad, LoginSucceedsWithTheAccountSentWhole) {
    InChild([](Session& s) {
        // The longest account the login form takes: 20 characters.
        const std::string account = "abcdefghij0123456789";
        Net::_tNetLoginParam p = s.Login();
        p.account = account;
        s.net->login(p);
        CHECK_THAT(s.PumpFor("onLogin"), "onLogin arrives");
        std::string sent;
        for (const loop::Message& m : s.auth.received())
            if (m.command == 1) {
                loop::Reader r(m.fields);
                r.str(sent);
            }
        CHECK_THAT(sent == account, "the whole account reaches the server");
        // That account is unknown to the server: refused with 1001.
        CHECK_THAT(EndsWith(s.Line("onLogin"), "(1001)"), "unknown account refused");
    });
    InChild([](Session& s) {
        s.net->login(s.Login());
        CHECK_THAT(s.PumpFor("onLogin"), "onLogin arrives");
        CHECK_THAT(s.Line("onLogin") == "onLogin 0 ", "login succeeds");
        CHECK_THAT(s.listener.Count("onRecvToken") == 0, "an awaited token is not reported");
    });
}

TEST(LoginRoad, WrongPasswordIsRefusedWith1002) {
    InChild([](Session& s) {
        s.net->login(s.Login("wrong"));
        CHECK_THAT(s.PumpFor("onLogin"), "onLogin arrives");
        const nwtest::ListenerCall* c = s.Find("onLogin");
        CHECK_THAT(c && c->args.size() == 2 && c->args[0] == "1" && EndsWith(c->args[1], "(1002)"),
                   "onLogin(1, GetMsg(1002))");
    });
}

TEST(LoginRoad, LobbyListThenLobbyLogin) {
    InChild([](Session& s) {
        s.net->login(s.Login());
        CHECK_THAT(s.PumpFor("onLogin"), "onLogin");
        s.net->getLobbyList();
        CHECK_THAT(s.PumpFor("updateLobbyListItem"), "lobby list delivered");
        CHECK_THAT(s.Line("onGetLobbyList") == "onGetLobbyList 0 ", "lobby list succeeds");
        CHECK_THAT(s.Line("addLobbyListItem") == "addLobbyListItem lobby:11", "lobby added");
        CHECK_THAT(s.Line("updateLobbyListItem") == "updateLobbyListItem lobby:11", "lobby updated");
        s.net->loginLobby("", 0, 11);
        CHECK_THAT(s.PumpFor("onLoginLobby"), "onLoginLobby");
        CHECK_THAT(s.Line("onLoginLobby") == "onLoginLobby 0  lobby:11 player:700001", "lobby login succeeds");
        // The lobby data steps run on: the token is reported to the main program.
        CHECK_THAT(s.PumpFor("onRecvToken"), "token reported");
        CHECK_THAT(s.Line("onRecvToken") == "onRecvToken 746f6b656e2d30303031", "token as hex text");
    });
}

// The lobby login's data lists the A/V servers and has their speed tested,
// each address once.
TEST(LoginRoad, TheLobbyLoginTestsTheAvServersOnceEach) {
    InChild([](Session& s) {
        CHECK_THAT(s.InLobby(), "in the lobby");
        CHECK_THAT(s.PumpFor("testSpeedAvServer"), "the A/V servers' speed is tested");
        CHECK_THAT(s.Line("testSpeedAvServer") == "testSpeedAvServer 2 [2]", "two addresses");
        s.PumpUntil([] { return false; }, 300);
        CHECK_THAT(s.listener.Count("testSpeedAvServer") == 1, "tested once");
    });
}

TEST(LoginRoad, LobbyLoginWithoutTunnelRetriesThreeTimes) {
    InChild([](Session& s) {
        // No lobby list: the lobby tunnel is down, and no lobby server
        // answers at the lobby's address either.
        RefusingPort nobody;
        CHECK_THAT(nobody.port() != 0, "a port where nobody listens");
        Net::_tNetLoginParam p = s.Login();
        p.lobbyPort = nobody.port();
        s.net->login(p);
        CHECK_THAT(s.PumpFor("onLogin"), "onLogin");
        s.net->loginLobby("", 0, 11);
        CHECK_THAT(s.PumpFor("onLoginLobby", 1, 15000), "onLoginLobby");
        const nwtest::ListenerCall* c = s.Find("onLoginLobby");
        CHECK_THAT(c && c->args[0] == "1" && EndsWith(c->args[1], "(10000)"), "fails with 10000");
    });
}

TEST(LoginRoad, ALoginStepTriesAtMostThreeTimes) {
    g_lobbyDropsOnAccept = true;
    InChild([](Session& s) {
        s.net->login(s.Login());
        CHECK_THAT(s.PumpFor("onLogin"), "onLogin");
        // First try: no lobby tunnel. Each retry connects, and the lobby
        // closes the connection before it answers.
        s.net->loginLobby("", 0, 11);
        CHECK_THAT(s.PumpFor("onLoginLobby", 1, 15000), "onLoginLobby");
        const nwtest::ListenerCall* c = s.Find("onLoginLobby");
        CHECK_THAT(c && c->args[0] == "1" && EndsWith(c->args[1], "(10000)"), "fails with 10000");
        s.PumpUntil([] { return false; }, 1500);
        CHECK_THAT(s.lobby.accepted() == 2, "two retries after the first try");
        CHECK_THAT(s.listener.Count("onLoginLobby") == 1, "reported once");
    });
    g_lobbyDropsOnAccept = false;
}

TEST(LoginRoad, AGuestMayNotChatBeforeThePermission) {
    InChild([](Session& s) {
        Net::_tNetLoginParam p = s.Login();
        p.account.clear();
        p.password.clear();
        s.net->login(p);
        CHECK_THAT(s.PumpFor("onLogin"), "onLogin");
        CHECK_THAT(s.Line("onLogin") == "onLogin 0 ", "a guest logs in");
        s.net->chat2User(800002, "hello");
        CHECK_THAT(s.PumpFor("onChat2Room"), "refused");
        const nwtest::ListenerCall* c = s.Find("onChat2Room");
        CHECK_THAT(c && c->args[0] == "1" && EndsWith(c->args[1], "(160)"), "onChat2Room(1, GetMsg(160), ...)");
    });
}

TEST(LoginRoad, ChatAndLoudspeakersInTheLobby) {
    InChild([](Session& s) {
        CHECK_THAT(s.InLobby(), "in the lobby");
        s.net->chat2User(800002, "hello");
        CHECK_THAT(s.PumpFor("onChat2User"), "the answer arrives");
        const nwtest::ListenerCall* c = s.Find("onChat2User");
        CHECK_THAT(c && c->args[0] == "800002" && c->args[2] == "echo:hello", "onChat2User from the addressee");
        s.lobby.post([](loop::Conn& conn) { loop::sendChat(conn, 10000, "from the system", 0); });
        CHECK_THAT(s.PumpFor("onChat2User", 2), "a second line");
        const nwtest::ListenerCall* sys = s.Find("onChat2User", 1);
        CHECK_THAT(sys && sys->args[1] == "Lumeno系统" && sys->args[2] == "from the system",
                   "the sender's stored nickname");

        s.net->chat2Club("club line");
        CHECK_THAT(s.PumpFor("onChat2Club"), "club chat echoed");
        CHECK_THAT(s.Line("onChat2Club") == "onChat2Club 700001 Singer club line [14:56:32]", "club chat");

        // Content shorter than its name field: the name is what there is,
        // the message is empty.
        s.lobby.post([](loop::Conn& conn) { conn.send(8, 0, loop::Body().u32(800004).u32(0).str("Bob")); });
        CHECK_THAT(s.PumpFor("onChat2Club", 2), "short club line");
        CHECK_THAT(s.Line("onChat2Club", 1) == "onChat2Club 800004 Bob  [14:56:32]", "short content read safely");

        s.net->speak2All("big news");
        CHECK_THAT(s.PumpFor("onChat2All"), "loudspeaker answered");
        CHECK_THAT(s.Find("onChat2All") && s.Find("onChat2All")->args[0] == "0", "loudspeaker accepted");
        CHECK_THAT(s.PumpFor("speak2All"), "loudspeaker message arrives");
        CHECK_THAT(s.Line("speak2All") == "speak2All 700001 Singer big news [14:56:32]", "loudspeaker message");

        s.net->speak2Lobby(11, "small news");
        CHECK_THAT(s.PumpFor("onChat2Lobby"), "small loudspeaker answered");
        CHECK_THAT(s.Find("onChat2Lobby") && s.Find("onChat2Lobby")->args[0] == "0", "small loudspeaker accepted");
    });
}

TEST(LoginRoad, DroppedLobbyTunnelIsReconnected) {
    InChild([](Session& s) {
        CHECK_THAT(s.InLobby(), "in the lobby");
        CHECK_THAT(s.lobby.waitAccepted(1, 1000), "one lobby connection");
        s.lobby.post([](loop::Conn& c) { loop::resetConnection(c); });
        // The pause, the connect, the automatic login and the lobby data.
        CHECK_THAT(s.PumpFor("onBagNotice", 1, 10000), "reconnected");
        CHECK_THAT(s.lobby.accepted() == 2, "a second connection");
        int automatic = 0;
        for (const loop::Message& m : s.lobby.received()) {
            if (m.command != 1)
                continue;
            loop::Reader r(m.fields);
            std::string token, version, mac;
            uint16_t flag = 0;
            r.str(token);
            r.str(version);
            r.str(mac);
            r.u16(flag);
            automatic += flag == 1;
        }
        CHECK_THAT(automatic == 1, "one automatic lobby login");
        CHECK_THAT(s.listener.Count("onLogoutLobby") == 0, "the lobby was not left");
        // Chat works again on the new tunnel.
        s.net->chat2User(800003, "back");
        CHECK_THAT(s.PumpFor("onChat2User"), "chat after the reconnect");
        // A second loss reconnects again.
        s.lobby.post([](loop::Conn& c) { loop::resetConnection(c); });
        CHECK_THAT(s.PumpFor("onBagNotice", 2, 10000), "reconnected again");
        CHECK_THAT(s.lobby.accepted() == 3, "a third connection");
        CHECK_THAT(s.listener.Count("onLogoutLobby") == 0, "still in the lobby");
    });
}

TEST(LoginRoad, LoginElsewhereEndsTheLobbySession) {
    InChild([](Session& s) {
        CHECK_THAT(s.InLobby(), "in the lobby");
        s.lobby.post([](loop::Conn& c) { loop::sendLoginElsewhere(c); });
        CHECK_THAT(s.PumpFor("onLogoutLobby"), "lobby left");
        const nwtest::ListenerCall* e = s.Find("onLoginElsewhere");
        const nwtest::ListenerCall* o = s.Find("onLogoutLobby");
        CHECK_THAT(e && e->args[0] == "0" && EndsWith(e->args[1], "(163)"), "onLoginElsewhere(0, GetMsg(163))");
        CHECK_THAT(o && o->args[0] == "1" && o->args[1] == e->args[1], "onLogoutLobby(1, GetMsg(163))");
        size_t ie = 0, io = 0;
        for (size_t i = 0; i < s.listener.calls.size(); ++i) {
            if (s.listener.calls[i].name == "onLoginElsewhere")
                ie = i;
            if (s.listener.calls[i].name == "onLogoutLobby")
                io = i;
        }
        CHECK_THAT(ie < io, "elsewhere first, then the logout");
        s.PumpUntil([] { return false; }, 300);
        CHECK_THAT(s.lobby.accepted() == 1, "no reconnect");
    });
}

TEST(LoginRoad, LogoutLobbyReportsReason161) {
    InChild([](Session& s) {
        CHECK_THAT(s.InLobby(), "in the lobby");
        s.net->logoutLobby();
        CHECK_THAT(s.PumpFor("onLogoutLobby"), "lobby left");
        const nwtest::ListenerCall* o = s.Find("onLogoutLobby");
        CHECK_THAT(o && o->args[0] == "1" && EndsWith(o->args[1], "(161)"), "onLogoutLobby(1, GetMsg(161))");
    });
}
