// The download-manager binding and the program's file downloads, through
// the real download manager library and files served by the system's nginx
// on 127.0.0.1; the finished downloads reach a watching game state.
#include "machine/StateGameNew.h"
#include "common/DownloadMgrBinding.h"
#include "net/DownloadUtil.h"
#include "net/Shop.h"
#include "lobby/RoomData.h"
#include "support/RecordingLog.h"
#include "webservice/Support.h"

#include "newdownloader/IManager.h"
#include "platform/Library.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// What the downloads raised, in order, and what the handler does after
// noting an event.
std::vector<std::string> g_raised;
std::function<void()> g_handler;

class CStateDownloadWatch : public StateMachine::Link<CStateDownloadWatch, CStateGameNew> {
public:
    static constexpr int kStateId = 9;
    static constexpr char kStateName[] = "CStateDownloadWatch";
    void entry() override {}
    void exit() override {}
    void init() override {}
    void eventDownloadFinished(uint8_t result, uint8_t kind, const std::string& savePath,
                               std::string text) override {
        g_raised.push_back(std::to_string(result) + " " + std::to_string(kind) + " " + savePath + " " + text);
        if (g_handler)
            g_handler();
    }
};

// An address of 1024 bytes, which the manager refuses.
std::string refusedUrl(char tail) { return "http://127.0.0.1:1/" + std::string(1004, 'z') + tail; }

std::string raisedLine(int result, const std::string& path) {
    return std::to_string(result) + " 1 " + path + " " +
           (result == CDownloadUtil::ResultFinished ? CDownloadUtil::kFinishedText : CDownloadUtil::kFailedText);
}

class Downloads : public ::testing::Test {
protected:
    void SetUp() override {
        g_raised.clear();
        g_handler = nullptr;
        game = createGameMachine();
        game->request(CStateDownloadWatch::obtainInstance(*game), &StateMachine::defaultInitializer());
        game->rattleOn();
        ASSERT_STREQ(game->current()->name(), "CStateDownloadWatch");
    }
    void TearDown() override {
        g_handler = nullptr;
        downloads.reset();
        delete game;
    }

    // nginx serving the test's "www" folder.
    bool serve() {
        std::string error;
        nginx = std::make_unique<loophttp::Nginx>(folder.file("www"));
        const bool started = nginx->start(&error);
        EXPECT_TRUE(started) << error;
        return started;
    }
    std::string url(const std::string& name) const { return nginx->url("/" + name); }
    // Frames until `count` events came (at most a few seconds).
    bool framesUntil(size_t count) {
        return websupport::waitUntil([&] {
            downloads->processCompletions();
            return g_raised.size() >= count;
        });
    }

    testsupport::RecordingLog log;
    websupport::TempFolder folder;
    std::unique_ptr<loophttp::Nginx> nginx;
    CDownloadMgrBinding binding{"Fetchkit"};
    std::unique_ptr<CDownloadUtil> downloads = std::make_unique<CDownloadUtil>(binding);
    GameMachine* game = nullptr;
};

}  // namespace

TEST(DownloadFileName, IsTheTextAfterTheLastSeparator) {
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\a/b\\c.png", "c.png"},
        {"c.png", "c.png"},
        {"C:\\pictures\\", ""},
        {"/room/7_logo.jpg", "7_logo.jpg"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CDownloadUtil::fileNameOf(c.first), c.second) << c.first;
}

TEST(DownloadBinding, AnotherHandleOnTheLibraryComesAndGoesWithoutTakingTheManager) {
    websupport::TempFolder folder;
    websupport::writeFile(folder.file("f.bin"), "payload");
    loophttp::Nginx nginx(folder.path());
    ASSERT_TRUE(nginx.start());
    CDownloadMgrBinding binding("Fetchkit");
    HttpDownloader::IManager* manager = binding.create();
    ASSERT_NE(manager, nullptr);
    {
        // The initial state's own handle, opened and closed meanwhile.
        plat::Library other;
        ASSERT_TRUE(other.open("Fetchkit"));
    }
    ASSERT_TRUE(manager->createTask(nginx.url("/f.bin"), folder.file("got.bin"), "", 0, false));
    HttpDownloader::TaskInfo info{};
    EXPECT_TRUE(websupport::waitUntil([&] {
        manager->getTaskInfo(nginx.url("/f.bin"), &info);
        return info.state == HttpDownloader::TS_FINISHDOWN || info.state == HttpDownloader::TS_FAILDOWN;
    }));
    EXPECT_EQ(info.state, HttpDownloader::TS_FINISHDOWN);
    EXPECT_EQ(websupport::readFile(folder.file("got.bin")), "payload");
    binding.destroy(manager);
}

TEST(DownloadBinding, ALibraryMissingOrWithoutTheExportsGivesNoManager) {
    testsupport::RecordingLog log;
    for (const char* library : {"NoSuchLibrary", "Verpatch"}) {
        CDownloadMgrBinding binding(library);
        EXPECT_FALSE(binding.bound()) << library;
        EXPECT_EQ(binding.create(), nullptr) << library;
        binding.destroy(nullptr);
    }
    EXPECT_EQ(log.count("error-game  : download manager library not loaded: "), 1);
    EXPECT_EQ(log.count("error-game  : download manager library without its exports: "), 1);
}

TEST_F(Downloads, WithoutAManagerADownloadIsRefusedWithItsLine) {
    CDownloadMgrBinding missing("NoSuchLibrary");
    CDownloadUtil without(missing);
    EXPECT_FALSE(without.addDownload("http://127.0.0.1:1/a.png", folder.file("a.png"), "", 1));
    EXPECT_TRUE(without.downloads().empty());
    EXPECT_TRUE(log.hasLine(std::string("game        : ") + CDownloadUtil::kNoManagerText));
}

// The threads of this process.
size_t threadCount() {
    size_t n = 0;
    if (DIR* d = opendir("/proc/self/task")) {
        while (const dirent* e = readdir(d))
            n += e->d_name[0] != '.';
        closedir(d);
    }
    return n;
}

// The program's downloads exist before the entry code runs: the manager, and
// with it its worker thread, comes with the first download, not before.
TEST_F(Downloads, TheManagerAndItsWorkerComeWithTheFirstDownload) {
    const size_t before = threadCount();
    CDownloadUtil another(binding);
    EXPECT_EQ(threadCount(), before) << "no worker for downloads that have none";
    websupport::writeFile(folder.file("www/logo.png"), websupport::binaryBytes(1000));
    ASSERT_TRUE(serve());
    ASSERT_TRUE(downloads->addDownload(url("logo.png"), folder.file("logo.png"), "", 1));
    EXPECT_GT(threadCount(), before) << "the manager's worker";
    ASSERT_TRUE(framesUntil(1));
}

TEST_F(Downloads, OneUrlTwiceGivesOneEventForTheSecond) {
    websupport::writeFile(folder.file("www/logo.png"), websupport::binaryBytes(100000));
    ASSERT_TRUE(serve());
    ASSERT_TRUE(downloads->addDownload(url("logo.png"), folder.file("first.png"), "", 1));
    ASSERT_TRUE(downloads->addDownload(url("logo.png"), folder.file("second.png"), "", 1));
    ASSERT_TRUE(framesUntil(1));
    for (int frame = 0; frame < 20; ++frame)
        downloads->processCompletions();
    EXPECT_EQ(g_raised, std::vector<std::string>{raisedLine(2, folder.file("second.png"))});
    EXPECT_TRUE(websupport::readFile(folder.file("second.png")) == websupport::binaryBytes(100000));
    EXPECT_TRUE(downloads->downloads().empty());
}

TEST_F(Downloads, TwoEndedInOneFrameComeInUrlOrder) {
    // The manager refuses both: each is reported failed in the next frame,
    // in URL order.
    ASSERT_TRUE(downloads->addDownload(refusedUrl('b'), folder.file("z.png"), "", 1));
    ASSERT_TRUE(downloads->addDownload("test", folder.file("t.png"), "", 1));
    EXPECT_TRUE(g_raised.empty());
    downloads->processCompletions();
    EXPECT_EQ(g_raised, (std::vector<std::string>{raisedLine(3, folder.file("z.png")),
                                                  raisedLine(3, folder.file("t.png"))}));
    downloads->processCompletions();
    EXPECT_EQ(g_raised.size(), 2u);
}

TEST_F(Downloads, AnMd5GivenChecksTheFile) {
    const std::string bytes = websupport::binaryBytes(5000);
    websupport::writeFile(folder.file("www/p.bin"), bytes);
    ASSERT_TRUE(serve());
    const std::string right = websupport::md5Hex(bytes);
    struct Case {
        const char* name;
        std::string md5;
        int result;
    };
    const Case cases[] = {
        {"matching", right, 2},
        {"another file's", websupport::md5Hex("other"), 3},
        {"not 32 hex digits", "xyz", 3},
    };
    int n = 0;
    for (const Case& c : cases) {
        g_raised.clear();
        // An address of its own each time: the manager may still hold the
        // last one's finished task for a moment.
        const std::string save = folder.file("got" + std::to_string(++n));
        ASSERT_TRUE(downloads->addDownload(url("p.bin?" + std::to_string(n)), save, c.md5, 1)) << c.name;
        ASSERT_TRUE(framesUntil(1)) << c.name;
        EXPECT_EQ(g_raised, std::vector<std::string>{raisedLine(c.result, save)}) << c.name;
        EXPECT_TRUE(websupport::readFile(save) == (c.result == 2 ? bytes : std::string())) << c.name;
    }
}

TEST_F(Downloads, AHandlerMayStartTheNextDownloads) {
    websupport::writeFile(folder.file("www/a.bin"), "a");
    ASSERT_TRUE(serve());
    ASSERT_TRUE(downloads->addDownload(refusedUrl('1'), folder.file("refused"), "", 1));
    ASSERT_TRUE(downloads->addDownload(refusedUrl('2'), folder.file("refused2"), "", 1));
    // The first failure's handler restarts the second URL and starts a real
    // download; the frame goes on with what is there now.
    g_handler = [&] {
        g_handler = nullptr;
        downloads->addDownload(refusedUrl('2'), folder.file("again"), "", 1);
        downloads->addDownload(url("a.bin"), folder.file("a.bin"), "", 1);
    };
    downloads->processCompletions();
    EXPECT_EQ(g_raised, (std::vector<std::string>{raisedLine(3, folder.file("refused")),
                                                  raisedLine(3, folder.file("again"))}));
    ASSERT_TRUE(framesUntil(3));
    EXPECT_EQ(g_raised[2], raisedLine(2, folder.file("a.bin")));
}

namespace {

// A lobby's picture server whose answer has no end: no length and more
// bytes than any picture, a length of 2 GiB, endless chunks. Each download
// is stopped in the frame that sees it pass the shop's picture size, its
// partial file goes and it is reported failed; a picture of a fair size
// arrives whole.
TEST_F(Downloads, APictureAnswerWithoutAnEndIsStoppedAtThePictureSize) {
    loophttp::RawServer server;
    ASSERT_TRUE(server.start());
    const std::string block(256 * 1024, 'p');
    auto endless = [&](std::string head, bool chunks) {
        loophttp::Script script;
        script.send(std::move(head));
        for (int i = 0; i < 64; ++i)  // 16 MiB, then the connection stays open
            script.sendSegments(chunks ? loophttp::Script::chunked(block, block.size())
                                             .substr(0, block.size() + 9)  // one chunk, no final one
                                       : block,
                                64 * 1024, 200);
        script.stall();
        return script;
    };
    struct Case {
        const char* name;
        const char* path;
        loophttp::Script script;
        int result;
    };
    const std::string small(5000, 's');
    const Case cases[] = {
        {"no length", "/nolength.png", endless("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\n\r\n", false), 3},
        {"2 GiB announced", "/huge.png", endless("HTTP/1.1 200 OK\r\nContent-Length: 2147483647\r\n\r\n", false),
         3},
        {"endless chunks", "/chunks.png", endless("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n", true),
         3},
        {"a fair picture", "/fair.png", loophttp::Script().send(loophttp::Script::response(200, small)), 2},
    };
    for (const Case& c : cases)
        server.on(c.path, [script = c.script](const loophttp::Request&) { return script; });
    int n = 0;
    for (const Case& c : cases) {
        g_raised.clear();
        const std::string save = folder.file("icons/" + std::to_string(++n) + ".png");
        roomdata::startPictureDownload(nullptr, "http://127.0.0.1:" + std::to_string(server.port()) + c.path, save,
                                       1, n);
        ASSERT_TRUE(framesUntil(1)) << c.name;
        EXPECT_EQ(g_raised, std::vector<std::string>{raisedLine(c.result, save)}) << c.name;
        if (c.result == 2) {
            EXPECT_EQ(websupport::readFile(save), small) << c.name;
        } else {
            EXPECT_FALSE(std::filesystem::exists(save)) << c.name;
            EXPECT_FALSE(std::filesystem::exists(save + ".")) << c.name;
        }
    }
    server.release();
    server.stop();
}

}  // namespace
