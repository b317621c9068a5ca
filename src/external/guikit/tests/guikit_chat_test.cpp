// The chat windows keep their lines piece by piece and show them.
#include "HeadlessGui.h"

#include <string>
#include <vector>

namespace {

// Drives a fresh headless GUI in each test and compares what comes out on two sides: the records
// and links handed to registered listeners, and the keys and values on the GUI's screen. Input
// arrives either through script text run by playText or through direct calls on the forms and
// windows. The listeners turn each call that matters into a string, so a whole exchange is checked
// as one ordered list. Text passed straight to the forms is in code page 936, while scripts and
// the screen use UTF-8.
class GuikitChatTest : public HeadlessGuiTest {};

// What a send record held, as "kind receiver name|text", or "null".
std::string describe(const GuiChatSendRecord* r) {
    // A null record becomes a list entry, so it shows up as a mismatch in the test and not as a
    // crash here.
    if (!r)
        return "null";
    // These have to be EXPECT checks: the fatal ASSERT ones return without a value, which does not
    // compile in a function returning a string.
    EXPECT_EQ(r->flag, 1);
    EXPECT_EQ(r->senderId, 0);
    return std::to_string(r->kind) + " " + std::to_string(r->receiverId) + " " + r->receiverName + "|" + r->text;
}

// Collects the sends of several listeners in one list, so the order across windows is checked too.
// Each entry is a copied string and does not depend on the record after the call. The answer is
// what the listener returns to the GUI.
struct Sends {
    std::vector<std::string> list;
    int answer = 0;
    int send(const char* who, const GuiChatSendRecord* r) {
        list.push_back(std::string(who) + " " + describe(r));
        return answer;
    }
};

// Only the send slot is noted; the other slots answer 0 and leave no trace in the list.
struct ChatInput : IGuiChat::IListener {
    explicit ChatInput(Sends& s) : sends(s) {}
    int onSend(const GuiChatSendRecord* r) override { return sends.send("chat", r); }
    int onOpenFaces() override { return 0; }
    int onOpenPhrase() override { return 0; }
    int onClicked4(int) override { return 0; }
    int onClickedLink(const char*) override { return 0; }
    int onSelectChannel(const char*) override { return 0; }
    int onPrivateMicWatch(int) override { return 0; }
    int onPrivateMicRequest(int, int) override { return 0; }
    int onPrivateMicInvite(int, int) override { return 0; }
    int onShowHistory() override { return 0; }
    int onClicked11(int, int) override { return 0; }
    int onClicked12() override { return 0; }
    int onCrownFace() override { return 0; }
    int onCrownFaceSend(const char*) override { return 0; }
    // Held by reference, so the Sends object must be declared before the listeners and outlive
    // them.
    Sends& sends;
};

// Its entries start with "input", which tells them apart from the "window" entries of
// SpeakerWindow; in the scripts act 13 leads here and act 11 to the other.
struct SpeakerInput : IGuiSpeakerSend::IListener {
    explicit SpeakerInput(Sends& s) : sends(s) {}
    int onSend(const GuiChatSendRecord* r) override { return sends.send("input", r); }
    int onOpenFaces() override { return 0; }
    int onOpenPhrase() override { return 0; }
    int onCrownFace() override { return 0; }
    Sends& sends;
};

struct SpeakerWindow : IGuiSpeaker::IListener {
    explicit SpeakerWindow(Sends& s) : sends(s) {}
    int onClickedLink(const char*) override { return 0; }
    int onSend(const GuiChatSendRecord* r) override { return sends.send("window", r); }
    Sends& sends;
};

// The send buttons hand the listeners the inputs' records, filled from what
// the inputs hold; words after onSend are not read, and an empty input sends
// nothing.
TEST_F(GuikitChatTest, TheSendButtonsHandWhatTheInputsHold) {
    Sends sends;
    ChatInput chat(sends);
    SpeakerInput input(sends);
    SpeakerWindow window(sends);
    gui->registerListener(GUI_FORM_CHAT, &chat);
    gui->registerListener(GUI_FORM_SPEAKER_SEND, &input);
    gui->registerListener(GUI_FORM_SPEAKER, &window);
    // A value other than 0, so that act.result = 1 in the script proves the listener's answer came
    // back.
    sends.answer = 1;
    // The first two acts run while the inputs are still empty and must add nothing, which is why
    // five onSend acts leave three entries.
    ASSERT_TRUE(
        playText("act 5 onSend \"not a record\"\n"
                 "act 13 onSend 4\n"
                 "type chat \"a<b {QQFace3}\"\n"
                 "act 5 onSend\n"
                 "expect act.result = 1\n"
                 "type big \"loud {a}\"\n"
                 "act 13 onSend 4\n"
                 "type small \"\xE4\xBD\xA0\xE5\xA5\xBD\"\n"  // UTF-8, as scripts are
                 "act 11 onSend\n"
                 "end\n"));
    // The typed < is escaped, the space before the face stays inside the text element, and the
    // face becomes an img element of its own.
    const std::string markup =
        "<msg version=\"2.0.2\" type=\"0\"><txt type=\"txt\" fontid=\"1\" "
        "colour=\"FFFFFFFF\" fontsize=\"\">a&lt;b </txt><img type=\"img\" "
        "set=\"chat_imageset\" image=\"QQFace3\" src=\"\" /></msg>\n";
    // Only the chat input's text is wrapped in markup: {a} stays as typed in the speaker input.
    // The small text was typed as six UTF-8 bytes and arrives as four bytes of code page 936.
    EXPECT_EQ(sends.list, (std::vector<std::string>{"chat 3 -2 |" + markup, "input 4 0 |loud {a}",
                                                    "window 5 0 |\xC4\xE3\xBA\xC3"}));
    EXPECT_EQ(gui->screen().get("speakersend.kind"), "5");

    // The program's target and the user's tab; a face the input cannot send
    // goes as typed; a reset brings the whole room back.
    sends.list.clear();
    IGuiChat* form = gui->getChat();
    form->selectChatTarget(12, "Anna");
    gui->chatWindow().selectTab(1);
    gui->chatWindow().typeInput("{smile} hi");
    std::string error;
    ASSERT_TRUE(gui->loadScriptText("act 5 onSend\nend\n", error)) << error;
    gui->run();
    // Drops the target 12 "Anna", so the next record goes to -2 with an empty name. The tab is
    // chosen after the reset and gives kind 2.
    form->reset();
    gui->chatWindow().selectTab(2);
    ASSERT_TRUE(playText("type chat x\nact 5 onSend\nend\n"));
    // The part of the markup before a&lt; is the fixed opening, reused here around a plain x.
    EXPECT_EQ(sends.list, (std::vector<std::string>{
                              "chat 1 12 Anna|{smile} hi",
                              "chat 2 -2 |" + markup.substr(0, markup.find("a&lt;")) + "x</txt></msg>\n"}));

    // The record's text is cut on a whole character within its field.
    sends.list.clear();
    // The leading one-byte "a" puts the two-byte characters at odd offsets, so a cut at an even
    // length would split one. The expected text is 1 + 65534 bytes, that is "a" and 32767 whole
    // characters.
    gui->speakerSendWindow().typeInput("a" + std::string(GuiChatSendRecord::kTextSize, '\xC4'), 5);
    ASSERT_TRUE(playText("act 13 onSend\nend\n"));
    // Stops the test before list[0] is read from an empty list.
    ASSERT_EQ(sends.list.size(), 1u);
    EXPECT_EQ(sends.list[0].size(), std::string("input 5 0 |").size() + 1 + 65534);
}

TEST_F(GuikitChatTest, LinesAndPiecesAreShown) {
    IGuiChat* chat = gui->getChat();
    ASSERT_NE(chat, nullptr);
    chat->beginLine(2, 41);
    chat->appendText(2, "f", "ff000000", "\xC4\xE3\xBA\xC3 ");  // code page 936
    chat->appendImage(2, "chat_imageset", "ImageRed");
    chat->appendLink(2, "lf", "n", "h", "c", "Anna(1)", "user:(1)Anna");
    chat->endLine(2, 42);
    // A reference and not a copy, so the checks after clearChannel see the changed screen.
    const guikit::Screen& s = gui->screen();
    EXPECT_EQ(s.get("chat.2.count"), "1");
    // The line joins its pieces in order: an image shows as its name in braces, a link as its
    // visible text in angle brackets. The link's target appears only under the piece's own key.
    EXPECT_EQ(s.get("chat.2.1"), "\xE4\xBD\xA0\xE5\xA5\xBD {ImageRed}<Anna(1)>");
    EXPECT_EQ(s.get("chat.2.1.1"), "text|f|ff000000|\xE4\xBD\xA0\xE5\xA5\xBD ");
    EXPECT_EQ(s.get("chat.2.1.2"), "image|chat_imageset|ImageRed");
    EXPECT_EQ(s.get("chat.2.1.3"), "link|lf|n|h|c|Anna(1)|user:(1)Anna");
    // The numbers given to beginLine and endLine, joined by a comma.
    EXPECT_EQ(s.get("chat.2.1.flag"), "41,42");
    // Unknown channels take nothing; a clear empties one channel.
    chat->appendText(9, "f", "c", "x");
    chat->clearChannel(2);
    EXPECT_FALSE(s.has("chat.2.1"));
    EXPECT_FALSE(s.has("chat.2.1.1"));
    EXPECT_EQ(s.get("chat.2.cleared"), "1");
    EXPECT_TRUE(gui->chatWindow().lines(2).empty());
}

// A chat listener that notes the links it is handed, slot by slot.
struct LinkClicks : IGuiChat::IListener {
    std::vector<std::string> heard;
    int note(const std::string& what) {
        heard.push_back(what);
        // Differs from the 0 of the silent slots, so a caller that gets 7 back knows a noting slot
        // answered.
        return 7;
    }
    int onSend(const GuiChatSendRecord*) override { return 0; }
    int onOpenFaces() override { return 0; }
    int onOpenPhrase() override { return 0; }
    int onClicked4(int) override { return 0; }
    int onClickedLink(const char* link) override { return note(std::string("link ") + link); }
    int onSelectChannel(const char*) override { return 0; }
    int onPrivateMicWatch(int owner) override { return note("watch " + std::to_string(owner)); }
    int onPrivateMicRequest(int user, int yes) override {
        return note("request " + std::to_string(user) + " " + std::to_string(yes));
    }
    int onPrivateMicInvite(int owner, int yes) override {
        return note("invite " + std::to_string(owner) + " " + std::to_string(yes));
    }
    int onShowHistory() override { return 0; }
    int onClicked11(int, int) override { return 0; }
    int onClicked12() override { return 0; }
    int onCrownFace() override { return 0; }
    int onCrownFaceSend(const char*) override { return 0; }
};

// The private-microphone links reach their own slots of the chat's
// listener; anything else, a malformed one too, is a plain link.
TEST_F(GuikitChatTest, PrivateMicrophoneLinksReachTheirOwnSlots) {
    // The link puts the answer before the number, the listener takes the number first and Y or N
    // as 1 or 0. The plain-link cases cover a missing number, a letter other than Y or N, trailing
    // characters after the digits, and 99999999999, which is too large for a 32-bit int.
    const struct {
        const char* value;
        const char* heard;
    } cases[] = {
        {"watch:700002", "watch 700002"},
        {"invite:Y:700002", "invite 700002 1"},
        {"invite:N:700002", "invite 700002 0"},
        {"request:Y:700003", "request 700003 1"},
        {"request:N:700003", "request 700003 0"},
        {"watch:", "link watch:"},
        {"invite:X:5", "link invite:X:5"},
        {"request:Y:12a", "link request:Y:12a"},
        {"watch:99999999999", "link watch:99999999999"},
        {"user:(1)Anna", "link user:(1)Anna"},
    };
    for (const auto& c : cases) {
        // New for each case, so the comparison also proves that exactly one slot was called.
        LinkClicks clicks;
        EXPECT_EQ(guikit::chatLinkClicked(clicks, c.value), 7) << c.value;
        EXPECT_EQ(clicks.heard, std::vector<std::string>{c.heard}) << c.value;
    }
}

// The script's link command clicks the newest line's link of that text.
TEST_F(GuikitChatTest, AScriptClicksAChatLinkByWhatItShows) {
    LinkClicks clicks;
    gui->registerListener(GUI_FORM_CHAT, &clicks);
    IGuiChat* chat = gui->getChat();
    // Two lines carry links with the same visible texts; only the owner in the target tells which
    // line was clicked.
    for (const char* owner : {"700002", "700004"}) {
        chat->beginLine(0, 0);
        chat->appendText(0, "f", "c", "Bob ");
        // The temporary string ends with this statement, yet the click comes later from the
        // script, so the target must have been copied by then.
        chat->appendLink(0, "f", "n", "h", "c", "Open", (std::string("invite:Y:") + owner).c_str());
        chat->appendLink(0, "f", "n", "h", "c", "No", (std::string("invite:N:") + owner).c_str());
        chat->endLine(0, 0);
    }
    EXPECT_TRUE(playText("link Open\nexpect act.result = 7\nlink No\nend\n"));
    EXPECT_EQ(clicks.heard, (std::vector<std::string>{"invite 700004 1", "invite 700004 0"}));
    // The script itself loads, so the false comes from the link command failing when no link shows
    // that text.
    EXPECT_FALSE(playText("link Elsewhere\nend\n"));
}

// Opens nest: after two beginLine calls the first endLine leaves the line open and off the screen,
// and the second one completes it. Pieces added before and after the first endLine land in the
// same line, giving {~smile}t.
TEST_F(GuikitChatTest, LobbyLineOpenedTwiceIsOneLine) {
    IGuiLobbyChat* lobby = gui->getLobbyChat();
    ASSERT_NE(lobby, nullptr);
    lobby->beginLine();
    lobby->beginLine();
    lobby->appendAnimation("s", "smile", "<Face Name=\"smile\"/>\n");
    lobby->endLine();
    EXPECT_FALSE(gui->screen().has("lobbychat.1")) << "still open";
    lobby->appendText("f", "c", "t");
    lobby->endLine();
    ASSERT_EQ(gui->lobbyChatWindow().lines().size(), 1u);
    EXPECT_EQ(gui->screen().get("lobbychat.1"), "{~smile}t");
    // Pieces without a line start one of their own.
    IGuiSpeaker* speaker = gui->getSpeaker();
    speaker->appendText("f", "c", "alone");
    speaker->endLine(0);
    EXPECT_EQ(gui->screen().get("speaker.1"), "alone");
    speaker->clear();
    EXPECT_EQ(gui->screen().get("speaker.count"), "0");
}

}  // namespace
