// The two libraries as their hosts load them, against nginx and the
// scripted server; one test kills a host program mid-download.
#include "Fixture.h"
#include "newdownloader/FileMD5.h"
#include "platform/Library.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <thread>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Handed to posix_spawn below so that the child runs with this process's environment.
extern char** environ;

using namespace HttpDownloader;
using loophttp::Request;
using loophttp::Script;

namespace {

// Opens one library by name and looks up its two exported functions. When the library doesn't
// open, both pointers stay null, so tests assert on them before calling and print the library's
// own error text.
struct Loaded {
    plat::Library lib;
    CreateDownloadMgrFn create = nullptr;
    DestroyDownloadMgrFn destroy = nullptr;

    explicit Loaded(const char* name) {
        if (lib.open(name)) {
            create = lib.function<CreateDownloadMgrFn>(kCreateDownloadMgrName);
            destroy = lib.function<DestroyDownloadMgrFn>(kDestroyDownloadMgrName);
        }
    }
};

// Walks the count through its edges: destroy at 0 does nothing, two creates return one manager,
// the first destroy leaves it usable, the second ends it, and a surplus destroy must not push the
// count below 0, or the next create would not yield a usable manager.
TEST(Libraries, EachKeepsOneCountedManager) {
    for (const char* name : {"downloader", "Fetchkit"}) {
        Loaded l(name);
        ASSERT_TRUE(l.create && l.destroy) << name << ": " << l.lib.error();
        l.destroy();  // without a manager: nothing
        IManager* first = l.create();
        ASSERT_NE(first, nullptr) << name;
        EXPECT_EQ(l.create(), first) << name;
        l.destroy();
        char buf[8];
        EXPECT_TRUE(first->createTask("test2", buf, 8, 0)) << name;  // still alive
        first->cancelTask("test2");
        l.destroy();
        l.destroy();  // more often than created: nothing
        IManager* fresh = l.create();
        // Only non-null is checked here, because a new manager may well get the address of the one
        // just freed.
        ASSERT_NE(fresh, nullptr) << name;
        l.destroy();
    }
    // The two libraries do not share their manager.
    Loaded a("downloader"), b("Fetchkit");
    IManager* ma = a.create();
    IManager* mb = b.create();
    // Both managers are alive at this point, so different addresses do prove that they are
    // different objects.
    EXPECT_NE(ma, mb);
    b.destroy();
    a.destroy();
}

// Hosts create and destroy the manager from any thread: the count and the
// one manager stay whole under the library's lock.
TEST(Libraries, CreateAndDestroyFromManyThreadsAtOnce) {
    Loaded l("downloader");
    ASSERT_TRUE(l.create && l.destroy) << l.lib.error();
    std::atomic<int> failures{0};
    std::vector<std::thread> hosts;
    for (int t = 0; t < 8; ++t)
        hosts.emplace_back([&, t] {
            char buf[8];
            // Each thread has its own URL. The threads share one manager, and a URL that is
            // already registered would be refused and counted as a failure.
            const std::string url = "host" + std::to_string(t);
            for (int i = 0; i < 50; ++i) {
                IManager* m = l.create();
                if (!m || !m->createTask(url, buf, 8, 0))
                    ++failures;
                else
                    m->cancelTask(url);
                // Runs after a failed createTask too, so that each of the 400 creates (8 threads,
                // 50 rounds) has its destroy.
                l.destroy();
            }
        });
    for (std::thread& h : hosts)
        h.join();
    EXPECT_EQ(failures.load(), 0);
    // Every reference given back: the next create makes a fresh manager.
    IManager* fresh = l.create();
    ASSERT_NE(fresh, nullptr);
    l.destroy();
}

// Serves a 3 MiB file from `root` through a real nginx and downloads it into `out`, a separate
// folder, so that results and temporary files never land among the served ones.
class NginxTest : public ::testing::Test {
protected:
    void SetUp() override {
        body = dltest::pattern(3 << 20);
        dltest::writeFile(root / "pkg.bin", body);
        md5 = getFileMD5(root / "pkg.bin");
        std::string error;
        ASSERT_TRUE(nginx.start(&error)) << error;
        ASSERT_TRUE(lib.create) << lib.lib.error();
        m = lib.create();
        ASSERT_NE(m, nullptr);
    }
    void TearDown() override {
        // TearDown also runs when an assertion in SetUp failed, and then there may be no manager
        // to give back.
        if (m)
            lib.destroy();
    }

    // The order of declaration matters: nginx is constructed from root.path, so the folder has to
    // exist before it and goes away after it.
    dltest::TempFolder root, out;
    loophttp::Nginx nginx{root.path};
    Loaded lib{"Fetchkit"};
    IManager* m = nullptr;
    std::string body, md5;
};

TEST_F(NginxTest, FilesArriveWholeAndResumed) {
    const std::string url = nginx.url("/pkg.bin");
    const std::string whole = out / "whole/pkg.bin";
    ASSERT_TRUE(m->createTask(url, whole, md5, 0, false));
    const TaskInfo info = dltest::waitOutcome(m, url);
    EXPECT_EQ(info.state, TS_FINISHDOWN);
    EXPECT_EQ(info.totalBytes, static_cast<int>(body.size()));
    EXPECT_EQ(dltest::readFile(whole), body);

    // An earlier run left the first half.
    const std::string resumed = out / "pkg.bin";
    const size_t half = body.size() / 2;
    // The temporary file is named after the target plus "." and the MD5. Half of 3145728 bytes is
    // 1572864, so the next request must ask for "bytes=1572864-". The same URL can be registered
    // again because waitOutcome has already collected the first outcome.
    dltest::writeFile(resumed + "." + md5, body.substr(0, half));
    ASSERT_TRUE(m->createTask(url, resumed, md5, 0, false));
    const TaskInfo again = dltest::waitOutcome(m, url);
    EXPECT_EQ(again.state, TS_FINISHDOWN);
    EXPECT_EQ(again.totalBytes, static_cast<int>(body.size()));
    EXPECT_EQ(dltest::readFile(resumed), body);
    EXPECT_FALSE(dltest::exists(resumed + "." + md5));

    // The log columns are request, Range header, status and body bytes. The 206 with only the
    // second half proves that the stored half was used and not fetched again.
    const std::vector<std::string> lines = nginx.accessLines(2);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "GET /pkg.bin HTTP/1.1\t-\t200\t" + std::to_string(body.size()));
    EXPECT_EQ(lines[1], "GET /pkg.bin HTTP/1.1\tbytes=" + std::to_string(half) + "-\t206\t" +
                            std::to_string(body.size() - half));
}

// A 404 is retried like other errors: one request and three retries, and no target file is left
// behind.
TEST_F(NginxTest, MissingFileFailsAfterFourAttempts) {
    const std::string url = nginx.url("/none.bin");
    ASSERT_TRUE(m->createTask(url, out / "none.bin", "", 0, false));
    EXPECT_EQ(dltest::waitOutcome(m, url).state, TS_FAILDOWN);
    EXPECT_EQ(nginx.accessLines(4).size(), 4u);
    EXPECT_FALSE(dltest::exists(out / "none.bin"));
}

std::string childProgram() {
    std::string exe = plat::exePath();
    // The child program is expected in the same folder as this test's executable, whatever the
    // current directory is.
    return exe.substr(0, exe.rfind('/')) + "/newdownloader_child";
}

TEST(KilledHost, ANewRunResumesFromTheTemporaryFile) {
    const std::string body = dltest::pattern(1 << 20);
    dltest::TempFolder dir;
    dltest::writeFile(dir / "ref", body);
    const std::string md5 = getFileMD5(dir / "ref");
    loophttp::RawServer server;
    ASSERT_TRUE(server.start());
    // The first run gets a third of the file and then nothing more.
    server.on("/big", [&](const Request& r) {
        // Without a Range the header promises the full 1048576 bytes but only 349525 follow, which
        // leaves the child waiting. The second run sends a Range and gets the rest as a 206.
        const std::string range = r.header("Range");
        if (range.empty())
            return Script()
                .send(Script::response(200, "", {{"Content-Length", std::to_string(body.size())}}, false))
                .send(body.substr(0, body.size() / 3))
                .stall();
        // Skips the 6 characters of "bytes="; stoul then stops at the dash, so "bytes=349525-"
        // gives 349525.
        const size_t from = std::stoul(range.substr(6));
        return Script().send(Script::response(
            206, body.substr(from),
            {{"Content-Range", "bytes " + std::to_string(from) + "-" + std::to_string(body.size() - 1) + "/" +
                                   std::to_string(body.size())}}));
    });
    const std::string url = server.url("/big");
    const std::string target = dir / "big.bin";
    const std::string temp = target + "." + md5;
    const std::string program = childProgram();
    const char* argv[] = {program.c_str(), "downloader", url.c_str(), target.c_str(), md5.c_str(), nullptr};
    pid_t child = -1;
    ASSERT_EQ(posix_spawn(&child, program.c_str(), nullptr, nullptr, const_cast<char* const*>(argv), environ), 0);
    // Waits until the whole third is on disk, so the kill hits a download that has written data
    // and is still open.
    const bool cut = dltest::waitUntil([&] { return dltest::readFile(temp).size() == body.size() / 3; });
    kill(child, SIGKILL);
    int status = 0;
    // Reaps the child before the assertion below can leave the test. From here on no other process
    // writes to the temporary file, so its size can be relied on.
    waitpid(child, &status, 0);
    ASSERT_TRUE(cut);
    const size_t kept = dltest::readFile(temp).size();

    Loaded lib("downloader");
    ASSERT_TRUE(lib.create) << lib.lib.error();
    IManager* m = lib.create();
    ASSERT_TRUE(m->createTask(url, target, md5, 0, false));
    EXPECT_EQ(dltest::waitOutcome(m, url).state, TS_FINISHDOWN);
    lib.destroy();
    const auto requests = server.log().forPath("/big");
    ASSERT_EQ(requests.size(), 2u);
    // The new run has to continue from what the disk holds, not from what the server once sent.
    EXPECT_EQ(requests[1].header("Range"), "bytes=" + std::to_string(kept) + "-");
    EXPECT_EQ(dltest::readFile(target), body);
}

}  // namespace
