// What the download manager's tests share: temporary folders, waiting for a
// task's outcome, and the lines of the "download" log.
#pragma once

#include "LoopHttp.h"
#include "newdownloader/IManager.h"
#include "platform/Path.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace dltest {

constexpr int kWaitMs = 10000;  // an outcome that takes longer is a hang

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline bool exists(const std::string& path) { return plat::fileExists(path); }

// Bytes that differ at every position of a long run.
inline std::string pattern(size_t n, uint32_t seed = 7) {
    std::string s(n, '\0');
    for (auto& c : s) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 23);
    }
    return s;
}

struct TempFolder {
    std::string path = loophttp::makeTempFolder("dltest-");
    ~TempFolder() { loophttp::removeTree(path); }
    std::string operator/(const std::string& name) const { return path + "/" + name; }
};

// Polls until the task reports state 3 or 4 (reported once) and gives that
// record; state 0 when it did not come in time.
inline HttpDownloader::TaskInfo waitOutcome(HttpDownloader::IManager* m, const std::string& url,
                                            int timeoutMs = kWaitMs) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    HttpDownloader::TaskInfo info{};
    while (std::chrono::steady_clock::now() < until) {
        if (m->getTaskInfo(url, &info) &&
            (info.state == HttpDownloader::TS_FINISHDOWN || info.state == HttpDownloader::TS_FAILDOWN))
            return info;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return HttpDownloader::TaskInfo{};
}

// Polls until getTaskInfo shows `state`; false when it did not come in time.
inline bool waitState(HttpDownloader::IManager* m, const std::string& url, int state, int timeoutMs = kWaitMs) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    HttpDownloader::TaskInfo info{};
    while (std::chrono::steady_clock::now() < until) {
        if (m->getTaskInfo(url, &info) && info.state == state)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

template <class Pred>
bool waitUntil(Pred pred, int timeoutMs = kWaitMs) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < until) {
        if (pred())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return pred();
}

// Today's "download" log of programs in this build's bin folder.
inline std::string logPath() {
    std::string dir = plat::exePath();
    for (int up = 0; up < 3; ++up)
        dir.resize(dir.rfind('/'));
    const time_t now = time(nullptr);
    struct tm lt {};
    localtime_r(&now, &lt);
    char name[64];
    snprintf(name, sizeof name, "download(%04d-%02d-%02d).log", lt.tm_year + 1900, lt.tm_mon + 1, lt.tm_mday);
    return dir + "/Media/Karavo/UserData/log/" + name;
}

// Where this test's lines begin in today's log: earlier runs of the day
// wrote theirs before, and may have used the same ports.
inline std::streamoff& logMark() {
    static std::streamoff mark = 0;
    return mark;
}
inline void markLog() {
    std::ifstream in(logPath(), std::ios::binary | std::ios::ate);
    logMark() = in ? std::streamoff(in.tellg()) : 0;
}

// The log lines since markLog that contain `needle` (the lines of other
// test processes name other ports).
inline std::vector<std::string> logLines(const std::string& needle) {
    std::vector<std::string> lines;
    std::ifstream in(logPath(), std::ios::binary);
    in.seekg(logMark());
    for (std::string line; std::getline(in, line);)
        if (line.find(needle) != std::string::npos)
            lines.push_back(line);
    return lines;
}

}  // namespace dltest
