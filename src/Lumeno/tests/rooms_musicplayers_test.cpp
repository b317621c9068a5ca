// The music players of a room: where they are installed (the settings file
// standing for the uninstall entries), their processes found by name among
// the running ones, and the choice that arms the audio hook.
#include "rooms/RoomFixture.h"

#include "startup_support.h"

#include "lobby/MusicPlayers.h"

#include "platform/Process.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <cstdio>

namespace roomtest {
namespace {

// A copy of sleep under another name, running until the end of the test.
struct NamedProcess {
    NamedProcess(const std::string& folder, const std::string& name) : path(folder + "/" + name) {
        const std::string copy = "cp /bin/sleep '" + path + "'";
        if (std::system(copy.c_str()) == 0)
            pid = plat::startProcess({path, "30"});
    }
    ~NamedProcess() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            plat::waitProcess(pid);
        }
    }
    std::string path;
    int pid = -1;
};

TEST(MusicPlayers, PathsFromTheUninstallEntries) {
    struct Case {
        const char* icon;
        const char* uninstall;
        const char* want;
    };
    const Case cases[] = {
        {"/opt/qq/bin/QQMusic.exe,0", "/opt/qq/uninst", "/opt/qq/bin/QQMusic.exe,0"},
        {"", "/opt/qq/bin/uninst.sh --all", "/opt/qq/bin/QQMusic.exe"},
        {"", "uninst.sh", ""},
        {"", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(musicplayers::playerPath(c.icon, c.uninstall, "QQMusic.exe"), c.want) << c.uninstall;
}

TEST(MusicPlayers, ProcessNamesCompareWholeIgnoringCase) {
    // A name of this test's own (the room test below runs a player at the
    // same time), short enough for the kernel's process names.
    startup_test::TempDir dir;
    NamedProcess longer(dir.path, "TuneBox.exe2");
    ASSERT_GT(longer.pid, 0);
    EXPECT_EQ(musicplayers::findProcess("TuneBox.exe"), -1);
    NamedProcess player(dir.path, "TuneBox.exe");
    ASSERT_GT(player.pid, 0);
    EXPECT_EQ(musicplayers::findProcess("tunebOX.EXE"), player.pid);
    EXPECT_EQ(musicplayers::findProcess(""), -1);
    EXPECT_EQ(musicplayers::findProcess(std::string(260, 'q')), -1);
}

class MusicPlayerRoomTest : public RoomFixture {};

TEST_F(MusicPlayerRoomTest, ListAndChoiceArmTheHookOnTheRunningPlayer) {
    startup_test::TempDir dir;
    NamedProcess player(dir.path, "QQMusic.exe");
    ASSERT_GT(player.pid, 0);
    app()->media.DirConfig = std::u16string(dir.path.begin(), dir.path.end()) + u"/";
    FILE* f = std::fopen((dir.path + "/Uninstall.xml").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fprintf(f, "<Uninstall><Key Name=\"QQMusic\" UninstallString=\"%s/uninstall\"/></Uninstall>",
                 dir.path.c_str());
    std::fclose(f);
    toRoom(601, Net::kPracticeRoom);
    auto* room = stateAs<CStateRoomBaseNew>();
    ASSERT_NE(room, nullptr);

    state()->eventGuiPlayerListOnClicked1();
    EXPECT_EQ(only(take(), {"playerList."}), Trace({"playerList.setPlayers 0 1"}));
    EXPECT_EQ(room->musicPlayers().at(0), "");
    EXPECT_EQ(room->musicPlayers().at(1), player.path);

    state()->eventGuiPlayerListOnClicked2(7);  // not in the list
    EXPECT_EQ(room->playerProcessId(), -1);
    state()->eventGuiPlayerListOnClicked2(0);  // not installed
    EXPECT_EQ(room->playerProcessId(), -1);
    EXPECT_EQ(RoomStateAccess::hookCountdown(*room), 0);
    state()->eventGuiPlayerListOnClicked2(1);
    EXPECT_EQ(room->playerProcessId(), player.pid);
    EXPECT_EQ(RoomStateAccess::hookCountdown(*room), 10000);
}

}  // namespace
}  // namespace roomtest
