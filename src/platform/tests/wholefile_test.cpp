// Files saved whole: a full disk, a file-size limit, a missing folder and a
// process killed in the middle of the write each leave the old file as it
// was; the mode asked for is the file's whatever the umask; the leftovers of
// a killed save are found and removed.
#include "platform/WholeFile.h"
#include "platform/Path.h"
#include "platform/tests/FullFolder.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

std::string content(const std::string& path) {
    std::string text;
    plat::readWholeFile(path, text);
    return text;
}

void put(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

unsigned modeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

class WholeFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/wholefileXXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        dir = name;
    }
    void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }
    std::string dir;
};

TEST_F(WholeFileTest, SavesReplaceWholeWithTheModeAskedFor) {
    struct Case {
        const char* name;
        unsigned before;  // 0: no file before
        unsigned mode;
    };
    const Case cases[] = {{"new private file", 0, 0600},
                          {"world-readable file made private", 0644, 0600},
                          {"ordinary file", 0600, 0644}};
    const mode_t umaskBefore = ::umask(0);
    for (const Case& c : cases) {
        const std::string path = dir + "/" + c.name;
        if (c.before) {
            put(path, "old");
            ::chmod(path.c_str(), c.before);
        }
        ASSERT_TRUE(plat::saveWholeFile(path, std::string("new\0text", 8), c.mode)) << c.name;
        EXPECT_EQ(content(path), std::string("new\0text", 8)) << c.name;
        EXPECT_EQ(modeOf(path), c.mode) << c.name;
        EXPECT_FALSE(plat::fileExists(path + plat::kSavingSuffix)) << c.name;
    }
    ::umask(umaskBefore);
}

// Each failing world: the old file is kept whole, no temporary file is left,
// the failure is reported.
TEST_F(WholeFileTest, FailedSavesKeepTheOldFile) {
    const std::string big(64 * 1024, 'x');
    // A full file system (a small tmpfs filled up).
    {
        plattest::FullFolder full([](const std::string& folder) { put(folder + "/config.xml", "old"); });
        if (full.ready()) {
            errno = 0;
            EXPECT_FALSE(plat::saveWholeFile(full.file("config.xml"), big)) << full.how();
            EXPECT_NE(errno, 0);
            EXPECT_EQ(content(full.file("config.xml")), "old") << full.how();
            EXPECT_FALSE(plat::fileExists(full.file("config.xml.new"))) << full.how();
        }
    }
    // A file-size limit, its signal ignored: the write fails with EFBIG.
    {
        const std::string path = dir + "/limited.xml";
        put(path, "old");
        rlimit before{};
        ::getrlimit(RLIMIT_FSIZE, &before);
        rlimit small = before;
        small.rlim_cur = 4096;
        void (*handler)(int) = ::signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        const bool saved = plat::saveWholeFile(path, big);
        const int error = errno;
        ::setrlimit(RLIMIT_FSIZE, &before);
        ::signal(SIGXFSZ, handler);
        EXPECT_FALSE(saved);
        EXPECT_EQ(error, EFBIG);
        EXPECT_EQ(content(path), "old");
        EXPECT_FALSE(plat::fileExists(path + ".new"));
    }
    // A folder that does not exist.
    EXPECT_FALSE(plat::saveWholeFile(dir + "/missing/config.xml", "x"));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(plat::saveWholeFile("", "x"));
}

// A process killed while it writes (the file-size signal's default action
// ends it mid-write): the old file stays, and the leftover goes at the next
// start, with the other saves' leftovers and nothing else.
TEST_F(WholeFileTest, KilledSaveLeavesTheOldFileAndALeftoverRemovedLater) {
    const std::string path = dir + "/UserInfo.xml";
    put(path, "old account");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        rlimit small{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &small);
        ::signal(SIGXFSZ, SIG_DFL);
        plat::saveWholeFile(path, std::string(64 * 1024, 'n'), 0600);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
    EXPECT_EQ(content(path), "old account");
    ASSERT_TRUE(plat::fileExists(path + ".new"));

    put(dir + "/config.ini.new", "half");
    put(dir + "/update.bat.new", "the updater's own");
    put(dir + "/notes.xml", "kept");
    ::mkdir((dir + "/sub").c_str(), 0755);
    put(dir + "/sub/inner.xml.new", "not this folder's");
    EXPECT_EQ(plat::removeSaveLeftovers(dir), 2);
    EXPECT_FALSE(plat::fileExists(path + ".new"));
    EXPECT_FALSE(plat::fileExists(dir + "/config.ini.new"));
    EXPECT_TRUE(plat::fileExists(dir + "/update.bat.new"));
    EXPECT_TRUE(plat::fileExists(dir + "/notes.xml"));
    EXPECT_TRUE(plat::fileExists(dir + "/sub/inner.xml.new"));
    EXPECT_EQ(content(path), "old account");
}

TEST_F(WholeFileTest, PrivateFolderIsMadeAndNarrowed) {
    const std::string nested = dir + "/a/b/config";
    ASSERT_TRUE(plat::makePrivateFolder(nested));
    EXPECT_EQ(modeOf(nested), 0700u);
    ::chmod(nested.c_str(), 0755);
    ASSERT_TRUE(plat::makePrivateFolder(nested + "/"));
    EXPECT_EQ(modeOf(nested), 0700u);
    put(dir + "/file", "x");
    EXPECT_FALSE(plat::makePrivateFolder(dir + "/file"));
}

}  // namespace
