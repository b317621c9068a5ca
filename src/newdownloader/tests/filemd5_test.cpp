/*
 * Checks the MD5 helpers against known digests and against one another. Files are written into a
 * temporary folder and digested by getFileMD5; FileDigest gets the same bytes in pieces and must
 * agree with it, and md5OfStream is held to the raw sixteen bytes instead of hexadecimal text. An
 * empty string stands for a path that can't be read, and digesting must leave the C and C++
 * locales as they were.
 */
#include "Fixture.h"
#include "newdownloader/FileMD5.h"

#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <sstream>

namespace {

TEST(FileMD5, DigestsOfFiles) {
    dltest::TempFolder dir;
    const struct {
        const char* name;
        std::string bytes;
        const char* md5;
    } cases[] = {
        {"empty", "", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "abc", "900150983cd24fb0d6963f7d28e17f72"},
        // Exactly one block of 4096, then one more (empty) read.
        {"4096 a", std::string(4096, 'a'), "21a199c53f422a380e20b162fb6ebe9c"},
        {"4097 a", std::string(4097, 'a'), "8cfc1a0bd8cd76599e76e5e721c6e62e"},
        {"1000000 a", std::string(1000000, 'a'), "7707d6ae4e027c70eea2a935c2296f21"},
    };
    for (const auto& c : cases) {
        const std::string path = dir / c.name;
        dltest::writeFile(path, c.bytes);
        EXPECT_EQ(getFileMD5(path), c.md5) << c.name;
    }
}

TEST(FileMD5, APieceByPieceDigestIsTheFilesDigest) {
    dltest::TempFolder dir;
    const std::string bytes = dltest::pattern(70000, 7) + "tail";
    const std::string path = dir / "f";
    dltest::writeFile(path, bytes);
    for (size_t piece : {size_t(1), size_t(63), size_t(64), size_t(65536), bytes.size()}) {
        FileDigest d;
        // The last piece is cut to what remains: 70004 bytes in pieces of 63 make 1111 full pieces
        // and one of 11.
        for (size_t at = 0; at < bytes.size(); at += piece)
            d.feed(bytes.data() + at, std::min(piece, bytes.size() - at));
        EXPECT_EQ(d.hex(), getFileMD5(path)) << "pieces of " << piece;
    }
    EXPECT_EQ(FileDigest().hex(), "d41d8cd98f00b204e9800998ecf8427e");
}

// Failure is an empty string, so it can't be confused with an empty file, whose digest has 32
// digits. A folder counts as unreadable too.
TEST(FileMD5, UnreadablePathsGiveNoDigest) {
    dltest::TempFolder dir;
    EXPECT_EQ(getFileMD5(dir / "missing"), "");
    EXPECT_EQ(getFileMD5(dir.path), "");
    EXPECT_EQ(getFileMD5(""), "");
}

TEST(FileMD5, StreamDigestIsTheSixteenBytes) {
    std::istringstream in("abc");
    EXPECT_EQ(md5OfStream(in),
              std::string("\x90\x01\x50\x98\x3c\xd2\x4f\xb0\xd6\x96\x3f\x7d\x28\xe1\x7f\x72", 16));
}

TEST(FileMD5, ProcessLocaleIsLeftAlone) {
    dltest::TempFolder dir;
    dltest::writeFile(dir / "f", "abc");
    const std::string before = std::locale().name();
    // A null locale only queries. The result is copied because a later setlocale call may
    // overwrite the returned text.
    const std::string cBefore = setlocale(LC_ALL, nullptr);
    EXPECT_FALSE(getFileMD5(dir / "f").empty());
    EXPECT_EQ(std::locale().name(), before);
    EXPECT_EQ(setlocale(LC_ALL, nullptr), cBefore);
}

}  // namespace
