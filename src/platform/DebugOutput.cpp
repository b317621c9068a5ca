#include "platform/DebugOutput.h"

#include "platform/Process.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace plat {

namespace {

bool traced() {
    static const bool yes = debuggerAttached();
    return yes;
}

std::atomic<DebugOutputTap> g_tap{nullptr};

}  // namespace

bool debuggerAttached() {
    std::string tracer;
    return procFileField("/proc/self/status", "TracerPid:", &tracer) && std::atoi(tracer.c_str()) != 0;
}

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
