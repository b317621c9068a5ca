#include "app/WinMain.h"

#include "app/FrameApp.h"
#include "machine/StateGameNew.h"
#include "common/FrameConfig.h"
#include "common/FrameMedia.h"
#include "store/GameInfo.h"
#include "common/ProgramLaunch.h"
#include "platform/Path.h"
#include "platform/Process.h"

#include <tinyxml.h>

#include <clocale>
#include <locale>
#include <sstream>

bool isUpdaterRunning(const std::string& programFolder) { return plat::folderHeld(programFolder); }

bool StartupGuard() { return isUpdaterRunning(GetExeFolder()); }

namespace {

// Splits a command line into words at blanks; double quotes keep blanks.
std::vector<std::string> splitCommandLine(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    bool quoted = false;
    bool any = false;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (any)
                words.push_back(word);
            word.clear();
            any = false;
        } else {
            word += c;
            any = true;
        }
    }
    if (any)
        words.push_back(word);
    return words;
}

int start(const std::string& commandLine) {
    std::vector<std::string> argv = splitCommandLine(commandLine);
    if (argv.empty())
        return -1;
    // A bare program name is looked for in the program folder first, as the
    // system the program came from does.
    if (argv[0].find('/') == std::string::npos) {
        std::string local = GetExeFolder() + argv[0];
        if (plat::fileExists(local))
            argv[0] = local;
    }
    return plat::startProcess(argv);
}

}  // namespace

bool runHiddenAndWait(const std::string& commandLine) {
    int pid = start(commandLine);
    if (pid < 0)
        return false;
    plat::waitProcess(pid);
    return true;
}

bool startHidden(const std::string& commandLine) { return start(commandLine) >= 0; }

bool runScriptAndWait(const std::string& scriptPath) {
    int pid = plat::startProcess({"/bin/sh", scriptPath});
    if (pid < 0)
        return false;
    plat::waitProcess(pid);
    return true;
}

bool multipleInstancesAllowed(const std::string& path) {
    TiXmlDocument doc;
    if (!loadXmlFile(doc, path))
        return false;
    TiXmlElement* root = doc.RootElement();
    if (!root || std::string(root->Value()) != "Config")
        return false;
    TiXmlElement* app = root->FirstChildElement("App");
    TiXmlElement* mult = app ? app->FirstChildElement("MultRun") : nullptr;
    const char* value = mult ? mult->Attribute("Value") : nullptr;
    return value && configSwitch(value);
}

std::string instanceLockPath() { return plat::runtimeFolder() + "/" + kInstanceMutexName; }

std::string crashReporterCommandLine(const std::string& dumpFile, long long userId) {
    // A path with blanks is quoted so that it stays one argument.
    bool blank = dumpFile.find_first_of(" \t") != std::string::npos;
    std::string line = std::string("Crashsend.exe ") + (blank ? "\"" + dumpFile + "\"" : dumpFile);
    if (userId >= 0)
        line += " " + std::to_string(userId);
    return line;
}

void CDumpListener::onCrash(const std::string& dumpFile) {
    long long userId = -1;
    CFrameApp* app = CFrameApp::existing();
    if (app && app->machine) {
        GameBox* box = app->machine->box();
        if (box && box->gameInfo && box->gameInfo->netGameInfo)
            if (Net::_tNetPlayerInfo* me = box->gameInfo->netGameInfo->getMyPlayerInfo())
                userId = me->playerIdx;
    }
    startHidden(crashReporterCommandLine(dumpFile, userId));
}

namespace {
CDumpListener g_dumpListener;
}

int WinMain() {
    std::string programFolder = GetExeFolder();

    std::string script = programFolder + "update.bat";
    if (plat::fileExists(script)) {
        runScriptAndWait(script);
        plat::removeFile(script);
    }
    // No updater of this installation runs now (the guard saw to it): what a
    // killed one left goes.
    removeUpdaterLeftovers(programFolder);

    std::string config = normalizePath(programFolder + kMediaRootFromProgram + "/./Config/config.xml");
    plat::InstanceLock lock;
    if (!multipleInstancesAllowed(config)) {
        if (lock.acquire(instanceLockPath()) == plat::InstanceLock::Result::HeldElsewhere)
            return 0;
    }

    CMiniDump::setup(&g_dumpListener);

    std::string probe = programFolder + "Sysprobe.exe";
    if (plat::fileExists(probe))
        startHidden("\"" + probe + "\"");

    // Collation follows code page 936 where the system has such a locale.
    try {
        std::locale::global(std::locale(std::locale(), std::locale("zh_CN.GBK"), std::locale::collate));
    } catch (const std::runtime_error&) {
    }

    CFrameApp::instance()->run();
    lock.release();
    return 0;
}
