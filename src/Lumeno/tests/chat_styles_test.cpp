// What the chat objects read at start-up: the rank table, the style files
// and the animated-face list.
#include "app/FrameApp.h"
#include "chat/Chat.h"
#include "chat/ChatLineOrder.h"
#include "chat/ChatStyles.h"
#include "chat/IMOperater.h"
#include "chat/Speaker.h"
#include "machine/GameServiceFactory.h"

#include "chat/ChatFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace chattest;

// A special value of exactly 1 wins over the rank, so 650 with 1 gives ImageBeauty, while 2 leaves
// the rank in charge and 100 gives ImageRed. Among the ranks 700 gives ImageBeauty but 800 goes
// back to ImageEmperor, so the images do not simply rise with the number.
TEST(ChatRanks, ImageAndColourByRank) {
    const struct {
        int32_t rank;
        int32_t beauty;
        const char* image;  // empty: nothing written
        const char* colour;
    } cases[] = {
        {700, 0, "ImageBeauty", "ffff6ec7"},
        {650, 1, "ImageBeauty", "ffff6ec7"},
        {0, 1, "ImageBeauty", "ffff6ec7"},
        {800, 0, "ImageEmperor", "ffff00ff"},
        {650, 0, "ImageEmperor", "ffff00ff"},
        {600, 0, "ImageEmperor", "ffff00ff"},
        {599, 0, "ImageKing", "ffff00ff"},
        {400, 0, "ImageImperial", "ffff00ff"},
        {300, 0, "ImageSuper", "ffcd7f32"},
        {299, 0, "ImagePurple", "ff800080"},
        {150, 0, "ImageRed", "ffff0000"},
        {100, 2, "ImageRed", "ffff0000"},
        {99, 0, "", ""},
        {3, 0, "", ""},
        {2, 0, "ImageLIFEVIP", "ffffffff"},
        {1, 0, "ImageVIP", "ffffffff"},
        {0, 0, "", ""},
        {-5, 0, "", ""},
    };
    for (const auto& c : cases) {
        Net::_tNetPlayerInfo p;
        p.vipLevel = c.rank;
        p.vipSpecial = c.beauty;
        // Both outputs start with a marker, so that a rank which writes nothing can be told from
        // one that writes an empty string.
        std::string image = "preset", colour = "preset";
        CIMOperater::getRankImage(p, image, colour);
        const std::string name = "rank " + std::to_string(c.rank) + " beauty " + std::to_string(c.beauty);
        // An empty expected value has a zero first character, which selects the marker instead.
        EXPECT_EQ(image, *c.image ? c.image : "preset") << name;
        EXPECT_EQ(colour, *c.colour ? c.colour : "preset") << name;
    }
}

// The fixture has already loaded the style files into chat and speaker, so the tests can read the
// results directly.
class ChatStyles : public ChatFixture {};

TEST_F(ChatStyles, ChatStyleFile) {
    // The values differ from group to group in the fixture's file, so a style read from the wrong
    // group would fail here.
    EXPECT_EQ(chat.promptHeadStyle().fontId, "2");
    EXPECT_EQ(chat.promptHeadStyle().colour, kPromptHeadColour);
    EXPECT_EQ(chat.promptContentStyle().colour, kPromptContentColour);
    EXPECT_EQ(chat.roomNoticeContentStyle().fontId, "4");
    EXPECT_EQ(chat.systemNoticeContentStyle().colour, kSystemNoticeColour);
    EXPECT_EQ(chat.publicContentStyle().colour, "ff000006");
    EXPECT_EQ(chat.privateContentStyle().fontId, "7");
    EXPECT_EQ(chat.clubContentStyle().fontId, "8");
    EXPECT_EQ(chat.systemPromptContentStyle().colour, "ff000009");
    EXPECT_EQ(chat.timestampColour(), "ff808080");
    EXPECT_EQ(chat.repeatIntervalMs(), 30000u);
    EXPECT_EQ(chat.lastSendTime(), 0u);
    const ChatFonts& f = chat.imOperater()->fonts();
    EXPECT_EQ(f.text.name, kTxtFont);
    EXPECT_EQ(f.text.colour, kTxtColour);
    EXPECT_EQ(f.userLink.hover, "ff000002");
    EXPECT_EQ(f.contentLink.click, "ff000013");
    EXPECT_EQ(f.roomLink.name, "room_font");
    // The folder and the face list are kept by the chat's operator object, which loadConfig fills
    // along with the styles.
    EXPECT_EQ(chat.imOperater()->configFolder(), dir.path());
    EXPECT_EQ(chat.imOperater()->animatedFaces().size(), 2u);
}

// Chat and loudspeaker each have their own operator object, so the same font slot holds
// speaker_txt here and kTxtFont in the chat.
TEST_F(ChatStyles, SpeakerStyleFileHasItsOwnFonts) {
    EXPECT_EQ(speaker.smallSpeakerSound().sound_name, "small");
    EXPECT_EQ(speaker.smallSpeakerSound().sound_file, "small.wav");
    EXPECT_EQ(speaker.bigSpeakerSound().sound_name, "big");
    EXPECT_EQ(speaker.bigSpeakerSound().sound_file, "big.wav");
    EXPECT_EQ(speaker.imOperater()->fonts().text.name, "speaker_txt");
    EXPECT_EQ(speaker.imOperater()->fonts().roomLink.click, "ff100023");
    EXPECT_EQ(speaker.imOperater()->animatedFaces().count("wave"), 1u);
    // Its Prompt group would be ignored: the loudspeaker reads no styles.
    CSpeaker missing(&gui, &net, &store);
    // The face list named here exists, yet it stays unread: without a style file the load stops
    // before the faces.
    missing.loadSoundConfig(dir.path(), dir.path() + "/none.xml", dir.path() + "/chat_ani.cfg");
    EXPECT_TRUE(missing.bigSpeakerSound().sound_name.empty());
    EXPECT_TRUE(missing.imOperater()->animatedFaces().empty());
}

TEST_F(ChatStyles, PartialAndBrokenFiles) {
    const std::string ani = dir.path() + "/chat_ani.cfg";
    // The faces column shows how far the load got. Once the file parses and has a chat element,
    // missing groups only leave their own values empty and both faces are read; otherwise nothing
    // is read at all.
    const struct {
        const char* name;
        const char* xml;
        std::string headFont, headColour, txtFont;
        size_t faces;
    } cases[] = {
        {"no Prompt: fonts and faces still read", "<chat><SysFont><TxtFont ceguiname=\"t\"/></SysFont></chat>", "",
         "", "t", 2},
        {"PromptHead with only its font id", "<chat><Prompt><PromptHead fontid=\"9\"/></Prompt></chat>", "9", "",
         "", 2},
        {"does not parse: nothing", "<chat><Prompt>", "", "", "", 0},
        {"no chat element: nothing", "<other><SysFont><TxtFont ceguiname=\"t\"/></SysFont></other>", "", "", "",
         0},
        {"missing file", nullptr, "", "", "", 0},
    };
    for (const auto& c : cases) {
        // A new object for each case, since values left from an earlier load would hide a field
        // that was not read.
        CChat fresh(&gui, &net, &store);
        // A null xml means that no file is written, and the path then points to a name that does
        // not exist.
        const std::string path = c.xml ? dir.write("partial.xml", c.xml) : dir.path() + "/absent.xml";
        fresh.loadConfig(path, dir.path(), ani);
        EXPECT_EQ(fresh.promptHeadStyle().fontId, c.headFont) << c.name;
        EXPECT_EQ(fresh.promptHeadStyle().colour, c.headColour) << c.name;
        EXPECT_EQ(fresh.imOperater()->fonts().text.name, c.txtFont) << c.name;
        EXPECT_EQ(fresh.imOperater()->animatedFaces().size(), c.faces) << c.name;
    }
}

TEST_F(ChatStyles, FontsFromUtf8PromptsAsTheyStand) {
    // One UTF-8 file is treated in two ways: font names are converted to the code page, prompt
    // values keep their bytes. The check needs plain and u8 literals to compile to different
    // bytes.
    CChat fresh(&gui, &net, &store);
    fresh.loadConfig(dir.write("utf8.xml",
                               u8"<chat><Prompt><PromptHead fontid=\"字\" ceguicolour=\"c\"/></Prompt>"
                               u8"<SysFont><TxtFont ceguiname=\"宋体\"/></SysFont></chat>"),
                     dir.path(), dir.path() + "/chat_ani.cfg");
    EXPECT_EQ(fresh.imOperater()->fonts().text.name, "宋体");  // code page 936
    EXPECT_EQ(fresh.promptHeadStyle().fontId, u8"字");         // the file's bytes
}

// The Name attribute is the key and the whole line plus a line feed is the value. A refused line
// returns false and leaves the map as it was.
TEST(ChatAnimatedFaces, Lines) {
    AnimatedFaces faces;
    EXPECT_TRUE(addAnimatedFaceLine("<Face Name=\"a\" Frames=\"1\"/>", faces));
    EXPECT_TRUE(addAnimatedFaceLine("<Face Name=\"a\" Frames=\"2\"/>", faces));
    EXPECT_EQ(faces.at("a"), "<Face Name=\"a\" Frames=\"2\"/>\n");  // the later line of a name
    // The last entry shows that attribute names are case-sensitive: "name" does not count as Name.
    for (const char* bad : {"", "no element", "<Face Frames=\"1\"/>", "<Face Name=\"b\"", "<Face name=\"c\"/>"})
        EXPECT_FALSE(addAnimatedFaceLine(bad, faces)) << bad;
    EXPECT_EQ(faces.size(), 1u);

    fakes::TempDir dir;
    faces.clear();
    // Covers carriage returns, a broken line in the middle that must not end the reading, and a
    // last line without a line end. Both good lines are stored ending in a single line feed.
    readAnimatedFaces(dir.write("crlf.cfg", "<F Name=\"x\"/>\r\nbroken\r\n<F Name=\"y\"/>"), faces);
    ASSERT_EQ(faces.size(), 2u);
    EXPECT_EQ(faces.at("x"), "<F Name=\"x\"/>\n");
    EXPECT_EQ(faces.at("y"), "<F Name=\"y\"/>\n");
    // A missing file adds nothing and does not clear what the map already holds.
    readAnimatedFaces(dir.path() + "/absent.cfg", faces);
    EXPECT_EQ(faces.size(), 2u);
}

// The program's creators give the chat and loudspeaker objects the
// ChatPlayerWait setting; a negative one keeps the built-in wait.
TEST(ChatCreators, PlayerWaitFromTheSetting) {
    // The factory table is global. It is saved here and put back at the end, and the application
    // object is destroyed, so that later tests do not inherit this setup.
    const GameServiceFactory saved = gameServiceFactory();
    installChatFactories();
    CFrameApp* app = CFrameApp::instance();
    for (const auto& c :
         {std::pair<int32_t, uint32_t>{1500, 1500}, {0, 0}, {-1, CChatLineOrder::kDefaultWaitMs}}) {
        // The setting has to be in place before the creators run, since it is given to each object
        // as it is made. Zero is a real value and gives a wait of 0 ms; it does not select the
        // default.
        app->config.chatPlayerWaitMs = c.first;
        std::unique_ptr<IChat> chat = gameServiceFactory().chat(nullptr, nullptr, nullptr);
        std::unique_ptr<ISpeaker> speaker = gameServiceFactory().speaker(nullptr, nullptr, nullptr);
        EXPECT_EQ(chat->imOperater()->lineOrder().waitMs(), c.second) << "setting " << c.first;
        EXPECT_EQ(speaker->imOperater()->lineOrder().waitMs(), c.second) << "setting " << c.first;
    }
    CFrameApp::destroyInstance();
    gameServiceFactory() = saved;
}

}  // namespace
