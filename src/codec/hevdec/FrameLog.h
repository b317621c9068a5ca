// The frame log "Log/H265DecLog.txt", one file per process shared by every
// handle: opened by each Create, closed with the last Destroy.
//
// Thread contract: every member takes the log's own lock, so handles on
// different threads may log at once.
#pragma once

namespace hevdec {

class FrameLog {
public:
    void open();
    void close();
    // Writes one formatted line and flushes it; nothing when the file is not open.
    void print(const char* format, ...) __attribute__((format(printf, 2, 3)));
};

FrameLog& frameLog();

}  // namespace hevdec
