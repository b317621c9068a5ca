// The whole update in one process: packages from nginx through the download
// manager library, unpacked, checked and moved into a temporary installation.
#include "Logic.h"
#include "LoopHttp.h"
#include "Support.h"
#include "Uplift/Install.h"
#include "Uplift/UpdateLogic.h"
#include "platform/Path.h"

#include <sys/stat.h>
#include <unistd.h>

using namespace uplift;
using namespace uplift_test;

namespace {

const std::string kOldVersion = std::string(8, 'V') + std::string("\x03\0\0\0\0\0\0\0", 8);
const std::string kNewLumeno = "#!/bin/sh\necho new\n";

struct Installation {
    TempFolder dir;
    const std::string root = dir / "root/";
    const std::string program = root + "Program/Bin/";
    const std::string served = dir / "served/";

    Installation() {
        writeFile(program + "Lumeno", "#!/bin/sh\necho old\n");
        ::chmod((program + "Lumeno").c_str(), 0755);
        writeFile(program + "version.dat", kOldVersion);
        writeFile(root + "Media/ui/old.png", "old picture");
        writeFile(root + "Media/keep.txt", "kept");
    }

    // The tree as a user sees it (logs and the loggers' folders aside).
    std::map<std::string, std::string> tree() const { return snapshot(root, {"Media/Karavo", "Program/Bin/Log"}); }

    // A package and its manifest, both served.
    void package(const std::string& name, const std::vector<ZipEntry>& entries) {
        makeZip(served + name + ".zip", entries);
        std::string xml = "<update><files>";
        for (const ZipEntry& e : entries)
            if (!e.folder)
                xml += "<file name=\"" + e.name + "\" filemd5=\"" + md5Hex(e.data) + "\"/>";
        writeFile(served + name + ".xml", xml + "</files></update>");
    }

    // Runs the update to its end; the window's record.
    RecordingView update(const std::string& packages, bool manifests = true) {
        loophttp::Nginx nginx(served);
        std::string error;
        EXPECT_TRUE(nginx.start(&error)) << error;
        UpdateSettings s;
        for (size_t at = 0; at < packages.size();) {
            const size_t end = packages.find(' ', at);
            s.packageList += nginx.url("/" + packages.substr(at, end - at)) + "||";
            at = end == std::string::npos ? packages.size() : end + 1;
        }
        s.newVersion = 12;
        s.manifests = manifests;
        UpdatePaths paths{program, root, dir / "staging/", program + "Uplift"};
        CUpdateLogic logic(s, paths, fetchkitLibrary(fs::path(plat::exePath()).parent_path().string() + "/"),
                           ProcessIdentity{});
        logic.parsePackageList();
        logic.createDownloader();
        RecordingView view;
        UpdateTimerState timer;
        for (int i = 0; i < 2000 && !view.timerKilled; ++i) {
            logic.step(timer, view);
            ::usleep(2000);
        }
        EXPECT_TRUE(view.timerKilled);
        EXPECT_EQ(logic.restartMarked(), view.closed);
        return view;
    }
};

}  // namespace

TEST(Install, AllPackagesGoInAndTheVersionIsRecorded) {
    Installation inst;
    inst.package("one", {{"Program/Bin/Lumeno", kNewLumeno},
                         {"Media/ui/old.png", "new picture"},
                         {"Media/fresh/", "", true},
                         {"Media/fresh/deep/added.txt", "added"}});
    inst.package("two", {{"Media/second.txt", "second", false, 0640}, {"Media/ui/old.png", "newer picture"}});
    auto expected = inst.tree();
    const RecordingView view = inst.update("one.zip two.zip");
    EXPECT_TRUE(view.closed);
    EXPECT_TRUE(view.hidden);
    EXPECT_EQ(view.lastStatus(), kStatusInstalling);
    expected["Program/Bin/Lumeno"] = kNewLumeno;
    expected["Program/Bin/version.dat"] = std::string(8, 'V') + std::string("\x0C\0\0\0\0\0\0\0", 8);
    expected["Media/ui/old.png"] = "newer picture";
    expected["Media/fresh"] = expected["Media/fresh/deep"] = "<folder>";
    expected["Media/fresh/deep/added.txt"] = "added";
    expected["Media/second.txt"] = "second";
    EXPECT_EQ(inst.tree(), expected);
    EXPECT_FALSE(fs::exists(inst.dir / "staging")) << "the downloads go once they are in";
    // The replaced program stays executable; a mode the archive gives is kept.
    EXPECT_EQ(fs::status(inst.program + "Lumeno").permissions() & fs::perms::owner_exec, fs::perms::owner_exec);
    EXPECT_EQ(fs::status(inst.root + "Media/second.txt").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(Install, WithoutAZipPackageTheVersionIsStillRecorded) {
    Installation inst;
    writeFile(inst.served + "notes.txt", "just a file");
    const RecordingView view = inst.update("notes.txt", false);
    EXPECT_TRUE(view.closed);
    EXPECT_EQ(readFile(inst.program + "version.dat").substr(8), std::string("\x0C\0\0\0\0\0\0\0", 8));
}

TEST(Install, AFailureLeavesTheInstallationAsItWas) {
    struct Case {
        const char* what;
        std::function<void(Installation&)> prepare;
        const char* status;
    } cases[] = {
        {"manifest mismatch",
         [](Installation& i) {
             writeFile(
                 i.served + "two.xml",
                 "<u><f><x name=\"Media/second.txt\" filemd5=\"00000000000000000000000000000000\"/></f></u>");
         },
         kStatusUnzipFailed},
        {"file of the manifest missing",
         [](Installation& i) {
             writeFile(i.served + "two.xml",
                       "<u><f><x name=\"Media/none.txt\" filemd5=\"" + md5Hex("") + "\"/></f></u>");
         },
         kStatusUnzipFailed},
        {"empty manifest", [](Installation& i) { writeFile(i.served + "two.xml", ""); }, kStatusUnzipFailed},
        {"manifest without entries", [](Installation& i) { writeFile(i.served + "two.xml", "<u><f/></u>"); },
         kStatusUnzipFailed},
        {"manifest that does not parse", [](Installation& i) { writeFile(i.served + "two.xml", "<u><f>"); },
         kStatusUnzipFailed},
        {"damaged archive",
         [](Installation& i) {
             std::string bytes = readFile(i.served + "two.zip");
             bytes.resize(bytes.size() / 2);
             writeFile(i.served + "two.zip", bytes);
         },
         kStatusUnzipFailed},
        {"target whose folder is a file",
         [](Installation& i) {
             i.package("two", {{"Media/second.txt", "second"}, {"Media/keep.txt/in", "x"}});
         },
         kStatusUnzipFailed},
        {"target that is a folder",
         [](Installation& i) { writeFile(i.root + "Media/second.txt/inside", "a folder's file"); },
         kStatusUnzipFailed},
        {"version file that cannot be written",
         [](Installation& i) {
             fs::remove(i.program + "version.dat");
             writeFile(i.program + "version.dat/inside", "a folder's file");
         },
         kStatusVersionFailed},
        {"download that fails", [](Installation& i) { fs::remove(i.served + "two.zip"); }, kStatusDownloadFailed},
    };
    for (const Case& c : cases) {
        Installation inst;
        inst.package("one", {{"Program/Bin/Lumeno", kNewLumeno}, {"Media/fresh/added.txt", "added"}});
        inst.package("two", {{"Media/second.txt", "second"}});
        c.prepare(inst);
        const auto before = inst.tree();
        const RecordingView view = inst.update("one.zip two.zip");
        EXPECT_FALSE(view.closed) << c.what;
        EXPECT_EQ(view.lastStatus(), c.status) << c.what;
        EXPECT_EQ(inst.tree(), before) << c.what;
        // An install undone takes its downloads along; a failed download
        // keeps what came, for the next try.
        EXPECT_EQ(fs::exists(inst.dir / "staging"), c.status == kStatusDownloadFailed) << c.what;
    }
}

TEST(Install, AnInstallStoppedAfterAnyMoveIsUndoneAtTheNextStart) {
    // The process stops after k of the n moves; the journal it left puts the
    // old tree back, whether the updater or the main program runs it.
    const std::vector<ZipEntry> entries = {{"Program/Bin/Lumeno", kNewLumeno},
                                           {"Media/ui/old.png", "new picture"},
                                           {"Media/fresh/deep/added.txt", "added"},
                                           {"Media/keep.txt", "changed"}};
    for (size_t k = 1; k <= entries.size(); ++k) {
        for (bool byMainProgram : {false, true}) {
            Installation inst;
            makeZip(inst.dir / "p.zip", entries);
            const auto before = inst.tree();
            CInstallSet set(inst.program);
            ASSERT_TRUE(set.begin());
            std::vector<std::string> targets;
            ASSERT_EQ(CUnzipper().extractAll((inst.dir / "p.zip").c_str(), set.unpackFolder().c_str(), &targets),
                      0);
            for (const std::string& t : targets)
                set.add(inst.root + t.substr(set.unpackFolder().size()), t + kUnzipTempSuffix);
            EXPECT_EXIT(
                {
                    set.setMoveObserver([k](size_t moved) {
                        if (moved == k)
                            ::_exit(3);
                    });
                    set.moveAll();
                    ::_exit(0);
                },
                ::testing::ExitedWithCode(3), "")
                << k;
            ASSERT_TRUE(CInstallSet::isJournal(inst.program + kJournalName)) << k;
            EXPECT_NE(inst.tree(), before) << k;
            if (byMainProgram) {
                ASSERT_TRUE(runShellScript(inst.program + kJournalName));
                fs::remove(inst.program + kJournalName);
            } else {
                CInstallSet::replay(inst.program);
            }
            EXPECT_EQ(inst.tree(), before)
                << "after " << k << " moves, replayed by " << (byMainProgram ? "the main program" : "the updater");
        }
    }
}

// The whole update stopped while it unpacks or moves its packages in: the
// journal it left, replayed by the next updater or run by the next start of
// the main program, puts the tree back and leaves neither the unpack folder
// nor the downloads.
TEST(Install, AnUpdateKilledDuringItsInstallLeavesNothingOnceItsJournalRan) {
    const std::vector<ZipEntry> one = {{"Program/Bin/Lumeno", kNewLumeno},
                                       {"Media/fresh/deep/added.txt", "added"}};
    const std::vector<ZipEntry> two = {{"Media/ui/old.png", "new picture"}, {"Media/keep.txt", "changed"}};
    struct Stop {
        size_t unpacked, moved;  // the stop comes after that many (0: not there)
    };
    std::vector<Stop> stops = {{1, 0}, {2, 0}};
    for (size_t k = 1; k <= one.size() + two.size() + 1; ++k)  // the files and the version
        stops.push_back({0, k});
    for (const Stop& stop : stops) {
        for (bool byMainProgram : {false, true}) {
            const std::string what = (stop.unpacked ? "after unpacking " + std::to_string(stop.unpacked)
                                                    : "after moving " + std::to_string(stop.moved)) +
                                     (byMainProgram ? ", run by the main program" : ", replayed by the updater");
            Installation inst;
            const std::string staging = inst.dir / "staging/";
            makeZip(staging + "one.zip", one);
            makeZip(staging + "two.zip", two);
            const auto before = inst.tree();
            EXPECT_EXIT(
                {
                    ScriptedManager manager;
                    manager.polls = {{HttpDownloader::TS_FINISHDOWN}};  // each download is there at once
                    UpdateSettings s;
                    s.packageList = "http://h/one.zip||http://h/two.zip||";
                    s.newVersion = 12;
                    CUpdateLogic logic(s, UpdatePaths{inst.program, inst.root, staging, inst.program + "_Uplift"},
                                       std::make_unique<ScriptedLibrary>(&manager, nullptr), ProcessIdentity{});
                    logic.setUnpackObserver([&](size_t n) {
                        if (n == stop.unpacked)
                            ::_exit(3);
                    });
                    logic.setMoveObserver([&](size_t n) {
                        if (n == stop.moved)
                            ::_exit(3);
                    });
                    logic.parsePackageList();
                    logic.createDownloader();
                    RecordingView view;
                    UpdateTimerState timer;
                    for (int i = 0; i < 20 && !view.timerKilled; ++i)
                        logic.step(timer, view);
                    ::_exit(0);
                },
                ::testing::ExitedWithCode(3), "")
                << what;
            ASSERT_TRUE(CInstallSet::isJournal(inst.program + kJournalName)) << what;
            ASSERT_TRUE(fs::exists(staging + "one.zip")) << what;
            if (byMainProgram) {
                ASSERT_TRUE(runShellScript(inst.program + kJournalName)) << what;
                fs::remove(inst.program + kJournalName);
            } else {
                CInstallSet::replay(inst.program);
            }
            EXPECT_EQ(inst.tree(), before) << what;
            EXPECT_FALSE(fs::exists(inst.program + kUnpackFolderName)) << what;
            EXPECT_FALSE(fs::exists(staging)) << what;
        }
    }
}

// An updater that wrote no journal while it unpacked (an earlier version's)
// left its unpack folder: the next updater removes it when it starts.
TEST(Install, AnUnpackFolderLeftWithoutAJournalGoesAtTheNextStart) {
    Installation inst;
    writeFile(inst.program + kUnpackFolderName + "/root/Media/keep.txt.tmp", "half");
    CInstallSet::replay(inst.program);
    EXPECT_FALSE(fs::exists(inst.program + kUnpackFolderName));
    EXPECT_EQ(readFile(inst.root + "Media/keep.txt"), "kept");
}

TEST(Install, SomeoneElsesUpdateScriptIsLeftToTheMainProgram) {
    Installation inst;
    writeFile(inst.program + "update.bat", "echo not a journal\n");
    inst.package("one", {{"Media/keep.txt", "changed"}});
    const RecordingView view = inst.update("one.zip");
    EXPECT_TRUE(view.closed);
    EXPECT_EQ(readFile(inst.program + "update.bat"), "echo not a journal\n");
    EXPECT_FALSE(fs::exists(inst.program + kSpareJournalName));
    EXPECT_EQ(readFile(inst.root + "Media/keep.txt"), "changed");
}

TEST(Install, APackagesOwnUpdateScriptTakesTheJournalsPlaceAfterTheCommit) {
    Installation inst;
    inst.package("one", {{"Program/Bin/update.bat", "echo after the update\n"}, {"Media/keep.txt", "changed"}});
    const RecordingView view = inst.update("one.zip");
    EXPECT_TRUE(view.closed);
    EXPECT_EQ(readFile(inst.program + kJournalName), "echo after the update\n");
    EXPECT_FALSE(fs::exists(inst.program + kUnpackFolderName));
}
