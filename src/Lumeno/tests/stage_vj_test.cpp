// The host-microphone machine, started as a room starts it, on recording
// forms, commands and facade that write one trace.
#include "stage/StateVj.h"

#include "store/GameInfo.h"
#include "store/PermissionManagerEx.h"
#include "actions/TransCommon.h"
#include "machine/TransactionMgr.h"

#include "gameinfo/Fakes.h"
#include "rooms/RoomFixture.h"

#include "hostlink/HostLinkHelp.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using roomtest::note;
using roomtest::take;
using roomtest::Trace;

constexpr int kRoom = 501;
constexpr int kMe = 700001;
constexpr int kOther = 700002;

// Right 5 (take the host microphone) for the owner (index 1), the family
// manager (15) and the crown ranks 100-199 (10).
const char* kRights = R"(<r>
  <rightdetail type="1" optionid="5"><USER userid="1" property="1"/><USER userid="15" property="1"/><USER userid="10" property="1"/></rightdetail>
</r>)";

class HostMic : public ::testing::Test {
protected:
    HostMic() {
        rights.loadFile(dir.write("rightEx.xml", kRights));
        store.netGameInfo = &data;
        data.myRoom.roomIdx = kRoom;
        data.me.playerIdx = kMe;
        data.me.nickName = "me";
        data.me.roleRoomIdx = kRoom;
        box.hostHelp.reset(&channel);
        box.net = &net;
        box.gui = &gui;
        box.gameInfo.reset(&store);
        box.av = &av;
        box.chat.reset(&chat);
        box.permissions.reset(&rights);
        // The posted messages and the trace are shared by all tests of the program. Both are
        // emptied here so that a test sees only what it causes itself; take() returns the lines so
        // far and clears them.
        hostlink::clearPosted();
        take();
    }
    // The box's smart pointers point at members of this fixture. They have to let go of them here,
    // since deleting an object that is a member would be an error at the end of every test.
    ~HostMic() override {
        hostlink::clearPosted();
        // The box only borrows the test's services.
        box.hostHelp.release();
        box.gameInfo.release();
        box.chat.release();
        box.permissions.release();
    }

    // Without an argument the holder is an empty record, which stands for a free microphone. The
    // holder goes straight to the machine; data.vj stays as it is.
    void start(const Net::_tNetPlayerInfo& holder = Net::_tNetPlayerInfo()) {
        machine.reset(startVjMachine(&box, holder));
    }
    // The chain of arrows goes through the machine to its state object, so the tests can call the
    // event handlers directly.
    CStateVj& vj() { return *(*machine).operator->().operator->(); }
    // Changes only the stored data and raises no event; the machine notices it when a later event
    // reads the holder. The record is made anew so that nothing of the last holder remains.
    void holder(int id, const std::string& nick = "") {
        data.vj = Net::_tNetPlayerInfo();
        data.vj.playerIdx = id;
        data.vj.nickName = nick;
    }
    // The VIP flag follows the level, so a test cannot set the two against each other. Level 150
    // lies in the crown ranks 100-199, which have the right to the host microphone.
    void me(int role, int vipLevel = 0) {
        data.me.roomRole = role;
        data.me.vipLevel = vipLevel;
        data.me.isVip = vipLevel ? 1 : 0;
    }
    // The trace's lines without the log's.
    static Trace calls(const Trace& t) {
        // Leaving out the lines that begin with "log " lets the tests compare exact call lists
        // without depending on the wording of the log.
        Trace out;
        for (const std::string& l : t)
            if (l.compare(0, 4, "log ") != 0)
                out.push_back(l);
        return out;
    }

    fakes::TempDir dir;
    fakes::Machine link;
    CTransactionMgr transactions;
    CPermissionManagerEx rights;
    CGameInfo store{&rights, ""};
    roomtest::NetData data;
    roomtest::RoomNet net;
    roomtest::RoomGui gui;
    topfakes::Av av;
    topfakes::Chat chat;
    CHostLinkHelp channel{"vjtest"};
    GameBox box;
    std::unique_ptr<VjMachine> machine;
};

TEST_F(HostMic, StartWithoutAHolderClearsTheCaptionAndAsksForTheButtons) {
    start();
    // The caption line ends in an empty nick and the id 0, hence its two blanks.
    EXPECT_EQ(calls(take()), (Trace{"hostVideo.resetVideo", "hostVideo.setCaption  0"}));
    EXPECT_EQ(link.calls.lines, (std::vector<std::string>{"updateVjWndBtnState 0"}));
    ASSERT_EQ(hostlink::posted().size(), 1u);
    EXPECT_EQ(hostlink::posted()[0].message, 0x66);
}

TEST_F(HostMic, StartWithAHolderOpensItsMicrophone) {
    Net::_tNetPlayerInfo h;
    h.playerIdx = kOther;
    h.nickName = "Host";
    start(h);
    EXPECT_EQ(calls(take()), (Trace{"hostVideo.resetVideo", "av.openVj 700002", "net.getPlayerInfo 700002",
                                    "hostVideo.setCaption Host 700002"}));
}

// Each row: my role and rank, the holder, whether I wait in the queue, sing
// or hold a private microphone, and what the click does.
TEST_F(HostMic, UpMicChecksInOrder) {
    struct Case {
        const char* name;
        int role, vip, holder;
        bool queued, singing, privateMic;
        const char* outcome;
    };
    // Role 1000 passes the holder check while somebody else is on the microphone, but is told so
    // when already on it. Role 1005 is refused in both cases with the same text. Without a holder,
    // level 150 gives the right and level 0 does not; after that the queue, the show microphone
    // and the private microphone each refuse with a text of their own.
    const Case cases[] = {
        {"owner while another holds it reaches the rights", 1000, 0, kOther, false, false, false, "net.getVjMic"},
        {"owner already on it", 1000, 0, kMe, false, false, false, "您已经在管理麦上，不需要再次上麦"},
        {"other role already on it", 1005, 150, kMe, false, false, false, "管理员麦上已经有人，无法上麦"},
        {"other role while another holds it", 1005, 150, kOther, false, false, false,
         "管理员麦上已经有人，无法上麦"},
        {"no right", 1005, 0, 0, false, false, false, "权限不够，无法上管理员麦"},
        {"queued", 1005, 150, 0, true, false, false, "本人正在排表演麦，无法上管理员麦"},
        {"singing", 1005, 150, 0, false, true, false, "本人正在表演麦上，无法上管理员麦"},
        {"private microphone", 1005, 150, 0, false, false, true, "本人正在私麦上，无法上管理员麦！"},
        {"granted: asks the server", 1005, 150, 0, false, false, false, "net.getVjMic"},
    };
    start();
    // All rows use one machine, so each row sets every value the checks read. A private microphone
    // left over from the row before would refuse the granted one.
    for (const Case& c : cases) {
        me(c.role, c.vip);
        holder(c.holder);
        store.inMicOrder = c.queued;
        store.singerMicOrder.playerIdx = c.singing ? kMe : 0;
        store.privateMics.clear();
        if (c.privateMic) {
            Net::_tNetPrivateMicInfo mine;
            mine.playerIdx = kMe;
            store.addPrivateVjMic(mine);
        }
        take();
        vj().eventGuiVideoVjOnClickedUpMic();
        const Trace t = calls(take());
        // Outcomes that begin with "n" are calls to the network; the others are prompt texts and
        // get the chat's prefix. Comparing the whole trace also shows that a refused click sends
        // nothing to the server.
        const std::string want =
            c.outcome[0] == 'n' ? std::string(c.outcome) : std::string("chat.showPromptInfo ") + c.outcome;
        EXPECT_EQ(t, Trace{want}) << c.name;
    }
}

TEST_F(HostMic, ButtonRowsByHolder) {
    start();
    me(1000);
    take();
    Net::_tNetPlayerInfo h;
    vj().eventMainUpdateVjWndBtnState(h);
    h.playerIdx = kMe;
    vj().eventMainUpdateVjWndBtnState(h);
    h.playerIdx = kOther;
    vj().eventMainUpdateVjWndBtnState(h);
    me(1005);
    vj().eventMainUpdateVjWndBtnState(h);
    // The four rows stand for nobody, myself and another holder as role 1000, then another holder
    // as role 1005. The last two differ only in the first digit: role 1000 keeps it at 1 while
    // somebody else holds the microphone.
    EXPECT_EQ(calls(take()), (Trace{"hostVideo.setButtonStates 100000", "hostVideo.setButtonStates 011111",
                                    "hostVideo.setButtonStates 111111", "hostVideo.setButtonStates 011111"}));
}

TEST_F(HostMic, DownMicWithNobodyStartsNothingAndWithAHolderAsksForItsRecord) {
    start();
    take();
    vj().eventGuiVideoVjOnClickedDownMic();
    EXPECT_EQ(calls(take()), (Trace{"chat.showPromptInfo 管理员麦上无人，无需下麦"}));
    holder(kMe, "me");
    vj().eventGuiVideoVjOnClickedDownMic();
    // The click alone does not give up the microphone. It asks for the holder's record, and the
    // release goes out once that answer arrives, which this line plays by hand.
    raisePlayerInfoEvent(&data.me, 0, kMe);
    EXPECT_EQ(calls(take()), (Trace{"net.getPlayerInfo 700001", "net.giveupVjMic"}));
}

TEST_F(HostMic, KickIsReleaseAndRefusalsShowTheirTextAsText) {
    start();
    take();
    vj().eventNetOnGiveupVjMic(0, "", kOther);
    // The trace of a normal release is kept as the pattern, so the kick is compared with what the
    // release really did and not with a second copy of the list.
    const Trace released = calls(take());
    vj().eventNetOnKickVjMic(0, "", kOther);
    EXPECT_EQ(calls(take()), released);
    EXPECT_EQ(released, (Trace{"av.closeVj 700002", "hostVideo.setCaption  0"}));
    // Refusal texts come from the server and may contain percent signs. They have to appear
    // unchanged; used as a format string, "%s" and "%n" would read or write memory through
    // arguments that do not exist.
    vj().eventNetOnKickVjMic(1, "100%s %n", kOther);
    vj().eventNetOnGetVjMic(2, "%s%s", kOther, "x");
    EXPECT_EQ(calls(take()),
              (Trace{"chat.showPromptInfo 100%s %n", "hostVideo.setCaption  0", "chat.showPromptInfo %s%s"}));
}

TEST_F(HostMic, MuteIsKeptAcrossHoldersAndTwiceLeavesItOff) {
    start();
    take();
    vj().eventGuiVideoVjOnClickedMute();
    // Opening a new holder does not carry the mute over by itself, so the machine clicks mute
    // again right after av.openVj. That is the second av.clickBtnVjMute in the trace.
    vj().eventNetOnGetVjMic(0, "", kOther, "A");
    EXPECT_EQ(calls(take()), (Trace{"av.clickBtnVjMute", "av.openVj 700002", "av.clickBtnVjMute",
                                    "net.getPlayerInfo 700002", "hostVideo.setCaption A 700002"}));
    vj().eventGuiVideoVjOnClickedMute();
    EXPECT_FALSE(vj().hostMuted());
    // After the second click the mute is off, so opening this holder is not followed by another
    // mute click.
    vj().eventNetOnGetVjMic(0, "", kMe, "B");
    EXPECT_EQ(calls(take()), (Trace{"av.clickBtnVjMute", "av.openVj 700001", "net.getPlayerInfo 700001",
                                    "hostVideo.setCaption B 700001"}));
}

TEST_F(HostMic, NewAvServerOpensTheHolderAgain) {
    start();
    holder(kOther, "Host");
    take();
    // Starting the machine has already posted a message. Clearing it here means that the one
    // counted below comes from the server change.
    hostlink::clearPosted();
    vj().eventNetOnUpdateAVIpAndPort({});
    EXPECT_EQ(calls(take()), (Trace{"hostVideo.resetVideo", "av.openVj 700002", "net.getPlayerInfo 700002",
                                    "hostVideo.setCaption Host 700002"}));
    EXPECT_EQ(hostlink::posted().size(), 1u);
    // With nobody on the microphone the same event resets the picture and the caption, but opens
    // nothing and asks for no record.
    holder(0);
    vj().eventNetOnUpdateAVIpAndPort({});
    EXPECT_EQ(calls(take()), (Trace{"hostVideo.resetVideo", "hostVideo.setCaption  0"}));
}

// No holder is set, and the clicks still go straight through: neither button checks who is on the
// microphone.
TEST_F(HostMic, VideoAndPictureButtonsGoToTheFacade) {
    start();
    take();
    vj().eventGuiVideoVjOnClickedVideo();
    vj().eventGuiVideoVjOnClickedTakePic();
    EXPECT_EQ(calls(take()), (Trace{"av.clickBtnVjVideo", "av.clickBtnVjTakePic"}));
}

}  // namespace
