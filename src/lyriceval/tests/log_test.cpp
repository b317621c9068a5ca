// The engine log: its file name, its lines, one log object per process, and
// a folder that cannot be made.
#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <regex>

#include "EngineLog.h"
#include "TestSong.h"
#include "lyrisco/LyricEval.h"
#include "platform/Path.h"

namespace {

using namespace lyrisco;
using lyriscotest::TempDir;

// Opened as binary so that line ends and the UTF-8 text are compared byte for byte.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(EngineLog, AFileNamedAfterTheSecondInAFolderMadeForIt) {
    TempDir dir;
    const std::string folder = dir.path + "/LyricLog";
    // The name carries the second in which the file was opened. The clock is read on both sides of
    // the call, and a match with any second in between counts, so a tick during the call does no
    // harm.
    const std::time_t before = std::time(nullptr);
    ASSERT_EQ(LyricEvalInit(folder.c_str()), 0);
    const std::time_t after = std::time(nullptr);
    ASSERT_TRUE(plat::folderExists(folder));
    std::vector<std::string> names;
    plat::listFolder(folder, "*.log", names);
    ASSERT_EQ(names.size(), 1u);
    bool named = false;
    for (std::time_t t = before; t <= after; ++t)
        named = named || names[0] == CLyricLog::FileNameAt(t);
    EXPECT_TRUE(named) << names[0];
    // Month and day have no leading zero: 2024-3-7-9-5-0.log fits, 2024-03-07-9-5-0.log does not.
    EXPECT_TRUE(std::regex_match(names[0], std::regex("[0-9]{4}(-[1-9][0-9]?){2}(-[0-9]{1,2}){3}\\.log")))
        << names[0];

    // 87.5 has to come out as 87.50, after a time stamp and the level in brackets.
    LogInfo("SentIndex : %d, LyricScore : %.2f, Rhythm : %.2f", 3, 87.5, 90.0);
    LogError("位置：测试,错误码:%d", 289);
    const std::string text = readAll(folder + "/" + names[0]);
    EXPECT_TRUE(
        std::regex_search(text, std::regex("[0-9]{4}(-[0-9]{1,2}){3}(:[0-9]{1,3}){3}\\[" + std::string("信息") +
                                           "\\]:SentIndex : 3, LyricScore : 87.50, Rhythm : 90.00\n")))
        << text;
    EXPECT_NE(text.find(std::string("[错误]:位置：测试,错误码:289\n")), std::string::npos) << text;

    // A second Init opens a second file and closes the first.
    ASSERT_EQ(LyricEvalReleaseAll(), 0);
    LogError("dropped");
    EXPECT_EQ(readAll(folder + "/" + names[0]).find("dropped"), std::string::npos);
}

TEST(EngineLog, AFolderWhoseParentIsMissingFailsWith289) {
    TempDir dir;
    // Only the last folder of the path is made; here the one above it is missing too.
    EXPECT_EQ(LyricEvalInit((dir.path + "/no/LyricLog").c_str()), kLogOpenFailed);
    EXPECT_FALSE(CLyricLog::Instance().IsOpen());
}

TEST(EngineLog, ThereIsOneLogObjectPerProcess) {
    // Makes sure that the first log object exists, so that the one below really is the second and
    // its constructor throws.
    CLyricLog::Instance();
    try {
        Log second;
        FAIL() << "a second log object was made";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "这个类型的Log只能有一个实例！");
    }
    EXPECT_EQ(Log::current(), &CLyricLog::Instance()) << "the failed one did not unregister the first";
}

}  // namespace
