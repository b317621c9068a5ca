// The headless GUI: what its forms show, the script driver and the main loop.
#include "HeadlessGui.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The program's side: an application listener that counts frames and quits
// on an exit request, and a login listener that records what reached it.
struct AppListener : IGuiApplicationListener {
    // SetUp fills this in before a test body runs; onExitRequest dereferences it with no null
    // check.
    IGuiApplication* gui = nullptr;
    int frames = 0, activations = 0;
    void onFrame() override { ++frames; }
    void onActivate() override { ++activations; }
    void onExitRequest() override { gui->quit(); }
};

// Each callback appends one string holding its name and the arguments it formats, so a test can
// compare which operations arrived, in what order and with what values.
struct LoginListener : IGuiLogin::IListener {
    std::vector<std::string> calls;
    // The line number and guest flag come in through pointers, and both are read here, so the
    // caller must pass valid addresses.
    int onClickedLogin(const char* account, const char* password, int* line, uint8_t* guest) override {
        // std::to_string promotes the uint8_t guest flag to int, so a flag of 1 is recorded as the
        // digit 1 and not as a control character.
        calls.push_back(std::string("login ") + account + " " + password + " " + std::to_string(*line) + " " +
                        std::to_string(*guest));
        return 0;
    }
    int onClickedExit() override { return note("exit"); }
    int onClicked3() override { return note("3"); }
    int onClicked4() override { return note("4"); }
    int onClickedRegister() override { return note("register"); }
    int onOpenUrl() override { return note("url"); }
    int onSaveAccounts(const char* a, const char* p, int x, int y) override {
        return note(std::string("save ") + a + " " + p + " " + std::to_string(x) + " " + std::to_string(y));
    }
    // Plays the program handing back a stored account: it writes into the caller's buffers and
    // out-parameters. The script test then finds "saved" under login.account and the 2 from the
    // last out-parameter under login.line.
    int onLoadAccounts(char* account, int* accountSize, char* password, int*, int* a, int* b) override {
        // *accountSize is read as the buffer's capacity, so snprintf cuts a longer name to fit and
        // still ends it with a zero byte.
        std::snprintf(account, static_cast<size_t>(*accountSize), "%s", "saved");
        password[0] = 'x';
        *a = 1;
        *b = 2;
        return note("load");
    }
    int onPlaySound(const char* a, const char* b) override { return note(std::string("sound ") + a + b); }
    int onCheckVersion() override { return note("version"); }
    // Returns 0 so that a callback can record its call and give its result in one return
    // statement.
    int note(const std::string& s) {
        calls.push_back(s);
        return 0;
    }
};

// Keeps the kind beside the button's name. The kind is the number given to showMessageBox, so an
// entry such as "cancel 42" tells both which box was answered and how.
struct BoxListener : IGuiMessageBoxForm::IListener {
    std::vector<std::string> calls;
    int onClickBtnOK(int kind) override { return note("ok", kind); }
    int onClickBtn2(int kind) override { return note("2", kind); }
    int onClickBtnCancel(int kind) override { return note("cancel", kind); }
    int note(const char* what, int kind) {
        calls.push_back(std::string(what) + " " + std::to_string(kind));
        return 0;
    }
};

class GuikitTest : public HeadlessGuiTest {
protected:
    // The base SetUp comes first because the lines after it already use gui. The listener gets its
    // pointer before it is registered, so no callback can find it null.
    void SetUp() override {
        HeadlessGuiTest::SetUp();
        app.gui = gui.get();
        gui->registerListener(GUI_FORM_APPLICATION, &app);
    }
    // Drops playText's result; the tests that use this helper ask gui->scriptFailed() or look at
    // the recorded calls instead.
    void play(const std::string& script) { playText(script); }
    // Registered by address, so it is a fixture member and outlives the body of each test.
    AppListener app;
};

// Sets values through many forms first and reads them all back afterwards, so a form that
// overwrote another one's key would show up. The closing calls come last because they remove keys
// checked before.
TEST_F(GuikitTest, FormsShowWhatTheProgramSetsInReadableText) {
    guikit::Screen& s = gui->screen();
    gui->showFrame("FrameLogin");
    gui->getLogin()->setStatusText("\xD5\xFD\xD4\xDA");  // code page 936
    gui->getLogin()->setVersionState(-1);
    gui->getLogin()->showFailure("bad", 1);
    GuiLobbyItem item{7, "Hall", 12};
    gui->getLobbyList()->addItem(&item);
    // Changing the local struct is not enough for the test; updateItem hands the new count over
    // under the same id 7, so the shown text becomes "Hall (13)" and no second entry appears.
    item.count = 13;
    gui->getLobbyList()->updateItem(&item);
    // Added and deleted again so that both effects of a removal can be checked: the key
    // lobbylist.8 is gone and the count is back from 2 to 1.
    GuiLobbyItem other{8, "Two", 1};
    gui->getLobbyList()->addItem(&other);
    gui->getLobbyList()->deleteItem(8);
    // The fourth argument, 36, is read back as msgbox.style and the fifth, 5, as msgbox.kind.
    gui->showMessageBox(gui->getMainWindow(), "text", "caption", 36, 5, 10);
    gui->showTipBox(nullptr, "tip", "cap", 2, 1001);
    gui->getNoticeForm()->addLine("n1");
    gui->getFriendList()->reset();
    gui->getLoginFrame()->hide();

    EXPECT_EQ(s.get("frame"), "FrameLogin");
    // The two characters took two bytes each in code page 936 and take three each in UTF-8, so the
    // four bytes set above come back as six.
    EXPECT_EQ(s.get("login.status"), "\xE6\xAD\xA3\xE5\x9C\xA8");  // UTF-8 on the console
    EXPECT_EQ(s.get("login.version"), "-1");
    EXPECT_EQ(s.get("login.failure"), "bad");
    EXPECT_EQ(s.get("lobbylist.7"), "Hall (13)");
    EXPECT_FALSE(s.has("lobbylist.8"));
    EXPECT_EQ(s.get("lobbylist.count"), "1");
    EXPECT_EQ(s.get("msgbox.kind"), "5");
    EXPECT_EQ(s.get("msgbox.style"), "36");
    EXPECT_EQ(s.get("tipbox.kind"), "1001");
    EXPECT_EQ(s.get("notice.line1"), "n1");
    EXPECT_EQ(s.get("friendlist.reset"), "1");
    EXPECT_EQ(s.get("loginframe"), "hidden");
    // Closing must remove the keys and not just blank them, which is why has() is asked below and
    // not get().
    gui->closeMessageBox();
    gui->closeTipBox();
    gui->getNoticeForm()->close();
    EXPECT_FALSE(s.has("msgbox.kind"));
    EXPECT_FALSE(s.has("tipbox.text"));
    EXPECT_FALSE(s.has("notice.line1"));
    EXPECT_NE(gui->getPhrase(), nullptr);
    EXPECT_NE(gui->getMainWindow(), gui->getRenderWindow());

    // The console is a second record of the same changes: a set value prints as "guikit: key =
    // value", and a removed key as "guikit: key closed".
    std::string text = console();
    EXPECT_NE(text.find("guikit: frame = FrameLogin\n"), std::string::npos);
    EXPECT_NE(text.find("guikit: login.status = \xE6\xAD\xA3\xE5\x9C\xA8\n"), std::string::npos);
    EXPECT_NE(text.find("guikit: msgbox.kind closed\n"), std::string::npos);
}

// Runs one script from typed login to quit, with listeners on both the login form and the message
// box, so the order of the recorded calls follows the order of the script's lines.
TEST_F(GuikitTest, ScriptActsWaitsAndAnswersBoxes) {
    LoginListener login;
    BoxListener box;
    gui->registerListener(GUI_FORM_LOGIN, &login);
    gui->registerListener(GUI_FORM_MESSAGE_BOX, &box);
    // The box has to be open before the script runs, because an answer command with no open box
    // fails the script.
    gui->showMessageBox(nullptr, "Sure?", "Q", 36, 42, 10);
    play(
        "# a user at the login window\n"
        "act 1 onClickedLogin \"al ice\" \xe5\xaf\x86 3 1\n"
        "act 1 onLoadAccounts\n"
        "act 1 onCheckVersion\n"
        "expect login.account = saved\n"
        "answer cancel\n"
        "frames 4\n"
        "activate\n"
        "quit\n");
    ASSERT_EQ(login.calls.size(), 3u);
    EXPECT_EQ(login.calls[0], "login al ice \xC3\xDC 3 1");  // typed text reaches the program in code page 936
    // The script gives onLoadAccounts no arguments; the driver supplies the buffers that the
    // listener writes into.
    EXPECT_EQ(login.calls[1], "load");
    EXPECT_EQ(login.calls[2], "version");
    // The 2 was written by onLoadAccounts through its last pointer; the 3 typed for onClickedLogin
    // came earlier and does not remain.
    EXPECT_EQ(gui->screen().get("login.line"), "2");
    // 42 is the fifth argument of showMessageBox above, handed back to the listener with the
    // button.
    EXPECT_EQ(box.calls, std::vector<std::string>{"cancel 42"});
    EXPECT_FALSE(gui->screen().has("msgbox.text"));
    EXPECT_EQ(app.activations, 1);
    EXPECT_EQ(app.frames, 5);  // the actions ran in frame 1, four frames passed, quit in frame 5
    EXPECT_FALSE(gui->scriptFailed());
}

// Covers both ends of a wait: one condition that becomes true within its budget, and one that
// never does and so fails the script.
TEST_F(GuikitTest, ExpectWaitsForALaterFrameAndFailsAfterItsBudget) {
    struct Late : IGuiApplicationListener {
        IGuiApplication* gui = nullptr;
        int frames = 0;
        void onFrame() override {
            // The counter rises before the comparison, so FrameLobby is shown during the third
            // frame, inside the first wait's budget of 5.
            if (++frames == 3)
                gui->showFrame("FrameLobby");
        }
        void onActivate() override {}
        void onExitRequest() override {}
    } late;
    late.gui = gui.get();
    gui->registerListener(GUI_FORM_APPLICATION, &late);
    // The sign ~ accepts a part of the shown text, so Lobby matches FrameLobby, while = compares
    // the whole value. The first wait ends in frame 3 and the second may use 2 more, which gives
    // the 5 frames counted below.
    play("expect frame ~ Lobby within 5\nexpect frame = FrameRoom within 2\nend\n");
    EXPECT_TRUE(gui->scriptFailed());
    EXPECT_EQ(late.frames, 5);  // shown in frame 3; the second wait gives up two frames later
    std::string text = console();
    EXPECT_NE(text.find("guikit: ok frame ~ Lobby"), std::string::npos);
    // The message names the script line, the value wanted and the value last shown; the last part
    // lets a reader see why the wait failed.
    EXPECT_NE(text.find("guikit: FAIL line 2: expected frame = FrameRoom, shown: FrameLobby"), std::string::npos)
        << text;
}

// The scripts in the table load without error and fail while running. The two at the end are
// refused by the loader itself, before any frame.
TEST_F(GuikitTest, BadActionsFailTheScript) {
    struct Case {
        const char* script;
        const char* error;
    } cases[] = {
        {"act 1 onClickedExit\n", "no listener of form 1"},
        {"act 99 onFoo\n", "form 99 has no operations"},
        {"act 1 onFoo\n", "form 1 has no operation onFoo"},
        {"act 1 onClickedLogin a b\n", "onClickedLogin takes 4 arguments"},
        {"answer ok\n", "no box is open"},
        {"expect frame\n", "expect needs"},
        {"gifttab shop\n", "gifttab needs gift, luxury or other"},
    };
    // Each case runs in its own GuiApp, so a failure left by one script cannot make the next one
    // pass. No listener is registered on it, yet the unknown operation and the wrong argument
    // count are still reported as such, so those checks come before the search for a listener.
    for (const Case& c : cases) {
        guikit::GuiApp fresh(out);
        fresh.setPace(0);
        std::string error;
        ASSERT_TRUE(fresh.loadScriptText(c.script, error));
        fresh.run();
        EXPECT_TRUE(fresh.scriptFailed()) << c.script;
        EXPECT_NE(console().find(c.error), std::string::npos) << c.error;
    }
    std::string error;
    // An unknown command word is found at load time, so the error comes back in the string and not
    // through scriptFailed().
    EXPECT_FALSE(gui->loadScriptText("jump 3\n", error));
    EXPECT_NE(error.find("unknown command jump"), std::string::npos);
    // A quote that is never closed also refuses the script; only the refusal is checked, not its
    // wording.
    EXPECT_FALSE(gui->loadScriptText("act 1 \"open\n", error));
}

// An included script's commands run in its place, with the settings its
// include gives; a form is named as Guikit.h names it, in any case.
TEST_F(GuikitTest, ScriptsIncludeSharedStepsAndNameForms) {
    LoginListener login;
    BoxListener box;
    gui->registerListener(GUI_FORM_LOGIN, &login);
    gui->registerListener(GUI_FORM_MESSAGE_BOX, &box);
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char folder[] = "/tmp/guikit-include-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string dir = folder;
    // The extra folder level proves that "../login.gui" is resolved from the folder of the
    // including script and not from the working directory.
    ASSERT_EQ(::mkdir((dir + "/scene").c_str(), 0700), 0);
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the loader opens it. ${name} stays as text here and becomes anna through the
    // include line below.
    std::ofstream(dir + "/login.gui")
        << "# shared\nact login onClickedLogin ${name} secret 0 0\nact 1 onCheckVersion\n";
    // LOGIN here, login in the shared script and the number 1 all reach the same form.
    std::ofstream(dir + "/scene/anna.gui") << "include ../login.gui name=anna\nact LOGIN onClickedExit\n"
                                              "answer ok\nquit\n";
    std::string error;
    gui->showMessageBox(nullptr, "Sure?", "Q", 36, 42, 10);
    ASSERT_TRUE(gui->loadScriptFile(dir + "/scene/anna.gui", error)) << error;
    gui->run();
    EXPECT_FALSE(gui->scriptFailed());
    // The included steps come before onClickedExit, since they take the place of the include line.
    EXPECT_EQ(login.calls, (std::vector<std::string>{"login anna secret 0 0", "version", "exit"}));
    EXPECT_EQ(box.calls, std::vector<std::string>{"ok 42"});

    // All of these are refused while loading. An unknown form name is caught here, whereas the
    // unknown number 99 in the test above loads and fails only when it runs.
    struct Case {
        const char* script;
        const char* error;
    } refused[] = {
        {"act room_contrl onPlayerMenu 1\n", "line 1: no form room_contrl"},
        {"frames 1\nanswer ok via nothing\n", "line 2: no form nothing"},
        {"include missing.gui\n", "cannot read the script"},
        {"include ../login.gui anna\n", "include takes NAME=VALUE after the file, not anna"},
        {"include\n", "include needs a file"},
    };
    // Opening the stream truncates bad.gui, so each case replaces the script of the one before.
    for (const Case& c : refused) {
        std::ofstream(dir + "/scene/bad.gui") << c.script;
        EXPECT_FALSE(gui->loadScriptFile(dir + "/scene/bad.gui", error)) << c.script;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.script << ": " << error;
    }
    // A script that includes itself stops at the nesting limit.
    std::ofstream(dir + "/scene/loop.gui") << "include loop.gui\n";
    // Without a limit the loader would keep opening the same file; the refusal has to come as an
    // ordinary load error.
    EXPECT_FALSE(gui->loadScriptFile(dir + "/scene/loop.gui", error));
    EXPECT_NE(error.find("includes nested too deep"), std::string::npos) << error;
    // Files go first and the inner folder before the outer one, since rmdir removes only empty
    // folders.
    for (const char* f : {"/scene/anna.gui", "/scene/bad.gui", "/scene/loop.gui", "/login.gui"})
        std::remove((dir + f).c_str());
    ::rmdir((dir + "/scene").c_str());
    ::rmdir(dir.c_str());
}

TEST(GuikitWords, SplitsOnBlanksAndKeepsQuotedText) {
    std::vector<std::string> words;
    // Without the C++ escapes the input reads: act 1, two blanks, "a b", "say \"x\"", "". The
    // double blank yields no empty word, but the quoted empty text does.
    ASSERT_TRUE(guikit::splitWords("act 1  \"a b\" \"say \\\"x\\\"\" \"\"", words));
    EXPECT_EQ(words, (std::vector<std::string>{"act", "1", "a b", "say \"x\"", ""}));
}

TEST(GuikitExports, OneRootPerProcess) {
    IGuiApplication* root = createGui();
    ASSERT_NE(root, nullptr);
    // While one root exists a second request gets null; destroyGui then frees the place, so the
    // next createGui succeeds.
    EXPECT_EQ(createGui(), nullptr);
    destroyGui();
    IGuiApplication* again = createGui();
    EXPECT_NE(again, nullptr);
    destroyGui();
}

// GUIKIT_OUT: the console lines go to the end of that file, which a
// second root (a program started again) adds to.
TEST(GuikitExports, TheConsoleLinesGoToTheFileGuikitOutNames) {
    // mkstemp fills in the X characters in place and creates the file, so the first root already
    // finds an empty file there.
    char path[] = "/tmp/lumeno-guikit-out-XXXXXX";
    const int fd = ::mkstemp(path);
    ASSERT_GE(fd, 0);
    ::close(fd);
    ::setenv("GUIKIT_OUT", path, 1);
    // Each turn creates and destroys a whole root. If opening the file truncated it, only the line
    // for "second" would be left.
    for (const char* title : {"first", "second"}) {
        IGuiApplication* root = createGui();
        ASSERT_NE(root, nullptr);
        root->showFrame(title);
        destroyGui();
    }
    ::unsetenv("GUIKIT_OUT");
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    // Compares the whole file, so any extra line printed on creation or shutdown would fail the
    // test too.
    EXPECT_EQ(text.str(), "guikit: frame = first\nguikit: frame = second\n");
    ::unlink(path);
}

}  // namespace
