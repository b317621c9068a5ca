// score.xml: the version check, the entries and their texts and numbers.
#include "ScoreTable.h"

#include <gtest/gtest.h>

namespace scorepane {
namespace {

// A number is read like a C integer: leading blanks and a plus sign are accepted and reading stops
// at the first other character, so " +80x" gives 80. A missing number gives 0, a missing text an
// empty string, and a number too large for 32 bits is held at INT32_MAX. Entries count at any
// depth below ScoreInfo, but not beside it.
TEST(ScoreTable, VersionEntriesAndTheirFields) {
    struct Case {
        const char* name;
        std::string xml;
        std::vector<ScoreTitle> expected;
    } cases[] = {
        {"three in order",
         R"(<?xml version="1.0" encoding="UTF-8"?><ScoreInfo version="4.3.1.0">)"
         u8R"(<Score string="新手" number="60"/><Score string="b" number=" +80x"/><Score string="c" number="-5"/></ScoreInfo>)",
         {{u"新手", 60}, {u"b", 80}, {u"c", -5}}},
        {"another version", R"(<ScoreInfo version="4.3.1.1"><Score string="a" number="1"/></ScoreInfo>)", {}},
        {"no version", R"(<ScoreInfo><Score string="a" number="1"/></ScoreInfo>)", {}},
        {"missing attributes",
         R"(<ScoreInfo version="4.3.1.0"><Score number="7"/><Score string="x"/></ScoreInfo>)",
         {{u"", 7}, {u"x", 0}}},
        {"nested under another root",
         R"(<Root><Other><Score string="outside" number="1"/></Other>)"
         R"(<ScoreInfo version="4.3.1.0"><Group><Score string="deep" number="2"/></Group></ScoreInfo></Root>)",
         {{u"deep", 2}}},
        {"code page 936 declared",
         "<?xml version=\"1.0\" encoding=\"GB2312\"?><ScoreInfo version=\"4.3.1.0\">"
         "<Score string=\"\xC4\xE3\xBA\xC3\" number=\"9\"/></ScoreInfo>",
         {{u"你好", 9}}},
        {"huge number",
         R"(<ScoreInfo version="4.3.1.0"><Score string="a" number="99999999999"/></ScoreInfo>)",
         {{u"a", INT32_MAX}}},
        {"not XML", "<ScoreInfo version=\"4.3.1.0\"><Score", {}},
        {"empty", "", {}},
    };
    for (const Case& c : cases) {
        const std::vector<ScoreTitle> t = readScoreTable(c.xml);
        // The sizes must agree before the loop, which indexes both vectors with the same i. For
        // the rejected inputs this is the whole check, as the loop then has nothing to compare.
        ASSERT_EQ(t.size(), c.expected.size()) << c.name;
        for (size_t i = 0; i < t.size(); ++i) {
            EXPECT_EQ(t[i].text, c.expected[i].text) << c.name << " entry " << i;
            EXPECT_EQ(t[i].threshold, c.expected[i].threshold) << c.name << " entry " << i;
        }
    }
    // A file that cannot be opened gives an empty table, the same result as a wrong version.
    EXPECT_TRUE(loadScoreTable("/nonexistent/score.xml").empty());
}

}  // namespace
}  // namespace scorepane
