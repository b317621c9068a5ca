// The logger module: compiled into every deliverable that logs, each with its
// own state (logInstance), all of them sharing the process's log mirror.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>

enum LogLevel : int {
    LOG_STARTUP = 1,
    LOG_SHUTDOWN = 2,
    LOG_INFO = 4,
    LOG_WARNING = 8,
    LOG_TRACE = 16,
    LOG_ERROR = 32,
    LOG_DEBUG = 64,
    LOG_RAW = 128,
};

enum LogOutput : uint32_t { LOG_TO_CONSOLE = 1, LOG_TO_FILE = 2, LOG_TO_MIRROR = 8, LOG_TO_DEBUGGER = 16 };
enum LogPrefix : uint32_t { LOG_PREFIX_TIME = 1, LOG_PREFIX_THREAD = 2, LOG_PREFIX_SOURCE = 4 };

struct LogState;  // defined in base/log/LogState.h

LogState* logInit();
void logClose(LogState* state);
LogState* logInstance();

void logSetSource(LogState* state, const char* file, int line);
void logSetSource(const char* file, int line);  // on logInstance()
void logWriteV(LogState* state, int level, const char* format, va_list args);
void logInfo(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logPrint(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
const char* logLevelName(int level);

// The owner's settings (module name, folder, outputs, prefixes, level mask,
// keep days).
void logSetModule(LogState* state, const std::string& name);
void logSetFolder(LogState* state, const std::string& folder);
void logSetOutputs(LogState* state, uint32_t outputs);
void logSetPrefixes(LogState* state, uint32_t prefixes);
void logSetLevelMask(LogState* state, uint32_t mask);
void logSetKeepDays(LogState* state, int days);

// Logs one line through the deliverable's logInstance with its source position.
#define LOG_AT(level, ...)                        \
    do {                                          \
        logSetSource(__FILE__, __LINE__);         \
        logPrint((level), __VA_ARGS__);           \
    } while (0)
