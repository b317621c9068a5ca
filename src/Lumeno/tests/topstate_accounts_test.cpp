// The saved accounts file: its XML, the scrambled password, the fall-backs
// of a broken file and the command-line account.
#include "common/AccountsFile.h"
#include "common/SavedFiles.h"
#include "platform/tests/FullFolder.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// A key as the key setting holds one; the vectors below are worked out with it.
const std::string kKey = "q3Vn8KxT1bZr6YpW0mHc5JsLd9GfA2uE7oRiN";

class AccountsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = std::filesystem::temp_directory_path() /
                ("accounts_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_dir);
        path = (m_dir / "UserInfo.xml").string();
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::string content() const {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void write(const std::string& text) { std::ofstream(path) << text; }
    SavedAccount load(int32_t lineBefore = 99) {
        SavedAccount a;
        a.line = lineBefore;
        loadAccountsFile(path, kKey, a, nullptr, nullptr);
        return a;
    }

    std::string path;

private:
    std::filesystem::path m_dir;
};

// The scramble of "abc" worked out by hand with the key
// "q3Vn8K...": 'a'^'q' = 0x10, 'b'^'3' = 0x51, 'c'^'V' = 0x35.
TEST_F(AccountsFileTest, ScrambleIsTheTextXorTheKeyInHexadecimal) {
    EXPECT_EQ(scrambleAccountPassword("abc", kKey), "105135");
    EXPECT_EQ(unscrambleAccountPassword("105135", kKey), "abc");
    EXPECT_EQ(unscrambleAccountPassword("10513", kKey), "");   // odd length
    EXPECT_EQ(unscrambleAccountPassword("1051zz", kKey), "");  // not hexadecimal
    EXPECT_EQ(unscrambleAccountPassword("1051AB", kKey), unscrambleAccountPassword("1051ab", kKey));
    EXPECT_EQ(unscrambleAccountPassword("1051ab", kKey).size(), 3u);
    // Past the key's 37 bytes the key starts again.
    std::string long40(40, 'x');
    EXPECT_EQ(scrambleAccountPassword(long40, kKey).substr(74, 2), scrambleAccountPassword("x", kKey));
    EXPECT_EQ(unscrambleAccountPassword(scrambleAccountPassword(long40, kKey), kKey), long40);
    // At most 127 bytes.
    EXPECT_EQ(scrambleAccountPassword(std::string(200, 'y'), kKey).size(), 254u);
}

TEST_F(AccountsFileTest, SavedFileHasTheFourElementsInOrder) {
    saveAccountsFile(path, kKey, "  alice \t", "abc", 2, 3);
    EXPECT_EQ(content(),
              "<?xml version=\"1.0\" ?>\n"
              "<UserInfo>\n"
              "    <User>\n"
              "        <UserName Usr=\"alice\" />\n"
              "        <PassWord Pwd=\"105135\" />\n"
              "        <Status Flag=\"2\" />\n"
              "        <Line Flag=\"3\" />\n"
              "    </User>\n"
              "</UserInfo>\n");
}

TEST_F(AccountsFileTest, RoundTripByStatus) {
    struct Case {
        int32_t status;
        const char* password;
        const char* loaded;
    };
    const Case cases[] = {{2, "abc", "abc"}, {3, "secret", "secret"}, {1, "abc", ""}, {0, "abc", ""}};
    for (const Case& c : cases) {
        saveAccountsFile(path, kKey, "bob", c.password, c.status, 4);
        SavedAccount a = load();
        EXPECT_EQ(a.account, "bob") << c.status;
        EXPECT_EQ(a.password, c.loaded) << c.status;
        EXPECT_EQ(a.status, c.status);
        EXPECT_EQ(a.line, 4);
    }
}

// Code-page names whose lead bytes would open a three- or four-byte UTF-8
// sequence just before the closing quote, and a text cut inside one.
TEST_F(AccountsFileTest, CodePageNamesReadAsSingleBytes) {
    for (const char* name : {"\xE0\xA1", "ab\xF0\xB0", "\xEF\xBC\xC1\xA2"}) {
        saveAccountsFile(path, kKey, name, "abc", 2, 1);
        SavedAccount a = load();
        EXPECT_EQ(a.account, name);
        EXPECT_EQ(a.password, "abc");
        EXPECT_EQ(a.line, 1);
    }
    SavedAccount cut;
    parseAccounts("<?xml version=\"1.0\" ?><U><V><N Usr=\"\xE0", kKey, cut);
    EXPECT_EQ(cut.account, "");
}

TEST_F(AccountsFileTest, BrokenFilesFallBack) {
    struct Case {
        const char* name;
        const char* xml;
        const char* account;
        int32_t status;
        int32_t line;
    };
    // clang-format off
    const Case cases[] = {
        {"odd password keeps the line", "<U><V><N Usr=\"bob\"/><P Pwd=\"123\"/><S Flag=\"2\"/><L Flag=\"5\"/></V></U>",
         "", 0, 99},
        {"missing line element", "<U><V><N Usr=\"bob\"/><P Pwd=\"\"/><S Flag=\"1\"/></V></U>", "", 0, 0},
        {"not XML", "<U><V>", "", 0, 0},
        {"no user element", "<U/>", "", 0, 0},
        {"first child is text", "<U><V>text<N Usr=\"bob\"/></V></U>", "", 0, 0},
        {"other names, same structure", "<A><B><C Usr=\"eve\"/><D/><E Flag=\"7x\"/><F Flag=\"12\"/></B></A>",
         "eve", 7, 12},
        {"numbers without digits", "<A><B><C Usr=\"eve\"/><D/><E Flag=\"x7\"/><F/></B></A>", "eve", 0, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        write(c.xml);
        SavedAccount a = load();
        EXPECT_EQ(a.account, c.account) << c.name;
        EXPECT_EQ(a.password, "") << c.name;
        EXPECT_EQ(a.status, c.status) << c.name;
        EXPECT_EQ(a.line, c.line) << c.name;
    }
}

TEST_F(AccountsFileTest, MissingFileIsCreatedEmpty) {
    SavedAccount a = load();
    EXPECT_EQ(a.account, "");
    EXPECT_EQ(a.status, 0);
    EXPECT_EQ(a.line, 0);
    EXPECT_NE(content().find("<UserName Usr=\"\" />"), std::string::npos);
}

TEST_F(AccountsFileTest, CommandLineAccountAppliesToTheFirstLoadOnly) {
    saveAccountsFile(path, kKey, "file-user", "abc", 2, 6);
    std::string id = "cmd-user", pwd = "cmd-pass";
    SavedAccount first;
    loadAccountsFile(path, kKey, first, &id, &pwd);
    EXPECT_EQ(first.account, "cmd-user");
    EXPECT_EQ(first.password, "cmd-pass");
    EXPECT_EQ(first.status, 2);
    EXPECT_EQ(first.line, 6);
    EXPECT_TRUE(id.empty());
    EXPECT_TRUE(pwd.empty());
    SavedAccount second;
    loadAccountsFile(path, kKey, second, &id, &pwd);
    EXPECT_EQ(second.account, "file-user");
    EXPECT_EQ(second.password, "abc");
}

// The key is the setting's: the file shows the password XOR the setting's
// key ('a' ^ 'A' = 0x20 ...), and reads back as typed with that key only. A missing
// setting is made once, private, and kept; another folder gets another key.
TEST_F(AccountsFileTest, KeyComesFromItsSetting) {
    const std::string setting = accountKeySettingPath(path);
    EXPECT_EQ(setting, path + ".key");
    std::ofstream(setting) << "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijk and the rest is not read";
    const std::string key = accountScrambleKey(setting);
    ASSERT_EQ(key, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijk");
    ASSERT_TRUE(saveAccountsFile(path, key, "alice", "abc", 2, 1));
    EXPECT_NE(content().find("<PassWord Pwd=\"202020\" />"), std::string::npos) << content();
    SavedAccount back;
    loadAccountsFile(path, key, back, nullptr, nullptr);
    EXPECT_EQ(back.account + "|" + back.password, "alice|abc");
    SavedAccount other;
    loadAccountsFile(path, kKey, other, nullptr, nullptr);
    EXPECT_NE(other.password, "abc");

    struct Case {
        const char* name;
        const char* before;  // nullptr: no setting file
    };
    const Case cases[] = {{"missing setting", nullptr}, {"setting too short", "short"}};
    for (const Case& c : cases) {
        const std::string made = path + "." + std::to_string(&c - cases) + ".key";
        if (c.before)
            std::ofstream(made) << c.before;
        const std::string first = accountScrambleKey(made);
        ASSERT_EQ(first.size(), kAccountKeyLength) << c.name;
        for (char ch : first)
            EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(ch))) << c.name;
        EXPECT_EQ(accountScrambleKey(made), first) << c.name;
        struct stat st {};
        ASSERT_EQ(::stat(made.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u) << c.name;
        EXPECT_NE(first, accountScrambleKey(made + ".other")) << c.name;
    }
}

// The saved file is its owner's alone, whatever the umask and the mode the
// file had before.
TEST_F(AccountsFileTest, SavedFileIsTheOwnersAlone) {
    write("old");
    ::chmod(path.c_str(), 0666);
    const mode_t before = ::umask(0);
    const bool saved = saveAccountsFile(path, kKey, "bob", "abc", 2, 1);
    ::umask(before);
    ASSERT_TRUE(saved);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// Failing saves: a full disk and a kill in the middle of the write each keep
// the account saved before; the user is told once a run.
TEST_F(AccountsFileTest, FailedSavesKeepTheSavedAccount) {
    resetSaveFailureNotices();
    {
        plattest::FullFolder full([](const std::string& folder) {
            saveAccountsFile(folder + "/UserInfo.xml", kKey, "old", "abc", 2, 1);
        });
        if (full.ready()) {
            const std::string inFull = full.file("UserInfo.xml");
            EXPECT_FALSE(saveAccountsFile(inFull, kKey, "new-account-" + std::string(8000, 'n'), "def", 3, 2));
            EXPECT_FALSE(saveAccountsFile(inFull, kKey, "new-account-" + std::string(8000, 'n'), "def", 3, 2));
            SavedAccount kept;
            EXPECT_TRUE(readAccountsFile(inFull, kKey, kept));
            EXPECT_EQ(kept.account + "|" + kept.password, "old|abc") << full.how();
            EXPECT_FALSE(std::ifstream(inFull + ".new").good());
            EXPECT_EQ(saveFailureNotices(), 1);
        }
    }
    ASSERT_TRUE(saveAccountsFile(path, kKey, "old", "abc", 2, 1));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        rlimit small{64, 64};  // the process is killed while it writes
        ::setrlimit(RLIMIT_FSIZE, &small);
        ::signal(SIGXFSZ, SIG_DFL);
        saveAccountsFile(path, kKey, "new", "def", 3, 2);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    SavedAccount kept;
    EXPECT_TRUE(readAccountsFile(path, kKey, kept));
    EXPECT_EQ(kept.account + "|" + kept.password + "|" + std::to_string(kept.status), "old|abc|2");
    const std::string folder = path.substr(0, path.rfind('/'));
    removeProgramSaveLeftovers({folder}, "");
    EXPECT_FALSE(std::ifstream(path + ".new").good());
}

}  // namespace
