// The log uploader's entry: takes the command-line record, runs the one job
// of its mode on a thread of its own within the mode's time limit, and gives
// the program's exit code. Mode 1 collects today's and yesterday's logs into
// a ZIP archive and uploads it; mode 2 uploads one given file.
#pragma once

#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>

namespace logship {

// The program's exit codes.
enum ExitCode : int {
    kExitNothingToDo = 0,    // empty command line, no host or port 0
    kExitExceptionText = 1,  // an exception with a text escaped the job
    kExitException = 2,      // any other exception escaped the job
    kExitDone = 3,           // the job ran (or ran out of time), or the mode is unknown
};

struct Settings {
    std::chrono::milliseconds collectLimit{600000};  // wait for the job of mode 1
    std::chrono::milliseconds uploadLimit{1200000};  // wait for the job of mode 2
    // The clock of the log dates and the archive name.
    std::function<std::time_t()> now = [] { return std::time(nullptr); };
    // The user's temporary folder: the web player's logs are below it, and the
    // run's private work folder is made in it.
    std::string tempFolder = "/tmp";
    std::FILE* out = stdout;  // the program's printed lines
};

// The settings of the running program: the temporary folder from TMPDIR, and
// the limits in milliseconds from LOGSHIP_COLLECT_LIMIT_MS and
// LOGSHIP_UPLOAD_LIMIT_MS when they are set.
Settings settingsFromEnvironment();

// Runs the whole program on `commandLine` (the record as the process got it)
// and gives the exit code. After a time-out the job goes on detached (owning
// everything it uses) until the process ends; the caller then ends the process.
int runLogship(const std::string& commandLine, const Settings& settings);

}  // namespace logship
