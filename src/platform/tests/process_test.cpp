/*
 * Runs command-line joining, child processes, folder holds and INI profiles against the real
 * system, with real children and real files in temporary folders. The process tests start a child,
 * observe it from the parent and then end and collect it, so the order of kill, wait and check is
 * part of what they prove. The profile tests write a file first and read it back through the
 * one-shot function, the loaded ProfileFile, or both.
 */
#include "platform/Process.h"
#include "platform/Profile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(CommandLine, JoinsArgumentsTheWayTheyAreSplitAgain) {
    struct Case {
        std::vector<std::string> args;
        const char* line;
    } cases[] = {
        {{"/p/Lumeno", "id=alice", "pwd=x"}, "/p/Lumeno id=alice pwd=x"},
        {{"/p/my prog", "a b"}, "\"/p/my prog\" \"a b\""},
        {{"x", ""}, "x \"\""},
        {{"say \"hi\""}, "\"say \\\"hi\\\"\""},
        {{"a\\b c\\"}, "\"a\\b c\\\\\""},  // backslashes double only before a quote
        {{"tab\there"}, "\"tab\there\""},
        {{}, ""},
    };
    // An empty argument has to appear as a quoted pair, as in x "", or it would vanish when the
    // line is split again.
    for (const Case& c : cases)
        EXPECT_EQ(plat::joinCommandLine(c.args), c.line);
    // Depends on the test binary's file name: the running process's own command line has to
    // contain platform_tests.
    EXPECT_NE(plat::processCommandLine().find("platform_tests"), std::string::npos);
}

TEST(Processes, StartWaitAndFailure) {
    // mkdtemp writes the final name over the X's, so this has to be a writable array, not a
    // pointer to a literal.
    char dir[] = "/tmp/lumeno-process-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string marker = std::string(dir) + "/m";
    // The marker appears only after 50 ms. If waitProcess returned before the child's end, the
    // read below would find no file and text would stay empty.
    int pid = plat::startProcess({"/bin/sh", "-c", "sleep 0.05; echo done > '" + marker + "'"});
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(plat::waitProcess(pid));
    std::ifstream in(marker);
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "done");
    // A program that cannot be run is reported to the caller as -1, not as a child that fails
    // later.
    EXPECT_EQ(plat::startProcess({"/no/such/program"}), -1);
    EXPECT_EQ(plat::startProcess({}), -1);
    // To waitpid, -1 means any child, so startProcess's failure value has to be answered with
    // false here.
    EXPECT_FALSE(plat::waitProcess(-1));
    std::system((std::string("rm -rf ") + dir).c_str());
}

// A child that has ended is no longer a running program, even before it
// is waited for (a zombie keeps its name in the process list).
TEST(Processes, AnEndedProcessIsNotRunning) {
    // Takes a fresh process list on every call, so the polling loop below sees changes.
    auto listed = [](int pid) {
        for (const plat::RunningProgram& p : plat::runningPrograms())
            if (p.pid == pid)
                return true;
        return false;
    };
    const int pid = plat::startProcess({"/bin/sleep", "30"});
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(listed(pid));
    // Only killed, not waited for: the child stays a zombie until the waitpid at the end.
    ASSERT_EQ(::kill(pid, SIGKILL), 0);
    bool gone = false;
    // The kill takes effect some time after the call returns, so the list is polled up to 500
    // times with 10 ms pauses, about 5 seconds.
    for (int i = 0; i < 500 && !gone; ++i) {
        gone = !listed(pid);
        if (!gone)
            ::usleep(10000);
    }
    EXPECT_TRUE(gone) << "the ended child is still listed";
    // With WNOHANG, waitpid gives the pid only for a child that has ended and was not yet
    // collected. This proves the list left out a zombie, and it collects the child too.
    EXPECT_TRUE(::waitpid(pid, nullptr, WNOHANG) == pid) << "it was a zombie, not reaped before";
}

// A folder hold is seen from another process, by folder only; several
// holders share it; a program the holder starts does not carry it on (the
// updater's restart script starts the main program, which must not see its
// own folder held by it), and it goes with its holder.
TEST(Processes, AFolderHoldIsSeenByOthersAndGoesWithItsHolder) {
    char dir[] = "/tmp/lumeno-hold-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string folder = std::string(dir) + "/Program/Bin", other = std::string(dir) + "/Other";
    ASSERT_EQ(std::system(("mkdir -p '" + folder + "' '" + other + "'").c_str()), 0);
    EXPECT_FALSE(plat::folderHeld(folder));
    // A folder that does not exist counts as not held, and acquiring it fails.
    EXPECT_FALSE(plat::folderHeld(std::string(dir) + "/missing"));
    plat::FolderHold missing;
    EXPECT_FALSE(missing.acquire(std::string(dir) + "/missing"));
    {
        plat::FolderHold hold, second;
        // With a trailing slash here and without one below, both holds have to land on the same
        // folder.
        ASSERT_TRUE(hold.acquire(folder + "/"));
        ASSERT_TRUE(second.acquire(folder));
        EXPECT_TRUE(plat::folderHeld(folder));
        EXPECT_FALSE(plat::folderHeld(other));
        second.release();
        EXPECT_TRUE(plat::folderHeld(folder)) << "one holder is left";
        // Started while the folder is held and still asleep after the release, so anything of the
        // hold passed on to the child would show in the check that follows.
        const int child = plat::startProcess({"/bin/sleep", "30"});
        ASSERT_GT(child, 0);
        hold.release();
        EXPECT_FALSE(plat::folderHeld(folder)) << "the started program carried the hold on";
        ::kill(child, SIGKILL);
        plat::waitProcess(child);
    }
    // A plain fork, because the child has to run acquire itself. It then pauses until it is killed
    // and never returns into the test framework.
    const int holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        plat::FolderHold hold;
        hold.acquire(folder);
        ::pause();
        ::_exit(0);
    }
    bool seen = false;
    // The child may not have acquired the hold yet, so the parent asks up to 500 times, 2 ms
    // apart. The assignment inside the condition keeps the last answer for the check below.
    for (int i = 0; i < 500 && !(seen = plat::folderHeld(folder)); ++i)
        ::usleep(2000);
    EXPECT_TRUE(seen) << "another process's hold";
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    // SIGKILL runs no destructors, so the hold has to end with the process itself, without a call
    // to release.
    EXPECT_FALSE(plat::folderHeld(folder)) << "the hold went with its holder";
    std::system((std::string("rm -rf ") + dir).c_str());
}

TEST(Profile, ReadsKeysOfASection) {
    char path[] = "/tmp/lumeno-profile-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is read.
    std::ofstream(path) << "; comment\n[Other]\nName=wrong\n[introducer]\n Name = alice \r\n"
                           "SubName=\"quoted value\"\nLong=0123456789\nEmpty=\n";
    struct Case {
        const char* section;
        const char* key;
        // 0 means no limit; 4 cuts 0123456789 to 0123.
        size_t max;
        const char* value;
    } cases[] = {
        {"Introducer", "Name", 0, "alice"},
        {"INTRODUCER", "name", 0, "alice"},
        {"Introducer", "SubName", 0, "quoted value"},
        {"Introducer", "Long", 4, "0123"},
        {"Introducer", "Empty", 0, ""},
        {"Introducer", "MacAddr", 0, "-"},
        {"Missing", "Name", 0, "-"},
    };
    // "-" is the default, which tells a missing key from one with an empty value: Empty gives "",
    // MacAddr gives "-".
    for (const Case& c : cases)
        EXPECT_EQ(plat::readProfileString(path, c.section, c.key, "-", c.max), c.value) << c.key;
    EXPECT_EQ(plat::readProfileString("/no/such.ini", "A", "B", "fallback"), "fallback");
    // The limit cuts the default as well: fallback becomes fall.
    EXPECT_EQ(plat::readProfileString("/no/such.ini", "A", "B", "fallback", 4), "fall");
    unlink(path);
}

// The rules every reader of the program's INI files shares: the first of
// repeated keys, a section named twice as one, a section line without its
// ']', comments; a written value keeps to its line.
TEST(Profile, ReadsOneFileByOneSetOfRules) {
    const std::string path = ::testing::TempDir() + "lumeno-profile-rules-" + std::to_string(getpid()) + ".ini";
    // The line [Broken still ends General, so C belongs to Broken only. The later [general]
    // continues the first section, so D is found under GENERAL, without its quotes.
    std::ofstream(path) << "[General]\nA=1\nA=2\n;B=comment\n[Broken\nC=3\n[general]\nD='4'\n"
                           "no equals sign\n";
    plat::ProfileFile file;
    ASSERT_TRUE(file.load(path));
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"General", "A", "1"}, {"General", "B", "-"}, {"Broken", "C", "3"},
        {"General", "C", "-"}, {"GENERAL", "D", "4"}, {"General", "no equals sign", "-"},
    };
    for (const Case& c : cases) {
        // Both ways of reading have to give the same answer for every case.
        EXPECT_EQ(file.get(c.section, c.key, "-"), c.value) << c.section << "/" << c.key;
        EXPECT_EQ(plat::readProfileString(path, c.section, c.key, "-"), c.value) << c.section << "/" << c.key;
    }
    ASSERT_TRUE(plat::writeProfileString(path, "general", "E", "one\r\ntwo\nF=injected"));
    ASSERT_TRUE(file.load(path));
    // Each line-break character becomes one space, so \r\n leaves two. Otherwise F=injected would
    // stand on its own line and be read as a key.
    EXPECT_EQ(file.get("General", "E", "-"), "one  two F=injected");
    EXPECT_EQ(file.get("General", "F", "-"), "-");
    EXPECT_EQ(file.get("General", "A", "-"), "1");
    EXPECT_FALSE(file.load("/no/such.ini"));
    // A failed load also drops what was loaded before: A no longer gives 1.
    EXPECT_EQ(file.get("General", "A", "-"), "-");
    unlink(path.c_str());
}

}  // namespace
