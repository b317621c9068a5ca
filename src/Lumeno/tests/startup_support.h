// Helpers of the start-up tests: temporary installation trees, files, and a
// logger that keeps its lines.
#pragma once

#include "support/RecordingLog.h"

#include "base/LogMgr.h"
#include "platform/Process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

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
// The program does not start while its own installation's updater copy is
// at work; one that an earlier run started in a shared tree (the build's
// installation tree) may still be ending. Waits up to 10 s for every process
// named so to end.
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

#ifdef LUMENO_SOURCE_DIR
// Starts one of the project's scripts (bash, from the source tree's
// scripts/) with `arguments`, its output into `log`: with the settings of
// `settings`, and the test's own environment but those whose names start
// with one of `dropped`. The process id, -1 when it did not start.
inline pid_t startScript(const std::string& script, const std::vector<std::string>& arguments,
                         std::vector<std::string> settings, const std::vector<std::string>& dropped,
                         const std::string& log) {
    for (char** e = environ; *e; ++e) {
        bool keep = true;
        for (const std::string& d : dropped)
            keep = keep && std::strncmp(*e, d.c_str(), d.size()) != 0;
        if (keep)
            settings.push_back(*e);
    }
    std::vector<char*> envp;
    for (std::string& e : settings)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string shell = "/bin/bash", path = std::string(LUMENO_SOURCE_DIR) + "/scripts/" + script;
    std::vector<std::string> words = arguments;
    std::vector<char*> argv = {shell.data(), path.data()};
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    if (posix_spawn(&pid, shell.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Waits at most `seconds` for the script to end (it is killed then); its
// exit status, -1 when it did not end by itself.
inline int waitScript(pid_t pid, int seconds) {
    if (pid <= 0)
        return -1;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    for (;;) {
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (std::chrono::steady_clock::now() > until) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}
#endif

}  // namespace startup_test
