// The player's log: its daily file name, its levels, and the files it keeps.
#include "PlayerLog.h"
#include "PlayerTesting.h"
#include "platform/Path.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace player {
namespace {

// Milliseconds of local noon on a day.
int64_t localNoon(int year, int month, int day) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = 12;
    t.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&t)) * 1000;
}

std::string read(const std::string& path) {
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

TEST(PlayerLog, DailyFilesNamedByDateKeepThirtyDays) {
    testing::TempDir dir;
    int64_t now = localNoon(2024, 3, 15);
    playerLogClose();  // made anew with the settings below
    playerLogConfigure(dir.path, [&] { return now; });
    // Files of the module whatever their case, older than the cut-off day, go.
    for (const char* old :
         {"Players20240213.log", "PLAYERS20240201.log", "Players20240214.log", "Other20200101.log"})
        std::ofstream(dir.file(old)) << "x";
    PLAYER_LOG(LOG_INFO, "Play.dll CPlayer::SetMediaFileName start.");
    PLAYER_LOG(LOG_DEBUG, "not written");
    PLAYER_LOG(LOG_ERROR, "code [%x]", 0x80040218u);
    const std::string today = read(dir.file("Players20240315.log"));
    EXPECT_NE(today.find("|[Info]|Play.dll CPlayer::SetMediaFileName start.\n"), std::string::npos) << today;
    EXPECT_NE(today.find("|[Error]|code [80040218]\n"), std::string::npos);
    EXPECT_EQ(today.find("not written"), std::string::npos);
    EXPECT_EQ(today.find("player/"), std::string::npos);  // the source place is not printed
    EXPECT_EQ(today.substr(0, 1), "[");
    EXPECT_FALSE(plat::fileExists(dir.file("Players20240213.log")));
    EXPECT_FALSE(plat::fileExists(dir.file("PLAYERS20240201.log")));
    EXPECT_TRUE(plat::fileExists(dir.file("Players20240214.log")));  // the cut-off day stays
    EXPECT_TRUE(plat::fileExists(dir.file("Other20200101.log")));

    // The first line of the next day opens the next day's file; closing and
    // writing again opens the log anew.
    now = localNoon(2024, 3, 16);
    PLAYER_LOG(LOG_WARNING, "next day");
    playerLogClose();
    PLAYER_LOG(LOG_STARTUP, "after close");
    EXPECT_NE(read(dir.file("Players20240316.log")).find("|[Startup]|after close"), std::string::npos);
    EXPECT_EQ(read(dir.file("Players20240315.log")).find("next day"), std::string::npos);
    playerLogClose();
    playerLogConfigure(std::string(), nullptr);
}

// The next player writes on in the log the last one closed, as into a log
// made anew: the same day's file (made again, with its folder, when they
// went meanwhile), and settings given while a player had the log open
// apply from the next player on.
TEST(PlayerLog, TheNextPlayerWritesAsIntoALogMadeAnew) {
    testing::TempDir dir, other;
    const int64_t now = localNoon(2024, 3, 15);
    playerLogClose();
    playerLogConfigure(dir.path + "/Log", [&] { return now; });
    const std::string today = dir.file("Log/Players20240315.log");
    PLAYER_LOG(LOG_INFO, "first song");
    playerLogClose();
    PLAYER_LOG(LOG_INFO, "second song");
    const std::string both = read(today);
    EXPECT_LT(both.find("|[Info]|first song\n"), both.find("|[Info]|second song\n")) << both;

    playerLogClose();
    std::filesystem::remove_all(dir.file("Log"));
    PLAYER_LOG(LOG_INFO, "third song");
    EXPECT_NE(read(today).find("|[Info]|third song\n"), std::string::npos);

    playerLogConfigure(other.path, [&] { return now; });
    PLAYER_LOG(LOG_INFO, "still the third");
    playerLogClose();
    PLAYER_LOG(LOG_INFO, "fourth song");
    EXPECT_NE(read(today).find("|[Info]|still the third\n"), std::string::npos);
    EXPECT_EQ(read(today).find("fourth song"), std::string::npos);
    EXPECT_NE(read(other.file("Players20240315.log")).find("|[Info]|fourth song\n"), std::string::npos);
    playerLogClose();
    playerLogConfigure(std::string(), nullptr);
}

}  // namespace
}  // namespace player
