// The application object's frame timing and GUI binding, the renderer
// holder and the loading of the network plug-in, with real libraries.
#include "app/FrameApp.h"
#include "net/NetMgr.h"
#include "common/RendererModule.h"
#include "platform/Library.h"
#include "platform/Path.h"
#include "platform/ThreadMessage.h"
#include "platform/Sync.h"
#include "startup_support.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <thread>
#include <vector>

using namespace startup_test;

namespace {

constexpr uint64_t kMs = 10000;  // 100-nanosecond units

std::string binFolder() { return GetExeFolder(); }

TEST(FrameTiming, CountsWholeMillisecondsAndCarriesTheRest) {
    // Frames 3.7 ms apart: 3, 4, 4, 3, ... and the sum is the elapsed whole ms.
    uint64_t start = 130000000000000000ull;
    uint64_t stored = start;
    uint32_t sum = 0;
    std::vector<uint32_t> counts;
    for (int i = 1; i <= 100; ++i) {
        // The stored time moves on by whole milliseconds only, so the rest counts towards the next
        // frame. At 3.7 ms the step is 3 and 0.7 remains; at 7.4 it is 4, at 11.1 it is 4, at 14.8
        // it is 3. Storing the current time instead would give 3 each time, 300 in all and not
        // 370.
        FrameStep s = frameStep(stored, start + static_cast<uint64_t>(i) * 37000);
        stored = s.stored;
        sum += s.ms;
        if (i <= 4)
            counts.push_back(s.ms);
    }
    EXPECT_EQ(counts, (std::vector<uint32_t>{3, 4, 4, 3}));
    EXPECT_EQ(sum, 370u);
}

TEST(FrameTiming, LongPausesAndClocksSetBackSendOneSecond) {
    // In the first row 2500.4 ms have passed. The step is limited to 1000, yet the stored time
    // moves on by all 2500, so the other 1500 are dropped and not sent with later frames. In the
    // second row 0.9999 ms give 0 and the stored time stays, so nothing is lost.
    struct Case {
        uint64_t last;
        uint64_t now;
        uint32_t ms;
        uint64_t stored;
    } cases[] = {
        {1000 * kMs, 3500 * kMs + 4000, 1000, 3500 * kMs},  // 2.5 s
        {1000 * kMs, 1000 * kMs + 9999, 0, 1000 * kMs},     // under 1 ms
    };
    for (const Case& c : cases) {
        FrameStep s = frameStep(c.last, c.now);
        EXPECT_EQ(s.ms, c.ms);
        EXPECT_EQ(s.stored, c.stored);
    }
    // A clock set back by a minute: 1000, the stored time catches up with the
    // clock, and the next frame counts normally again.
    FrameStep back = frameStep(61000 * kMs, 1000 * kMs);
    EXPECT_EQ(back.ms, 1000u);
    // Both values are unsigned. A stored time later than the clock would wrap to a huge difference
    // and fail as well, so this pins it to within one millisecond before the clock.
    EXPECT_LT(1000 * kMs - back.stored, kMs);
    EXPECT_EQ(frameStep(back.stored, 1000 * kMs + 5 * kMs).ms, 5u);
}

// A plain function cannot capture anything, so the clock's value is a global that the test moves
// by hand.
uint64_t g_fakeNow = 0;
uint64_t fakeNow() { return g_fakeNow; }

TEST(FrameApp, FirstFrameOnlyStoresTheTimeAndNoMachineMeansNoEvent) {
    InstallTree tree;
    CFrameApp app(tree.programWide());
    app.systemTime = &fakeNow;
    // The odd 1234 units show that the first frame stores the clock as it is, without rounding to
    // a millisecond.
    g_fakeNow = 5000 * kMs + 1234;
    app.onFrame();
    EXPECT_EQ(app.lastFrameTime, g_fakeNow);
    g_fakeNow += 16 * kMs + 5000;
    app.onFrame();
    // The second frame comes 16.5 ms later. The stored time moves on by 16, and the remaining 5000
    // units wait for the next frame.
    EXPECT_EQ(app.lastFrameTime, 5016 * kMs + 1234);
    app.onActivate();  // no machine yet: nothing happens
    app.onExitRequest();
    EXPECT_EQ(app.machine, nullptr);
    EXPECT_EQ(app.getGuiWindow(), nullptr);
}

TEST(FrameApp, MissingGuiLibraryIsLoggedAndNothingStarts) {
    InstallTree tree;
    RecordingLog log;
    {
        CFrameApp app(tree.programWide());
        app.guiLibrary = "NoSuchGuikit";
        app.createGui();
        EXPECT_EQ(app.gui, nullptr);
        EXPECT_EQ(app.guiModule, nullptr);
        // The message names Guikit.dll even though another library was asked for: the text is
        // fixed and does not follow guiLibrary.
        EXPECT_TRUE(log.hasLine("error-game  : CFrameApp-createGui LoadLibrary Guikit.dll failed!!"));
        EXPECT_EQ(log.count("error-game  : Last Error "), 1);
    }
    // This line is logged when the app goes out of scope above, so it can be checked only after
    // the block. The log is declared outside the block to be there for it.
    EXPECT_TRUE(log.hasLine("error-game  : CFrameApp-destroyGui LoadLibrary Guikit.dll failed!!"));
}

TEST(FrameApp, GuiLibraryGivesTheRootAndItsWindows) {
    InstallTree tree;
    RecordingLog log;
    CFrameApp app(tree.programWide());
    app.guiLibrary = binFolder() + plat::Library::fileName("Guikit");
    app.createGui();
    ASSERT_NE(app.gui, nullptr);
    EXPECT_NE(app.getGuiWindow(), nullptr);
    // The app keeps no window of its own to compare; it returns the main window of the GUI root,
    // and null once the root is gone.
    EXPECT_EQ(app.getGuiWindow(), app.gui->getMainWindow());
    EXPECT_TRUE(log.lines.empty());
    app.destroyGui();
    EXPECT_EQ(app.gui, nullptr);
    EXPECT_EQ(app.guiModule, nullptr);
    EXPECT_EQ(app.getGuiWindow(), nullptr);
}

TEST(FrameApp, MakeDirectoryTreeCreatesMissingParents) {
    TempDir dir;
    makeDirectoryTree(dir.path + "/a/b/c");
    EXPECT_TRUE(plat::folderExists(dir.path + "/a/b/c"));
    // The parents a and b exist from the call before, so this one has to accept them and add only
    // d.
    makeDirectoryTree(dir.path + "\\a\\b\\d");  // either separator
    EXPECT_TRUE(plat::folderExists(dir.path + "/a/b/d"));
    makeDirectoryTree(dir.path + "/a/b/c");  // exists already: no harm
    EXPECT_TRUE(plat::folderExists(dir.path + "/a/b/c"));
}

TEST(NetMgr, MissingPluginLeavesEverythingEmptyAndIsTriedAgain) {
    RecordingLog log;
    Net::CNetMgr mgr;
    mgr.loadPlugin("/nonexistent/libNetweave.so", "/cfg");
    EXPECT_FALSE(mgr.m_bLoaded);
    EXPECT_EQ(mgr.m_pNet, nullptr);
    EXPECT_EQ(mgr.m_pGameInfo, nullptr);
    EXPECT_EQ(mgr.m_hModule, nullptr);
    // A failed load leaves m_bLoaded false, and that flag is what lets a later call try again
    // instead of returning at once.
    mgr.loadPlugin("/nonexistent/libNetweave.so", "/cfg");
    EXPECT_FALSE(mgr.m_bLoaded);
    // The bridge reports nothing; its creator logs the outcome.
    EXPECT_TRUE(log.lines.empty());
}

TEST(NetMgr, LoadsOnceAndKeepsWhatThePluginHandsOut) {
    std::string path = binFolder() + plat::Library::fileName("test_netplugin");
    Net::CNetMgr mgr;
    mgr.loadPlugin(path, "/media/Config");
    ASSERT_TRUE(mgr.m_bLoaded);
    // Opening a library that is already loaded gives the same copy, so the probe reads the very
    // variables that the manager's calls have changed.
    plat::Library probe;
    ASSERT_TRUE(probe.open(path));
    EXPECT_STREQ(probe.function<const char* (*)()>("fakeFolder")(), "/media/Config");
    EXPECT_EQ(static_cast<void*>(mgr.m_pNet), probe.function<void* (*)()>("fakeNet")());
    EXPECT_EQ(static_cast<void*>(mgr.m_pGameInfo), probe.function<void* (*)()>("fakeInfo")());
    EXPECT_EQ(probe.function<void* (*)()>("fakeListener")(), static_cast<void*>(mgr.listener()));
    // Once a plug-in is loaded, further calls are ignored, even with another path. The two
    // counters below would otherwise go to 2, or the pointers would change.
    mgr.loadPlugin("/other/path.so", "/other");
    EXPECT_EQ(probe.function<int (*)()>("fakeCreates")(), 1);
    EXPECT_EQ(probe.function<int (*)()>("fakeGameInfos")(), 1);
}

TEST(NetMgr, MissingCreateExportStillAsksForTheGameInfo) {
    std::string path = binFolder() + plat::Library::fileName("test_netplugin_nocreate");
    Net::CNetMgr mgr;
    mgr.loadPlugin(path, "/cfg");
    // m_bLoaded says only that the library is in, not that there is a network object: here m_pNet
    // is null while the flag is true. Code that uses m_pNet has to check the pointer itself.
    EXPECT_TRUE(mgr.m_bLoaded);
    EXPECT_EQ(mgr.m_pNet, nullptr);
    EXPECT_NE(mgr.m_pGameInfo, nullptr);
}

// One command as the fake renderer library recorded it. The test reads the library's own vector
// through a pointer, so this layout must match the one the library was built with, field for
// field.
struct FakeCommand {
    int32_t type;
    intptr_t datum;
    int32_t length;
    std::vector<uint8_t> bytes;
    int32_t length2;
};

// The holder under test is a single shared object, and the fake library keeps its records for as
// long as it is loaded. Each test therefore counts from the length the list had at its start and
// shuts the holder down at its end.
class RendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The library stays loaded by the probe, so its records outlive the holder.
        ASSERT_TRUE(probe.open(fakePath()));
        // This points at the library's live list, not at a copy, so its size grows as commands
        // arrive.
        commands = probe.function<const std::vector<FakeCommand>* (*)()>("fakeCommands")();
        before = commands->size();
    }
    void TearDown() override { CRendererModule::shutdown(); }
    static std::string fakePath() { return GetExeFolder() + plat::Library::fileName("test_renderer"); }
    // Points the holder at the fake library by linking it under the
    // renderer's name into a program folder of its own.
    std::string programFolder() {
        std::string folder = tree.program;
        std::string link = folder + plat::Library::fileName(kRendererLibrary);
        // The check for an existing link lets a test ask for the folder more than once; a second
        // symlink call on the same name would fail.
        if (!plat::fileExists(link) && ::symlink(fakePath().c_str(), link.c_str()) != 0)
            ADD_FAILURE() << "cannot link " << link;
        return folder;
    }
    InstallTree tree;
    plat::Library probe;
    const std::vector<FakeCommand>* commands = nullptr;
    size_t before = 0;
};

TEST_F(RendererTest, InitRectEnableAndShutdownReachTheRenderer) {
    CRendererModule* holder = CRendererModule::instance();
    // Only the address matters: it stands in for a window handle and is never read through.
    int parent = 0;
    holder->load(programFolder(), &parent);
    ASSERT_NE(holder->renderer, nullptr);
    EXPECT_EQ(probe.function<void* (*)()>("fakeParent")(), &parent);

    int window = 0;
    holder->sendInit(makeRendererInitInfo(tree.program, &window, false));
    holder->setRect(1, -2, 300, 400);
    holder->enable(true);
    holder->enable(false);
    ASSERT_EQ(commands->size(), before + 4);
    // These references point into the library's vector. They are finished with before the shutdown
    // below adds an entry, which may move all the others.
    const FakeCommand& init = (*commands)[before];
    EXPECT_EQ(init.type, RENDERER_CMD_INIT);
    ASSERT_EQ(init.length, static_cast<int32_t>(sizeof(RendererInitInfo)));
    RendererInitInfo info;
    // The command carries its data as raw bytes, which need not be aligned for the structure, so
    // they are copied into a real one before any field is read.
    std::memcpy(&info, init.bytes.data(), sizeof info);
    EXPECT_STREQ(info.baseFolder, (tree.root + "/Media/ui/").c_str());
    EXPECT_STREQ(info.effectFolder, (tree.root + "/Media/effect/").c_str());
    EXPECT_STREQ(info.configFolder, (tree.root + "/Media/config/").c_str());
    EXPECT_EQ(info.mainWindow, &window);
    // Mode is 1 when the desktop argument is false; with true it is 0, as the test of the missing
    // library checks.
    EXPECT_EQ(info.mode, 1);
    EXPECT_FALSE(info.desktop);

    const FakeCommand& rect = (*commands)[before + 1];
    EXPECT_EQ(rect.type, RENDERER_CMD_SET_RECT);
    int32_t values[4];
    // The rectangle travels as four 32-bit numbers, 16 bytes, in the order in which setRect takes
    // them. The -2 shows that the sign survives.
    ASSERT_EQ(rect.bytes.size(), sizeof values);
    std::memcpy(values, rect.bytes.data(), sizeof values);
    EXPECT_EQ(values[0], 1);
    EXPECT_EQ(values[1], -2);
    EXPECT_EQ(values[2], 300);
    EXPECT_EQ(values[3], 400);
    for (int i = 0; i < 2; ++i) {
        const FakeCommand& e = (*commands)[before + 2 + i];
        EXPECT_EQ(e.type, RENDERER_CMD_ENABLE);
        // An enable command has no data block: the value itself travels in the datum, and the
        // length -1 marks that.
        EXPECT_EQ(e.length, -1);
        EXPECT_EQ(e.datum, i == 0 ? 1 : 0);
    }

    // The counter lives in the library and may already include renderers from earlier tests, so
    // only its increase by one is checked.
    int destroyed = probe.function<int (*)()>("fakeDestroyed")();
    CRendererModule::shutdown();
    ASSERT_EQ(commands->size(), before + 5);
    EXPECT_EQ((*commands)[before + 4].type, RENDERER_CMD_DESTROY);
    EXPECT_EQ((*commands)[before + 4].length, 0);
    EXPECT_EQ(probe.function<int (*)()>("fakeDestroyed")(), destroyed + 1);

    // A new, empty holder: late commands do nothing.
    CRendererModule* fresh = CRendererModule::instance();
    EXPECT_EQ(fresh->renderer, nullptr);
    EXPECT_EQ(fresh->module, nullptr);
    fresh->setRect(0, 0, 1, 1);
    EXPECT_EQ(commands->size(), before + 5);
}

TEST_F(RendererTest, MissingLibraryIsLoggedAndCommandsDoNothing) {
    RecordingLog log;
    CRendererModule* holder = CRendererModule::instance();
    // The test does not call programFolder(), so no link to the fake library exists in this folder
    // and the load has to fail.
    holder->load(tree.program, nullptr);
    EXPECT_EQ(holder->renderer, nullptr);
    EXPECT_EQ(holder->module, nullptr);
    EXPECT_EQ(log.count("CRendererModule-load LoadLibrary"), 1);
    holder->setRect(1, 2, 3, 4);
    holder->enable(true);
    holder->sendInit(makeRendererInitInfo(tree.program, nullptr, true));
    EXPECT_EQ(commands->size(), before);
    EXPECT_EQ(makeRendererInitInfo(tree.program, nullptr, true).mode, 0);
}

TEST(RendererInit, FolderTooLongForItsFieldIsLeftEmpty) {
    std::string deep = "/" + std::string(600, 'x') + "/a/b/";
    RendererInitInfo info = makeRendererInitInfo(deep, nullptr, false);
    // A path that does not fit is left out completely. A cut path would be a valid text that names
    // some other folder.
    EXPECT_EQ(info.baseFolder[0], 0);
    EXPECT_EQ(info.effectFolder[0], 0);
}

// A frame hands the message windows their messages, also those queued behind
// a message for the thread, which stays queued in its order.
TEST(FrameMessages, WindowMessagesPassThreadMessagesThatStayInOrder) {
    std::vector<uintptr_t> dispatched, left;
    // A new thread starts with a message queue of its own, so nothing left by other tests can
    // appear among these messages.
    std::thread main([&] {
        plat::ensureThreadQueue();
        const uint32_t window = plat::createMessageWindow(
            [](void* context, uint32_t, uint32_t, uintptr_t wparam, intptr_t) -> intptr_t {
                // The callback cannot capture, so the vector comes in through the context pointer
                // given when the window is made.
                static_cast<std::vector<uintptr_t>*>(context)->push_back(wparam);
                return 0;
            },
            &dispatched);
        const uint32_t self = plat::currentThreadId();
        // Thread and window messages are posted in turn, so each window message stands behind a
        // thread message. A dispatch that stopped at the first thread message would deliver
        // neither 1 nor 2.
        plat::postThreadMessage(self, plat::kUserMessage, 10);
        plat::postWindowMessage(window, plat::kUserMessage, 1);
        plat::postThreadMessage(self, plat::kUserMessage, 20);
        plat::postWindowMessage(window, plat::kUserMessage, 2);
        dispatchWindowMessages();
        plat::ThreadMessage m;
        // Each peek also removes the message, which lets the loop end. A window message that was
        // not dispatched would show up as 99.
        while (plat::peekThreadMessage(&m, true))
            left.push_back(m.window == 0 ? m.wparam : 99);
        plat::destroyMessageWindow(window);
    });
    // The vectors belong to this thread but are filled by the other, so they may be read only
    // after the join.
    main.join();
    EXPECT_EQ(dispatched, (std::vector<uintptr_t>{1, 2}));
    EXPECT_EQ(left, (std::vector<uintptr_t>{10, 20}));
}

}  // namespace
