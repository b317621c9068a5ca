// The update step driven without real time by a scripted download manager.
#include "Logic.h"
#include "Support.h"

using namespace uplift;
using namespace uplift_test;
using HttpDownloader::TaskInfo;

namespace {

struct Steps {
    TempFolder dir;
    ScriptedManager manager;
    int releases = 0;
    int pauses = 0;
    std::unique_ptr<CUpdateLogic> logic;
    UpdateTimerState timer;
    RecordingView view;

    explicit Steps(const std::string& packages, bool withManager = true) {
        UpdateSettings s;
        s.packageList = packages;
        s.newVersion = 9;
        UpdatePaths paths{dir / "root/Program/Bin/", dir / "root/", dir / "staging/",
                          dir / "root/Program/Bin/_Uplift"};
        fs::create_directories(paths.programFolder);
        logic = std::make_unique<CUpdateLogic>(
            s, paths, std::make_unique<ScriptedLibrary>(withManager ? &manager : nullptr, &releases),
            ProcessIdentity{});
        logic->setPause([this](int) { ++pauses; });
        logic->parsePackageList();
        logic->createDownloader();
    }
    // Runs steps until the timer is killed or `count` steps have run; the count run.
    int run(int count) {
        int n = 0;
        while (n < count && !view.timerKilled) {
            logic->step(timer, view);
            ++n;
        }
        return n;
    }
};

}  // namespace

TEST(UpdateSteps, AFirstStepFindsNothingAndTheNextStartsTheDownload) {
    Steps s("http://h/a.zip||");
    s.manager.polls = {{HttpDownloader::TS_DOWNLOADING, 0.25f}};
    s.run(2);
    EXPECT_EQ(s.manager.created, std::vector<std::string>{"http://h/a.zip > " + (s.dir / "staging/a.zip")});
    EXPECT_TRUE(fs::is_directory(s.dir / "staging"));
    EXPECT_EQ(fs::status(s.dir / "staging").permissions() & fs::perms::all, fs::perms::owner_all);
    s.run(1);
    EXPECT_EQ(s.view.lastStatus(), kStatusDownloading);
    EXPECT_EQ(s.view.percents, (std::vector<int>{0, 25}));
}

TEST(UpdateSteps, SixHundredWaitingStepsPassAndTheSixHundredAndFirstFails) {
    Steps s("http://h/a.zip||");
    s.manager.polls = {{HttpDownloader::TS_NONE}};  // the task never shows
    EXPECT_EQ(s.run(2 + 600), 602);
    EXPECT_FALSE(s.view.timerKilled);
    EXPECT_EQ(s.view.lastStatus(), kStatusWaiting);
    EXPECT_EQ(s.run(1), 1);
    EXPECT_TRUE(s.view.timerKilled);
    EXPECT_EQ(s.view.lastStatus(), kStatusDownloadFailed);
    // Released, the update waits a bounded time for the task, then cancels it.
    s.logic.reset();
    EXPECT_EQ(s.pauses, kDestroyWaitSteps);
    EXPECT_EQ(s.manager.cancelled, std::vector<std::string>{"http://h/a.zip"});
}

TEST(UpdateSteps, APercentageThatStallsForThreeHundredStepsFails) {
    // Moving by one point in each period of 300 steps keeps it going; a
    // standstill over one ends it.
    Steps s("http://h/a.zip||");
    for (int i = 0; i < 301; ++i)
        s.manager.polls.push_back({HttpDownloader::TS_DOWNLOADING, 0.105f});
    s.manager.polls.push_back({HttpDownloader::TS_DOWNLOADING, 0.115f});
    EXPECT_EQ(s.run(2 + 602), 604);  // checks at 301 (0 to 10) and 602 (10 to 11) pass
    EXPECT_FALSE(s.view.timerKilled);
    EXPECT_EQ(s.run(400), 301);  // the check at 903 finds 11 again
    EXPECT_TRUE(s.view.timerKilled);
    EXPECT_EQ(s.view.lastStatus(), kStatusDownloadFailed);
}

TEST(UpdateSteps, RetryStatesAreNoFailureButAFailedTaskIs) {
    Steps s("http://h/a.zip||");
    s.manager.polls = {{HttpDownloader::TS_DOWNLOADING, 0.5f}, {HttpDownloader::TS_PREPAREDOWN},
                       {HttpDownloader::TS_STOPDOWN},          {HttpDownloader::TS_WAITDOWN},
                       {HttpDownloader::TS_DOWNLOADING, 0.6f}, {HttpDownloader::TS_FAILDOWN}};
    s.run(7);
    EXPECT_FALSE(s.view.timerKilled);
    EXPECT_EQ(s.view.lastStatus(), kStatusDownloading);
    s.run(1);
    EXPECT_TRUE(s.view.timerKilled);
    EXPECT_EQ(s.view.lastStatus(), kStatusDownloadFailed);
}

TEST(UpdateSteps, AMissingManagerOrARefusedTaskFails) {
    for (bool withManager : {false, true}) {
        Steps s("http://h/a.zip||", withManager);
        s.manager.refuse = true;
        s.run(10);
        EXPECT_TRUE(s.view.timerKilled) << withManager;
        EXPECT_EQ(s.view.lastStatus(), kStatusDownloadFailed) << withManager;
    }
}

TEST(UpdateSteps, ATaskThatVanishesAfterShowingAStateFails) {
    Steps s("http://h/a.zip||");
    s.manager.polls = {{HttpDownloader::TS_DOWNLOADING, 0.5f}, {HttpDownloader::TS_NONE}};
    s.run(10);
    EXPECT_TRUE(s.view.timerKilled);
    EXPECT_EQ(s.view.lastStatus(), kStatusDownloadFailed);
}

TEST(UpdateSteps, AStagingFolderOfSomeoneElseIsRefused) {
    TempFolder dir;
    fs::create_directory_symlink(dir.path(), dir / "link");
    EXPECT_FALSE(prepareStagingFolder(dir / "link"));
    writeFile(dir / "file", "x");
    EXPECT_FALSE(prepareStagingFolder(dir / "file"));
    fs::create_directories(dir / "open");
    fs::permissions(dir / "open", fs::perms::all);
    EXPECT_TRUE(prepareStagingFolder(dir / "open"));
    EXPECT_EQ(fs::status(dir / "open").permissions() & fs::perms::all, fs::perms::owner_all);
    if (::geteuid() == 0) {
        fs::create_directories(dir / "theirs");
        ASSERT_EQ(::chown((dir / "theirs").c_str(), 65534, 65534), 0);
        EXPECT_FALSE(prepareStagingFolder(dir / "theirs"));
    }
}

TEST(UpdateSteps, ClosingMidDownloadCancelsTheTaskAndUnloadsTheManager) {
    Steps s("http://h/a.zip||");
    s.manager.polls = {{HttpDownloader::TS_DOWNLOADING, 0.5f}};
    s.run(3);
    s.logic.reset();
    EXPECT_EQ(s.manager.cancelled, std::vector<std::string>{"http://h/a.zip"});
    EXPECT_EQ(s.releases, 1);
}
