// Mode 1: which logs go into the archive, how it is named and built, and that
// the run leaves nothing in the shared temporary folder.
#include "Fixture.h"
#include "logship/Collector.h"
#include "logship/Logship.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using logship::Date;

TEST(LogshipCollect, DayBefore) {
    struct Case {
        Date day, before;
    } cases[] = {
        {{2024, 3, 15}, {2024, 3, 14}}, {{2024, 3, 1}, {2024, 2, 29}}, {{2023, 3, 1}, {2023, 2, 28}},
        {{2000, 3, 1}, {2000, 2, 29}},  {{1900, 3, 1}, {1900, 2, 28}}, {{2024, 1, 1}, {2023, 12, 31}},
        {{2024, 5, 1}, {2024, 4, 30}},  {{2024, 8, 1}, {2024, 7, 31}},
    };
    for (const Case& c : cases) {
        const Date got = logship::dayBefore(c.day);
        EXPECT_TRUE(got == c.before) << c.day.year << "-" << c.day.month << "-" << c.day.day << " gave "
                                     << got.year << "-" << got.month << "-" << got.day;
    }
}

TEST(LogshipCollect, ArchiveNameOfTheLocalTime) {
    EXPECT_EQ(logship::archiveName(42, lstest::localTime(2024, 3, 1, 9, 5, 7)),
              "lm_cloud_log_from_42_20240301_090507.zip");
    EXPECT_EQ(logship::archiveName(-3, lstest::localTime(1999, 12, 31, 23, 59, 59)),
              "lm_cloud_log_from_-3_19991231_235959.zip");
}

// The folders of one installation and the logs of 2024-03-01 (a first of the
// month, so yesterday is the 29th of February).
struct Install {
    lstest::TempFolder temp, app;
    std::string logs = app / "logs";
    std::string web = temp / logship::kWebPlayerLogFolder;
    std::time_t now = lstest::localTime(2024, 3, 1, 10, 20, 30);

    Install() {
        lstest::writeFile(app / "log/Sonmod20240301.log", "sound today");
        lstest::writeFile(app / "log/Sonmod20240229.log", "sound yesterday");
        lstest::writeFile(app / "log/Sonmod20240228.log", "sound older");
        lstest::writeFile(logs + "/Netweave(2024-03-01).log", "net today");
        lstest::writeFile(logs + "/download(2024-03-01).log", "download today, named by the download manager");
        lstest::writeFile(logs + "/LUMENO(2024-02-29).log", "main yesterday, in capitals");
        lstest::writeFile(logs + "/RoomChat(2024-02-28).log", "chat older");
        lstest::writeFile(logs + "/Other(2024-03-01).log", "not a module of the list");
        web_("today.txt", "web today", lstest::utcNoon(2024, 3, 1));
        web_("Yesterday.TXT", "web yesterday", lstest::utcNoon(2024, 2, 29));
        web_("older.txt", "web older", lstest::utcNoon(2024, 2, 28));
        web_(".hidden.txt", "hidden", lstest::utcNoon(2024, 3, 1));
        web_("today.log", "not text", lstest::utcNoon(2024, 3, 1));
        std::filesystem::create_directories(web + "/folder.txt");
    }
    void web_(const std::string& name, const std::string& text, std::time_t modified) {
        lstest::writeFile(web + "/" + name, text);
        lstest::setModified(web + "/" + name, modified);
    }
    std::string record(uint16_t port) const {
        return "1;127.0.0.1;" + std::to_string(port) + ";42;" + app.path + ";" + logs + ";";
    }
};

TEST(LogshipCollect, TodaysAndYesterdaysLogsInTheirOrder) {
    Install in;
    const logship::Record record = logship::parseRecord(logship::rewriteCommandLine(in.record(1)));
    const Date today = logship::localDate(in.now);
    std::vector<std::string> names;
    for (const logship::LogFile& f : logship::findLogs(record, today, logship::dayBefore(today), in.temp.path))
        names.push_back(f.name);
    const std::vector<std::string> want = {
        "Sonmod20240301.log",       "Sonmod20240229.log",       "Yesterday.TXT",         "today.txt",
        "Netweave(2024-03-01).log", "download(2024-03-01).log", "LUMENO(2024-02-29).log"};
    EXPECT_EQ(names, want);
}

TEST(LogshipCollect, TheUploadedArchiveHoldsEachLogDeflated) {
    Install in;
    // A missing folder of the web player is simply nothing to take.
    std::filesystem::remove_all(in.temp / logship::kWebPlayerFolder);
    logsrv::LogServer server;
    ASSERT_TRUE(server.start());
    lstest::Output out;
    EXPECT_EQ(logship::runLogship(in.record(server.port()), lstest::settings(in.temp.path, in.now, out.file)), 3);
    server.stop();
    const logsrv::Report report = server.report();
    ASSERT_EQ(report.attempts.size(), 1u) << logsrv::describe(report);
    EXPECT_TRUE(report.faults.empty()) << logsrv::describe(report);
    const std::string name = "lm_cloud_log_from_42_20240301_102030.zip";
    ASSERT_EQ(report.attempts[0].name, name);
    EXPECT_TRUE(report.attempts[0].md5Matches);

    lstest::TempFolder check;
    const std::string archive = check / name;
    lstest::writeFile(archive, report.files.at(name));
    EXPECT_EQ(lstest::archiveTest(archive).exitCode, 0);
    const std::vector<std::string> want = {"Sonmod20240301.log", "Sonmod20240229.log", "Netweave(2024-03-01).log",
                                           "download(2024-03-01).log", "LUMENO(2024-02-29).log"};
    EXPECT_EQ(lstest::archiveEntries(archive), want);
    for (const std::string& entry : want)
        EXPECT_EQ(lstest::archiveEntry(archive, entry),
                  lstest::readFile((entry.rfind("Sonmod", 0) == 0 ? in.app / "log/" : in.logs + "/") + entry))
            << entry;
    const std::string listing = lstest::archiveListing(archive);
    size_t deflated = 0;
    for (size_t at = listing.find("Defl:"); at != std::string::npos; at = listing.find("Defl:", at + 1))
        ++deflated;
    EXPECT_EQ(deflated, want.size()) << listing;
    // Nothing is left in the temporary folder: no copy, no archive, no work folder.
    EXPECT_TRUE(lstest::tree(in.temp.path).empty());
}

TEST(LogshipCollect, LinksPlantedInTheTemporaryFolderAreNeverWritten) {
    Install in;
    lstest::TempFolder elsewhere;
    const std::string victim = elsewhere / "victim";
    lstest::writeFile(victim, "keep");
    for (const char* name : {"Netweave(2024-03-01).log", "Sonmod20240301.log", "today.txt",
                             "lm_cloud_log_from_42_20240301_102030.zip"})
        ASSERT_EQ(::symlink(victim.c_str(), (in.temp / name).c_str()), 0);
    logsrv::LogServer server;
    ASSERT_TRUE(server.start());
    lstest::Output out;
    EXPECT_EQ(logship::runLogship(in.record(server.port()), lstest::settings(in.temp.path, in.now, out.file)), 3);
    server.stop();
    EXPECT_EQ(lstest::readFile(victim), "keep");
    EXPECT_TRUE(server.report().attempts.at(0).md5Matches);
    const std::vector<std::string> left = {"Netweave(2024-03-01).log",
                                           "Sonmod20240301.log",
                                           logship::kWebPlayerFolder,
                                           logship::kWebPlayerLogFolder,
                                           "lm_cloud_log_from_42_20240301_102030.zip",
                                           "today.txt"};
    std::vector<std::string> got = lstest::tree(in.temp.path);
    got.erase(std::remove_if(got.begin(), got.end(),
                             [](const std::string& n) {
                                 return n.rfind(std::string(logship::kWebPlayerLogFolder) + "/", 0) == 0;
                             }),
              got.end());
    EXPECT_EQ(got, left);
}

// While the server keeps the start reply back, the archive waits in a folder
// of the run that only its user may enter; the folder goes with the run.
TEST(LogshipCollect, TheArchiveIsBuiltInAPrivateFolderOfTheRun) {
    Install in;
    logsrv::Scenario scenario;
    scenario.attempts.push_back({});
    scenario.attempts[0].startForm = logsrv::ReplyForm::kSilent;
    logsrv::LogServer server(scenario);
    ASSERT_TRUE(server.start());
    lstest::Output out;
    std::atomic<int> code{-1};
    std::thread run([&] {
        code = logship::runLogship(in.record(server.port()), lstest::settings(in.temp.path, in.now, out.file));
    });
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (server.report().attempts.empty() || server.report().attempts[0].name.empty()) {
        ASSERT_LT(std::chrono::steady_clock::now(), until);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    std::vector<std::string> work;
    for (const std::string& name : lstest::tree(in.temp.path))
        if (name.rfind(logship::kWebPlayerFolder, 0) != 0)
            work.push_back(name);
    ASSERT_EQ(work.size(), 2u);  // the folder and the archive in it
    struct stat st {};
    ASSERT_EQ(::lstat((in.temp / work[0]).c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(work[1], work[0] + "/lm_cloud_log_from_42_20240301_102030.zip");
    server.stop();  // the attempt fails, the next connect is refused and the run ends
    run.join();
    EXPECT_EQ(code, 3);
    for (const std::string& name : lstest::tree(in.temp.path))
        EXPECT_EQ(name.rfind(logship::kWebPlayerFolder, 0), 0u) << name;
}

}  // namespace
