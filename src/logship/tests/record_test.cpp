// The command-line record: how the line is cut into fields, and what a run
// does with each kind of record.
#include "Fixture.h"
#include "logship/Logship.h"
#include "logship/Record.h"

#include <gtest/gtest.h>

namespace {

using logship::Record;

TEST(LogshipRecord, FieldsOfTheLine) {
    const std::string longFolder = "/data/" + std::string(600, 'f');
    struct Case {
        const char* name;
        std::string line;
        Record want;
    } cases[] = {
        {"mode 1", "1;10.0.0.5;19500;42;/app;/app/logs;", {1, "10.0.0.5", 19500, 42, "\\app", "\\app\\logs", ""}},
        {"mode 2",
         "2;10.0.0.5;19500;42;/rec;Grade.wav;Song95;",
         {2, "10.0.0.5", 19500, 42, "\\rec", "Grade.wav", "Song95"}},
        {"port 0", "1;host;0;42;a;b;", {1, "host", 0, 42, "a", "b", ""}},
        {"an empty field shifts the rest", "1;host;19500;;a;b;", {1, "host", 19500, 0, "b", "", ""}},
        {"leading and doubled separators", ";;2;;h;;1;;7;", {2, "h", 1, 7, "", "", ""}},
        {"backslashes stay", "2;h;1;2;C:\\rec;Grade.wav;t;", {2, "h", 1, 2, "C:\\rec", "Grade.wav", "t"}},
        {"line feeds go", "2;h\n;1;2;\nrec;g.wav;t\n;\n", {2, "h", 1, 2, "rec", "g.wav", "t"}},
        {"a quote before a blank ends a field",
         "2;h;1;2;\"/my rec\" g.wav;t;",
         {2, "h", 1, 2, "\"\\my rec\"", "g.wav", "t"}},
        {"further fields are ignored", "2;h;1;2;f;g;t;extra;more", {2, "h", 1, 2, "f", "g", "t"}},
        {"a song's name keeps its slash",
         "2;h;1;2;/rec;Grade.wav;AC/DC95;",
         {2, "h", 1, 2, "\\rec", "Grade.wav", "AC/DC95"}},
        {"a song's name keeps its quotes",
         "2;h;1;2;/rec;Grade.wav;Say \"Hi\" now95;",
         {2, "h", 1, 2, "\\rec", "Grade.wav", "Say \"Hi\" now95"}},
        {"mode and port as 16 bits", "65537;h;65536;3;", {1, "h", 0, 3, "", "", ""}},
        {"a negative port as the main program writes it", "1;h;-25536;3;", {1, "h", 40000, 3, "", "", ""}},
        {"a user id past 32 bits", "1;h;1;99999999999;", {1, "h", 1, 2147483647, "", "", ""}},
        {"numbers end at the first other character", "2x;h; 80 ;-4z;", {2, "h", 80, -4, "", "", ""}},
        {"not cut at 511 characters",
         "1;h;1;2;" + longFolder + ";b;",
         {1, "h", 1, 2, "\\data\\" + std::string(600, 'f'), "b", ""}},
        {"only separators", ";;;;", {}},
    };
    for (const Case& c : cases) {
        const Record got = logship::parseRecord(logship::rewriteCommandLine(c.line));
        EXPECT_EQ(got.mode, c.want.mode) << c.name;
        EXPECT_EQ(got.host, c.want.host) << c.name;
        EXPECT_EQ(got.port, c.want.port) << c.name;
        EXPECT_EQ(got.userId, c.want.userId) << c.name;
        EXPECT_EQ(got.folder, c.want.folder) << c.name;
        EXPECT_EQ(got.file, c.want.file) << c.name;
        EXPECT_EQ(got.tag, c.want.tag) << c.name;
    }
}

TEST(LogshipRecord, FolderFieldsTakeEitherSeparator) {
    EXPECT_EQ(logship::fieldPath("\\home\\u/app\\log"), "/home/u/app/log");
    EXPECT_EQ(logship::fieldPath(logship::rewriteCommandLine("/home/u/logs/")), "/home/u/logs/");
}

// Each record run in the process against the loopback log server, on a fixed
// clock, with the program folder and the log folder of this system's paths.
TEST(LogshipRecord, WhatARunDoesWithEachRecord) {
    lstest::TempFolder temp, app, rec;
    const std::time_t now = lstest::localTime(2024, 3, 1, 10, 20, 30);
    lstest::writeFile(app / "log/Sonmod20240301.log", "sound today");
    lstest::writeFile(app / "logs/Lumeno(2024-03-01).log", "main today");
    const std::string wav = lstest::pattern(1500);
    lstest::writeFile(rec / "Grade.wav", wav);

    struct Case {
        const char* name;
        std::string line;  // {port} stands for the server's port
        int exitCode;
        std::string remoteName;            // the upload the server got; empty: no connection
        std::vector<std::string> entries;  // mode 1: the archive's entries
    } cases[] = {
        {"mode 1 reads both folders",
         "1;127.0.0.1;{port};42;" + app.path + ";" + app.path + "/logs;",
         3,
         "lm_cloud_log_from_42_20240301_102030.zip",
         {"Sonmod20240301.log", "Lumeno(2024-03-01).log"}},
        {"mode 2 uploads the file",
         "2;127.0.0.1;{port};42;" + rec.path + ";Grade.wav;Song95;",
         3,
         "42_Song95_Grade.wav",
         {}},
        {"a song's name with a slash and a quote",
         "2;127.0.0.1;{port};42;" + rec.path + ";Grade.wav;AC/DC \"Live\" 1977;",
         3,
         "42_AC/DC \"Live\" 1977_Grade.wav",
         {}},
        {"port 0", "1;127.0.0.1;0;42;" + app.path + ";" + app.path + "/logs;", 0, "", {}},
        {"no host", "2;;;", 0, "", {}},
        {"an empty field shifts the rest",
         "1;127.0.0.1;{port};;" + app.path + ";" + app.path + "/logs;",
         3,
         "lm_cloud_log_from_0_20240301_102030.zip",
         {}},
        {"mode 3", "3;127.0.0.1;{port};42;a;b;", 3, "", {}},
        {"an empty command line", "", 0, "", {}},
    };
    for (const Case& c : cases) {
        logsrv::LogServer server;
        ASSERT_TRUE(server.start());
        std::string line = c.line;
        if (const size_t at = line.find("{port}"); at != std::string::npos)
            line.replace(at, 6, std::to_string(server.port()));
        lstest::Output out;
        EXPECT_EQ(logship::runLogship(line, lstest::settings(temp.path, now, out.file)), c.exitCode) << c.name;
        server.stop();
        const logsrv::Report report = server.report();
        EXPECT_TRUE(report.faults.empty()) << c.name << "\n" << logsrv::describe(report);
        if (c.remoteName.empty()) {
            EXPECT_TRUE(report.attempts.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(report.attempts.size(), 1u) << c.name << "\n" << logsrv::describe(report);
        EXPECT_EQ(report.attempts[0].name, c.remoteName) << c.name;
        EXPECT_TRUE(report.attempts[0].md5Matches) << c.name;
        const std::string got = report.files.at(c.remoteName);
        if (c.line[0] == '2') {
            EXPECT_EQ(got, wav) << c.name;
            continue;
        }
        const std::string archive = temp / "got.zip";
        lstest::writeFile(archive, got);
        EXPECT_EQ(lstest::archiveTest(archive).exitCode, c.entries.empty() ? 1 : 0) << c.name;  // 1: empty
        if (!c.entries.empty()) {
            EXPECT_EQ(lstest::archiveEntries(archive), c.entries) << c.name;
        }
        std::filesystem::remove(archive);
    }
    // Nothing of the runs stays in the temporary folder.
    EXPECT_TRUE(lstest::tree(temp.path).empty());
}

TEST(LogshipRecord, TheRewrittenLineIsPrinted) {
    lstest::TempFolder temp;
    lstest::Output out;
    EXPECT_EQ(logship::runLogship("3;h;1;2;/a b;c;", lstest::settings(temp.path, 0, out.file)), 3);
    EXPECT_EQ(out.text(), "cmd=3;h;1;2;\\a b;c; \n");
}

}  // namespace

namespace {

TEST(LogshipRecord, AnExceptionOfTheJobGivesItsExitCode) {
    lstest::TempFolder temp;
    lstest::Output out;
    logship::Settings s = lstest::settings(temp.path, 0, out.file);
    const std::string line = "1;127.0.0.1;" + std::to_string(lstest::closedPort()) + ";42;a;b;";
    s.now = []() -> std::time_t { throw std::runtime_error("clock"); };
    EXPECT_EQ(logship::runLogship(line, s), logship::kExitExceptionText);
    s.now = []() -> std::time_t { throw 5; };
    EXPECT_EQ(logship::runLogship(line, s), logship::kExitException);
    EXPECT_TRUE(lstest::tree(temp.path).empty());  // the work folders went too
}

}  // namespace
