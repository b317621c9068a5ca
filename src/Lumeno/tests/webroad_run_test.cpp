// The web side of the community as one user meets it (scripts/web.sh on
// this build): the loopback game servers, the web world (nginx for the
// files, the web services over https with the test authority the program is
// given in its configuration file, a server that cuts its answers) and the
// log server, with the real program, updater and log uploader. Each road
// ends on its summary; every step of it must be reached, and what the
// servers received is checked here as well.
#include "base/MD5.h"
#include "common/FrameMedia.h"
#include "startup_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

using namespace startup_test;

namespace {

// A program run's limit; the sanitizers' build is slower to start and end.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kRunLimitS = 240;
#else
constexpr int kRunLimitS = 120;
#endif
// A road runs the program three or four times, one run after the other.
constexpr int kRoadLimitS = 5 * kRunLimitS;

struct Road {
    std::string out;
    int status = -1;
    std::map<std::string, std::string> summary;
    std::string printed;

    std::string value(const std::string& key) const {
        auto it = summary.find(key);
        return it == summary.end() ? std::string() : it->second;
    }
    std::string file(const std::string& name) const { return readFile(out + "/" + name); }
};

// Runs scripts/web.sh with the road `name` into `out` and reads its summary.
Road run(const std::string& name, const std::string& out) {
    Road road;
    road.out = out;
    const std::string build = GetExeFolder() + "..";
    std::vector<std::string> env = {"WEB_BUILD=" + build, "WEB_OUT=" + out, "WEB_ROADS=" + name,
                                    "WEB_LIMIT=" + std::to_string(kRunLimitS)};
    // No display here, and the program's own settings only.
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "DISPLAY=", 8) != 0 && std::strncmp(*e, "WEB_", 4) != 0 &&
            std::strncmp(*e, "GUIKIT_", 7) != 0 && std::strncmp(*e, "LUMENO_", 7) != 0)
            env.push_back(*e);
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string shell = "/bin/bash", script = std::string(LUMENO_SOURCE_DIR) + "/scripts/web.sh";
    char* argv[] = {shell.data(), script.data(), nullptr};
    const std::string log = out + ".log";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    if (posix_spawn(&pid, shell.c_str(), &actions, nullptr, argv, envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    if (pid <= 0)
        return road;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(kRoadLimitS);
    int status = 0;
    for (;;) {
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            road.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            break;
        }
        if (std::chrono::steady_clock::now() > until) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    road.printed = readFile(log);
    std::istringstream lines(readFile(out + "/summary"));
    std::string line;
    while (std::getline(lines, line)) {
        const size_t eq = line.find('=');
        if (eq != std::string::npos)
            road.summary[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return road;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The lines of `text` that hold `part`.
int countOf(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++n;
    return n;
}

// The lines of `text` that start with `head` and end with `tail`.
int linesWith(const std::string& text, const std::string& head, const std::string& tail) {
    std::istringstream lines(text);
    int n = 0;
    for (std::string line; std::getline(lines, line);)
        n += line.rfind(head, 0) == 0 && line.size() >= tail.size() &&
             line.compare(line.size() - tail.size(), tail.size(), tail) == 0;
    return n;
}

TEST(WebRoad, TheUserUpdatesTheProgramAndMeetsPicturesShopResourcesAndTheLogUpload) {
    waitForUpdaterCopies();
    TempDir dir;
    const Road road = run("main", dir.path + "/main");
    ASSERT_EQ(road.status, 0) << road.printed;
    EXPECT_TRUE(road.value("failure").empty()) << road.printed;

    // What the web world was asked: the packages and their manifests once
    // each, the room picture, the shop's pictures and catalogues.
    const std::string web = road.file("web.out");
    for (const char* target : {"GET /update/2/core.zip ", "GET /update/2/core.xml ", "GET /update/2/media.zip ",
                               "GET /update/2/media.xml ", "GET /res/shop_2.zip ", "GET /rooms/501.png "})
        EXPECT_TRUE(contains(web, std::string("files ") + target)) << target << "\n" << web;
    EXPECT_EQ(countOf(web, "files GET /update/2/core.zip "), 1) << web;
    // The shop's first version query answered too late, the second in time;
    // the resource the untrusted server holds was never asked for.
    EXPECT_EQ(countOf(web, "web GET /version/10?v=1 waits 20000 ms"), 1) << web;
    EXPECT_EQ(linesWith(web, "web GET /version/10?v=1 answered ", " after 0 ms"), 1) << web;
    EXPECT_FALSE(contains(web, "untrusted GET")) << web;
    // The password change went out twice, over https, as digests only.
    CMD5 oldDigest, newDigest;
    oldDigest.feed(std::string("secret"));
    newDigest.feed(std::string("secret2"));
    EXPECT_EQ(countOf(web, "web POST /ModifyPwd [UserId=t2&OldPwd=" + oldDigest.hex() +
                               "&NewPwd=" + newDigest.hex() + "]"),
              2)
        << web;
    EXPECT_FALSE(contains(web, "secret2")) << web;
    // The cut pictures were asked for again, by ranges, and never came whole.
    EXPECT_TRUE(contains(web, "raw GET /cut/rooms/503.png (bytes=")) << web;

    // The game servers: the restarted program logged in with version 2, and
    // took the gift and the prop at their prices.
    const std::string servers = road.file("servers.out");
    EXPECT_TRUE(contains(servers, "version 2")) << servers;
    EXPECT_FALSE(contains(servers, "version 1")) << "the first run updates before it logs in\n" << servers;
    EXPECT_TRUE(contains(servers, "shop: gift 100001 x2 to 700002: gold 29800")) << servers;
    EXPECT_TRUE(contains(servers, "shop: prop 200001 x1: gold 29300")) << servers;

    // The log server kept the archive of today's module logs.
    const std::string entries = road.value("log_entries");
    EXPECT_TRUE(contains(entries, "umeno(")) << entries;
    EXPECT_TRUE(contains(entries, "etweave(")) << entries;
    EXPECT_GT(std::atoi(road.value("downloads").c_str()), 10) << road.printed;
}

TEST(WebRoad, ACutDownloadAndAKilledInstallLeaveTheOldProgramWorking) {
    waitForUpdaterCopies();
    TempDir dir;
    const Road road = run("broken", dir.path + "/broken");
    ASSERT_EQ(road.status, 0) << road.printed;
    EXPECT_TRUE(road.value("failure").empty()) << road.printed;
    const std::string web = road.file("web.out");
    // The cut package was asked for again from where it broke off.
    EXPECT_TRUE(contains(web, "raw GET /cut/update/3/media.zip cut after")) << web;
    EXPECT_TRUE(contains(web, "raw GET /cut/update/3/media.zip (bytes=")) << web;
    // After the killed install the program's next start found the journal
    // and undid it before it went on (its log says so first).
    const std::string before = road.file("broken-before.md5"), after = road.file("broken-again.md5");
    EXPECT_FALSE(before.empty());
    EXPECT_EQ(before, after);
    EXPECT_NE(before, road.file("broken-kill.md5")) << "the install was stopped after it had begun";
}

}  // namespace
