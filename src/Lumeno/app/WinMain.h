// Process start of the main program: the updater check before anything else
// runs, then the update script, the single-instance lock, the crash handler,
// the system probe and the application object.
#pragma once

#include "base/MiniDump.h"

#include <string>
#include <vector>

// The single-instance lock, named after the program's GUID.
constexpr char kInstanceMutexName[] = "{B92BC517-2472-4179-8268-F7EC5B389204}";

// True while an updater of the installation whose program folder is
// `programFolder` is at work: the updater's copy (kUpdaterCopy,
// ProgramLaunch.h) holds its program folder (plat::FolderHold) from its start
// to its end. Updaters of other installations, and other programs of the same
// name, do not count.
bool isUpdaterRunning(const std::string& programFolder);
// isUpdaterRunning for this program's own folder.
bool StartupGuard();

// Starts the command line (its first word the program, resolved against the
// program folder when it names a file there) and waits for it to end; false
// when it did not start.
bool runHiddenAndWait(const std::string& commandLine);
// The same without waiting; true when it started.
bool startHidden(const std::string& commandLine);
// Runs a shell script and waits for it; false when the shell did not start.
bool runScriptAndWait(const std::string& scriptPath);

// Config/App/MultRun Value 1 in the settings file at `path`.
bool multipleInstancesAllowed(const std::string& path);
// The path of the lock file for the single-instance lock.
std::string instanceLockPath();

class CDumpListener : public CMiniDump::IListener {
public:
    // Starts the crash reporter with the dump's path and, once the player
    // is known, the user id.
    void onCrash(const std::string& dumpFile) override;
};

// The command line of the crash reporter for `dumpFile`; `userId` < 0: not known.
std::string crashReporterCommandLine(const std::string& dumpFile, long long userId);

// The program's main body after the updater check; returns 0 on every path.
int WinMain();
