// What a server's bytes reach in the main program: the session harness's
// frames, tunnel events and commands (input format in
// fuzz/netweave/SessionHarness.h) through the plug-in that has logged in,
// whose listener is the real network bridge, into a game machine standing
// in the lobby state with the headless GUI as its root. The program's files
// (the network configuration the domain lists rewrite, the last song's ini)
// lie in a folder of the harness's own; programs it would start and links it
// would open are not started.
#include "SessionHarness.h"

#include "GameInfo.h"
#include "UI/LogicNet.h"

#include "GuiApp.h"
#include "app/FrameApp.h"
#include "common/ProgramLaunch.h"
#include "chat/SpeakerSend.h"
#include "gui/GuiMgr.h"
#include "lobby/StateLoginNew.h"
#include "machine/GameServiceFactory.h"
#include "machine/StateGameNew.h"
#include "common/LinkOpener.h"
#include "net/NetMgr.h"
#include "platform/Library.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const char kNetConfig[] =
    "<Config><Net><Auth hostname=\"auth.example\" Ip=\"127.0.0.1\" Port=\"8500\"/>"
    "<AuthBak hostname=\"authbak.example\" Ip=\"127.0.0.1\" Port=\"8500\"/>"
    "<Lobbylist hostname=\"lobby.example\" Ip=\"127.0.0.1\" Port=\"30000\"/></Net>"
    "<Web><Regis Addr=\"http://reg/?\"/></Web></Config>";

int noProgram(const std::vector<std::string>&) { return 4242; }

struct Program {
    Program() {
        root = fs::temp_directory_path() / ("netbridge_fuzz_" + std::to_string(::getpid()));
        fs::create_directories(root / "Config");
        fs::create_directories(root / "Record");
        std::ofstream(root / "Record" / "update_song.ini") << "[LASTSONG]\nNAME=Song\nSCORE=95\n";
        // The libraries the states load and unload again stay mapped: the
        // fuzzer keeps counting in every library it has seen.
        for (const char* name : {"Fetchkit", "Archkit"})
            pinned.emplace_back().open(name);
        setProgramStarter(&noProgram);
        linkSpawner() = [](const std::vector<std::string>&) { return 4242; };
        installGuiBridgeFactories();
        installLoginState();
        gameServiceFactory().faces = [] { return std::make_unique<CFaces>(); };
        bridge.m_pNet = &ac::CLogicNet::GetInstance();
        bridge.m_pGameInfo = &ac::CMgrGameInfo::GetInstance();
        bridge.m_bLoaded = true;
        fuzzsession::setUp(bridge.listener());
        app = CFrameApp::instance();
        app->media.ProgramFolder = (root.u16string() + u"/");
        app->media.DirConfig = (root / "Config").u16string() + u"/";
        app->media.FileCfgNetConfig = u"netconfig.xml";
        app->media.DirUserRecord = (root / "Record").u16string() + u"/";
        app->gui = &gui;
        app->net = bridge.m_pNet;
        app->netMgr = &bridge;
        app->netGameInfo = bridge.m_pGameInfo;
    }
    ~Program() {
        dropMachine();
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    // The game machine in the lobby state, as after a login and a lobby
    // login; built again when an input has taken it elsewhere.
    void lobby() {
        std::ofstream(root / "Config" / "netconfig.xml") << kNetConfig;
        if (machine && std::string(machine->current()->name()) == "CStateLobbyNew")
            return;
        dropMachine();
        machine = createGameMachine();
        app->machine = machine;
        (*machine)->eventMainStart();
        (*machine)->eventNetOnLogin(0, "");
        Net::_tNetLobbyInfo lobbyRecord;
        lobbyRecord.lobbyIdx = fuzzsession::kLobby;
        lobbyRecord.lobbyName = "Lobby One";
        lobbyRecord.lobbyAddress = "127.0.0.1";
        lobbyRecord.lobbyPort = 9100;
        Net::_tNetPlayerInfo me;
        me.playerIdx = fuzzsession::kMe;
        me.nickName = "Singer";
        (*machine)->eventNetOnLoginLobby(0, "", lobbyRecord, me);
    }

    void dropMachine() {
        if (!machine)
            return;
        (*machine)->eventMainQuit();
        delete machine;
        machine = nullptr;
        app->machine = nullptr;
    }

    std::vector<plat::Library> pinned;
    fs::path root;
    Net::CNetMgr bridge;
    guikit::GuiApp gui{nullptr};
    CFrameApp* app = nullptr;
    GameMachine* machine = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Program program;
    fuzzsession::reset();
    program.lobby();
    fuzzsession::play(data, size);
    return 0;
}
