// The helper programs the main program starts: the log uploader (logs and
// the last graded recording) and the updater. Their command lines are built
// here; the programs are started from the program folder with an argument
// vector, never through a shell.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr char kLogUploaderProgram[] = "Logship";
constexpr char kUpdaterProgram[] = "Uplift";
constexpr char kUpdaterCopy[] = "_Uplift";
// What a killed updater can leave in the program folder: its journal while
// it was written, the unpack folder, its running copy and that copy's
// restart script (the updater's own names).
constexpr const char* kUpdaterLeftovers[] = {"update.bat.new", "update.journal.new", "update.unpack", "_Uplift",
                                             "_Uplift.bat"};
// The log server that takes the last recording.
#ifndef LUMENO_SONG_LOG_HOST
#define LUMENO_SONG_LOG_HOST "127.0.0.1"
#endif
constexpr char kSongLogHost[] = LUMENO_SONG_LOG_HOST;
constexpr int kSongLogPort = 19500;

// "1;host;port;user;programFolder;userLogFolder;": the port written as a
// signed 16-bit number. At most 1023 characters.
std::string logUploadRecord(const std::string& host, uint16_t port, int32_t userId,
                            const std::string& programFolder, const std::string& userLogFolder);
// "2;host;19500;user;recordFolder;Grade.wav;<name><score>;". At most 1023 characters.
std::string songUploadRecord(const std::string& host, int32_t userId, const std::string& recordFolder,
                             const std::string& songName, int32_t score);

// The updater's package list: the entries from the last to the first, each
// followed by "||". `table` holds `count` entries of `entrySize` characters.
std::string updaterPackageList(const char* table, int count, int entrySize);
// "<packages> <updateValue> <newVersion> 1 1", and the same as arguments.
std::string updaterCommandLine(const std::string& packages, const std::string& updateValue,
                               const std::string& newVersion);
std::vector<std::string> updaterArguments(const std::string& packages, const std::string& updateValue,
                                          const std::string& newVersion);

// Removes from the program folder `folder` what a killed updater left
// (kUpdaterLeftovers). Only while no updater of the installation runs: the
// start-up, after the update script has run. Returns how many went.
int removeUpdaterLeftovers(const std::string& folder);

// Starts `program` in `folder` with the arguments (not waited for). The
// process id, or -1 when it did not start.
int startHelperProgram(const std::string& folder, const std::string& program,
                       const std::vector<std::string>& arguments);
// Copies the updater to its working copy in `folder` (replacing one) and
// starts the copy. The process id, or -1.
int launchUpdater(const std::string& folder, const std::vector<std::string>& arguments);

// How helper programs are started; tests put a recorder in its place.
using ProgramStarter = int (*)(const std::vector<std::string>& argv);
void setProgramStarter(ProgramStarter starter);

// Opens a web address in the user's browser (xdg-open with the address as
// its one argument), reaped when it ends. The process id, or -1.
int openWebAddress(const std::string& address);
