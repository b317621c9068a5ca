// Helpers of the start-up tests: temporary installation trees, files, and a
// logger that keeps its lines.
#pragma once

#include "support/RecordingLog.h"

#include "base/LogMgr.h"
#include "platform/Process.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace startup_test {

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void writeFile(const std::string& path, const std::string& text) {
    std::string dir = path.substr(0, path.find_last_of('/'));
    std::string cmd = "mkdir -p '" + dir + "'";
    if (std::system(cmd.c_str()) != 0)
        return;
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

inline std::string hexOf(const std::string& bytes, bool upper) {
    std::string out;
    for (unsigned char c : bytes) {
        for (int nibble : {c >> 4, c & 15}) {
            char d = static_cast<char>(nibble < 10 ? '0' + nibble : (upper ? 'A' : 'a') + nibble - 10);
            out += d;
        }
    }
    return out;
}

// A folder under /tmp, removed with everything in it at the end.
// The program does not start while an updater copy runs anywhere on the
// machine; one that an updater test started may still be ending. Waits up
// to 10 s for such copies to end.
inline void waitForUpdaterCopies() {
    auto copyRuns = [] {
        for (const std::string& name : plat::runningProgramNames())
            if (name.rfind("_Uplift", 0) == 0)
                return true;
        return false;
    };
    for (int i = 0; i < 1000 && copyRuns(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

class TempDir {
public:
    TempDir() {
        char name[] = "/tmp/lumeno-startup-XXXXXX";
        path = mkdtemp(name) ? name : "";
    }
    ~TempDir() {
        if (!path.empty()) {
            std::string cmd = "rm -rf '" + path + "'";
            if (std::system(cmd.c_str()) != 0) {
            }
        }
    }
    std::string path;
};

// An installation tree: program folder <root>/Program/Bin/, media root
// <root>/Media/Karavo with a Media.dog naming Config and UserData folders.
struct InstallTree {
    TempDir dir;
    std::string root = dir.path;
    std::string program = root + "/Program/Bin/";
    std::string media = root + "/Media/Karavo";
    std::string config = media + "/Config";
    std::string log = media + "/UserData/log";

    static std::string mediaXml() {
        return "<?xml version=\"1.0\"?><Media><Dir>"
               "<DirConfig Path=\"Config\"/><DirUserLog Path=\"UserData/log\"/>"
               "<DirUserConfig Path=\"UserData/config\"/><DirUserPhoto Path=\"UserData/photo\"/>"
               "<DirUserSong Path=\"UserData/song\"/><DirUserRecord Path=\"UserData/record\"/>"
               "</Dir><File><FileCfgConfig Name=\"config.xml\"/>"
               "<FileCfgConfigChange Name=\"config_change.xml\"/>"
               "<FileCfgNetConfig Name=\"netconfig.xml\"/></File></Media>";
    }

    explicit InstallTree(bool withMediaDog = true) {
        writeFile(program + ".keep", "");
        writeFile(config + "/.keep", "");
        if (withMediaDog)
            writeFile(media + "/Media.dog", hexOf(mediaXml(), true));
    }
    std::u16string programWide() const { return std::u16string(program.begin(), program.end()); }
};

using testsupport::RecordingLog;

}  // namespace startup_test
