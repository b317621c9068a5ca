// Both room kinds' small requests through the real game machine: my hidden
// state, other users' hidden-state lines, the song-selection requests and
// the MP3 conversion of my last recording with a fixed clock.
#include "rooms/RoomFixture.h"

#include "startup_support.h"

#include "common/AppContext.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace roomtest {
namespace {

// Each test starts in practice room 601. The clock and the name of the last recording outlive a
// single test, so they are put back at the end.
class RequestsTest : public RoomFixture {
protected:
    void SetUp() override {
        // The base set-up must run first, as toRoom() needs the machine it prepares.
        RoomFixture::SetUp();
        toRoom(601, Net::kPracticeRoom);
    }
    void TearDown() override {
        // localClock() gives access to one shared clock. Without this line the fixed time would
        // stay in force for later tests.
        rooms::localClock() = saved;
        app()->lastRecordingFile.clear();
        RoomFixture::TearDown();
    }
    // Initialised when the fixture is constructed, before SetUp() and the test body, so it holds
    // the clock from before any replacement.
    rooms::LocalClock saved = rooms::localClock();
};

// Result 0 means success. Any other number, negative ones too, goes into the failure line in
// brackets, as with 7 and -2.
TEST_F(RequestsTest, HiddenStateAndItsAnswers) {
    state()->eventGuiRoomControlOnSetInvisible(true);
    state()->eventGuiRoomControlOnSetInvisible(false);
    state()->eventNetOnChangeUserHideInfo(0);
    state()->eventNetOnChangeUserHideInfo(7);
    state()->eventNetOnChangeUserDefaultHideInfo(0);
    state()->eventNetOnChangeUserDefaultHideInfo(-2);
    EXPECT_EQ(only(take(), {"net.changeUserHideInfo", "chat.showPromptInfo "}),
              Trace({"net.changeUserHideInfo 1", "net.changeUserHideInfo 0",
                     "chat.showPromptInfo 隐身/显身 设置成功。", "chat.showPromptInfo 隐身/显身 设置失败[7]。",
                     "chat.showPromptInfo 进入房间默认隐身状态 设置成功。",
                     "chat.showPromptInfo 进入房间默认隐身状态 设置失败[-2]。"}));

    // Only users listed here get a line. Hiding reads as a departure and showing again as an
    // arrival, both forced, unlike the ordinary arrival line.
    data.inRoom.insert(kHost);
    state()->eventNetRoomEnterLeave(kHost, 1);
    state()->eventNetRoomEnterLeave(kHost, 0);
    state()->eventNetRoomEnterLeave(4711, 1);  // not in my room
    EXPECT_EQ(only(take(), {"chat.enter", "chat.leave"}),
              Trace({"chat.leave 700009 Owner 离开房间 forced", "chat.enter 700009 Owner forced"}));
}

TEST_F(RequestsTest, SongListAndFreeSinging) {
    topfakes::GuiSong library;
    library.root = &gui;
    // The box's owning pointer is lent an object that lives on the stack. The release() below must
    // come before the end of the test, or the box would delete it.
    box()->guiSong.reset(&library);
    state()->eventGuiSongSelectOnRequestList(3, -4, true);
    // Song 812 and the 5 are passed on, and the request gets the free singing title as its text.
    state()->eventGuiSongSelectOnQueueSong(812, 5, true);
    box()->guiSong.release();  // the test's own
    EXPECT_EQ(only(take(), {"update.requestUpdate", "net.", "guiSong.", "songSelect."}),
              Trace({"update.requestUpdate 9", "net.getSongInfoList", "guiSong.setQueueRequest 3 -4 1",
                     "songSelect.show 1 1", "net.getMicOrder 812 5 0 自由发挥"}));
}

TEST_F(RequestsTest, LastRecordingIsConvertedWithTheTimeAndTheScore) {
    startup_test::TempDir dir;
    // Each byte of the path becomes one UTF-16 unit, which is right as long as the path is plain
    // ASCII.
    app()->media.DirUserRecord = std::u16string(dir.path.begin(), dir.path.end());
    app()->lastRecordingFile = "Grade.wav";
    if (!box()->songReplay)
        box()->songReplay = std::make_unique<topfakes::SongReplay>();
    // Single digits in all three fields show the padding: the name must contain 09-05-07.
    rooms::localClock() = [] {
        std::tm t{};
        t.tm_hour = 9;
        t.tm_min = 5;
        t.tm_sec = 7;
        return t;
    };
    // Leading dots are dropped, and the slash and the control character each become an underscore:
    // "../.Me" with the byte 1 turns into "_.Me_".
    data.me.nickName = "../.Me\x01";
    // No recording file (the recording folder took none): nothing to
    // convert, and the user is told why.
    state()->eventGuiStageOnConvertRecording("Song", 876);
    EXPECT_EQ(only(take(), {"songReplay.convertToMp3", "chat."}),
              Trace({"chat.showPromptInfo 没有找到录音 " + dir.path +
                     "/Grade.wav，无法转换为MP3：录音目录可能已满或只读。"}));
    // An empty file is enough, because the room only needs to find the recording before it hands
    // it to the converter.
    FILE* f = std::fopen((dir.path + "/Grade.wav").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    // The score is cut to tens by whole division: 876 gives 87, and 9 in the next call gives 0.
    state()->eventGuiStageOnConvertRecording("..\\My/Song", 876);
    state()->eventGuiStageOnConvertRecording("月亮代表", 9);
    EXPECT_EQ(only(take(), {"songReplay.convertToMp3"}),
              Trace({"songReplay.convertToMp3 " + dir.path + " Grade.wav [_My_Song|_.Me_|09-05-07|87]",
                     "songReplay.convertToMp3 " + dir.path + " Grade.wav [月亮代表|_.Me_|09-05-07|0]"}));
}

// A lead byte such as 0x81 takes the following byte with it. Replacing byte by byte would see a
// backslash in 0x5C and break the character, while the real "/" after it must still be replaced.
TEST(FileNamePart, DoubleByteCharactersStayWhole) {
    // 0x5C ('\') as the second byte of a double-byte character.
    EXPECT_EQ(rooms::fileNamePart("\x81\x5C/a"), "\x81\x5C_a");
    // Only the dots at the front go. The one inside the name stays.
    EXPECT_EQ(rooms::fileNamePart("...x.y"), "x.y");
}

}  // namespace
}  // namespace roomtest

namespace roomtest {
namespace {

// Enters nothing by itself, so each test chooses the lobby or a room.
class SystemMenuTest : public RoomFixture {};

// Role 1006 is refused with a line and sends nothing. kRoleNone is let through: the update and the
// song list are requested before the library opens.
TEST_F(SystemMenuTest, SongLibraryIsRefusedToGuests) {
    toLobby();
    data.me.roomRole = 1006;
    state()->eventGuiSystemMenuOnOpenSongLibrary();
    data.me.roomRole = rooms::kRoleNone;
    state()->eventGuiSystemMenuOnOpenSongLibrary();
    EXPECT_EQ(only(take(), {"chat.showPromptInfo ", "net.getSongInfoList", "update.", "songLibrary."}),
              Trace({"chat.showPromptInfo 游客不能打开歌库，请注册后重新进入游戏！", "update.requestUpdate 9",
                     "net.getSongInfoList", "songLibrary.open 1 0"}));
}

TEST_F(SystemMenuTest, SetupSwitchesFollowTheStageButtonsRule) {
    toRoom(601, Net::kPracticeRoom);
    const std::vector<std::string> setup = {"setup."};
    av->inRoom = true;
    box()->gameInfo->singerMicOrder.playerIdx = kMe;
    state()->eventGuiSystemMenuOnOpenSetup();
    EXPECT_EQ(only(take(), setup), Trace({"setup.setOffMic 0", "setup.setOutOfAvRoom 0", "setup.open 0 0"}));
    // With the singer's place cleared, the host microphone alone must keep setOffMic at 0.
    box()->gameInfo->singerMicOrder.playerIdx = 0;
    data.vj.playerIdx = kMe;  // holding the host microphone
    state()->eventGuiSystemMenuOnOpenSetup();
    EXPECT_EQ(only(take(), setup), Trace({"setup.setOffMic 0", "setup.setOutOfAvRoom 0", "setup.open 0 0"}));
    data.vj.playerIdx = kHost;
    av->inRoom = false;
    data.me.roomRole = 1006;
    state()->eventGuiSystemMenuOnOpenSetup();
    EXPECT_EQ(only(take(), setup), Trace({"setup.setOffMic 1", "setup.setOutOfAvRoom 1", "setup.open 0 1"}));
}

TEST_F(SystemMenuTest, RecordingsWindowAndItsButtons) {
    toLobby();
    startup_test::TempDir dir;
    app()->media.DirUserRecord = std::u16string(dir.path.begin(), dir.path.end());
    auto* replay = new topfakes::SongReplay;
    // The box owns the double from here on. The plain pointer is kept only to fill in the
    // recordings.
    box()->songReplay.reset(replay);
    RecordingInfo one{}, two{};
    std::strcpy(one.songName, "one");
    std::strcpy(two.songName, "two");
    replay->recordings = {one, two};
    const std::vector<std::string> out = {"replay.", "songReplay."};
    // While the window is not shown, opening it asks only for it to appear. The list is read and
    // the rows are added once it is shown.
    gui.replay.shown = false;
    state()->eventGuiSystemMenuOnOpenReplay();
    EXPECT_EQ(only(take(), out), Trace({"replay.show"}));
    gui.replay.shown = true;
    state()->eventGuiSystemMenuOnOpenReplay();
    state()->eventGuiReplaySongOnPlay(1);
    state()->eventGuiReplaySongOnDelete(0);
    // The index is passed on unchecked by the room, even 5 with only two recordings.
    state()->eventGuiReplaySongOnOpenFolder(5);
    // A finished conversion adds its one row without reading the list again.
    state()->eventSongReplayOnConverted(two);
    EXPECT_EQ(only(take(), out),
              Trace({"replay.show", "songReplay.refreshList " + dir.path, "replay.addRecording one",
                     "replay.addRecording two", "songReplay.play " + dir.path + " 1",
                     "songReplay.delete " + dir.path + " 0", "songReplay.openFolder " + dir.path + " 5",
                     "replay.addRecording two"}));
}

// The practice room is left with the lobby's logout, the hundred-seat room with its own. The
// filter "net.logout" matches both, so a second logout would show.
TEST_F(SystemMenuTest, HostMessage5LeavesTheLobbyOrTheHundredSeatRoomFirst) {
    toRoom(601, Net::kPracticeRoom);
    state()->eventIpcMessage5();
    EXPECT_EQ(only(take(), {"net.logout"}), Trace({"net.logoutLobby"}));
    restart();
    toRoom(602, Net::kHundredSeatRoom);
    state()->eventIpcMessage5();
    EXPECT_EQ(only(take(), {"net.logout"}), Trace({"net.logoutRoom"}));
}

}  // namespace
}  // namespace roomtest
