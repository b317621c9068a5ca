// The logger module: compiled into every deliverable that logs, each with its
// own state (logInstance), all of them sharing the process's log mirror.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

enum LogLevel : int {
    LOG_STARTUP = 1,
    LOG_SHUTDOWN = 2,
    LOG_INFO = 4,
    LOG_WARNING = 8,
    LOG_TRACE = 16,
    LOG_ERROR = 32,
    LOG_DEBUG = 64,
    LOG_RAW = 128,  // no prefixes, no line end added
};

enum LogOutput : uint32_t { LOG_TO_CONSOLE = 1, LOG_TO_FILE = 2, LOG_TO_MIRROR = 8, LOG_TO_DEBUGGER = 16 };
enum LogPrefix : uint32_t { LOG_PREFIX_TIME = 1, LOG_PREFIX_THREAD = 2, LOG_PREFIX_SOURCE = 4 };

struct LogState;  // defined in base/log/LogState.h

// Milliseconds since 1970-01-01 00:00 UTC; lines carry its local time.
using LogClock = std::function<int64_t()>;

// A state with the default settings: outputs file, mirror and debugger;
// prefixes time and thread; every level but Debug; files kept 7 days; the
// folder "Log" beside the program (created here) and the mirror named after
// the program.
LogState* logInit();
// Closes the file, releases the mirror and frees the state.
void logClose(LogState* state);
// The deliverable's own state, made on first use, kept until the process ends.
LogState* logInstance();

void logSetSource(LogState* state, const char* file, int line);
void logSetSource(const char* file, int line);  // on logInstance()
void logWriteV(LogState* state, int level, const char* format, va_list args);
void logWrite(LogState* state, int level, const char* format, ...) __attribute__((format(printf, 3, 4)));
void logInfo(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logPrint(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
const char* logLevelName(int level);

// The shared mirror of the last lines ("Global<name>.mem" and its event).
void logOpenMirror(LogState* state, const char* name);
void logCloseMirror(LogState* state);
void logWriteMirror(LogState* state, const char* text, int level);
// Clears the whole mirror block as a fresh open of it does, the mapping kept.
void logClearMirror(LogState* state);
// Closes the daily file and keeps the rest of the state; the next line opens
// the file again. Old files are pruned again only when that is another file
// (a new day, folder, module or keep time) than the one last opened.
void logCloseFile(LogState* state);

// Deletes the module's daily files older than `keepDays` days.
void logCleanup(LogState* state, int keepDays);
// Appends the names of the entries of `folder` that match `pattern`.
void logListFiles(const std::string& folder, const std::string& pattern, std::vector<std::string>& names);

// The owner's settings (module name, folder, outputs, prefixes, level mask,
// keep days, clock, daily file name).
void logSetModule(LogState* state, const std::string& name);
void logSetFolder(LogState* state, const std::string& folder);
void logSetOutputs(LogState* state, uint32_t outputs);
void logSetPrefixes(LogState* state, uint32_t prefixes);
void logSetLevelMask(LogState* state, uint32_t mask);
void logSetKeepDays(LogState* state, int days);
void logSetClock(LogState* state, LogClock clock);  // empty: the system clock
// The daily file's name after the module name: a printf format taking the
// year, the month and the day as unsigned values (default "(%04u-%02u-%02u).log").
void logSetDateFormat(LogState* state, const std::string& format);
// The daily file that could not be opened or written, with the reason;
// empty while every line of the current file went in.
std::string logFileFailure(LogState* state);

// Logs one line through the deliverable's logInstance with its source position.
#define LOG_AT(level, ...) \
    do { \
        logSetSource(__FILE__, __LINE__); \
        logPrint((level), __VA_ARGS__); \
    } while (0)
