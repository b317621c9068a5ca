// The tests' one recording logger: while it lives it is the program's logger
// (g_pLogMgr_lm; the one before comes back after), and it keeps each line
// the program logs, tag and message without the line end.
#pragma once

#include "base/LogMgr.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

namespace testsupport {

class RecordingLog : public ILogMgr {
public:
    RecordingLog() : previous_(g_pLogMgr_lm) { g_pLogMgr_lm = this; }
    ~RecordingLog() {
        if (g_pLogMgr_lm == this)
            g_pLogMgr_lm = previous_;
    }
    RecordingLog(const RecordingLog&) = delete;
    RecordingLog& operator=(const RecordingLog&) = delete;

    void init(const char*, const char*) override {}
    // A line starts at its source position and ends with its line end.
    ILogMgr& at(const char*, int) override {
        lines.emplace_back();
        open_ = true;
        return *this;
    }
    ILogMgr& writeString(const std::string& text) override {
        if (text == "\n" || text == "\r\n") {
            open_ = false;
        } else {
            if (!open_)
                at(nullptr, 0);
            lines.back() += text;
        }
        return *this;
    }
    ILogMgr& writeFloat(float value) override { return writeString(std::to_string(value)); }
    ILogMgr& writeInt(int value) override { return writeString(std::to_string(value)); }
    void printf(const char* format, ...) override {
        char buffer[512];
        va_list args;
        va_start(args, format);
        std::vsnprintf(buffer, sizeof buffer, format, args);
        va_end(args);
        writeString(buffer);
    }

    // A line that holds `part`; a line that is `line` exactly.
    bool has(const std::string& part) const { return count(part) > 0; }
    bool hasLine(const std::string& line) const {
        for (const std::string& l : lines)
            if (l == line)
                return true;
        return false;
    }
    // How many lines hold `part`.
    int count(const std::string& part) const {
        int n = 0;
        for (const std::string& l : lines)
            n += l.find(part) != std::string::npos;
        return n;
    }

    std::vector<std::string> lines;

private:
    ILogMgr* previous_;
    bool open_ = false;
};

}  // namespace testsupport
