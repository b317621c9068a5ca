// The program itself, started from an installation tree of the test's own
// under the headless GUI: start-up, single instance, update script, missing
// GUI library, and the settings it writes back.
#include "app/WinMain.h"
#include "common/FrameMedia.h"
#include "platform/Path.h"
#include "platform/Process.h"
#include "startup_support.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

// The environment list of this process, ended by a null pointer; ProgramTree::start() builds the
// environment of the started program from it.
extern char** environ;

using namespace startup_test;

namespace {

// An installation tree holding a copy of the program and links to the
// libraries of the build.
struct ProgramTree : InstallTree {
    // With withGui false the link to libGuikit.so is left out, so that the start without the GUI
    // library can be tried.
    explicit ProgramTree(bool withGui = true) {
        std::string bin = GetExeFolder();
        // The single quotes keep a path with blanks in one word for the shell; the paths
        // themselves must hold no single quote.
        std::string cmd = "cp '" + bin + "Lumeno' '" + program + "'";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
        for (const char* lib : {"platform_state", "Basekit", "Verpatch", "Guikit"}) {
            if (!withGui && std::string(lib) == "Guikit")
                continue;
            std::string name = std::string("lib") + lib + ".so";
            EXPECT_EQ(::symlink((bin + name).c_str(), (program + name).c_str()), 0);
        }
        // The empty file brings the folder "run" into being, which start() hands to the program as
        // its XDG_RUNTIME_DIR.
        writeFile(root + "/run/.keep", "");
    }

    struct Run {
        int pid = -1;
        std::string out;
    };

    // Starts the program with a GUI script and the arguments after the
    // program's name; its console goes to `out`. The tree is the test's own:
    // no other test's updater holds it.
    Run start(const std::string& script, const std::string& name, std::vector<std::string> args = {}) {
        Run r;
        // Both the script and the output file are named after the run, so several runs in one tree
        // need different names: a repeated one would overwrite the files of the earlier run.
        r.out = root + "/" + name + ".out";
        std::string scriptPath = root + "/" + name + ".gui";
        writeFile(scriptPath, script);
        std::vector<std::string> env = {"GUIKIT_SCRIPT=" + scriptPath, "XDG_RUNTIME_DIR=" + root + "/run"};
        // Inherited GUIKIT_ variables and the inherited runtime folder are left out, 7 and 16
        // being the lengths of the two prefixes. Otherwise the program would get two entries of
        // one name, or settings of the surrounding session.
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "GUIKIT_", 7) != 0 && std::strncmp(*e, "XDG_RUNTIME_DIR=", 16) != 0)
                env.push_back(*e);
        // The pointers lead into the strings of env, so they are collected only once env is
        // complete: a later push_back could move the strings and leave the pointers dangling.
        std::vector<char*> envp;
        for (auto& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string exe = program + "Lumeno";
        // args is the function's own copy, so its strings can be handed over as writable text and
        // live until the spawn is done.
        std::vector<char*> argv = {exe.data()};
        for (std::string& a : args)
            argv.push_back(a.data());
        // The argument list, like the environment list, has to end with a null pointer.
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Only descriptor 1 is redirected, so error output still goes to the console of the test.
        // The file is emptied first, which makes an empty file after the run mean that nothing was
        // printed.
        posix_spawn_file_actions_addopen(&actions, 1, r.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t pid = -1;
        // posix_spawn returns 0 on success and an error number otherwise.
        if (posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0)
            r.pid = pid;
        posix_spawn_file_actions_destroy(&actions);
        return r;
    }

    // Waits for the end of the run (at most `seconds`); its exit code, or -1.
    static int wait(Run& r, int seconds = 30) {
        // The steady clock is not moved when the system time is set, so the limit stays true.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        int status = 0;
        while (std::chrono::steady_clock::now() < until) {
            if (::waitpid(r.pid, &status, WNOHANG) == r.pid)
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ::kill(r.pid, SIGKILL);
        ::waitpid(r.pid, &status, 0);
        return -1;
    }

    // Reads the whole output file again every 5 ms until the text is in it. It does not notice the
    // end of the process: if the program stops without printing the text, the full time passes
    // before false comes back.
    static bool waitForOutput(const Run& r, const std::string& text, int seconds = 30) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < until) {
            if (readFile(r.out).find(text) != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    // Joins the texts of the log files in the order the folder listing gives. A comparison of
    // positions in the result therefore relies on both lines being in one file, or on that order.
    std::string logText() const {
        std::vector<std::string> names;
        plat::listFolder(log, "*.log", names);
        std::string all;
        for (const auto& n : names)
            all += readFile(log + "/" + n);
        return all;
    }
};

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Follows one run from the files to the screen and back: settings written by hand, the values in
// the log, the order of the start-up steps, and the files the program leaves.
TEST(ProgramRun, StartsUnderTheHeadlessGuiAndWritesTheSettingsBack) {
    ProgramTree tree;
    writeFile(tree.config + "/config.xml",
              "<Config><App><FrameLimit Frame=\"45\"/></App><Av><Replay Name=\"r.wav\"/></Av></Config>");
    writeFile(tree.config + "/netconfig.xml",
              "<Config><Net><Auth hostname=\"localhost\" Ip=\"10.1.1.1\" Port=\"8501\"/>"
              "<Lobbylist Ip=\"10.1.1.2\" Port=\"30001\"/></Net></Config>");
    // The script asks for five frames and then the end, which the GUI counts as six.
    auto run = tree.start("fast\nframes 5\nend\n", "first");
    ASSERT_EQ(ProgramTree::wait(run), 0);
    std::string out = readFile(run.out);
    EXPECT_TRUE(contains(out, "guikit: main loop starts")) << out;
    EXPECT_TRUE(contains(out, "guikit: main loop ends after 6 frames")) << out;

    std::string log = tree.logText();
    // The last line is an expected error: the tree links four libraries and no renderer is among
    // them. The start goes on without it and the exit code is still 0.
    for (const char* line :
         {"game        : frame = 45", "game        : replay_name = r.wav", "game        : auth_ip = 127.0.0.1",
          "game        : auth_port = 8501", "game        : lobbylist_ip = 10.1.1.2",
          "game        : 网络模块创建完成", "game        : Create state machine.",
          "game        : Create state machine end.", "error-game  : CRendererModule-load LoadLibrary"})
        EXPECT_TRUE(contains(log, line)) << line << "\n" << log;
    EXPECT_FALSE(contains(log, "Guikit.dll failed")) << log;
    // The renderer is tried only after the state machine is complete. The loop above has to come
    // first: a missing renderer line would give npos, the greatest value, and this comparison
    // would hold.
    EXPECT_LT(log.find("Create state machine end."), log.find("CRendererModule-load"));

    // The main file lacks the stage switch and the grade interval: the
    // user-change file is written with the values in force.
    std::string change = readFile(tree.config + "/config_change.xml");
    // 45 comes from the main file, the other two values are the defaults, as that file does not
    // name them.
    EXPECT_TRUE(contains(change, "<FrameLimit Frame=\"45\"/>")) << change;
    EXPECT_TRUE(contains(change, "<DisableStage Value=\"0\"/>")) << change;
    EXPECT_TRUE(contains(change, "<GradeInterval Value=\"1\"/>")) << change;
    // The resolved address went into the network file.
    EXPECT_TRUE(contains(readFile(tree.config + "/netconfig.xml"), "Ip=\"127.0.0.1\""));
    // The user folders exist.
    EXPECT_TRUE(plat::folderExists(tree.media + "/UserData/photo"));
    EXPECT_TRUE(plat::folderExists(tree.media + "/UserData/song"));
}

TEST(ProgramRun, ReachesTheLoginScreenAndQuitsWhenTheWindowIsClosed) {
    ProgramTree tree;
    // The address is longer than the limit of 127 characters, so the check below sees the cut.
    writeFile(tree.program + "Introducer.ini",
              "[Introducer]\nName=a\nSubName=b\nSubName1=c\nMacAddr=" + std::string(200, 'm') + "\n");
    writeFile(tree.config + "/netconfig.xml", "<Config><Web><Regis Addr=\"http://r/?\"/></Web></Config>");
    // The last two script steps come into play only if the closing request does not end the loop;
    // the frame count would then be far above 4.
    auto run = tree.start("fast\nexpect frame = FrameLogin within 5\nframes 3\nquit\nframes 30\nend\n", "run");
    ASSERT_EQ(ProgramTree::wait(run), 0);
    std::string out = readFile(run.out);
    EXPECT_TRUE(contains(out, "guikit: ok frame = FrameLogin")) << out;
    // The introducer values (at most 127 characters each) reach the
    // registration address.
    EXPECT_TRUE(contains(out, "guikit: register.url = http://r/?introducer=a&subintro=b&subintro1=c&&mac=" +
                                  std::string(127, 'm') + "\n"))
        << out;
    // A failed "expect" of the script shows up only as a line of the output, so its absence is
    // checked separately.
    EXPECT_FALSE(contains(out, "guikit: FAIL")) << out;
    // Closing the window ends the loop in the frame of the request.
    EXPECT_TRUE(contains(out, "guikit: main loop ends after 4 frames")) << out;
    std::string log = tree.logText();
    // The comparison also fails when the init line is missing, since find() then returns the
    // greatest value.
    EXPECT_LT(log.find("CStateLogin - init()"), log.find("CStateLogin - exit()")) << log;
}

TEST(ProgramRun, APasswordOnTheCommandLineIsReadAndThenHiddenFromIt) {
    ProgramTree tree;
    // The many paced frames keep the program running while the test reads its command line under
    // /proc; the test ends it by a signal and does not wait for the script.
    const std::string script =
        "expect frame = FrameLogin within 100\nact 1 onLoadAccounts\n"
        "expect login.password = (filled) within 100\npace 50\nframes 1500\nend\n";
    // The word after the password is needed: a value is taken from the command line only when a
    // blank follows it.
    auto run = tree.start(script, "run", {"id=singer01", "pwd=Qs3cretQ", "more"});
    // The login form got the command-line account and its password ...
    ASSERT_TRUE(ProgramTree::waitForOutput(run, "guikit: login.password = (filled)")) << readFile(run.out);
    EXPECT_TRUE(contains(readFile(run.out), "guikit: login.account = singer01")) << readFile(run.out);
    // ... and the password no longer shows in the process's command line.
    std::string cmdline = readFile("/proc/" + std::to_string(run.pid) + "/cmdline");
    // The arguments are separated by zero bytes there. With blanks in their place, two
    // neighbouring arguments can be searched for as one text.
    std::replace(cmdline.begin(), cmdline.end(), '\0', ' ');
    EXPECT_TRUE(contains(cmdline, "id=singer01 pwd=")) << cmdline;
    // Only the middle of the password is searched for, so one that was overwritten just at its
    // ends would still be found.
    EXPECT_FALSE(contains(cmdline, "s3cret")) << cmdline;
    ::kill(run.pid, SIGKILL);
    // Collects the killed process. Its result is not used, as a run ended by a signal always gives
    // -1.
    ProgramTree::wait(run);
}

// Three starts in one tree: the first stays open, the second meets it under the default setting,
// and the third comes after the setting has changed.
TEST(ProgramRun, SecondInstanceIsRefusedUnlessSeveralAreAllowed) {
    ProgramTree tree;
    auto first = tree.start("pace 50\nframes 1500\nend\n", "first");
    // The second start must not come earlier, or the two would race and the wrong one could be
    // refused.
    ASSERT_TRUE(ProgramTree::waitForOutput(first, "main loop starts"));

    auto second = tree.start("fast\nend\n", "second");
    // A refused start also ends with exit code 0, so only the empty output tells it from a normal
    // run.
    EXPECT_EQ(ProgramTree::wait(second), 0);
    EXPECT_EQ(readFile(second.out), "");  // refused before anything started

    // Written while the first instance is still running. The third start reads it for itself, so
    // the first need not be restarted.
    writeFile(tree.config + "/config.xml", "<Config><App><MultRun Value=\"1\"/></App></Config>");
    auto third = tree.start("fast\nend\n", "third");
    EXPECT_EQ(ProgramTree::wait(third), 0);
    EXPECT_TRUE(contains(readFile(third.out), "main loop ends")) << readFile(third.out);

    ::kill(first.pid, SIGKILL);
    ProgramTree::wait(first);
}

TEST(ProgramRun, UpdateScriptRunsBeforeTheStartAndIsDeleted) {
    ProgramTree tree;
    std::string marker = tree.root + "/marker";
    // The pause delays the marker: a program that did not wait for the script would probably have
    // ended before the marker was there. Despite its name the file holds shell commands.
    writeFile(tree.program + "update.bat", "sleep 0.1\necho ran > '" + marker + "'\n");
    auto run = tree.start("fast\nend\n", "run");
    ASSERT_EQ(ProgramTree::wait(run), 0);
    EXPECT_EQ(readFile(marker), "ran\n");
    EXPECT_FALSE(plat::fileExists(tree.program + "update.bat"));
    EXPECT_TRUE(contains(readFile(run.out), "main loop ends"));
}

// What a killed updater and a killed save left goes at the next start: the
// journal being written, the unpack folder, the updater's running copy and
// its restart script, the settings files' copies and the private page of a
// link; the updater itself and the settings stay.
TEST(ProgramRun, LeftoversOfKilledUpdatersAndSavesGoAtTheNextStart) {
    ProgramTree tree;
    const std::string userConfig = tree.media + "/UserData/config";
    const std::string userData = tree.media + "/UserData";
    // One file laid out before the start, and whether it must still be there afterwards.
    struct Leftover {
        std::string path;
        bool stays;
    };
    // Two entries guard against deleting too much: Uplift differs from the running copy only by
    // the underscore, and notes.txt.new has the ending of an unfinished save but belongs to no
    // settings file. The folder "7" shows that folders below UserData are cleared as well.
    const Leftover files[] = {
        {tree.program + "update.bat.new", false},
        {tree.program + "update.journal.new", false},
        {tree.program + "update.unpack/Lumeno.tmp", false},
        {tree.program + "_Uplift", false},
        {tree.program + "_Uplift.bat", false},
        {tree.program + "Uplift", true},
        {tree.program + "FxlineEx.ini.new", false},
        {tree.config + "/config.xml.new", false},
        {userConfig + "/UserInfo.xml.new", false},
        {userConfig + "/GameCenter.html", false},
        {userData + "/SettingVideoAudio.xml.new", false},
        {userData + "/7/SettingScene.xml.new", false},
        {userData + "/7/notes.txt.new", true},
    };
    for (const Leftover& f : files)
        writeFile(f.path, "");
    auto run = tree.start("fast\nend\n", "run");
    ASSERT_EQ(ProgramTree::wait(run), 0) << readFile(run.out);
    for (const Leftover& f : files)
        EXPECT_EQ(plat::fileExists(f.path), f.stays) << f.path;
    // The unpack folder itself has to go, not just the file in it.
    EXPECT_FALSE(plat::folderExists(tree.program + "update.unpack"));
}

TEST(ProgramRun, SystemProbeIsStartedWhenPresent) {
    ProgramTree tree;
    std::string marker = tree.root + "/probe";
    // A shell script stands in for the probe. Its first line names the interpreter, so it can be
    // started directly whatever its ending.
    writeFile(tree.program + "Sysprobe.exe", "#!/bin/sh\necho probed > '" + marker + "'\n");
    // A newly written file is not executable, and without this right the probe could not be
    // started.
    ASSERT_EQ(::chmod((tree.program + "Sysprobe.exe").c_str(), 0755), 0);
    auto run = tree.start("fast\nend\n", "run");
    ASSERT_EQ(ProgramTree::wait(run), 0);
    // The program may end before the probe has written its file, so up to 2000 short waits follow.
    // Waiting for content and not just for the file avoids reading it between its creation and the
    // write.
    for (int i = 0; i < 2000 && readFile(marker).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(readFile(marker), "probed\n");
}

// The run ends before the state machine is made, yet with exit code 0 and an empty console, so the
// log is the only place that tells what happened. Both the creation and the removal of the GUI
// report the missing library.
TEST(ProgramRun, WithoutTheGuiLibraryNothingStartsAndTheExitCodeIsZero) {
    ProgramTree tree(false);
    auto run = tree.start("fast\nend\n", "run");
    ASSERT_EQ(ProgramTree::wait(run), 0);
    EXPECT_EQ(readFile(run.out), "");
    std::string log = tree.logText();
    EXPECT_TRUE(contains(log, "error-game  : CFrameApp-createGui LoadLibrary Guikit.dll failed!!")) << log;
    EXPECT_TRUE(contains(log, "error-game  : Last Error ")) << log;
    EXPECT_TRUE(contains(log, "error-game  : CFrameApp-destroyGui LoadLibrary Guikit.dll failed!!")) << log;
    EXPECT_FALSE(contains(log, "Create state machine")) << log;
    // The settings are loaded and written back even though no GUI came up.
    EXPECT_TRUE(plat::fileExists(tree.config + "/config_change.xml"));
}

// The real updater's copy at work in `program` (its window headless, its
// download waiting on a listener that never answers) until destroyed.
struct UpdaterAtWork {
    TempDir temp;
    // Closed on exec, so the updater does not inherit it and the destructor's close really ends
    // the listening.
    int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int pid = -1;

    // Returns only once the updater is seen as running, so a test can rely on it from the next
    // line. The folder must end with a separator, as names are appended directly.
    explicit UpdaterAtWork(const std::string& program) {
        std::string bin = GetExeFolder();
        EXPECT_EQ(std::system(("cp '" + bin + "Uplift' '" + program + "_Uplift'").c_str()), 0);
        ::symlink((bin + "libFetchkit.so").c_str(), (program + "libFetchkit.so").c_str());
        // The port stays 0, so the system picks a free one; getsockname() then reads it back for
        // the download address.
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof at;
        EXPECT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&at), size), 0);
        // The system completes connections to a listening socket even though accept() is never
        // called. The download therefore connects and then waits for an answer.
        EXPECT_EQ(::listen(listener, 4), 0);
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&at), &size);
        const std::string packages = "http://127.0.0.1:" + std::to_string(ntohs(at.sin_port)) + "/core.zip||";
        // Told not to end the process that started it (the test).
        pid = plat::startProcess({"/usr/bin/env", "QT_QPA_PLATFORM=offscreen", "TMPDIR=" + temp.path,
                                  program + "_Uplift", packages, "https://lumeno.test/", "12", "0", "1"});
        EXPECT_GT(pid, 0);
        // The process needs a moment to become visible under its own name: up to 5000 waits of 1
        // ms.
        for (int i = 0; i < 5000 && !isUpdaterRunning(program); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_TRUE(isUpdaterRunning(program));
    }
    ~UpdaterAtWork() {
        // Needed because kill() with -1 would signal every process this user may reach.
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            // Collecting the process makes it vanish from the process list, so a check right after
            // the destructor no longer finds it.
            plat::waitProcess(pid);
        }
        ::close(listener);
    }
};

// Two strangers of the same program name run through the whole test. The start is tried beside
// them alone, then with the tree's own updater added, then after that one has gone.
TEST(StartupGuardTest, OnlyThisInstallationsUpdaterStopsTheStart) {
    ProgramTree tree;
    TempDir elsewhere;
    // A program of the updater copy's name that is not this installation's
    // updater: another installation's real updater, and any other program.
    writeFile(elsewhere.path + "/Program/Bin/.keep", "");
    UpdaterAtWork other(elsewhere.path + "/Program/Bin/");
    // A copy of sleep under the updater's name: the name alone must not stop the start.
    std::string sameName = elsewhere.path + "/_Uplift";
    ASSERT_EQ(std::system(("cp /bin/sleep '" + sameName + "'").c_str()), 0);
    const int sleeper = plat::startProcess({sameName, "30"});
    ASSERT_GT(sleeper, 0);

    // Both strangers are already running here, one of them a real updater from another folder.
    EXPECT_FALSE(isUpdaterRunning(tree.program));
    auto beside = tree.start("fast\nend\n", "beside");
    ASSERT_EQ(ProgramTree::wait(beside), 0);
    EXPECT_TRUE(contains(readFile(beside.out), "main loop ends")) << readFile(beside.out);

    {
        // The block sets the updater's lifetime: its destructor ends it before the checks that
        // follow.
        UpdaterAtWork own(tree.program);
        auto refused = tree.start("fast\nend\n", "refused");
        EXPECT_EQ(ProgramTree::wait(refused), 0);
        EXPECT_EQ(readFile(refused.out), "");  // refused before anything started
    }
    // The other installation's updater is still at work, so this proves that the answer depends on
    // the folder.
    EXPECT_FALSE(isUpdaterRunning(tree.program));
    auto after = tree.start("fast\nend\n", "after");
    ASSERT_EQ(ProgramTree::wait(after), 0);
    EXPECT_TRUE(contains(readFile(after.out), "main loop ends")) << readFile(after.out);

    ::kill(sleeper, SIGKILL);
    plat::waitProcess(sleeper);
}

TEST(StartupGuardTest, ProcessListShowsRunningPrograms) {
    TempDir dir;
    // The name has 16 characters, one more than Linux keeps in a process's short name, so a list
    // built from short names would miss it.
    std::string copy = dir.path + "/lumeno-probe.exe";
    ASSERT_EQ(std::system(("cp /bin/sleep '" + copy + "'").c_str()), 0);
    int pid = plat::startProcess({copy, "10"});
    ASSERT_GT(pid, 0);
    // Taken while the copy is still running; the check comes after the clean-up, so a failure
    // leaves no process behind.
    std::vector<std::string> names = plat::runningProgramNames();
    ::kill(pid, SIGKILL);
    plat::waitProcess(pid);
    // The list holds bare file names with their endings, without folders.
    EXPECT_NE(std::find(names.begin(), names.end(), "lumeno-probe.exe"), names.end());
}

// The same reading as for the other switches: "01" is on, while "2", "true" and an empty value are
// off. The element counts only inside App, and a file that breaks off allows nothing although the
// element itself could be read.
TEST(StartupSettings, MultRunValueOneOnly) {
    TempDir dir;
    std::string path = dir.path + "/config.xml";
    struct Case {
        const char* file;
        bool several;
    } cases[] = {
        {"<Config><App><MultRun Value=\"1\"/></App></Config>", true},
        {"<Config><App><MultRun Value=\"01\"/></App></Config>", true},
        {"<Config><App><MultRun Value=\"2\"/></App></Config>", false},
        {"<Config><App><MultRun Value=\"true\"/></App></Config>", false},
        {"<Config><App><MultRun Value=\"\"/></App></Config>", false},
        {"<Config><App><MultRun/></App></Config>", false},
        {"<Config><Av><MultRun Value=\"1\"/></Av></Config>", false},
        {"<Config><App><MultRun Value=\"1\"/>", false},
    };
    for (const Case& c : cases) {
        writeFile(path, c.file);
        EXPECT_EQ(multipleInstancesAllowed(path), c.several) << c.file;
    }
    // Without a settings file only one instance is allowed.
    EXPECT_FALSE(multipleInstancesAllowed(dir.path + "/missing.xml"));
}

TEST(StartupSettings, StartedProgramsKeepQuotedWords) {
    TempDir dir;
    // The blank in the name tests that a quoted file name reaches the shell whole.
    std::string marker = dir.path + "/out file";
    // The double quotes hold the shell's command together as one argument and are removed. The
    // single quotes inside are left for the shell, so both blanks between a and b survive.
    EXPECT_TRUE(runHiddenAndWait("/bin/sh -c \"echo 'a  b' > '" + marker + "'\""));
    EXPECT_EQ(readFile(marker), "a  b\n");
    EXPECT_FALSE(runHiddenAndWait("/no/such/program"));
    EXPECT_FALSE(startHidden(""));
}

// A number of -1 means that there is none and the last word is left out. A path with a blank gets
// double quotes, so that it stays one argument.
TEST(StartupSettings, CrashReporterCommandLine) {
    EXPECT_EQ(crashReporterCommandLine("/p/_x.dmp", -1), "Crashsend.exe /p/_x.dmp");
    EXPECT_EQ(crashReporterCommandLine("/p/_x.dmp", 12345), "Crashsend.exe /p/_x.dmp 12345");
    EXPECT_EQ(crashReporterCommandLine("/my p/_x.dmp", 7), "Crashsend.exe \"/my p/_x.dmp\" 7");
}

TEST(StartupSettings, InstanceLockIsHeldByOneOwnerAtATime) {
    TempDir dir;
    std::string path = dir.path + "/" + kInstanceMutexName;
    // Two objects in one process stand for two instances, so the lock has to exclude a second
    // holder within the same process too.
    plat::InstanceLock a, b;
    EXPECT_EQ(a.acquire(path), plat::InstanceLock::Result::Acquired);
    EXPECT_EQ(b.acquire(path), plat::InstanceLock::Result::HeldElsewhere);
    a.release();
    EXPECT_EQ(b.acquire(path), plat::InstanceLock::Result::Acquired);
    // The missing folder gives a result of its own, so a lock that cannot be created is not taken
    // for one held by another instance.
    EXPECT_EQ(a.acquire(dir.path + "/no/such/folder/lock"), plat::InstanceLock::Result::Failed);
}

}  // namespace
