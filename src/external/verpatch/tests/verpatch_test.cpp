// The version-update stand-in answers from its setting file, on a later
// per-frame step, through its listener.
#include "verpatch/VersionUpdate.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

struct Listener : VersionUpdate::IListener {
    int answers = 0;
    void onVersionResult() override { ++answers; }
};

// Gives each test its own setting file, named through the environment. The file is read at each
// startCheck, not at creation, so a test can write it after SetUp has made the object.
class VerpatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A writable array, because mkstemp puts the chosen name in place of the X characters.
        char name[] = "/tmp/lumeno-verpatch-XXXXXX";
        int fd = mkstemp(name);
        ASSERT_GE(fd, 0);
        close(fd);
        path = name;
        setenv("VERPATCH_INI", path.c_str(), 1);
        update = createVersionUpdate();
        update->setListener(&listener);
    }
    void TearDown() override {
        deleteVersionUpdate(update);
        unsetenv("VERPATCH_INI");
        unlink(path.c_str());
    }
    // The temporary stream closes at the end of the statement, so the text is on file before the
    // next startCheck; older text is replaced.
    void setting(const std::string& text) { std::ofstream(path) << text; }
    std::string path;
    VersionUpdate* update = nullptr;
    Listener listener;
};

TEST_F(VerpatchTest, AnUpdateWithItsPackageTable) {
    setting("[Verpatch]\nResult=0\nPackages=P.zip; Q.zip\nVersion=20240101\nValue=full\nFrames=2\n");
    update->update(16);  // no check started: no answer
    update->startCheck();
    EXPECT_EQ(listener.answers, 0);  // returns at once
    // Frames=2: this step counts down from 2 to 1 and stays silent, the next one reaches 0 and
    // answers.
    update->update(16);
    EXPECT_EQ(listener.answers, 0);
    update->update(16);
    EXPECT_EQ(listener.answers, 1);
    update->update(16);
    EXPECT_EQ(listener.answers, 1);  // one answer per check
    EXPECT_EQ(update->getResult(), 0);
    ASSERT_EQ(update->getPackageCount(), 2);
    const char* table = update->getPackageTable();
    EXPECT_STREQ(table, "P.zip");
    // Entries sit in zero-filled slots of 256 characters, so the second name starts at 256 however
    // short the first is. The blank before it in the setting was trimmed.
    EXPECT_STREQ(table + VersionUpdate::kPackageNameSize, "Q.zip");
    EXPECT_STREQ(update->getNewVersion(), "20240101");
    EXPECT_STREQ(update->getUpdateValue(), "full");
}

TEST_F(VerpatchTest, WithoutSettingsNoUpdateIsOffered) {
    unlink(path.c_str());
    update->startCheck();
    // Frames falls back to 1 without a file, so the first step already answers.
    update->update(16);
    EXPECT_EQ(listener.answers, 1);
    EXPECT_EQ(update->getResult(), 1);
    EXPECT_EQ(update->getPackageCount(), 0);
    EXPECT_STREQ(update->getNewVersion(), "");
}

TEST_F(VerpatchTest, OtherResultsAndLongNames) {
    // 300 characters are cut to 255, which leaves room for the terminating zero in the slot.
    std::string longName(300, 'n');
    setting("[Other]\nResult=0\n[Verpatch]\nResult=6\nPackages=" + longName + "\n");
    update->startCheck();
    update->update(16);
    EXPECT_EQ(update->getResult(), 6);
    ASSERT_EQ(update->getPackageCount(), 1);
    EXPECT_EQ(std::strlen(update->getPackageTable()), VersionUpdate::kPackageNameSize - 1u);
}

}  // namespace

// The installed version (the record at bytes 8 to 15) decides whether an
// update is offered: only a higher version is.
TEST_F(VerpatchTest, OnlyAVersionAboveTheInstalledOneIsOffered) {
    const std::string record = path + ".version";
    std::string bytes(16, '\0');
    // The record is read with its lowest byte first, so a 2 at byte 8 and zeros after it mean
    // version 2.
    bytes[8] = 2;
    std::ofstream(record, std::ios::binary) << bytes;
    const struct {
        const char* version;
        int result;
        int packages;
    } cases[] = {{"3", 0, 1}, {"2", 1, 0}, {"1", 1, 0}, {"next", 0, 1}};
    for (const auto& c : cases) {
        setting(std::string("[Verpatch]\nResult=0\nPackages=P.zip\nVersion=") + c.version +
                "\nVersionFile=" + record + "\n");
        // The same object serves each case: startCheck rebuilds the result and table and arms a
        // new answer.
        update->startCheck();
        update->update(16);
        EXPECT_EQ(update->getResult(), c.result) << "offered version " << c.version;
        EXPECT_EQ(update->getPackageCount(), c.packages) << "offered version " << c.version;
    }
    unlink(record.c_str());
}
