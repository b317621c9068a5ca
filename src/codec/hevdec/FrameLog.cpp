// The shared frame log.
#include "codec/hevdec/FrameLog.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace hevdec {

namespace {

constexpr const char* kLogPath = "Log/H265DecLog.txt";

std::mutex gLock;
FILE* gFile = nullptr;
int gUsers = 0;

}  // namespace

void FrameLog::open() {
    std::lock_guard<std::mutex> lock(gLock);
    // The count rises even when fopen fails, for instance because the Log directory is missing.
    // Later opens then do not retry until the count is back at zero, and print writes nothing
    // meanwhile.
    if (gUsers++ == 0)
        gFile = std::fopen(kLogPath, "a+");  // append, text
}

void FrameLog::close() {
    std::lock_guard<std::mutex> lock(gLock);
    // An unmatched close is ignored, so the count cannot go below zero.
    if (gUsers == 0)
        return;
    if (--gUsers == 0 && gFile) {
        std::fclose(gFile);
        gFile = nullptr;
    }
}

void FrameLog::print(const char* format, ...) {
    std::lock_guard<std::mutex> lock(gLock);
    if (!gFile)
        return;
    va_list args;
    va_start(args, format);
    std::vfprintf(gFile, format, args);
    va_end(args);
    std::fflush(gFile);
}

FrameLog& frameLog() {
    static FrameLog log;
    return log;
}

}  // namespace hevdec
