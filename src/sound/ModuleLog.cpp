/*
 * Builds one log state on first use and sends the module's lines through it. A line whose level
 * passes the mask gets its source position, then its formatted text.
 */
#include "ModuleLog.h"

#include "base/log/LogState.h"

#include <cstdarg>

namespace sonmod {

namespace {

constexpr const char* kLogDateFormat = "%04u%02u%02u.log";
constexpr uint32_t kLogPrefixes = LOG_PREFIX_TIME | LOG_PREFIX_THREAD;
constexpr uint32_t kLogOutputs = LOG_TO_FILE | LOG_TO_MIRROR | LOG_TO_DEBUGGER;
// The mask is tested bit by bit in logLine: 63 has the bits 1, 2, 4, 8, 16 and 32, so 63 & 32
// passes and 63 & 64 gives 0.
constexpr uint32_t kLogLevels = 63;  // levels 1 to 32

LogState* makeLog() {
    LogState* st = logInit();
    logSetModule(st, kLogModuleName);
    logSetDateFormat(st, kLogDateFormat);
    logSetKeepDays(st, kLogKeepDays);
    logSetPrefixes(st, kLogPrefixes);
    logSetOutputs(st, kLogOutputs);
    logSetLevelMask(st, kLogLevels);
    logOpenMirror(st, kLogModuleName);
    return st;
}

}  // namespace

LogState* moduleLog() {
    // C++ runs this initialiser once, even when several threads log first together.
    static LogState* log = makeLog();
    return log;
}

void setLogOutputs(int outputs, int levelMask) {
    logSetOutputs(moduleLog(), static_cast<uint32_t>(outputs));
    logSetLevelMask(moduleLog(), static_cast<uint32_t>(levelMask));
}

void logLine(const char* file, int line, int level, const char* format, ...) {
    LogState* st = moduleLog();
    // A level the mask drops costs no more than this test.
    if ((static_cast<uint32_t>(level) & st->levelMask) == 0)
        return;
    logSetSource(st, file, line);
    va_list ap;
    va_start(ap, format);
    logWriteV(st, level, format, ap);
    va_end(ap);
}

}  // namespace sonmod
