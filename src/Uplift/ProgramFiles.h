// The updater's files in the program folder: the installed version record
// and the restart script.
#pragma once

#include <cstdint>
#include <string>

namespace uplift {

constexpr char kVersionFileName[] = "version.dat";
constexpr size_t kVersionOffset = 8;  // the version: a signed 64-bit little-endian number at bytes 8 to 15
constexpr size_t kVersionRecordSize = 16;
constexpr char kUpdaterName[] = "Uplift";  // the updater under its own name never updates
constexpr char kMainProgramName[] = "Lumeno";
constexpr char kRestartScriptExtension[] = ".bat";
constexpr int kRestartWaitSteps = 300;  // tenths of a second the script waits for the updater

// Writes to `path` the bytes of `versionFile` (zeros when there is none,
// bytes past the record kept) with `version` sign-extended at bytes 8 to 15.
// False when the old file cannot be read or the new one not written.
bool writeVersionRecord(const std::string& versionFile, const std::string& path, int32_t version);

// The restart script: waits (bounded) until the process `updaterPid` has
// ended, removes the updater's file, starts the main program from
// `programFolder` when `restart` is set, and removes itself.
std::string restartScriptText(int updaterPid, const std::string& updaterPath, const std::string& programFolder,
                              bool restart);

// Writes the restart script beside the updater (its path plus ".bat") and
// starts it; nothing when the updater runs under its own name. False when no
// script was started.
bool writeRestartBatch(const std::string& updaterPath, const std::string& programFolder, bool restart);

}  // namespace uplift
