// The seven roads out of a room, in both room kinds: what each sends, which
// state follows, and the tear-down (the hundred-seat room tells the host
// once, 0x69, whatever the road).
#include "rooms/RoomFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace roomtest;

class RoomLeaveTest : public RoomFixture {
protected:
    // The prefix for the enter lines matches the practice, hundred-seat and base room states
    // alike. Closing a message box is filtered out here, which is why the road with a reason looks
    // at the boxes separately.
    Trace leaveLines(const Trace& t) {
        return only(t,
                    {"net.", "gui.showMessageBox", "gui.beforeLogoutNotice", "gui.quit",
                     "log game        : enter CStateRoom", "log game        : CStateRoomHundredNew - eventNet"});
    }
    // Counts the posts to the host that carry this message number. The bool of each comparison
    // adds 0 or 1.
    size_t posted(int message) {
        size_t n = 0;
        for (const hostlink::Posted& p : hostlink::posted())
            n += p.message == message;
        return n;
    }
};

// One way out of a room: the events that drive it, and for each room kind the expected lines and
// the state in which the machine ends.
struct Road {
    const char* name;
    std::function<void(GameMachine&)> act;
    // True puts me on the singer's microphone before the road starts, and it also decides the
    // starting value of both leave-after-mic flags.
    bool singing;
    Trace green, hundred;  // what each room sends and shows, in order
    const char* greenState;
    const char* hundredState;
};

TEST_F(RoomLeaveTest, EveryRoadInBothRooms) {
    // The score line of a song that is broken off. With the question's yes only the hundred-seat
    // room sends it, before the logout; with the get-back box both rooms send it and do not log
    // out yet.
    const std::string zero = "net.sendRoomScore 0 0 0 0 0 0 0";
    // The last part is added by each road: 2 for the practice room's question and 4 for the
    // hundred-seat room's, followed by 10.
    const std::string question = "gui.showMessageBox 是否要离开当前房间？ | 系统提示 | 36 ";
    // clang-format off
    const std::vector<Road> roads = {
        {"the leave question", [](GameMachine& g) { g->eventGuiSystemMenuOnLeave(); }, false,
         {question + "2 10"}, {question + "4 10"}, "CStateRoomGreenNew", "CStateRoomHundredNew"},
        {"its yes", [](GameMachine& g) {
             // The yes only sends the logout. It takes the server's answer, the last event here,
             // to bring the lobby, as the confirm box shows: it sends the same logout, gets no
             // answer and stays in the room.
             g->eventGuiSystemMenuOnLeave();
             // The box is answered with the number it was shown with, so the number depends on the
             // room that is current at this moment.
             g->eventGuiMessageBoxOnClickBtnOK(g.current()->name() == std::string("CStateRoomGreenNew") ? 2 : 4);
             g->eventNetOnLogoutRoom(0, "");
         }, false,
         {question + "2 10", "log game        : enter CStateRoomGreenNew - eventGuiMessageBoxOnClickBtnOK",
          "net.logoutRoom", "net.getRoomListInGroup"},
         {question + "4 10", "log game        : enter CStateRoomHundredNew - eventGuiMessageBoxOnClickBtnOK",
          "net.logoutRoom", "log game        : enter CStateRoomHundredNew - eventNetOnLogoutRoom()",
          "net.getRoomListInGroup"},
         "CStateLobbyNew", "CStateLobbyNew"},
        {"its yes while I sing", [](GameMachine& g) {
             // No answer from the server follows, so the room is still the current state at the
             // end.
             g->eventGuiMessageBoxOnClickBtnOK(g.current()->name() == std::string("CStateRoomGreenNew") ? 2 : 4);
         }, true,
         {"log game        : enter CStateRoomGreenNew - eventGuiMessageBoxOnClickBtnOK", "net.logoutRoom"},
         {"log game        : enter CStateRoomHundredNew - eventGuiMessageBoxOnClickBtnOK", zero, "net.logoutRoom"},
         "CStateRoomGreenNew", "CStateRoomHundredNew"},
        {"the exit of the program", [](GameMachine& g) {
             // Leaving the program is a chain. The room's answer leads to the lobby, which sends
             // its own logout without a further click, and the lobby's answer clears the data and
             // quits. Both answers must be given in this order to reach the login state.
             g->eventGuiSystemMenuOnExitGame();
             g->eventNetOnLogoutRoom(0, "");
             g->eventNetOnLogoutLobby(0, "");
         }, false,
         {"net.logoutRoom", "net.getRoomListInGroup", "net.logoutLobby", "net.getRoomListInGroup", "net.clearData",
          "gui.quit"},
         {"net.logoutRoom", "log game        : enter CStateRoomHundredNew - eventNetOnLogoutRoom()",
          "net.getRoomListInGroup", "net.logoutLobby", "net.getRoomListInGroup", "net.clearData", "gui.quit"},
         "CStateLoginNew", "CStateLoginNew"},
        {"the confirm box", [](GameMachine& g) { g->eventGuiMsgBoxConfirmOnClickBtnOK(); }, false,
         {"net.logoutRoom"}, {"net.logoutRoom"}, "CStateRoomGreenNew", "CStateRoomHundredNew"},
        {"the logout box", [](GameMachine& g) { g->eventGuiMsgBoxLogoutOnClickBtnOK(); }, false,
         {"net.getRoomListInGroup"},
         {"log game        : enter CStateRoomHundredNew - eventGuiMsgBoxLogoutOnClickBtnOK()",
          "net.getRoomListInGroup"},
         "CStateLobbyNew", "CStateLobbyNew"},
        {"the get-back box", [](GameMachine& g) { g->eventGuiMsgBoxGetBackOnClickBtnOK(); }, false,
         {"log game        : enter CStateRoomGreenNew - eventGuiMsgBoxGetBackOnClickBtnOK()", "net.logoutRoom"},
         {"log game        : enter CStateRoomHundredNew - eventGuiMsgBoxGetBackOnClickBtnOK()", "net.logoutRoom"},
         "CStateRoomGreenNew", "CStateRoomHundredNew"},
        {"the get-back box while I sing", [](GameMachine& g) { g->eventGuiMsgBoxGetBackOnClickBtnOK(); }, true,
         {"log game        : enter CStateRoomGreenNew - eventGuiMsgBoxGetBackOnClickBtnOK()", zero},
         {"log game        : enter CStateRoomHundredNew - eventGuiMsgBoxGetBackOnClickBtnOK()", zero},
         "CStateRoomGreenNew", "CStateRoomHundredNew"},
        // The notice comes once the lobby is back (its exit closes the box
        // that is open).
        {"the server's room logout with a reason", [](GameMachine& g) { g->eventNetOnLogoutRoom(5, "被踢出房间"); },
         false,
         {"gui.beforeLogoutNotice 1", "log game        : CStateRoomHundredNew - eventNetOnLogoutRoom() 5",
          "net.getRoomListInGroup", "gui.showMessageBox 被踢出房间 | 系统提示 | 16 0 10"},
         {"log game        : enter CStateRoomHundredNew - eventNetOnLogoutRoom()", "gui.beforeLogoutNotice 1",
          "log game        : CStateRoomHundredNew - eventNetOnLogoutRoom() 5", "net.getRoomListInGroup",
          "gui.showMessageBox 被踢出房间 | 系统提示 | 16 0 10"},
         "CStateLobbyNew", "CStateLobbyNew"},
        {"the server's room logout without a text", [](GameMachine& g) { g->eventNetOnLogoutRoom(5, ""); }, false,
         {"net.getRoomListInGroup"},
         {"log game        : enter CStateRoomHundredNew - eventNetOnLogoutRoom()", "net.getRoomListInGroup"},
         "CStateLobbyNew", "CStateLobbyNew"},
        {"the server's lobby logout", [](GameMachine& g) { g->eventNetOnLogoutLobby(3, "维护"); }, false,
         {"log game        : enter CStateRoomBaseNew - eventNetOnLogoutLobby", "net.logoutRoom"},
         {"log game        : enter CStateRoomBaseNew - eventNetOnLogoutLobby", "net.logoutRoom"},
         "CStateRoomGreenNew", "CStateRoomHundredNew"},
        {"removed from the lobby", [](GameMachine& g) { g->eventNetKickoutLobby(0); }, false,
         {}, {"log game        : enter CStateRoomHundredNew - eventNetKickoutLobby()"},
         "CStateLobbyListNew", "CStateLobbyListNew"},
    };
    // clang-format on
    for (const Road& road : roads) {
        for (int32_t kind : {Net::kPracticeRoom, Net::kHundredSeatRoom}) {
            const bool hundred = kind == Net::kHundredSeatRoom;
            SCOPED_TRACE(std::string(road.name) + (hundred ? " (hundred-seat room)" : " (practice room)"));
            toRoom(hundred ? 501 : 601, kind);
            box()->gameInfo->singerMicOrder.playerIdx = road.singing ? kMe : 0;
            // A stamp is planted so that the check for empty stamps after a room logout has
            // something to find if the tear-down leaves it out.
            box()->gameInfo->userStamps[kMe].stampId = 300001;
            // Both flags start as the opposite of what the get-back roads expect. Without a song
            // they start true and must become false; with a song they start false and the room's
            // own flag must become true. A road that leaves the flag alone therefore fails.
            g_bLeaveRoomAfterMic = !road.singing;
            g_bLeaveGreenRoomAfterMic = !road.singing;
            road.act(*game);
            // The trace is taken once and kept, because the check of the message boxes further
            // down needs lines that leaveLines drops.
            const Trace t = take();
            EXPECT_EQ(leaveLines(t), hundred ? road.hundred : road.green);
            const std::string target = hundred ? road.hundredState : road.greenState;
            EXPECT_EQ(current(), target);
            // Any target other than the room's own state counts as having left, be it the lobby,
            // the lobby list or the login.
            const bool left = target != (hundred ? "CStateRoomHundredNew" : "CStateRoomGreenNew");
            // The count is exact: one post when the hundred-seat room is left, none when it stays,
            // and none from the practice room on any road. Posts must not carry over from the
            // round before.
            EXPECT_EQ(posted(0x69), hundred && left ? 1u : 0u);
            if (left) {
                EXPECT_EQ(box()->gameInfo->currentRoomId, 0);
                EXPECT_FALSE(g_bLeaveRoomAfterMic);
                EXPECT_FALSE(g_bLeaveGreenRoomAfterMic);
            }
            // The extra checks are picked by words in the road's name, so renaming a road can
            // switch its check off without a failure.
            if (std::string(road.name).find("get-back") != std::string::npos) {
                // The room's own flag says whether the room waits for my song.
                EXPECT_EQ(hundred ? g_bLeaveRoomAfterMic : g_bLeaveGreenRoomAfterMic, road.singing);
            }
            if (std::string(road.name).find("with a reason") != std::string::npos) {
                // With the closing lines included, a close that came after the notice would be the
                // last entry and fail the comparison.
                const Trace boxes = only(t, {"gui.showMessageBox", "gui.closeMessageBox"});
                // This has to stop the test, since back() on an empty trace is undefined.
                ASSERT_FALSE(boxes.empty());
                EXPECT_EQ(boxes.back(), "gui.showMessageBox 被踢出房间 | 系统提示 | 16 0 10")
                    << "the notice stays open in the lobby";
            }
            // Matches both of the server's room logouts, with and without a text, but not the
            // lobby logout.
            if (std::string(road.name).find("room logout") != std::string::npos) {
                EXPECT_TRUE(box()->gameInfo->userStamps.empty());
                EXPECT_EQ(box()->gameInfo->singerMicOrder.playerIdx, 0);
            }
            // A fresh machine (and transaction manager) for the next case.
            restart();
            // Drops the lines written while the new machine starts, so they do not count for the
            // next round.
            take();
        }
    }
}

}  // namespace
