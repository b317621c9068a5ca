// The result-set reader and the small text parsers of the decoders.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "DbResult.h"
#include "TextParse.h"

namespace {

using Bytes = std::vector<uint8_t>;

// u16 length, u16 rows, u16 cols, then each cell as u16 length + text.
Bytes table(uint16_t rows, uint16_t cols, const std::vector<std::string>& cells) {
    Bytes b{0, 0, uint8_t(rows >> 8), uint8_t(rows), uint8_t(cols >> 8), uint8_t(cols)};
    for (const std::string& c : cells) {
        b.push_back(uint8_t(c.size() >> 8));
        b.push_back(uint8_t(c.size()));
        b.insert(b.end(), c.begin(), c.end());
    }
    b[0] = uint8_t(b.size() >> 8);
    b[1] = uint8_t(b.size());
    return b;
}

TEST(DbResult, ParsesRowsColumnsAndCells) {
    ac::dbresult rs;
    Bytes t = table(2, 2, {"a", "12ab", "c", ""});
    ASSERT_TRUE(ac::dbresultParse(t.data(), uint32_t(t.size()), rs));
    EXPECT_EQ(rs.rows, 2);
    EXPECT_EQ(rs.cols, 2);
    ASSERT_EQ(rs.cells.size(), 4u);
    const char* text = nullptr;
    uint32_t len = 0;
    ASSERT_TRUE(ac::dbresultGetCell(1, rs, &text, &len));
    EXPECT_STREQ(text, "12ab");
    EXPECT_EQ(len, 5u) << "the length counts the terminating zero";
    int32_t n = 0;
    ASSERT_TRUE(ac::dbresultGetNumber(rs, &n, 1));
    EXPECT_EQ(n, 12);
    EXPECT_EQ(std::string(rs.cells.at({1, 0}).text), "c");
    EXPECT_FALSE(ac::dbresultGetCell(2, rs, &text, &len)) << "no such column";
}

TEST(DbResult, EmptyCellsAndCapacities) {
    ac::dbresult rs;
    Bytes empty = table(1, 8, std::vector<std::string>(8));
    ASSERT_TRUE(ac::dbresultParse(empty.data(), uint32_t(empty.size()), rs));
    char buf[4] = {'x', 'x', 'x', 'x'};
    for (int c = 0; c < 8; ++c) {
        ASSERT_TRUE(ac::dbresultGetText(c, rs, buf, sizeof buf));
        EXPECT_STREQ(buf, "");
    }

    Bytes t = table(1, 3, {std::string(20, 'x'), std::string(19, 'y'), "1234567890"});
    ASSERT_TRUE(ac::dbresultParse(t.data(), uint32_t(t.size()), rs));
    char out[20];
    EXPECT_FALSE(ac::dbresultGetText(0, rs, out, sizeof out)) << "20 bytes and the zero need 21";
    EXPECT_TRUE(ac::dbresultGetText(1, rs, out, sizeof out));
    int32_t n = 0;
    EXPECT_FALSE(ac::dbresultGetNumber(rs, &n, 2)) << "a 10-character number does not fit 10 bytes";

    Bytes zero = table(0, 5, {});
    ASSERT_TRUE(ac::dbresultParse(zero.data(), uint32_t(zero.size()), rs));
    EXPECT_TRUE(rs.cells.empty());
}

TEST(DbResult, MalformedTablesFailKeepingWhatWasRead) {
    struct Case {
        const char* name;
        Bytes bytes;
        size_t cellsKept;
        // clang-format off
    } cases[] = {
        {"no row count", {0, 3, 0}, 0},
        {"no column count", {0, 4, 0, 1}, 0},
        {"cell length missing", table(1, 2, {"a"}), 1},
        {"cell runs past the end", [] { Bytes b = table(1, 1, {"abc"}); b.pop_back(); return b; }(), 0},
    };
    // clang-format on
    for (auto& c : cases) {
        ac::dbresult rs;
        EXPECT_FALSE(ac::dbresultParse(c.bytes.data(), uint32_t(c.bytes.size()), rs)) << c.name;
        EXPECT_EQ(rs.cells.size(), c.cellsKept) << c.name;
    }
    // The text of every cell, zero included, must fit 65536 bytes.
    std::vector<std::string> big(2, std::string(40000, 'z'));
    Bytes b = table(1, 2, big);
    ac::dbresult rs;
    EXPECT_FALSE(ac::dbresultParse(b.data(), uint32_t(b.size()), rs));
    EXPECT_EQ(rs.cells.size(), 1u);
}

TEST(TextParse, Decimal) {
    struct Case {
        const char* text;
        int32_t value;
    } cases[] = {{"12ab", 12},
                 {"-7", -7},
                 {"+3x", 3},
                 {"", 0},
                 {"abc", 0},
                 {"99999999999", INT32_MAX},
                 {"-99999999999", INT32_MIN}};
    for (auto& c : cases)
        EXPECT_EQ(ac::parseDecimal(c.text, std::strlen(c.text)), c.value) << c.text;
}

TEST(TextParse, AddressesSplitAtBars) {
    struct Case {
        std::string text;
        std::vector<std::string> expected;
        // clang-format off
    } cases[] = {
        {"1.1.1.1|2.2.2.2", {"1.1.1.1", "2.2.2.2"}},
        {"1.1.1.1", {"1.1.1.1"}},
        {"", {}},
        {"a|b|c|d|e|f|g|h", {"a", "b", "c", "d", "e", "f"}},
        {std::string(25, 'x') + "|y", {std::string(19, 'x'), "y"}},
        {"a||b|", {"a", "b"}},
    };
    // clang-format on
    for (auto& c : cases) {
        wk::AddressList out;
        ac::splitAddresses(c.text.data(), c.text.size(), out);
        std::vector<std::string> got;
        for (int i = 0; i < out.count; ++i)
            got.push_back(out.entries[i]);
        EXPECT_EQ(got, c.expected) << c.text;
    }
    // Only the first 120 bytes are looked at.
    std::string longText = std::string(118, '1') + "|2222";
    wk::AddressList out;
    ac::splitAddresses(longText.data(), longText.size(), out);
    ASSERT_EQ(out.count, 2);
    EXPECT_STREQ(out.entries[1], "2");
}

TEST(TextParse, BracketGroups) {
    std::vector<int32_t> firsts(ac::kBracketGroupsMax, -1);
    std::vector<int16_t> seconds(ac::kBracketGroupsMax, -1);
    const std::string t = "[3,5][7][][12,-4]";
    ASSERT_EQ(ac::parseBracketGroups(t.data(), t.size(), firsts.data(), seconds.data()), 4);
    EXPECT_EQ(firsts[0], 3);
    EXPECT_EQ(seconds[0], 5);
    EXPECT_EQ(firsts[1], -1) << "a group without a comma sets only the second value";
    EXPECT_EQ(seconds[1], 7);
    EXPECT_EQ(firsts[2], -1) << "an empty group stores nothing";
    EXPECT_EQ(seconds[2], -1);
    EXPECT_EQ(firsts[3], 12);
    EXPECT_EQ(seconds[3], -4);

    EXPECT_EQ(ac::parseBracketGroups("", 0, firsts.data(), seconds.data()), 0);
    EXPECT_EQ(ac::parseBracketGroups("3,5", 3, firsts.data(), seconds.data()), 0);
    std::string many;
    for (int i = 0; i < 1200; ++i)
        many += "[1,2]";
    EXPECT_EQ(ac::parseBracketGroups(many.data(), many.size(), firsts.data(), seconds.data()), 999);
    const std::string longGroup = "[12345678901234567,89]";
    ASSERT_EQ(ac::parseBracketGroups(longGroup.data(), longGroup.size(), firsts.data(), seconds.data()), 1);
    EXPECT_EQ(seconds[0], 8) << "the group's text is cut at 19 characters";
}

}  // namespace
