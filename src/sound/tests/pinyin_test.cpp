// Characters to pinyin: the table's ends and sections, the conversion
// options, and traditional characters mapped to their simplified forms.
// Texts are written as code-page-936 bytes, named in the comments.
#include "Pinyin.h"

#include <gtest/gtest.h>

namespace {

using sonmod::PinyinOfCode;
using sonmod::PinyinOptions;
using sonmod::ToPinyin;

TEST(Pinyin, TheTableByCode) {
    struct Case {
        int code;
        const char* syllable;
    };
    const Case cases[] = {
        {1601, "A"},   {1602, "A"},   {1603, "AI"},    {1615, "AI"},  {1616, "AN"},  {1637, "BA"}, {5555, "ZONG"},
        {5582, "ZUO"}, {5589, "ZUO"}, {5448, "ZHONG"}, {2590, "GUO"}, {5601, "CHU"}, {1600, ""},   {5590, ""},
        {8795, ""},    {301, ""},     {0, ""},         {-1, ""},      {65536, ""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(PinyinOfCode(c.code), c.syllable) << c.code;
}

TEST(Pinyin, TheOptions) {
    const std::string zhongguo = "\xD6\xD0\xB9\xFA";  // 中国
    struct Case {
        const char* name;
        std::string text;
        PinyinOptions options;
        const char* want;
    };
    const Case cases[] = {
        {"a and zhong, capitals kept", "a\xD6\xD0", {false, true, true, false}, "aZHONG"},
        {"the grade part's options", zhongguo, {false, true, true, false}, "ZHONGGUO"},
        {"all lower case", zhongguo, {false, false, false, false}, "zhongguo"},
        {"first letters upper case", zhongguo, {false, true, false, false}, "ZhongGuo"},
        {"initials only", zhongguo, {false, true, true, true}, "ZG"},
        {"apostrophes", "a" + zhongguo, {true, true, true, false}, "a'ZHONG'GUO'"},
        {"full-width comma adds nothing", "\xA3\xAC" + zhongguo, {false, true, true, false}, "ZHONGGUO"},
        {"a traditional character has no entry", "\x87\xF8", {true, true, true, false}, ""},
        {"a lone lead byte at the end", "a\xD6", {false, true, true, false}, "a"},
        {"a lead byte before an ASCII byte",
         "\xD6"
         "b",
         {false, true, true, false},
         "b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToPinyin(c.text, c.options), c.want) << c.name;
}

TEST(Pinyin, TraditionalCharactersBecomeSimplified) {
    // 國 and 兒 (outside GB2312) before 中 and a letter.
    EXPECT_EQ(sonmod::ToSimplifiedChinese("\x87\xF8\x83\xBA\xD6\xD0x"), "\xB9\xFA\xB6\xF9\xD6\xD0x");
    EXPECT_EQ(ToPinyin(sonmod::ToSimplifiedChinese("\x87\xF8"), {false, true, true, false}), "GUO");
    EXPECT_EQ(sonmod::ToSimplifiedChinese("\x87"), "\x87");
}

}  // namespace
