// The private-microphone lines, drawn into the headless GUI's chat window
// once the user's record has arrived.
#include "chat/ChatFixture.h"

#include "gui/GuiEvents.h"
#include "gui/GuiListeners.h"
#include "machine/StateGameNew.h"
#include "store/GameInfo.h"

#include <cstring>

namespace chattest {
namespace {

// Cases follow one pattern: queue a line through the chat's markup operator, feed the user's
// record with reply(), then read the laid-out pieces back from the window. Text is compared as
// pieces, while endFlags() reads the number each line carries at its end, in the channel's line
// order.
class PrivateMicLines : public ChatFixture {
protected:
    CIMOperater& op() { return *chat.imOperater(); }
    std::vector<int> endFlags(int c) {
        std::vector<int> out;
        for (const guikit::ChatLine& line : gui.chatWindow().lines(c))
            out.push_back(line.endFlag);
        return out;
    }
};

// Three lines for one user send three lookups, yet a single reply releases all of them, in the
// order they were queued.
TEST_F(PrivateMicLines, EachKindWithItsLinksAndFlag) {
    op().queueWatchPrivateMic(1234);
    op().queueInvitePrivateMic(1234);
    op().queueRequestPrivateMic(1234);
    EXPECT_EQ(net.calls.lines, (std::vector<std::string>(3, "getPlayerInfo 1234")));
    reply(fakes::player(1234, "Ann"));
    const std::string white = "FFFFFFFF";
    // Ann's record has no rank or level, so the shared head is just a blank and her name link,
    // with no badge between them.
    const Pieces head{text(white, " ", kTxtFont), userLink("Ann(1234)", "user:(1234)Ann")};
    auto line = [&](std::initializer_list<std::string> rest) {
        Pieces p = head;
        p.insert(p.end(), rest);
        return p;
    };
    EXPECT_EQ(channel(0),
              (std::vector<Pieces>{
                  line({text(white, u8"正在私麦上，", kTxtFont), userLink(u8"点击打开私麦", "watch:1234")}),
                  line({text(white, u8"正在私麦上，邀请您观看私麦，", kTxtFont),
                        userLink(u8"点击打开私麦", "invite:Y:1234"), text(white, u8" 或 ", kTxtFont),
                        userLink(u8"拒绝邀请", "invite:N:1234")}),
                  line({text(white, u8"请求观看您的私麦，", kTxtFont), userLink(u8"同意", "request:Y:1234"),
                        text(white, u8" 或 ", kTxtFont), userLink(u8"拒绝", "request:N:1234")})}));
    // The watch line ends with flag 0, while the invitation and the request, which offer two
    // answers each, end with 54.
    EXPECT_EQ(endFlags(0), (std::vector<int>{0, 54, 54}));
    EXPECT_TRUE(channel(2).empty());
}

// A click on a line's link in the GUI's chat window reaches the program's
// chat listener as the private-microphone event it stands for.
TEST_F(PrivateMicLines, ALinkClickedInTheChatWindowRaisesItsEvent) {
    using Ev = CStateGameNew;
    std::vector<std::string> raised;
    guibridge::eventRecorder() = [&](const guibridge::RaisedEvent& e) -> intptr_t {
        const char* name = e.is(&Ev::eventGuiChatOnPrivateMicWatch)     ? "watch"
                           : e.is(&Ev::eventGuiChatOnPrivateMicInvite)  ? "invite"
                           : e.is(&Ev::eventGuiChatOnPrivateMicRequest) ? "request"
                           : e.is(&Ev::eventGuiChatOnClickedLink)       ? "link"
                                                                        : "other";
        // The name and the arguments are joined with blanks, so a refused invitation from 1234 is
        // recorded as "invite 1234 0".
        std::string line = name;
        for (const std::string& a : e.args)
            line += " " + a;
        raised.push_back(line);
        return 0;
    };
    // Each kind gets its own user id, so the id in a recorded event shows which of the three lines
    // was clicked.
    op().queueInvitePrivateMic(1234);
    reply(fakes::player(1234, "Ann"));
    op().queueRequestPrivateMic(1235);
    reply(fakes::player(1235, "Bo"));
    op().queueWatchPrivateMic(1236);
    reply(fakes::player(1236, "Cy"));
    CGuiChat listener;
    // The link each click shows, and the event the program hears.
    const struct {
        const char* shown;
        // In the invite and request events the number after the user id is the answer: 1 for
        // agreeing, 0 for refusing.
        const char* heard;
    } cases[] = {
        {u8"拒绝邀请", "invite 1234 0"},  {u8"同意", "request 1235 1"}, {u8"拒绝", "request 1235 0"},
        {u8"点击打开私麦", "watch 1236"}, {"Ann(1234)", "link"},
    };
    for (const auto& c : cases) {
        raised.clear();
        int result = -1;
        std::string error;
        ASSERT_TRUE(gui.chatWindow().clickLink(c.shown, listener, result, error)) << error;
        ASSERT_EQ(raised.size(), 1u) << c.shown;
        // Only the beginning is compared, so an entry may leave out later arguments; "link"
        // matches whatever the name link passes along.
        EXPECT_EQ(raised[0].compare(0, std::strlen(c.heard), c.heard), 0) << raised[0];
    }
    // The recorder holds a reference to the local raised vector, so it is emptied before that
    // vector goes out of scope.
    guibridge::eventRecorder() = nullptr;
}

TEST_F(PrivateMicLines, OtherUsersRecordsAndUserZeroWriteNothing) {
    op().queueWatchPrivateMic(0);
    op().queueWatchPrivateMic(77);
    reply(fakes::player(78, "B"));
    EXPECT_TRUE(channel(0).empty());
    reply(fakes::player(77, "A"));
    EXPECT_EQ(read(0).size(), 1u);
    // One lookup in total: user 0 is dropped before asking, and the record of 78 leaves the line
    // for 77 waiting.
    EXPECT_EQ(net.calls.lines, (std::vector<std::string>{"getPlayerInfo 77"}));
}

TEST_F(PrivateMicLines, TransactionNamesWrapToZero) {
    // Each queued line advances the sequence before using it: the three get 2147483646, 0 and 1,
    // so 2147483647 is never used. Replies in another order must still find their own lines across
    // the wrap.
    store.broadcastSeq = 2147483645;
    op().queueWatchPrivateMic(5);
    op().queueWatchPrivateMic(6);
    op().queueWatchPrivateMic(7);
    EXPECT_EQ(store.broadcastSeq, 1);
    reply(fakes::player(7, "c"));
    reply(fakes::player(5, "a"));
    reply(fakes::player(6, "b"));
    EXPECT_EQ(read(0).size(), 3u);
}

}  // namespace
}  // namespace chattest
