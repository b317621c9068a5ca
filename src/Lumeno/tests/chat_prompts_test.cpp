// The chat object's prompts and notices as the chat windows show them.
#include "app/FrameApp.h"

#include "chat/ChatFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace chattest;

// The reader condenses whitespace: the head's trailing blank goes, and a
// piece without words shows one blank.
const std::string kHead = u8"[系统提示]";

// Strings passed in without the u8 prefix are in code page 936, two bytes for each Chinese
// character here, while the windows are read back as UTF-8. Keep the prefixes as they are: the
// length limits and the character boundaries tested below depend on them.
class ChatPrompts : public ChatFixture {
protected:
    std::string head() { return text(kPromptHeadColour, kHead); }
    std::string content(const std::string& t) { return text(kPromptContentColour, t); }
    // The enter and leave lines' own pieces (font id 1).
    static std::string white(const std::string& t) { return text("ffffffff", t); }
};

// Player id 0 means nobody has to be looked up, so the line is drawn inside the call, without a
// reply.
TEST_F(ChatPrompts, PromptWithoutPlayerIsOnScreenAtOnce) {
    chat.showPromptInfo(0, 0, 2, "%s", "1 <&> 2");
    // Markup characters in the arguments must come back as plain text and not open or close a tag.
    EXPECT_EQ(channel(2), (std::vector<Pieces>{{head(), content("1 <&> 2")}}));
    // The first argument becomes the line's flag: 47 is seen both through flags() and as the
    // window's endFlag.
    chat.showPromptInfo(47, 0, 0, "%d%s", 7, "x");
    EXPECT_EQ(channel(0), (std::vector<Pieces>{{head(), content("7x")}}));
    EXPECT_EQ(flags(0), (std::vector<int>{47}));
    EXPECT_EQ(gui.chatWindow().lines(0)[0].endFlag, 47);
    // An empty text shows nothing and starts no transaction.
    chat.showPromptInfo(0, 0, 2, "%s", "");
    chat.showPromptInfo(0, 9, 2, "%s", "");
    EXPECT_EQ(channel(2).size(), 1u);
    EXPECT_TRUE(net.calls.lines.empty());
    // The drawn prompts did not advance the sequence either, as it is used only by lines that wait
    // for a player.
    EXPECT_EQ(store.broadcastSeq, 0);
}

// 600 characters make 1200 bytes. The limit of 1023 would split the 512th character, so 511 of
// them, 1022 bytes, are kept.
TEST_F(ChatPrompts, PromptTextIsCutToWholeCharactersOf1023Bytes) {
    std::string many;
    for (int i = 0; i < 600; ++i)
        many += "字";
    chat.showPromptInfo(0, 0, 2, "%s", many.c_str());
    std::string expected;
    for (int i = 0; i < 511; ++i)
        expected += u8"字";
    EXPECT_EQ(channel(2), (std::vector<Pieces>{{head(), content(expected)}}));
    // The one-byte "a" shifts the boundary: 1 + 1022 is exactly 1023, so the same 511 characters
    // still fit.
    chat.showPromptInfo(0, 0, 2, "a%s", many.c_str());  // 1 + 511 * 2 bytes
    EXPECT_EQ(channel(2)[1][1], content("a" + expected));
}

// The badge goes right after the word 用户, followed by a blank, and the text continues behind it.
// The lookup is filed under the wrapped key 0, so this also shows that a reply finds a prompt
// whose key is zero.
TEST_F(ChatPrompts, PromptNamingAPlayerWaitsForItsRecord) {
    Net::_tNetPlayerInfo anna = fakes::player(12345, "Anna");
    anna.vipLevel = 150;
    store.broadcastSeq = 2147483646;
    chat.showPromptInfo(3, 12345, 2, "%s", "恭喜用户Anna获得<奖励>");
    EXPECT_EQ(store.broadcastSeq, 0) << "the key after 2147483646 is 0";
    EXPECT_EQ(net.calls.lines, (fakes::Calls{{"getPlayerInfo 12345"}}.lines));
    EXPECT_TRUE(channel(2).empty());
    reply(fakes::player(777, "other"));
    EXPECT_TRUE(channel(2).empty()) << "another player's record";
    reply(anna);
    EXPECT_EQ(channel(2), (std::vector<Pieces>{{head(), content(u8"恭喜用户"), image("ImageRed"), content(" "),
                                                content(u8"Anna获得<奖励>")}}));
    EXPECT_EQ(flags(2), (std::vector<int>{3}));
    // A drawn prompt must leave no registration behind, or a later record could reach it again.
    EXPECT_EQ(mgr.registeredCount(), 0u);
}

// The search has to step by whole characters. 用户 is D3 C3 BB A7 and 从没А is B4 D3 C3 BB A7 A1, so a
// plain byte search would hit at offset 1, in the middle of 从, and put the badges there.
TEST_F(ChatPrompts, PromptWithoutTheWordUserShowsTheBadgesFirst) {
    const struct {
        const char* name;
        std::string text;  // code page 936
        std::string shown;
    } cases[] = {
        {"no word", "Anna joined", "Anna joined"},
        // The bytes of 用户 across three other characters are no word.
        {"word bytes across characters", "从没А", u8"从没А"},
    };
    for (const auto& c : cases) {
        // The cases share channel 2, so it is emptied for each one and the whole channel can be
        // compared.
        gui.chatWindow().clearChannel(2);
        chat.showPromptInfo(0, 5, 2, "%s", c.text.c_str());
        Net::_tNetPlayerInfo p = fakes::player(5, "x");
        p.vipLevel = 1;
        reply(p);
        EXPECT_EQ(channel(2),
                  (std::vector<Pieces>{{head(), content(" "), image("ImageVIP"), content(" "), content(c.shown)}}))
            << c.name;
    }
}

TEST_F(ChatPrompts, PromptWhoseRecordNeverComesIsDrawnWithoutBadges) {
    chat.showPromptInfo(0, 5, 2, "%s", "用户x走了");
    // This prompt names no player and would normally be drawn at once; it waits only because an
    // earlier line is still open.
    chat.showPromptInfo(0, 0, 2, "%s", "later");
    EXPECT_TRUE(channel(2).empty()) << "the later line waits behind it";
    // At 2999 ms the line must still wait, and the next millisecond completes the wait of 3000.
    // Expiry is noticed in update(), so moving the clock alone draws nothing.
    clock += 2999;
    chat.update();
    EXPECT_TRUE(channel(2).empty());
    clock += 1;
    chat.update();
    EXPECT_EQ(channel(2), (std::vector<Pieces>{{head(), content(u8"用户"), content(" "), content(u8"x走了")},
                                               {head(), content("later")}}));
    // The record arrives after the line was given up and drawn; it must not add the line a second
    // time.
    reply(fakes::player(5, "x"));
    EXPECT_EQ(channel(2).size(), 2u);
    EXPECT_EQ(mgr.registeredCount(), 0u);
}

// The room and lobby prompts take their link from the application's PreventIndulge setting, the
// snapshot prompt from its own first argument. Quotes, ampersands and angle brackets must survive
// in the targets, and an empty text shows no line.
TEST_F(ChatPrompts, LinkPrompts) {
    CFrameApp* app = CFrameApp::instance();
    app->config.PreventIndulge = "http://p/?a=1&b=\"2\"";
    chat.showPromptInfoWithLink(2, "%s", "请认证");
    // The link and the words are independent: the text names the directory "d", but the link leads
    // to the path given first.
    chat.showSnapshotSavedInfo("/tmp/say \"hi\" & <go>", 2, "视频照片 %s 已经成功保存至 %s 目录中", "a.jpg", "d");
    chat.showLobbyPromptInfoWithLink("%s", "lobby <x>");
    chat.showPromptInfoWithLink(2, "%s", "");
    // The application object is shared by the whole process, so it is destroyed to keep this
    // setting out of other tests. The lines already hold their links and are compared afterwards.
    CFrameApp::destroyInstance();
    EXPECT_EQ(channel(2), (std::vector<Pieces>{{head(), contentLink(u8"请认证", "link:http://p/?a=1&b=\"2\"")},
                                               {head(), contentLink(u8"视频照片 a.jpg 已经成功保存至 d 目录中",
                                                                    "link:/tmp/say \"hi\" & <go>")}}));
    EXPECT_EQ(flags(2), (std::vector<int>{0, 0}));
    EXPECT_EQ(lobby(), (std::vector<Pieces>{{head(), contentLink("lobby <x>", "link:http://p/?a=1&b=\"2\"")}}));
}

// A room notice is shown even when empty, as a head with one blank, whereas an empty prompt is
// dropped. Both notices carry flag 39.
TEST_F(ChatPrompts, RoomNoticeAndRoomInformation) {
    chat.showRoomNotice("%s", "");
    chat.showRoomNotice("%s", "<b>");
    EXPECT_EQ(channel(2),
              (std::vector<Pieces>{{text(kPromptHeadColour, u8"[房间公告]"), text(kRoomNoticeColour, " ")},
                                   {text(kPromptHeadColour, u8"[房间公告]"), text(kRoomNoticeColour, "<b>")}}));
    EXPECT_EQ(flags(2), (std::vector<int>{39, 39}));
    // This line has no head and is written to channels 0, 1 and 2 alike, with flag 40 in each.
    chat.showRoomColouredInfo("室主 %s 悄悄地对您说：%s", "Bob", "hi");
    const Pieces info{content(u8"室主 Bob 悄悄地对您说：hi")};
    EXPECT_EQ(channel(2).back(), info);
    for (int c : {0, 1}) {
        EXPECT_EQ(channel(c), (std::vector<Pieces>{info})) << c;
        EXPECT_EQ(flags(c), (std::vector<int>{40})) << c;
    }
    EXPECT_EQ(flags(2).back(), 40);
}

// The empty prompt leaves no line, so the lobby holds two lines after three calls. showLobbyMsg()
// takes finished markup and adds no head of its own.
TEST_F(ChatPrompts, LobbyPromptsAndLines) {
    chat.showLobbyPromptInfo("%s", "");
    chat.showLobbyPromptInfo("%s%d", "n=", 3);
    std::string msg;
    // beginMsg() opens the message and appendTxt() adds one piece; the closing tag has to be
    // appended by hand before the string is shown.
    CChat::beginMsg(msg);
    CChat::appendTxt(msg, "1", "ff010203", "gift");
    msg += "</msg>\n";
    chat.showLobbyMsg(msg);
    EXPECT_EQ(lobby(),
              (std::vector<Pieces>{{head(), text(kSystemNoticeColour, "n=3")}, {text("ff010203", "gift")}}));
}

TEST_F(ChatPrompts, ChatNoticeGoesThroughThePipelineAsKindSeven) {
    chat.showChatNotice("eventNetOnChat2Club 俱乐部聊天信息为空 发送者:%d", 55);
    // Its sender (100) and receiver (1000) are asked for, as for any line.
    EXPECT_EQ(net.calls.lines, (fakes::Calls{{"getPlayerInfo 100", "getPlayerInfo 1000"}}.lines));
    reply(fakes::player(100, "system"));
    EXPECT_TRUE(channel(2).empty());
    // The notice needs both records: the sender's alone left the channel empty, and the receiver's
    // completes it.
    reply(fakes::player(1000, "all"));
    const Pieces notice{text("FFFF0000", u8"eventNetOnChat2Club 俱乐部聊天信息为空 发送者:55")};
    EXPECT_EQ(channel(2), (std::vector<Pieces>{notice}));
    // An empty notice is shown as well (one blank).
    gui.chatWindow().selectTab(1);
    chat.showChatNotice("%s", "");
    reply(fakes::player(100, "system"));
    reply(fakes::player(1000, "all"));
    EXPECT_EQ(channel(0), (std::vector<Pieces>{{text("FFFF0000", " ")}})) << "the private tab";
}

// Both calls are handed the full record, so the lines appear without a lookup. Entering carries
// flag 41 and leaving 42, and at level 150 the name and the blank before it are red.
TEST_F(ChatPrompts, PlayersEnteringAndLeaving) {
    Net::_tNetPlayerInfo anna = fakes::player(12345, "Anna");
    anna.vipLevel = 150;
    chat.showPlayerEnterRoomInfo(anna, false);
    const std::string red = "ffff0000";
    EXPECT_EQ(channel(2), (std::vector<Pieces>{{head(), image("ImageRed"), text(red, " "),
                                                text(red, "Anna(12345)"), white(u8"进入房间")}}));
    EXPECT_EQ(flags(2), (std::vector<int>{41}));
    chat.showPlayerLeaveRoomInfo(anna, "离开房间", false);
    EXPECT_EQ(channel(2).back(),
              (Pieces{head(), image("ImageRed"), text(red, " "), text(red, "Anna(12345)"), white(u8"离开房间")}));
    EXPECT_EQ(flags(2).back(), 42);
}

// Each case makes one enter and one leave call, so 2 means both were shown. Only hidden without
// force gives 0; force changes nothing for a visible player.
TEST_F(ChatPrompts, HiddenPlayersAreAnnouncedOnlyWhenForced) {
    const struct {
        bool hidden;
        bool force;
        size_t lines;
    } cases[] = {{false, false, 2}, {false, true, 2}, {true, false, 0}, {true, true, 2}};
    for (const auto& c : cases) {
        gui.chatWindow().clearChannel(2);
        Net::_tNetPlayerInfo p = fakes::player(8, "h");
        p.isHidden = c.hidden;
        chat.showPlayerEnterRoomInfo(p, c.force);
        chat.showPlayerLeaveRoomInfo(p, "bye", c.force);
        EXPECT_EQ(channel(2).size(), c.lines) << "hidden " << c.hidden << " force " << c.force;
    }
}

// Titles are chosen by player id: the two entries for 9 appear as badge and title, the one for 10
// does not. The name and the leave text are each cut from 200 characters to 127, which is 254
// bytes. The cut also takes the "(9)" that would follow the name.
TEST_F(ChatPrompts, TitlesNamesAndLeaveTextsInTheLines) {
    store.setRankingEntry("TitleA", "歌王", 9);
    store.setRankingEntry("TitleB", "<人气>", 9);
    store.setRankingEntry("TitleC", "other's", 10);
    std::string longName;
    for (int i = 0; i < 200; ++i)
        longName += "字";
    Net::_tNetPlayerInfo p = fakes::player(9, longName);
    chat.showPlayerLeaveRoomInfo(p, longName, true);
    std::string name;
    for (int i = 0; i < 127; ++i)
        name += u8"字";
    const std::string w = "ffffffff";
    EXPECT_EQ(channel(2), (std::vector<Pieces>{{head(), image("TitleA"), white(u8"歌王"), image("TitleB"),
                                                white(u8"<人气>"), text(w, " "), text(w, name), white(name)}}));
}

// The count decides how many values are read: 0 draws no line at all, 3 stops before the last
// value. The flag after it swaps the player's name for 我.
TEST_F(ChatPrompts, DiceResults) {
    const int8_t values[] = {1, 6, 3, -2};
    chat.showDiceResult(fakes::player(kMe, "me"), 0, true, values);
    EXPECT_TRUE(channel(0).empty());
    chat.showDiceResult(fakes::player(kMe, "me"), 3, true, values);
    const Pieces mine{content(u8"[我]"), image("Dice1"), image("Dice6"), image("Dice3")};
    EXPECT_EQ(channel(0), (std::vector<Pieces>{mine}));
    EXPECT_EQ(channel(2), (std::vector<Pieces>{mine}));
    EXPECT_EQ(flags(0), (std::vector<int>{55}));
    EXPECT_EQ(flags(2), (std::vector<int>{55}));
    chat.showDiceResult(fakes::player(4, "<Bo>"), 4, false, values);
    // The image name is built from the signed value, so -2 gives "Dice-2".
    EXPECT_EQ(channel(2).back(),
              (Pieces{content("[<Bo>]"), image("Dice1"), image("Dice6"), image("Dice3"), image("Dice-2")}));
}

// Closing the room channel switches its target off but leaves the entry on the screen. The reset
// clears all four channels, including channel 3, which nothing was written to, and the loudspeaker
// window.
TEST_F(ChatPrompts, RoomChannelAndReset) {
    chat.openRoomChannel();
    EXPECT_TRUE(gui.screen().has("chat.target.-2"));
    EXPECT_EQ(gui.screen().get("chat.target.-2.on"), "1");
    EXPECT_EQ(gui.screen().get("lobbychat.state"), "0");
    chat.closeRoomChannel();
    EXPECT_EQ(gui.screen().get("chat.target.-2.on"), "0");
    // Channels 0 to 2 are filled first; otherwise finding them empty after the reset would prove
    // nothing.
    for (int c : {0, 1, 2})
        chat.showPromptInfo(0, 0, c, "%s", "x");
    chat.resetChatForm();
    for (int c : {0, 1, 2, 3}) {
        EXPECT_TRUE(channel(c).empty()) << c;
        EXPECT_EQ(gui.screen().get("chat." + std::to_string(c) + ".cleared"), "1") << c;
    }
    EXPECT_EQ(gui.screen().get("chat.resets"), "1");
    EXPECT_EQ(gui.screen().get("speaker.cleared"), "1");
}

}  // namespace
