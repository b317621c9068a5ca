// The login road through the main program: the program, with the real
// network plug-in, started headless from an installation tree of its own
// against the loopback server program on 127.0.0.1, goes from the login form
// through a scripted login to the lobby list, into a lobby and out at quit;
// a refused login shows the server's text on the login form.
#include "FrameMedia.h"
#include "platform/Path.h"
#include "startup_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

using namespace startup_test;

namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The loopback server program: its four servers on ports of their own
// choosing, until its standard input closes.
class LoopServerProgram {
public:
    LoopServerProgram() {
        int in[2], out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, in[1]);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::string exe = GetExeFolder() + "loopserver";
        char* argv[] = {exe.data(), nullptr};
        if (posix_spawn(&pid_, exe.c_str(), &actions, nullptr, argv, environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        input_ = in[1];
        FILE* lines = ::fdopen(out[0], "r");
        char line[128];
        while (lines && ports.size() < 4 && std::fgets(line, sizeof line, lines)) {
            char role[32];
            unsigned port = 0;
            if (std::sscanf(line, "%31s %u", role, &port) == 2)
                ports[role] = static_cast<uint16_t>(port);
        }
        if (lines)
            std::fclose(lines);
    }
    ~LoopServerProgram() {
        if (input_ >= 0)
            ::close(input_);
        if (pid_ > 0) {
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
    }

    std::map<std::string, uint16_t> ports;  // auth, lobby, room, channel

private:
    pid_t pid_ = -1;
    int input_ = -1;
};

// An installation tree with the program, the libraries of the build and a
// network configuration pointing at the loopback server.
struct LoginTree : InstallTree {
    explicit LoginTree(const LoopServerProgram& server) {
        std::string bin = GetExeFolder();
        std::string cmd = "cp '" + bin + "Lumeno' '" + program + "' && ln -s '" + bin + "'lib*.so '" + program + "'";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
        writeFile(root + "/run/.keep", "");
        auto port = [&](const char* role) {
            auto it = server.ports.find(role);
            return std::to_string(it == server.ports.end() ? 0 : it->second);
        };
        writeFile(config + "/netconfig.xml",
                  "<Config><Net><Auth Ip=\"127.0.0.1\" Port=\"" + port("auth") + "\"/>"
                  "<AuthBak Ip=\"127.0.0.1\" Port=\"" + port("auth") + "\"/>"
                  "<Lobbylist Ip=\"127.0.0.1\" Port=\"" + port("channel") + "\"/></Net></Config>");
    }

    // Runs the program under the GUI script to its end (at most `seconds`);
    // its exit code (-1 when it had to be stopped) and what it printed.
    int run(const std::string& script, std::string& out, int seconds = 60) {
        std::string scriptPath = root + "/login.gui";
        std::string outPath = root + "/login.out";
        writeFile(scriptPath, script);
        std::vector<std::string> env = {"GUIKIT_SCRIPT=" + scriptPath, "XDG_RUNTIME_DIR=" + root + "/run"};
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "GUIKIT_", 7) != 0 && std::strncmp(*e, "XDG_RUNTIME_DIR=", 16) != 0)
                env.push_back(*e);
        std::vector<char*> envp;
        for (auto& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string exe = program + "Lumeno";
        char* argv[] = {exe.data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t pid = -1;
        int started = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (started != 0)
            return -1;
        int code = -1, status = 0;
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        for (;;) {
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                break;
            }
            if (std::chrono::steady_clock::now() > until) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        out = readFile(outPath);
        return code;
    }
};

constexpr char kMissing[] =
    "needs the loopback server program to answer a whole login (tools/loopserver main.cpp runs no "
    "scenario yet: authentication, channel list and lobby stay silent) and the lobby-list and lobby states "
    "(CStateLobbyListNew shows no lobby rows and enters no lobby; CStateLobbyNew shows no lobby frame)";

TEST(LoginRoad, ScriptedLoginReachesTheLobbyListThenALobbyAndQuits) {
    GTEST_SKIP() << kMissing;
    LoopServerProgram server;
    ASSERT_EQ(server.ports.size(), 4u);
    LoginTree tree(server);
    std::string out;
    int code = tree.run(
        "fast\n"
        "expect frame = FrameLogin within 300\n"
        "pace 200\n"
        "act 1 onClickedLogin singer01 secret 0 0\n"
        "expect lobbylist.11 ~ \"Lobby One\" within 2000\n"
        "act 2 onEnterLobby 11\n"
        "expect frame = FrameLobby within 2000\n"
        "quit\n"
        "frames 100\n"
        "end\n",
        out);
    EXPECT_EQ(code, 0) << out;
    EXPECT_FALSE(contains(out, "guikit: FAIL")) << out;
    for (const char* step : {"guikit: ok frame = FrameLogin", "guikit: ok lobbylist.11", "guikit: ok frame = FrameLobby"})
        EXPECT_TRUE(contains(out, step)) << step << "\n" << out;
    std::string log;
    std::vector<std::string> names;
    plat::listFolder(tree.log, "*.log", names);
    for (const auto& n : names)
        log += readFile(tree.log + "/" + n);
    for (const char* line : {"net         : onLogin", "net         : onGetLobbyList", "net         : onLoginLobby",
                             "CStateLobby - init()", "CStateLobby - exit()"})
        EXPECT_TRUE(contains(log, line)) << line << "\n" << log;
}

TEST(LoginRoad, RefusedLoginShowsTheServersTextOnTheLoginForm) {
    GTEST_SKIP() << kMissing;
    LoopServerProgram server;
    ASSERT_EQ(server.ports.size(), 4u);
    LoginTree tree(server);
    std::string out;
    int code = tree.run(
        "fast\n"
        "expect frame = FrameLogin within 300\n"
        "pace 200\n"
        "act 1 onClickedLogin singer01 wrong-password 0 0\n"
        "expect login.failure ~ \"\" within 2000\n"
        "print\n"
        "quit\n"
        "frames 100\n"
        "end\n",
        out);
    EXPECT_EQ(code, 0) << out;
    EXPECT_FALSE(contains(out, "guikit: FAIL")) << out;
    // The login form stays, with the plug-in's text for the server's refusal
    // code, shown as a message (not quietly).
    EXPECT_FALSE(contains(out, "lobbylist.")) << out;
    EXPECT_TRUE(contains(out, "login.failure = ")) << out;
    EXPECT_FALSE(contains(out, "login.failure =  (quiet)")) << out;
}

}  // namespace
