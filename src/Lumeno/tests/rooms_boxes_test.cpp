// The answers to the message and tip boxes by kind, in each layer: the
// lobby's (inherited by the room base), the practice room's and the
// hundred-seat room's. The box closes first; a room then acts on its kinds
// and hands every kind to its stage machine (which closes the message box).
#include "rooms/RoomFixture.h"

#include "common/ProgramLaunch.h"
#include "machine/TransactionEvent.h"
#include "machine/TransactionHandle.h"

#include <gtest/gtest.h>

namespace {

using namespace roomtest;

// Writes the names of the transaction events it is offered to the trace.
class EventWatcher : public CTransactionHandle {
public:
    EventWatcher() { timeoutMs = 0; }
    void handle(CTransactionEvent* event) override {
        if (event->name != TRANS_EVT_STATE_CHANGE)
            note("event " + event->name);
    }
    bool isFinished() override { return false; }
};

std::vector<std::string> g_started;
int recordStart(const std::vector<std::string>& argv) {
    std::string line = "start";
    for (const std::string& a : argv)
        line += " " + a;
    note(line);
    return 1;
}

enum Layer { kLobby, kPractice, kHundred };

struct BoxCase {
    int kind;
    bool ok;
    Trace lobby, practice, hundred;  // after the box's own close, before the stage machine's
};

class RoomBoxesTest : public RoomFixture {
protected:
    void SetUp() override {
        RoomFixture::SetUp();
        setProgramStarter(&recordStart);
    }
    void TearDown() override {
        setProgramStarter(nullptr);
        RoomFixture::TearDown();
    }
    void enterLayer(Layer layer) {
        if (layer == kLobby)
            toLobby();
        else
            toRoom(layer == kPractice ? 601 : 501,
                   layer == kPractice ? Net::kPracticeRoom : Net::kHundredSeatRoom);
        CTransactionMgr::instance()->add(new EventWatcher);
    }
    // What the answer does itself (the transitions it asks for run after).
    Trace answer(int kind, bool ok) {
        take();
        if (ok)
            state()->eventGuiMessageBoxOnClickBtnOK(kind);
        else
            state()->eventGuiMessageBoxOnClickBtnCancel(kind);
        const Trace t = take();
        game->rattleOn();
        return only(t, {"gui.close", "net.", "event ", "start ", "roomManager.",
                        "log game        : enter CStateRoom", "gui.showMessageBox", "gui.quit"});
    }
};

TEST_F(RoomBoxesTest, KindsByLayer) {
    const std::string message = "gui.closeMessageBox";
    const std::string tip = "gui.closeTipBox";
    const std::string zero = "net.sendRoomScore 0 0 0 0 0 0 0";
    const std::string indulge = "start xdg-open http://indulge.example/verify?id=singer%2001&pwd=" +
                                std::string("5ebe2294ecd0e0f08eab7690d2a6ee69");
    // clang-format off
    const std::vector<BoxCase> cases = {
        {0, true, {message}, {message}, {message}},
        {99, false, {message}, {message}, {message}},
        {1, true, {message, "net.logoutLobby", "net.getRoomListInGroup", "net.clearData"},
                  {message, "net.logoutLobby", "net.getRoomListInGroup", "net.clearData"},
                  {message, "net.logoutLobby", "net.getRoomListInGroup", "net.clearData"}},
        {2, true, {message}, {message, "net.logoutRoom"}, {message}},
        {3, true, {message}, {message, "net.giveupMicOrder"}, {message, "net.giveupMicOrder"}},
        {3, false, {message}, {message}, {message}},
        {4, true, {message}, {message}, {message, zero, "net.logoutRoom"}},
        {5, true, {message}, {message}, {message, "net.replyInviteJoinRoom 700030 0"}},
        {5, false, {message}, {message}, {message, "net.replyInviteJoinRoom 700030 1"}},
        {6, true, {message}, {message}, {message, "net.setRoomPlayerPermissions 501 700001 1005"}},
        {7, true, {message}, {message}, {message, "net.getPlayerInfo 700020", "roomManager.setViewState 00010"}},
        {10, true, {message}, {message, "event evt_gui_addblack"}, {message, "event evt_gui_addblack"}},
        {12, true, {message}, {message}, {message, "net.applyGetVjMic 700001 0"}},
        {13, true, {message, "event evt_ui_msgbox_update_song_ok"}, {message, "event evt_ui_msgbox_update_song_ok"},
                   {message, "event evt_ui_msgbox_update_song_ok"}},
        {13, false, {message, "event evt_ui_msgbox_update_song_cancel"},
                    {message, "event evt_ui_msgbox_update_song_cancel"},
                    {message, "event evt_ui_msgbox_update_song_cancel"}},
        {1000, true, {tip}, {tip}, {tip}},
        {1001, true, {tip, indulge}, {tip, indulge}, {tip, indulge}},
        {1001, false, {tip}, {tip}, {tip}},
        {1002, false, {tip, "net.logoutLobby"}, {tip}, {tip}},
        {1003, true, {tip}, {tip}, {tip}},
        {1003, false, {tip}, {tip, "net.logoutRoom"}, {tip}},
        {1004, false, {tip}, {tip}, {tip, "net.logoutRoom"}},
    };
    // clang-format on
    for (const BoxCase& c : cases) {
        for (Layer layer : {kLobby, kPractice, kHundred}) {
            const char* names[] = {"lobby", "practice room", "hundred-seat room"};
            SCOPED_TRACE("kind " + std::to_string(c.kind) + (c.ok ? " OK in the " : " Cancel in the ") +
                         names[layer]);
            enterLayer(layer);
            box()->gameInfo->loginId = "singer 01";
            box()->gameInfo->loginPassword = "5ebe2294ecd0e0f08eab7690d2a6ee69";
            data.me.roleRoomIdx = 501;
            box()->gameInfo->singerMicOrder.playerIdx = kMe;
            if (auto* hundred = stateAs<CStateRoomHundredNew>()) {
                RoomStateAccess::setRoleChange(*hundred, 700020, 1001, 44);
                RoomStateAccess::setInviter(*hundred, 700030);
            }
            Trace want = layer == kLobby ? c.lobby : layer == kPractice ? c.practice : c.hundred;
            if (layer != kLobby) {
                want.insert(
                    want.begin(),
                    "log game        : enter " +
                        std::string(layer == kPractice ? "CStateRoomGreenNew" : "CStateRoomHundredNew") +
                        (c.ok ? " - eventGuiMessageBoxOnClickBtnOK" : " - eventGuiMessageBoxOnClickBtnCancel"));
                want.push_back(message);  // the stage machine's own close
            }
            EXPECT_EQ(answer(c.kind, c.ok), want);
            if (c.kind == 7)
                if (auto* hundred = stateAs<CStateRoomHundredNew>()) {
                    EXPECT_EQ(RoomStateAccess::roleTarget(*hundred), 700020);  // kind 7 keeps its target
                }
            restart();
        }
    }
}

// The lobby's yes to leaving it goes to the login state; while another
// transition waits, only that request is dropped.
TEST_F(RoomBoxesTest, LeavingTheLobbyWhileATransitionIsPending) {
    toLobby();
    answer(1, true);
    EXPECT_EQ(current(), "CStateLoginNew");
    restart();
    toLobby();
    state()->setState<CStateLobbyListNew>();
    EXPECT_EQ(only(answer(1, true), {"net."}),
              (Trace{"net.logoutLobby", "net.getRoomListInGroup", "net.clearData"}));
    EXPECT_EQ(current(), "CStateLobbyListNew");
}

// The GUI's own box of kind 2: OK queues the waiting role change once;
// Cancel hands the member item to the room manager and refreshes its page.
TEST_F(RoomBoxesTest, RoleChangeBoxOfTheHundredSeatRoom) {
    toRoom(501, Net::kHundredSeatRoom);
    auto* hundred = stateAs<CStateRoomHundredNew>();
    ASSERT_NE(hundred, nullptr);
    RoomStateAccess::setRoleChange(*hundred, 0, 1004, 44);
    (*game)->eventGuiMsgBoxOnClickBtnOK3();
    EXPECT_EQ(only(take(), {"net."}), Trace{});
    RoomStateAccess::setRoleChange(*hundred, 700020, 1004, 44);
    (*game)->eventGuiMsgBoxOnClickBtnOK3();
    (*game)->eventGuiMsgBoxOnClickBtnOK3();
    EXPECT_EQ(only(take(), {"net."}), Trace{"net.getPlayerInfo 700020"});
    EXPECT_EQ(RoomStateAccess::roleTarget(*hundred), 0);
    (*game)->eventGuiMsgBoxOnClickBtnCancel3();
    EXPECT_EQ(only(take(), {"roomManager."}), Trace{"roomManager.refreshMemberPage 1"});
}

}  // namespace
