// What the web-service tests share: a temporary folder, files in it, a
// bounded wait for a worker, a logger that workers may write to, and the
// tests' own certificate authority.
#pragma once

#include "LoopHttp.h"
#include "base/LogMgr.h"
#include "base/MD5.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace websupport {

// A fresh folder for one test, removed with it.
class TempFolder {
public:
    TempFolder() : path_(loophttp::makeTempFolder("webservice_")) {}
    ~TempFolder() { loophttp::removeTree(path_); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Writes `bytes` as the whole file at `path`, its folders made first.
inline void writeFile(const std::string& path, const std::string& bytes) {
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0) {
        std::error_code ignored;
        std::filesystem::create_directories(path.substr(0, slash), ignored);
    }
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The MD5 of `bytes` in lower-case hexadecimal.
inline std::string md5Hex(const std::string& bytes) {
    CMD5 md5;
    md5.feed(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    return md5.hex();
}

// A recording logger that worker threads may write to: while it lives it is
// the program's logger; each thread's chain becomes one line, tag and message
// without the line end, kept in the order the lines ended.
class SharedLog : public ILogMgr {
public:
    SharedLog() : previous_(g_pLogMgr_lm) { g_pLogMgr_lm = this; }
    ~SharedLog() {
        if (g_pLogMgr_lm == this)
            g_pLogMgr_lm = previous_;
    }
    SharedLog(const SharedLog&) = delete;
    SharedLog& operator=(const SharedLog&) = delete;

    void init(const char*, const char*) override {}
    ILogMgr& at(const char*, int) override {
        std::lock_guard<std::mutex> g(lock_);
        open_[std::this_thread::get_id()].clear();
        return *this;
    }
    ILogMgr& writeString(const std::string& text) override {
        std::lock_guard<std::mutex> g(lock_);
        std::string& line = open_[std::this_thread::get_id()];
        if (text == "\n" || text == "\r\n") {
            lines_.push_back(line);
            line.clear();
        } else {
            line += text;
        }
        return *this;
    }
    ILogMgr& writeFloat(float value) override { return writeString(std::to_string(value)); }
    ILogMgr& writeInt(int value) override { return writeString(std::to_string(value)); }
    void printf(const char*, ...) override {}

    // How many lines hold `part`.
    int count(const std::string& part) const {
        std::lock_guard<std::mutex> g(lock_);
        int n = 0;
        for (const std::string& l : lines_)
            n += l.find(part) != std::string::npos;
        return n;
    }
    std::vector<std::string> lines() const {
        std::lock_guard<std::mutex> g(lock_);
        return lines_;
    }

private:
    ILogMgr* previous_;
    mutable std::mutex lock_;
    std::map<std::thread::id, std::string> open_;
    std::vector<std::string> lines_;
};

// `size` bytes of every value, CR, LF and NUL among them.
inline std::string binaryBytes(size_t size) {
    std::string bytes(size, '\0');
    uint32_t x = 2463534242u;
    for (char& c : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = static_cast<char>(x);
    }
    return bytes;
}

// Polls `done` until it holds or `ms` milliseconds have passed.
inline bool waitUntil(const std::function<bool()>& done, int ms = 5000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The certificates of this test program, made once.
inline const loophttp::TestCertificates& certificates() {
    static TempFolder folder;
    static loophttp::TestCertificates made;
    static const bool ok = made.make(folder.path());
    EXPECT_TRUE(ok) << "openssl could not make the test certificates";
    return made;
}

// The names of a request's headers, sorted.
inline std::vector<std::string> headerNames(const loophttp::Request& r) {
    std::vector<std::string> names;
    for (const auto& h : r.headers)
        names.push_back(h.first);
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace websupport
