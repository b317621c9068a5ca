// The saved accounts file: its XML, the scrambled password, the fall-backs
// of a broken file and the command-line account.
#include "common/AccountsFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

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
        loadAccountsFile(path, a, nullptr, nullptr);
        return a;
    }

    std::string path;

private:
    std::filesystem::path m_dir;
};

// The scramble of "abc" worked out by hand with the default key
// "q3Vn8K...": 'a'^'q' = 0x10, 'b'^'3' = 0x51, 'c'^'V' = 0x35.
TEST_F(AccountsFileTest, ScrambleIsTheTextXorTheKeyInHexadecimal) {
    EXPECT_EQ(scrambleAccountPassword("abc"), "105135");
    EXPECT_EQ(unscrambleAccountPassword("105135"), "abc");
    EXPECT_EQ(unscrambleAccountPassword("10513"), "");   // odd length
    EXPECT_EQ(unscrambleAccountPassword("1051zz"), "");  // not hexadecimal
    EXPECT_EQ(unscrambleAccountPassword("1051AB"), unscrambleAccountPassword("1051ab"));
    EXPECT_EQ(unscrambleAccountPassword("1051ab").size(), 3u);
    // Past the key's 37 bytes the key starts again.
    std::string long40(40, 'x');
    EXPECT_EQ(scrambleAccountPassword(long40).substr(74, 2), scrambleAccountPassword("x"));
    EXPECT_EQ(unscrambleAccountPassword(scrambleAccountPassword(long40)), long40);
    // At most 127 bytes.
    EXPECT_EQ(scrambleAccountPassword(std::string(200, 'y')).size(), 254u);
}

TEST_F(AccountsFileTest, SavedFileHasTheFourElementsInOrder) {
    saveAccountsFile(path, "  alice \t", "abc", 2, 3);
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
        saveAccountsFile(path, "bob", c.password, c.status, 4);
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
        saveAccountsFile(path, name, "abc", 2, 1);
        SavedAccount a = load();
        EXPECT_EQ(a.account, name);
        EXPECT_EQ(a.password, "abc");
        EXPECT_EQ(a.line, 1);
    }
    SavedAccount cut;
    parseAccounts("<?xml version=\"1.0\" ?><U><V><N Usr=\"\xE0", cut);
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
    saveAccountsFile(path, "file-user", "abc", 2, 6);
    std::string id = "cmd-user", pwd = "cmd-pass";
    SavedAccount first;
    loadAccountsFile(path, first, &id, &pwd);
    EXPECT_EQ(first.account, "cmd-user");
    EXPECT_EQ(first.password, "cmd-pass");
    EXPECT_EQ(first.status, 2);
    EXPECT_EQ(first.line, 6);
    EXPECT_TRUE(id.empty());
    EXPECT_TRUE(pwd.empty());
    SavedAccount second;
    loadAccountsFile(path, second, &id, &pwd);
    EXPECT_EQ(second.account, "file-user");
    EXPECT_EQ(second.password, "abc");
}

}  // namespace
