// The chat markup: the writers' bytes, the conversion of old plain text, the
// version check and the reader's rules, the link values. Lines are read
// back from the headless GUI's chat windows.
#include "chat/ChatMarkup.h"

#include "chat/ChatFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace chattest;

// Start of the messages the writers produce. 2.0.2 is the version the reader accepts; VersionCheck
// shows 2.0.3 being refused.
constexpr char kHead[] = "<msg version=\"2.0.2\" type=\"0\">";

// Runs the converter on a buffer of kChatTextSize bytes. The converter is told no size, so a
// caller has to provide that much. The text is copied into the returned string before the buffer
// is freed.
std::string convert(const char* plain) {
    std::unique_ptr<char[]> out(new char[kChatTextSize]);
    CChat::convertPlainTextToMsg(plain, out.get());
    return out.get();
}

TEST(ChatWriters, ExactBytes) {
    // The old content must vanish: beginMsg() replaces the string, while the append calls add to
    // its end.
    std::string m = "old";
    CChat::beginMsg(m);
    EXPECT_EQ(m, kHead);
    CChat::appendTxt(m, "1", "ff000000", "hi");
    EXPECT_EQ(m, std::string(kHead) + "<txt type=\"txt\" fontid=\"1\" colour=\"ff000000\" fontsize=\"\">hi</txt>");
    m.clear();
    CChat::appendImg(m, "chat_imageset", "QQFace12");
    EXPECT_EQ(m, "<img type=\"img\" set=\"chat_imageset\" image=\"QQFace12\" src=\"\" />");
    m.clear();
    // Both arguments are passed in escaped and come out byte for byte. The writer does not escape
    // again, which would turn &amp; into &amp;amp;.
    chatmarkup::appendLink(m, "a&amp;b", "http://x/?a=1&amp;b=2");
    EXPECT_EQ(m, "<link type=\"link\" show=\"a&amp;b\" link=\"http://x/?a=1&amp;b=2\" />");
    // hi[a/12], converted whole.
    EXPECT_EQ(convert(u8"hi[a/12]"),
              std::string(kHead) +
                  "<txt type=\"txt\" fontid=\"1\" colour=\"ff000000\" fontsize=\"\">hi</txt>"
                  "<img type=\"img\" set=\"chat_imageset\" image=\"QQFace12\" src=\"\" /></msg>\n");
}

TEST(ChatWriters, PlainTextConversion) {
    const auto txt = [](const std::string& t) {
        return "<txt type=\"txt\" fontid=\"1\" colour=\"ff000000\" fontsize=\"\">" + t + "</txt>";
    };
    const auto face = [](int n) {
        return "<img type=\"img\" set=\"chat_imageset\" image=\"QQFace" + std::to_string(n) + "\" src=\"\" />";
    };
    // Input is UTF-8, output is in the two-byte code page, hence u8 literals on one side and plain
    // ones on the other. Face numbers run from 1 to 126 without leading zeros. For "x[a/5]y" the
    // pieces are the text x, face 5 and the text y. After a bad code the rest stays text, even the
    // valid [a/3] behind it.
    const struct {
        const char* name;
        const char* plain;  // UTF-8
        std::string pieces;
    } cases[] = {
        {"no marker", u8"a/b", txt("a/b")},
        {"face between texts", u8"x[a/5]y", txt("x") + face(5) + txt("y")},
        {"faces back to back", u8"[a/1][a/126]", face(1) + face(126)},
        {"127 is no face", u8"[a/127]", txt("[a/127]")},
        {"leading zero", u8"[a/05]", txt("[a/05]")},
        {"an invalid code stops the conversion", u8"[a/0]z[a/3]", txt("[a/0]z[a/3]")},
        {"unclosed", u8"ab[a/12", txt("ab[a/12")},
        {"markup characters", u8"<&\"'>", txt("&lt;&amp;&quot;&apos;&gt;")},
        {"code page text", u8"你好[a/2]", txt("你好") + face(2)},
        // 乕 ends in the byte of "[": no face code starts inside a character.
        {"marker inside a character", u8"乕a/5]", txt("乕a/5]")},
        {"empty", u8"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(convert(c.plain), std::string(kHead) + c.pieces + "</msg>\n") << c.name;
}

TEST(ChatWriters, PlainTextMarkupIsCutOnAWholeCharacter) {
    std::string plain;
    // At two bytes each in the output the characters alone make 66000 bytes, so the conversion has
    // to cut.
    for (int i = 0; i < 33000; ++i)
        plain += u8"字";
    const std::string markup = convert(plain.c_str());
    ASSERT_LE(markup.size(), chatmarkup::kPlainTextMarkupLimit);
    // Keeping characters whole may cost at most one byte of the limit.
    EXPECT_GT(markup.size(), chatmarkup::kPlainTextMarkupLimit - 2);
    // Asked for one byte less than the whole, wholePrefix() goes back two: the last character has
    // two bytes, and both of them are there.
    EXPECT_EQ(chatmarkup::wholePrefix(markup.data(), markup.size(), markup.size() - 1), markup.size() - 2)
        << "the last byte ends a character";
}

TEST(ChatWriters, UserAndRoomLinks) {
    std::string shown, link;
    // The link puts the number before the name. parseUserLink() can then take the number from the
    // first pair of brackets and leave the rest, brackets included, as the nickname.
    CIMOperater::makeUserLink("Anna", 12345, shown, link);
    EXPECT_EQ(shown, "Anna(12345)");
    EXPECT_EQ(link, "user:(12345)Anna");
    CIMOperater::makeRoomLink(42, shown, link);
    EXPECT_EQ(shown, "...去看看");
    EXPECT_EQ(link, "room:(42)");

    // Without a closed pair of brackets nothing is written, and both outputs keep what the caller
    // put in. Closed brackets without a number give id 0 and still the name; "user:(9)a(b)c" gives
    // 9 and "a(b)c".
    const struct {
        const char* link;
        int id;
        std::string nickname;
    } cases[] = {
        {"user:(12345)Anna", 12345, "Anna"},
        {"user:(7)", 7, ""},
        {"user:Anna", -1, "keep"},
        {"user:(8", -1, "keep"},
        {"user:", -1, "keep"},
        {"", -1, "keep"},
        {"user:(x)y", 0, "y"},
        {"user:(9)a(b)c", 9, "a(b)c"},
    };
    for (const auto& c : cases) {
        // Start values no case expects from a successful parse, so an untouched output can be told
        // from a written one.
        int id = -1;
        std::string nickname = "keep";
        CIMOperater::parseUserLink(c.link, id, nickname);
        EXPECT_EQ(id, c.id) << c.link;
        EXPECT_EQ(nickname, c.nickname) << c.link;
    }
    // Only 255 bytes after the prefix are looked at, cut on a whole character.
    std::string longName;
    for (int i = 0; i < 200; ++i)
        longName += "字";
    int id = 0;
    std::string nickname;
    // "(3)" uses three of the 255 bytes, which leaves 252 for the name: 126 characters of two
    // bytes.
    CIMOperater::parseUserLink("user:(3)" + longName, id, nickname);
    EXPECT_EQ(id, 3);
    EXPECT_EQ(nickname, longName.substr(0, 252));
}

// ---- the reader ---------------------------------------------------------------------

class ChatReader : public ChatFixture {
protected:
    CIMOperater& op() { return *chat.imOperater(); }
    // Wraps the markup in a room record and runs the version check on it. A refusal also writes a
    // line into the chat windows, which VersionCheck reads back.
    bool check(const std::string& markup) {
        return op()._checkChatVersion(*record(kChatMsgRoom, 5, "x", 0, "", markup));
    }
    // Draws one message into channel 2 and returns the last line there. An empty result can mean
    // no line as well as a line without pieces.
    Pieces line(const std::string& markup) {
        op().drawChatLine(markup, 2, 0);
        auto lines = channel(2);
        return lines.empty() ? Pieces{} : lines.back();
    }
};

TEST_F(ChatReader, VersionCheck) {
    const std::string parse = ownText(u8"信息解析失败。");
    const std::string noRoot = ownText("_checkChatVersion root_node == NULL");
    const std::string version = ownText(u8"通讯协议版本 不匹配 无法显示");
    // Two kinds of refusal: text that can't be parsed is reported in channel 2 alone, while a
    // missing msg element or a wrong version is reported in channels 0, 1 and 2. The msg element
    // need not come first, and a missing or empty version counts as a wrong one.
    const struct {
        const char* name;
        std::string markup;
        bool accepted;
        std::string line;  // the rejection
        bool inAllChannels;
    } cases[] = {
        {"empty message", "<msg version=\"2.0.2\" type=\"0\"></msg>", true, "", false},
        {"another element first", "<x/><msg version=\"2.0.2\"/>", true, "", false},
        {"version 2.0.3", "<msg version=\"2.0.3\" type=\"0\"></msg>", false, version, true},
        {"no version", "<msg type=\"0\"></msg>", false, version, true},
        {"empty version", "<msg version=\"\"></msg>", false, version, true},
        {"no msg element", "<font colour=\"ff00ff00\"/>", false, noRoot, true},
        {"empty text", "", false, parse, false},
        {"blanks only", "  \n ", false, parse, false},
        {"unclosed", "<msg version=\"2.0.2\">", false, parse, false},
    };
    for (const auto& c : cases) {
        // The windows keep their lines between cases, so they are emptied for the comparisons
        // below to see one case alone.
        for (int ch : {0, 1, 2})
            gui.chatWindow().clearChannel(ch);
        EXPECT_EQ(check(c.markup), c.accepted) << c.name;
        // An accepted message must write nothing at all: the check itself doesn't draw it.
        const std::vector<Pieces> rejected = c.accepted ? std::vector<Pieces>{} : std::vector<Pieces>{{c.line}};
        EXPECT_EQ(channel(2), rejected) << c.name;
        for (int ch : {0, 1})
            EXPECT_EQ(channel(ch), c.inAllChannels ? rejected : std::vector<Pieces>{}) << c.name << " " << ch;
        if (!c.accepted) {
            // The refusal is written as an untagged line.
            EXPECT_EQ(gui.chatWindow().lines(2).back().beginFlag, 0) << c.name;
        }
    }
}

TEST_F(ChatReader, PiecesByTheirType) {
    const std::string w = "ffffffff";
    // The type attribute decides what a child is; its element name doesn't matter. A font element,
    // or a txt without type, changes the default colour for the text after it. A colour on a typed
    // txt holds for that piece alone, so in the old form the third text is green again. Colours
    // are passed on as written, capitals included.
    const struct {
        const char* name;
        std::string children;
        Pieces pieces;
    } cases[] = {
        {"none", "", {}},
        {"type, not name", "<b type=\"txt\">x</b>", {text(w, "x")}},
        {"txt without type only sets the colour",
         "<txt colour=\"ff123456\">y</txt><txt type=\"txt\">z</txt>",
         {text("ff123456", "z")}},
        {"default colour of the old form",
         "<font fontid=\"1\" colour=\"ff00ff00\"></font><txt type=\"txt\">a</txt>"
         "<txt type=\"txt\" colour=\"ffff0000\">b</txt><txt type=\"txt\">c</txt>",
         {text("ff00ff00", "a"), text("ffff0000", "b"), text("ff00ff00", "c")}},
        {"fontid and fontsize mean nothing",
         "<txt type=\"txt\" fontid=\"7\" fontsize=\"30\" colour=\"FFFF0000\">q</txt>",
         {text("FFFF0000", "q")}},
        {"empty text is one blank",
         "<txt type=\"txt\"></txt><txt type=\"txt\">   </txt>",
         {text(w, " "), text(w, " ")}},
        {"whitespace condensed, entities decoded",
         "<txt type=\"txt\">  a \n  b &lt;&amp;&gt;&quot;&apos; </txt>",
         {text(w, "a b <&>\"'")}},
        {"code page text", "<txt type=\"txt\">你好</txt>", {text(w, u8"你好")}},
        {"image", "<img type=\"img\" set=\"chat_imageset\" image=\"QQFace3\" src=\"\" />", {image("QQFace3")}},
        {"image without attributes", "<img type=\"img\"/>", {"image||"}},
        {"link", "<link type=\"link\" show=\"go\" link=\"http://x\" />", {contentLink("go", "link:http://x")}},
        {"link without attributes", "<link type=\"link\"/>", {contentLink("", "link:")}},
        {"animations are the lobby's", "<imgani type=\"imgani\" src=\"smile\" set=\"s\" image=\"i\"/>", {}},
        {"other types skipped", "<v type=\"video\">x</v><txt type=\"txt\">after</txt>", {text(w, "after")}},
        {"nested elements and loose text ignored",
         "loose<txt type=\"txt\">t<b type=\"txt\">n</b></txt>",
         {text(w, "t")}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(line(std::string(kHead) + c.children + "</msg>\n"), c.pieces) << c.name;
}

TEST_F(ChatReader, LobbyDrawsKnownAnimatedFaces) {
    // Both elements are well formed, but one name is known and the other isn't. The unknown face
    // leaves no piece and doesn't stop the line.
    op().drawLobbyLine(std::string(kHead) +
                       "<imgani type=\"imgani\" src=\"smile\" set=\"s\" image=\"i\"/>"
                       "<imgani type=\"imgani\" src=\"unknown\" set=\"s\" image=\"j\"/></msg>\n");
    ASSERT_EQ(lobby(), (std::vector<Pieces>{{"anim|s|i"}}));
    // The piece carries the animation's description, built from the face's name and its frame
    // count of 4.
    EXPECT_EQ(gui.lobbyChatWindow().lines()[0].pieces[0].value, "<Face Name=\"smile\" Frames=\"4\"/>\n");
}

TEST_F(ChatReader, ParseErrorInARendererWritesItsLine) {
    // The line in channel 0 is opened before the markup is parsed, so it stays behind without
    // pieces when parsing fails.
    op().drawChatLine("<msg version=\"2.0.2\"><txt", 0, 1);
    // The caller's line stays empty; the failure stands alone in channel 2.
    EXPECT_EQ(channel(0), (std::vector<Pieces>{{}}));
    EXPECT_EQ(channel(2), (std::vector<Pieces>{{ownText(u8"信息解析失败。")}}));
    // The lobby window takes a line opened inside an open one as that line.
    op().drawLobbyLine("<msg");
    EXPECT_EQ(lobby(), (std::vector<Pieces>{{ownText(u8"信息解析失败。")}}));
}

TEST_F(ChatReader, AutomaticReplies) {
    // A reply counts as automatic when its type is 1 and its version is accepted as well: type 1
    // under version 2.0.3 gives false. A missing or unreadable type gives false too.
    const struct {
        const char* head;
        bool autoReply;
    } cases[] = {
        {"<msg version=\"2.0.2\" type=\"1\">", true},
        {"<msg version=\"2.0.2\" type=\"0\">", false},
        {"<msg version=\"2.0.2\">", false},
        {"<msg version=\"2.0.2\" type=\"x\">", false},
        {"<msg version=\"2.0.3\" type=\"1\">", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(op().isAutoReplyMsg(*record(kChatMsgRoom, 5, "x", 0, "", std::string(c.head) + "</msg>\n")),
                  c.autoReply)
            << c.head;
}

TEST_F(ChatReader, ConvertedPlainTextPassesTheCheck) {
    std::unique_ptr<char[]> out(new char[kChatTextSize]);
    // Goes the whole way: the converter escapes "<" and "&", the version check accepts the result,
    // and the reader decodes it to the text that went in.
    CChat::convertPlainTextToMsg(u8"1 < 2 & 3", out.get());
    EXPECT_TRUE(check(out.get()));
    EXPECT_EQ(line(out.get()), (Pieces{text("ff000000", "1 < 2 & 3")}));
}

}  // namespace
