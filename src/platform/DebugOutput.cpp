#include "platform/DebugOutput.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace plat {

namespace {

bool traced() {
    static const bool yes = [] {
        std::FILE* f = std::fopen("/proc/self/status", "r");
        if (!f)
            return false;
        char line[256];
        bool found = false;
        while (std::fgets(line, sizeof line, f)) {
            if (std::strncmp(line, "TracerPid:", 10) == 0) {
                found = std::atoi(line + 10) != 0;
                break;
            }
        }
        std::fclose(f);
        return found;
    }();
    return yes;
}

std::atomic<DebugOutputTap> g_tap{nullptr};

}  // namespace

void setDebugOutputTap(DebugOutputTap tap) { g_tap.store(tap); }

void debugOutput(const char* text) {
    if (!text)
        return;
    if (DebugOutputTap tap = g_tap.load())
        tap(text);
    if (traced())
        std::fputs(text, stderr);
}

void debugPrintf(const char* format, ...) {
    DebugOutputTap tap = g_tap.load();
    if (!tap && !traced())
        return;
    char buf[1024];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    if (tap)
        tap(buf);
    if (traced())
        std::fputs(buf, stderr);
}

}  // namespace plat
