// The ZIP extractor on archives made with minizip in temporary folders.
#include "Support.h"
#include "net/Unzipper.h"

#include <unzip.h>

#include <sys/stat.h>

using namespace uplift_test;

namespace {

int extract(const std::string& zip, const std::string& folder, std::vector<std::string>* files) {
    CUnzipper unzipper;
    return unzipper.extractAll(zip.c_str(), folder.empty() ? nullptr : folder.c_str(), files);
}

}  // namespace

TEST(Unzipper, SubFoldersUnpackUnderTheirTemporaryNamesAndOnlyFilesAreListed) {
    TempFolder dir;
    makeZip(dir / "p.zip", {{"top.txt", "top"},
                            {"sub/", "", true},
                            {"sub/deeper/", "", true},
                            {"sub/deeper/leaf.bin", std::string("\0\1\2", 3)},
                            {"other\\win.txt", "backslashes"},
                            {"sub/empty.txt", ""}});
    std::vector<std::string> files;
    ASSERT_EQ(extract(dir / "p.zip", dir / "out", &files), 0);
    const std::string out = dir / "out/";
    EXPECT_EQ(files, (std::vector<std::string>{out + "top.txt", out + "sub/deeper/leaf.bin", out + "other/win.txt",
                                               out + "sub/empty.txt"}));
    EXPECT_EQ(readFile(out + "top.txt.tmp"), "top");
    EXPECT_EQ(readFile(out + "sub/deeper/leaf.bin.tmp"), std::string("\0\1\2", 3));
    EXPECT_EQ(readFile(out + "other/win.txt.tmp"), "backslashes");
    EXPECT_TRUE(fs::is_regular_file(out + "sub/empty.txt.tmp"));
    EXPECT_FALSE(fs::exists(out + "top.txt"));
    EXPECT_EQ(snapshot(out).size(), 7u);  // 4 files, 3 folders (sub, sub/deeper, other)
}

TEST(Unzipper, WithoutATargetFolderTheArchiveUnpacksBesideItselfUnderItsName) {
    TempFolder dir;
    makeZip(dir / "x/a.zip", {{"f.txt", "in a"}});
    std::vector<std::string> files;
    ASSERT_EQ(extract(dir / "x/a.zip", "", &files), 0);
    EXPECT_EQ(files, std::vector<std::string>{dir / "x/a/f.txt"});
    EXPECT_EQ(readFile(dir / "x/a/f.txt.tmp"), "in a");

    // A relative archive path is taken from the working folder.
    const fs::path before = fs::current_path();
    fs::current_path(dir / "x");
    files.clear();
    EXPECT_EQ(extract("a.zip", "", &files), 0);
    fs::current_path(before);
    EXPECT_EQ(files, std::vector<std::string>{dir / "x/a/f.txt"});
}

TEST(Unzipper, AReadOnlyTemporaryFileIsOverwritten) {
    TempFolder dir;
    makeZip(dir / "p.zip", {{"f.txt", "new"}});
    writeFile(dir / "out/f.txt.tmp", "old and longer");
    ::chmod((dir / "out/f.txt.tmp").c_str(), 0444);
    ASSERT_EQ(extract(dir / "p.zip", dir / "out", nullptr), 0);
    EXPECT_EQ(readFile(dir / "out/f.txt.tmp"), "new");
}

TEST(Unzipper, FilesCarryTheEntryTimeAndUnixPermissions) {
    TempFolder dir;
    // 1999-12-31 23:59:58 local time; 2044-01-02 03:04:06.
    const uint32_t late = ((1999u - 1980u) << 25) | (12u << 21) | (31u << 16) | (23u << 11) | (59u << 5) | 29u;
    const uint32_t far = ((2044u - 1980u) << 25) | (1u << 21) | (2u << 16) | (3u << 11) | (4u << 5) | 3u;
    makeZip(dir / "p.zip", {{"a", "a", false, 0, late},
                            {"tool", "#!/bin/sh\n", false, 0755, far},
                            {"ro", "r", false, 0444},
                            {"plain", "p"}});
    ASSERT_EQ(extract(dir / "p.zip", dir / "out", nullptr), 0);
    auto modified = [&](const char* name) {
        struct stat st {};
        EXPECT_EQ(::stat((dir / "out/" + name + ".tmp").c_str(), &st), 0) << name;
        return st;
    };
    struct tm t1 {};
    t1.tm_year = 99, t1.tm_mon = 11, t1.tm_mday = 31, t1.tm_hour = 23, t1.tm_min = 59, t1.tm_sec = 58,
    t1.tm_isdst = -1;
    struct tm t2 {};
    t2.tm_year = 144, t2.tm_mon = 0, t2.tm_mday = 2, t2.tm_hour = 3, t2.tm_min = 4, t2.tm_sec = 6,
    t2.tm_isdst = -1;
    EXPECT_EQ(modified("a").st_mtime, mktime(&t1));
    EXPECT_EQ(modified("tool").st_mtime, mktime(&t2));
    EXPECT_EQ(modified("tool").st_mode & 0777, 0755u);
    EXPECT_EQ(modified("ro").st_mode & 0777, 0444u);
    // Without Unix bits the file is made as any new file.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(modified("plain").st_mode & 0777, 0666u & ~mask);
}

TEST(Unzipper, ArchivesThatCannotBeUnpacked) {
    TempFolder dir;
    makeZip(dir / "empty.zip", {});
    writeFile(dir / "junk.zip", "not an archive at all");
    writeFile(dir / "blocker", "a file where the folder should be");
    makeZip(dir / "p.zip", {{"f", "x"}});
    EXPECT_EQ(extract(dir / "empty.zip", dir / "out", nullptr), kUnzipNoEntries);
    EXPECT_EQ(extract(dir / "missing.zip", dir / "out", nullptr), kUnzipCannotOpen);
    EXPECT_EQ(extract(dir / "junk.zip", dir / "out", nullptr), kUnzipCannotOpen);
    EXPECT_EQ(extract(dir / "p.zip", dir / "blocker", nullptr), kUnzipNoEntries);
    EXPECT_EQ(extract("", dir / "out", nullptr), 0);
    EXPECT_EQ(CUnzipper().extractAll(nullptr, nullptr, nullptr), 0);
}

TEST(Unzipper, NamesThatWouldLeaveTheFolderAreRefusedBeforeAnythingIsWritten) {
    struct Case {
        const char* name;
        bool folder;
        int result;
    } cases[] = {
        {"/etc/evil", false, kUnzipFileFolder},
        {"\\evil", false, kUnzipFileFolder},
        {"../evil", false, kUnzipFileFolder},
        {"a/../../evil", false, kUnzipFileFolder},
        {"a\\..\\..\\evil", false, kUnzipFileFolder},
        {"C:evil", false, kUnzipFileFolder},
        {"c:/evil", false, kUnzipFileFolder},
        {"..", false, kUnzipFileFolder},
        {"../up/", true, kUnzipFolderEntry},
        {"/abs/", true, kUnzipFolderEntry},
        {"a/..", true, kUnzipFolderEntry},
        {"ok/..name", false, 0},
        {"ok/name..", false, 0},
        {"...", false, 0},
    };
    for (const Case& c : cases) {
        TempFolder dir;
        makeZip(dir / "p.zip", {{"first", "1"}, {c.name, "x", c.folder}, {"last", "2"}});
        std::vector<std::string> files;
        EXPECT_EQ(extract(dir / "p.zip", dir / "a/b/out", &files), c.result) << c.name;
        // Nothing outside the output folder, whatever happened.
        auto all = snapshot(dir.path(), {"p.zip", "a/b/out"});
        EXPECT_EQ(all.size(), 2u) << c.name;  // the folders a and a/b
        if (c.result != 0) {
            EXPECT_EQ(files, std::vector<std::string>{dir / "a/b/out/first"}) << c.name;
        }
    }
    EXPECT_FALSE(CUnzipper::isContainedName(std::string("a\0b", 3)));
    EXPECT_FALSE(CUnzipper::isContainedName(""));
}

TEST(Unzipper, LongNamesAreReadWhole) {
    TempFolder dir;
    std::string name;
    for (int i = 0; i < 6; ++i)
        name += std::string(60, static_cast<char>('a' + i)) + "/";
    name += std::string(200, 'z') + ".txt";
    ASSERT_GT(name.size(), 260u);
    makeZip(dir / "p.zip", {{name, "long"}});
    std::vector<std::string> files;
    ASSERT_EQ(extract(dir / "p.zip", dir / "out", &files), 0);
    EXPECT_EQ(files, std::vector<std::string>{dir / "out/" + name});
    EXPECT_EQ(readFile(dir / "out/" + name + ".tmp"), "long");
}

TEST(Unzipper, ADamagedCrcIsAReadError) {
    TempFolder dir;
    const std::string data = "the stored bytes of this entry, checked by their CRC";
    makeZip(dir / "p.zip", {{"good", "fine"}, {"bad", data, false, 0, 0, true}, {"after", "never"}});
    std::string bytes = readFile(dir / "p.zip");
    const size_t at = bytes.find(data);
    ASSERT_NE(at, std::string::npos);
    bytes[at + 4] ^= 0x20;
    writeFile(dir / "p.zip", bytes);
    std::vector<std::string> files;
    EXPECT_EQ(extract(dir / "p.zip", dir / "out", &files), UNZ_CRCERROR);
    EXPECT_EQ(files, (std::vector<std::string>{dir / "out/good", dir / "out/bad"}));
    EXPECT_EQ(readFile(dir / "out/good.tmp"), "fine");
    EXPECT_FALSE(fs::exists(dir / "out/after.tmp"));
}
