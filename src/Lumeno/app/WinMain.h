// Process start of the main program: the updater check before anything else
// runs, then the update script, the single-instance lock, the crash handler,
// the system probe and the application object.
#pragma once

#include "base/MiniDump.h"

#include <string>
#include <vector>

// The updater's running copy and the name process lists give it as a 32-bit
// process; programs here carry no ".exe", so the copy the login screen
// starts runs as kUpdaterCopy (ProgramLaunch.h) and stops the start as well.
constexpr char kUpdaterCopyName[] = "_Uplift.exe";
constexpr char kUpdaterCopyName32[] = "_Uplift.exe *32";
// The single-instance lock, named after the program's GUID.
constexpr char kInstanceMutexName[] = "{B92BC517-2472-4179-8268-F7EC5B389204}";

// True when one of `names` (programs of running processes) is the updater's
// copy; names compare case-sensitively.
bool isUpdaterRunning(const std::vector<std::string>& names);
// isUpdaterRunning over the processes running now.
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
