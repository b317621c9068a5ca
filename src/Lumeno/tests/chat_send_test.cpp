// The chat object's sending and receiving on the headless chat window: the
// checks before a line goes to the server, the receivers' switches and time
// stamps, the automatic reply and the links.
#include "chat/ChatFixture.h"
#include "chat/ChatSet.h"
#include "common/WordFilter.h"
#include "gui/GuiEvents.h"
#include "store/GuiRows.h"
#include "common/LinkOpener.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace chattest;

constexpr int kAnna = 12345;
constexpr int kFamilyRoom = 501;

// The markup expected for plain typed text: type 0, font 1, an empty fontsize and a closing
// newline. The text is put in without escaping, so callers pass only words that need none.
std::string typed(const std::string& text, const std::string& colour = "FFFFFFFF") {
    return "<msg version=\"2.0.2\" type=\"0\"><txt type=\"txt\" fontid=\"1\" colour=\"" + colour +
           "\" fontsize=\"\">" + text + "</txt></msg>\n";
}

// Switches of the tests: a chat settings object with no file.
struct Settings : CChatSet {
    // The overrides read plain members, so a test can flip a switch between two calls without
    // saving or loading anything.
    bool showPublic() const override { return publicOn; }
    bool showPrivate() const override { return privateOn; }
    bool autoReply() const override { return autoOn; }
    std::string getAutoReplyText() override { return reply; }
    bool publicOn = true;
    bool privateOn = true;
    bool autoOn = false;
    std::string reply;
};

// Fixture for both directions. It stands in for the tick counter, the window's event recorder and
// the program that opens links, and collects in events and opened what reaches the last two.
class ChatSend : public ChatFixture {
protected:
    ChatSend() {
        // The lambda reads the member at each call, so a test moves the chat's time by assigning
        // tick. The clock member used by the receiving tests is a separate one.
        chat.setTickSource([this] { return tick; });
        chat.setWordFilter(&filter);
        // The room and the player's role room are the same and the role is 1007, so family lines
        // are allowed unless a test changes the role or the room.
        netInfo.myRoom.roomIdx = kFamilyRoom;
        me = fakes::player(kMe, "me", 1007, kFamilyRoom);
        // Only clicks on user links are noted, as "userlink id name". Other events get the same
        // answer of 0 and leave no trace.
        guibridge::eventRecorder() = [this](const guibridge::RaisedEvent& e) -> intptr_t {
            if (e.is(&CStateGameNew::eventGuiChatOnClickedUserLink))
                events.push_back("userlink " + e.args[0] + " " + e.args[1]);
            return 0;
        };
        // Nothing is started. Element 0 of argv is the program, so the address or folder to open
        // is element 1; at() throws if it is absent.
        linkSpawner() = [this](const std::vector<std::string>& argv) {
            opened.push_back(argv.at(1));
            return 1;
        };
    }
    ~ChatSend() override {
        // Both hooks are reached through free functions and outlive this object, while their
        // lambdas hold this. Left in place, they would write to destroyed vectors when a later
        // test raises an event.
        guibridge::eventRecorder() = nullptr;
        linkSpawner() = nullptr;
    }

    // Types the text into the window and sends a draft whose own text is empty, so the line that
    // goes out comes from the window's input. Returns 0 when the line was sent and 1 when it was
    // refused.
    int send(int kind, int target, const std::string& text, const char* targetName = "Anna") {
        gui.chatWindow().typeInput(text);
        std::unique_ptr<_tChatMsgInfo> draft = record(kind, kMe, "me", target, targetName, "");
        return chat.sendChat(me, *draft);
    }
    std::string screen(const std::string& key) { return gui.screen().get(key); }
    // Only the id is filled in and the rest of the row is zero, so the tests that rely on it need
    // a match by id, not by name.
    void blackList(int id) {
        GuiBlackItem row{};
        row.userId = id;
        gui.getFriendList()->addBlackRow(&row);
    }

    // Milliseconds, as the repeat check counts them. It stands still unless a test moves it, so
    // two sends in a row happen at the same moment.
    uint32_t tick = 100000;
    CWordFilter filter{"", ""};
    Net::_tNetPlayerInfo me;
    std::vector<std::string> events;
    std::vector<std::string> opened;
};

// A fresh chat, window and network for each case of a table.
struct SendWorld : ChatSend {
    // Test declares TestBody as pure virtual; the empty body lets a case create this fixture as a
    // plain local object. The using lines below open the protected members to the test that owns
    // it.
    void TestBody() override {}
    using ChatSend::blackList;
    using ChatSend::gui;
    using ChatSend::me;
    using ChatSend::net;
    using ChatSend::read;
    using ChatSend::send;
};

// In this table kind 1 is a private line, 2 a family line and 3 a room line, and target -2 means
// everybody. Refusals about the kind go to that kind's own channel (private 0, family 1), but a
// black-list refusal goes to channel 2 even for a private line.
TEST_F(ChatSend, ChecksKindsAndTargets) {
    const std::string flowers = typed("flowers");
    struct Case {
        const char* name;
        int kind;
        int target;
        int role;
        int roleRoom;
        bool blackListed;
        int result;
        std::string call;    // the request, or none
        int refusalChannel;  // the channel of the refusal prompt, or -1
        std::string refusal;
    } cases[] = {
        {"room line to the room", 3, -2, 1005, 0, false, 0, "chat2Room " + flowers, -1, ""},
        {"room line to one user", 3, kAnna, 1005, 0, false, 0, "chat2User 12345 " + flowers, -1, ""},
        {"room line to a black-listed user", 3, kAnna, 1005, 0, true, 1, "", 2,
         u8"用户Anna(12345) 在您的黑名单中，聊天信息无法发送！"},
        {"private line", 1, kAnna, 1005, 0, false, 0, "chat2User 12345 " + flowers, -1, ""},
        {"private line to the room", 1, -2, 1005, 0, false, 1, "", 0,
         u8"您无法在私聊频道进行公聊，请选择房间公聊频道！"},
        {"private line to a black-listed user", 1, kAnna, 1005, 0, true, 1, "", 2,
         u8"用户Anna(12345) 在您的黑名单中，聊天信息无法发送！"},
        {"family line, role 1007 in the family's room", 2, -2, 1007, kFamilyRoom, false, 0, "chat2Club " + flowers,
         -1, ""},
        {"family line, role 1001, to one member", 2, kAnna, 1001, kFamilyRoom, false, 0,
         "chat2User 12345 " + flowers, -1, ""},
        {"family line, role 1005", 2, -2, 1005, kFamilyRoom, false, 1, "", 1, u8"您还没有加入家族！"},
        {"family line in another room", 2, -2, 1007, 77, false, 1, "", 1, u8"您还没有加入家族！"},
        {"another kind", 5, -2, 1005, 0, false, 1, "", -1, ""},
    };
    for (const Case& c : cases) {
        // All cases send the same text at the same tick, which a shared chat object could take for
        // a repeat, and prompts of earlier cases would still be in the channels. Each world also
        // replaces the global hooks and clears them when it ends, so the outer fixture's hooks are
        // gone after the first case.
        SendWorld t;
        t.me.roomRole = c.role;
        t.me.roleRoomIdx = c.roleRoom;
        if (c.blackListed)
            t.blackList(kAnna);
        EXPECT_EQ(t.send(c.kind, c.target, "flowers"), c.result) << c.name;
        // The whole list is compared: a sent line makes exactly one request and a refused one
        // makes none.
        EXPECT_EQ(t.net.calls.lines,
                  c.call.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.call})
            << c.name;
        // All three channels are read, so a prompt that appears in a second channel also fails.
        // With refusalChannel -1 no channel matches and the refusal has to be silent.
        for (int channel = 0; channel < 3; ++channel) {
            const std::vector<std::string> lines = t.read(channel);
            if (channel == c.refusalChannel) {
                // Guards lines[0] below. A failed ASSERT leaves the test function, so the
                // remaining cases are not run.
                ASSERT_EQ(lines.size(), 1u) << c.name;
                EXPECT_NE(lines[0].find(c.refusal), std::string::npos) << c.name << ": " << lines[0];
            } else {
                EXPECT_TRUE(lines.empty()) << c.name << " channel " << channel;
            }
        }
        // A refused line stays in the input as typed.
        EXPECT_EQ(t.gui.chatWindow().input(), "flowers") << c.name;
    }
}

// Each refusal puts its own flag on its prompt. The name holds %d and %s, which must appear
// unchanged; used as part of a format string they would be replaced or read arguments that do not
// exist.
TEST_F(ChatSend, RefusalFlagsAndANicknameWithPercentSigns) {
    blackList(kAnna);
    EXPECT_EQ(send(1, kAnna, "hi", "A%dnna%s"), 1);
    EXPECT_EQ(send(1, -2, "hi"), 1);
    me.roomRole = 1005;
    EXPECT_EQ(send(2, -2, "hi"), 1);
    // Typed and drafted by hand instead of through send(), because the draft is used once more
    // below for the chat without a window.
    gui.chatWindow().typeInput("{smile}");
    std::unique_ptr<_tChatMsgInfo> draft = record(3, kMe, "me", -2, "", "");
    EXPECT_EQ(chat.sendChat(me, *draft), 1) << "an image the window does not know";
    EXPECT_EQ(read(2).at(0).find(u8"用户A%dnna%s(12345) 在您的黑名单中") != std::string::npos, true) << read(2)[0];
    // In order of arrival: 45 for the black list, then 44 for the unknown image. The private and
    // family refusals, 46 and 47, are in channels 0 and 1.
    EXPECT_EQ(flags(2), (std::vector<int>{45, 44}));
    EXPECT_EQ(flags(0), (std::vector<int>{46}));
    EXPECT_EQ(flags(1), (std::vector<int>{47}));
    EXPECT_NE(read(2).at(1).find(u8"您发送的聊天信息中有未知图片，发送信息失败。"), std::string::npos);
    EXPECT_TRUE(net.calls.lines.empty());

    // Without a window there is no input to read, so the send is refused. It shares this fixture's
    // net, so a request made by mistake would show up in the same list.
    CChat windowless(nullptr, &net, &store);
    EXPECT_EQ(windowless.sendChat(me, *draft), 1);
    EXPECT_TRUE(net.calls.lines.empty());
}

// The start lies 4096 ticks before the 32-bit counter wraps. "b" is sent at 0xFFFFF001, and 30000
// ticks later the counter reads 25905; only unsigned subtraction still gives 30000, which is
// refused, while 30001 passes. The refused tries do not restart the span: measured from the one at
// 0xFFFFF002, the accepted send would be just 30000 later and refused too.
TEST_F(ChatSend, RepeatsWithinThirtySecondsAreRefusedAcrossTheTicksWrap) {
    struct Step {
        uint32_t tick;
        const char* text;
        bool sent;
    } steps[] = {
        {0xFFFFF000u, "a", true},
        {0xFFFFF000u + 1, "b", true},               // another line at once
        {0xFFFFF000u + 2, "b", false},              // the same again
        {0xFFFFF001u + 30000, "b", false},          // exactly 30 s later, across the wrap
        {0xFFFFF001u + 30001, "b", true},           // more than 30 s
        {0xFFFFF001u + 30002, "{QQFace3}b", true},  // the markup differs
    };
    size_t sent = 0;
    int repeated = 0;
    for (const Step& s : steps) {
        tick = s.tick;
        EXPECT_EQ(send(3, -2, s.text), s.sent ? 0 : 1) << s.text << " at " << s.tick;
        // The bool counts as 0 or 1, so sent is the number of requests expected so far and
        // repeated the number of refusals the window should have been told of.
        sent += s.sent;
        repeated += !s.sent;
        EXPECT_EQ(net.calls.lines.size(), sent) << s.text << " at " << s.tick;
        EXPECT_EQ(screen("chat.repeated"), repeated ? std::to_string(repeated) : "") << s.text << " at " << s.tick;
    }
    EXPECT_TRUE(read(2).empty()) << "the chat object shows nothing for a repeat";
    // The remembered text is the whole markup with the image part, not just the words. That is why
    // "{QQFace3}b" passed one tick after "b".
    EXPECT_EQ(
        chat.lastSentText(),
        "<msg version=\"2.0.2\" type=\"0\"><img type=\"img\" set=\"chat_imageset\" image=\"QQFace3\" src=\"\" "
        "/><txt type=\"txt\" fontid=\"1\" colour=\"FFFFFFFF\" fontsize=\"\">b</txt></msg>\n");
}

// The orange is set before the checks and taken back only after a successful send. The second "hi"
// goes out at the same tick as the refused one, so a refused line is not remembered as sent.
TEST_F(ChatSend, RankHundredTypesInOrangeUntilTheLineIsSent) {
    me.vipLevel = 100;
    gui.chatWindow().typeInput("hi");
    std::unique_ptr<_tChatMsgInfo> draft = record(1, kMe, "me", -2, "", "");
    EXPECT_EQ(chat.sendChat(me, *draft), 1);
    EXPECT_EQ(screen("chat.font"), u8"默认字号|simhei_chat|FFFF7F00") << "refused: the colour stays";
    EXPECT_EQ(send(3, -2, "hi"), 0);
    EXPECT_EQ(net.calls.last(), "chat2Room " + typed("hi", "FFFF7F00"));
    EXPECT_EQ(screen("chat.font"), u8"默认字号|simhei_chat|FFFFFFFF");
    // 99 is just below the limit, so the line goes out in the normal colour. The text is a new one
    // because "hi" would now be a repeat.
    me.vipLevel = 99;
    tick += 1;
    EXPECT_EQ(send(3, -2, "ho"), 0);
    EXPECT_EQ(net.calls.last(), "chat2Room " + typed("ho"));
}

TEST_F(ChatSend, ForbiddenWordsAreMaskedInTheInputAndTheLine) {
    fakes::TempDir words;
    // The word list is written as hex digits, two for each byte: "bad" becomes "626164".
    std::string hex;
    for (unsigned char c : std::string("bad"))
        hex += "0123456789ABCDEF"[c >> 4], hex += "0123456789ABCDEF"[c & 15];
    CWordFilter masking(words.write("w1", hex), "");
    chat.setWordFilter(&masking);
    EXPECT_EQ(send(3, -2, "a bad day"), 0);
    // One star for each letter, and the input shows the same masked text that the server gets.
    EXPECT_EQ(gui.chatWindow().input(), "a *** day");
    EXPECT_EQ(net.calls.last(), "chat2Room " + typed("a *** day"));
}

// ---- receiving ----------------------------------------------------------------------

class ChatReceive : public ChatSend {
protected:
    // The requests that carry lines (the pipeline's record requests left out).
    std::vector<std::string> lineCalls() const {
        // Keeps the requests whose first four characters are "chat". A shorter request simply
        // compares unequal.
        std::vector<std::string> out;
        for (const std::string& call : net.calls.lines)
            if (call.compare(0, 4, "chat") == 0)
                out.push_back(call);
        return out;
    }
    Settings settings;
};

TEST_F(ChatReceive, LinesGetTheTimeStampInTheirChannel) {
    const std::string said =
        "<msg version=\"2.0.2\" type=\"0\"><txt type=\"txt\" fontid=\"1\" colour=\"ff123456\" "
        "fontsize=\"\">hello</txt></msg>\n";
    // The stamp goes in just before </msg>, after a grey font element, so the line's own colour
    // ends before the time.
    EXPECT_EQ(chat.withTimeStamp(said, "12:00:01"),
              "<msg version=\"2.0.2\" type=\"0\"><txt type=\"txt\" fontid=\"1\" colour=\"ff123456\" "
              "fontsize=\"\">hello</txt><font fontid=\"1\" colour=\"ff808080\"></font><txt "
              "type=\"txt\">12:00:01</txt></msg>\n");
    EXPECT_EQ(chat.withTimeStamp("plain words", "12:00:01"), "plain words") << "no </msg>: no stamp";
    // Old plain text is shown without a stamp; the cut is on a whole character.
    std::string many(8191, 'a');
    many += "字";
    // The last character takes more than one byte and does not fit in the 8191 that are kept, so
    // it is dropped whole instead of leaving half of it.
    EXPECT_EQ(chat.withTimeStamp(many, "x").size(), 8191u);

    reply(fakes::player(kAnna, "Anna"));
    // The receivers order their strings differently: onSpeek2User takes the time before the text,
    // the others the text before the time. A swap still compiles. onChat2Club takes no settings,
    // so the two switches cannot apply to it.
    chat.onChat2Room(me, &settings, kAnna, "Anna", said, "12:00:01");
    chat.onChat2Club("Anna", kAnna, said, "12:00:02");
    chat.onChat2User(me, &settings, kAnna, "Anna", "hello there", "12:00:03");
    chat.onSpeek2User(me, &settings, kAnna, "Anna", "12:00:04", said);
    for (int i = 0; i < 8; ++i)
        reply(fakes::player(i % 2 ? kAnna : kMe, i % 2 ? "Anna" : "me"));
    // The channels are read only after the player records have been answered, the clock has moved
    // on and update() has run.
    clock += 10000;
    chat.update();
    ASSERT_EQ(read(2).size(), 1u);
    EXPECT_NE(read(2)[0].find("hello"), std::string::npos);
    EXPECT_NE(read(2)[0].find("12:00:01"), std::string::npos) << read(2)[0];
    ASSERT_EQ(read(1).size(), 1u);
    EXPECT_NE(read(1)[0].find("12:00:02"), std::string::npos) << read(1)[0];
    // Both private receivers write to channel 0, in order of arrival: the plain line first, then
    // the stamped one.
    ASSERT_EQ(read(0).size(), 2u);
    EXPECT_NE(read(0)[0].find("hello there"), std::string::npos) << read(0)[0];
    EXPECT_EQ(read(0)[0].find("12:00:03"), std::string::npos) << "plain text has no stamp";
    EXPECT_NE(read(0)[1].find("12:00:04"), std::string::npos) << read(0)[1];
    EXPECT_EQ(screen("chat.target.12345"), "Anna") << "the sender of a private line becomes a target";
}

TEST_F(ChatReceive, SwitchesAndTheBlackListDropLines) {
    const std::string said = typed("hello");
    settings.publicOn = false;
    settings.privateOn = false;
    chat.onChat2Room(me, &settings, kAnna, "Anna", said, "t");
    chat.onChat2User(me, &settings, kAnna, "Anna", said, "t");
    chat.onSpeek2User(me, &settings, kAnna, "Anna", "t", said);
    chat.onChat2Room(me, &settings, kMe, "me", said, "t");  // my own line still shows
    // With both switches on again, the black list is the only thing left that can drop the next
    // four lines.
    settings.publicOn = settings.privateOn = true;
    blackList(kAnna);
    chat.onChat2Room(me, &settings, kAnna, "Anna", said, "t");
    chat.onChat2Club("Anna", kAnna, said, "t");
    chat.onChat2User(me, &settings, kAnna, "Anna", said, "t");
    chat.onSpeek2User(me, &settings, kAnna, "Anna", "t", said);
    for (int i = 0; i < 4; ++i)
        reply(fakes::player(kMe, "me"));
    clock += 10000;
    chat.update();
    // The one line is the player's own. A dropped private line must not make its sender a target
    // either.
    EXPECT_EQ(read(2).size(), 1u);
    EXPECT_TRUE(read(1).empty());
    EXPECT_TRUE(read(0).empty());
    EXPECT_EQ(screen("chat.target.12345"), "");
}

TEST_F(ChatReceive, TheAutomaticReplyIsEscapedAndNeverAnswersAReply) {
    settings.autoOn = true;
    settings.reply = "back <soon> & \"busy\"";
    // Even with a null input font the reply is expected to carry font 1 and the colour FFFFFFFF.
    gui.chatWindow().setInputFont(nullptr);
    chat.onChat2User(me, &settings, kAnna, "Anna", typed("hi"), "t");
    const std::string expected =
        "<msg version=\"2.0.2\" type=\"1\"><txt type=\"txt\" fontid=\"1\" "
        "colour=\"FFFFFFFF\">back &lt;soon&gt; &amp; &quot;busy&quot;</txt></msg>\n";
    EXPECT_EQ(lineCalls(), (std::vector<std::string>{"chat2User 12345 " + expected}));
    net.calls.lines.clear();
    // The chat's own reply comes back as if Anna had sent it. Type 1 marks it as automatic;
    // without that check two players with the switch on would answer each other without end.
    chat.onChat2User(me, &settings, kAnna, "Anna", expected, "t");
    EXPECT_TRUE(lineCalls().empty()) << "a reply (type 1) gets no reply";
    // The conditions are tried one at a time: first the switch on with no text, then a text with
    // the switch off.
    settings.reply.clear();
    chat.onChat2User(me, &settings, kAnna, "Anna", typed("hi"), "t");
    EXPECT_TRUE(lineCalls().empty()) << "no text";
    settings.reply = "x";
    settings.autoOn = false;
    chat.onChat2User(me, &settings, kAnna, "Anna", typed("hi"), "t");
    EXPECT_TRUE(lineCalls().empty()) << "switched off";
}

// ---- links and the target -------------------------------------------------------------

TEST_F(ChatSend, LinksChooseUsersAndOpenOnlyWebAddressesAndThePhotoFolder) {
    fakes::TempDir photos;
    chat.setPhotoFolder(photos.path());
    std::filesystem::create_directory(photos.path() + "/other");
    const std::string file = photos.write("shot.jpg", "x");
    // A user link is the id in parentheses followed by the name. The player's own link still
    // raises the event but does not change the target; a link without an id, or of another sort,
    // raises nothing.
    chat.openChatLink("user:(12345)Anna", me);
    EXPECT_EQ(screen("chat.selected"), "12345 Anna");
    chat.openChatLink("user:(1)me", me);
    EXPECT_EQ(screen("chat.selected"), "12345 Anna") << "my own link keeps the target";
    chat.openChatLink("user:Anna", me);
    chat.openChatLink("room:(5)", me);
    EXPECT_EQ(events, (std::vector<std::string>{"userlink 12345 Anna", "userlink 1 me"}));
    // Of these eight, only the two web addresses and the photo folder itself are opened. A file or
    // a subfolder inside it is refused, as are a missing path, ftp and a folder elsewhere.
    for (const std::string& link :
         {std::string("link:https://example.org/a?b=1"), std::string("link:http://x"), "link:" + photos.path(),
          "link:" + file, "link:" + photos.path() + "/missing", "link:" + photos.path() + "/other",
          std::string("link:ftp://x"), std::string("link:/etc")})
        chat.openChatLink(link, me);
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/a?b=1", "http://x", photos.path()}));

    // The id comes from the record and the name from the first argument, so the record is given a
    // different name that must not appear.
    chat.setChatTarget("Anna", fakes::player(kAnna, "ignored"));
    EXPECT_EQ(screen("chat.selected"), "12345 Anna");
}

}  // namespace
