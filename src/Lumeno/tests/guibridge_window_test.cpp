// Dragging and minimising the main window, and the lyrics renderer's window,
// from the system menu and song selection.
#include "app/FrameApp.h"
#include "common/FrameMedia.h"
#include "gui/GuiMgr.h"
#include "common/RendererModule.h"

#include "guibridge/FakeRoot.h"
#include "platform/Library.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A desktop with one window and a cursor, recording the calls.
struct Desktop {
    GuiPoint cursor{0, 0};
    GuiRect rect{0, 0, 0, 0};
    std::vector<std::string> calls;

    WindowCalls calls_() {
        WindowCalls c;
        c.cursorPos = [this](GuiPoint& p) {
            p = cursor;
            return true;
        };
        c.windowRect = [this](GuiWindow, GuiRect& r) {
            r = rect;
            return true;
        };
        c.moveWindow = [this](GuiWindow, int x, int y, int w, int h, bool repaint) {
            calls.push_back("move " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(w) + " " +
                            std::to_string(h) + (repaint ? " repaint" : ""));
            return true;
        };
        c.postSysCommand = [this](GuiWindow, int command, intptr_t param) {
            calls.push_back("post " + std::to_string(command) + " " + std::to_string(param));
            return true;
        };
        return c;
    }
};

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        app = CFrameApp::instance();
        app->config = FrameConfig();
        app->gui = &root;
        windowCalls() = desk.calls_();
    }
    void TearDown() override {
        windowCalls() = rootWindowCalls();
        app->gui = nullptr;
        CFrameApp::destroyInstance();
    }

    CFrameApp* app = nullptr;
    guibridge_test::FakeRoot root;
    Desktop desk;
};

TEST_F(WindowTest, DragFollowsTheCursorFromWhereItBegan) {
    struct Case {
        GuiPoint start;
        GuiRect window;
        std::vector<GuiPoint> moves;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {{100, 100}, {10, 20, 410, 320}, {{130, 90}}, {"move 40 10 400 300 repaint"}},
        // Every step is measured from the start, not from the last step.
        {{0, 0},
         {0, 0, 100, 50},
         {{5, 5}, {5, 5}, {-10, 3}},
         {"move 5 5 100 50 repaint", "move 5 5 100 50 repaint", "move -10 3 100 50 repaint"}},
    };
    for (const Case& c : cases) {
        for (int which = 0; which < 2; ++which) {
            CGuiSystemMenu menu;
            CGuiSongSelect songs;
            desk.calls.clear();
            desk.cursor = c.start;
            desk.rect = c.window;
            if (which == 0)
                menu.onBeginDrag();
            else
                songs.onBeginDrag();
            desk.rect = {0, 0, 1, 1};  // the window moved meanwhile: the drag keeps its own start
            for (GuiPoint p : c.moves) {
                desk.cursor = p;
                if (which == 0)
                    menu.dragMainWindow();
                else
                    songs.onDrag(0);
            }
            EXPECT_EQ(desk.calls, c.want) << which;
        }
    }
}

TEST_F(WindowTest, DragStates) {
    CGuiSystemMenu menu;
    CGuiSongSelect songs;
    // Ending without a start leaves the drag idle; song selection follows only while dragging.
    EXPECT_EQ(menu.onEndDrag(), 0);
    EXPECT_FALSE(menu.dragging());
    songs.onDrag(0);
    EXPECT_TRUE(desk.calls.empty());

    menu.onBeginDrag();
    EXPECT_TRUE(menu.dragging());
    // Minimising stops the per-frame follow first, then posts the command.
    EXPECT_EQ(menu.onMinimize(), 0);
    EXPECT_FALSE(menu.dragging());
    EXPECT_EQ(desk.calls, (std::vector<std::string>{"post 61472 0"}));

    songs.onBeginDrag();
    songs.onEndDrag();
    songs.onDrag(0);
    EXPECT_EQ(desk.calls.size(), 1u);

    // Full screen: no drag starts, so nothing follows.
    app->config.fullScreen = true;
    menu.onBeginDrag();
    songs.onBeginDrag();
    EXPECT_FALSE(menu.dragging());
    EXPECT_FALSE(songs.drag.dragging);
    songs.onDrag(0);
    EXPECT_EQ(desk.calls.size(), 1u);
}

TEST_F(WindowTest, TheDefaultCallsGoToTheGuiRootsMainWindow) {
    windowCalls() = rootWindowCalls();
    CGuiSystemMenu menu;
    menu.onBeginDrag();  // the fake root knows no window calls: the fields stay zero
    EXPECT_TRUE(menu.dragging());
    EXPECT_EQ(mainWindow(), root.getMainWindow());
    EXPECT_EQ(menu.onMinimize(), 0);
}

TEST_F(WindowTest, StageQueryReadsTheSettingAtTheMomentOfTheCall) {
    CGuiStage stage;
    CGuiLobbyFormListener lobby;
    EXPECT_FALSE(stage.isStageDisabled());
    app->config.disableStage = true;
    EXPECT_TRUE(stage.isStageDisabled());
    EXPECT_TRUE(lobby.isStageDisabled());
}

// A renderer that records its commands.
class Renderer : public IRenderer {
public:
    void PostCommand(int32_t type, const void* data, int32_t length, const void*, int32_t) override {
        std::string s = std::to_string(type) + ":" + std::to_string(length);
        if (length == -1)
            s += "=" + std::to_string(reinterpret_cast<intptr_t>(data));
        if (length == 16) {
            int32_t v[4];
            std::memcpy(v, data, sizeof v);
            for (int32_t x : v)
                s += " " + std::to_string(x);
        }
        posted.push_back(s);
    }
    bool SendCommand(int32_t, const void*, int32_t, const void*, int32_t) override { return false; }
    void PushRealtimeGrade(const RealtimeGradeInfo*) override {}
    void PushSentenceGrade(const SentenceGradeInfo*) override {}
    void PushValue(const int32_t*) override {}
    std::vector<std::string> posted;
};

TEST_F(WindowTest, RendererWindowCommands) {
    Renderer renderer;
    CRendererModule::instance()->renderer = &renderer;
    CGuiSystemMenu menu;
    // Outside a room the rectangle is not placed; showing works in every state.
    EXPECT_EQ(menu.onRenderRect(1, 2, 3, 4), 0);
    EXPECT_EQ(menu.onRenderShow(true), 0);
    EXPECT_EQ(menu.onRenderShow(false), 0);
    EXPECT_EQ(renderer.posted, (std::vector<std::string>{"5:-1=1", "5:-1=0"}));
    // In a room (the room's entry sets the flag) the lyric window is placed.
    app->rendererActive = true;
    EXPECT_EQ(menu.onRenderRect(1, 2, 3, 4), 0);
    app->rendererActive = false;
    EXPECT_EQ(menu.onRenderRect(5, 6, 7, 8), 0);
    EXPECT_EQ(renderer.posted.back(), std::to_string(RENDERER_CMD_SET_RECT) + ":16 1 2 3 4");
    EXPECT_EQ(renderer.posted.size(), 3u);
    CRendererModule::instance()->renderer = nullptr;
    CRendererModule::shutdown();
    // Without a renderer nothing is posted and nothing fails.
    EXPECT_EQ(menu.onRenderShow(true), 0);
    CRendererModule::shutdown();
}

}  // namespace

namespace {

// The drag example on the real headless GUI: a script places the window and
// the cursor and begins the drag; each frame the window follows, as the top
// state's per-frame tick has it follow.
TEST(WindowDragOnTheGui, TheMainWindowFollowsTheCursorAndMinimises) {
    std::string script = ::testing::TempDir() + "guibridge_drag.gui";
    {
        std::FILE* f = std::fopen(script.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs(
            "window 10 20 410 320\n"
            "cursor 100 100\n"
            "act 20 onBeginDrag\n"
            "cursor 130 90\n"
            "expect window = 40,10,440,310 within 3\n"
            "act 20 onMinimize\n"
            "expect window.state = minimized\n"
            "end\n",
            f);
        std::fclose(f);
    }
    ::setenv("GUIKIT_SCRIPT", script.c_str(), 1);
    ::setenv("GUIKIT_FAST", "1", 1);
    plat::Library library;
    ASSERT_TRUE(library.open(GetExeFolder() + plat::Library::fileName("Guikit")));
    auto create = library.function<CreateGuiFn>("createGui");
    auto destroy = library.function<DestroyGuiFn>("destroyGui");
    ASSERT_TRUE(create && destroy);
    IGuiApplication* gui = create();
    ::unsetenv("GUIKIT_SCRIPT");
    ::unsetenv("GUIKIT_FAST");
    ASSERT_NE(gui, nullptr);

    CFrameApp* app = CFrameApp::instance();
    app->config = FrameConfig();
    app->gui = gui;
    windowCalls() = rootWindowCalls();
    CGuiFormRegistry registry(gui);
    registry.registerListeners(gui);
    struct Frames : IGuiApplicationListener {
        CGuiFormRegistry* registry;
        int follows = 0;
        void onFrame() override {
            if (registry->systemMenuDragging()) {
                registry->dragMainWindow();
                ++follows;
            }
        }
        void onActivate() override {}
        void onExitRequest() override {}
    } frames;
    frames.registry = &registry;
    gui->registerListener(GUI_FORM_APPLICATION, &frames);
    gui->run();

    GuiRect r{};
    ASSERT_TRUE(gui->getWindowRect(gui->getMainWindow(), &r));
    EXPECT_EQ(r.left, 40);
    EXPECT_EQ(r.top, 10);
    EXPECT_EQ(r.right - r.left, 400);
    EXPECT_EQ(r.bottom - r.top, 300);
    EXPECT_GE(frames.follows, 1);
    EXPECT_FALSE(registry.systemMenuDragging());  // minimising ended the drag
    registry.removeMessageHandlers();
    app->gui = nullptr;
    CFrameApp::destroyInstance();
    destroy();
}

}  // namespace
