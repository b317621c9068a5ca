// The player library's own log: daily files "Players<yyyymmdd>.log" in the
// Log folder beside the program (30 days kept), the mirror GlobalPlayers.mem,
// and the debugger output; levels Startup to Error, Debug left out; lines
// carry the time and the thread.
//
// Thread contract: every call may come from any thread; one lock guards the
// log's life and its lines, so closing waits for a line being written.
#pragma once

#include "base/Log.h"

namespace player {

// Writes one line, storing the source place first (it is not printed).
#define PLAYER_LOG(level, ...) ::player::playerLog(__FILE__, __LINE__, (level), __VA_ARGS__)

void playerLog(const char* file, int line, int level, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
// Closes the log (a player went); the next line opens it again, as a log
// made anew with the same settings would be (its daily file reopened, its
// mirror cleared).
void playerLogClose();
// Tests: where the log goes and its clock, applied when it is next made.
void playerLogConfigure(const std::string& folder, LogClock clock);
// Fuzzing: no line is written anywhere while muted.
void playerLogMute(bool mute);

constexpr const char* kPlayerLogModule = "Players";
constexpr uint32_t kPlayerLogOutputs = LOG_TO_FILE | LOG_TO_MIRROR | LOG_TO_DEBUGGER;  // 26
constexpr uint32_t kPlayerLogPrefixes = LOG_PREFIX_TIME | LOG_PREFIX_THREAD;           // 3
constexpr uint32_t kPlayerLogLevels = 63;                                              // Startup … Error
constexpr int kPlayerLogKeepDays = 30;

}  // namespace player
