/*
 * Writes printf-style lines to a daily log file. One mutex-guarded state, built on first use,
 * holds the chosen folder and the open file. The path is worked out again from the local time for
 * each line, and the file is reopened when that path differs from the last one.
 */
#include "Log.h"

#include "platform/Path.h"

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace avlink {

namespace {

struct LogState {
    std::mutex m;
    std::string folder;  // empty: beside the program
    std::string path;    // of the open file
    std::FILE* file = nullptr;

    ~LogState() {
        if (file)
            std::fclose(file);
    }
};

LogState& state() {
    static LogState s;
    return s;
}

// "a/b/c" gives "a/b"; a bare "c" gives ".".
std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

std::string pathFor(const std::string& folder, const std::tm& day) {
    char name[64];
    // tm counts years from 1900 and months from 0, so tm_mon 2 is written as 03.
    std::snprintf(name, sizeof name, "/Avlink%04d%02d%02d.log", day.tm_year + 1900, day.tm_mon + 1, day.tm_mday);
    return (folder.empty() ? folderOf(plat::exePath()) + "/Log" : folder) + name;
}

std::tm localNow(long* ms) {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    std::tm tm{};
    localtime_r(&ts.tv_sec, &tm);
    *ms = ts.tv_nsec / 1000000;
    return tm;
}

}  // namespace

void logLine(const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    // Text beyond 1023 characters is cut off. Formatting and reading the clock come before the
    // lock, so lines of two threads may stand slightly out of time order.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    long ms = 0;
    const std::tm now = localNow(&ms);
    LogState& s = state();
    std::lock_guard<std::mutex> g(s.m);
    const std::string path = pathFor(s.folder, now);
    // Covers both a new day and a changed folder. The path is kept even if the open fails, so
    // lines are dropped until the path changes again.
    if (path != s.path) {
        if (s.file)
            std::fclose(s.file);
        plat::makeFolder(folderOf(path));
        s.file = std::fopen(path.c_str(), "a");
        s.path = path;
    }
    if (!s.file)
        return;
    std::fprintf(s.file, "[%02d:%02d:%02d.%03ld] %s\n", now.tm_hour, now.tm_min, now.tm_sec, ms, text);
    std::fflush(s.file);
}

void setLogFolder(const std::string& folder) {
    LogState& s = state();
    std::lock_guard<std::mutex> g(s.m);
    s.folder = folder;
}

std::string logFile() {
    long ms = 0;
    const std::tm now = localNow(&ms);
    LogState& s = state();
    // Only computes the name; the file need not exist yet.
    std::lock_guard<std::mutex> g(s.m);
    return pathFor(s.folder, now);
}

std::string moduleFolder() {
    Dl_info info{};
    // A shared library's own file; linked into a program, the program's.
    if (::dladdr(reinterpret_cast<void*>(&moduleFolder), &info) && info.dli_fname &&
        std::string(info.dli_fname).find(".so") != std::string::npos &&
        std::string(info.dli_fname).find('/') != std::string::npos)
        return folderOf(info.dli_fname);
    return folderOf(plat::exePath());
}

}  // namespace avlink
