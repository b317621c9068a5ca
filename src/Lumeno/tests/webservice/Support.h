// What the web-service tests share: a temporary folder, files in it, a
// bounded wait for a worker, and the tests' own certificate authority.
#pragma once

#include "LoopHttp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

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

inline void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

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
