// The manager in this process, with its clock in the test's hands, against
// the scripted loopback server.
#include "Fixture.h"
#include "newdownloader/FileMD5.h"
#include "newdownloader/ManagerImpl.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>

#include <sys/resource.h>
#include <unistd.h>

using namespace HttpDownloader;
using loophttp::Request;
using loophttp::Script;

namespace {

Script reply(int status, const std::string& body,
             const std::vector<std::pair<std::string, std::string>>& headers = {}) {
    return Script().send(Script::response(status, body, headers));
}

// The first `sent` bytes of `body` after a header naming all of it, then
// the rest once the server is released.
Script halfThenStall(const std::string& body, size_t sent) {
    // The header is written by hand: response() gets an empty body, and its last argument is false
    // so that it adds no length of its own beside the one for the full body.
    return Script()
        .send(Script::response(200, "", {{"Content-Length", std::to_string(body.size())}}, false))
        .send(body.substr(0, sent))
        .stall()
        .send(body.substr(sent));
}

// Answers "Range: bytes=K-" with the rest from K (206), else all of it.
loophttp::RawServer::Handler ranged(const std::string& body) {
    // The body is captured by value, so the handler stays valid after the caller's string is gone.
    return [body](const Request& r) {
        const std::string range = r.header("Range");
        if (range.compare(0, 6, "bytes=") != 0)
            return reply(200, body);
        // Drops "bytes=" and reads up to the dash: "bytes=1000-" gives 1000.
        const size_t from = std::stoul(range.substr(6));
        // For 5000 bytes an offset of 5000 already has nothing left to send. The check also keeps
        // substr from throwing on larger offsets.
        if (from >= body.size())
            return reply(416, "");
        return reply(206, body.substr(from),
                     {{"Content-Range", "bytes " + std::to_string(from) + "-" + std::to_string(body.size() - 1) +
                                            "/" + std::to_string(body.size())}});
    };
}

// Gives each test a scripted server, a folder and a clock that moves only when the test moves it.
// Managers are local to the tests and so are destroyed before these members, which matters because
// their clock function reads `clock` through this fixture.
class ManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        dltest::markLog();
        ASSERT_TRUE(server.start());
    }

    // With `start` false no worker runs: tasks are registered but nothing is sent until the test
    // calls start().
    std::unique_ptr<CManagerImpl> make(bool start = true) {
        return std::make_unique<CManagerImpl>([this] { return clock.load(); }, start);
    }
    std::string url(const std::string& path) { return server.url(path); }
    size_t requestsTo(const std::string& path) { return server.log().forPath(path).size(); }

    // Atomic because the manager's worker may read it while the test advances it.
    std::atomic<uint32_t> clock{1000};
    dltest::TempFolder dir;
    loophttp::RawServer server;
};

TEST_F(ManagerTest, CreateTaskRefusals) {
    // Without a worker the accepted rows only register, so the made-up hosts are never contacted.
    auto m = make(false);
    char buf[16];
    const std::string md5Upper = "D41D8CD98F00B204E9800998ECF8427E";
    const struct {
        const char* name;
        std::function<bool()> call;
        bool accepted;
    } cases[] = {
        {"empty URL", [&] { return m->createTask("", buf, 16, 0); }, false},
        {"test", [&] { return m->createTask("test", buf, 16, 0); }, false},
        {"test2", [&] { return m->createTask("test2", buf, 16, 0); }, true},
        {"Test", [&] { return m->createTask("Test", buf, 16, 0); }, true},
        {"tests", [&] { return m->createTask("tests", buf, 16, 0); }, true},
        {"head 2", [&] { return m->createTask("http://h/2", buf, 16, 2u); }, false},
        {"head -1", [&] { return m->createTask("http://h/3", buf, 16, static_cast<unsigned>(-1)); }, false},
        {"memory task", [&] { return m->createTask("http://h/m", buf, 16, 0); }, true},
        {"file task for the same URL", [&] { return m->createTask("http://h/m", dir / "m", "", 0, false); },
         false},
        {"POST for the same URL", [&] { return m->createTask("http://h/m", buf, 16, "a", 1, 0); }, false},
        {"MD5 in upper case", [&] { return m->createTask("http://h/u", dir / "u", md5Upper, 0, false); }, true},
        {"MD5 of 31 digits", [&] { return m->createTask("http://h/s", dir / "s", md5Upper.substr(1), 0, false); },
         false},
        {"MD5 with a path in it",
         [&] { return m->createTask("http://h/p", dir / "p", "../../../../../../etc/passwd", 0, false); }, false},
        {"MD5 not hexadecimal",
         [&] { return m->createTask("http://h/g", dir / "g", "g41d8cd98f00b204e9800998ecf8427e", 0, false); },
         false},
        {"file task without a file", [&] { return m->createTask("http://h/n", "", "", 0, false); }, false},
        {"URL of 1024 bytes", [&] { return m->createTask("http://h/" + std::string(1015, 'a'), buf, 16, 0); },
         false},
        {"URL of 1023 bytes", [&] { return m->createTask("http://h/" + std::string(1014, 'a'), buf, 16, 0); },
         true},
        {"host of 256", [&] { return m->createTask("http://" + std::string(256, 'h') + "/", buf, 16, 0); }, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.call(), c.accepted) << c.name;
}

TEST_F(ManagerTest, TaskLimitIsAtMostTen) {
    auto m = make(false);
    // Larger values are cut to 10, not refused: 25 becomes 10. Zero is kept as it is.
    const struct { int set, result; } cases[] = {{25, 10}, {10, 10}, {3, 3}, {0, 0}};
    for (const auto& c : cases) {
        m->setMaxTaskCount(c.set);
        EXPECT_EQ(m->maxTaskCount(), c.result) << c.set;
    }
}

// A body of 1023 bytes fits a buffer of 1024 and leaves the last byte as the terminating zero; a
// body of 1024 would leave none and fails. The failure is found anew on each attempt, hence four
// requests and four log lines.
TEST_F(ManagerTest, MemoryBodyMustLeaveOneByteOfTheBuffer) {
    const std::string b1023 = dltest::pattern(1023), b1024 = dltest::pattern(1024);
    server.on("/1023", [=](const Request&) { return reply(200, b1023); });
    server.on("/1024", [=](const Request&) { return reply(200, b1024); });
    char small[1024] = {}, exact[1024] = {};
    auto m = make();
    ASSERT_TRUE(m->createTask(url("/1023"), small, 1024, 0));
    ASSERT_TRUE(m->createTask(url("/1024"), exact, 1024, 0));
    const TaskInfo ok = dltest::waitOutcome(m.get(), url("/1023"));
    EXPECT_EQ(ok.state, TS_FINISHDOWN);
    EXPECT_EQ(ok.receivedBytes, 1023);
    EXPECT_EQ(ok.totalBytes, 1023);
    EXPECT_FLOAT_EQ(ok.progress, 1.0f);
    EXPECT_EQ(std::string(small), std::string(b1023.c_str()));
    // The string comparison above stops at the first zero byte, so this one covers all 1023 bytes.
    EXPECT_EQ(memcmp(small, b1023.data(), 1023), 0);
    EXPECT_EQ(small[1023], 0);
    EXPECT_EQ(dltest::waitOutcome(m.get(), url("/1024")).state, TS_FAILDOWN);
    EXPECT_EQ(requestsTo("/1024"), 4u);
    EXPECT_EQ(dltest::logLines("RecvData :receive buffer is not enough ! URL = " + url("/1024")).size(), 4u);
}

TEST_F(ManagerTest, FourAttemptsThenFailedWithTheirLines) {
    server.on("/bad", [](const Request&) { return reply(500, "no"); });
    char buf[64] = {};
    auto m = make();
    ASSERT_TRUE(m->createTask(url("/bad"), buf, 64, 0));
    EXPECT_EQ(dltest::waitOutcome(m.get(), url("/bad")).state, TS_FAILDOWN);
    EXPECT_EQ(requestsTo("/bad"), 4u);
    std::vector<std::string> lines;
    // Keeps the retry lines only and cuts off what precedes the class name, since the time stamp
    // differs from run to run.
    for (const std::string& l : dltest::logLines("URL = " + url("/bad")))
        if (l.find("DoDownloadError") != std::string::npos)
            lines.push_back(l.substr(l.find("CManagerImpl")));
    const std::vector<std::string> expected = {
        "CManagerImpl::DoDownloadError : download agian, error count = 1, URL = " + url("/bad") + ".",
        "CManagerImpl::DoDownloadError : download agian, error count = 2, URL = " + url("/bad") + ".",
        "CManagerImpl::DoDownloadError : download agian, error count = 3, URL = " + url("/bad") + ".",
        "CManagerImpl::DoDownloadError : set download failed. URL = " + url("/bad") + ".",
    };
    // Compared letter by letter and in order: three lines announcing a retry with counts 1 to 3,
    // then one that gives up.
    EXPECT_EQ(lines, expected);
    // Each line of the daily file: time stamp, level, text.
    const std::vector<std::string> all = dltest::logLines("set download failed. URL = " + url("/bad"));
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].substr(0, 1), "[");
    // The bracketed time stamp fills positions 0 to 13; the ten characters from 14 on are the
    // level between its bars and the first letter of the text.
    EXPECT_EQ(all[0].substr(14, 10), "|[Error]|C");
}

// The port is that of the live server, so an empty server log shows that the scheme is turned down
// before any request is sent. It still uses up all four attempts, one log line each.
TEST_F(ManagerTest, SchemeOtherThanHttpFailsEveryAttempt) {
    char buf[64] = {};
    const std::string https = "https://127.0.0.1:" + std::to_string(server.port()) + "/s";
    auto m = make();
    ASSERT_TRUE(m->createTask(https, buf, 64, 0));
    EXPECT_EQ(dltest::waitOutcome(m.get(), https).state, TS_FAILDOWN);
    EXPECT_EQ(dltest::logLines("protocol error, url = " + https).size(), 4u);
    EXPECT_EQ(server.log().size(), 0u);
}

TEST_F(ManagerTest, AnyAddressIsNotThisMachine) {
    char buf[64] = {};
    const std::string any = "http://0.0.0.0:" + std::to_string(server.port()) + "/x";
    server.on("/x", [](const Request&) { return reply(200, "x"); });
    auto m = make();
    ASSERT_TRUE(m->createTask(any, buf, 64, 0));
    EXPECT_EQ(dltest::waitOutcome(m.get(), any).state, TS_FAILDOWN);
    EXPECT_EQ(server.log().size(), 0u);
}

// The 1000 stored bytes lead to "bytes=1000-", and the 416 says that offset is of no use. The
// temporary file has to go before the retry; otherwise the same Range would be asked for again. A
// task without an MD5 uses the suffix ".startmpfile".
TEST_F(ManagerTest, RangeNotSatisfiableDropsTheTemporaryFile) {
    const std::string body = dltest::pattern(3000);
    server.onSequence("/f", {reply(416, ""), reply(200, body)});
    const std::string target = dir / "f.bin";
    dltest::writeFile(target + ".startmpfile", std::string(1000, 'x'));
    auto m = make();
    ASSERT_TRUE(m->createTask(url("/f"), target, "", 0, false));
    EXPECT_EQ(dltest::waitOutcome(m.get(), url("/f")).state, TS_FINISHDOWN);
    const auto requests = server.log().forPath("/f");
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].header("Range"), "bytes=1000-");
    EXPECT_FALSE(requests[1].hasHeader("Range"));
    EXPECT_EQ(dltest::readFile(target), body);
    EXPECT_FALSE(dltest::exists(target + ".startmpfile"));
}

// The caller knows the task by the URL it registered, so state is reported under /a and /c, and /d
// is unknown to getTaskInfo. Internally the task moves on to the new address: /a is asked once and
// /b takes all four attempts.
TEST_F(ManagerTest, RedirectsKeepTheRegisteredUrl) {
    server.on("/a", [&](const Request&) { return reply(302, "", {{"Location", url("/b")}}); });
    server.on("/b", [](const Request&) { return reply(500, ""); });
    server.on("/c", [&](const Request&) { return reply(301, "", {{"location", url("/d")}}); });
    server.on("/d", [](const Request&) { return reply(200, "moved"); });
    char failing[64] = {}, moving[64] = {};
    auto m = make();
    ASSERT_TRUE(m->createTask(url("/a"), failing, 64, 0));
    ASSERT_TRUE(m->createTask(url("/c"), moving, 64, 0));
    EXPECT_EQ(dltest::waitOutcome(m.get(), url("/a")).state, TS_FAILDOWN);
    EXPECT_EQ(dltest::waitOutcome(m.get(), url("/c")).state, TS_FINISHDOWN);
    // The retries ask the redirect target; the redirect counts as no error.
    EXPECT_EQ(requestsTo("/a"), 1u);
    EXPECT_EQ(requestsTo("/b"), 4u);
    EXPECT_STREQ(moving, "moved");
    TaskInfo info{};
    EXPECT_FALSE(m->getTaskInfo(url("/d"), &info));
}

TEST_F(ManagerTest, MoreThanTwentyRedirectsInARowFail) {
    server.on("/loop", [&](const Request&) { return reply(302, "", {{"Location", url("/loop")}}); });
    char buf[64] = {};
    auto m = make();
    ASSERT_TRUE(m->createTask(url("/loop"), buf, 64, 0));
    // Twenty redirects are followed and the one after them fails the attempt. The count isn't
    // reset for a retry, so the total is 21 + 3 = 24 requests.
    EXPECT_EQ(dltest::waitOutcome(m.get(), url("/loop")).state, TS_FAILDOWN);
    // 21 in the first attempt; every retry fails at its first redirect.
    EXPECT_EQ(requestsTo("/loop"), 24u);
}

TEST_F(ManagerTest, CancelBeforeTheWorkerQueuesNothing) {
    server.on("*", [](const Request&) { return reply(200, "x"); });
    char buf[64] = {}, other[64] = {};
    // The worker starts only after the cancel, so it finds a task that was created and withdrawn
    // before it could act on it.
    auto m = make(false);
    ASSERT_TRUE(m->createTask(url("/gone"), buf, 64, 0));
    m->cancelTask(url("/gone"));
    ASSERT_TRUE(m->createTask(url("/after"), other, 64, 0));
    m->start();
    // Once the later task has finished, the worker has been through its queue, and the missing
    // request for /gone means something.
    EXPECT_EQ(dltest::waitOutcome(m.get(), url("/after")).state, TS_FINISHDOWN);
    // Filled with ones so that the checks below can see that a failed query clears the structure.
    TaskInfo info{1, 1, 1, 1.0f};
    EXPECT_FALSE(m->getTaskInfo(url("/gone"), &info));
    EXPECT_EQ(info.state, 0);
    EXPECT_EQ(info.receivedBytes, 0);
    EXPECT_EQ(requestsTo("/gone"), 0u);
    // Counted before the URL is registered again below, which could add a second such line.
    EXPECT_EQ(dltest::logLines("event info = CREATE_TASK, URL = " + url("/gone")).size(), 1u);
    // The URL is free again.
    EXPECT_TRUE(m->createTask(url("/gone"), buf, 64, 0));
}

// Reading a final state also takes the task off the books. waitOutcome makes that read, so the
// next query fails with state 0 and the URL can be used for a new task. The caller must therefore
// keep the first answer.
TEST_F(ManagerTest, FinishedAndFailedAreReportedOnce) {
    server.on("/once", [](const Request&) { return reply(200, "body"); });
    server.on("/fail", [](const Request&) { return reply(404, ""); });
    char a[64] = {}, b[64] = {};
    auto m = make();
    ASSERT_TRUE(m->createTask(url("/once"), a, 64, 0));
    ASSERT_TRUE(m->createTask(url("/fail"), b, 64, 0));
    for (const char* path : {"/once", "/fail"}) {
        EXPECT_NE(dltest::waitOutcome(m.get(), url(path)).state, 0) << path;
        TaskInfo info{};
        EXPECT_FALSE(m->getTaskInfo(url(path), &info)) << path;
        EXPECT_EQ(info.state, 0) << path;
        EXPECT_TRUE(m->createTask(url(path), a, 64, 0)) << path;
        m->cancelTask(url(path));
    }
}

TEST_F(ManagerTest, WaitingTasksStartInByteOrderOfTheirUrls) {
    const std::string body = dltest::pattern(2000);
    server.on("/s1", [=](const Request&) { return halfThenStall(body, 1000); });
    server.on("/s2", [=](const Request&) { return halfThenStall(body, 1000); });
    server.on("*", [](const Request& r) { return reply(200, r.path()); });
    char s1[4096] = {}, s2[4096] = {}, a[64] = {}, b[64] = {}, c[64] = {};
    auto m = make();
    m->setMaxTaskCount(2);
    ASSERT_TRUE(m->createTask(url("/s1"), s1, 4096, 0));
    ASSERT_TRUE(m->createTask(url("/s2"), s2, 4096, 0));
    // Both slots have to be taken by the stalled tasks before others are created, or one of those
    // could start at once and spoil the order.
    ASSERT_TRUE(server.log().waitFor(2, dltest::kWaitMs));
    // Created in the order c, a, b: all wait.
    ASSERT_TRUE(m->createTask(url("/c"), c, 64, 0));
    ASSERT_TRUE(m->createTask(url("/a"), a, 64, 0));
    ASSERT_TRUE(m->createTask(url("/b"), b, 64, 0));
    for (const char* path : {"/c", "/a", "/b"})
        EXPECT_TRUE(dltest::waitState(m.get(), url(path), TS_WAITDOWN)) << path;
    // One slot frees: the smallest URL goes first, then the next as each ends.
    m->cancelTask(url("/s2"));
    for (const char* path : {"/a", "/b", "/c"})
        EXPECT_EQ(dltest::waitOutcome(m.get(), url(path)).state, TS_FINISHDOWN) << path;
    // After the two stalled ones (which the server may log either way round).
    std::vector<std::string> order;
    for (const Request& r : server.log().all())
        order.push_back(r.path());
    ASSERT_EQ(order.size(), 5u);
    // The first two entries are /s1 and /s2. What follows must be a, b, c although the tasks were
    // created as c, a, b.
    EXPECT_EQ(std::vector<std::string>(order.begin() + 2, order.end()),
              (std::vector<std::string>{"/a", "/b", "/c"}));
    EXPECT_STREQ(b, "/b");
}

// With both slots busy, a task created with head 1 pushes out the older running one, here /f1.
// That task returns to the waiting ones and later continues from its temporary file, while /f2 is
// left running throughout.
TEST_F(ManagerTest, HeadTaskStopsTheOlderTaskWhichResumesFromItsFile) {
    const std::string body = dltest::pattern(200000);
    auto resumable = [&](const Request& r) {
        // The first request stalls after 100000 of 200000 bytes; a later one with a Range gets the
        // remainder at once.
        if (!r.hasHeader("Range"))
            return halfThenStall(body, 100000);
        return ranged(body)(r);
    };
    server.on("/f1", resumable);
    server.on("/f2", resumable);
    // A server of its own for the head task: its release must not set /f2 going, which is stalled
    // on the other one.
    loophttp::RawServer headServer;
    ASSERT_TRUE(headServer.start());
    headServer.on("/h", [](const Request&) { return Script().stall().send(Script::response(200, "head")); });
    const std::string f1 = dir / "f1", f2 = dir / "f2";
    char head[64] = {};
    auto m = make();
    m->setMaxTaskCount(2);
    ASSERT_TRUE(m->createTask(url("/f1"), f1, "", 0, false));
    // Waiting for each file in turn fixes which task is the older one and how many bytes it has
    // stored when it is stopped.
    ASSERT_TRUE(dltest::waitUntil([&] { return dltest::readFile(f1 + ".startmpfile").size() == 100000; }));
    ASSERT_TRUE(m->createTask(url("/f2"), f2, "", 0, false));
    ASSERT_TRUE(dltest::waitUntil([&] { return dltest::readFile(f2 + ".startmpfile").size() == 100000; }));

    ASSERT_TRUE(m->createTask(headServer.url("/h"), head, 64, 1));
    TaskInfo info{};
    ASSERT_TRUE(m->getTaskInfo(url("/f1"), &info));
    // The worker acts on its own thread, so the query may see the task on its way out or already
    // waiting again; both are right.
    EXPECT_TRUE(info.state == TS_STOPDOWN || info.state == TS_WAITDOWN) << info.state;
    EXPECT_TRUE(dltest::waitState(m.get(), url("/f1"), TS_WAITDOWN));
    EXPECT_EQ(
        dltest::logLines("task count is full,stop URL = " + url("/f1") + ", add URL = " + headServer.url("/h"))
            .size(),
        1u);
    ASSERT_TRUE(headServer.log().waitFor(1, dltest::kWaitMs));
    ASSERT_TRUE(m->getTaskInfo(url("/f2"), &info));
    EXPECT_EQ(info.state, TS_DOWNLOADING);

    // The head task now ends and frees its slot, which lets /f1 start again without any call from
    // the test.
    headServer.release();
    EXPECT_EQ(dltest::waitOutcome(m.get(), headServer.url("/h")).state, TS_FINISHDOWN);
    const TaskInfo resumed = dltest::waitOutcome(m.get(), url("/f1"));
    EXPECT_EQ(resumed.state, TS_FINISHDOWN);
    EXPECT_EQ(resumed.totalBytes, 200000);
    server.release();
    EXPECT_EQ(dltest::waitOutcome(m.get(), url("/f2")).state, TS_FINISHDOWN);
    const auto requests = server.log().forPath("/f1");
    ASSERT_EQ(requests.size(), 2u);
    // Exactly the 100000 bytes on disk are skipped, so the stop lost nothing that had been
    // received.
    EXPECT_EQ(requests[1].header("Range"), "bytes=100000-");
    EXPECT_EQ(dltest::readFile(f1), body);
    EXPECT_EQ(dltest::readFile(f2), body);
}

TEST_F(ManagerTest, IdleTimeOutOnTheInjectedClock) {
    const std::string body = dltest::pattern(1000);
    server.on("/stall", [=](const Request&) { return halfThenStall(body, 10); });
    char buf[2048] = {};
    auto m = make();
    ASSERT_TRUE(m->createTask(url("/stall"), buf, 2048, 0));
    // The wait makes sure that the 10 bytes were taken in while the clock still read 1000, so the
    // silence is measured from there.
    ASSERT_TRUE(dltest::waitUntil([&] {
        TaskInfo i{};
        return m->getTaskInfo(url("/stall"), &i) && i.receivedBytes == 10;
    }));
    // Ten minutes less a millisecond of silence is no time-out yet.
    clock += kIdleTimeoutMs;
    // Advancing the clock doesn't rouse the worker, so it is woken to look at the new time.
    m->wake();
    // Real time for the worker to act. Without the pause the state could be read before the worker
    // had compared the clock, and the check would prove nothing.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    TaskInfo info{};
    ASSERT_TRUE(m->getTaskInfo(url("/stall"), &info));
    EXPECT_EQ(info.state, TS_DOWNLOADING);
    // Moves the silence past the limit with more than a second to spare. The task then fails for
    // good after its single request, unlike other errors, which are retried.
    clock += 1001;
    m->wake();
    EXPECT_EQ(dltest::waitOutcome(m.get(), url("/stall")).state, TS_FAILDOWN);
    EXPECT_EQ(requestsTo("/stall"), 1u);  // no retry after a time-out
    EXPECT_EQ(dltest::logLines("time out, URL =  " + url("/stall")).size(), 1u);
}

// Once cancelTask returns, the buffer belongs to the caller again and may be freed, so the worker
// must not touch it even if more data arrives.
TEST_F(ManagerTest, NothingIsWrittenIntoTheBufferAfterCancel) {
    const std::string body = dltest::pattern(2000);
    server.on("/c", [=](const Request&) { return halfThenStall(body, 1000); });
    char buf[4096] = {};
    auto m = make();
    ASSERT_TRUE(m->createTask(url("/c"), buf, 4096, 0));
    ASSERT_TRUE(dltest::waitUntil([&] {
        TaskInfo i{};
        return m->getTaskInfo(url("/c"), &i) && i.receivedBytes == 1000;
    }));
    m->cancelTask(url("/c"));
    // Copies all 4096 bytes, zeros included, so that a write behind the first 1000 would be
    // noticed too.
    const std::string seen(buf, sizeof buf);
    // Sends the other 1000 bytes at the moment when a late write would happen. The log line
    // awaited next shows that the worker has dropped the task.
    server.release();
    EXPECT_TRUE(dltest::waitUntil([&] { return !dltest::logLines("DeleteTask url = " + url("/c")).empty(); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(std::string(buf, sizeof buf), seen);
    EXPECT_EQ(seen.substr(0, 1000), body.substr(0, 1000));
}

// A 200 response to `body` whose header, its closing blank line included,
// is `headerBytes` long.
Script paddedHeader(const std::string& body, size_t headerBytes) {
    // Measures the header with an empty X-Pad and fills up the difference: if it took 60 bytes,
    // 65536 would need 65476 letters. The target must not be below the bare size, as the unsigned
    // subtraction would wrap around.
    const size_t bare = Script::response(200, body, {{"X-Pad", ""}}).size() - body.size();
    return reply(200, body, {{"X-Pad", std::string(headerBytes - bare, 'p')}});
}

// Runs the different framings side by side and expects the same from each: one request, the
// decoded body in the buffer, and both counters equal to the decoded size. For "hello" in one
// chunk that is 5, not the number of bytes on the wire. Without any length the close of the
// connection marks the end.
TEST_F(ManagerTest, ResponsesOfEveryShape) {
    const std::string body = dltest::pattern(300);
    const std::string pad(5000, 'p');
    const struct {
        const char* name;
        Script script;
        std::string stored;
        int total;
    } cases[] = {
        {"header over 4096 bytes", reply(200, body, {{"X-Pad", pad}}), body, 300},
        {"header of 65536 bytes, the longest there may be", paddedHeader(body, 65536), body, 300},
        {"one-byte segments", Script().sendSegments(Script::response(200, body), 1, 200), body, 300},
        {"odd header spelling",
         Script().send("HTTP/1.1 200 OK\r\nX-Length: 3\r\ncontent-LENGTH:   300  \r\n\r\n" + body), body, 300},
        {"five-byte chunk",
         Script().send(Script::response(200, Script::chunked("hello", 5), {{"Transfer-Encoding", "chunked"}})),
         "hello", 5},
        {"chunks in one-byte segments",
         Script().sendSegments(Script::response(200, Script::chunked(body, 7), {{"Transfer-Encoding", "chunked"}}),
                               1, 100),
         body, 300},
        {"no length: up to the close", Script().send(Script::response(200, body, {}, false)), body, 300},
    };
    auto m = make();
    std::vector<std::unique_ptr<char[]>> buffers;
    int i = 0;
    for (const auto& c : cases) {
        const std::string path = "/shape" + std::to_string(i++);
        // The handler holds its own copy of the script and doesn't depend on the table.
        server.on(path, [script = c.script](const Request&) { return script; });
        // Zeroed, one buffer per task. When the vector grows only the pointers move, so the
        // addresses given to the manager stay valid.
        buffers.emplace_back(new char[1024]());
        ASSERT_TRUE(m->createTask(url(path), buffers.back().get(), 1024, 0)) << c.name;
    }
    i = 0;
    for (const auto& c : cases) {
        const std::string path = "/shape" + std::to_string(i);
        const TaskInfo info = dltest::waitOutcome(m.get(), url(path));
        EXPECT_EQ(info.state, TS_FINISHDOWN) << c.name;
        EXPECT_EQ(info.totalBytes, c.total) << c.name;
        EXPECT_EQ(info.receivedBytes, c.total) << c.name;
        // Compared by length, because the body is arbitrary bytes and may contain zeros.
        EXPECT_EQ(std::string(buffers[i].get(), c.stored.size()), c.stored) << c.name;
        EXPECT_EQ(requestsTo(path), 1u) << c.name;
        ++i;
    }
}

TEST_F(ManagerTest, AHeaderLongerThan65536BytesIsNeverComplete) {
    // One byte more than the longest header accepted in the test above, so the two together fix
    // the limit at 65536.
    server.on("/long", [](const Request&) { return paddedHeader("body", 65537); });
    char buf[64] = {};
    auto m = make();
    ASSERT_TRUE(m->createTask(url("/long"), buf, 64, 0));
    EXPECT_EQ(dltest::waitOutcome(m.get(), url("/long")).state, TS_FAILDOWN);
    EXPECT_EQ(requestsTo("/long"), 4u) << "every attempt fills the receive buffer";
}

// An empty body, or a task without a buffer, leaves nothing to store. Such memory tasks end
// without a state to collect, so the test watches for the log line; waitOutcome would have no
// outcome to find.
TEST_F(ManagerTest, ResponsesWithoutABodyToStore) {
    server.on("/empty", [](const Request&) { return reply(200, ""); });
    server.on("/unbuffered", [](const Request&) { return reply(200, "data"); });
    char buf[64] = {};
    auto m = make();
    ASSERT_TRUE(m->createTask(url("/empty"), buf, 64, 0));
    ASSERT_TRUE(m->createTask(url("/unbuffered"), nullptr, 0, 0));
    // Both end at their header and unregister themselves.
    for (const char* path : {"/empty", "/unbuffered"}) {
        EXPECT_TRUE(dltest::waitUntil([&] { return !dltest::logLines("DeleteTask url = " + url(path)).empty(); }))
            << path;
        TaskInfo info{};
        EXPECT_FALSE(m->getTaskInfo(url(path), &info)) << path;
        EXPECT_TRUE(m->createTask(url(path), buf, 64, 0)) << path;
        m->cancelTask(url(path));
    }
}

TEST_F(ManagerTest, PostSendsTheFormBytes) {
    server.on("/form", [](const Request&) { return reply(200, "ok"); });
    char buf[64] = {};
    static const char kForm[] = "a=b";
    auto m = make();
    ASSERT_TRUE(m->createTask(url("/form"), buf, 64, kForm, 3, 0));
    EXPECT_EQ(dltest::waitOutcome(m.get(), url("/form")).state, TS_FINISHDOWN);
    const auto requests = server.log().forPath("/form");
    ASSERT_EQ(requests.size(), 1u);
    // The raw request is compared whole: Host names no port, and Content-Length counts the 3 form
    // bytes without the CR LF that follows them.
    EXPECT_EQ(requests[0].raw,
              "POST /form HTTP/1.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
              "Content-Length: 3\r\nHost: 127.0.0.1\r\nAccept: */*\r\nConnection: Keep-Alive\r\n"
              "\r\na=b\r\n");
    EXPECT_STREQ(buf, "ok");
}

// File tasks: each case prepares the folder, answers the requests, and
// checks the outcome, the requests and the files.
TEST_F(ManagerTest, FileTasks) {
    // Covers the life of the temporary file. It is resumed when it is shorter than the body,
    // thrown away when its bytes or the server's answer don't fit, and renamed to the target at
    // the end. In "rename fails" a folder occupies the target's name, so four complete downloads
    // still end in failure.
    const std::string body = dltest::pattern(5000);
    // Takes the reference digest from a file with the same bytes, through the function that the
    // first test file checks against known values.
    const std::string md5 = [&] {
        dltest::writeFile(dir / "ref", body);
        return getFileMD5(dir / "ref");
    }();
    // Same length as the body but different bytes, so that neither a size check nor a mere look at
    // the length can tell them apart.
    const std::string old = dltest::pattern(5000, 99);
    const struct {
        const char* name;
        std::string file;  // under the folder
        std::string md5;
        // May be null when the folder needs no preparation.
        std::function<void(const std::string& target)> prepare;
        loophttp::RawServer::Handler handler;
        int state;
        // An empty entry means a request without a Range, and the number of entries is the number
        // of requests expected.
        std::vector<std::string> ranges;  // the Range header of each request
        std::function<void(const std::string& target)> check;
    } cases[] = {
        {"resume from 1000 stored bytes",
         "r.bin",
         "",
         [&](const std::string& t) { dltest::writeFile(t + ".startmpfile", body.substr(0, 1000)); },
         ranged(body),
         TS_FINISHDOWN,
         {"bytes=1000-"},
         [&](const std::string& t) { EXPECT_EQ(dltest::readFile(t), body); }},
        // The digest covers the stored part, read once, and the rest as it came.
        {"resume with an MD5 from 1000 stored bytes",
         "rm.bin",
         md5,
         [&](const std::string& t) { dltest::writeFile(t + "." + md5, body.substr(0, 1000)); },
         ranged(body),
         TS_FINISHDOWN,
         {"bytes=1000-"},
         [&](const std::string& t) { EXPECT_EQ(dltest::readFile(t), body); }},
        // The digest fails; the whole file comes again.
        {"resume behind stored bytes that differ",
         "rx.bin",
         md5,
         [&](const std::string& t) { dltest::writeFile(t + "." + md5, std::string(1000, 'x')); },
         ranged(body),
         TS_FINISHDOWN,
         {"bytes=1000-", ""},
         [&](const std::string& t) { EXPECT_EQ(dltest::readFile(t), body); }},
        {"complete temporary file: dropped before the first request",
         "t.bin",
         md5,
         [&](const std::string& t) { dltest::writeFile(t + "." + md5, body); },
         ranged(body),
         TS_FINISHDOWN,
         {""},
         [&](const std::string& t) { EXPECT_EQ(dltest::readFile(t), body); }},
        {"whole file sent to a Range request",
         "w.bin",
         md5,
         [&](const std::string& t) { dltest::writeFile(t + "." + md5, std::string(1000, 'x')); },
         [&](const Request&) { return reply(200, body); },
         TS_FINISHDOWN,
         {"bytes=1000-"},
         [&](const std::string& t) { EXPECT_EQ(dltest::readFile(t), body); }},
        {"part not at the offset",
         "p.bin",
         "",
         [&](const std::string& t) { dltest::writeFile(t + ".startmpfile", std::string(1000, 'x')); },
         [&](const Request& r) {
             // The 206 claims to start at 0 although 1000 was asked for. Appending it would give a
             // file of 6000 bytes, so the part is discarded and the file is fetched again from the
             // start.
             if (!r.hasHeader("Range"))
                 return reply(200, body);
             return reply(206, body, {{"Content-Range", "bytes 0-4999/5000"}});
         },
         TS_FINISHDOWN,
         {"bytes=1000-", ""},
         [&](const std::string& t) { EXPECT_EQ(dltest::readFile(t), body); }},
        {"empty body",
         "e.bin",
         "",
         nullptr,
         [](const Request&) { return reply(200, ""); },
         TS_FINISHDOWN,
         {""},
         [](const std::string& t) {
             // A file task turns an empty body into an empty file and reports it as finished,
             // unlike a memory task, which ends without an outcome.
             EXPECT_TRUE(dltest::exists(t));
             EXPECT_EQ(dltest::readFile(t), "");
         }},
        {"no length",
         "n.bin",
         md5,
         nullptr,
         [&](const Request&) { return Script().send(Script::response(200, body, {}, false)); },
         TS_FINISHDOWN,
         {""},
         [&](const std::string& t) { EXPECT_EQ(dltest::readFile(t), body); }},
        {"cut short",
         "c.bin",
         "",
         nullptr,
         [&](const Request&) {
             // Promises 5000 bytes and sends 10, so the attempt is cut short with 10 bytes stored.
             // The retries ask from 10 but get a 200 again, which starts the file over.
             return Script().send(Script::response(200, "", {{"Content-Length", "5000"}}, false) +
                                  body.substr(0, 10));
         },
         TS_FAILDOWN,
         {"", "bytes=10-", "bytes=10-", "bytes=10-"},
         [&](const std::string& t) {
             EXPECT_FALSE(dltest::exists(t));
             // The temporary file holds 10 bytes and not 40, because each whole answer replaces
             // what was stored. It stays on disk for a later run.
             EXPECT_EQ(dltest::readFile(t + ".startmpfile"), body.substr(0, 10));
         }},
        {"MD5 mismatch",
         "m.bin",
         md5,
         nullptr,
         [&](const Request&) { return reply(200, old); },
         TS_FAILDOWN,
         {"", "", "", ""},
         [&](const std::string& t) {
             // Data with the wrong digest never reaches the target's name. Its temporary file is
             // dropped as well, which is why none of the four requests carries a Range.
             EXPECT_FALSE(dltest::exists(t));
             EXPECT_FALSE(dltest::exists(t + "." + md5));
         }},
        {"rename fails",
         "d.bin",
         "",
         [](const std::string& t) { plat::makeFolder(t); },
         [&](const Request&) { return reply(200, body); },
         TS_FAILDOWN,
         {"", "", "", ""},
         [](const std::string& t) { EXPECT_TRUE(plat::folderExists(t)); }},
        {"kept target of the same size",
         "k.bin",
         "",
         [&](const std::string& t) { dltest::writeFile(t, old); },
         [&](const Request&) { return reply(200, body); },
         TS_FINISHDOWN,
         {""},
         [&](const std::string& t) {
             // Without an MD5 and without overwrite, a target of the announced size is taken as
             // good: the request is made, but the old bytes remain and no temporary file is left.
             EXPECT_EQ(dltest::readFile(t), old);
             EXPECT_FALSE(dltest::exists(t + ".startmpfile"));
         }},
        {"target replaced by overwrite",
         "o.bin",
         "",
         [&](const std::string& t) { dltest::writeFile(t, old); },
         [&](const Request&) { return reply(200, body); },
         TS_FINISHDOWN,
         {""},
         [&](const std::string& t) { EXPECT_EQ(dltest::readFile(t), body); }},
        {"upper-case MD5, folders made",
         "x/y/z.7z",
         "",
         nullptr,
         [&](const Request&) { return reply(200, body); },
         TS_FINISHDOWN,
         {""},
         [&](const std::string& t) { EXPECT_EQ(dltest::readFile(t), body); }},
    };
    auto m = make();
    int i = 0;
    for (const auto& c : cases) {
        // Each case has its own path, so the log gives its requests without those of the others.
        // The cases run one after another, as each outcome is awaited before the next task.
        const std::string path = "/file" + std::to_string(i++);
        const std::string target = dir / c.file;
        if (c.prepare)
            c.prepare(target);
        server.on(path, c.handler);
        std::string expected = c.md5;
        // The case names steer this loop: a name that starts with "upper-case" gets the digest in
        // capitals, and one that contains "overwrite" sets the flag below. Renaming a row can
        // change what it tests.
        if (std::string(c.name).rfind("upper-case", 0) == 0)
            for (char& ch : expected = md5)
                ch = static_cast<char>(toupper(ch));
        const bool overwrite = std::string(c.name).find("overwrite") != std::string::npos;
        ASSERT_TRUE(m->createTask(url(path), target, expected, 0, overwrite)) << c.name;
        EXPECT_EQ(dltest::waitOutcome(m.get(), url(path)).state, c.state) << c.name;
        std::vector<std::string> ranges;
        for (const Request& r : server.log().forPath(path))
            ranges.push_back(r.header("Range"));
        EXPECT_EQ(ranges, c.ranges) << c.name;
        c.check(target);
    }
}

// A reader of the target sees either the complete old file or the complete new one, since the
// download goes to the temporary name and is renamed only when it is done.
TEST_F(ManagerTest, TargetStaysUntilItsReplacementIsRenamedOverIt) {
    const std::string body = dltest::pattern(4000);
    dltest::writeFile(dir / "ref", body);
    const std::string md5 = getFileMD5(dir / "ref");
    const std::string target = dir / "sub/t.bin";
    plat::makeFolder(dir / "sub");
    dltest::writeFile(target, "old target");
    server.on("/t", [=](const Request&) { return halfThenStall(body, 2000); });
    auto m = make();
    ASSERT_TRUE(m->createTask(url("/t"), target, md5, 0, false));
    // Half of the new file is on disk at this point, so the old text read next shows that the
    // target is untouched in mid-transfer.
    ASSERT_TRUE(dltest::waitUntil([&] { return dltest::readFile(target + "." + md5).size() == 2000; }));
    EXPECT_EQ(dltest::readFile(target), "old target");
    server.release();
    EXPECT_EQ(dltest::waitOutcome(m.get(), url("/t")).state, TS_FINISHDOWN);
    EXPECT_EQ(dltest::readFile(target), body);
    EXPECT_FALSE(dltest::exists(target + "." + md5));
}

TEST_F(ManagerTest, UninitStopsAWorkerWithOpenTransfers) {
    const std::string body = dltest::pattern(2000);
    server.on("*", [=](const Request&) { return halfThenStall(body, 1000); });
    char a[4096] = {};
    auto m = make();
    ASSERT_TRUE(m->createTask(url("/u1"), a, 4096, 0));
    ASSERT_TRUE(m->createTask(url("/u2"), dir / "u2", "", 0, false));
    // Makes sure the file task is in the middle of its transfer, so that uninit meets an open
    // connection and a partly written file.
    ASSERT_TRUE(dltest::waitUntil([&] { return dltest::readFile(dir / "u2.startmpfile").size() == 1000; }));
    // The server is still stalled, so uninit can't count on the transfers ending; it has to break
    // them off.
    m->uninit();
    EXPECT_TRUE(dltest::exists(dir / "u2.startmpfile"));  // kept for a resume
    TaskInfo info{};
    EXPECT_FALSE(m->getTaskInfo(url("/u1"), &info));
    // Destroying a manager that was already shut down must work as well, so uninit has to bear
    // being followed by the destructor.
    m.reset();
}

// A task whose socket's descriptor lies above 1024, beyond what select()
// could watch: the other descriptors are taken first.
TEST_F(ManagerTest, ATaskOnADescriptorAbove1024Downloads) {
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    // A process may raise its soft limit only up to the hard one, so a lower hard limit leaves no
    // way to run this test.
    if (saved.rlim_max < 1200)
        GTEST_SKIP() << "at most " << saved.rlim_max << " descriptors";
    struct rlimit more = saved;
    more.rlim_cur = std::max<rlim_t>(saved.rlim_cur, 1200);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &more), 0);
    std::vector<int> taken;
    // dup returns the lowest free number, so this fills the gaps up to 1099 and sockets opened
    // afterwards get numbers above that.
    for (int fd = dup(0); fd >= 0 && fd < 1100; fd = dup(0))
        taken.push_back(fd);
    const std::string body = dltest::pattern(2000);
    server.on("/high", [=](const Request&) { return reply(200, body); });
    std::vector<char> buf(4096);
    auto m = make();
    ASSERT_TRUE(m->createTask(url("/high"), buf.data(), 4096, 0));
    const TaskInfo info = dltest::waitOutcome(m.get(), url("/high"));
    // The manager goes first, while its own descriptors are still valid. The raised limit is put
    // back after that, and the results are checked last.
    m.reset();
    for (int fd : taken)
        close(fd);
    setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_EQ(info.state, TS_FINISHDOWN);
    EXPECT_EQ(std::string(buf.data(), body.size()), body);
}

// A worker that ended on its own (its poll failed: here more descriptors to
// watch than the process may hold) leaves uninit nothing to wait for.
TEST_F(ManagerTest, UninitAfterTheWorkerEndedReturns) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizers' runtime needs descriptors of its own while the limit holds";
#endif
    const std::string body = dltest::pattern(2000);
    server.on("/w", [=](const Request&) { return halfThenStall(body, 1000); });
    char buf[4096] = {};
    auto m = make();
    ASSERT_TRUE(m->createTask(url("/w"), buf, 4096, 0));
    TaskInfo info{};
    // The received bytes show that the task's socket is open and watched, so the worker's next
    // poll covers two descriptors.
    ASSERT_TRUE(dltest::waitUntil([&] { return m->getTaskInfo(url("/w"), &info) && info.receivedBytes == 1000; }));
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    struct rlimit one = saved;
    // Lowering the limit closes nothing that is open, but poll refuses a list longer than the
    // limit with EINVAL.
    one.rlim_cur = 1;  // the worker polls two: its wake-up and the task's socket
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &one), 0);
    // Gets the worker out of its present poll; the next call is the one that meets the lower
    // limit.
    m->wake();
    const bool ended = dltest::waitUntil([&] { return m->workerEnded(); });
    // Restored before the assertion, so that neither a failure here nor the rest of the test runs
    // with a single descriptor.
    setrlimit(RLIMIT_NOFILE, &saved);
    ASSERT_TRUE(ended) << "the worker's poll did not fail";
    std::atomic<bool> returned{false};
    // Called on a second thread so that a uninit that never returns shows up as a time-out here
    // and doesn't hang the whole test program.
    std::thread uninit([&] {
        m->uninit();
        returned = true;
    });
    const bool done = dltest::waitUntil([&] { return returned.load(); });
    if (!done) {
        ADD_FAILURE() << "uninit still waits 10 s after the worker ended";
        // A hung thread can't be joined, and destroying a joinable std::thread calls
        // std::terminate. Leaving at once skips both and keeps the failure message as the last
        // word.
        std::_Exit(1);
    }
    uninit.join();
    EXPECT_FALSE(m->getTaskInfo(url("/w"), &info)) << "the task went with uninit";
    server.release();
}

}  // namespace
