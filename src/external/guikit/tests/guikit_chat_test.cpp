// The chat windows keep their lines piece by piece and show them.
#include "HeadlessGui.h"

namespace {

class GuikitChatTest : public HeadlessGuiTest {};

TEST_F(GuikitChatTest, LinesAndPiecesAreShown) {
    IGuiChat* chat = gui->getChat();
    ASSERT_NE(chat, nullptr);
    chat->beginLine(2, 41);
    chat->appendText(2, "f", "ff000000", "\xC4\xE3\xBA\xC3 ");  // code page 936
    chat->appendImage(2, "chat_imageset", "ImageRed");
    chat->appendLink(2, "lf", "n", "h", "c", "Anna(1)", "user:(1)Anna");
    chat->endLine(2, 42);
    const guikit::Screen& s = gui->screen();
    EXPECT_EQ(s.get("chat.2.count"), "1");
    EXPECT_EQ(s.get("chat.2.1"), "\xE4\xBD\xA0\xE5\xA5\xBD {ImageRed}<Anna(1)>");
    EXPECT_EQ(s.get("chat.2.1.1"), "text|f|ff000000|\xE4\xBD\xA0\xE5\xA5\xBD ");
    EXPECT_EQ(s.get("chat.2.1.2"), "image|chat_imageset|ImageRed");
    EXPECT_EQ(s.get("chat.2.1.3"), "link|lf|n|h|c|Anna(1)|user:(1)Anna");
    EXPECT_EQ(s.get("chat.2.1.flag"), "41,42");
    // Unknown channels take nothing; a clear empties one channel.
    chat->appendText(9, "f", "c", "x");
    chat->clearChannel(2);
    EXPECT_FALSE(s.has("chat.2.1"));
    EXPECT_FALSE(s.has("chat.2.1.1"));
    EXPECT_EQ(s.get("chat.2.cleared"), "1");
    EXPECT_TRUE(gui->chatWindow().lines(2).empty());
}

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
