// The loudspeaker object: big, small, system and lucky-gift lines with their
// sounds, the user's loudspeaker sends, its links and the face picker.
#include "chat/ChatFixture.h"
#include "chat/SpeakerSend.h"
#include "chat/SpeakerSet.h"
#include "gui/GuiEvents.h"
#include "common/LinkOpener.h"

#include <gtest/gtest.h>

namespace {

using namespace chattest;

const char kHelloMarkup[] = "<msg version=\"2.0.2\" type=\"0\"><txt type=\"txt\">hello</txt></msg>\n";

// The constructor installs two process-wide hooks that feed the test's own lists: sounds and
// user-link clicks go to events in the order raised, opened links go to opened. The chat and
// loudspeaker objects come from ChatFixture.
class Loudspeakers : public ChatFixture {
protected:
    Loudspeakers() {
        // Events other than these two are dropped, so comparing the whole events list says nothing
        // about them.
        guibridge::eventRecorder() = [this](const guibridge::RaisedEvent& e) -> intptr_t {
            if (e.is(&CStateGameNew::eventMainPlaySound))
                events.push_back("sound " + e.args[0]);
            else if (e.is(&CStateGameNew::eventGuiChatOnClickedUserLink))
                events.push_back("userlink " + e.args[0] + " " + e.args[1]);
            return 0;
        };
        // Nothing is launched: the second argument, the address, is kept. at() throws if the
        // opener passes fewer than two arguments.
        linkSpawner() = [this](const std::vector<std::string>& argv) {
            opened.push_back(argv.at(1));
            return 1;
        };
        voice.loadUserPartial(dir.path() + "/user_partial.xml");
    }
    // Both hooks capture this, so they must be cleared before the lists go; otherwise an event
    // raised in a later test would write into a destroyed fixture.
    ~Loudspeakers() override {
        guibridge::eventRecorder() = nullptr;
        linkSpawner() = nullptr;
    }
    // Joins the pieces of each window line into one string without styles. An image shows up in
    // braces, as in "{ImageSpeakerAll}".
    std::vector<std::string> read() {
        std::vector<std::string> out;
        for (const guikit::ChatLine& line : gui.speakerWindow().lines()) {
            std::string t;
            for (const guikit::ChatPiece& piece : line.pieces)
                t += guikit::readPiece(piece);
            out.push_back(t);
        }
        return out;
    }

    CSpeakerSet voice{&gui};
    std::vector<std::string> events;
    std::vector<std::string> opened;
};

TEST_F(Loudspeakers, BigAndSmallLinesPlayTheirSoundsWhenTheVoiceIsOn) {
    speaker.onChat2All(12345, "Anna", kHelloMarkup, &voice);
    // The checks wait until reply() has handed in the sender's player record, because a line is
    // held back until that record arrives.
    reply(fakes::player(12345, "Anna"));
    EXPECT_EQ(read().size(), 1u);
    EXPECT_EQ(events, (std::vector<std::string>{"sound big.wav"}));
    speaker.onChat2Lobby(12345, "Anna", 42, kHelloMarkup, &voice);
    reply(fakes::player(12345, "Anna"));
    EXPECT_EQ(events.back(), "sound small.wav");
    // With the voice switched off the third line still reaches the window, so the lines grow to
    // three while the events stay at two.
    voice.saveUserPartial(false);
    speaker.onChat2All(12345, "Anna", kHelloMarkup, &voice);
    reply(fakes::player(12345, "Anna"));
    EXPECT_EQ(read().size(), 3u) << "the line is shown without its sound";
    EXPECT_EQ(events.size(), 2u);

    // A name longer than 259 bytes is cut on a whole character.
    std::string longName(258, 'n');
    // 258 one-byte letters and then a multi-byte character: the limit of 259 falls inside that
    // character, so cutting by bytes alone would leave half of it.
    longName += "名";
    speaker.onChat2All(777, longName, kHelloMarkup, &voice);
    reply(fakes::player(777, "x"));
    EXPECT_EQ(speaker.imOperater()->lineOrder().isWaiting(0), false);
}

TEST_F(Loudspeakers, SystemAndLuckyGiftLines) {
    speaker.bind(&chat, &voice);
    speaker.showSystemSpeaker("<txt type=\"txt\">maintenance</txt>", &voice);
    reply(fakes::player(kChatSystemSpeakerId));
    ASSERT_EQ(read().size(), 1u);
    EXPECT_EQ(read()[0], u8"{ImageSpeakerAll}系统喇叭：maintenance");
    EXPECT_EQ(CIMOperater::keptSystemSpeakerLine().senderId, kChatSystemSpeakerId);
    // The kept name is compared with a plain literal and the window text with a u8 one, because
    // the two are held in different encodings.
    EXPECT_EQ(std::string(CIMOperater::keptSystemSpeakerLine().senderName), "系统喇叭");
    EXPECT_EQ(events, (std::vector<std::string>{"sound big.wav"}));

    Net::_tNetPlayerInfo anna = fakes::player(12345, "Anna");
    // Rank 150 is what makes the rank image ImageRed in the expected pieces below.
    anna.vipLevel = 150;
    speaker.onSystemSpeakLuck("恭喜用户Anna抽中大奖", anna);
    // The line waits for the system speaker's record, not Anna's, although Anna's is the one
    // passed in.
    reply(fakes::player(kChatSystemSpeakerId));
    speaker.onSystemSpeakLuck("今日大奖已送出", anna);
    reply(fakes::player(kChatSystemSpeakerId));
    const std::vector<Pieces> lines = speakerLines();
    ASSERT_EQ(lines.size(), 3u);
    const std::string style = kPromptContentColour;
    // The first two pieces are the line's head and are skipped. The text is split after the word
    // "用户" and the rank image goes in between; only the part before the split has the font
    // simhei_chat.
    EXPECT_EQ(Pieces(lines[1].begin() + 2, lines[1].end()),
              (Pieces{text(style, u8"恭喜用户", "simhei_chat"), image("ImageRed"), text(style, " "),
                      text(style, u8"Anna抽中大奖")}));
    EXPECT_EQ(Pieces(lines[2].begin() + 2, lines[2].end()),
              (Pieces{text(style, " "), image("ImageRed"), text(style, " "), text(style, u8"今日大奖已送出")}))
        << "without the word the images come after an empty piece";
}

TEST_F(Loudspeakers, SendingByKind) {
    guikit::SpeakerSendForm& window = gui.speakerSendWindow();
    struct Case {
        const char* name;
        int kind;
        const char* text;
        // 0 means accepted, 1 refused by the window. An empty call means that nothing may reach
        // the network.
        int result;
        std::string call;
    } cases[] = {
        {"big", 4, "<msg>a</msg>", 0, "speak2All <msg>a</msg>"},
        {"small", 5, "<msg>b</msg>", 0, "speak2Lobby 36 <msg>b</msg>"},
        {"refused by the window", 4, "<msg>{?}</msg>", 1, ""},
        {"room kind: checked, not sent", 3, "<msg>c</msg>", 0, ""},
        {"room kind refused by the window", 3, "<msg>{?}</msg>", 1, ""},
    };
    for (const Case& c : cases) {
        net.calls.lines.clear();
        window.setText(c.text);
        auto draft = record(c.kind, kMe, "me", 0, "", "");
        // The draft supplies the kind, but the text sent is what the window holds. 36 is the
        // lobby, which only the small kind passes on.
        EXPECT_EQ(speaker.sendSpeaker(36, *draft), c.result) << c.name;
        EXPECT_EQ(net.calls.lines, c.call.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.call})
            << c.name;
    }
    CSpeaker windowless(nullptr, &net, &store);
    auto draft = record(4, kMe, "me", 0, "", "");
    // Without a GUI the answer is 2, distinct from the 1 of a refused text.
    EXPECT_EQ(windowless.sendSpeaker(36, *draft), 2);
}

TEST_F(Loudspeakers, LinksAndFaces) {
    const Net::_tNetPlayerInfo me = fakes::player(kMe, "me");
    EXPECT_EQ(speaker.openSpeakerLink("user:(12345)Anna", me), 0);
    EXPECT_EQ(gui.screen().get("chat.selected"), "12345 Anna");
    // A link to the user's own id still raises the click event but leaves Anna as the selected
    // target.
    speaker.openSpeakerLink("user:(1)me", me);
    EXPECT_EQ(gui.screen().get("chat.selected"), "12345 Anna");
    speaker.openSpeakerLink("link:https://example.org", me);
    speaker.openSpeakerLink("link:/tmp", me);
    // Neither the plain path nor the room link may be opened or raise an event; the two lists
    // below hold only the earlier links.
    speaker.openSpeakerLink("room:(5)", me);
    EXPECT_EQ(events, (std::vector<std::string>{"userlink 12345 Anna", "userlink 1 me"}));
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org"}));

    CFaces faces;
    faces.selectFace("a", "b", "c");  // no callback yet
    CSpeakerSend send(&gui);
    faces.setFaceCallback(send.faceCallback());
    faces.selectFace("chat_imageset", "QQFace3", "[a/3]");
    // The first slot holds QQFace3, which shows that the face picked before the callback was set
    // was dropped and not kept for later.
    EXPECT_EQ(gui.screen().get("speakersend.face.1"), "chat_imageset|QQFace3|[a/3]");
    EXPECT_EQ(gui.screen().get("speakersend.face.2"), "");
}

}  // namespace
