/*
 * Asks for crash dumps directly and by crashing forked children, then checks the names and
 * contents of the files left behind. The dump settings, counter and listener are static, so the
 * fixture resets them around each test. In the parent a listener collects the dump names in
 * memory; a crashing child has to leave its name in a file, since its memory is gone when the
 * parent looks. Each child must still die from the signal that hit it.
 */
#include "base/MiniDump.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <vector>

namespace {

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the address sanitizer with a macro, Clang through __has_feature. The second test
// is nested because a preprocessor without __has_feature could not parse the call in the same
// condition.
constexpr bool kUnderAsan = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kUnderAsan = true;
#else
constexpr bool kUnderAsan = false;
#endif
#else
constexpr bool kUnderAsan = false;
#endif

// A missing file reads as empty, so a listener that never ran shows up as an empty name that fails
// the pattern.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

struct Recorder : CMiniDump::IListener {
    std::vector<std::string> names;
    // Names are kept in call order, so index 0 is the first dump and index 1 the second.
    void onCrash(const std::string& name) override { names.push_back(name); }
};

class MiniDumpTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/lumeno-dump-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        // The counter goes into each file name, and without a reset the numbers would depend on
        // which tests ran before.
        CMiniDump::msId = 0;
        CMiniDump::mpListener = &recorder_;
        CMiniDump::setCreateFulldumpFile(false);
    }
    void TearDown() override {
        // The recorder is destroyed with the fixture, so the static pointer must be dropped here
        // or a later dump would call a dead object.
        CMiniDump::mpListener = nullptr;
        CMiniDump::setCreateFulldumpFile(false);
        std::string cmd = "rm -rf '" + dir_ + "'";
        ASSERT_EQ(system(cmd.c_str()), 0);
    }
    std::string dir_;
    Recorder recorder_;
};

TEST_F(MiniDumpTest, DumpsOnRequestAreNumberedBesideTheProgram) {
    struct Case {
        // The program name is lowercased and loses one final ".exe" in whatever case:
        // "a.exe.B.Exe" becomes "a.exe.b". The folder "Bin" keeps its capital.
        const char* program;
        const char* base;
    } cases[] = {{"Tool.EXE", "tool"}, {"a.exe.B.Exe", "a.exe.b"}, {"Prog", "prog"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        recorder_.names.clear();
        CMiniDump::msId = 0;
        std::string folder = dir_ + "/Bin";
        // From the second case on the folder already exists and the call fails, which does no harm
        // here.
        mkdir(folder.c_str(), 0755);
        CMiniDump::setProgramPath(folder + "/" + c.program);
        ASSERT_TRUE(CMiniDump::writeMiniDump());
        ASSERT_TRUE(CMiniDump::writeMiniDump());
        ASSERT_EQ(recorder_.names.size(), 2u);
        const std::string pid = std::to_string(getpid());
        for (int i = 0; i < 2; ++i) {
            const std::string& name = recorder_.names[i];
            // Dots in the path are escaped, so "a.exe.b" matches only real dots. The name goes on
            // with 8 digits, 6 digits, the process id and the running number.
            std::regex pattern(std::regex_replace(folder + "/" + c.base, std::regex(R"([.])"), R"(\.)") +
                               R"(_\d{8}_\d{6}_)" + pid + "_" + std::to_string(i) + R"(\.dmp)");
            EXPECT_TRUE(std::regex_match(name, pattern)) << name;
            std::string dump = readFile(name);
            EXPECT_NE(dump.find("reason: on request\n"), std::string::npos);
            EXPECT_NE(dump.find("backtrace:\n"), std::string::npos);
            EXPECT_NE(dump.find("memory map:\n"), std::string::npos);
            // Linux labels the main thread's stack this way in the memory map, so finding it shows
            // that real map lines follow the heading.
            EXPECT_NE(dump.find("[stack]"), std::string::npos);
        }
    }
    EXPECT_EQ(CMiniDump::msId, 2u);
}

// The listener hears only of dumps that exist, whether or not a full dump is wanted too.
TEST_F(MiniDumpTest, AFileThatCannotBeMadeFailsWithoutTheListener) {
    CMiniDump::setProgramPath(dir_ + "/missing/tool");
    EXPECT_FALSE(CMiniDump::writeMiniDump());
    CMiniDump::setCreateFulldumpFile(true);
    EXPECT_FALSE(CMiniDump::writeMiniDump());
    EXPECT_TRUE(recorder_.names.empty());
}

TEST_F(MiniDumpTest, FullDumpRewritesOneFileBesideEachDump) {
    CMiniDump::setProgramPath(dir_ + "/tool");
    CMiniDump::setCreateFulldumpFile(true);
    // This name has no date, process id or number, so each full dump goes to the same file and
    // must replace the "older" text.
    const std::string full = dir_ + "/tool_fulldumpfile.dmp";
    { std::ofstream(full) << "older"; }
    ASSERT_TRUE(CMiniDump::writeMiniDump());
    ASSERT_EQ(recorder_.names.size(), 1u);
    std::string dump = readFile(full);
    EXPECT_EQ(dump.compare(0, 14, "Crash dump of "), 0);
    // 600u << 20 is 629145600 bytes, an upper bound that holds even if the process maps far more
    // memory.
    EXPECT_LT(dump.size(), 600u << 20);
    EXPECT_NE(dump.find("memory:\nregion 0x"), std::string::npos);
    EXPECT_GT(dump.size(), readFile(recorder_.names[0]).size());
    ASSERT_TRUE(CMiniDump::writeMiniDump());
    EXPECT_EQ(recorder_.names.size(), 2u);
    // Two dumps within one second share their date and time, so the running number has to tell
    // them apart.
    EXPECT_NE(recorder_.names[0], recorder_.names[1]);
}

// A listener that can tell the parent it ran: it writes the dump's name to a file.
struct MarkerListener : CMiniDump::IListener {
    std::string marker;
    void onCrash(const std::string& name) override {
        // Uses only open, write and close, which POSIX allows inside a signal handler. The marker
        // path is built before the crash.
        int fd = open(marker.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd >= 0) {
            ssize_t n = write(fd, name.data(), name.size());
            (void)n;
            close(fd);
        }
    }
};

// Its exit code 42 would mean that a handler installed later had taken the place of the dump's.
// The test demands death by signal, so that would fail.
void replacementHandler(int) { _exit(42); }

// Volatile hides the constant from the compiler, which must then emit a real write. 16 is the 0x10
// expected in the reason line.
volatile uintptr_t faultAddress = 16;
// At 512 bytes or more per call, 2^30 calls would need at least 512 GiB, so the stack ends long
// before the limit. Volatile keeps the compiler from relying on the value.
volatile int depthLimit = 1 << 30;

// The volatile frame and the addition after the call keep each level's stack in use; otherwise the
// recursion could be turned into a loop that never overflows.
int recurse(int depth) {
    volatile char frame[512];
    frame[0] = static_cast<char>(depth);
    if (depth >= depthLimit)
        return frame[0];
    return recurse(depth + 1) + frame[0];
}

TEST_F(MiniDumpTest, ACrashingChildWritesItsDumpAndTellsItsListener) {
    enum class Crash { Fault, DivideRaised, Abort, StackOverflow };
    enum class Replace { None, BySigaction, BySignal };
    struct Case {
        const char* what;
        Crash crash;
        Replace replace;
        int signal;
        const char* reason;
    } cases[] = {
        {"fault", Crash::Fault, Replace::None, SIGSEGV, "reason: signal 11 (SIGSEGV), code 1, address 0x10\n"},
        {"raise", Crash::DivideRaised, Replace::None, SIGFPE, "reason: signal 8 (SIGFPE)"},
        {"abort", Crash::Abort, Replace::None, SIGABRT, "reason: signal 6 (SIGABRT)"},
        {"stack overflow", Crash::StackOverflow, Replace::None, SIGSEGV, "reason: signal 11 (SIGSEGV)"},
        {"sigaction later", Crash::Fault, Replace::BySigaction, SIGSEGV, "(SIGSEGV)"},
        {"signal later", Crash::Abort, Replace::BySignal, SIGABRT, "(SIGABRT)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (kUnderAsan && c.replace != Replace::None)
            continue;  // the sanitizer's own sigaction comes first there
        const std::string program = dir_ + "/" + c.what + "/crasher";
        mkdir((dir_ + "/" + c.what).c_str(), 0755);
        MarkerListener listener;
        listener.marker = dir_ + "/" + c.what + "/listener.txt";
        fflush(nullptr);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Setup happens in the child only, so the parent's own signal handling stays as it
            // was.
            CMiniDump::setProgramPath(program);
            CMiniDump::setup(&listener);
            if (c.replace == Replace::BySigaction) {
                struct sigaction sa {};
                sa.sa_handler = replacementHandler;
                // The later call must report success even though the handler it asks for must not
                // prevent the dump. Code 43 marks a refused call, 44 below a crash that did not
                // end the process.
                if (sigaction(SIGSEGV, &sa, nullptr) != 0)
                    _exit(43);
            } else if (c.replace == Replace::BySignal) {
                if (signal(SIGABRT, replacementHandler) == SIG_ERR)
                    _exit(43);
            }
            switch (c.crash) {
                case Crash::Fault: *reinterpret_cast<volatile int*>(faultAddress) = 1; break;
                case Crash::DivideRaised: raise(SIGFPE); break;
                case Crash::Abort: abort();
                // The normal stack is used up when this signal arrives, so a handler can run only
                // on a separate signal stack.
                case Crash::StackOverflow: recurse(0); break;
            }
            _exit(44);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // After the dump the child must still end by its signal, so that whoever waits for it sees
        // a crash and not a normal exit.
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit code " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), c.signal);
        const std::string name = readFile(listener.marker);
        // The number is 0 because the child inherits the counter reset in SetUp and writes one
        // dump. The process id must be the child's, not the parent's.
        EXPECT_TRUE(
            std::regex_match(name, std::regex(program + R"(_\d{8}_\d{6}_)" + std::to_string(pid) + R"(_0\.dmp)")))
            << name;
        std::string dump = readFile(name);
        EXPECT_NE(dump.find(c.reason), std::string::npos) << dump.substr(0, 400);
        EXPECT_NE(dump.find("memory map:\n"), std::string::npos);
    }
}

}  // namespace
