/*
 * Loads the built helper library by name and runs its export against archives made on the spot
 * with libarchive's own writer. Each test gets a fresh temporary folder as its root, which holds
 * both the archives and the unpacked output and is removed afterwards. The export is reached
 * through unpack(), or directly where the argument array itself is malformed. Results are judged
 * by the returned code and by what is or isn't on disk.
 */
#include "Archkit.h"

#include "platform/Library.h"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Entry {
    // The defaults let a plain file be written as {name, body}. A hard link keeps type AE_IFREG
    // and is told apart by hardLink alone.
    Entry(std::string name, std::string body, mode_t type = AE_IFREG, std::string link = std::string(),
          bool hardLink = false)
        : name(std::move(name)), body(std::move(body)), type(type), link(std::move(link)), hardLink(hardLink) {}
    std::string name;
    std::string body;  // a regular file's bytes
    mode_t type;
    std::string link;  // the target of a symbolic or hard link
    bool hardLink;
};

// Writes the entries as an archive of `format` (ARCHIVE_FORMAT_7ZIP, ...).
void writeArchive(const std::string& path, int format, const std::vector<Entry>& entries) {
    archive* a = archive_write_new();
    // A failed ASSERT leaves only this function, so the calling test is marked as failed but runs
    // on with an incomplete archive.
    ASSERT_EQ(archive_write_set_format(a, format), ARCHIVE_OK) << archive_error_string(a);
    ASSERT_EQ(archive_write_open_filename(a, path.c_str()), ARCHIVE_OK);
    for (const Entry& e : entries) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, e.name.c_str());
        if (e.hardLink) {
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_hardlink(entry, e.link.c_str());
        } else {
            archive_entry_set_filetype(entry, e.type);
            if (e.type == AE_IFLNK)
                archive_entry_set_symlink(entry, e.link.c_str());
        }
        archive_entry_set_perm(entry, e.type == AE_IFDIR ? 0755 : 0644);
        // The size goes into the header, ahead of the data, so it has to match the body written
        // below; folders and links carry none.
        archive_entry_set_size(entry,
                               e.type == AE_IFREG && !e.hardLink ? static_cast<la_int64_t>(e.body.size()) : 0);
        ASSERT_EQ(archive_write_header(a, entry), ARCHIVE_OK) << e.name << ": " << archive_error_string(a);
        if (!e.body.empty())
            archive_write_data(a, e.body.data(), e.body.size());
        archive_entry_free(entry);
    }
    archive_write_close(a);
    archive_write_free(a);
}

// A missing file reads as an empty string, so comparing with non-empty text also proves the file
// is there. For an empty file use exists().
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Uses lstat, so a link counts as existing even when its target does not.
bool exists(const std::string& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

class ArchkitTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/archkit_test.XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root = pattern;
        ASSERT_TRUE(library.open(kArchkitLibraryName)) << library.error();
        deco = library.function<ArchkitFileDecoFn>(kArchkitFileDecoName);
        ASSERT_NE(deco, nullptr);
    }
    void TearDown() override { std::system(("rm -rf '" + root + "'").c_str()); }

    int unpack(const std::string& archivePath, const std::string& folder, const char* command = "x") {
        const char* argv[] = {command, archivePath.c_str(), folder.c_str()};
        return deco(3, argv);
    }

    std::string root;
    plat::Library library;
    ArchkitFileDecoFn deco = nullptr;
};

TEST_F(ArchkitTest, UnpacksFoldersAndFilesOfSevenZipAndOtherFormats) {
    // "deep/er" has no folder entry of its own, so unpacking must create it; 100000 bytes is more
    // than one 64 KiB read block.
    const std::vector<Entry> entries = {
        {"doc.json", "{\"a\":1}"},
        {"atlas", "", AE_IFDIR},
        {"atlas/a.plist", "<plist/>"},
        {"deep/er/b.png", std::string(100000, 'x')},
        {"empty.txt", ""},
    };
    for (int format : {ARCHIVE_FORMAT_7ZIP, ARCHIVE_FORMAT_ZIP, ARCHIVE_FORMAT_TAR_PAX_RESTRICTED}) {
        const std::string archive = root + "/p" + std::to_string(format);
        const std::string folder = archive + "_out";
        writeArchive(archive, format, entries);
        ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
        EXPECT_EQ(unpack(archive, folder), kArchkitOk) << format;
        EXPECT_EQ(readFile(folder + "/doc.json"), "{\"a\":1}") << format;
        EXPECT_EQ(readFile(folder + "/atlas/a.plist"), "<plist/>") << format;
        EXPECT_EQ(readFile(folder + "/deep/er/b.png"), std::string(100000, 'x')) << format;
        EXPECT_TRUE(exists(folder + "/empty.txt")) << format;
    }
}

TEST_F(ArchkitTest, WritesNothingOutsideItsFolder) {
    // Two levels below root, so that names climbing out land where the test can look:
    // "../escaped.txt" would be root/pkg/escaped.txt, and "a/../../escaped2.txt" would be
    // root/pkg/escaped2.txt.
    const std::string folder = root + "/pkg/inner";
    ASSERT_EQ(::mkdir((root + "/pkg").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    Entry symlinkToOutside{"link", "", AE_IFLNK, root};
    Entry hardLink{"hard", "", AE_IFREG, "/etc/hostname", true};
    writeArchive(root + "/bad.tar", ARCHIVE_FORMAT_TAR_PAX_RESTRICTED,
                 {{"../escaped.txt", "x"},
                  {"a/../../escaped2.txt", "x"},
                  {root + "/absolute.txt", "x"},
                  {"..\\escaped3.txt", "x"},
                  symlinkToOutside,
                  {"link/through.txt", "x"},
                  hardLink,
                  {"fifo", "", AE_IFIFO},
                  {"good.txt", "kept"}});
    // good.txt comes last in the list, so finding it shows that refusals don't end the run,
    // although the result still reports them.
    EXPECT_EQ(unpack(root + "/bad.tar", folder), kArchkitEntryRefused);
    EXPECT_EQ(readFile(folder + "/good.txt"), "kept");
    for (const char* name : {"/pkg/escaped.txt", "/escaped2.txt", "/pkg/escaped2.txt", "/absolute.txt",
                             "/pkg/escaped3.txt", "/through.txt", "/pkg/inner/hard", "/pkg/inner/fifo"})
        EXPECT_FALSE(exists(root + name)) << name;
    // The link entry is left out; the file after it lands in a folder of that name.
    struct stat info;
    ASSERT_EQ(::lstat((folder + "/link").c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));

    // A link left in the folder by someone else is not written through.
    ASSERT_EQ(::symlink(root.c_str(), (folder + "/old").c_str()), 0);
    // Both entries meet the link: the file at its first step, the folder entry at its last.
    writeArchive(root + "/through.7z", ARCHIVE_FORMAT_7ZIP, {{"old/written.txt", "x"}, {"old", "", AE_IFDIR}});
    EXPECT_EQ(unpack(root + "/through.7z", folder), kArchkitEntryRefused);
    EXPECT_FALSE(exists(root + "/written.txt"));
}

TEST_F(ArchkitTest, RefusesOtherCommandsAndUnreadableArchives) {
    writeArchive(root + "/ok.7z", ARCHIVE_FORMAT_7ZIP, {{"a.txt", "a"}});
    // The archive is a good one, so only the command can cause this result.
    EXPECT_EQ(unpack(root + "/ok.7z", root, "e"), kArchkitBadCommand);
    const char* two[] = {"x", "a"};
    EXPECT_EQ(deco(2, two), kArchkitBadCommand);
    EXPECT_EQ(deco(3, nullptr), kArchkitBadCommand);
    EXPECT_EQ(unpack(root + "/missing.7z", root), kArchkitCannotOpen);
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before unpack reads it.
    std::ofstream(root + "/garbage.7z") << "not an archive at all";
    EXPECT_EQ(unpack(root + "/garbage.7z", root), kArchkitCannotOpen);

    // A damaged archive: its body cut short.
    const std::string whole = readFile(root + "/ok.7z");
    writeArchive(root + "/big.7z", ARCHIVE_FORMAT_7ZIP, {{"big.bin", std::string(200000, 'q') + whole}});
    const std::string big = readFile(root + "/big.7z");
    // A 7z file keeps its index of entries at the end, so the first half lacks it. The check below
    // asks for some failure code, not a particular one.
    std::ofstream(root + "/cut.7z", std::ios::binary) << big.substr(0, big.size() / 2);
    ASSERT_EQ(::mkdir((root + "/cut").c_str(), 0755), 0);
    EXPECT_NE(unpack(root + "/cut.7z", root + "/cut"), kArchkitOk);
    EXPECT_FALSE(exists(root + "/missing"));
}

}  // namespace
