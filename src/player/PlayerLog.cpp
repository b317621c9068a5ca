#include "PlayerLog.h"
#include "Config.h"

#include "base/log/LogState.h"
#include "platform/Path.h"

#include <atomic>
#include <cstdarg>
#include <mutex>

namespace player {

namespace {

std::mutex g_logLock;
LogState* g_log = nullptr;
// A log closed by its player is kept for the next one: its file is closed,
// its mirror stays mapped and is cleared when the next line opens the log
// again, as a newly made log clears it; the old files were pruned for the
// day's file already. Settings changed meanwhile make the log anew.
bool g_parked = false;
bool g_settingsChanged = false;
std::string g_folder;  // tests
LogClock g_clock;
std::atomic<bool> g_muted{false};

LogState* makeLog() {
    auto* st = new LogState;
    std::string folder = g_folder;
    if (folder.empty())
        folder = programFolder() + "/Log";
    plat::makeFolder(folder);
    st->folder = folder;
    st->moduleName = kPlayerLogModule;
    st->outputs = kPlayerLogOutputs;
    st->prefixes = kPlayerLogPrefixes;
    st->levelMask = kPlayerLogLevels;
    st->keepDays = kPlayerLogKeepDays;
    st->dateFormat = "%04u%02u%02u.log";
    st->caseFoldFileNames = true;
    st->clock = g_clock;
    logOpenMirror(st, kPlayerLogModule);
    return st;
}

}  // namespace

void playerLog(const char* file, int line, int level, const char* format, ...) {
    if ((static_cast<uint32_t>(level) & kPlayerLogLevels) == 0 || g_muted)
        return;
    std::lock_guard<std::mutex> g(g_logLock);
    if (!g_log) {
        g_log = makeLog();
    } else if (g_parked) {
        plat::makeFolder(g_log->folder);
        if (g_log->mirror.header)
            logClearMirror(g_log);
        else
            logOpenMirror(g_log, kPlayerLogModule);  // not to be had last time
        g_parked = false;
    }
    logSetSource(g_log, file, line);
    va_list ap;
    va_start(ap, format);
    logWriteV(g_log, level, format, ap);
    va_end(ap);
}

void playerLogClose() {
    std::lock_guard<std::mutex> g(g_logLock);
    if (g_log && !g_settingsChanged) {
        logCloseFile(g_log);
        g_parked = true;
        return;
    }
    logClose(g_log);
    g_log = nullptr;
    g_parked = false;
    g_settingsChanged = false;
}

void playerLogMute(bool mute) { g_muted = mute; }

void playerLogConfigure(const std::string& folder, LogClock clock) {
    std::lock_guard<std::mutex> g(g_logLock);
    g_folder = folder;
    g_clock = std::move(clock);
    if (g_parked) {
        logClose(g_log);
        g_log = nullptr;
        g_parked = false;
    }
    g_settingsChanged = g_log != nullptr;
}

}  // namespace player
