/*
 * Formats log lines and hands them to the installed sink, or to standard error when there is none.
 * The line buffers are local and the shared sink state is atomic.
 */
#include "renderer/Log.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace glimmer {
namespace {

constexpr size_t kLineMax = 1024;  // 1023 characters and the terminator

std::atomic<LogSink> g_sink{nullptr};
std::atomic<void*> g_user{nullptr};

void emit(const char* line) {
    if (LogSink sink = g_sink.load(std::memory_order_acquire))
        sink(line, g_user.load(std::memory_order_relaxed));
    else
        std::fputs(line, stderr);
}

}  // namespace

void setLogSink(LogSink sink, void* user) {
    // Stored before the sink: the release below pairs with the acquire in emit, so a thread that
    // sees the new sink also sees its user.
    g_user.store(user, std::memory_order_relaxed);
    g_sink.store(sink, std::memory_order_release);
}

void log(const char* format, ...) {
    char message[kLineMax];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    // The message is cut at 1024 - 32 = 992 characters, so the prefix and the closing still fit.
    char line[kLineMax];
    // The message keeps room for the wrapping; the line is cut at its end.
    std::snprintf(line, sizeof line, "[Glimmer][%d][%.*s].\r\n", static_cast<int>(::syscall(SYS_gettid)),
                  static_cast<int>(kLineMax - 32), message);
    emit(line);
}

void logRaw(const char* text) { emit(text); }

void logRawf(const char* format, ...) {
    char line[kLineMax];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    emit(line);
}

}  // namespace glimmer
