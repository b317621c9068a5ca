// The short song the engine tests sing, and helpers to feed and wait for an
// instance of the engine inside the test program.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "SungTake.h"

namespace lyriscotest {

// Two sentences of four syllables, a male singer's range.
inline lyrictake::Song ShortSong() {
    return {
        {{"ni", 1.0, 1.5, 52}, {"hao", 1.5, 2.0, 54}, {"peng", 2.0, 2.5, 55}, {"you", 2.5, 3.2, 54}},
        {{"wo", 4.0, 4.5, 55}, {"men", 4.5, 5.0, 57}, {"chang", 5.0, 5.5, 59}, {"ge", 5.5, 6.3, 55}},
    };
}

// The syllables of a wrong lyric, one per note.
inline std::vector<std::string> WrongLyric() { return {"sha", "bu", "ke", "lai", "qu", "zou", "tie", "mu"}; }

// Waits up to `ms` for `done`, looking every millisecond.
inline bool WaitFor(const std::function<bool()>& done, int ms = 20000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

struct TempDir {
    std::string path;
    TempDir() {
        char tmpl[] = "/tmp/lyrisco_test_XXXXXX";
        path = mkdtemp(tmpl);
    }
    ~TempDir() { std::system(("rm -rf '" + path + "'").c_str()); }
};

}  // namespace lyriscotest
