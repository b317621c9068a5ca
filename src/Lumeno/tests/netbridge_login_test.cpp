// The login road through the main program: the program, with the real
// network plug-in, started headless from an installation tree of its own
// against the loopback authentication and lobby servers on 127.0.0.1, goes
// from the login form through a scripted login to the lobby list, into a
// lobby and out at quit (through the lobby logout); a refused login shows the
// server's text on the login form.
#include "common/FrameMedia.h"
#include "LoopHttp.h"
#include "LoopServer.h"
#include "Messages.h"
#include "MessagesLogin.h"
#include "base/MD5.h"
#include "platform/FileName.h"
#include "platform/Path.h"
#include "platform/Process.h"
#include "platform/audio/WavFile.h"
#include "startup_support.h"

#include "TestZip.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

using namespace startup_test;

namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

const char kLobbyKey[] = "loopkey-lobby-01";

// The loopback authentication and lobby servers of one account, on ports of
// their own choosing. (They run in the test: the loopback server program
// plays no scenario.)
struct LoginServers {
    static const uint8_t* key() {
        static uint8_t k[16];
        loop::keyBytes(kLobbyKey, k);
        return k;
    }
    // The login form's password reaches the server as its MD5 digest.
    static loop::Account account() {
        loop::Account a = loop::formLoginWorld().account;
        CMD5 md5;
        md5.feed(std::string("secret"));
        EXPECT_EQ(a.password, md5.hex());
        return a;
    }
    static loop::Scenario authScenario() {
        loop::Scenario s;
        loop::addAuth(s, account());
        return s;
    }
    // The lobby answers the lobby list, the lobby login and the data steps
    // that follow it.
    static loop::Scenario lobbyScenario() {
        loop::LoginWorld world = loop::formLoginWorld();
        loop::Scenario s;
        loop::addLobbySession(s, world);
        return s;
    }
    LoginServers() { started = auth.start() && lobby.start(); }

    loop::Server auth{loop::Role::Auth, authScenario(), key()};
    loop::Server lobby{loop::Role::Lobby, lobbyScenario(), key()};
    bool started = false;
};

const char kRoomKey[] = "loopkey-room-001";

// The servers of the main job's world: authentication, a lobby that lists
// the hundred-seat room 501 and the practice room 601, and their room server.
struct WorldServers {
    static const uint8_t* roomKey() {
        static uint8_t k[16];
        loop::keyBytes(kRoomKey, k);
        return k;
    }
    static loop::Scenario lobbyScenario(const loop::LoginWorld& world) {
        loop::Scenario s;
        loop::addLobbySession(s, world);
        return s;
    }
    static loop::Scenario roomScenario(const loop::LoginWorld& world) {
        loop::Scenario s;
        loop::addRoomSession(s, world);
        return s;
    }
    // `singer` sings in the rooms when they are entered.
    explicit WorldServers(const loop::RoomMic& singer = loop::RoomMic()) : WorldServers(worldWith(singer)) {}
    explicit WorldServers(loop::LoginWorld w) : world(std::move(w)) {
        started = auth.start() && room.start();
        *world.roomPort = room.port();  // before the lobby names it
        started = started && lobby.start();
    }

    static loop::LoginWorld worldWith(const loop::RoomMic& singer) {
        loop::LoginWorld w = loop::formLoginWorld();
        w.singer = singer;
        return w;
    }

    loop::LoginWorld world;
    loop::Server auth{loop::Role::Auth, LoginServers::authScenario(), LoginServers::key()};
    loop::Server room{loop::Role::Room, roomScenario(world), roomKey()};
    loop::Server lobby{loop::Role::Lobby, lobbyScenario(world), LoginServers::key()};
    bool started = false;
};

// An installation tree with the program, the libraries of the build and a
// network configuration pointing at the loopback server.
struct LoginTree : InstallTree {
    template <class Servers>
    explicit LoginTree(const Servers& servers) {
        std::string bin = GetExeFolder();
        std::string cmd =
            "cp '" + bin + "Lumeno' '" + program + "' && ln -s '" + bin + "'lib*.so '" + program + "'";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
        writeFile(root + "/run/.keep", "");
        std::string auth = std::to_string(servers.auth.port());
        writeFile(config + "/netconfig.xml", "<Config><Net><Auth Ip=\"127.0.0.1\" Port=\"" + auth +
                                                 "\"/>"
                                                 "<AuthBak Ip=\"127.0.0.1\" Port=\"" +
                                                 auth +
                                                 "\"/>"
                                                 "<Lobbylist Ip=\"127.0.0.1\" Port=\"" +
                                                 std::to_string(servers.lobby.port()) + "\"/></Net></Config>");
        // The plug-in's texts for the servers' result codes.
        writeFile(config + "/err_msg.ini", "[MSG]\nAUTH_PWDERROR=密码错误\n");
        // Pauses of one second keep the plug-in's retries short.
        writeFile(config + "/Lumeno_system.ini", "[NET]\nRETRY_PAUSE=1\nRECONNECT_PAUSE=1\n");
    }

    // The main program's log.
    std::string logText() const {
        std::vector<std::string> names;
        plat::listFolder(log, "lumeno*.log", names);
        std::string all;
        for (const auto& n : names)
            all += readFile(log + "/" + n);
        return all;
    }

    // Runs the program under the GUI script to its end (at most `seconds`);
    // its exit code (-1 when it had to be stopped) and what it printed.
    int run(const std::string& script, std::string& out, int seconds = 60) {
        waitForUpdaterCopies();
        std::string scriptPath = root + "/login.gui";
        std::string outPath = root + "/login.out";
        writeFile(scriptPath, script);
        std::vector<std::string> env = {"GUIKIT_SCRIPT=" + scriptPath, "XDG_RUNTIME_DIR=" + root + "/run",
                                        std::string("WIREKIT_LOBBY_KEY=") + kLobbyKey,
                                        std::string("WIREKIT_ROOM_KEY=") + kRoomKey};
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "GUIKIT_", 7) != 0 && std::strncmp(*e, "XDG_RUNTIME_DIR=", 16) != 0 &&
                std::strncmp(*e, "WIREKIT_", 8) != 0)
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

// The GUI script's road from the login form into lobby 11.
const char kIntoLobby[] =
    "fast\n"
    "expect frame = FrameLogin within 300\n"
    "pace 200\n"
    "act 1 onClickedLogin singer01 secret 0 0\n"
    "expect frame = FrameLobbySelect within 2000\n"
    "expect lobbylist.11 ~ \"Lobby One\" within 2000\n"
    "act 2 onEnterLobby 11\n";

TEST(LoginRoad, ScriptedLoginReachesTheLobbyListStateWithTheLobbies) {
    LoginServers servers;
    ASSERT_TRUE(servers.started);
    LoginTree tree(servers);
    std::string out;
    // The lobby-list state shows nothing of its own yet: a second of frames
    // lets the lobby rows arrive.
    int code = tree.run(
        "fast\n"
        "expect frame = FrameLogin within 300\n"
        "pace 200\n"
        "act 1 onClickedLogin singer01 secret 0 0\n"
        "frames 200\n"
        "quit\n"
        "frames 100\n"
        "end\n",
        out);
    EXPECT_EQ(code, 0) << out;
    EXPECT_FALSE(contains(out, "guikit: FAIL")) << out;
    EXPECT_FALSE(contains(out, "login.failure")) << out;
    // Each report of the plug-in reached the state that was current.
    std::string log = tree.logText();
    size_t at = 0;
    for (const char* line : {"net         : onLogin", "CStateLogin - exit()", "CStateLobbyList - init()",
                             "net         : onGetLobbyList", "net         : addLobbyListItem",
                             "net         : updateLobbyListItem", "CStateLobbyList - exit()"}) {
        size_t next = log.find(line, at);
        EXPECT_NE(next, std::string::npos) << line << " (in order)\n" << log;
        if (next != std::string::npos)
            at = next;
    }
}

TEST(LoginRoad, ScriptedLoginReachesTheLobbyListThenALobbyAndQuits) {
    LoginServers servers;
    ASSERT_TRUE(servers.started);
    LoginTree tree(servers);
    std::string out;
    int code = tree.run(std::string(kIntoLobby) +
                            "expect lobbylist.enabled = 0\n"
                            "expect frame = FrameLobby within 2000\n"
                            "expect framebar.mode = 3\n"
                            "quit\n"
                            "frames 1000\n"
                            "end\n",
                        out);
    EXPECT_EQ(code, 0) << out;
    EXPECT_FALSE(contains(out, "guikit: FAIL")) << out;
    for (const char* step :
         {"guikit: ok frame = FrameLogin", "guikit: ok frame = FrameLobbySelect", "guikit: ok lobbylist.11",
          "guikit: ok frame = FrameLobby", "guikit: ok framebar.mode = 3"})
        EXPECT_TRUE(contains(out, step)) << step << "\n" << out;
    // The quit logs out of the lobby; the GUI loop ends once the login state
    // is back, before the script's own end. Leaving the lobby empties the
    // room list.
    EXPECT_FALSE(contains(out, "guikit: > end")) << out;
    EXPECT_TRUE(contains(out, "guikit: roomlist.cleared = 1")) << out;
    std::string log = tree.logText();
    size_t at = 0;
    for (const char* line :
         {"net         : onLogin", "CStateLobbyList - init()", "net         : onGetLobbyList",
          "net         : onLoginLobby", "CStateLobbyList - exit()", "CStateLobby - entry()",
          "CStateLobby - init()", "net         : onLogoutLobby", "CStateLobby - exit()", "CStateLogin - init()"}) {
        size_t next = log.find(line, at);
        EXPECT_NE(next, std::string::npos) << line << " (in order)\n" << log;
        if (next != std::string::npos)
            at = next;
    }
}

TEST(LoginRoad, RefusedLoginShowsTheServersTextOnTheLoginForm) {
    LoginServers servers;
    ASSERT_TRUE(servers.started);
    LoginTree tree(servers);
    std::string out;
    int code = tree.run(
        "fast\n"
        "expect frame = FrameLogin within 300\n"
        "pace 200\n"
        "act 1 onClickedLogin singer01 wrong-password 0 0\n"
        "expect login.failure ~ \"\" within 2000\n"
        "quit\n"
        "frames 100\n"
        "end\n",
        out);
    EXPECT_EQ(code, 0) << out;
    EXPECT_FALSE(contains(out, "guikit: FAIL")) << out;
    // The login form stays, with the plug-in's text for the server's refusal
    // code, shown as a message (not quietly).
    EXPECT_FALSE(contains(out, "lobbylist.")) << out;
    EXPECT_TRUE(contains(out, u8"guikit: login.failure = 密码错误")) << out;
    EXPECT_FALSE(contains(out, "(quiet)")) << out;
}

// The main job: the installation's script goes from the login into a
// lobby, a hundred-seat room and back, a practice room and back (each room
// left by the leave question) and quits. Each room's state and its
// sub-machines start and end in the log, in order.
TEST(LoginRoad, MainJobGoesThroughBothRoomKindsAndQuits) {
    WorldServers servers;
    ASSERT_TRUE(servers.started);
    LoginTree tree(servers);
    const std::string script = readFile(GetExeFolder() + "../dist/Gui/rooms.gui");
    ASSERT_FALSE(script.empty()) << "the installation's GUI script";
    std::string out;
    int code = tree.run(script, out);
    EXPECT_EQ(code, 0) << out;
    EXPECT_FALSE(contains(out, "guikit: FAIL")) << out;
    for (const char* step : {"guikit: ok frame = FrameRoom", "guikit: ok roomheader ~ Hall of Song (501)",
                             "guikit: ok roomcontrol.users = 2", "guikit: ok roomheader.users = 2",
                             "guikit: ok msgbox.kind = 4", "guikit: ok frame = FrameGreenRoom",
                             "guikit: ok roomheader ~ Practice One (601)", "guikit: ok msgbox.kind = 2"})
        EXPECT_TRUE(contains(out, step)) << step << "\n" << out;
    // The GUI loop ends once the lobby's logout brings the login state back.
    EXPECT_FALSE(contains(out, "guikit: > end")) << out;
    const std::string log = tree.logText();
    size_t at = 0;
    // clang-format off
    for (const char* line : {
             "net         : onLoginLobby", "CStateLobby - init()",
             "net         : onLoginRoom", "CStateLobbyNew::eventNetOnLoginRoom - av config reset.",
             "CStateLobbyNew::eventNetOnLoginRoom() 1",
             "CStateRoomBaseNew -entry()", "CStateRoomHundred -entry()", "CStateRoomHundred - init()",
             "CStateVj - entry()", "CStatePrivateVj - entry()", "CStateRoomBaseNew - init()",
             "CStateStage - entry()", "CStateStageIdle - entry()", "net         : playerEnterRoom",
             "enter CStateRoomHundredNew - eventGuiMessageBoxOnClickBtnOK",
             "net         : onLogoutRoom", "enter CStateRoomHundredNew - eventNetOnLogoutRoom()",
             "CStateVj - exit()", "CStatePrivateVj - exit()", "CStateRoomHundred -exit()",
             "CStateRoomBaseNew -exit()", "CStateStage - exit()", "CStateRoomBaseNew -exit()",
             "CStateLobby - exit()", "CStateLobby - init()",
             "net         : onLoginRoom", "CStateLobbyNew::eventNetOnLoginRoom - same av config.",
             "CStateLobbyNew::eventNetOnLoginRoom() 2",
             "CStateRoomGreenNew -entry()", "CStateRoomGreenNew - init()", "CStateVj - entry()",
             "CStateRoomBaseNew - init()", "CStateStage - entry()",
             "enter CStateRoomGreenNew - eventGuiMessageBoxOnClickBtnOK",
             "net         : onLogoutRoom", "CStateVj - exit()", "CStateRoomGreenNew -exit()",
             "CStateStage - exit()", "CStateLobby - init()",
             "net         : onLogoutLobby", "CStateLogin - init()"}) {
        // clang-format on
        size_t next = log.find(line, at);
        EXPECT_NE(next, std::string::npos) << line << " (in order)\n" << log;
        if (next != std::string::npos)
            at = next;
    }
    EXPECT_EQ(log.find("CStatePrivateVj - entry()", log.find("eventNetOnLoginRoom() 2")), std::string::npos)
        << "a practice room has no private microphones";
}

std::string md5Of(const std::string& bytes) {
    CMD5 md5;
    md5.feed(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    return md5.hex();
}

// Another singer's turn in the running program: the room's singer at entry
// is handed to the stage, which finds the song's data file missing, asks
// the song-information service (nginx, from the network configuration's
// address) and fetches the file it names into the song library, while the
// stage goes on to singing.
TEST(LoginRoad, AnotherSingersTurnFetchesItsDataFileAndReachesSinging) {
    // The world's guest, whose record the lobby knows, sings.
    WorldServers servers(loop::RoomMic{loop::formLoginWorld().guest.idx, 77, 0, 1, "sung now"});
    ASSERT_TRUE(servers.started);
    LoginTree tree(servers);
    const std::string www = tree.root + "/www";
    loophttp::Nginx nginx(www);
    std::string error;
    ASSERT_TRUE(nginx.start(&error)) << error;
    const std::string dat = "lyrics and pitch of song 77";
    writeFile(www + "/d77.dat", dat);
    const std::string reply = "[x=\xA1\xF1=sung now=\xA1\xF1=Someone," + std::to_string(dat.size()) + "," +
                              nginx.url("/d77.dat") + "," + md5Of(dat) + "]";
    writeFile(www + "/info.txt", reply);
    std::string net = readFile(tree.config + "/netconfig.xml");
    net.insert(net.find("</Config>"), "<Web><SongInfo Addr=\"" + nginx.url("/info.txt?from=room") + "\"/></Web>");
    writeFile(tree.config + "/netconfig.xml", net);
    std::string out;
    int code = tree.run(std::string(kIntoLobby) +
                            "expect frame = FrameLobby within 2000\n"
                            "expect framebar.mode = 3\n"
                            "expect framebar.lobby = 1\n"
                            "act 8 onEnterRoom 501\n"
                            "expect frame = FrameRoom within 2000\n"
                            "frames 200\n"
                            "quit\n"
                            "frames 1000\n"
                            "end\n",
                        out);
    EXPECT_EQ(code, 0) << out;
    EXPECT_FALSE(contains(out, "guikit: FAIL")) << out;
    const std::string path =
        tree.media + "/UserData/song/" + plat::diskName("77=\xA1\xF1=x=\xA1\xF1=sung now=\xA1\xF1=Someone.dat");
    EXPECT_EQ(readFile(path), dat);
    const std::string log = tree.logText();
    size_t at = 0;
    for (const char* line : {"net         : onGetMic", "CStateStageLoad - entry()", "Download Song Dat ID: 77",
                             "CStateStageSing - entry()"}) {
        const size_t next = log.find(line, at);
        EXPECT_NE(next, std::string::npos) << line << " (in order)\n" << log;
        if (next != std::string::npos)
            at = next;
    }
    bool asked = false;
    for (const std::string& l : nginx.accessLines())
        asked = asked || l.find("GET /info.txt?from=room&SongId=77 ") == 0;
    EXPECT_TRUE(asked);
}

// The room chat as the user sees it on entering the hundred-seat room, piece
// by piece: the owner's greeting in the room, private and family channels,
// the room notice (its markup characters shown as they are), my own
// arrival and a newcomer's after me, in the installation's chat styles;
// then the send buttons: nothing while the inputs are empty, a typed line
// back from the room in the input's colour, a big loudspeaker round the
// server and a small one refused for the coins it left.
TEST(LoginRoad, EnteringARoomDrawsTheGreetingTheNoticeAndTheArrivals) {
    WorldServers servers;
    ASSERT_TRUE(servers.started);
    LoginTree tree(servers);
    const std::string dist = GetExeFolder() + "../dist/";
    for (const char* file : {"gui_chat.xml", "gui_speaker.xml", "chat_ani.cfg"})
        writeFile(tree.config + "/" + file, readFile(dist + "Media/Karavo/Config/" + file));
    const std::string script = readFile(dist + "Gui/chat.gui");
    ASSERT_FALSE(script.empty()) << "the installation's chat script";
    std::string out;
    EXPECT_EQ(tree.run(script, out), 0) << out;
    EXPECT_FALSE(contains(out, "guikit: FAIL")) << out;
    // The console shows UTF-8.
    for (const char* step :
         {u8"guikit: ok chat.2.2.flag = 40,40", u8"guikit: ok chat.1.1 = 室主 悄悄地对您说",
          u8"guikit: ok chat.2.3.2 = text|simhei_chat|ffffff66|Be kind <3 & sing",
          u8"guikit: ok chat.2.4.3 = text|simhei_chat|ffffffff|Singer(700001)",
          u8"guikit: ok chat.2.4.flag = 41,41", u8"guikit: ok chat.2.5.4 = text|simhei_chat|ffff0000|Anna(700002)",
          u8"guikit: send: the input is empty", u8"guikit: ok chat.2.6.3 = text|simhei_chat|FFFFFFFF|Hello all &",
          u8"guikit: ok speaker.1 ~ Big one", u8"guikit: ok chat.2.8 = [系统提示]您的金币余额（500）不足2000",
          u8"guikit: ok chat.2.count = 0"})
        EXPECT_TRUE(contains(out, step)) << step << "\n" << out;
}

// The resource update in the running program: once the lobby is entered,
// the rights item of the installation's setting file is queried on the
// loopback version service, its package fetched from nginx and unpacked
// over the rights table beside the program, which the main thread reloads.
TEST(LoginRoad, TheRightsTableComesUpToDateOnceTheLobbyIsEntered) {
    LoginServers servers;
    ASSERT_TRUE(servers.started);
    LoginTree tree(servers);
    const std::string www = tree.root + "/www";
    const auto rights = [](int version) {
        return "<right><rightdetail type=\"1\" optionid=\"3\"/><version property=\"" + std::to_string(version) +
               "\"/></right>";
    };
    writeFile(tree.program + "rightEx.xml", rights(1));
    testzip::makeZip(www + "/rights7.zip", {{"rightEx.xml", rights(7)}});
    loophttp::Nginx nginx(www);
    std::string error;
    ASSERT_TRUE(nginx.start(&error)) << error;
    loophttp::HttpServer versions;
    versions.serve("/v", "<root><item version=\"7\" url=\"" + nginx.url("/rights7.zip") + "\"/></root>",
                   "text/xml");
    ASSERT_TRUE(versions.start());
    // The media configuration names the setting file; the rights item
    // unpacks into the program's folder.
    std::string media = InstallTree::mediaXml();
    media.insert(media.find("</File>"), "<FileUpdateConfig Name=\"update.xml\"/>");
    writeFile(tree.media + "/Media.dog", hexOf(media, true));
    writeFile(tree.config + "/update.xml", "<UpdateConfig><Item type=\"1\" url=\"" + versions.url("/v") +
                                               "?ver=%d\" localpath=\"download\" "
                                               "unzippath=\"..\\..\\..\\Program\\Bin\" filename=\"rightEx.xml\"/>"
                                               "</UpdateConfig>");
    std::string out;
    int code = tree.run(std::string(kIntoLobby) +
                            "expect frame = FrameLobby within 2000\n"
                            "frames 400\n"
                            "quit\n"
                            "frames 1000\n"
                            "end\n",
                        out);
    EXPECT_EQ(code, 0) << out;
    EXPECT_FALSE(contains(out, "guikit: FAIL")) << out;
    EXPECT_EQ(readFile(tree.program + "rightEx.xml"), rights(7));
    const std::string log = tree.logText();
    EXPECT_TRUE(contains(log, "update rightEx xml okay! version 7")) << log;
    // The query carried the installed version; the package is gone once in place.
    const std::vector<loophttp::Request> queries = versions.log().forPath("/v");
    ASSERT_EQ(queries.size(), 1u);
    EXPECT_TRUE(contains(queries.front().target, "?ver=1")) << queries.front().target;
    EXPECT_FALSE(std::ifstream(tree.config + "/download/rights7.zip").good());
}

TEST(LoginRoad, TheShopsCataloguesComeUpToDateAndTheGiftPageIsSearchedAgain) {
    LoginServers servers;
    ASSERT_TRUE(servers.started);
    LoginTree tree(servers);
    const std::string www = tree.root + "/www";
    const auto gifts = [](int count) {
        std::string items;
        for (int id = 1; id <= count; ++id)
            items += "<item><index>" + std::to_string(id) + "</index><type>1</type></item>";
        return "<shopgift>" + items + "</shopgift>";
    };
    const auto version = [](int v) {
        return "<resource><version property=\"" + std::to_string(v) + "\"/></resource>";
    };
    writeFile(tree.config + "/shop_gift.xml", gifts(1));
    writeFile(tree.config + "/shop_version.xml", version(1));
    testzip::makeZip(www + "/shop2.zip", {{"shop_gift.xml", gifts(2)}, {"shop_version.xml", version(2)}});
    loophttp::Nginx nginx(www);
    std::string error;
    ASSERT_TRUE(nginx.start(&error)) << error;
    loophttp::HttpServer versions;
    versions.serve("/v", "<root><item version=\"2\" url=\"" + nginx.url("/shop2.zip") + "\"/></root>", "text/xml");
    ASSERT_TRUE(versions.start());
    std::string media = InstallTree::mediaXml();
    media.insert(media.find("</File>"), "<FileUpdateConfig Name=\"update.xml\"/>");
    writeFile(tree.media + "/Media.dog", hexOf(media, true));
    // The catalogues' package unpacks into the configuration folder.
    writeFile(tree.config + "/update.xml", "<UpdateConfig><Item type=\"10\" url=\"" + versions.url("/v") +
                                               "?ver=%d\" localpath=\"download\" unzippath=\".\" "
                                               "filename=\"shop_version.xml\"/></UpdateConfig>");
    std::string out;
    int code = tree.run("gifttab gift\n" + std::string(kIntoLobby) +
                            "expect frame = FrameLobby within 2000\n"
                            "frames 400\n"
                            "quit\n"
                            "frames 1000\n"
                            "end\n",
                        out);
    EXPECT_EQ(code, 0) << out;
    EXPECT_FALSE(contains(out, "guikit: FAIL")) << out;
    EXPECT_EQ(readFile(tree.config + "/shop_gift.xml"), gifts(2));
    const std::string log = tree.logText();
    const size_t loaded = log.find("load gifts xml okay. count=1");
    const size_t updated = log.find("update gifts/props/luxury/stamp xml okay!");
    const size_t reloaded = log.find("load gifts xml okay. count=2");
    const size_t sent = log.find("CShop room_gifts size is 2");
    EXPECT_TRUE(loaded < updated && updated < reloaded && reloaded < sent) << log;
}

// A flower notice in the hundred-seat room: the guest's three roses, shown
// one per line as the room's frames pass, and one start of the gift
// program (a recording script in its place) for the rose's animation. The
// notice comes after the room information, or before it, while the room
// login is still finishing: no gift is lost either way.
TEST(LoginRoad, AFlowerNoticeCountsItsGiftsUpInTheRoomChatAndStartsTheGiftProgram) {
    for (const bool first : {false, true}) {
        SCOPED_TRACE(first ? "flowers before the room information" : "flowers after the room information");
        loop::LoginWorld world = loop::formLoginWorld();
        for (loop::WorldRoom& room : world.rooms)
            if (room.id == 501) {
                room.flowers = {{world.guest.idx, world.user.idx, 150000, 3, 3, 1}};
                room.flowersFirst = first;
            }
        WorldServers servers(world);
        ASSERT_TRUE(servers.started);
        LoginTree tree(servers);
        const std::string dist = GetExeFolder() + "../dist/";
        for (const char* file : {"gui_chat.xml", "gui_speaker.xml", "chat_ani.cfg"})
            writeFile(tree.config + "/" + file, readFile(dist + "Media/Karavo/Config/" + file));
        writeFile(tree.config + "/shop_gift.xml",
                  "<shopgift><item><index>150000</index><type>1</type><itemname>Rose</itemname>"
                  "<unitname>pc</unitname><picname>rose.png</picname></item></shopgift>");
        writeFile(tree.config + "/giftfx_lm.xml", "<config><gift id=\"150000\" name=\"rose\"/></config>");
        const std::string starts = tree.root + "/starts.txt";
        const std::string recorder = tree.root + "/record.sh";
        writeFile(recorder, "#!/bin/sh\necho \"$*|$(pwd)\" >> '" + starts + "'\n");
        chmod(recorder.c_str(), 0755);
        writeFile(tree.config + "/config.xml",
                  "<Config><App><GiftProgram Value=\"" + recorder + "\"/></App></Config>");
        std::string out;
        EXPECT_EQ(tree.run(std::string(kIntoLobby) + "expect frame = FrameLobby within 2000\n"
                                                     "act 8 onEnterRoom 501\n"
                                                     "expect frame = FrameRoom within 2000\n"
                                                     "expect chat.2.count = 8 within 6000\n"
                                                     "act 20 onLeave\n"
                                                     "expect msgbox.kind = 4 within 10\n"
                                                     "answer ok\n"
                                                     "expect frame = FrameLobby within 2000\n"
                                                     "quit\n"
                                                     "frames 1000\n"
                                                     "end\n",
                           out),
                  0)
            << out;
        EXPECT_FALSE(contains(out, "guikit: FAIL")) << out;
        // The newcomer's arrival line waits for her record, so the gift lines
        // may come before it; among themselves they count up.
        size_t at = 0;
        for (const char* count : {u8",共1pc", u8",共2pc", u8",共3pc"}) {
            const size_t next = out.find(count, at);
            EXPECT_NE(next, std::string::npos) << count << " (in order)\n" << out;
            if (next != std::string::npos)
                at = next + 1;
        }
        EXPECT_TRUE(contains(out, u8"Anna(700002)进入房间")) << out;
        std::string program = tree.program;
        program.pop_back();
        std::string lines;
        for (int i = 0; i < 1000 && lines.find("150000|") == std::string::npos; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            lines = readFile(starts);
        }
        EXPECT_EQ(lines.substr(0, 2), "0|") << lines;
        EXPECT_NE(lines.find("\n150000|" + program + "\n"), std::string::npos) << lines;
    }
}

// Settings of the environment for the runs of one test, as they were
// again at its end.
struct ScopedEnvironment {
    explicit ScopedEnvironment(std::vector<std::pair<std::string, std::string>> settings) {
        for (const auto& [name, value] : settings) {
            const char* old = std::getenv(name.c_str());
            saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
            ::setenv(name.c_str(), value.c_str(), 1);
        }
    }
    ~ScopedEnvironment() {
        for (const auto& [name, value] : saved)
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

// A WAV file of stereo 16-bit samples at 44100 Hz: a 440 Hz tone of that
// peak (0: silence).
void writeTone(const std::string& path, double seconds, int peak) {
    const plat::audio::PcmFormat format{2, 44100, 16};
    const size_t frames = static_cast<size_t>(seconds * format.rate);
    std::string bytes(plat::audio::kWavHeaderBytes + frames * 4, '\0');
    plat::audio::makeWavHeader(format, static_cast<uint32_t>(frames * 4), reinterpret_cast<uint8_t*>(&bytes[0]));
    for (size_t i = 0; i < frames; ++i) {
        const auto v = static_cast<int16_t>(peak * std::sin(2 * M_PI * 440.0 * static_cast<double>(i) / 44100));
        for (int c = 0; c < 2; ++c)
            std::memcpy(&bytes[plat::audio::kWavHeaderBytes + i * 4 + c * 2], &v, 2);
    }
    writeFile(path, bytes);
}

// The largest sample of a 16-bit WAV file (-1 when it cannot be read).
int loudestSample(const std::string& path) {
    const std::string file = readFile(path);
    plat::audio::WavInfo info;
    const auto* bytes = reinterpret_cast<const uint8_t*>(file.data());
    if (!plat::audio::parseWavHeader(bytes, file.size(), file.size(), &info, nullptr) || info.format.bits != 16)
        return -1;
    int loudest = 0;
    for (uint64_t at = info.dataOffset; at + 2 <= info.dataOffset + info.dataBytes; at += 2) {
        int16_t v;
        std::memcpy(&v, bytes + at, 2);
        loudest = std::max(loudest, std::abs(static_cast<int>(v)));
    }
    return loudest;
}

// The largest value shown as the item `key` on the console (-1: none).
int largestShown(const std::string& out, const std::string& key) {
    int largest = -1;
    const std::string prefix = "guikit: " + key + " = ";
    for (size_t at = out.find(prefix); at != std::string::npos; at = out.find(prefix, at + 1))
        largest = std::max(largest, std::atoi(out.c_str() + at + prefix.size()));
    return largest;
}

// The settings dialog as a user works it, through the installation's
// script (Gui/setup.gui) over the real program, with two file microphones
// (silence, and a tone on the second) and the camera's test pattern: the
// personal page, the device lists and the camera preview show; the user's
// choices reach the facade (its log) and the sound (the microphone test
// plays the second microphone), and the setup files hold them, each written
// whole; the next start reads them back into the dialog and the facade,
// and refuses a microphone unplugged since the list was made, keeping the
// one in use.
TEST(LoginRoad, TheSettingsDialogKeepsTheUsersChoicesForTheNextStart) {
    LoginServers servers;
    ASSERT_TRUE(servers.started);
    LoginTree tree(servers);
    std::string media = InstallTree::mediaXml();
    media.insert(media.find("</File>"),
                 "<FileUserCfgSettingVideoAudio Name=\"videoaudio.xml\"/>"
                 "<FileUserCfgSettingScene Name=\"scene.xml\"/>");
    writeFile(tree.media + "/Media.dog", hexOf(media, true));
    writeFile(tree.config + "/config.xml", "<Config><App><DisableStage Value=\"0\"/></App></Config>");
    // What the user had set before: the first microphone, low volumes, the
    // monitor and the effect off, the KTV reverb.
    const std::string setupFile = tree.media + "/UserData/videoaudio.xml";
    writeFile(setupFile,
              "<?xml version='1.0'?><SetupConfig><Audio><SoundMixing Value=\"0\"/><MicVolume Value=\"0.3\"/>"
              "<MusicalVolume Value=\"0.4\"/><EnableMicEffect Value=\"0\"/><EnableSoftwareMix Value=\"1\"/>"
              "<InputDevice Value=\"WAV file in\"/><OutputDevice Value=\"WAV file out\"/></Audio>"
              "<Video><DevicePath Value=\"\"/></Video></SetupConfig>");
    const std::string effectFile = tree.program + "FxlineEx.ini";
    writeFile(effectFile,
              "[FXLINE]\r\nLINE_enableReverb=0\r\nLINE_reverbIRSelect=KTV\r\nLINE_dryVolume=80\r\n"
              "LINE_reverbVolume=90\r\n");
    writeTone(tree.root + "/quiet.wav", 1, 0);
    writeTone(tree.root + "/tone.wav", 60, 12000);
    const std::string heard = tree.root + "/out.wav";
    ScopedEnvironment env(
        {{"LUMENO_AUDIO", "file"},
         // A third microphone, unplugged: its file is not there.
         {"LUMENO_AUDIO_IN", tree.root + "/quiet.wav:" + tree.root + "/tone.wav:" + tree.root + "/unplugged.wav"},
         {"LUMENO_AUDIO_OUT", heard},
         {"VIDSET_TEST_PATTERN", "RGB24:15"}});
    const std::string script = readFile(GetExeFolder() + "../dist/Gui/setup.gui");
    ASSERT_FALSE(script.empty()) << "the installation's settings script";
    std::string out;
    EXPECT_EQ(tree.run(script, out), 0) << out;
    EXPECT_FALSE(contains(out, "guikit: FAIL")) << out;
    for (const char* step :
         {"guikit: ok setup.myinfo ~ | 700001 | Singer |", "guikit: ok setup.inputs = WAV file in|WAV file in 2",
          "guikit: setup.cameras = Test pattern RGB24 15/s", "guikit: ok setup.preview ~ x",
          "guikit: setup.input = WAV file in 2", "guikit: setup.reverb = 1,80,90", "guikit: setup closed",
          u8"你更改了舞台设备,更改将在重新进入房间后生效！"})
        EXPECT_TRUE(contains(out, step)) << step << "\n" << out;
    // The microphone test played the second microphone: its level showed,
    // and the tone reached the sound output.
    EXPECT_GT(largestShown(out, "setup.micvalue"), 10) << out;
    EXPECT_GT(loudestSample(heard), 3000);

    // The facade heard each change (its log and the sound module's, beside
    // the program); `clear` removes the logs read.
    const auto readLogs = [&tree](bool clear) {
        std::string all;
        for (const std::string& folder : {tree.log, tree.program + "Log"}) {
            std::vector<std::string> names;
            plat::listFolder(folder, "*.log", names);
            for (const std::string& n : names) {
                all += readFile(folder + "/" + n);
                if (clear)
                    std::remove((folder + "/" + n).c_str());
            }
        }
        return all;
    };
    std::string logs = readLogs(true);
    for (const char* line : {"setReverb:reverbIRSelect=[HIFI] dryVolume=[80] reverbVolume=[90]",
                             "Sonmod.dll call SetAudioDevice(\"WAV file in 2\",\"WAV file out\")"})
        EXPECT_TRUE(contains(logs, line)) << line << "\n" << logs;

    // The setup files hold the choices, each replaced whole.
    const std::string saved = readFile(setupFile);
    for (const char* value :
         {"<SoundMixing Value=\"1\"/>", "<MicVolume Value=\"0.5\"/>", "<MusicalVolume Value=\"0.699999988\"/>",
          "<EnableMicEffect Value=\"1\"/>", "<InputDevice Value=\"WAV file in 2\"/>",
          "<OutputDevice Value=\"WAV file out\"/>", "<DevicePath Value=\"Test pattern RGB24 15/s\"/>"})
        EXPECT_TRUE(contains(saved, value)) << value << "\n" << saved;
    const std::string effect = readFile(effectFile);
    for (const char* value : {"LINE_enableReverb=1", "LINE_reverbIRSelect=HIFI", "LINE_dryVolume=80",
                              "LINE_reverbVolume=90", "LINE_reverbType=1"})
        EXPECT_TRUE(contains(effect, value)) << value << "\n" << effect;
    EXPECT_TRUE(contains(readFile(tree.media + "/UserData/700001/scene.xml"), "<Scene/>"));
    EXPECT_TRUE(contains(readFile(tree.config + "/config.xml"), "<DisableStage Value=\"1\" />"));
    for (const std::string& left : {setupFile + ".new", effectFile + ".new", tree.config + "/config.xml.new"})
        EXPECT_FALSE(plat::fileExists(left)) << left;

    // The next start: the dialog shows what was kept, and the facade has it.
    const std::string again = std::string(kIntoLobby) +
                              "expect frame = FrameLobby within 2000\n"
                              "act 20 onOpenSetup\n"
                              "act 51 onLoadSettings\n"
                              "expect setup.input = \"WAV file in 2\"\n"
                              "expect setup.volumes = 0.50,0.70\n"
                              "expect setup.micmonitor = 1\n"
                              "expect setup.miceffect = 1\n"
                              "expect setup.reverb = 1,80,90\n"
                              "expect setup.camera = \"Test pattern RGB24 15/s\"\n"
                              "act 51 onRequestDisableStage\n"
                              "expect setup.disablestage = 1\n"
                              // The third microphone, chosen as from a list
                              // made before it was unplugged: refused, and
                              // the second stays in use.
                              "act 51 onSetAudioDevice \"WAV file in 3\" \"WAV file out\"\n"
                              "expect setup.inputs = \"WAV file in|WAV file in 2\"\n"
                              "act 51 onMicTestStart\n"
                              "expect setup.micvalue ~ \"\" within 2000\n"
                              "frames 300\n"
                              "act 51 onMicTestStop\n"
                              "act 51 onClose\n"
                              "quit\n"
                              "frames 1000\n"
                              "end\n";
    EXPECT_EQ(tree.run(again, out), 0) << out;
    EXPECT_FALSE(contains(out, "guikit: FAIL")) << out;
    logs = readLogs(false);
    for (const char* line :
         {"setReverb:reverbIRSelect=[HIFI] dryVolume=[80] reverbVolume=[90]",
          "Sonmod.dll call SetAudioDevice(\"WAV file in 2\",\"WAV file out\")",
          "Sonmod.dll SetAudioDevice refused: the device \"WAV file in 3\" is no longer there."})
        EXPECT_TRUE(contains(logs, line)) << line << "\n" << logs;
    EXPECT_FALSE(contains(logs, "SetAudioDevice(\"WAV file in 3\"")) << logs;
    EXPECT_TRUE(contains(out, u8"你选择的音频设备已不存在，仍使用原来的设备。")) << out;
    EXPECT_GT(largestShown(out, "setup.micvalue"), 10) << "the second microphone is still heard\n" << out;
}

}  // namespace
