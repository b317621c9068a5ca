// The real updater program in a temporary installation: packages from nginx,
// the install, the restart of a stand-in main program, and the runs that end
// at once. These tests hold one lock: a process named "Uplift" stops every
// other updater that starts meanwhile.
#include "../Support.h"
#include "LoopHttp.h"
#include "platform/Path.h"
#include "platform/Process.h"

#include <chrono>
#include <csignal>
#include <thread>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace uplift_test;

namespace {

const std::string kBuilt = fs::path(plat::exePath()).parent_path().string() + "/";

struct Tree {
    TempFolder dir;
    const std::string root = dir / "root/";
    const std::string program = root + "Program/Bin/";
    const std::string served = dir / "served/";
    const std::string marker = dir / "lumeno-ran";

    Tree() {
        fs::create_directories(program);
        fs::create_directories(dir / "tmp");
        fs::copy_file(kBuilt + "Uplift", program + "_Uplift");
        fs::create_symlink(kBuilt + "libFetchkit.so", program + "libFetchkit.so");
        writeFile(program + "Lumeno", "#!/bin/sh\necho old > '" + marker + "'\n");
        ::chmod((program + "Lumeno").c_str(), 0755);
        writeFile(program + "version.dat", std::string(16, '\0'));
        writeFile(root + "Media/keep.txt", "kept");
        fs::create_directories(root + "Media/ui");
        for (const char* skin : {"d_bg.png", "d_line.png", "d_close.png", "d_btn.png"})
            fs::copy_file(std::string(UPLIFT_SKIN_DIR) + "/" + skin, root + "Media/ui/" + skin,
                          fs::copy_options::overwrite_existing);
    }

    std::map<std::string, std::string> tree() const { return snapshot(root, {"Media/Karavo", "Program/Bin/Log"}); }

    void package(const std::string& name, const std::vector<ZipEntry>& entries, bool rightDigests = true) {
        makeZip(served + name + ".zip", entries);
        std::string xml = "<update><files>";
        for (const ZipEntry& e : entries)
            xml += "<file name=\"" + e.name + "\" filemd5=\"" + (rightDigests ? md5Hex(e.data) : md5Hex("?")) +
                   "\"/>";
        writeFile(served + name + ".xml", xml + "</files></update>");
    }

    std::vector<std::string> environment() const {
        return {"QT_QPA_PLATFORM=offscreen", "TMPDIR=" + (dir / "tmp"), "XDG_RUNTIME_DIR=" + (dir / "tmp"),
                "LSAN_OPTIONS=suppressions=" + suppressions()};
    }

    std::string suppressions() const {
        writeFile(dir / "lsan.supp", "leak:libqoffscreen.so\nleak:libfontconfig.so\n");
        return dir / "lsan.supp";
    }

    // Starts `argv` with the tree's environment, as a child of this process.
    int start(const std::vector<std::string>& argv) const {
        std::vector<std::string> command = {"/usr/bin/env"};
        for (const std::string& e : environment())
            command.push_back(e);
        command.insert(command.end(), argv.begin(), argv.end());
        return plat::startProcess(command);
    }

    std::string log() const {
        std::string all;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(root + "Media/Karavo/UserData/log", ec))
            if (e.path().filename().string().rfind("_uplift", 0) == 0)
                all += readFile(e.path().string());
        return all;
    }
};

// Waits up to `ms` for `done`.
template <class Done>
bool waitFor(Done done, int ms) {
    for (int waited = 0; waited < ms; waited += 20) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done();
}

// Waits up to `ms` for child `pid` to end; its exit code, or -1 (then killed).
int waitChild(int pid, int ms) {
    int status = 0;
    const bool ended = waitFor([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, ms);
    if (!ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Kills a child that is still running when the test ends.
struct ChildGuard {
    int pid;
    ~ChildGuard() {
        if (pid > 0 && ::kill(pid, SIGKILL) == 0)
            ::waitpid(pid, nullptr, 0);
    }
};

}  // namespace

TEST(UpliftProgram, AnUpdateInstallsTheFilesAndRestartsTheProgram) {
    Tree t;
    const std::string newLumeno = "#!/bin/sh\necho \"new $#\" > '" + t.marker + "'\n";
    t.package("core", {{"Program/Bin/Lumeno", newLumeno}, {"Media/ui/added.png", "picture"}});
    t.package("extra", {{"Media/keep.txt", "changed"}});
    loophttp::Nginx nginx(t.served);
    std::string error;
    ASSERT_TRUE(nginx.start(&error)) << error;
    const std::string packages = nginx.url("/core.zip") + "||" + nginx.url("/extra.zip") + "||";
    // The main program starts the copy and closes itself soon after.
    const int launcher = t.start({"/bin/sh", "-c", "\"$@\" & sleep 0.2", "sh", t.program + "_Uplift", packages,
                                  "https://lumeno.test/", "12", "1", "1"});
    ASSERT_GT(launcher, 0);
    EXPECT_EQ(waitChild(launcher, 5000), 0);
    const bool done = waitFor(
        [&] {
            return fs::exists(t.marker) && !fs::exists(t.program + "_Uplift") &&
                   !fs::exists(t.program + "_Uplift.bat");
        },
        20000);
    ASSERT_TRUE(done) << t.log();
    // The new program ran, without arguments; the installation holds the new files.
    EXPECT_EQ(readFile(t.marker), "new 0\n");
    auto tree = t.tree();
    EXPECT_EQ(tree["Program/Bin/Lumeno"], newLumeno);
    EXPECT_EQ(tree["Program/Bin/version.dat"], std::string(8, '\0') + std::string("\x0C\0\0\0\0\0\0\0", 8));
    EXPECT_EQ(tree["Media/ui/added.png"], "picture");
    EXPECT_EQ(tree["Media/keep.txt"], "changed");
    for (const auto& [path, bytes] : tree)
        EXPECT_TRUE(path.find(".rb") == std::string::npos && path.find("update.") == std::string::npos) << path;
    EXPECT_NE(t.log().find("restart"), std::string::npos);
    EXPECT_FALSE(fs::exists(t.dir / ("tmp/newlmTmp-" + std::to_string(::geteuid())))) << "the downloads went";
    // The packages came through the download manager from nginx.
    EXPECT_EQ(nginx.accessLines(4).size(), 4u);
}

TEST(UpliftProgram, AFailedCheckShowsItsStatusAndLeavesTheInstallationAsItWas) {
    Tree t;
    t.package("core", {{"Program/Bin/Lumeno", "#!/bin/sh\n"}, {"Media/keep.txt", "changed"}}, false);
    loophttp::Nginx nginx(t.served);
    std::string error;
    ASSERT_TRUE(nginx.start(&error)) << error;
    const auto before = t.tree();
    const int pid =
        t.start({t.program + "_Uplift", nginx.url("/core.zip") + "||", "https://lumeno.test/", "12", "0", "1"});
    ASSERT_GT(pid, 0);
    ChildGuard guard{pid};
    // The window stays with its message until the user closes it.
    EXPECT_TRUE(waitFor([&] { return t.log().find("check file version error!") != std::string::npos; }, 20000))
        << t.log();
    EXPECT_EQ(waitChild(pid, 300), -1);
    guard.pid = 0;
    EXPECT_EQ(t.tree(), before);
    EXPECT_FALSE(fs::exists(t.marker));
}

TEST(UpliftProgram, RunsThatEndAtOnce) {
    Tree t;
    loophttp::Nginx nginx(t.served);
    std::string error;
    ASSERT_TRUE(nginx.start(&error)) << error;
    fs::copy_file(t.program + "_Uplift", t.program + "Uplift");
    const std::string packages = nginx.url("/core.zip") + "||";
    struct Case {
        const char* what;
        std::vector<std::string> argv;
    } cases[] = {
        {"under its own name", {t.program + "Uplift", packages, "https://lumeno.test/", "12", "1", "1"}},
        {"two fields", {t.program + "_Uplift", packages, "https://lumeno.test/"}},
        {"version 0", {t.program + "_Uplift", packages, "https://lumeno.test/", "0", "1", "1"}},
        {"no packages", {t.program + "_Uplift"}},
    };
    for (const Case& c : cases) {
        const int pid = t.start(c.argv);
        ASSERT_GT(pid, 0);
        EXPECT_EQ(waitChild(pid, 5000), 0) << c.what;
        EXPECT_FALSE(fs::exists(t.dir / ("tmp/newlmTmp-" + std::to_string(::geteuid())))) << c.what;
    }
    EXPECT_TRUE(nginx.accessLines().empty());
    EXPECT_TRUE(fs::exists(t.program + "_Uplift"));
}
