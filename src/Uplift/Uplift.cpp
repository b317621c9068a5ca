#include "Uplift/Uplift.h"

#include "Uplift/CommandLine.h"
#include "Uplift/Install.h"
#include "Uplift/MainWnd.h"
#include "Uplift/Parent.h"
#include "Uplift/Paths.h"
#include "Uplift/ProgramFiles.h"
#include "Uplift/UpdateLogic.h"
#include "base/Log.h"
#include "base/MiniDump.h"
#include "base/Utility.h"
#include "platform/Process.h"

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace uplift {

namespace {

constexpr char kLogFolder[] = "../../Media/Karavo/UserData/log/";
constexpr char kSkinFolder[] = "../../Media/ui/";
constexpr uint32_t kLogLevels = LOG_INFO | LOG_WARNING | LOG_ERROR;  // 44

// A crash leaves its dump; nothing more happens here.
class QuietDumpListener : public CMiniDump::IListener {
public:
    void onCrash(const std::string&) override {}
};

// Qt needs a display or a platform of its own choosing.
bool windowsAvailable() {
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return true;
    }
    return false;
}

}  // namespace

bool updaterRunsUnderItsName() {
    for (const std::string& name : plat::runningProgramNames())
        if (name == kUpdaterName)
            return true;
    return false;
}

void setupUpdaterLog(const std::string& programFolder) {
    const std::string folder = normalizePath(programFolder + kLogFolder);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    LogState* log = logInstance();
    logSetFolder(log, folder);
    logSetModule(log, CUtility::GetExeName());
    logSetOutputs(log, LOG_TO_FILE);
    logSetPrefixes(log, LOG_PREFIX_TIME);
    logSetLevelMask(log, kLogLevels);
}

int runUplift(int argc, char** argv) {
    static QuietDumpListener dumpListener;
    CMiniDump::setup(&dumpListener);
    // Taken first: the process that started the updater, before it may end.
    const ProcessIdentity parent = parentAtStart();
    if (updaterRunsUnderItsName())
        return 0;

    UpdatePaths paths = runningProgramPaths();
    // Held to the end of the run: the main program of this folder does not
    // start while it is held.
    plat::FolderHold atWork;
    atWork.acquire(paths.programFolder);
    setupUpdaterLog(paths.programFolder);
    // An install that was stopped midway is undone before anything else.
    CInstallSet::replay(paths.programFolder);

    std::string line;
    for (int i = 1; i < argc; ++i)
        line += (i > 1 ? " " : "") + std::string(argv[i]);
    const UpdateSettings settings = parseCommandLine(line);
    if (!wantsUpdate(settings) || !windowsAvailable())
        return 0;

    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    auto logic = std::make_unique<CUpdateLogic>(settings, paths, fetchkitLibrary(paths.programFolder), parent);
    CMainWnd window(std::move(logic), normalizePath(paths.programFolder + kSkinFolder));
    if (!window.create())
        return 0;
    window.logic()->parsePackageList();
    QObject::connect(&window, &CMainWnd::finished, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    window.startUpdate();
    app.exec();
    LOG_AT(LOG_TRACE, "main over!");
    return 0;
}

}  // namespace uplift
