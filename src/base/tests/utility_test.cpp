/*
 * Checks the static helpers of CUtility: program path and name, code page conversion, string
 * replacing and cutting, URL escaping and directory listing. Most tests walk a table of inputs and
 * expected results, and start each output with known contents so that clearing, appending and
 * leaving alone can be told apart. The program name test starts this same binary again under other
 * names and reads what PrintExeNameForLink prints.
 */
#include "base/Utility.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// "zhongwen" (U+4E2D U+6587) in the three encodings.
const char kGbk[] = "\xD6\xD0\xCE\xC4";
const char kUtf8[] = "\xE4\xB8\xAD\xE6\x96\x87";
const char16_t kWide[] = u"\u4E2D\u6587";

// Returns the full path of the running binary, or an empty string if the link can't be read.
// readlink writes no terminating zero, so the string is built from the returned length.
std::string selfPath() {
    char buf[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

TEST(Utility, ExePathIsTheProgramFolderWithATrailingSlash) {
    const std::string self = selfPath();
    // The + 1 keeps the slash: "/a/b/prog" gives "/a/b/".
    EXPECT_EQ(CUtility::GetExePath(), self.substr(0, self.rfind('/') + 1));
}

// Prints the name when started through a link by the test below.
TEST(Utility, PrintExeNameForLink) {
    // In a normal run the variable is unset, so this test prints nothing and passes.
    if (std::getenv("BASEKIT_PRINT_EXE_NAME"))
        std::printf("<%s>\n", CUtility::GetExeName().c_str());
}

TEST(Utility, ExeNameIsLowerCaseWithoutExe) {
    EXPECT_EQ(CUtility::GetExeName(), "basekit_tests");

    const std::string folder = CUtility::GetExePath();
    // The process id keeps the link names of test runs going on at the same time apart.
    const std::string id = std::to_string(::getpid());
    const struct {
        std::string file;
        std::string name;
    } cases[] = {
        {"Tool" + id + ".EXE", "tool" + id},
        {"My.Prog" + id, "my.prog" + id},
    };
    for (const auto& c : cases) {
        const std::string link = folder + c.file;
        // A hard link is needed here: started through a symbolic link, /proc/self/exe would give
        // the target's path and the new name would not show. Hard links can't cross file systems,
        // hence the program's own folder.
        ASSERT_EQ(::link(selfPath().c_str(), link.c_str()), 0) << link;
        // The filter limits the child to the printing test, so it does not start further children.
        // Error output is merged in so that a failed start shows up in the message below.
        const std::string cmd =
            "BASEKIT_PRINT_EXE_NAME=1 '" + link + "' --gtest_filter=Utility.PrintExeNameForLink 2>&1";
        FILE* out = ::popen(cmd.c_str(), "r");
        std::string text;
        char buf[256];
        while (out && std::fgets(buf, sizeof buf, out))
            text += buf;
        if (out)
            ::pclose(out);
        ::unlink(link.c_str());
        // The angle brackets make the match exact: a longer name that merely contains the expected
        // one would not pass.
        EXPECT_NE(text.find("<" + c.name + ">"), std::string::npos) << text;
    }
}

TEST(Utility, CodePageConversions) {
    std::u16string wide;
    std::string narrow;

    CUtility::mbc2wc(kGbk, wide);
    EXPECT_EQ(wide, kWide);
    CUtility::mbc2wc("中文", wide);  // a source literal is compiled to code page 936
    EXPECT_EQ(wide, kWide);
    CUtility::wc2mbc(kWide, narrow);
    EXPECT_EQ(narrow, kGbk);
    CUtility::wc2utf(kWide, narrow);
    EXPECT_EQ(narrow, kUtf8);
    CUtility::utf2wc(kUtf8, wide);
    EXPECT_EQ(wide, kWide);
    CUtility::mbc2utf(kGbk, narrow);
    EXPECT_EQ(narrow, kUtf8);
    CUtility::utf2mbc(kUtf8, narrow);
    EXPECT_EQ(narrow, kGbk);

    char buf[16];
    std::memset(buf, 'z', sizeof buf);
    CUtility::utf2sz("a\xE4\xB8\xAD", buf);
    // Compares five bytes, past the terminator: the 'z' after it must have survived, so exactly
    // four bytes were written.
    EXPECT_EQ(std::memcmp(buf, "a\xD6\xD0\0z", 5), 0);

    // A character code page 936 lacks becomes '?'.
    CUtility::utf2mbc(
        "a\xE0\xB8\x81"
        "b",
        narrow);  // U+0E01
    EXPECT_EQ(narrow, "a?b");
}

TEST(Utility, EmptyOrBadTextClearsTheOutput) {
    std::u16string wide;
    std::string narrow;
    // After null and empty come a lead byte without its continuation byte, a three-byte sequence
    // cut after two, and a good start followed by an invalid byte. The last shows that no partial
    // result is kept.
    const char* badUtf8[] = {nullptr, "", "\xC3\x28", "\xE4\xB8", "ok\xFF"};
    for (const char* text : badUtf8) {
        wide = u"old";
        CUtility::utf2wc(text, wide);
        EXPECT_TRUE(wide.empty()) << (text ? text : "null");
        narrow = "old";
        CUtility::utf2mbc(text, narrow);
        EXPECT_TRUE(narrow.empty());
        char buf[4] = "old";
        CUtility::utf2sz(text, buf);
        // Unlike the string outputs, which are cleared, the caller's raw buffer keeps its old text
        // on bad input.
        EXPECT_STREQ(buf, "old");
    }
    const char* badGbk[] = {nullptr, "", "\xD6"};  // a lone lead byte
    for (const char* text : badGbk) {
        wide = u"old";
        CUtility::mbc2wc(text, wide);
        EXPECT_TRUE(wide.empty());
        narrow = "old";
        CUtility::mbc2utf(text, narrow);
        EXPECT_TRUE(narrow.empty());
    }
    // A high surrogate with no low one after it, which is not valid UTF-16.
    const char16_t lone[] = {0xD800, 0};
    for (const char16_t* text : {static_cast<const char16_t*>(nullptr), u"", lone}) {
        narrow = "old";
        CUtility::wc2mbc(text, narrow);
        EXPECT_TRUE(narrow.empty());
        narrow = "old";
        CUtility::wc2utf(text, narrow);
        EXPECT_TRUE(narrow.empty());
    }
}

// Inserted text is not searched again: "aaa" with "a" to "aa" gives six letters rather than
// growing forever, and "aaaa" with "aa" to "a" stops at "aa". An empty search string changes
// nothing.
TEST(Utility, Replace) {
    const struct {
        std::string text, from, to, result;
    } cases[] = {
        {"aaa", "a", "aa", "aaaaaa"}, {"abcabc", "bc", "X", "aXaX"}, {"abab", "ab", "", ""},
        {"xyz", "q", "r", "xyz"},     {"aaaa", "aa", "a", "aa"},     {"", "a", "b", ""},
        {"abc", "", "b", "abc"},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        CUtility::replace(text, c.from, c.to);
        EXPECT_EQ(text, c.result) << c.text << " " << c.from << " " << c.to;
    }
}

TEST(Utility, SplitString) {
    using V = std::vector<std::string>;
    // A separator closes a part, and text after the last one counts only if there is some: "a,,b,"
    // gives three parts, "," gives one empty part and "" gives none.
    const struct {
        std::string text;
        V parts;
    } cases[] = {
        {"a,,b,", {"a", "", "b"}},
        {",a", {"", "a"}},
        {"", {}},
        {",", {""}},
        {"abc", {"abc"}},
        {std::string("a,b\0,c", 6), {"a", "b"}},  // read up to the zero byte
    };
    for (const auto& c : cases) {
        // The existing element must stay in front, as splitString appends to the vector.
        V parts = {"kept"};
        CUtility::splitString(c.text, ',', parts);
        V expected = {"kept"};
        expected.insert(expected.end(), c.parts.begin(), c.parts.end());
        EXPECT_EQ(parts, expected) << c.text;
    }
}

TEST(Utility, DivideStringNeverSplitsADoubleByteCharacter) {
    const std::string ascii = "abcdefghijklmnopqrst";
    const std::string gbk = "\xD6\xD0\xCE\xC4\xD6\xD0";  // three characters
    // The count is in bytes and includes the dots, which appear only when text is cut off: 10 with
    // 3 dots leaves 7 letters. For the double-byte text, 5 with 2 dots leaves 3 bytes; the third
    // would be half a character, so 2 bytes and the dots remain.
    const struct {
        std::string text;
        int start, count, dots;
        std::string result;
    } cases[] = {
        {ascii, 0, 10, 3, "abcdefg..."},
        {ascii, 0, 30, 3, ascii},
        {ascii, 0, 20, 3, ascii},
        {ascii, 15, 10, 3, "pqrst"},
        {ascii, 5, 4, 0, "fghi"},
        {ascii, 0, 2, 3, ".."},  // dots cut to the count
        {ascii, 25, 4, 2, ""},
        {gbk, 0, 5, 2, "\xD6\xD0.."},
        {gbk, 0, 5, 0, "\xD6\xD0\xCE\xC4"},
        {gbk, 0, 6, 2, gbk},
        {"a" + gbk, 0, 2, 0, "a"},
        {"a" + gbk, 0, 4, 1, "a\xD6\xD0."},
        {"a\xD6", 0, 5, 1, "a."},  // a lone lead byte at the end of the text
        {gbk, 2, 2, 1, "."},
        {gbk, 2, 4, 0, "\xCE\xC4\xD6\xD0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CUtility::divideString(c.text, c.start, c.count, c.dots), c.result)
            << c.start << " " << c.count << " " << c.dots;
}

TEST(Utility, IsHexNum) {
    for (char c : std::string("0123456789abcdefABCDEF"))
        EXPECT_TRUE(CUtility::IsHexNum(c)) << c;
    // '/', ':', '@', '`', 'g' and 'G' sit right next to the accepted ranges, and \x80 is negative
    // where char is signed.
    for (char c : std::string("gG/:@`xX \x80"))
        EXPECT_FALSE(CUtility::IsHexNum(c)) << c;
}

TEST(Utility, UrlEncode) {
    // The size includes the terminator. "ab " needs 2 + 3 + 1 = 6 bytes, so with 4 the result is 0
    // and an empty string, while plain "abcdef" is cut to the 3 characters that fit.
    const struct {
        std::string source;
        int size;
        int result;
        std::string target;
    } cases[] = {
        {"a b/c", 64, 7, "a%20b/c"},
        {"-~", 64, 6, "%2D%7E"},
        {"AZaz09:/=._", 64, 11, "AZaz09:/=._"},
        {"\xD6\xD0", 64, 6, "%D6%D0"},
        {std::string("a\0b", 3), 64, 5, "a%00b"},
        {"ab ", 4, 0, ""},  // the escape no longer fits
        {"ab ", 6, 5, "ab%20"},
        {"abcdef", 4, 3, "abc"},
        {"a", 1, 0, ""},
    };
    for (const auto& c : cases) {
        char target[64];
        std::memset(target, 'z', sizeof target);
        EXPECT_EQ(CUtility::urlEncode(c.source.data(), static_cast<int>(c.source.size()), target, c.size),
                  c.result)
            << c.source;
        EXPECT_EQ(std::string(target), c.target) << c.source;
    }
    char target[8] = "old";
    EXPECT_EQ(CUtility::urlEncode(nullptr, 3, target, 8), 0);
    EXPECT_EQ(CUtility::urlEncode("abc", 0, target, 8), 0);
    EXPECT_EQ(CUtility::urlEncode("abc", 3, nullptr, 8), 0);
    EXPECT_EQ(CUtility::urlEncode("abc", 3, target, 0), 0);
    // Refused arguments leave the target untouched, whereas an escape that does not fit empties
    // it.
    EXPECT_STREQ(target, "old");
}

TEST(Utility, UrlDecode) {
    const struct {
        std::string source;
        int size;
        std::string target;
    } cases[] = {
        {"a%20b%2Fc", 64, "a b/c"},
        {"%41%4a%4A", 64, "AJJ"},
        {"abc", 64, "abc"},  // the last byte is decoded too
        {"x%41", 64, "xA"},  // so is an escape at the very end
        {"%", 64, "%"},      // a '%' without two hex digits stays
        {"%4", 64, "%4"},
        {"%zz%4g", 64, "%zz%4g"},
        {"100%", 64, "100%"},
        {"%00x", 64, std::string("\0x", 2)},
        {"%D6%D0", 64, "\xD6\xD0"},
        {"abcdef", 4, "abc"},
        {"%41%42%43", 3, "AB"},
    };
    for (const auto& c : cases) {
        char target[64];
        std::memset(target, 'z', sizeof target);
        const int n = CUtility::urlDecode(c.source.data(), static_cast<int>(c.source.size()), target, c.size);
        // Built from the returned length because a decoded %00 puts a zero byte inside the result.
        // The size limits decoded bytes plus terminator, not the source: "%41%42%43" with 3 gives
        // "AB".
        EXPECT_EQ(std::string(target, static_cast<size_t>(std::max(n, 0))), c.target) << c.source;
        EXPECT_EQ(target[n], '\0');
    }
    char target[8] = "old";
    EXPECT_EQ(CUtility::urlDecode(nullptr, 3, target, 8), 0);
    EXPECT_EQ(CUtility::urlDecode("abc", 0, target, 8), 0);
    EXPECT_EQ(CUtility::urlDecode("abc", 3, target, 0), 0);
    EXPECT_STREQ(target, "old");

    // Encoding then decoding gives every byte back.
    std::string all;
    // Zero is left out because the final comparison reads decoded as a C string. At most 255 * 3 +
    // 1 = 766 bytes are needed, so 1024 is enough.
    for (int i = 1; i < 256; ++i)
        all.push_back(static_cast<char>(i));
    char encoded[1024], decoded[1024];
    const int n = CUtility::urlEncode(all.data(), static_cast<int>(all.size()), encoded, 1024);
    ASSERT_GT(n, 0);
    EXPECT_EQ(CUtility::urlDecode(encoded, n, decoded, 1024), 255);
    EXPECT_EQ(std::string(decoded), all);
}

TEST(Utility, FileListFromDir) {
    char tmpl[] = "/tmp/basekit_list_XXXXXX";
    // mkdtemp replaces the X's in place, so the template must be a writable array and is copied to
    // dir only afterwards.
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl;
    for (const char* name : {"a.txt", "b.TXT", "c.log", "d.txt.bak"})
        std::ofstream(dir + "/" + name) << "x";
    ASSERT_EQ(::mkdir((dir + "/sub.txt").c_str(), 0700), 0);

    std::vector<std::string> names = {"kept"};
    CUtility::GetFileListFromDir(dir, "*.txt", names);
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "kept");
    // The listing order is not relied on. "kept" is left out of the sort, as "a.txt" would
    // otherwise move before it.
    std::sort(names.begin() + 1, names.end());
    // Matching is case-sensitive and covers the whole name, which drops b.TXT and d.txt.bak; a
    // directory with a fitting name is listed too.
    EXPECT_EQ(names, (std::vector<std::string>{"kept", "a.txt", "sub.txt"}));

    names.clear();
    CUtility::GetFileListFromDir(dir, "*", names);
    EXPECT_EQ(names.size(), 5u);  // no "." or ".."

    names.clear();
    CUtility::GetFileListFromDir(dir + "/missing", "*", names);
    EXPECT_TRUE(names.empty());

    // rmdir removes only empty directories, so the files go first.
    for (const char* name : {"a.txt", "b.TXT", "c.log", "d.txt.bak"})
        std::remove((dir + "/" + name).c_str());
    ::rmdir((dir + "/sub.txt").c_str());
    ::rmdir(dir.c_str());
}

}  // namespace
