// The markup operator's display pipeline: chat, loudspeaker, notice and gift
// lines laid out in the windows once their players are known, in the order
// they arrived.
#include "chat/ChatFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace chattest;

std::string msg(const std::string& children) {
    return "<msg version=\"2.0.2\" type=\"0\">" + children + "</msg>\n";
}
const std::string kHello = msg("<txt type=\"txt\" colour=\"ff00ff00\">hello</txt>");
const std::string kHelloPiece = text("ff00ff00", "hello");

// Two operators are exercised: op() belongs to the chat object, and the loudspeaker tests also use
// the speaker object's own, which draws its text in other fonts. Both work on the same windows,
// player table and clock of the fixture.
class ChatRendering : public ChatFixture {
protected:
    ChatRendering() {
        anna = fakes::player(12345, "Anna");
        // Level 150 earns the ImageRed badge, so a line drawn from this record can be told from
        // one drawn without it.
        anna.vipLevel = 150;
    }
    CIMOperater& op() { return *chat.imOperater(); }
    std::string says() { return ownText(u8" 说："); }
    std::string blank() { return text("FFFFFFFF", " ", kTxtFont); }
    std::string annaPart() { return userLink("Anna(12345)", "user:(12345)Anna"); }

    Net::_tNetPlayerInfo anna;
};

// Another player's line shows badge, blank and a name link. The user's own shows only 我, without a
// link, but still waits for the user's own record.
TEST_F(ChatRendering, RoomLineOfAnotherPlayerAndOfMine) {
    op().showChatMessage(*record(kChatMsgRoom, 12345, "Anna", 0, "", kHello));
    EXPECT_EQ(net.calls.lines, (fakes::Calls{{"getPlayerInfo 12345"}}.lines));
    EXPECT_TRUE(channel(2).empty()) << "drawn once the sender is known";
    reply(anna);
    EXPECT_EQ(channel(2), (std::vector<Pieces>{{image("ImageRed"), blank(), annaPart(), says(), kHelloPiece}}));
    EXPECT_EQ(flags(2), (std::vector<int>{1}));
    EXPECT_EQ(gui.chatWindow().lines(2)[0].endFlag, 1);

    op().showChatMessage(*record(kChatMsgRoom, kMe, "me", 0, "", kHello));
    reply(netInfo.me);
    EXPECT_EQ(channel(2).back(), (Pieces{ownText(u8"我"), says(), kHelloPiece}));
    EXPECT_EQ(mgr.registeredCount(), 0u);
}

// A private line asks for the sender and then the receiver and needs both. The receiver's reply
// comes first here and draws nothing; the order of the replies does not matter, only that both
// have arrived.
TEST_F(ChatRendering, PrivateAndFamilyLines) {
    op().showChatMessage(*record(kChatMsgPrivate, kMe, "me", 12345, "Anna", kHello));
    EXPECT_EQ(net.calls.lines, (fakes::Calls{{"getPlayerInfo 1", "getPlayerInfo 12345"}}.lines));
    reply(anna);
    EXPECT_TRUE(channel(0).empty());
    reply(netInfo.me);
    EXPECT_EQ(channel(0), (std::vector<Pieces>{{ownText(u8"我"), ownText(u8" 对 "), image("ImageRed"), blank(),
                                                annaPart(), says(), kHelloPiece}}));
    // A player without rank or levels keeps the blank after the badges.
    op().showChatMessage(*record(kChatMsgFamily, 77, "Bo", 0, "", kHello));
    reply(fakes::player(77, "Bo"));
    EXPECT_EQ(channel(1),
              (std::vector<Pieces>{{blank(), userLink("Bo(77)", "user:(77)Bo"), says(), kHelloPiece}}));
}

TEST_F(ChatRendering, PlainTextIsConvertedAndRejectedMarkupNeverQueued) {
    // A text that is not markup is converted first: "hi" becomes a text piece in ff000000 and
    // "[a/12]" the image QQFace12.
    op().showChatMessage(*record(kChatMsgRoom, 77, "Bo", 0, "", u8"hi[a/12]"));
    reply(fakes::player(77, "Bo"));
    EXPECT_EQ(channel(2).back(), (Pieces{blank(), userLink("Bo(77)", "user:(77)Bo"), says(),
                                         text("ff000000", "hi"), image("QQFace12")}));
    // The recorded calls are emptied so that the next check sees only lookups caused by the
    // refused message.
    net.calls.lines.clear();
    // The version is refused before the line is queued, so no player is asked for and a notice
    // takes the line's place at once.
    op().showChatMessage(*record(kChatMsgRoom, 77, "Bo", 0, "", "<msg version=\"2.0.3\"></msg>"));
    EXPECT_TRUE(net.calls.lines.empty());
    EXPECT_EQ(read(2).back(), u8"通讯协议版本 不匹配 无法显示");
    // No sender: a transaction that ends at once, and nothing drawn.
    const size_t lines = channel(2).size();
    op().showChatMessage(*record(kChatMsgRoom, 0, "", 0, "", kHello));
    EXPECT_TRUE(net.calls.lines.empty());
    // Ten seconds is well beyond the default wait, so a line still pending would have been drawn
    // by this update.
    clock += 10000;
    chat.update();
    EXPECT_EQ(channel(2).size(), lines);
}

// The message passes through the queue like any other, taking a sequence number and a lookup; the
// kind is what sends it to no window when its turn comes.
TEST_F(ChatRendering, KindZeroIsQueuedButDrawsNothing) {
    const int before = store.broadcastSeq;
    op().showChatMessage(*record(0, 77, "Bo", 0, "", kHello));
    EXPECT_EQ(store.broadcastSeq, before + 1);
    EXPECT_EQ(net.calls.lines, (fakes::Calls{{"getPlayerInfo 77"}}.lines));
    reply(fakes::player(77, "Bo"));
    for (int c : {0, 1, 2})
        EXPECT_TRUE(channel(c).empty()) << c;
    EXPECT_TRUE(speakerLines().empty());
    EXPECT_TRUE(lobby().empty());
}

// Tabs and channels are numbered differently: tab 0 shows channel 2, tab 1 channel 0 and tab 2
// channel 1. An unknown tab such as 7 falls to channel 1 as well.
TEST_F(ChatRendering, NoticeGoesToTheSelectedTab) {
    const struct {
        int tab;
        int channel;
    } cases[] = {{0, 2}, {1, 0}, {2, 1}, {7, 1}};
    for (const auto& c : cases) {
        gui.chatWindow().selectTab(c.tab);
        op().showChatMessage(*record(kChatMsgNotice, 100, "", 0, "", kHello));
        reply(fakes::player(100));
        ASSERT_FALSE(channel(c.channel).empty()) << "tab " << c.tab;
        EXPECT_EQ(channel(c.channel).back(), (Pieces{kHelloPiece})) << "tab " << c.tab;
        EXPECT_EQ(gui.chatWindow().lines(c.channel).back().beginFlag, 0);
        gui.chatWindow().clearChannel(c.channel);
    }
}

// The kept line is static in CIMOperater, so one that came through the speaker object's operator
// can be redrawn by the chat object's. Only the latest is held.
TEST_F(ChatRendering, SystemLoudspeakerIsKeptAndRedrawnAfterEachReset) {
    CIMOperater& live = *speaker.imOperater();
    const std::string first = msg("<txt type=\"txt\">first</txt>");
    live.showChatMessage(*record(kChatMsgBigSpeaker, kChatSystemSpeakerId, "系统喇叭", 0, "", first));
    reply(fakes::player(kChatSystemSpeakerId));
    const std::string system = text("ff222222", u8"系统喇叭：", "speaker_txt");
    const Pieces firstLine{image("ImageSpeakerAll"), system, text("ffffffff", "first")};
    EXPECT_EQ(speakerLines(), (std::vector<Pieces>{firstLine}));
    EXPECT_EQ(lobby(), (std::vector<Pieces>{firstLine}));
    EXPECT_EQ(gui.speakerWindow().lines()[0].endFlag, 0);

    // The chat object draws the kept line again, in its own fonts.
    chat.resetChatForm();
    const Pieces redrawn{image("ImageSpeakerAll"), ownText(u8"系统喇叭："), text("ffffffff", "first")};
    EXPECT_EQ(speakerLines(), (std::vector<Pieces>{redrawn}));
    // The reset empties the loudspeaker window before redrawing but not the lobby, so there the
    // redrawn line is added below the first.
    EXPECT_EQ(lobby(), (std::vector<Pieces>{firstLine, redrawn}));

    // A later one replaces it; its badge comes from the player table.
    live.showChatMessage(*record(kChatMsgSmallSpeaker, kChatSystemSpeakerId, "系统喇叭", 0, "",
                                 msg("<txt type=\"txt\">second</txt>")));
    reply(fakes::player(kChatSystemSpeakerId));
    Net::_tNetPlayerInfo system10000 = fakes::player(kChatSystemSpeakerId);
    system10000.vipLevel = 2;
    // The level changes after the line was drawn. The new badge in the redrawn line shows that the
    // player is looked up at redraw time and not kept with the line.
    store.updatePlayer(system10000);
    chat.resetChatForm();
    EXPECT_EQ(speakerLines(), (std::vector<Pieces>{{image("ImageSpeakerLobby"), image("ImageLIFEVIP"),
                                                    ownText(u8"系统喇叭："), text("ffffffff", "second")}}));
    EXPECT_EQ(CIMOperater::keptSystemSpeakerLine().kind, kChatMsgSmallSpeaker);
}

// The room id adds a closing link, "room:(42)", in the loudspeaker window only. The lobby gets the
// same line without it, which is why the common pieces are built first and the link is added to a
// copy.
TEST_F(ChatRendering, SmallLoudspeakerFromARoomLinksToIt) {
    CIMOperater& live = *speaker.imOperater();
    auto m = record(kChatMsgSmallSpeaker, 12345, "Anna", 0, "", kHello);
    m->roomId = 42;
    live.showChatMessage(*m);
    reply(anna);
    const Pieces start{image("ImageSpeakerLobby"),
                       image("ImageRed"),
                       text("ff222222", " ", "speaker_txt"),
                       "link|speaker_user|ff100001|ff100002|ff100003|Anna(12345)|user:(12345)Anna",
                       text("ff222222", u8"说：", "speaker_txt"),
                       kHelloPiece};
    Pieces withRoom = start;
    withRoom.push_back(u8"link|speaker_room|ff100021|ff100022|ff100023|...去看看|room:(42)");
    EXPECT_EQ(speakerLines(), (std::vector<Pieces>{withRoom}));
    EXPECT_EQ(lobby(), (std::vector<Pieces>{start}));
}

// Line "k" is drawn and kept while the window is shown; "h" arrives while it is hidden. Finding
// "k" after the window is shown again proves that "h" neither appeared nor replaced the kept line.
TEST_F(ChatRendering, HiddenLoudspeakerDrawsNothingAndIsNotKept) {
    CIMOperater& live = *speaker.imOperater();
    live.showChatMessage(
        *record(kChatMsgBigSpeaker, kChatSystemSpeakerId, "", 0, "", msg("<txt type=\"txt\">k</txt>")));
    reply(fakes::player(kChatSystemSpeakerId));
    gui.setSpeakerShown(false);
    live.showChatMessage(
        *record(kChatMsgBigSpeaker, kChatSystemSpeakerId, "", 0, "", msg("<txt type=\"txt\">h</txt>")));
    reply(fakes::player(kChatSystemSpeakerId));
    EXPECT_EQ(speakerLines().size(), 1u);
    chat.resetChatForm();
    // Resetting while hidden clears the window without losing the kept line, as the second reset
    // still draws it.
    EXPECT_TRUE(speakerLines().empty()) << "no redraw while hidden";
    gui.setSpeakerShown(true);
    chat.resetChatForm();
    ASSERT_EQ(speakerLines().size(), 1u);
    EXPECT_EQ(speakerLines()[0].back(), text("ffffffff", "k"));
}

TEST_F(ChatRendering, GiftLines) {
    const std::string gift = msg("<img type=\"img\" set=\"gifts\" image=\"rose\" src=\"\" />");
    // A gift line is the sender, the given words and the gift's own markup. With no receiver it
    // waits for the sender's record alone.
    op().queueSendGiftNoReceiver(12345, "送出", gift);
    reply(anna);
    EXPECT_EQ(
        channel(2),
        (std::vector<Pieces>{{image("ImageRed"), blank(), annaPart(), ownText(u8"送出"), "image|gifts|rose"}}));
    EXPECT_EQ(flags(2), (std::vector<int>{0}));
    // To a receiver; the user is a link like any other.
    op().queueSendGift(kMe, "送给", 12345, gift);
    reply(anna);
    // Still one line: the receiver is known, but the sender's record is missing.
    EXPECT_EQ(channel(2).size(), 1u);
    reply(netInfo.me);
    EXPECT_EQ(channel(2).back(), (Pieces{blank(), userLink("me(1)", "user:(1)me"), ownText(u8"送给"),
                                         image("ImageRed"), blank(), annaPart(), "image|gifts|rose"}));
}

TEST_F(ChatRendering, RepliesInReverseOrderStillDrawInArrivalOrder) {
    op().showChatMessage(*record(kChatMsgRoom, 12345, "Anna", 0, "", msg("<txt type=\"txt\">one</txt>")));
    op().queueSendGiftNoReceiver(77, "送出", msg("<txt type=\"txt\">two</txt>"));
    // The prompt needs no player, yet it takes its place in the same queue and may not overtake
    // the two lines before it.
    chat.showPromptInfo(0, 0, 2, "%s", "three");
    op().showChatMessage(*record(kChatMsgRoom, 88, "Cy", 0, "", msg("<txt type=\"txt\">four</txt>")));
    reply(fakes::player(88, "Cy"));
    reply(fakes::player(77, "Bo"));
    EXPECT_TRUE(channel(2).empty()) << "the first line holds the others back";
    // Anna's record completes the first line, and the three finished lines behind it follow in the
    // same step.
    reply(anna);
    EXPECT_EQ(read(2), (std::vector<std::string>{u8"{ImageRed} <Anna(12345)> 说：one", u8" <Bo(77)>送出two",
                                                 u8"[系统提示]three", u8" <Cy(88)> 说：four"}));
}

// The private line misses player 55 and also holds back the room line, whose sender is known. When
// the wait ends, both are drawn in order, and only the line that expired loses its badges.
TEST_F(ChatRendering, ARecordThatNeverComes) {
    op().showChatMessage(*record(kChatMsgPrivate, 12345, "Anna", 55, "Dee", kHello));
    op().showChatMessage(*record(kChatMsgRoom, 88, "Cy", 0, "", kHello));
    reply(anna);
    reply(fakes::player(88, "Cy"));
    EXPECT_TRUE(channel(0).empty());
    EXPECT_TRUE(channel(2).empty());
    // One millisecond short of the limit nothing may be drawn; the next one ends the wait.
    clock += CChatLineOrder::kDefaultWaitMs - 1;
    chat.update();
    EXPECT_TRUE(channel(0).empty());
    clock += 1;
    chat.update();
    // Drawn from the record's names and ids, without badges; then the line
    // behind it.
    EXPECT_EQ(channel(0), (std::vector<Pieces>{{blank(), annaPart(), ownText(u8" 对 "), blank(),
                                                userLink("Dee(55)", "user:(55)Dee"), says(), kHelloPiece}}));
    EXPECT_EQ(read(2), (std::vector<std::string>{u8" <Cy(88)> 说：hello"}));
    // A record arriving after the line was drawn must not draw it again.
    reply(fakes::player(55, "Dee"));
    EXPECT_EQ(channel(0).size(), 1u) << "drawn once";
    EXPECT_EQ(mgr.registeredCount(), 0u);

    // The wait is a setting; a late gift names its players from the cache.
    chat.setPlayerWaitMs(100);
    // Only 999 is put in the player table. A gift carries ids but no names, so the expired line
    // shows "Zed(999)" for this player and a bare "(1)" for the one not in the table.
    store.updatePlayer(fakes::player(999, "Zed"));
    op().queueSendGift(kMe, "x", 999, msg(""));
    // Receiver 0 means there is none, so this line ends after its words, with no second name.
    op().queueSendGift(998, "y", 0, msg(""));
    clock += 100;
    chat.update();
    EXPECT_EQ(channel(2)[1], (Pieces{blank(), userLink("(1)", "user:(1)"), ownText("x"), blank(),
                                     userLink("Zed(999)", "user:(999)Zed")}));
    EXPECT_EQ(channel(2)[2], (Pieces{blank(), userLink("(998)", "user:(998)"), ownText("y")}));
}

}  // namespace
