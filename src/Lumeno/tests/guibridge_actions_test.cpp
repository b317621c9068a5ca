// The transactions' GUI calls on the real headless GUI: what the user sees.
#include "gui/GuiRootActions.h"

#include "common/FrameMedia.h"
#include "platform/Library.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Most of the checking is done by the GUI itself: the script written here lists what must be
// shown, the calls on GuiRootActions produce it, and run() compares the two. A changed argument
// below therefore needs the matching script line changed too.
TEST(GuiRootActions, BoxesNoticesCardsAndTheRoomManagersChoicesReachTheGui) {
    std::string script = ::testing::TempDir() + "guibridge_actions.gui";
    {
        std::FILE* f = std::fopen(script.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs(
            "expect msgbox.kind = 7 within 1\n"
            "expect msgbox.style = 36 within 1\n"
            "expect tipbox.caption = FormRoomManagerPanel within 1\n"
            "expect tipbox.kind = 1000 within 1\n"
            "expect notice.line1 = hello within 1\n"
            "expect playercard = \"700003 listener02\" within 1\n"
            "expect playercard.avatar = woman1.png within 1\n"
            "expect chatinput = \"700003 listener02\" within 1\n"
            "expect playerlist.selected = 700003 within 1\n"
            "expect roommanager.rolechange = 1 within 1\n"
            "expect roommanager.statistics = 4,17 within 1\n"
            "expect roommanager.choices = \"1004 1005\" within 1\n"
            "end\n",
            f);
        // Closing flushes the buffered text, so the whole script is on disk before the GUI is
        // created.
        std::fclose(f);
    }
    ::setenv("GUIKIT_SCRIPT", script.c_str(), 1);
    ::setenv("GUIKIT_FAST", "1", 1);
    // The GUI's code lives in this library, so the object stays in scope until after destroy().
    plat::Library library;
    ASSERT_TRUE(library.open(GetExeFolder() + plat::Library::fileName("Guikit")));
    auto create = library.function<CreateGuiFn>("createGui");
    auto destroy = library.function<DestroyGuiFn>("destroyGui");
    ASSERT_TRUE(create && destroy);
    IGuiApplication* gui = create();
    ::unsetenv("GUIKIT_SCRIPT");
    ::unsetenv("GUIKIT_FAST");
    // Checked after both variables are removed, so a failed create does not leave them set for
    // later tests.
    ASSERT_NE(gui, nullptr);

    GuiRootActions actions(gui);
    // The style comes before the kind here: 36 and 7 answer to msgbox.style = 36 and msgbox.kind =
    // 7 in the script.
    actions.showMessageBox("Sure?", "Question", 36, 7);
    actions.showTip("no", "FormRoomManagerPanel");
    EXPECT_TRUE(actions.showNotice("hello"));
    GuiUserInfo card;
    card.userId = 700003;
    copyGuiText(card.name, "listener02");
    card.isMale = 0;
    copyGuiText(card.pathText1, "woman1.png");
    actions.showPlayerCard(card);
    actions.chatInputSetTarget(700003, "listener02");
    actions.playerListSelect(700003);
    actions.roomManagerSetResult(1);
    actions.roomManagerSetCounts(4, 17);
    // Three of the five entries are refused, and the two false ones leave the two choices the
    // script expects, 1004 and 1005.
    const bool refused[5] = {false, true, true, true, false};
    actions.roomManagerSetRefusals(refused);
    gui->run();  // the script checks what is shown, then ends the loop

    // Asks to quit from inside a frame and counts the frames, so a loop that went on afterwards
    // would show as a count above 1.
    struct Quit : IGuiApplicationListener {
        GuiRootActions* actions;
        int frames = 0;
        void onFrame() override {
            ++frames;
            actions->quit();
        }
        void onActivate() override {}
        void onExitRequest() override {}
    } quit;
    quit.actions = &actions;
    // Registered after the first run, so that run is ended by the script and the second by this
    // listener.
    gui->registerListener(GUI_FORM_APPLICATION, &quit);
    gui->run();
    EXPECT_EQ(quit.frames, 1);  // quit ends the loop after its frame
    destroy();

    // The calls must return without touching the null root. The notice alone has a result to
    // check, and it reports false.
    GuiRootActions none(nullptr);  // without a root nothing is done
    none.quit();
    none.showMessageBox("x", "y", 1, 2);
    none.showPlayerCard(card);
    none.roomManagerSetRefusals(refused);
    EXPECT_FALSE(none.showNotice("x"));
}

}  // namespace
