// The media descriptor, its decoding and the path functions.
#include "common/FrameMedia.h"
#include "startup_support.h"

#include <gtest/gtest.h>

using namespace startup_test;

namespace {

// Widens byte by byte, each byte becoming one UTF-16 unit. That is right for ASCII only, so
// expectations with other characters are written as u"" literals.
std::u16string w(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// Two digits make one byte. In "3C4DZZ2F3E" the pairs 3C and 4D give "<M", then the Z ends the
// decoding and the valid digits after it are not used.
TEST(MediaDog, DecodesHexTextToTheFirstOtherCharacter) {
    struct Case {
        const char* hex;
        const char* text;
    } cases[] = {
        {"3C4D2F3E", "<M/>"},
        {"3c4d2f3e", "<M/>"},
        {"3C4d2F3e\r\n", "<M/>"},  // a closing line end
        {"3C4D2F3E3", "<M/>"},     // one digit left over
        {"3C4D003E", "<M"},        // the text ends at a zero byte
        {"3C4DZZ2F3E", "<M"},      // stops at a character that is no digit
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decodeMediaDog(c.hex), c.text) << c.hex;
}

TEST(MediaDog, FillsFoldersAndFilesFromEitherCase) {
    // The same descriptor is written once with upper-case and once with lower-case digits and must
    // give the same folders.
    for (bool upper : {true, false}) {
        InstallTree tree(false);
        std::string xml =
            "<?xml version=\"1.0\"?>\n<Media><File><FileCfgOgrePlugin ReleaseName=\"rel.cfg\"/>"
            "<FileCfgConfig Name=\"config.xml\"/><FileUpdateConfig Name=\"upd.xml\"/></File>"
            "<Dir><DirConfig Path=\"Config\"/><DirUserLog Path=\"UserData\\log\"/>"
            "<DirRoomIcon Path=\"../Beside/icons\"/><DirUserSong Path=\"./a/../songs\"/>"
            "<DirUserIcon/></Dir></Media>\n";
        writeFile(tree.media + "/Media.dog", hexOf(xml, upper) + "\n");
        CFrameMedia media(tree.programWide());
        EXPECT_EQ(media.ProgramFolder, w(tree.program));
        EXPECT_EQ(media.MediaRoot, w(tree.media));
        EXPECT_EQ(media.DirConfig, w(tree.media + "/Config"));
        EXPECT_EQ(media.DirUserLog, w(tree.media + "/UserData/log"));
        // Paths start at the media folder, so ".." leads to its parent, root/Media.
        EXPECT_EQ(media.DirRoomIcon, w(tree.root + "/Media/Beside/icons"));
        // The "." and the pair "a/.." drop out, though no folder "a" need exist.
        EXPECT_EQ(media.DirUserSong, w(tree.media + "/songs"));
        EXPECT_TRUE(media.DirUserIcon.empty());   // element without Path
        EXPECT_TRUE(media.DirUserPhoto.empty());  // no element
        // File entries stay bare names with no folder put before them. ReleaseName fills this one
        // and leaves the debug name empty.
        EXPECT_EQ(media.FileCfgOgrePlugin, u"rel.cfg");
        EXPECT_TRUE(media.FileCfgOgrePluginDebug.empty());
        EXPECT_EQ(media.FileCfgConfig, u"config.xml");
        EXPECT_EQ(media.FileUpdateConfig, u"upd.xml");
    }
}

// A missing descriptor and one with the wrong root give the same result; the third tree proves
// that UTF-8 names are decoded.
TEST(MediaDog, MissingOrWrongDescriptorLeavesOnlyTheProgramFolders) {
    InstallTree missing(false);
    InstallTree wrongRoot(false);
    writeFile(wrongRoot.media + "/Media.dog", hexOf("<Other><Dir><DirConfig Path=\"C\"/></Dir></Other>", true));
    InstallTree utf8(false);
    writeFile(utf8.media + "/Media.dog",
              hexOf(u8"<Media><Dir><DirConfig Path=\"配置\"/></Dir><File><FileCfgConfig "
                    u8"Name=\"设置.xml\"/></File></Media>",
                    false));
    for (InstallTree* tree : {&missing, &wrongRoot}) {
        CFrameMedia media(tree->programWide());
        // The constructor has already loaded once; the second call is made for its return value.
        EXPECT_FALSE(media.load(tree->programWide()));
        EXPECT_EQ(media.ProgramFolder, w(tree->program));
        EXPECT_EQ(media.MediaRoot, w(tree->media));
        EXPECT_TRUE(media.DirConfig.empty());
        EXPECT_TRUE(media.FileCfgConfig.empty());
    }
    CFrameMedia media(utf8.programWide());
    // The two characters are six bytes in UTF-8 but two UTF-16 units, which w() could not produce.
    EXPECT_EQ(media.DirConfig, w(utf8.media + "/") + u"\u914d\u7f6e");
    EXPECT_EQ(media.FileCfgConfig, u"\u8bbe\u7f6e.xml");
}

// A separator on either side is enough, and two become one. A backslash counts as well and is kept
// as it is. An empty folder returns the name unchanged, even with a slash at its front.
TEST(MediaPaths, JoinPathPutsOneSeparator) {
    struct Case {
        const char* folder;
        const char* name;
        const char* joined;
    } cases[] = {
        {"/a/b", "c.txt", "/a/b/c.txt"},
        {"/a/b/", "c.txt", "/a/b/c.txt"},
        {"/a/b", "/c.txt", "/a/b/c.txt"},
        {"/a/b/", "/c.txt", "/a/b/c.txt"},
        {"a\\b\\", "\\c.txt", "a\\b\\c.txt"},
        {"", "/c.txt", "/c.txt"},
        {"", "c.txt", "c.txt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JoinPath(c.folder, c.name), c.joined) << c.folder << " + " << c.name;
}

TEST(MediaPaths, FileNameAndNormalisation) {
    EXPECT_EQ(GetFileNameOfPath("/a/b/c.txt"), "c.txt");
    EXPECT_EQ(GetFileNameOfPath("a\\b\\c.txt"), "c.txt");
    EXPECT_EQ(GetFileNameOfPath("c.txt"), "c.txt");
    // Nothing follows the last separator, so the name is empty, not "b".
    EXPECT_EQ(GetFileNameOfPath("/a/b/"), "");
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"/p/Program/Bin/../../Media/Karavo", "/p/Media/Karavo"},
        {"/p/./q//r/", "/p/q/r"},
        {"/p\\q\\..\\r", "/p/r"},
        {"/..", "/"},
        {"a/../../b", "../b"},
    };
    // An absolute path cannot climb above its root, so "/.." is "/". A relative one keeps the
    // steps it cannot resolve: in "a/../../b" the first ".." removes "a" and the second stays.
    for (const Case& c : cases)
        EXPECT_EQ(normalizePath(std::string(c.in)), c.out) << c.in;
    EXPECT_EQ(normalizePath(std::u16string(u"/p/a/../b")), u"/p/b");
    // Callers append file names directly to this folder, so the closing separator is part of its
    // contract.
    EXPECT_EQ(GetExeFolder().back(), '/');
}

}  // namespace
