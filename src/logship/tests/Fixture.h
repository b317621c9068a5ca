// What the log uploader's tests share: temporary folders, files, a fixed
// clock, running a program with its output captured, and reading archives
// with the system's unzip.
#pragma once

#include "LogServer.h"
#include "logship/Logship.h"
#include "platform/Path.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace lstest {

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void writeFile(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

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
    std::string path;
    TempFolder() {
        char name[] = "/tmp/logship-test-XXXXXX";
        if (mkdtemp(name))
            path = name;
    }
    ~TempFolder() {
        std::error_code e;
        std::filesystem::remove_all(path, e);
    }
    std::string operator/(const std::string& name) const { return path + "/" + name; }
};

// Every name below `folder`, relative to it, sorted.
inline std::vector<std::string> tree(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code e;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, e);
         !e && it != std::filesystem::recursive_directory_iterator(); it.increment(e))
        names.push_back(it->path().lexically_relative(folder).string());
    std::sort(names.begin(), names.end());
    return names;
}

// A local time as the injected clock gives it.
inline std::time_t localTime(int year, int month, int day, int hour, int minute, int second) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

// Noon UTC of a date: a last-write time whose file-system date is that date.
inline std::time_t utcNoon(int year, int month, int day) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = 12;
    return timegm(&tm);
}

inline void setModified(const std::string& path, std::time_t t) {
    timespec times[2] = {{t, 0}, {t, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// The printed lines of an in-process run, collected in a temporary file.
struct Output {
    std::FILE* file = std::tmpfile();
    ~Output() { std::fclose(file); }
    std::string text() {
        std::fflush(file);
        std::rewind(file);
        std::string all;
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            all.append(buffer, n);
        return all;
    }
};

// Settings of an in-process run: a fixed clock, the given temporary folder,
// output into `out`.
inline logship::Settings settings(const std::string& tempFolder, std::time_t now, std::FILE* out) {
    logship::Settings s;
    s.now = [now] { return now; };
    s.tempFolder = tempFolder;
    s.out = out;
    return s;
}

// A port on 127.0.0.1 that nothing listens on.
inline uint16_t closedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
    ::close(fd);
    return ntohs(a.sin_port);
}

struct Run {
    int exitCode = -1;  // -1: did not start or did not exit normally
    std::string out;
};

// Runs a program with extra environment settings; its standard output is captured.
inline Run runProgram(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env = {}) {
    Run run;
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::vector<std::string> envText;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (!env.count(entry.substr(0, entry.find('='))))
            envText.push_back(entry);
    }
    for (const auto& [k, v] : env)
        envText.push_back(k + "=" + v);
    std::vector<char*> args, envp;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const auto& e : envText)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (rc == 0) {
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
            if (n > 0)
                run.out.append(buffer, size_t(n));
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (WIFEXITED(status))
            run.exitCode = WEXITSTATUS(status);
    }
    ::close(pipeFds[0]);
    return run;
}

inline std::string programFolder() {
    const std::string self = plat::exePath();
    return self.substr(0, self.rfind('/'));
}

// The archive's entry names, in archive order (unzip -Z1).
inline std::vector<std::string> archiveEntries(const std::string& archive) {
    std::istringstream lines(runProgram({"/usr/bin/unzip", "-Z1", archive}).out);
    std::vector<std::string> names;
    for (std::string line; std::getline(lines, line);)
        names.push_back(line);
    return names;
}

// One entry's bytes (unzip -p), and the archive's verbose listing (unzip -v).
inline std::string archiveEntry(const std::string& archive, const std::string& name) {
    return runProgram({"/usr/bin/unzip", "-p", archive, name}).out;
}
inline Run archiveTest(const std::string& archive) { return runProgram({"/usr/bin/unzip", "-tq", archive}); }
inline std::string archiveListing(const std::string& archive) {
    return runProgram({"/usr/bin/unzip", "-v", archive}).out;
}

}  // namespace lstest
