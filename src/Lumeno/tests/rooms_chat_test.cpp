// The chat and the loudspeakers through the game machine: lines sent and
// refused, the room link, the notice button, room lines with their host
// overlay, room notices and crown faces, loudspeakers with their checks, the
// lucky-gift broadcast and the lobby's game rewards in rooms, and a clicked
// user name making the gift receiver.
#include "rooms/RoomFixture.h"

#include "common/HostExchange.h"
#include "chat/Chat.h"
#include "chat/GameMenu.h"
#include "lobby/RoomData.h"
#include "store/PermissionManagerEx.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace roomtest;

namespace {

// The expected lines below spell this id out, as in "(501)" of the lucky-gift and game-reward
// lines, so changing the constant means changing those texts too.
constexpr int32_t kRoom = 501;

// Builds one expected text entry of the overlay. The text goes in as it stands, so a caller whose
// text holds markup characters has to pass it already escaped. Spacing and size are fixed here;
// the colour is the eight digits after the #.
std::string txtEntry(const std::string& colour, const std::string& text) {
    return "<txt space=\"0.8\" size=\"18\" color=\"#" + colour + "\" txt=\"" + text + "\"/>";
}

TEST(RoomChatOverlay, EntriesOfTheRootsTextsAndImages) {
    const std::string head = "<msg version=\"2.0.2\" type=\"0\">";
    struct Case {
        const char* name;
        std::string markup;
        std::string overlay;
    };
    // A font colours the texts after it: in the second case the font comes too late and "ab" keeps
    // ffffffff. An empty text, a link and an image without a name give no entry. Values are
    // unescaped when read and escaped again when written, so a bare apostrophe comes out as
    // &apos;. Markup that does not parse gives an empty overlay, not the part read so far.
    const std::vector<Case> cases = {
        {"font then text", head + "<font colour=\"ff00ff00\"/><txt type=\"txt\">ab</txt></msg>",
         txtEntry("ff00ff00", "ab")},
        {"text before any font", head + "<txt>ab</txt><font colour=\"ff00ff00\"/></msg>",
         txtEntry("ffffffff", "ab")},
        {"image, empty text, other elements",
         head + "<img image=\"smile\"/><txt></txt><link show=\"x\"/><img/></msg>", "<img src=\"smile\"/>"},
        {"links only", head + "<link show=\"x\"/></msg>", ""},
        {"values escaped", head + "<txt>a&quot;&lt;&amp;'</txt><img image=\"a&amp;&gt;\"/></msg>",
         txtEntry("ffffffff", "a&quot;&lt;&amp;&apos;") + "<img src=\"a&amp;&gt;\"/>"},
        {"does not parse", head + "<txt>ab</msg>", ""},
        {"no markup", "plain", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(roomdata::roomChatOverlay(c.markup), c.overlay) << c.name;

    // Whole entries only, within 1,023 bytes.
    std::string many = head;
    // Forty texts of ten letters each, far more than fits, so the limit is sure to be reached.
    for (int i = 0; i < 40; ++i)
        many += "<txt>" + std::string(10, 'a' + i % 26) + "</txt>";
    const std::string overlay = roomdata::roomChatOverlay(many + "</msg>");
    const size_t entry = txtEntry("ffffffff", std::string(10, 'a')).size();
    // One entry is 63 bytes long here, and 1023 / 63 is 16, so the overlay has to be 16 * 63 =
    // 1008 bytes. A seventeenth entry would need 1071 bytes and is left out whole, not cut.
    EXPECT_EQ(overlay.size(), (1023 / entry) * entry);
}

TEST(RoomChatOverlay, TheHostRecordHoldsTheTextAndTheSender) {
    // The four bytes of the sender id differ, so a wrong byte order would show in the comparison
    // below.
    const HostRoomChat r = makeHostRoomChat("abc", 0x01020304);
    static_assert(sizeof r == 1248, "record size");
    std::vector<uint8_t> want(1248, 0);
    // The expected layout, byte by byte: the value 2 at offset 4, the text from offset 20, and the
    // sender id at 1044 with its lowest byte first. Between 20 and 1044 lie 1,024 bytes of text.
    // The rest has to be zero.
    want[4] = 2;
    std::memcpy(&want[20], "abc", 3);
    want[1044] = 4, want[1045] = 3, want[1046] = 2, want[1047] = 1;
    std::vector<uint8_t> got(1248);
    // The record is copied out as raw bytes, so the comparison also covers the unused tail of the
    // text and whatever lies between the fields.
    std::memcpy(got.data(), &r, sizeof r);
    EXPECT_EQ(got, want);
    // A text of 2,000 characters is cut to 1,023, which leaves the last of the 1,024 text bytes
    // for the terminating zero.
    const HostRoomChat full = makeHostRoomChat(std::string(2000, 'x'), 1);
    EXPECT_EQ(std::strlen(full.text), 1023u);
}

class ChatTest : public RoomFixture {
protected:
    // The inputs' send records, as the GUI hands them.
    bool send(int kind, int target) {
        // The handler receives the record's address as an integer, and the record is freed when
        // this helper returns. A handler that kept the pointer for later would read freed memory.
        auto r = std::make_unique<GuiChatSendRecord>();
        r->kind = kind;
        r->receiverId = target;
        std::strcpy(r->text, "hi");
        // The answer is true when the line was refused and false otherwise. False does not prove
        // that the line went out: it also comes back when the receiver's record is asked for
        // first.
        return (*game)->eventGuiChatOnSend(reinterpret_cast<intptr_t>(r.get()));
    }
    // Works like send, with the same meaning of the answer, but leaves the text alone: the
    // loudspeaker's trace lines checked here show the lobby and the kind, not the text.
    bool speak(int kind) {
        auto r = std::make_unique<GuiChatSendRecord>();
        r->kind = kind;
        return (*game)->eventGuiSpeakerOnSend(reinterpret_cast<intptr_t>(r.get()));
    }
    // The casts are unchecked. They hold as long as the fixture puts the topfakes objects into the
    // box; with a real chat or loudspeaker there, the fields read through them would be garbage.
    topfakes::Chat* chat() { return static_cast<topfakes::Chat*>(box()->chat.get()); }
    topfakes::Speaker* speaker() { return static_cast<topfakes::Speaker*>(box()->speaker.get()); }
};

TEST_F(ChatTest, LinesSentRefusedOrCheckedFirst) {
    toLobby();
    // The first friend has no lobby and counts as offline. The second is a copy with another id
    // and a lobby, which is what makes him online; he keeps the name "Off", which plays no part.
    CFriendData offline{};
    offline.userId = 31;
    std::strcpy(offline.name, "Off");
    CFriendData online = offline;
    online.userId = 32;
    online.lobbyId = 3;
    box()->friendSearch->addOrUpdate(31, offline, &gui.friends);
    box()->friendSearch->addOrUpdate(32, online, &gui.friends);
    // Drops the lines recorded so far, so that the trace compared below starts with the first
    // send.
    take();
    EXPECT_FALSE(send(1, IGuiChat::kWholeRoom));
    EXPECT_TRUE(send(1, 31));
    EXPECT_FALSE(send(1, 32));
    EXPECT_FALSE(send(1, 33));
    EXPECT_FALSE(send(1, 0));
    // The room line goes straight out, with -2 as its target. The offline friend 31 gets a prompt
    // and no request. The online friend 32 and the stranger 33 each lead to a request for the
    // user's record. Target 0 leaves no line here at all.
    EXPECT_EQ(
        only(take(), {"chat.", "net.getPlayerInfo"}),
        (Trace{"chat.sendChat -2 hi", "chat.showPromptInfo 您的好友用户Off(31)已经离线，所以无法发送私聊消息。",
               "net.getPlayerInfo 32", "net.getPlayerInfo 33"}));
    EXPECT_EQ(chat()->promptFlags, (std::vector<int>{48}));
    EXPECT_EQ(chat()->promptUsers, (std::vector<int>{31}));
    // The chat's refusal of a room line goes back to the input.
    chat()->sendAnswer = 1;
    EXPECT_TRUE(send(3, IGuiChat::kWholeRoom));
}

TEST_F(ChatTest, TheRoomLinkThePhrasesAndTheNoticeButton) {
    toLobby();
    data.rooms[12345] = roomOf(12345, Net::kHundredSeatRoom);
    // The first text closes its bracket before opening it, and the second never closes it; both
    // have to leave the room id at 0. The good link comes last, because the id it sets would
    // otherwise still be there when a bad text is checked.
    for (const std::string text : {")x(", "name(", "name(12345)"}) {
        (*game)->eventGuiChatOnClicked6(reinterpret_cast<intptr_t>(&text));
        EXPECT_EQ(stateAs<CStateLobbyNew>()->enterRoomId(), text == "name(12345)" ? 12345 : 0) << text;
    }
    (*game)->eventGuiChatOnClicked3();
    const std::string phrase = "Hello";
    (*game)->eventGuiPhraseOnSelect(reinterpret_cast<intptr_t>(&phrase), 1);
    (*game)->eventGuiPhraseOnSelect(reinterpret_cast<intptr_t>(&phrase), 0);
    (*game)->eventGuiSpeakerSendOnClicked3();
    // The same flag ties the phrase form to its input: it is opened with 1 from the chat and with
    // 0 from the loudspeaker, and a phrase selected with 1 or 0 is inserted into the matching
    // form.
    EXPECT_EQ(only(take(), {"phrase.", "chatForm.insertText", "speakerSend."}),
              (Trace{"phrase.open 700001 1 1", "chatForm.insertText Hello", "speakerSend.insertText Hello",
                     "phrase.open 700001 0 1"}));

    (*game)->eventGuiChatOnClicked10();
    // With nothing waiting, a click on the notice button just takes the flag away and opens no
    // form.
    EXPECT_EQ(only(take(), {"chatForm.", "offline.", "addFriend."}), (Trace{"chatForm.setNoticeFlag 0"}));
    ::Net::_tNetFriendInfo a, b2;
    a.playerIdx = 1, a.nickName = "A";
    b2.playerIdx = 2, b2.nickName = "B";
    (*game)->eventNetForwardAddFriend(a, "");
    (*game)->eventNetForwardAddFriend(b2, "");
    (*game)->eventNetOnGetOffLineMsg({"m1"});
    // The arrival of the two requests and the offline message may leave lines of its own; they are
    // dropped, so that the next trace holds what the two clicks do.
    take();
    (*game)->eventGuiChatOnClicked10();
    (*game)->eventGuiChatOnClicked10();
    // The first click shows the offline message and the older friend request, and the flag stays
    // at 1 because B is still waiting. The second click shows B and sets the flag to 0. Requests
    // are therefore shown one per click, in order of arrival.
    EXPECT_EQ(only(take(), {"chatForm.", "offline.", "addFriend."}),
              (Trace{"offline.show m1", "addFriend.show 1 A []", "chatForm.setNoticeFlag 1",
                     "addFriend.show 2 B []", "chatForm.setNoticeFlag 0"}));
}

TEST_F(ChatTest, RoomLinesGoToTheChatAndTheirTextsToTheHostsOverlay) {
    toRoom(kRoom, Net::kHundredSeatRoom);
    const std::string markup =
        "<msg version=\"2.0.2\" type=\"0\"><font colour=\"ff00ff00\"/><txt type=\"txt\">ab</txt></msg>";
    (*game)->eventNetOnChat2Room(0, "", 7, "", markup, "[10:00:00]");
    // The sender came without a name, so his id 7 stands in both places. The markup arrives
    // without a line feed and reaches the chat with one at its end.
    EXPECT_TRUE(has(take(), "chat.onChat2Room 700001 7 7 " + markup + "\n"));
    ASSERT_EQ(hostlink::posted().size(), 1u);
    EXPECT_EQ(hostlink::posted()[0].message, 0x68);
    const HostRoomChat want = makeHostRoomChat(txtEntry("ff00ff00", "ab"), 7);
    EXPECT_EQ(hostlink::posted()[0].bytes,
              std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(&want),
                                   reinterpret_cast<const uint8_t*>(&want) + sizeof want));
    // Posted records pile up until they are cleared, and the checks below count them from zero.
    hostlink::clearPosted();

    // Old plain text is converted, and still gives an entry.
    (*game)->eventNetOnChat2Room(0, "", 8, "Bo", "hello", "");
    // The trace is kept in a variable because taking it empties it, and two checks need it.
    Trace t = take();
    ASSERT_EQ(only(t, {"chat.onChat2Room"}).size(), 1u);
    EXPECT_NE(only(t, {"chat.onChat2Room"})[0].find("<msg version="), std::string::npos);
    ASSERT_EQ(hostlink::posted().size(), 1u);
    // Offset 20 is where the record's text begins, as the layout test above spells out.
    EXPECT_NE(std::string(reinterpret_cast<const char*>(hostlink::posted()[0].bytes.data()) + 20).find("hello"),
              std::string::npos);
    hostlink::clearPosted();
    // Links only: no overlay; a failure and an empty line reach no chat line.
    (*game)->eventNetOnChat2Room(0, "", 9, "Cy", "<msg version=\"2.0.2\"><link show=\"x\"/></msg>\n", "");
    (*game)->eventNetOnChat2Room(1, "banned %s", 9, "Cy", "x", "");
    (*game)->eventNetOnChat2Room(0, "", 9, "Cy", "", "");
    EXPECT_TRUE(hostlink::posted().empty());
    // The server's failure text is shown as it came: its %s is neither filled in nor taken as a
    // format. An empty line is reported as a notice with the sender's id.
    EXPECT_EQ(only(take(), {"chat.showPromptInfo", "chat.showChatNotice"}),
              (Trace{"chat.showPromptInfo banned %s",
                     "chat.showChatNotice eventNetOnChat2Room 房间公聊信息为空 发送者:9"}));

    // Private lines name the sender by his id when the name is missing.
    (*game)->eventNetOnChat2User(5, "", "<msg/>", "");
    (*game)->eventNetOnChat2User(5, "", "", "");
    EXPECT_EQ(only(take(), {"chat.onChat2User", "chat.showChatNotice"}),
              (Trace{"chat.onChat2User 5 5 <msg/>",
                     "chat.showChatNotice eventNetOnChat2User 用户私聊信息为空 发送者：5"}));
}

TEST_F(ChatTest, RoomNoticesLinkTrustAndCrownFaces) {
    toRoom(kRoom, Net::kHundredSeatRoom);
    (*game)->eventNetOnRoomTmpMsg(7, "N", "T");
    (*game)->eventNetOnRoomTmpMsg(7, "N", "");
    // Two notices were sent, but the one with the empty text leaves no line.
    EXPECT_EQ(only(take(), {"chat.showRoomNotice"}), (Trace{"chat.showRoomNotice N(7):T"}));

    box()->gameInfo->trustedLinks = {"http://trusted.example/"};
    const std::string trusted = "http://trusted.example/", other = "http://other.example/";
    EXPECT_TRUE((*game)->eventGuiChatOnCrownFaceSend(reinterpret_cast<intptr_t>(&trusted)));
    EXPECT_FALSE((*game)->eventGuiChatOnCrownFaceSend(reinterpret_cast<intptr_t>(&other)));

    ::Net::_tNetRoomInfo withNotice = roomOf(kRoom, Net::kHundredSeatRoom);
    withNotice.content = "Be nice";
    (*game)->eventNetOnSetRoomMsg(0, "", withNotice);
    EXPECT_TRUE(has(take(),
                    "notice.showMarkup <msg version=\"2.0.2\" type=\"0\"><txt type=\"txt\" fontid=\"1\" "
                    "colour=\"ff545454\" fontsize=\"\">Be nice</txt></msg>\n"));
    // The server's text stays text in the form's markup, as on the room's entry.
    withNotice.content = "1<2 & \"x\"</txt>";
    (*game)->eventNetOnSetRoomMsg(0, "", withNotice);
    EXPECT_TRUE(has(take(),
                    "notice.showMarkup <msg version=\"2.0.2\" type=\"0\"><txt type=\"txt\" fontid=\"1\" "
                    "colour=\"ff545454\" fontsize=\"\">1&lt;2 &amp; &quot;x&quot;&lt;/txt&gt;</txt></msg>\n"));

    // Option 47: by my room role, or by my VIP level while it is active.
    CPermissionManagerEx* p = box()->permissions.get();
    p->type[47] = 1;
    // A right of this type is a set of bits, and roleIndex gives the bit for a room role or a VIP
    // level. At this point level 400 alone holds option 47.
    p->roleBits[47] = 1u << CPermissionManagerEx::roleIndex(400);
    struct Case {
        int vipLevel, vipActive;
        bool fromChat;
        std::string line;
    };
    // Level 400 has the right, but loses it while the VIP status is not active. Level 2 is active
    // and lacks the bit. The last case also comes from the loudspeaker's input, so the answer has
    // to reach speakerSend and not chatForm.
    const std::vector<Case> cases = {
        {400, 1, true, "chatForm.setCrownFacesEnabled 1"},
        {400, 0, true, "chatForm.setCrownFacesEnabled 0"},
        {2, 1, false, "speakerSend.setCrownFacesEnabled 0"},
    };
    for (const Case& c : cases) {
        data.me.vipLevel = c.vipLevel;
        data.me.isVip = c.vipActive;
        (*game)->eventGuiChatOnCrownFace(c.fromChat);
        const Trace t = take();
        EXPECT_TRUE(has(t, c.line)) << c.vipLevel << " " << c.vipActive;
        // The expected line ends in the switch value, so a final 0 marks a refusal. The prompt and
        // the log line have to appear in exactly those cases.
        const bool refused = c.line.back() == '0';
        EXPECT_EQ(has(t, "chat.showPromptInfo 你不是皇冠用户，不能使用皇冠表情。"), refused);
        EXPECT_EQ(has(t, "log game        : 房间使用皇冠表情失败，vip等级" + std::to_string(c.vipLevel)), refused);
    }
    p->roleBits[47] = 1u << CPermissionManagerEx::roleIndex(1005);
    // With the VIP status off, the right can come through the room role alone, which now holds the
    // bit.
    data.me.isVip = 0;
    (*game)->eventGuiChatOnCrownFace(true);
    EXPECT_TRUE(has(take(), "chatForm.setCrownFacesEnabled 1"));
}

TEST_F(ChatTest, LoudspeakersAfterTheGuestAndCoinChecks) {
    toLobby();
    // This lobby number returns in the send lines below and decides which of the received lobby
    // loudspeakers counts as one from my own lobby.
    data.lobby.lobbyIdx = 11;
    struct Case {
        int32_t role;
        int32_t gold;
        int kind;
        bool refused;
        const char* line;  // the prompt or the send
    };
    // The guest is refused before the coins are looked at, though he has 100,000. Kind 5 needs
    // 2,000 coins and kind 4 needs 20,000; the exact amount is enough and one coin less is not.
    // Kind 1 goes through with no coins at all.
    const std::vector<Case> cases = {
        {1006, 100000, 4, true, "chat.showPromptInfo 游客不能发送喇叭！"},
        {1005, 1999, 5, true, "chat.showPromptInfo 您的金币余额（1999）不足2000，发送小喇叭失败！"},
        {1005, 2000, 5, false, "speaker.sendSpeaker 11 5"},
        {1005, 19999, 4, true, "chat.showPromptInfo 您的金币余额（19999）不足20000，发送大喇叭失败！"},
        {1005, 20000, 4, false, "speaker.sendSpeaker 11 4"},
        {1005, 0, 1, false, "speaker.sendSpeaker 11 1"},
    };
    for (const Case& c : cases) {
        data.me.roomRole = c.role;
        box()->gameInfo->gold = c.gold;
        EXPECT_EQ(speak(c.kind), c.refused) << c.line;
        const Trace t = take();
        EXPECT_EQ(only(t, {"chat.showPromptInfo", "speaker.sendSpeaker"}), Trace{c.line});
        // A refusal by these checks is shown twice, in the chat and in a message box.
        EXPECT_EQ(only(t, {"gui.showMessageBox"}).size(), c.refused ? 1u : 0u) << c.line;
    }
    speaker()->sendAnswer = 1;
    speak(1);
    EXPECT_TRUE(has(take(), "chat.showPromptInfo 您发送的喇叭信息中有未知图片，发送喇叭失败。"));

    (*game)->eventNetOnChat2Lobby(0, "", 10, 20);
    (*game)->eventNetOnChat2All(1, "no %s", 10, 20);
    (*game)->eventNetSpeak2All(3, "Al", "big", "");
    (*game)->eventNetSpeak2Lobby(4, "Be", 0, 9, "small", "");
    (*game)->eventNetSpeak2Lobby(5, "Cy", 11, 9, "small", "");
    (*game)->eventNetSpeak2Lobby(6, "Di", 11, 9, "", "");
    (*game)->eventNetSystemSpeak("sys");
    // The speaker in lobby 0 is shown like a loudspeaker to everyone, while those with lobby 11,
    // my own, take the lobby path. The one with the empty text ends as a chat notice with the
    // sender's id.
    EXPECT_EQ(
        only(take(), {"chat.showPromptInfo", "chat.showChatNotice", "speaker."}),
        (Trace{"chat.showPromptInfo 您发送的大厅小喇叭，发送成功。", "chat.showPromptInfo no %s",
               "speaker.onChat2All 3 Al big", "speaker.onChat2All 4 Be small", "speaker.onChat2Lobby 5 9 small Cy",
               "chat.showChatNotice eventNetSpeak2Lobby 小喇叭信息为空 发送者:6",
               "speaker.showSystemSpeaker sys"}));
}

TEST_F(ChatTest, LinksSettingsAndTheFacePickerReachTheChatObjectsInTheRooms) {
    toRoom(kRoom, Net::kHundredSeatRoom);
    // Gives the address of the caller's string, not of a copy, so each string passed has to be a
    // named object that outlives the event call.
    const auto at = [](const std::string& s) { return reinterpret_cast<intptr_t>(&s); };
    const std::string user = "user:(12345)Anna", web = "link:https://example.org/", reply = "away <now>";
    (*game)->eventGuiChatOnClickedLink(at(user));
    (*game)->eventGuiSpeakerOnClickedLink(at(web));
    (*game)->eventGuiChatSetOnSave(1, 0, 1, 0, 1, at(reply));
    (*game)->eventGuiChatSetOnSave(0, 1, 0, 1, 0, 0);
    // The five switches are written in the order they were passed. The second save passes 0 in
    // place of a reply's address and is stored with an empty reply.
    EXPECT_EQ(only(take(), {"chat.openChatLink", "speaker.openSpeakerLink", "chatSet."}),
              (Trace{"chat.openChatLink user:(12345)Anna 700001",
                     "speaker.openSpeakerLink link:https://example.org/ 700001",
                     "chatSet.saveUserPartial 10101 away <now>", "chatSet.saveUserPartial 01010 "}));

    // The picked face goes to the input that opened the picker last; the chat
    // input puts its faces in itself.
    const std::string a = "{QQFace3}", b = "smile", c = "3";
    const auto pick = [&] { (*game)->eventGuiFacesOnSelect(at(a), at(b), at(c)); };
    pick();
    (*game)->eventGuiSpeakerSendOnOpenFaces();
    pick();
    (*game)->eventGuiChatOnOpenFaces();
    pick();
    (*game)->eventGuiSpeakerSendOnOpenFaces();
    pick();
    // Four picks give two lines. The first, before any picker was opened, and the third, after the
    // chat opened it, leave the loudspeaker's input alone; the second and fourth follow its own
    // opening.
    EXPECT_EQ(only(take(), {"speakerSend.insertFace"}),
              (Trace{"speakerSend.insertFace {QQFace3} smile 3", "speakerSend.insertFace {QQFace3} smile 3"}));
}

TEST_F(ChatTest, TheMenusSelectActionAsksTheLobbysFriendList) {
    // The factory is replaced before the lobby is entered, because the menu read from the box
    // afterwards has to be the one made here.
    gameServiceFactory().gameMenu = [](IGuiApplication*, CGameInfo*, IChat*, CPermissionManagerEx*, IShop*,
                                       ::Net::INet*) -> std::unique_ptr<IGameMenu> {
        return std::make_unique<topfakes::GameMenu>();
    };
    toLobby();
    auto* menu = static_cast<CGameMenu*>(box()->gameMenu.get());
    ASSERT_NE(menu, nullptr);
    IBaseSeatch* friends = box()->friendSearch.get();
    EXPECT_EQ(menu->friendList(), friends);
    // The list was already set on entry. It is cleared so that the check after the refresh proves
    // the event sets it again.
    menu->setFriendList(nullptr);
    (*game)->eventLobbyRefreshFriendList();
    EXPECT_EQ(menu->friendList(), friends);
}

TEST_F(ChatTest, TheLuckyGiftLineIsEscapedAndItsCounterTurnsToZero) {
    toLobby();
    data.rooms[kRoom] = roomOf(kRoom, Net::kHundredSeatRoom);
    data.rooms[kRoom].roomName = "R<1>";
    shop->gifts[100001] = topfakes::Shop::gift("G&G", 10);
    // One below the largest 32-bit value, 2147483647. The next broadcast has to bring the counter
    // back to 0 and not run on towards an overflow.
    box()->gameInfo->broadcastSeq = 2147483646;
    (*game)->eventNetSystemSpeak2("A\"b", 9, kRoom, 100001, 3);
    EXPECT_EQ(box()->gameInfo->broadcastSeq, 0);
    // The event alone shows nothing: the line waits until the record of user 9 has been fetched.
    EXPECT_TRUE(has(take(), "net.getPlayerInfo 9"));
    ::Net::_tNetPlayerInfo sender;
    sender.playerIdx = 9;
    (*game)->eventNetOnGetPlayerInfo(0, "", 9, sender);
    // The gift costs 10 and was won 3 times over, hence 30 coins. User, room and gift names each
    // carry a markup character that has to arrive escaped, since the line itself is markup. The
    // name comes from the broadcast, as the fetched record has none set.
    EXPECT_EQ(only(take(), {"speaker.onSystemSpeakLuck"}),
              (Trace{"speaker.onSystemSpeakLuck 恭喜！ "
                     "用户A&quot;b(9)在R&lt;1&gt;(501)房间送出G&amp;G后，得到3倍奖金共30金币。"
                     "送出幸运礼品，礼金翻倍来！"}));
}

}  // namespace

namespace {

// In either room kind: a user somewhere in the lobby who won a game is a
// lucky-gift loudspeaker line once the user's record came; a user's name
// clicked in the chat makes that user the gift form's receiver.
class RoomLinesTest : public ChatTest, public ::testing::WithParamInterface<Net::RoomType> {};

TEST_P(RoomLinesTest, TheLobbysGameRewardIsALuckyLineAndAClickedNameTheGiftReceiver) {
    toRoom(kRoom, GetParam());
    // The room is renamed after it was entered, and the line below has to carry the new name.
    data.rooms[kRoom].roomName = "R<1>";
    const char name[] = "A\"b";
    (*game)->eventNetBroadcastLobbyGameReward(1, 9, name, 3, 300, kRoom);
    EXPECT_TRUE(has(take(), "net.getPlayerInfo 9"));
    ::Net::_tNetPlayerInfo winner;
    winner.playerIdx = 9;
    (*game)->eventNetOnGetPlayerInfo(0, "", 9, winner);
    // The reward of 300 is shown as it came; unlike with the lucky gift, nothing is multiplied.
    EXPECT_EQ(only(take(), {"speaker.onSystemSpeakLuck"}),
              (Trace{"speaker.onSystemSpeakLuck 恭喜！ 用户A&quot;b(9)在R&lt;1&gt;(501)房间深海大冒险游戏中，"
                     "得到奖励共300金币!"}));
    const std::string clicked = "Bob";
    (*game)->eventGuiChatOnClickedUserLink(700012, reinterpret_cast<intptr_t>(&clicked));
    EXPECT_EQ(only(take(), {"gifts.renameReceiver"}), (Trace{"gifts.renameReceiver 700012 Bob"}));
}

INSTANTIATE_TEST_SUITE_P(BothKinds, RoomLinesTest, ::testing::Values(Net::kHundredSeatRoom, Net::kPracticeRoom));

}  // namespace
