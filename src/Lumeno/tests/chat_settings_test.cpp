// The chat and loudspeaker settings in user_partial.xml: what is read, what
// the windows show, and what a save writes and keeps.
#include "chat/ChatSet.h"
#include "chat/SpeakerSet.h"

#include "GuiApp.h"
#include "gameinfo/Fakes.h"
#include "common/SavedFiles.h"
#include "platform/tests/FullFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Binary mode keeps the bytes as they were saved. A file that cannot be opened gives an empty
// string.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The file without its declaration and the whitespace between elements.
std::string compact(const std::string& xml) {
    std::string out;
    bool inTag = false;
    for (size_t i = 0; i < xml.size(); ++i) {
        const char c = xml[i];
        if (c == '<' && xml.compare(i, 2, "<?") == 0) {
            // find() stops at the '?', so adding 1 lands on '>' and the loop's own step moves past
            // it.
            i = xml.find("?>", i) + 1;
            continue;
        }
        if (c == '<')
            inTag = true;
        if (c == '>')
            inTag = false;
        // Applies outside tags only, so spaces inside attribute values stay. Text between tags
        // would lose its spaces too, but these settings are all held in attributes.
        if (!inTag && (c == '\n' || c == ' ' || c == '\r'))
            continue;
        // Turns <a b="1" /> into <a b="1"/>, so both ways of closing an element compare equal.
        if (inTag && c == ' ' && xml.compare(i, 3, " />") == 0)
            continue;
        out += c;
    }
    return out;
}

// The chat and loudspeaker settings share one file and one window. Both take the address of gui,
// so gui is declared before them and is destroyed after them.
class ChatSettings : public ::testing::Test {
protected:
    std::string path() const { return dir.path() + "/user_partial.xml"; }
    std::string file() const { return compact(slurp(path())); }
    std::string shown(const std::string& key) { return gui.screen().get(key); }

    fakes::TempDir dir;
    guikit::GuiApp gui{nullptr};
    CChatSet chatSet{&gui};
    CSpeakerSet speakerSet{&gui};
};

// Loading comes first even though there is no file, because it gives each object the path that its
// save writes to. Loading alone must not create the file.
TEST_F(ChatSettings, WithoutAFileTheDefaultsAreShownAndTheSavesBuildTheFile) {
    speakerSet.loadUserPartial(path());
    chatSet.loadUserPartial(path());
    EXPECT_TRUE(chatSet.showPublic() && chatSet.showPrivate() && chatSet.showInRoom() && chatSet.showGift());
    EXPECT_FALSE(chatSet.autoReply());
    EXPECT_EQ(chatSet.getAutoReplyText(), "");
    EXPECT_TRUE(speakerSet.voiceOn());
    for (const char* key : {"chatset.public", "chatset.private", "chatset.inroom", "chatset.gift"})
        EXPECT_EQ(shown(key), "1") << key;
    EXPECT_EQ(shown("chatset.auto"), "0");
    EXPECT_EQ(shown("chatset.text"), "") << "an empty text is not shown";
    EXPECT_FALSE(std::filesystem::exists(path()));

    // The arguments are public, private, in room, gift, automatic reply and its text. Five of them
    // are bools, so a wrong order still compiles; the mixed values here help to reveal one.
    EXPECT_EQ(chatSet.saveUserPartial(false, true, false, true, true, "稍后回复"), 0);
    EXPECT_EQ(file(),
              "<partial><chat><ShowPublic value=\"0\"/><ShowPrivate value=\"1\"/><ShowInRoom value=\"0\"/>"
              "<ShowGift value=\"1\"/><AutoBack><Auto value=\"1\"/><Content value=\"" +
                  std::string(u8"稍后回复") + "\"/></AutoBack></chat></partial>");
    // The loudspeaker object was loaded before the file existed, yet its save keeps the chat part.
    // A save therefore has to build on what the file holds now, not on what was there at load
    // time.
    EXPECT_EQ(speakerSet.saveUserPartial(false), 0);
    EXPECT_NE(file().find("</chat><speaker><voice value=\"0\"/></speaker></partial>"), std::string::npos)
        << file();
    EXPECT_FALSE(std::filesystem::exists(path() + ".tmp"));

    // Read back by fresh objects: the reply text comes back in code page 936.
    CChatSet again(&gui);
    CSpeakerSet voice(&gui);
    voice.loadUserPartial(path());
    again.loadUserPartial(path());
    EXPECT_FALSE(again.showPublic());
    EXPECT_FALSE(again.showInRoom());
    EXPECT_TRUE(again.autoReply());
    // The object hands out the text in code page 936, while the file and the window hold it as
    // UTF-8, hence the plain literal here and the u8 one below.
    EXPECT_EQ(again.getAutoReplyText(), "稍后回复");
    EXPECT_EQ(shown("chatset.text"), u8"稍后回复");
    EXPECT_FALSE(voice.voiceOn());
}

TEST_F(ChatSettings, ValuesMissingElementsAndOtherPartsOfTheFile) {
    // Mixes a missing element, one without a value, a value other than 0 or 1, an Auto in the
    // wrong place and an element that neither object knows.
    dir.write("user_partial.xml", R"(<?xml version="1.0"?>
<partial>
  <mine keep="yes"/>
  <chat>
    <ShowPrivate value="0"/>
    <ShowGift value="2"/>
    <ShowInRoom/>
    <Auto value="1"/>
  </chat>
  <speaker><voice value="0"/></speaker>
</partial>
)");
    chatSet.loadUserPartial(path());
    speakerSet.loadUserPartial(path());
    EXPECT_TRUE(chatSet.showPublic()) << "missing: unchanged";
    EXPECT_FALSE(chatSet.showPrivate());
    EXPECT_TRUE(chatSet.showGift()) << "2 reads as on";
    EXPECT_TRUE(chatSet.showInRoom()) << "no value: unchanged";
    EXPECT_FALSE(chatSet.autoReply()) << "Auto outside AutoBack is not read";
    EXPECT_FALSE(speakerSet.voiceOn());

    // Elements already there are updated where they stand, so ShowGift goes from 2 to 1, and
    // missing ones are added at the end of chat. The unknown element, the misplaced Auto and the
    // speaker part stay untouched.
    EXPECT_EQ(chatSet.saveUserPartial(true, false, true, true, false, ""), 0);
    EXPECT_EQ(file(),
              "<partial><mine keep=\"yes\"/><chat><ShowPrivate value=\"0\"/><ShowGift value=\"1\"/>"
              "<ShowInRoom value=\"1\"/><Auto value=\"1\"/><ShowPublic value=\"1\"/><AutoBack><Auto value=\"0\"/>"
              "<Content value=\"\"/></AutoBack></chat><speaker><voice value=\"0\"/></speaker></partial>");
}

// A file that does not parse leaves the defaults in effect. After the next save its content is
// found in a .bad copy, and the new file holds only the part that was saved.
TEST_F(ChatSettings, AFileThatDoesNotParseIsKeptAndAFailedSaveIsReported) {
    dir.write("user_partial.xml", "<partial><chat><ShowPublic value=\"0\">");
    chatSet.loadUserPartial(path());
    speakerSet.loadUserPartial(path());
    EXPECT_TRUE(chatSet.showPublic());
    EXPECT_EQ(speakerSet.saveUserPartial(true), 0);
    speakerSet.loadUserPartial(path());
    EXPECT_EQ(slurp(path() + ".bad"), "<partial><chat><ShowPublic value=\"0\">");
    EXPECT_EQ(file(), "<partial><speaker><voice value=\"1\"/></speaker></partial>");

    CChatSet lost(&gui);
    // The folder does not exist, so the save cannot write and returns -1. The new values are taken
    // over in memory all the same.
    lost.loadUserPartial(dir.path() + "/missing/user_partial.xml");
    EXPECT_EQ(lost.saveUserPartial(false, false, false, false, false, ""), -1);
    EXPECT_FALSE(lost.showPublic()) << "the values stay in effect";
    CSpeakerSet nowhere(&gui);
    EXPECT_EQ(nowhere.saveUserPartial(false), -1) << "never loaded: no path";
}

// A full disk during a save: the file keeps the settings saved before, no
// copy is left beside it, the save reports the failure and the user is
// told once.
TEST_F(ChatSettings, AFullDiskKeepsTheSavedSettings) {
    const std::string before = "<partial><chat><ShowPublic value=\"0\"/></chat></partial>";
    // The callback puts the old settings into the folder, so there is something to lose when the
    // later saves find no room.
    plattest::FullFolder full([&](const std::string& folder) {
        std::ofstream(folder + "/user_partial.xml", std::ios::binary) << before;
    });
    if (!full.ready())
        GTEST_SKIP() << "no full folder here";
    // The count is shared by the whole program, and the failed saves of other tests may already be
    // in it.
    resetSaveFailureNotices();
    const std::string inFull = full.file("user_partial.xml");
    chatSet.loadUserPartial(inFull);
    speakerSet.loadUserPartial(inFull);
    // The new content is longer than the old, so writing over the file in place would need room
    // that the folder lacks.
    EXPECT_EQ(chatSet.saveUserPartial(true, true, true, true, true, "a longer text than before"), -1);
    EXPECT_EQ(speakerSet.saveUserPartial(true), -1);
    EXPECT_EQ(slurp(inFull), before) << full.how();
    EXPECT_FALSE(std::filesystem::exists(inFull + ".new"));
    // Two saves failed, but the user is told once. The reset below lets later tests start from
    // zero.
    EXPECT_EQ(saveFailureNotices(), 1);
    resetSaveFailureNotices();
}

}  // namespace
