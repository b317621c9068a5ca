/*
 * Checks CFileCsv::parse through both its forms: a const char* argument is the CSV text itself, a
 * std::string is the path of a file. The tests on text compare whole row tables. The fixture
 * writes byte-exact files into a folder of its own and removes them afterwards. What a failure
 * does to the caller's rows depends on its kind: broken text leaves the rows completed before the
 * error, null text clears them, an unreadable or empty file leaves them untouched.
 */
#include "base/FileCsv.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Rows = std::vector<std::vector<std::string>>;

TEST(FileCsv, ParsesTheGrammar) {
    const struct {
        const char* text;
        Rows rows;
    } cases[] = {
        {"a,b\n\nc,\"d,e\"", {{"a", "b"}, {"c", "d,e"}}},
        {"a,b\nc\n", {{"a", "b"}, {"c"}}},
        {"a,b\r\nc\r\n", {{"a", "b"}, {"c"}}},
        {"a,b\rc\r", {{"a", "b"}, {"c"}}},
        {"a\r\n\r\n\n\rb", {{"a"}, {"b"}}},
        {"\"\"\"x\"", {{"\"x"}}},
        {"  \"q\" \t,x", {{"q", "x"}}},
        {" a , b ", {{" a ", " b "}}},
        {"   ", {{"   "}}},
        {"\"two\nlines\",\"cr\r\nlf\"\nz", {{"two\nlines", "cr\r\nlf"}, {"z"}}},
        {",", {{"", ""}}},
        {"a,,", {{"a", "", ""}}},
        {"\"\",\"\"\"\"", {{"", "\""}}},
        {"\"a\"\"b\"\"\"", {{"a\"b\""}}},
        {"\xD6\xD0,\xCE\xC4", {{"\xD6\xD0", "\xCE\xC4"}}},
        {"", {}},
        {"\n\n", {}},
    };
    for (const auto& c : cases) {
        CFileCsv csv;
        // Starting with a stale row also proves that a successful parse replaces the old content,
        // even where the text yields no rows.
        Rows rows = {{"old"}};
        EXPECT_TRUE(csv.parse(c.text, rows)) << c.text;
        EXPECT_EQ(rows, c.rows) << c.text;
    }
}

TEST(FileCsv, BrokenTextFailsAndKeepsTheCompletedRows) {
    const struct {
        const char* text;
        Rows rows;
    } cases[] = {
        {"a,b\nc\"d\ne", {{"a", "b"}}},  // quote inside a plain field
        {"a\n\"x\"y,z\nw", {{"a"}}},     // text after the closing quote
        {"a\n\"open,\nb", {{"a"}}},      // quote never closed
        {"\"x\"\"", {}},                 // odd quote at the end
        {"a,b\"", {}},
    };
    for (const auto& c : cases) {
        CFileCsv csv;
        Rows rows;
        EXPECT_FALSE(csv.parse(c.text, rows)) << c.text;
        // The row in which the error stands is dropped whole: from the first text, field c is lost
        // although it precedes the bad quote.
        EXPECT_EQ(rows, c.rows) << c.text;
    }
    CFileCsv csv;
    Rows rows = {{"old"}};
    EXPECT_FALSE(csv.parse(static_cast<const char*>(nullptr), rows));
    EXPECT_TRUE(rows.empty());
}

class FileCsvFile : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the folder's real name over the six X's, so this must be a writable
        // array.
        char tmpl[] = "/tmp/basekit_csv_XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override {
        // The files go first, since rmdir removes just an empty folder.
        for (const auto& f : files_)
            std::remove(f.c_str());
        ::rmdir(dir_.c_str());
    }
    std::string write(const std::string& name, const std::string& bytes) {
        const std::string path = dir_ + "/" + name;
        // The temporary stream is closed at the end of this statement, so the bytes are in the
        // file before parse opens it.
        std::ofstream(path, std::ios::binary) << bytes;
        files_.push_back(path);
        return path;
    }
    std::string dir_;
    std::vector<std::string> files_;
};

TEST_F(FileCsvFile, ReadsTheFileUpToAZeroByte) {
    CFileCsv csv;
    Rows rows;
    EXPECT_TRUE(csv.parse(write("t.csv", "id,name\r\n1,\"x, y\"\r\n"), rows));
    EXPECT_EQ(rows, (Rows{{"id", "name"}, {"1", "x, y"}}));

    // The explicit length 7 carries the zero byte and what follows it into the file. The stray
    // quote behind the zero would make the parse fail if it were read.
    EXPECT_TRUE(csv.parse(write("z.csv", std::string("a,b\n\0c\"", 7)), rows));
    EXPECT_EQ(rows, (Rows{{"a", "b"}}));

    EXPECT_FALSE(csv.parse(write("bad.csv", "a\nb\"c"), rows));
    EXPECT_EQ(rows, (Rows{{"a"}}));

    // A large file.
    std::string big;
    for (int i = 0; i < 20000; ++i)
        big += std::to_string(i) + ",\"cell " + std::to_string(i) + "\"\n";
    EXPECT_TRUE(csv.parse(write("big.csv", big), rows));
    // Fatal on a mismatch, because the next line indexes the last row.
    ASSERT_EQ(rows.size(), 20000u);
    EXPECT_EQ(rows[19999], (std::vector<std::string>{"19999", "cell 19999"}));
}

TEST_F(FileCsvFile, MissingOrEmptyFileLeavesTheRowsUntouched) {
    CFileCsv csv;
    Rows rows = {{"old"}};
    EXPECT_FALSE(csv.parse(write("empty.csv", ""), rows));
    EXPECT_EQ(rows, (Rows{{"old"}}));
    EXPECT_FALSE(csv.parse(dir_ + "/missing.csv", rows));
    EXPECT_EQ(rows, (Rows{{"old"}}));
    EXPECT_FALSE(csv.parse(dir_, rows));  // a folder
    EXPECT_EQ(rows, (Rows{{"old"}}));
}

}  // namespace
