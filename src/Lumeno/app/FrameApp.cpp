#include "app/FrameApp.h"

#include "common/GameLog.h"
#include "chat/Chat.h"
#include "chat/Giftfx.h"
#include "gui/GuiMgr.h"
#include "net/NetMgr.h"
#include "net/Update.h"
#include "net/Shop.h"
#include "machine/GameServiceFactory.h"
#include "stage/SongReplay.h"
#include "stage/SongStorage.h"
#include "stage/StageText.h"
#include "gui/GuiEvents.h"
#include "lobby/StateLoginNew.h"
#include "common/RendererModule.h"
#include "common/SavedFiles.h"
#include "base/LogMgr.h"
#include "base/Utility.h"
#include "platform/Path.h"
#include "platform/Process.h"
#include "platform/Profile.h"
#include "platform/Sync.h"
#include "platform/ThreadMessage.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

// Events of the game machine that not every build of the top state declares
// yet; they are delivered once it does.
template <class T, class = void>
struct HasActivate : std::false_type {};
template <class T>
struct HasActivate<T, std::void_t<decltype(std::declval<T&>().eventMainActivate())>> : std::true_type {};
template <class T, class = void>
struct HasExitGame : std::false_type {};
template <class T>
struct HasExitGame<T, std::void_t<decltype(std::declval<T&>().eventGuiSystemMenuOnExitGame())>> : std::true_type {
};

template <class T>
void deliverActivate(StateMachine::Machine<T>& m) {
    if constexpr (HasActivate<T>::value)
        m->eventMainActivate();
}

template <class T>
void deliverExitGame(StateMachine::Machine<T>& m) {
    if constexpr (HasExitGame<T>::value)
        m->eventGuiSystemMenuOnExitGame();
}

// Builds the game machine and sends it the start event: the initial state
// runs and hands over to the login state before this returns.
GameMachine* startGameMachine() {
    // The initial state builds the GUI manager, the friend list and the chat
    // and loudspeaker objects through these creators.
    installGuiBridgeFactories();
    installChatFactories();
    installGiftfxFactory();
    installUpdateFactory();
    installShopFactory();
    installLoginState();
    gameServiceFactory().guiSong = [](IGuiApplication* gui, Net::INet* net, CGameInfo* info,
                                      IChat* chat) -> std::unique_ptr<ISongLibrary> {
        return std::make_unique<CGuiSong>(gui, net, info, chat);
    };
    gameServiceFactory().songReplay = [](const std::string& recordFolder) -> std::unique_ptr<CSongReplay> {
        auto replay = std::make_unique<CSongReplayFolder>();
        replay->loadRecordings(recordFolder);
        replay->onConverted = [](const RecordingInfo& record) {
            guibridge::raise(&CStateGameNew::eventSongReplayOnConverted, record);
        };
        replay->onFailed = [](const std::string& mp3) {
            CFrameApp* app = CFrameApp::existing();
            GameBox* b = app && app->machine ? app->machine->box() : nullptr;
            if (b && b->chat)
                b->chat->showPromptInfo(kPromptLine, 0, kPromptChannel, "%s",
                                        stagetext::mp3NotWrittenText(mp3).c_str());
        };
        return replay;
    };
    GameMachine* machine = createGameMachine();
    (*machine)->eventMainStart();
    return machine;
}

const char* const kLine = "----------------------------------------";

}  // namespace

CFrameApp* CFrameApp::instance() {
    if (!existing()) {
        std::u16string folder;
        CUtility::mbc2wc(GetExeFolder().c_str(), folder);
        publish(new CFrameApp(folder));
    }
    return existing();
}

CFrameApp* CFrameApp::existing() { return static_cast<CFrameApp*>(CAppContext::existing()); }

void CFrameApp::destroyInstance() {
    delete existing();
    publish(nullptr);
}

CFrameApp::CFrameApp(const std::u16string& programFolder) : CAppContext(programFolder) {}

CFrameApp::~CFrameApp() {
    release();
    if (existing() == this)
        publish(nullptr);
}

uint64_t CFrameApp::currentSystemTime() {
    timespec ts{};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    // 100-nanosecond units since 1601-01-01.
    return (static_cast<uint64_t>(ts.tv_sec) + 11644473600ull) * 10000000ull +
           static_cast<uint64_t>(ts.tv_nsec) / 100;
}

std::string CFrameApp::narrow(const std::u16string& text) const {
    std::string out;
    CUtility::wc2mbc(text.c_str(), out);
    return out;
}

std::string CFrameApp::configPath(const std::u16string& file) const {
    return JoinPath(narrow(media.DirConfig), narrow(file));
}

void makeDirectoryTree(const std::string& path) {
    std::string p = plat::toNativePath(path);
    size_t last = p.find_last_of('/');
    if (last != std::string::npos && last > 0) {
        std::string parent = p.substr(0, last);
        if (!plat::folderExists(parent)) {
            for (size_t i = p.find('/', 1); i != std::string::npos && i < last; i = p.find('/', i + 1))
                plat::makeFolder(p.substr(0, i));
            plat::makeFolder(parent);
        }
    }
    plat::makeFolder(p);
}

FrameStep frameStep(uint64_t last, uint64_t now) {
    uint64_t elapsed = now - last;
    uint64_t ms = elapsed / 10000;
    FrameStep step;
    step.stored = last + ms * 10000;
    step.ms = ms > 1000 ? 1000u : static_cast<uint32_t>(ms);
    return step;
}

void CFrameApp::run() {
    // There is no socket library to start on this system: names resolve from
    // the start.
    if (!winsockStarted)
        winsockStarted = true;

    std::string id, pwd;
    _parseCommandLine(id, pwd);
    // The password stays in the process's command line, readable by every
    // local user, until it is overwritten there.
    if (commandLine.empty())
        plat::hideArgumentValue("pwd=");
    if (!id.empty())
        loginId = id;
    if (!pwd.empty())
        loginPassword = pwd;

    makeDirectoryTree(narrow(media.DirUserLog));
    makeDirectoryTree(narrow(media.DirUserPhoto));
    makeDirectoryTree(narrow(media.DirUserSong));

    if (!g_pLogMgr_lm)
        createLog();
    if (g_pLogMgr_lm)
        g_pLogMgr_lm->init(narrow(media.DirUserLog).c_str(), CUtility::GetExeName().c_str());

    // What a save killed in an earlier run left beside its file goes before
    // any file is read.
    removeProgramSaveLeftovers({narrow(media.ProgramFolder), narrow(media.DirConfig), narrow(media.DirUserConfig)},
                               narrow(media.MediaRoot) + "/UserData");
    plat::removeFile(JoinPath(narrow(media.DirUserConfig), kGameCentrePageName));
    _loadConfig();
    _loadNetConfig();
    _saveConfig();
    _saveNetConfig();

    createGui();
    if (gui) {
        gui->registerListener(GUI_FORM_APPLICATION, this);
        create();
        gui->run();
    }

    winsockStarted = false;
}

void CFrameApp::_parseCommandLine(std::string& id, std::string& pwd) {
    std::string line = commandLine.empty() ? plat::processCommandLine() : commandLine;
    size_t at = line.find("id=");
    if (at != std::string::npos) {
        size_t end = line.find(' ', at);
        if (end != std::string::npos)
            id = line.substr(at + 3, end - at - 3);
    }
    at = line.find("pwd=");
    if (at != std::string::npos) {
        size_t end = line.find(' ', at);
        if (end != std::string::npos)
            pwd = line.substr(at + 4, end - at - 4);
    }
}

void CFrameApp::createGui() {
    auto* lib = new plat::Library;
    if (!lib->open(guiLibrary, narrow(media.ProgramFolder))) {
        int error = errno;
        delete lib;
        GAME_LOG(ERROR_GAME_TAG, "CFrameApp-createGui LoadLibrary Guikit.dll failed!!");
        GAME_LOG(ERROR_GAME_TAG, "Last Error ", error);
        return;
    }
    guiModule = lib;
    createGuiFn = lib->function<CreateGuiFn>("createGui");
    if (createGuiFn)
        gui = createGuiFn();
    else
        GAME_LOG(ERROR_GAME_TAG, "CFrameApp-createGui GetProcAddress [createGui] from Guikit.dll failed!!");
    destroyGuiFn = lib->function<DestroyGuiFn>("destroyGui");
    if (!destroyGuiFn)
        GAME_LOG(ERROR_GAME_TAG, "CFrameApp-destroyGui GetProcAddress [destroyGui] from Guikit.dll failed!!");
}

void CFrameApp::destroyGui() {
    if (!guiModule) {
        GAME_LOG(ERROR_GAME_TAG, "CFrameApp-destroyGui LoadLibrary Guikit.dll failed!!");
        return;
    }
    if (destroyGuiFn) {
        destroyGuiFn();
        gui = nullptr;
    }
    createGuiFn = nullptr;
    destroyGuiFn = nullptr;
    delete guiModule;
    guiModule = nullptr;
}

GuiWindow CFrameApp::getGuiWindow() { return gui ? gui->getMainWindow() : nullptr; }

void CFrameApp::create() {
    _loadVersion();
    _loadIntroducer();

    std::string pluginPath = JoinPath(narrow(media.ProgramFolder), plat::Library::fileName(kNetPluginLibrary));
    std::string pluginConfig = narrow(media.DirConfig);

    netMgr = new Net::CNetMgr;
    netMgr->loadPlugin(pluginPath, pluginConfig);
    net = netMgr->m_pNet;
    netGameInfo = netMgr->m_pGameInfo;

    GAME_LOG(GAME_TAG, "网络模块创建完成");
    GAME_LOG(GAME_TAG, "Create state machine.");
    machine = startGameMachine();
    GAME_LOG(GAME_TAG, "Create state machine end.");

    CRendererModule* renderer = CRendererModule::instance();
    renderer->load(narrow(media.ProgramFolder), gui ? gui->getRenderWindow() : nullptr);
    renderer->sendInit(
        makeRendererInitInfo(narrow(media.ProgramFolder), gui ? gui->getMainWindow() : nullptr, config.ktvLayout));
}

void CFrameApp::updateMachine(uint32_t ms) {
    if (machine)
        (*machine)->eventMainUpdate(ms);
}

void dispatchWindowMessages() {
    // Thread messages taken out on the way, put back in their order (the
    // main thread's only; kept between frames so that no frame allocates).
    static std::vector<plat::ThreadMessage> kept;
    kept.clear();
    plat::ThreadMessage message;
    while (plat::peekThreadMessage(&message, true)) {
        if (message.window != 0)
            plat::dispatchMessage(message);
        else
            kept.push_back(message);
    }
    const uint32_t self = plat::currentThreadId();
    for (const plat::ThreadMessage& m : kept)
        plat::postThreadMessage(self, m.message, m.wparam, m.lparam);
}

void CFrameApp::onFrame() {
    dispatchWindowMessages();
    uint64_t now = systemTime();
    if (lastFrameTime == 0) {
        lastFrameTime = now;
        return;
    }
    FrameStep step = frameStep(lastFrameTime, now);
    lastFrameTime = step.stored;
    updateMachine(step.ms);
}

void CFrameApp::onActivate() {
    if (machine)
        deliverActivate(*machine);
}

void CFrameApp::onExitRequest() {
    if (machine)
        deliverExitGame(*machine);
}

void CFrameApp::release() {
    if (machine) {
        (*machine)->eventMainQuit();
        delete machine;
        machine = nullptr;
    }
    _saveConfig();
    CRendererModule::shutdown();
    destroyGui();
}

void CFrameApp::_loadConfig() {
    applyConfigFile(configPath(media.FileCfgConfig), config);
    applyConfigFile(configPath(media.FileCfgConfigChange), config);
    config.ktvLayout = false;
    GAME_LOG(GAME_TAG, kLine);
    GAME_LOG(GAME_TAG, "CFrameApp::_loadConfig()");
    GAME_LOG(GAME_TAG, "av_driver = ", config.avDriver);
    GAME_LOG(GAME_TAG, "frame = ", config.frameLimit);
    GAME_LOG(GAME_TAG, "replay_name = ", config.replayName);
    GAME_LOG(GAME_TAG, "http: ca file = ", config.http.caFile.empty() ? "(the system's)" : config.http.caFile,
             ", connect time-out = ", static_cast<int>(config.http.connectTimeoutMs),
             " ms, stall time-out = ", static_cast<int>(config.http.stallTimeoutSeconds), " s");
    GAME_LOG(GAME_TAG, kLine);
    // Every web exchange from now on runs under these settings.
    HttpSettings::setProgram(config.http);
    if (config.replayName.empty())
        config.replayName = "mix.wav";
    // The recording a conversion takes: the sound module's WAV of that name
    // in the recording folder.
    lastRecordingFile = config.replayName;
}

void CFrameApp::_loadNetConfig() {
    if (!applyNetConfigFile(configPath(media.FileCfgNetConfig), config, winsockStarted)) {
        GAME_LOG(ERROR_GAME_TAG, "CFrameApp::_loadNetConfig() failed");
        return;
    }
    GAME_LOG(GAME_TAG, kLine);
    GAME_LOG(GAME_TAG, "CFrameApp::_loadNetConfig()");
    GAME_LOG(GAME_TAG, "auth_ip = ", config.authHost);
    GAME_LOG(GAME_TAG, "auth_port = ", static_cast<int>(config.authPort));
    GAME_LOG(GAME_TAG, "lobbylist_ip = ", config.lobbyListHost);
    GAME_LOG(GAME_TAG, "lobbylist_port = ", static_cast<int>(config.lobbyListPort));
    GAME_LOG(GAME_TAG, "frame = ", config.frameLimit);
    GAME_LOG(GAME_TAG, kLine);
}

void CFrameApp::_saveNetConfig() {
    if (saveNetConfigFile(configPath(media.FileCfgNetConfig), config) == SaveResult::Failed)
        GAME_LOG(ERROR_GAME_TAG, "CFrameApp::_loadNetConfig() failed");
}

void CFrameApp::_saveConfig() {
    std::string change = configPath(media.FileCfgConfigChange);
    if (media.FileCfgConfigChange.empty() || media.DirConfig.empty())
        return;
    if (configChangeNeeded(change, configPath(media.FileCfgConfig), config))
        writeConfigChangeFile(change, config);
}

void CFrameApp::_loadIntroducer() {
    std::string introducer = JoinPath(narrow(media.ProgramFolder), "Introducer.ini");
    introducerName = plat::readProfileString(introducer, "Introducer", "Name", "", 127);
    introducerSubName = plat::readProfileString(introducer, "Introducer", "SubName", "", 127);
    introducerSubName1 = plat::readProfileString(introducer, "Introducer", "SubName1", "", 127);
    introducerMacAddr = plat::readProfileString(introducer, "Introducer", "MacAddr", "", 127);
}

void CFrameApp::_loadVersion() {
    version = 0;
    std::string path = JoinPath(narrow(media.ProgramFolder), "version.dat");
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    unsigned char bytes[8] = {};
    ssize_t n = ::pread(fd, bytes, sizeof bytes, 8);
    ::close(fd);
    if (n <= 0)
        return;
    uint32_t low = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                   static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    version = static_cast<int32_t>(low);
}
