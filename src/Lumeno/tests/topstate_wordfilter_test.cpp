// The forbidden-word filter: word files, masking and the nickname checks.
#include "common/WordFilter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Words = std::vector<std::string>;

// Each byte gives two digits, high half first, so "ab" becomes "6162". The loop variable is
// unsigned because a byte above 127 held in a signed char would shift to a negative index into the
// digit table.
std::string hexOf(const std::string& bytes, bool upper = false) {
    static const char* lower = "0123456789abcdef";
    static const char* capital = "0123456789ABCDEF";
    const char* digits = upper ? capital : lower;
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Each test gets its own folder, named after the process id and the test name, so test processes
// running side by side do not overwrite each other's word files.
class WordFilterTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = std::filesystem::temp_directory_path() /
                ("wordfilter_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    // The temporary stream closes at the end of its statement, so the content is on disk before
    // the path goes to a filter. Binary mode keeps line ends as given.
    std::string file(const char* name, const std::string& content) {
        std::string path = (m_dir / name).string();
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    // Nothing exists at this path until a test creates something there itself.
    std::string missing() const { return (m_dir / "missing").string(); }

    std::string mask(const CWordFilter& filter, const std::string& text, size_t size = 256) {
        // The buffer holds the whole text and its terminator even when the size told to the filter
        // is smaller: "xxabyy" with size 3 gets 7 bytes, but the filter hears of 3. The zero fill
        // supplies the terminator that the copy leaves out.
        std::vector<char> buffer(std::max(size, text.size() + 1), '\0');
        std::copy(text.begin(), text.end(), buffer.begin());
        filter.maskText(buffer.data(), size);
        return buffer.data();
    }

private:
    std::filesystem::path m_dir;
};

TEST_F(WordFilterTest, WordFileContentDecodesToItsWords) {
    struct Case {
        const char* name;
        std::string content;
        Words words;
    };
    // The line feed encodes as 0a, the only letter digit in "61620a6364", so that byte alone makes
    // the upper-case row differ from the first.
    const Case cases[] = {
        {"two words", hexOf("ab\ncd"), {"ab", "cd"}},
        {"upper-case digits", hexOf("ab\ncd", true), {"ab", "cd"}},
        {"final line feed adds nothing", hexOf("ab\ncd\n"), {"ab", "cd"}},
        {"empty lines are skipped", hexOf("ab\n\n\ncd"), {"ab", "cd"}},
        {"carriage return belongs to the word", hexOf("ab\r\ncd"), {"ab\r", "cd"}},
        {"odd last digit ignored", hexOf("ab") + "6", {"ab"}},
        {"zero byte ends the text", hexOf("ab") + "00" + hexOf("cd"), {"ab"}},
        {"empty file", "", {}},
        {"only line feeds", hexOf("\n\n"), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CWordFilter::parseWordFile(c.content), c.words) << c.name;
}

TEST_F(WordFilterTest, MaskingTable) {
    // The order of the words matters: "abc" first becomes "**c" through "ab", and only then does
    // the last word "**c" match and give "***".
    CWordFilter filter(file("w1", hexOf("ab\ncd\naa\n中文\n**c")), missing());
    ASSERT_TRUE(filter.enabled());
    struct Case {
        const char* text;
        size_t size;
        const char* masked;
    };
    const Case cases[] = {
        {"xxabyy", 256, "xx**yy"},
        {"abcd", 256, "****"},
        {"aaa", 256, "**a"},          // no overlap: the third stays
        {"xABx", 256, "xABx"},        // exact comparison
        {"说中文吗", 256, "说**吗"},  // two characters, four bytes, become two stars
        {"xxabyy", 3, "xx"},          // at most size bytes, the terminator included
        {"", 256, ""},
        {"abc", 256, "***"},  // later words see the stars of earlier ones
    };
    for (const Case& c : cases)
        EXPECT_EQ(mask(filter, c.text, c.size), c.masked) << c.text;
}

TEST_F(WordFilterTest, MissingFirstFileTurnsMaskingOffButNotTheSecondList) {
    CWordFilter filter(missing(), file("w2", hexOf("bad")));
    EXPECT_FALSE(filter.enabled());
    EXPECT_EQ(mask(filter, "ab bad"), "ab bad");
    EXPECT_FALSE(filter.containsWord("bad"));
    EXPECT_TRUE(filter.containsWord2("a bad name"));
    EXPECT_FALSE(filter.containsWord2("good"));
    // A word file named by a folder (a file name missing from the
    // configuration) reads as missing.
    std::filesystem::create_directories(missing());
    // Both paths now name a folder, so this filter must be built after the folder is made.
    CWordFilter folders(missing(), missing());
    EXPECT_FALSE(folders.enabled());
    EXPECT_FALSE(folders.containsWord2("bad"));
}

TEST_F(WordFilterTest, NicknameChecksSearchBytewise) {
    // The blank line between the two words is deliberate: an empty string is found in every text,
    // so keeping it as a word would reject all names.
    CWordFilter filter(file("w1", hexOf("ab\n\nfoo")), file("w2", hexOf("中文")));
    EXPECT_TRUE(filter.containsWord("xxfoo"));
    EXPECT_TRUE(filter.containsWord("abc"));
    // The empty line is no word: an ordinary name passes.
    EXPECT_FALSE(filter.containsWord("nice name"));
    EXPECT_FALSE(filter.containsWord(""));
    EXPECT_TRUE(filter.containsWord2("我的中文名"));
    EXPECT_FALSE(filter.containsWord2(""));
}

}  // namespace
