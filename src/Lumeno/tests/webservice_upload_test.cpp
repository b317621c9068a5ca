// The room-picture upload against the loopback servers: the body on the
// wire, the size limit, the address splits, one upload at a time, the
// service's answer, and progress and result through the real frame tick.
#include "net/UploadHttp.h"

#include "machine/StateGameNew.h"
#include "support/RecordingLog.h"
#include "webservice/Support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

// Holds the two dashes that multipart puts in front of a boundary as well as the boundary itself.
// The Content-Type check therefore compares with kDelimiter + 2, while the body uses the whole
// string.
constexpr const char* kDelimiter = "-----------------------------7d629031603ca";
constexpr const char* kAgent = "Mozilla/4.0 (compatible; MSIE 7.0; Windows NT 5.1; .NET CLR 2.0.50727)";
constexpr const char* kQuery = "?roomid=5&token=t0k3n";

// The body before the file's bytes, written out from the service's form.
std::string expectedHead(const std::string& fileName) {
    const std::string d = kDelimiter;
    // The Email and Description fields are sent empty. Of the three line ends after such a header,
    // the first ends the header, the second is the blank line before the value, and the third ends
    // the empty value. Every byte counts here, because the tests compare the whole body and also
    // take Content-Length and the progress values from this string's size.
    return d + "\r\n" +                                                    //
           "Content-Disposition: form-data; name=\"Email\"\r\n\r\n\r\n" +  //
           d + "\r\n" +                                                    //
           "Content-Disposition: form-data; name=\"FileName\"\r\n\r\n" +   //
           fileName + "\r\n" +                                             //
           d + "\r\n" +                                                    //
           "Content-Disposition: form-data; name=\"Description\"\r\n\r\n\r\n" + d + "\r\n" +
           "Content-Disposition: form-data; name=\"filedata\"; filename=\"" + fileName + "\"\r\n" +
           "Content-Type: application/octet-stream\r\n\r\n";
}
// The first line end closes the file's bytes and is not part of them. The two dashes after the
// delimiter mark the end of the whole form.
const std::string kTail = std::string("\r\n") + kDelimiter + "--\r\n";

// What the upload raises, in order.
std::vector<std::string> g_raised;

// The current state while the frame tick runs: notes the upload's events.
class CStateUploadWatch : public StateMachine::Link<CStateUploadWatch, CStateGameNew> {
public:
    static constexpr int kStateId = 9;
    static constexpr char kStateName[] = "CStateUploadWatch";
    void entry() override {}
    void exit() override {}
    void init() override {}
    // A failed value of 0 means success and 1 means failure, so a good upload is noted as "result
    // 0 " followed by its text.
    void eventUploadResult(int failed, std::string text) override {
        g_raised.push_back("result " + std::to_string(failed) + " " + text);
    }
    void eventUploadProgress(float progress) override {
        g_raised.push_back("progress " + std::to_string(progress));
    }
};

// The value is narrowed to float before printing because the event carries a float. Printing the
// double directly could differ in the sixth decimal and break the string comparison. For 0 the
// line is "progress 0.000000".
std::string progressLine(double value) { return "progress " + std::to_string(static_cast<float>(value)); }

// Each test gets its own server, folder, game machine and upload object. The upload works on its
// own worker, while its events reach g_raised only when a test calls tick(), so tests wait for the
// worker first and then tick to see the result.
class Upload : public ::testing::Test {
protected:
    void SetUp() override {
        // The list is a global and outlives the fixture, so events left by an earlier test have to
        // go before this one starts.
        g_raised.clear();
        ASSERT_TRUE(server.start());
        game = createGameMachine();
        // The watching state must be current before any tick, or its event handlers would not be
        // the ones called. The name check below stops the test if the switch did not happen.
        game->request(CStateUploadWatch::obtainInstance(*game), &StateMachine::defaultInitializer());
        game->rattleOn();
        ASSERT_STREQ(game->current()->name(), "CStateUploadWatch");
        // Drops whatever the start-up logged, since several tests compare the complete list of
        // lines.
        log.lines.clear();
    }
    void TearDown() override {
        // Order matters: a stalled answer is let go first, then the upload is destroyed while the
        // server still runs, and the server stops after that. Resetting an upload that a test has
        // already destroyed does nothing.
        server.release();
        upload.reset();
        server.stop();
        delete game;
    }

    // A picture of `size` bytes in the test's folder.
    std::string picture(size_t size, const std::string& name = "room.png") {
        // The content is kept in the fixture so that a test can compare it with what the server
        // received. A further call replaces it, and also overwrites the file if the name is the
        // same.
        bytes = websupport::binaryBytes(size);
        websupport::writeFile(folder.file(name), bytes);
        return folder.file(name);
    }
    std::string address(const std::string& path = "/dir/up.aspx", int port = 0) {
        // Port 0 stands for the fixture's own server; a test with another server passes that one's
        // port. An empty path leaves just host and port.
        return "127.0.0.1:" + std::to_string(port ? port : server.port()) + path;
    }
    // Waits for the worker's end; true when it succeeded.
    bool finished() {
        // The state is read after the worker has gone idle, so it is the final one. A timeout is
        // noted as a failure but does not end the test.
        EXPECT_TRUE(websupport::waitUntil([&] { return upload->isIdle(); })) << "upload still running";
        return upload->state() == CUploadHttp::StateSucceeded;
    }
    void tick() { (*game)->eventMainUpdate(16); }
    std::vector<std::string> raised() {
        std::vector<std::string> out;
        // Swapping empties the global list, so each call returns just the events since the
        // previous call.
        out.swap(g_raised);
        return out;
    }

    testsupport::RecordingLog log;
    loophttp::RawServer server;
    websupport::TempFolder folder;
    std::unique_ptr<CUploadHttp> upload = std::make_unique<CUploadHttp>();
    // Owned by the fixture and deleted in TearDown. It stays null if the server did not start,
    // which delete accepts.
    GameMachine* game = nullptr;
    std::string bytes;
};

TEST_F(Upload, FileOfTheLimitGoesOutAsTheServiceForm) {
    server.reply("/dir/up.aspx", 200, "0");
    // The limit is inclusive: 250 * 1024 = 256000 bytes still goes out, and the next test sends
    // one byte more.
    const std::string path = picture(256000);
    // Backslashes in the chosen path are folder separators.
    std::string chosen = path;
    // Only the last separator is changed. The upload must still open the file and must send
    // "room.png" as the name, without any folder in front.
    chosen.replace(chosen.rfind('/'), 1, "\\");
    ASSERT_TRUE(upload->upload(chosen, address(), kQuery));
    EXPECT_TRUE(finished());
    ASSERT_EQ(server.log().size(), 1u);
    const loophttp::Request r = server.log().all()[0];
    const std::string head = expectedHead("room.png");
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.target, std::string("/dir/up.aspx") + kQuery);
    EXPECT_EQ(r.version, "HTTP/1.1");
    // The complete list is compared, so an additional header sent by the HTTP layer would fail the
    // test just as a missing one would.
    EXPECT_EQ(websupport::headerNames(r),
              (std::vector<std::string>{"Content-Length", "Content-Type", "Host", "User-Agent"}));
    EXPECT_EQ(r.header("User-Agent"), kAgent);
    EXPECT_EQ(r.header("Content-Type"), std::string("multipart/form-data; boundary=") + (kDelimiter + 2));
    EXPECT_EQ(r.header("Content-Length"), std::to_string(head.size() + 256000 + kTail.size()));
    EXPECT_TRUE(r.body == head + bytes + kTail) << "body of " << r.body.size() << " bytes";
    EXPECT_EQ(log.lines, (std::vector<std::string>{"game        : 上传文件：成功！"}));
    // Progress counts the file's bytes against the length of the whole body, form parts included.
    // It therefore ends slightly below 1 even after a successful upload.
    EXPECT_FLOAT_EQ(upload->progress(), 256000.0f / (head.size() + 256000 + kTail.size()));
}

TEST_F(Upload, OneByteOverTheLimitIsRefusedWithItsText) {
    server.reply("*", 200, "0");
    // A return of true says that the upload was taken on, not that it will work. The size is
    // refused afterwards, which shows in the state, the log line and the failed result, and no
    // request reaches the server.
    ASSERT_TRUE(upload->upload(picture(256001), address(), kQuery));
    EXPECT_FALSE(finished());
    EXPECT_EQ(server.log().size(), 0u);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"game        : 上传文件：上传文件大小超出250K！"}));
    tick();
    // One frame raises both events, the result first and then the progress, which is still 0
    // because nothing was sent.
    EXPECT_EQ(raised(),
              (std::vector<std::string>{std::string("result 1 ") + CUploadHttp::kFailedText, progressLine(0)}));
}

TEST_F(Upload, AddressSplitsIntoHostAndPath) {
    struct Case {
        const char* url;
        const char* query;
        bool tls;
        const char* host;
        const char* path;
    };
    // The query is appended as it stands, with no "?" added: "/dir/up.aspx" and "Q" give
    // "/dir/up.aspxQ". A port stays part of the host, the scheme is matched regardless of case,
    // and an address without a scheme means plain HTTP. Without a path, the query alone becomes
    // the path and gets no leading slash.
    const Case cases[] = {
        {"pics.example.com/dir/up.aspx", "Q", false, "pics.example.com", "/dir/up.aspxQ"},
        {"pics.example.com/dir/up.aspx", "?a=1", false, "pics.example.com", "/dir/up.aspx?a=1"},
        {"pics.example.com", "up.aspx?a=1", false, "pics.example.com", "up.aspx?a=1"},
        {"pics.example.com:8080/up", "", false, "pics.example.com:8080", "/up"},
        {"https://pics.example.com/up", "?a", true, "pics.example.com", "/up?a"},
        {"HTTP://pics.example.com/up", "?a", false, "pics.example.com", "/up?a"},
    };
    for (const Case& c : cases) {
        const CUploadHttp::Target t = CUploadHttp::splitAddress(c.url, c.query);
        EXPECT_EQ(t.tls, c.tls) << c.url;
        EXPECT_EQ(t.host, c.host) << c.url;
        EXPECT_EQ(t.path, c.path) << c.url;
    }
}

TEST_F(Upload, AddressWithoutPathSendsTheQueryAlone) {
    server.reply("/up.aspx", 200, "0");
    // The split leaves "up.aspx?roomid=5" without a slash, yet the request line must carry
    // "/up.aspx?roomid=5", so the slash is added on the way out.
    ASSERT_TRUE(upload->upload(picture(10), address(""), "up.aspx?roomid=5"));
    EXPECT_TRUE(finished());
    ASSERT_EQ(server.log().size(), 1u);
    EXPECT_EQ(server.log().all()[0].target, "/up.aspx?roomid=5");
}

TEST_F(Upload, SecondUploadWhileOneRunsIsRefused) {
    // The stall keeps the first upload open, so both refusals below are certain to happen while it
    // runs: one straight after the start and one after the request has reached the server.
    server.onSequence("/dir/up.aspx", {loophttp::Script().stall().send(loophttp::Script::response(200, "0"))});
    const std::string path = picture(3000);
    ASSERT_TRUE(upload->upload(path, address(), kQuery));
    EXPECT_FALSE(upload->upload(path, address(), kQuery));
    // A refused call must leave the running upload's state untouched.
    EXPECT_EQ(upload->state(), CUploadHttp::StateUploading);
    ASSERT_TRUE(server.log().waitFor(1, 2000));
    EXPECT_FALSE(upload->upload(path, address(), kQuery));
    server.release();
    EXPECT_TRUE(finished());
    // Once reported, the next upload runs on a worker of its own.
    tick();
    ASSERT_TRUE(upload->upload(path, address(), kQuery));
    EXPECT_TRUE(finished());
    EXPECT_EQ(server.log().size(), 2u);
}

TEST_F(Upload, OnlyTheAnswerZeroAloneIsSuccess) {
    struct Case {
        const char* name;
        int status;
        const char* body;
        bool succeeded;
    };
    // The body is compared exactly, so a line end or a second zero makes it a failure. The HTTP
    // status plays no part: "0" with status 500 still counts as success.
    const Case cases[] = {
        {"\"0\"", 200, "0", true},         {"\"0\" with its line end", 200, "0\r\n", false},
        {"\"00\"", 200, "00", false},      {"nothing", 200, "", false},
        {"another text", 200, "1", false}, {"\"0\" on an error status", 500, "0", true},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A path per case keeps one case's reply from answering another.
        const std::string path = "/up" + std::to_string(n++);
        server.reply(path, c.status, c.body);
        log.lines.clear();
        ASSERT_TRUE(upload->upload(picture(100), address(path), kQuery)) << c.name;
        EXPECT_EQ(finished(), c.succeeded) << c.name;
        EXPECT_EQ(log.lines.back(),
                  c.succeeded ? "game        : 上传文件：成功！" : "game        : 上传文件：文件传输过程中异常！")
            << c.name;
        // Reports the finished upload, which frees the object for the next case's upload.
        tick();
    }
}

TEST_F(Upload, FrameTickRaisesProgressEachFrameAndTheResultOnce) {
    struct Case {
        const char* reply;
        std::string result;
        bool progressAfter;
    };
    const Case cases[] = {
        {"0", std::string("result 0 ") + CUploadHttp::kSucceededText, false},
        {"0\r\n", std::string("result 1 ") + CUploadHttp::kFailedText, true},
    };
    for (const Case& c : cases) {
        // A server of its own: its stall holds the answer until released.
        loophttp::RawServer holding;
        ASSERT_TRUE(holding.start());
        // The stall opens a window in which the file is fully sent but no answer has come, so the
        // progress stands still at a known value.
        holding.onSequence("/up", {loophttp::Script().stall().send(loophttp::Script::response(200, c.reply))});
        ASSERT_TRUE(upload->upload(picture(5000), address("/up", holding.port()), kQuery));
        // The whole file is out while the service holds its answer.
        ASSERT_TRUE(holding.log().waitFor(1, 2000));
        const double sent = 5000.0 / (expectedHead("room.png").size() + 5000 + kTail.size());
        // The server may have the request before the worker has stored its last progress, so the
        // value is polled rather than read once.
        ASSERT_TRUE(websupport::waitUntil([&] { return upload->progress() == static_cast<float>(sent); }));
        for (int frame = 0; frame < 3; ++frame)
            tick();
        // Three frames give three equal lines: progress is raised on each frame of a running
        // upload, even when it has not changed.
        EXPECT_EQ(raised(), std::vector<std::string>(3, progressLine(sent))) << c.reply;
        holding.release();
        // Waits for the state to change rather than for the worker to go idle, because the outcome
        // is what the next tick reports.
        ASSERT_TRUE(websupport::waitUntil([&] { return upload->state() != CUploadHttp::StateUploading; }));
        // The second tick shows that the result is not raised again. After a failure the reporting
        // frame also raises the last progress; after a success it raises the result alone.
        tick();
        tick();
        std::vector<std::string> expected{c.result};
        if (c.progressAfter)
            expected.push_back(progressLine(sent));
        EXPECT_EQ(raised(), expected) << c.reply;
        EXPECT_EQ(upload->state(), CUploadHttp::StateNone);
        // Waits for the worker to end before this case's server is destroyed and the next upload
        // starts. The return value is ignored because reporting has already set the state back to
        // StateNone.
        finished();
    }
}

TEST_F(Upload, EachFailureLeavesItsOwnLine) {
    const int closed = loophttp::freePort();
    struct Case {
        const char* name;
        std::string file;
        std::string url;
        std::vector<std::string> lines;
    };
    const std::string missing = folder.file("gone.png");
    // An empty file name fails without a log line, though the failed result is still raised. A
    // refused host logs one line, while a connection that fails during the transfer logs two: the
    // error code and then the general text.
    const Case cases[] = {
        {"no file chosen", "", address(), {}},
        {"file missing", missing, address(), {"game        : 上传文件：打开文件 " + missing + " 失败！"}},
        {"a folder", folder.path(), address(), {"game        : 上传文件：打开文件 " + folder.path() + " 失败！"}},
        {"host refused", picture(10), "bad host/up", {"game        : 上传文件：初始化连接失败！"}},
        {"nobody listening",
         picture(10),
         "127.0.0.1:" + std::to_string(closed) + "/up",
         {"game        : 上传文件：异常，代码为：7", "game        : 上传文件：文件传输过程中异常！"}},
    };
    for (const Case& c : cases) {
        log.lines.clear();
        ASSERT_TRUE(upload->upload(c.file, c.url, kQuery)) << c.name;
        EXPECT_FALSE(finished()) << c.name;
        EXPECT_EQ(log.lines, c.lines) << c.name;
        tick();
        // Only the first event is compared, since a progress event follows a failed result in the
        // same frame.
        EXPECT_EQ(raised().front(), std::string("result 1 ") + CUploadHttp::kFailedText) << c.name;
    }
    // The query's token is never written to the log.
    EXPECT_EQ(log.count("t0k3n"), 0);
}

TEST_F(Upload, DestroyingTheServiceAbortsItsTransfer) {
    // The script never sends an answer, so the transfer cannot end by itself while the object is
    // being destroyed.
    server.onSequence("/dir/up.aspx", {loophttp::Script().stall()});
    ASSERT_TRUE(upload->upload(picture(1000), address(), kQuery));
    ASSERT_TRUE(server.log().waitFor(1, 2000));
    const auto start = std::chrono::steady_clock::now();
    upload.reset();
    // The destructor has to break off the transfer instead of waiting for the service. The abort
    // is also silent: it leaves no failure line in the log.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(Upload, HttpsAddressUploadsOverTls) {
    const loophttp::TestCertificates& certs = websupport::certificates();
    loophttp::HttpServer secure(certs.certFile, certs.keyFile);
    secure.reply("POST", "/up.aspx", 200, "0");
    ASSERT_TRUE(secure.start());
    HttpSettings settings;
    // The server's certificate comes from the tests' own authority, so the upload must be told
    // about that authority to accept it.
    settings.caFile = certs.caFile;
    upload = std::make_unique<CUploadHttp>(settings);
    const std::string url = "https://127.0.0.1:" + std::to_string(secure.port()) + "/up.aspx";
    ASSERT_TRUE(upload->upload(picture(2000, "logo.jpg"), url, kQuery));
    EXPECT_TRUE(finished());
    ASSERT_EQ(secure.log().size(), 1u);
    const loophttp::Request r = secure.log().all()[0];
    EXPECT_EQ(r.target, std::string("/up.aspx") + kQuery);
    const auto part =
        std::find_if(r.parts.begin(), r.parts.end(), [](const auto& p) { return p.name == "filedata"; });
    ASSERT_NE(part, r.parts.end());
    EXPECT_EQ(part->filename, "logo.jpg");
    EXPECT_TRUE(part->data == bytes);
    // Without the tests' authority the certificate is not trusted.
    upload = std::make_unique<CUploadHttp>(HttpSettings());
    ASSERT_TRUE(upload->upload(picture(2000, "logo.jpg"), url, kQuery));
    EXPECT_FALSE(finished());
    // The count is still 1: the connection is given up before a second request, with its token and
    // picture, is sent.
    EXPECT_EQ(secure.log().size(), 1u);
}

}  // namespace
