// The updater program: started by the main program as its copy "_Uplift"
// with "<packages> <web address> <version> 1 1", it downloads, checks and
// installs the packages, records the new version and restarts the main
// program. From its start to its end the copy holds its program folder
// (plat::FolderHold): the main program of that folder does not start
// meanwhile.
#pragma once

#include <string>

namespace uplift {

// The program's run; the exit code is always 0.
int runUplift(int argc, char** argv);

// Whether a process with the updater's own name runs (the updater under that
// name never updates).
bool updaterRunsUnderItsName();

// Points the logger at Media/Karavo/UserData/log two levels above the
// program folder: daily file only, time stamps, Info, Warning and Error.
void setupUpdaterLog(const std::string& programFolder);

}  // namespace uplift
