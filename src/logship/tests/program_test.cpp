// The Logship program as the main program starts it: one argument, the
// record; the exit code and the printed lines.
#include "Fixture.h"
#include "logship/Record.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

std::string program() { return lstest::programFolder() + "/Logship"; }

TEST(LogshipProgram, ExitCodesAndPrintedLines) {
    lstest::TempFolder temp;
    lstest::writeFile(temp / "rec/Grade.wav", "wave");
    const uint16_t closed = lstest::closedPort();
    const std::string port = std::to_string(closed);
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int exitCode;
        std::string out;
    } cases[] = {
        {"an empty command line", {}, 0, ""},
        {"port 0", {"2;127.0.0.1;0;42;/rec;Grade.wav;t;"}, 0, "cmd=2;127.0.0.1;0;42;\\rec;Grade.wav;t; \n"},
        {"mode 3", {"3;127.0.0.1;19500;42;a;b;"}, 3, "cmd=3;127.0.0.1;19500;42;a;b; \n"},
        {"a refused connection",
         {"2;127.0.0.1;" + port + ";42;" + temp.path + "/rec;Grade.wav;Song95;"},
         3,
         "cmd=2;127.0.0.1;" + port + ";42;" + logship::rewriteCommandLine(temp.path) +
             "\\rec;Grade.wav;Song95; \nconnect 127.0.0.1:" + port + " error,errorcode=111"},
        {"arguments joined by blanks", {"3;h;1;2;a", "b;c;"}, 3, "cmd=3;h;1;2;a b;c; \n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> argv = {program()};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const lstest::Run run = lstest::runProgram(argv, {{"TMPDIR", temp.path}});
        EXPECT_EQ(run.exitCode, c.exitCode) << c.name;
        EXPECT_EQ(run.out, c.out) << c.name;
    }
}

// A server that never answers holds the job in a blocking receive; the
// program still ends with 3 at its limit, and in mode 1 its work folder goes.
TEST(LogshipProgram, AJobOverItsLimitEndsTheProgramWith3) {
    lstest::TempFolder temp, app;
    lstest::writeFile(app / "log/Sonmod20240301.log", "sound");
    lstest::writeFile(temp / "rec/Grade.wav", "wave");
    logsrv::Scenario scenario;
    scenario.otherwise.startForm = logsrv::ReplyForm::kSilent;
    logsrv::LogServer server(scenario);
    ASSERT_TRUE(server.start());
    const std::string port = std::to_string(server.port());
    struct Case {
        const char* name;
        std::string record;
        const char* limit;
    } cases[] = {
        {"mode 1", "1;127.0.0.1;" + port + ";42;" + app.path + ";" + app.path + "/logs;",
         "LOGSHIP_COLLECT_LIMIT_MS"},
        {"mode 2", "2;127.0.0.1;" + port + ";42;" + temp.path + "/rec;Grade.wav;t;", "LOGSHIP_UPLOAD_LIMIT_MS"},
    };
    size_t attempts = 0;
    for (const Case& c : cases) {
        const auto started = std::chrono::steady_clock::now();
        const lstest::Run run =
            lstest::runProgram({program(), c.record}, {{"TMPDIR", temp.path}, {c.limit, "300"}});
        const auto took = std::chrono::steady_clock::now() - started;
        EXPECT_EQ(run.exitCode, 3) << c.name;
        EXPECT_LT(took, std::chrono::seconds(10)) << c.name;
        EXPECT_TRUE(server.waitAttempts(++attempts, 5000)) << c.name;
        EXPECT_EQ(lstest::tree(temp.path), (std::vector<std::string>{"rec", "rec/Grade.wav"})) << c.name;
    }
    server.stop();
    EXPECT_TRUE(server.report().faults.empty()) << logsrv::describe(server.report());
}

}  // namespace
