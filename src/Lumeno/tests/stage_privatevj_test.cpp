// The private-microphone machine, started as a hundred-seat room starts it,
// on recording forms, commands, menu and facade that write one trace; its
// chat lines go through the real chat operator to the recording chat form.
#include "stage/StatePrivateVj.h"

#include "store/GameInfo.h"
#include "store/PermissionManagerEx.h"
#include "actions/TransCommon.h"
#include "machine/TransactionMgr.h"

#include "gameinfo/Fakes.h"
#include "rooms/RoomFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using roomtest::take;
using roomtest::Trace;

// The fixture writes this number into my current room, the family's rooms and the room each user's
// role belongs to; a role given for another room would be a different case.
constexpr int kRoom = 501;
constexpr int kMe = 700001;
constexpr int kFamily = 9;

// Right 41 (close others) for the site manager (index 7) and the owner (1);
// right 42 (watch) for the owner, host, site manager, deputy, family
// manager (1, 4, 7, 8, 15) and every rank band (9 to 13, 17 to 19).
const char* kRights = R"(<r>
  <rightdetail type="1" optionid="41"><USER userid="7" property="1"/><USER userid="1" property="1"/></rightdetail>
  <rightdetail type="1" optionid="42"><USER userid="1" property="1"/><USER userid="4" property="1"/><USER userid="7" property="1"/><USER userid="8" property="1"/><USER userid="15" property="1"/><USER userid="9" property="1"/><USER userid="10" property="1"/><USER userid="11" property="1"/><USER userid="12" property="1"/><USER userid="13" property="1"/><USER userid="17" property="1"/><USER userid="18" property="1"/><USER userid="19" property="1"/></rightdetail>
</r>)";

// The tests call the events directly on the machine's state. The store and the rights are real,
// while the forms, network, facade and menu write down each call. Comparing the complete list from
// calls(take()) therefore also fails on a call too many, and the calls must come in the expected
// order.
class PrivateMic : public ::testing::Test {
protected:
    // The machine is started last, when the rights are loaded and the box is filled. The closing
    // take() drops whatever the start wrote.
    PrivateMic() {
        rights.loadFile(dir.write("rightEx.xml", kRights));
        // The store reads the users through this pointer, so a test changes what the machine sees
        // by editing data, as me() and user() do.
        store.netGameInfo = &data;
        store.families[kFamily].familyIdx = kFamily;
        store.families[kFamily].roomIdxs = {kRoom};
        data.myRoom.roomIdx = kRoom;
        data.me.playerIdx = kMe;
        data.me.nickName = "me";
        data.me.roleRoomIdx = kRoom;
        data.me.familyIdx = kFamily;
        box.net = &net;
        box.gui = &gui;
        // The box keeps these services in owning pointers although they are members of the test;
        // the destructor has to take them back. net, gui and av are assigned as plain pointers and
        // need no such step.
        box.gameInfo.reset(&store);
        box.av = &av;
        box.chat.reset(&chat);
        box.gameMenu.reset(&menu);
        box.permissions.reset(&rights);
        machine.reset(startPrivateVjMachine(&box));
        take();
    }
    // The box only borrows the test's services.
    ~PrivateMic() override {
        // Without the four releases the box would delete members of this object, which are then
        // destroyed a second time.
        box.gameInfo.release();
        box.chat.release();
        box.gameMenu.release();
        box.permissions.release();
    }
    // The first operator-> belongs to the machine and gives a handle, the second belongs to that
    // handle and gives the state. They are spelled out because a reference is wanted here and not
    // a member call.
    CStatePrivateVj& pv() { return *(*machine).operator->().operator->(); }
    // Changes my role and rank in place, effective from the next event on. Rank 0 stands for no
    // rank.
    void me(int role, int rank = 0) {
        data.me.roomRole = role;
        data.me.vipLevel = rank;
        // The flag has to follow the rank, since a rank without it does not count; user 12 in the
        // invitation list test shows that.
        data.me.isVip = rank ? 1 : 0;
    }
    // Creates the user or overwrites an existing one, and returns the stored record itself.
    // Everybody made here is in my family, with the role belonging to this room, so that the role
    // and the rank are what differs between users.
    Net::_tNetPlayerInfo& user(int id, int role = 1005, int rank = 0) {
        Net::_tNetPlayerInfo& p = data.players[id];
        p.playerIdx = id;
        p.nickName = "u" + std::to_string(id);
        p.roomRole = role;
        p.roleRoomIdx = kRoom;
        p.familyIdx = kFamily;
        p.vipLevel = rank;
        p.isVip = rank ? 1 : 0;
        return p;
    }
    // The position goes into micValue and is what the facade receives: entry(id, 2, 5) ends in
    // "av.addPrivateVj id 5". A position of 0 opens no window.
    static Net::_tNetPrivateMicInfo entry(int id, int type, int position = 3) {
        Net::_tNetPrivateMicInfo e;
        e.playerIdx = id;
        e.nickName = "u" + std::to_string(id);
        e.micValue = position;
        e.micType = type;
        return e;
    }
    // Another user's private microphone, listed without anything shown.
    void listed(int id, int type = 2) { store.addPrivateVjMic(entry(id, type)); }
    // Writes my microphone straight into the store. As the grant event is not used, no window
    // opens and there is nothing in the trace to drop.
    void mine(int type) { store.addPrivateVjMic(entry(kMe, type)); }
    // The record of a user whose line waits, and the links that came of it.
    Trace answer(int id) {
        // A line that names a user is held back until his record is there: the state asks with
        // net.getPlayerInfo, and this event plays the answer. Of the trace that follows, the links
        // of chat form 0 are kept, without those to the user himself, and their 16-character
        // prefix "chatForm.link 0 " is cut off, which leaves for example "watch:800007".
        raisePlayerInfoEvent(&user(id), 0, id);
        Trace out;
        for (const std::string& l : take())
            if (l.rfind("chatForm.link 0 ", 0) == 0 && l.find("user:") == std::string::npos)
                out.push_back(l.substr(16));
        return out;
    }
    // Drops the log lines, so that a changed log text does not break a comparison of calls.
    static Trace calls(const Trace& t) {
        Trace out;
        for (const std::string& l : t)
            if (l.compare(0, 4, "log ") != 0)
                out.push_back(l);
        return out;
    }
    // Keeps the lines that begin with the prefix, in their order, for tests where only one form
    // matters.
    static Trace only(const Trace& t, const std::string& prefix) {
        Trace out;
        for (const std::string& l : t)
            if (l.rfind(prefix, 0) == 0)
                out.push_back(l);
        return out;
    }

    fakes::TempDir dir;
    CTransactionMgr transactions;
    // Declared ahead of the store, whose initializer takes its address. In the same way the chat
    // further down needs gui, net and store to exist before it.
    CPermissionManagerEx rights;
    CGameInfo store{&rights, ""};
    roomtest::NetData data;
    roomtest::RoomNet net;
    roomtest::RoomGui gui;
    topfakes::Av av;
    topfakes::Chat chat{&gui, &net, &store};
    topfakes::GameMenu menu;
    GameBox box;
    // Declared last and so destroyed first, while the box it was started on and the fakes are
    // still there.
    std::unique_ptr<PrivateVjMachine> machine;
};

TEST_F(PrivateMic, ANewMicrophoneIsWatchedAtOnceOrOffered) {
    struct Case {
        const char* name;
        int role, rank;
        bool direct;
        int type;
        const char* outcome;  // "watch", "line" or "" (nothing)
    };
    // Read the rows in pairs. Rank 700 watches in either case; 500 and 600 only when the notice is
    // direct. Rank 550 also depends on the type: direct with type 1 it watches, direct with type 2
    // it gets the line. The last row has neither rank nor a fitting role and stays with the
    // prompt.
    const Case cases[] = {
        {"rank 700 watches even when not direct", 1005, 700, false, 2, "watch"},
        {"rank 700 direct", 1005, 700, true, 2, "watch"},
        {"rank 500 not direct gets the line", 1005, 500, false, 1, "line"},
        {"rank 500 direct", 1005, 500, true, 2, "watch"},
        {"rank 600 direct", 1005, 600, true, 2, "watch"},
        {"rank 600 not direct", 1005, 600, false, 2, "line"},
        {"rank 550 direct gets the line", 1005, 550, true, 2, "line"},
        {"rank 550 direct type 1 watches", 1005, 550, true, 1, "watch"},
        {"rank 550 not direct type 1", 1005, 550, false, 1, "line"},
        {"host role direct", 1002, 0, true, 2, "watch"},
        {"host role not direct", 1002, 0, false, 2, "line"},
        {"family manager direct", 1008, 0, true, 2, "watch"},
        {"no right: the prompt only", 1005, 0, true, 1, ""},
    };
    int owner = 800000;
    for (const Case& c : cases) {
        me(c.role, c.rank);
        // A new owner for each row, because a notice for a microphone already listed changes
        // nothing and would leave the trace empty.
        ++owner;
        pv().eventNetAddPrivateVjMic(entry(owner, c.type), c.direct);
        const Trace t = calls(take());
        const std::string id = std::to_string(owner);
        const std::string mark = "roomControl.setPlayerPrivateMic " + id + " 1 " + std::to_string(c.type);
        const std::string prompt = std::string("chat.showPromptInfo 用户u") + id + "(" + id + ")已上私麦，" +
                                   (c.type == 1 ? "VIP及贵族以上用户可直接观看" : "需要对方确认才可观看");
        // The mark in the room control and the prompt come in each row, whatever my rights are;
        // the outcome adds at most one call behind them.
        Trace want{mark, prompt};
        const std::string outcome = c.outcome;
        if (outcome == "watch")
            want.push_back("net.lookonPrivateVjMic " + id);
        // The offer does not reach the chat at once. The state first asks for the owner's record,
        // and the link appears only when answer() delivers it.
        if (outcome == "line")
            want.push_back("net.getPlayerInfo " + id);
        EXPECT_EQ(t, want) << c.name;
        EXPECT_EQ(chat.promptPlayers.back(), owner) << c.name;
        if (outcome == "line") {
            EXPECT_EQ(answer(owner), Trace{"watch:" + id}) << c.name;
        }
    }
}

TEST_F(PrivateMic, MyOwnMicrophoneOnlyByItsGrant) {
    me(1005, 150);
    pv().eventNetAddPrivateVjMic(entry(kMe, 1), true);
    // The general notice for my own id is ignored, even with the direct flag. Otherwise my
    // microphone would be listed without its window and without the facade knowing of it.
    EXPECT_TRUE(calls(take()).empty());
    EXPECT_FALSE(store.hasPrivateVjMic(kMe));
    pv().eventNetOnGetPrivateVjMic(0, "", entry(kMe, 2, 4));
    // The grant does all of it: it opens my window with the kick button off, passes position 4 to
    // the facade, switches the state of the room's button and marks me with type 2.
    EXPECT_EQ(calls(take()),
              (Trace{"gui.openPrivateVideo 700001", "privateVideo.setCaption u700001 700001",
                     "privateVideo.setKickEnabled 0", "av.addPrivateVj 700001 4",
                     "roomControl.setPrivateMicState 1", "roomControl.setPlayerPrivateMic 700001 1 2"}));
    pv().eventNetOnGetPrivateVjMic(0, "", entry(kMe, 2, 4));  // already listed
    pv().eventNetAddPrivateVjMic(entry(800001, 1), true);
    pv().eventNetAddPrivateVjMic(entry(800001, 1), true);  // a second notice changes nothing
    // Three events, one mark: the repeated grant and the second notice for 800001 add none.
    EXPECT_EQ(only(calls(take()), "roomControl.setPlayerPrivateMic").size(), 1u);
    pv().eventGuiRoomControlOnPrivateMic();
    EXPECT_EQ(calls(take()), (Trace{"menu.showPrivateMicMenu 700001"}));
    pv().eventNetOnKickPrivateVjMic(0, "", kMe);
    EXPECT_EQ(calls(take()),
              (Trace{"gui.closePrivateVideo 700001", "av.deletePrivateVj 700001",
                     "roomControl.setPrivateMicState 0", "roomControl.setPlayerPrivateMic 700001 0 1",
                     "invite.close", "chat.showPromptInfo 你被管理员抱下了私麦！"}));
    // The same button that showed the menu above does nothing now that my microphone is no longer
    // listed.
    pv().eventGuiRoomControlOnPrivateMic();
    EXPECT_TRUE(calls(take()).empty());
}

TEST_F(PrivateMic, FailedAnswersShowTheirTextAsText) {
    listed(800001);
    // The percent signs are the point: the server's text has to reach the chat as it is and must
    // not be used as a format, where %s or %n would look for arguments that do not exist.
    pv().eventNetOnGetPrivateVjMic(3, "50%s%n", entry(kMe, 1));
    pv().eventNetOnGiveupPrivateVjMic(1, "%d left", kMe);
    // A failed kick is silent, so this text must be missing from the list below.
    pv().eventNetOnKickPrivateVjMic(1, "not shown", kMe);
    pv().eventNetOnInviteToMyPrivateVjMic(1, "%s sent", 0);
    pv().eventNetOnInviteToMyPrivateVjMic(0, "", 0);
    // A failed watch request is the owner's refusal; a refusing answer of a
    // request that went through shows nothing.
    pv().eventNetOnLookonPrivateVjMic(2, "busy %s", 1, entry(800001, 2));
    pv().eventNetOnLookonPrivateVjMic(0, "", 2, entry(800001, 2));
    // Seven events give five prompts. The failed kick and the last answer, with error code 0 but a
    // 2 as its reply, leave nothing.
    EXPECT_EQ(calls(take()), (Trace{"chat.showPromptInfo 50%s%n", "chat.showPromptInfo %d left",
                                    "chat.showPromptInfo %s sent", "chat.showPromptInfo 您的邀请已成功发送！",
                                    "chat.showPromptInfo 用户u800001(800001)不同意您的观看申请！"}));
}

// My role against the owner's: the kick button of a watched window.
TEST_F(PrivateMic, WatchedWindowsKickButtonByRoles) {
    struct Case {
        int mine, owners;
        bool kick;
    };
    // The table does not follow the size of the numbers. 1007 may kick even another 1007; 1000 and
    // 1008 may not kick each other, but both may kick 1001; 1001 may kick 1005. 1002 and 1005 get
    // no button in their rows.
    const Case cases[] = {
        {1007, 1007, true},  {1000, 1001, true},  {1000, 1007, false}, {1000, 1008, false},
        {1008, 1000, false}, {1008, 1001, true},  {1001, 1008, false}, {1001, 1005, true},
        {1001, 1000, false}, {1002, 1005, false}, {1005, 1005, false},
    };
    int owner = 800100;
    for (const Case& c : cases) {
        // My rank stays at 150 in all rows, so a difference in the button can come only from the
        // two roles.
        me(c.mine, 150);
        ++owner;
        user(owner, c.owners);
        listed(owner);
        take();
        // Error code 0 with reply 1 is the owner's consent. Only then does the window open, and
        // the 5 from the entry reaches the facade.
        pv().eventNetOnLookonPrivateVjMic(0, "", 1, entry(owner, 2, 5));
        const std::string id = std::to_string(owner);
        EXPECT_EQ(calls(take()), (Trace{"gui.openPrivateVideo " + id, "privateVideo.setCaption u" + id + " " + id,
                                        std::string("privateVideo.setKickEnabled ") + (c.kick ? "1" : "0"),
                                        "av.addPrivateVj " + id + " 5",
                                        "chat.showPromptInfo 用户u" + id + "(" + id + ")同意了您的观看申请！"}))
            << c.mine << " watching " << c.owners;
        EXPECT_TRUE(store.isLookingOnPrivateMic(owner));
    }
    // Watching already, or no position: nothing opens.
    pv().eventNetOnLookonPrivateVjMic(0, "", 1, entry(owner, 2, 5));
    // Another owner, not watched so far, so that the missing position is the only thing that can
    // hold the window back.
    listed(900001);
    pv().eventNetOnLookonPrivateVjMic(0, "", 1, entry(900001, 1, 0));
    EXPECT_TRUE(calls(take()).empty());
}

TEST_F(PrivateMic, RequestsToWatchMineByRoleRankAndType) {
    struct Case {
        const char* name;
        int role, rank, myType;
        const char* outcome;  // "agree", "line" or ""
    };
    const Case cases[] = {
        {"owner, my type 1", 1000, 0, 1, "agree"},
        {"deputy", 1001, 0, 2, "agree"},
        {"site manager", 1007, 0, 1, "agree"},
        {"family manager", 1008, 0, 2, "agree"},
        {"rank 500, my type 1", 1005, 500, 1, "agree"},
        {"rank 650", 1005, 650, 2, "agree"},
        {"rank 499 asks", 1005, 499, 2, "line"},
        {"host role asks", 1002, 0, 2, "line"},
        {"rank 499 with my type 1: nothing", 1005, 499, 1, ""},
    };
    int requester = 800200;
    for (const Case& c : cases) {
        // My microphone has another type in the next row, so the old entry has to go before the
        // new one is added.
        store.clearPrivateVjMics();
        mine(c.myType);
        ++requester;
        user(requester, c.role, c.rank);
        take();
        pv().eventNetOnLookonMyPrivateVjMic(requester);
        const std::string id = std::to_string(requester);
        const std::string outcome = c.outcome;
        Trace want;
        // The trailing 1 is the consent; the replies after the loop show that a refusal is sent as
        // 2.
        if (outcome == "agree")
            want.push_back("net.replyLookonPrivateVjMic " + id + " 1");
        if (outcome == "line")
            want.push_back("net.getPlayerInfo " + id);
        EXPECT_EQ(calls(take()), want) << c.name;
        if (outcome == "line") {
            // Asking me means two links, one to accept and one to refuse, and both carry the
            // requester's id for the later reply.
            EXPECT_EQ(answer(requester), (Trace{"request:Y:" + id, "request:N:" + id})) << c.name;
        }
    }
    pv().eventGuiChatOnPrivateMicRequestReply(requester, true);
    pv().eventGuiChatOnPrivateMicRequestReply(requester, false);
    // A reply to my own id sends nothing, which is why the list below has only two lines.
    pv().eventGuiChatOnPrivateMicRequestReply(kMe, true);
    EXPECT_EQ(calls(take()), (Trace{"net.replyLookonPrivateVjMic " + std::to_string(requester) + " 1",
                                    "net.replyLookonPrivateVjMic " + std::to_string(requester) + " 2"}));
}

TEST_F(PrivateMic, WatchLinkAndInvitations) {
    me(1005, 150);
    // 800001 is not listed yet, so the link is out of date and gives only the prompt that the
    // microphone has ended.
    pv().eventGuiChatOnPrivateMicWatch(800001);
    listed(800001, 2);
    pv().eventGuiChatOnPrivateMicWatch(800001);
    // Puts me among the watchers directly, as the owner's consent would, but without opening a
    // window.
    store.addLookonPrivateMic(800001);
    pv().eventGuiChatOnPrivateMicWatch(800001);
    pv().eventGuiChatOnPrivateMicInviteReply(800001, true);
    pv().eventNetOnInviteToPrivateVjMic(800001);  // watching already: no line
    // One trace for all the steps above. The first line comes from the outdated link, the next two
    // from the request that went out, and the two equal ones from the link and the accepted
    // invitation while already watching.
    EXPECT_EQ(calls(take()), (Trace{"chat.showPromptInfo 对方已下私麦！", "net.lookonPrivateVjMic 800001",
                                    "chat.showPromptInfo 需要用户u800001(800001)确认您的请求,请等待...",
                                    "chat.showPromptInfo 您已经在观看用户u800001(800001)的私麦！",
                                    "chat.showPromptInfo 您已经在观看用户u800001(800001)的私麦！"}));
    listed(800002, 1);
    pv().eventNetOnInviteToPrivateVjMic(800002);
    // An invitation needs the inviter's record like the other lines do, and then offers an accept
    // and a refuse link.
    EXPECT_EQ(answer(800002), (Trace{"invite:Y:800002", "invite:N:800002"}));
    pv().eventGuiChatOnPrivateMicInviteReply(800002, false);
    // 800003 has no listed microphone, so accepting sends no reply and shows the same prompt as an
    // outdated watch link.
    pv().eventGuiChatOnPrivateMicInviteReply(800003, true);
    // With the rank goes the right to watch. The link then explains why it does not work, whereas
    // the accepted invitation stays silent.
    me(1005, 0);
    pv().eventGuiChatOnPrivateMicWatch(800002);
    pv().eventGuiChatOnPrivateMicInviteReply(800002, true);  // may not watch: nothing
    EXPECT_EQ(calls(take()),
              (Trace{"net.replyInviteToPrivateVjMic 800002 2", "chat.showPromptInfo 对方已下私麦！",
                     "chat.showPromptInfo 用户u800002(800002)正在私麦上,但只有VIP会员和皇冠才能观看！"}));
}

TEST_F(PrivateMic, WindowButtonsByOwner) {
    // The owner's role holds right 41 in the table above, so the first kick goes through; later
    // the role changes and the same click does nothing.
    me(1000);
    listed(800001);
    pv().eventGuiVideoPrivateOnClickedKick(800001);
    pv().eventGuiVideoPrivateOnClickedKick(800009);     // not listed
    pv().eventGuiVideoPrivateOnClickedDownMic(800001);  // not watching
    store.addLookonPrivateMic(800001);
    pv().eventGuiVideoPrivateOnClickedDownMic(800001);
    pv().eventGuiVideoPrivateOnClickedMute(800001);
    pv().eventGuiVideoPrivateOnClickedTakePic(800001);
    pv().eventGuiVideoPrivateOnClickedVideo(800001);
    pv().eventGuiVideoPrivateOnClickedMute(0);
    mine(1);
    // The same button means two things: on a watched window it leaves that microphone with its id,
    // on mine it closes my own.
    pv().eventGuiVideoPrivateOnClickedDownMic(kMe);
    pv().eventGuiVideoPrivateOnClickedKick(kMe);
    me(1005, 150);
    pv().eventGuiVideoPrivateOnClickedKick(800001);  // no right 41
    // An empty selection sends nothing.
    pv().eventGuiPrivateInviteOnInvite({});
    pv().eventGuiPrivateInviteOnInvite({5, 6});
    // Thirteen events, seven calls. No call comes from the unlisted id, the window not watched, id
    // 0, the kick against myself, the kick without the right and the empty invitation.
    EXPECT_EQ(calls(take()), (Trace{"net.kickPrivateVjMic 800001", "net.exitPrivateVjMic 800001",
                                    "av.clickBtnPrivateVjMute 800001", "av.clickBtnPrivateVjTakePic 800001",
                                    "av.clickBtnPrivateVjVideo 800001", "net.closePrivateVjMic",
                                    "net.inviteToPrivateVjMic 5 6"}));
}

TEST_F(PrivateMic, EndingAWatchedMicrophoneAndLeavingTheRoom) {
    me(1005, 150);
    listed(800001);
    store.addLookonPrivateMic(800001);
    // The facade keeps its own list of open microphones. 800002 further down is not entered here,
    // and its trace accordingly has no av.deletePrivateVj.
    av.privateVjs.insert(800001);
    pv().eventNetDeletePrivateVjMic(800001);
    EXPECT_EQ(calls(take()), (Trace{"chat.showPromptInfo 用户u800001(800001)已下私麦",
                                    "roomControl.setPlayerPrivateMic 800001 0 1", "gui.closePrivateVideo 800001",
                                    "av.deletePrivateVj 800001"}));
    EXPECT_FALSE(store.isLookingOnPrivateMic(800001));
    listed(800002);
    store.addLookonPrivateMic(800002);
    pv().eventNetOnExitPrivateVjMic(1, "", 800002);
    // The window closes although the answer carries error code 1.
    EXPECT_EQ(calls(take()), (Trace{"gui.closePrivateVideo 800002"}));
    listed(800003);
    mine(1);
    pv().eventNetOnLogoutRoom(0, "");
    // Leaving the room clears windows and facade with one call each, not microphone by microphone,
    // and the store forgets the others' entries together with mine.
    EXPECT_EQ(calls(take()), (Trace{"gui.closeAllPrivateVideos", "av.clearPrivateVj"}));
    EXPECT_FALSE(store.hasPrivateVjMic(800003));
    EXPECT_FALSE(store.hasPrivateVjMic(kMe));
}

TEST_F(PrivateMic, InvitationListFollowsTheRoomsUsers) {
    // Rank and flag are set apart here, unlike in user(), so that a user can have a rank that does
    // not count.
    auto item = [](int id, int role, int rank, int flag) {
        Net::_tNetRoomUserInfo u;
        u.playerIdx = id;
        u.nickName = "n" + std::to_string(id);
        u.roomRole = role;
        u.vipLevel = rank;
        u.isVip = flag;
        return u;
    };
    // My own entry is part of the room's users but appears neither in the invitation list nor
    // among the marks below.
    pv().eventNetAddRoomUserListItem(item(kMe, 1000, 0, 0));
    pv().eventNetAddRoomUserListItem(item(11, 1005, 150, 1));
    pv().eventNetAddRoomUserListItem(item(12, 1005, 150, 0));  // rank not counting
    pv().eventNetAddRoomUserListItem(item(13, 1002, 0, 0));
    Trace t = calls(take());
    // User 11 qualifies by rank, 13 by role 1002. User 12 has the same rank as 11 but no flag and
    // stays out.
    EXPECT_EQ(only(t, "invite."),
              (Trace{"invite.add 11", "invite.add 13", "invite.update 11", "invite.update 13"}));
    // The mark is set for each of the three others, 12 included, as it does not depend on who may
    // be invited.
    EXPECT_EQ(only(t, "roomControl."),
              (Trace{"roomControl.setPlayerPrivateMic 11 0 1", "roomControl.setPlayerPrivateMic 12 0 1",
                     "roomControl.setPlayerPrivateMic 13 0 1"}));
    // A filter takes out rows that no longer fit and refreshes those that stay: 11 goes, 13 is
    // updated.
    pv().eventGuiPrivateInviteOnFilter(0);
    EXPECT_EQ(only(calls(take()), "invite."), (Trace{"invite.remove 11", "invite.update 13"}));
    pv().eventGuiPrivateInviteOnFilter(7);
    EXPECT_EQ(only(calls(take()), "invite."), (Trace{"invite.remove 13"}));
    // Back to every row after a change; a user who stops qualifying leaves
    // the list only, his private microphone stays.
    listed(11);
    pv().eventNetUpdateRoomUserListItem(item(13, 1002, 0, 0));
    take();
    // Without his rank 11 no longer qualifies. The mark still says 1 and type 2, the default of
    // listed(), because his microphone is a matter of the store and not of the invitation list.
    pv().eventNetUpdateRoomUserListItem(item(11, 1005, 0, 0));
    t = calls(take());
    EXPECT_EQ(t, (Trace{"roomControl.setPlayerPrivateMic 11 1 2", "invite.remove 11"}));
    EXPECT_TRUE(store.hasPrivateVjMic(11));
    // listed() had stored the name as u11; the user's update has renamed the entry of his
    // microphone as well.
    EXPECT_EQ(store.findPrivateVjMic(11)->nickName, "n11");
    // A departure ends it; clearing the users empties the rows.
    pv().eventNetDeleteRoomUserListItem(11);
    EXPECT_FALSE(store.hasPrivateVjMic(11));
    take();
    pv().eventNetClearRoomUserListItem();
    pv().eventGuiPrivateInviteOnFilter(4);
    // 11 left the list earlier, so 13 is the only row there is to remove.
    EXPECT_EQ(only(calls(take()), "invite."), (Trace{"invite.remove 13"}));
}

}  // namespace
