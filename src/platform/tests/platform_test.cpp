#include "platform/CodePage.h"
#include "platform/FileName.h"
#include "platform/Library.h"
#include "platform/Path.h"
#include "platform/Process.h"
#include "platform/Sync.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(CodePage, Cp936RoundTripsThroughUtf16) {
    // U+4E2D U+6587 ("zhongwen") is D6 D0 CE C4 in code page 936.
    const char gbk[] = "\xD6\xD0\xCE\xC4";
    std::u16string wide;
    ASSERT_TRUE(plat::toUtf16(gbk, 4, plat::CodePage::Cp936, wide));
    EXPECT_EQ(wide, u"\u4E2D\u6587");
    std::string back;
    ASSERT_TRUE(plat::fromUtf16(wide.data(), wide.size(), plat::CodePage::Cp936, back));
    EXPECT_EQ(back, gbk);
    std::string utf8;
    ASSERT_TRUE(plat::fromUtf16(wide.data(), wide.size(), plat::CodePage::Utf8, utf8));
    EXPECT_EQ(utf8, "\xE4\xB8\xAD\xE6\x96\x87");
}

TEST(CodePage, BadInputFailsAndMissingCharactersBecomeQuestionMarks) {
    std::u16string wide = u"x";
    EXPECT_FALSE(plat::toUtf16("\xC3\x28", 2, plat::CodePage::Utf8, wide));
    EXPECT_TRUE(wide.empty());
    const char16_t lone[] = {0xD800, 0};
    std::string out = "x";
    EXPECT_FALSE(plat::fromUtf16(lone, 1, plat::CodePage::Utf8, out));
    EXPECT_TRUE(out.empty());
    // U+0E01 (Thai) has no code page 936 form.
    const char16_t thai[] = {u'a', 0x0E01, u'b'};
    ASSERT_TRUE(plat::fromUtf16(thai, 3, plat::CodePage::Cp936, out));
    EXPECT_EQ(out, "a?b");
}

// The converters are kept per thread: a failed text leaves nothing behind for
// the next, and threads converting at once get what one alone gets.
TEST(CodePage, KeptConvertersGiveTheSameResultsAfterFailuresAndOnEveryThread) {
    using plat::CodePage;
    struct Case {
        const char* what;
        bool toWide;
        std::string narrow;   // the input of toUtf16, the expected output of fromUtf16
        std::u16string wide;  // the other way round
        CodePage cp;
        bool ok;
    } cases[] = {
        {"cp936 to utf-16", true, "\xD6\xD0\xCE\xC4", u"\u4E2D\u6587", CodePage::Cp936, true},
        {"cut cp936", true, "\xD6\xD0\xCE", u"", CodePage::Cp936, false},
        {"bad utf-8", true, "\xC3\x28", u"", CodePage::Utf8, false},
        {"utf-8 to utf-16", true, "a\xE4\xB8\xAD", u"a\u4E2D", CodePage::Utf8, true},
        {"lone surrogate", false, "", std::u16string(1, char16_t(0xD800)), CodePage::Utf8, false},
        {"missing in cp936", false, "a?b", u"a\u0E01b", CodePage::Cp936, true},
        {"utf-16 to utf-8", false,
         "a\xE0\xB8\x81"
         "b",
         u"a\u0E01b", CodePage::Utf8, true},
        {"long text", false,
         [] {
             std::string s;
             for (int i = 0; i < 3000; ++i)
                 s += "\xE4\xB8\xAD";
             return s;
         }(),
         std::u16string(3000, u'\u4E2D'), CodePage::Utf8, true},
    };
    auto runAll = [&](int rounds, std::vector<std::string>& failures) {
        for (int round = 0; round < rounds; ++round)
            for (const Case& c : cases) {
                bool same;
                if (c.toWide) {
                    std::u16string w = u"x";
                    same = plat::toUtf16(c.narrow.data(), c.narrow.size(), c.cp, w) == c.ok && w == c.wide;
                } else {
                    std::string n = "x";
                    same = plat::fromUtf16(c.wide.data(), c.wide.size(), c.cp, n) == c.ok && n == c.narrow;
                }
                if (!same)
                    failures.push_back(c.what);
            }
    };
    std::vector<std::string> here;
    runAll(3, here);
    EXPECT_TRUE(here.empty()) << here.front();
    std::vector<std::string> there[4];
    std::vector<std::thread> threads;
    for (auto& f : there)
        threads.emplace_back([&runAll, &f] { runAll(200, f); });
    for (auto& t : threads)
        t.join();
    for (const auto& f : there)
        EXPECT_TRUE(f.empty()) << f.front();
}

TEST(CodePage, SourceLiteralsAreCompiledToCp936) {
#if defined(__GNUC__) && !defined(__clang__)
    EXPECT_STREQ("中文", "\xD6\xD0\xCE\xC4");
#else
    GTEST_SKIP() << "only GCC recodes literals";
#endif
}

TEST(Event, AutoResetReleasesOneWaitAndManualStaysSet) {
    plat::Event autoEv(false, true);
    EXPECT_TRUE(autoEv.wait(0));
    EXPECT_FALSE(autoEv.wait(0));
    plat::Event manual(true, false);
    EXPECT_FALSE(manual.wait(1));
    std::thread t([&] { manual.set(); });
    EXPECT_TRUE(manual.wait());
    t.join();
    EXPECT_TRUE(manual.wait(0));
    manual.reset();
    EXPECT_FALSE(manual.isSet());
}

TEST(Path, ExePathAndListing) {
    std::string exe = plat::exePath();
    ASSERT_FALSE(exe.empty());
    std::string dir = exe.substr(0, exe.find_last_of('/'));
    std::string name = exe.substr(exe.find_last_of('/') + 1);
    std::vector<std::string> names;
    plat::listFolder(dir, name, names);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0], name);
    plat::listFolder(dir + "/no-such-folder", "*", names);
    EXPECT_EQ(names.size(), 1u);
    EXPECT_EQ(plat::toNativePath("a\\b\\c"), "a/b/c");
}

// A program whose file is replaced while it runs (an update, or the
// journal that rolls it back) still gives its own path, not the name the
// system gives a replaced file. The test runs a copy of itself that
// replaces its own file and writes what exePath says.
TEST(Path, ExePathSurvivesTheProgramsFileBeingReplaced) {
    if (const char* out = std::getenv("PLATFORM_REPLACED_EXE_OUT")) {
        const std::string self = plat::exePath();
        const std::string fresh = self + ".new";
        std::FILE* f = std::fopen(fresh.c_str(), "w");
        const bool replaced = f && std::fclose(f) == 0 && std::rename(fresh.c_str(), self.c_str()) == 0;
        std::FILE* o = std::fopen(out, "w");
        if (o) {
            std::fputs(replaced ? plat::exePath().c_str() : "not replaced", o);
            std::fclose(o);
        }
        std::_Exit(0);
    }
    char folder[] = "/tmp/platexeXXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::string copy = std::string(folder) + "/lumeno";
    const std::string out = std::string(folder) + "/said";
    std::string bytes;
    ASSERT_TRUE(plat::readWholeFile(plat::exePath(), bytes));
    std::FILE* f = std::fopen(copy.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    std::fclose(f);
    ::chmod(copy.c_str(), 0755);
    const int pid = plat::startProcess({"/usr/bin/env", "PLATFORM_REPLACED_EXE_OUT=" + out, copy,
                                        "--gtest_filter=Path.ExePathSurvivesTheProgramsFileBeingReplaced"});
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(plat::waitProcess(pid));
    std::string said;
    EXPECT_TRUE(plat::readWholeFile(out, said));
    EXPECT_EQ(said, copy);
    for (const std::string& p : {copy, out})
        ::unlink(p.c_str());
    ::rmdir(folder);
}

// Names made from texts are UTF-8 on disk and read back as the program's
// code page; a name written earlier in the code page stays as it is and is
// still found.
TEST(FileName, TextsBecomeUtf8NamesAndOldCodePageNamesAreStillFound) {
    // "=●=" and U+4E2D U+6587: A1 F1 and D6 D0 CE C4 in code page 936.
    const std::string text = "1=\xA1\xF1=\xD6\xD0\xCE\xC4.mp3";
    const std::string utf8 = "1=\xE2\x97\x8F=\xE4\xB8\xAD\xE6\x96\x87.mp3";
    struct Case {
        const char* what;
        std::string text, disk;
    } cases[] = {
        {"code page text", text, utf8},
        {"plain ASCII", "Song=1.mp3", "Song=1.mp3"},
        {"not code page 936", "a\xFF", "a\xFF"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::diskName(c.text), c.disk) << c.what;
    EXPECT_EQ(plat::textOfDiskName(utf8), text);
    EXPECT_EQ(plat::textOfDiskName(text), text) << "a name an earlier version wrote in the code page";
    EXPECT_EQ(plat::textOfDiskName("Song=1.mp3"), "Song=1.mp3");

    char folder[] = "/tmp/platnameXXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::string in = std::string(folder) + "/";
    EXPECT_EQ(plat::pathOfText(folder, text), in + utf8) << "neither there: the new name";
    std::fclose(std::fopen((in + text).c_str(), "w"));
    EXPECT_EQ(plat::pathOfText(folder, text), in + text) << "only the old name there";
    std::fclose(std::fopen((in + utf8).c_str(), "w"));
    EXPECT_EQ(plat::pathOfText(in, text), in + utf8) << "both there";
    // Wide paths, as the player's interfaces take them, come back to the
    // file on disk under either name.
    EXPECT_EQ(plat::widePath(in + utf8), plat::widePath(in + text)) << "the same name either way";
    EXPECT_EQ(plat::diskPath(plat::widePath(in + utf8)), in + utf8);
    ::unlink((in + utf8).c_str());
    EXPECT_EQ(plat::diskPath(plat::widePath(in + text)), in + text) << "only the old name there";
    ::unlink((in + text).c_str());
    EXPECT_EQ(plat::diskPath(plat::widePath(in + text)), in + utf8) << "neither there";
    ::rmdir(folder);
}

// A parser's text has the line ends TinyXML's file loader makes and zero
// bytes behind it, so that a lead byte at the very end still meets a zero.
TEST(Path, ParserTextEndsLinesWithNewlinesAndIsZeroPadded) {
    const std::string text = plat::parserText("a\r\nb\rc\n\xE4");
    ASSERT_GE(text.size(), 7u + 8u);
    EXPECT_EQ(text.substr(0, 7), "a\nb\nc\n\xE4");
    EXPECT_EQ(text.substr(7).find_first_not_of('\0'), std::string::npos);
    std::string out = "x";
    EXPECT_FALSE(plat::readParserText("/no-such-folder/file.xml", out));
    EXPECT_TRUE(out.empty());
}

TEST(Library, MissingLibraryReportsError) {
    plat::Library lib;
    EXPECT_FALSE(lib.open("NoSuchLibrary"));
    EXPECT_FALSE(lib.error().empty());
    EXPECT_EQ(lib.symbol("x"), nullptr);
    EXPECT_TRUE(lib.open("libc.so.6", "/lib/x86_64-linux-gnu"));
    EXPECT_NE(lib.symbol("strlen"), nullptr);
}

}  // namespace
