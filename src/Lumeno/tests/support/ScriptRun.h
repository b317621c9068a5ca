// A script of the tree's scripts/ folder run by a test, as a user would run
// it: with bash, its settings first, then the test's environment without
// the variables the script or the program would read from it; its output
// into a log file; waited for with a limit; its summary (KEY=VALUE lines)
// read back.
#pragma once

#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace testsupport {

// What a road script leaves: where it wrote, how it ended, what it printed
// and its summary.
struct RoadResult {
    std::string out;
    int status = -1;
    std::map<std::string, std::string> summary;
    std::string printed;

    // A value of the summary, empty when it has none.
    std::string value(const std::string& key) const {
        auto it = summary.find(key);
        return it == summary.end() ? std::string() : it->second;
    }
};

class ScriptRun {
public:
    // Starts `script` with the `settings` ("NAME=value") and the test's
    // environment less every variable whose name starts with one of
    // `dropped`; standard input from /dev/null, standard output and error
    // into `log`.
    ScriptRun(const std::string& script, std::vector<std::string> settings,
              const std::vector<std::string>& dropped, const std::string& log)
        : log_(log) {
        for (char** e = environ; *e; ++e) {
            bool drop = false;
            for (const std::string& prefix : dropped)
                drop = drop || std::strncmp(*e, prefix.c_str(), prefix.size()) == 0;
            if (!drop)
                settings.push_back(*e);
        }
        std::vector<char*> envp;
        for (std::string& s : settings)
            envp.push_back(s.data());
        envp.push_back(nullptr);
        std::string shell = "/bin/bash", path = script;
        char* argv[] = {shell.data(), path.data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        if (posix_spawn(&pid_, shell.c_str(), &actions, nullptr, argv, envp.data()) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~ScriptRun() { finish(0); }
    ScriptRun(const ScriptRun&) = delete;
    ScriptRun& operator=(const ScriptRun&) = delete;

    bool started() const { return pid_ > 0; }
    // Waits up to `seconds` for the script to end (then ends it); its exit
    // code, or -1 when it did not end by itself.
    int finish(int seconds) {
        if (pid_ <= 0)
            return status_;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        int status = 0;
        for (;;) {
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                break;
            }
            if (std::chrono::steady_clock::now() > until) {
                // The script's own clean-up ends what it started.
                ::kill(pid_, SIGTERM);
                std::this_thread::sleep_for(std::chrono::seconds(2));
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        pid_ = -1;
        return status_;
    }
    // What the script printed.
    std::string printed() const { return read(log_); }

    // The KEY=VALUE lines of a summary file.
    static std::map<std::string, std::string> summary(const std::string& path) {
        std::map<std::string, std::string> values;
        std::istringstream lines(read(path));
        std::string line;
        while (std::getline(lines, line)) {
            const size_t eq = line.find('=');
            if (eq != std::string::npos)
                values[line.substr(0, eq)] = line.substr(eq + 1);
        }
        return values;
    }

private:
    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::string log_;
    pid_t pid_ = -1;
    int status_ = -1;
};

}  // namespace testsupport
