/*
 * Writes log lines to daily files and to a ring of slots in shared memory, then reads both back
 * and compares the text. Most cases run on a logger state whose folder, mirror name and clock
 * belong to the test, so moving the clock field is enough to reach another second or day. The
 * mirror is read by raw offsets and by a separate reader program run over a pipe, so its byte
 * layout is part of what is checked. The last case uses the process-wide log manager and the real
 * clock. Mirror names outlive a process, so each case removes what it opened after closing the
 * logger.
 */
#include "base/Log.h"
#include "base/LogMgr.h"
#include "base/log/LogState.h"
#include "platform/Path.h"
#include "platform/SharedMemory.h"
#include "platform/tests/FullFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <ctime>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

namespace {

// A file that does not exist reads as an empty string, which lets the tests take the "text before"
// of a daily file not yet made.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void touch(const std::string& path) { std::ofstream(path) << "old\n"; }

// timegm reads the fields as UTC whatever the zone of the machine. Years count from 1900 and
// months from 0, so 2026-03-17 is stored as 126, 2, 17. The milliseconds are added after the
// seconds have been multiplied by 1000.
int64_t utcMs(int y, int mo, int d, int h, int mi, int s, int ms) {
    struct tm t {};
    t.tm_year = y - 1900;
    t.tm_mon = mo - 1;
    t.tm_mday = d;
    t.tm_hour = h;
    t.tm_min = mi;
    t.tm_sec = s;
    return static_cast<int64_t>(timegm(&t)) * 1000 + ms;
}

// The process id keeps test programs running side by side apart, the counter keeps calls within
// one process apart. Mirror names are seen by other processes, so a fixed name could mix two runs.
std::string uniqueName(const char* what) {
    static std::atomic<int> n{0};
    return std::string("lumenotest_") + what + "_" + std::to_string(getpid()) + "_" + std::to_string(n++);
}

// Byte view of a mirror block, read by offsets worked out from its layout.
struct MirrorView {
    // The block starts with three 32-bit words, the second being the next slot to write. Then come
    // 127 slots of 1020 bytes: a 4-byte level and 1016 bytes of text. Slot 1 thus has its level at
    // 12 + 1020 = 1032 and its text at 1036, and the last slot ends at 12 + 127 * 1020 = 129552,
    // within the 131072 bytes mapped.
    plat::SharedMemory block;
    explicit MirrorView(const std::string& name) { block.open("Global" + name + ".mem", 131072, false); }
    const unsigned char* bytes() const { return static_cast<const unsigned char*>(block.data()); }
    // Copies the four bytes out rather than reading the mapping through a uint32_t pointer, which
    // keeps clear of alignment and aliasing rules.
    uint32_t u32(size_t at) const {
        uint32_t v;
        memcpy(&v, bytes() + at, 4);
        return v;
    }
    uint32_t next() const { return u32(4); }
    uint32_t level(uint32_t k) const { return u32(12 + 1020 * k); }
    // The length is bounded by the slot, so a text without a closing zero cannot run on into the
    // level of the next slot.
    std::string text(uint32_t k) const {
        const char* p = reinterpret_cast<const char*>(bytes() + 16 + 1020 * k);
        return std::string(p, strnlen(p, 1016));
    }
};

// A logger state on a temporary folder with its own mirror and a clock the
// test sets.
class LogFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Expected names and times are written in UTC, so local time is made equal to it. tzset
        // makes the C library take up the new value.
        setenv("TZ", "UTC0", 1);
        tzset();
        // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer
        // to a literal.
        char tmpl[] = "/tmp/lumeno-log-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        mirror_ = uniqueName("mirror");
        state_ = new LogState;
        state_->folder = dir_;
        state_->moduleName = "Mod";
        // The clock reads now_ at each call, so a test moves time by assigning now_ before the
        // next logWrite.
        state_->clock = [this] { return now_; };
        logOpenMirror(state_, mirror_.c_str());
        ASSERT_NE(state_->mirror.header, nullptr);
    }
    // The logger is closed before its mirror, event and folder are removed. The shared names stay
    // in the system until removed, even after the process ends.
    void TearDown() override {
        logClose(state_);
        plat::SharedMemory::remove("Global" + mirror_ + ".mem");
        plat::SharedMemory::remove("Global" + mirror_ + ".evt");
        std::string cmd = "rm -rf '" + dir_ + "'";
        ASSERT_EQ(system(cmd.c_str()), 0);
    }
    std::string dayFile(const char* date) const { return dir_ + "/Mod(" + date + ").log"; }

    std::string dir_;
    std::string mirror_;
    LogState* state_ = nullptr;
    // 09:05:07.042 has a leading zero in each field, so a missing zero pad shows up in the
    // expected text.
    int64_t now_ = utcMs(2026, 3, 17, 9, 5, 7, 42);
};

// The prefix bits are 1 for time, 2 for thread and 4 for source; they come out in that order, then
// the level name. The source path is cut to start at its "src" folder, in either case and with
// either slash: D:\Work\Src\Net\Tunnel.cpp gives \Src\Net\Tunnel.cpp. "lib/source/b.cpp" has no
// folder of that exact name and stays whole. Raw text takes neither prefix nor line end, even with
// all three bits set.
TEST_F(LogFixture, LinesCarryTheEnabledPrefixes) {
    char tid[16];
    // At least four hex digits, padded with zeros; a larger id takes more digits.
    snprintf(tid, sizeof tid, "%04x", plat::currentThreadId());
    struct Case {
        uint32_t prefixes;
        int level;
        const char* source;
        const char* message;
        std::string expected;  // empty: nothing written
    } cases[] = {
        {3, LOG_INFO, nullptr, "hello", std::string("[09:05:07.042]|[") + tid + "]|[Info]|hello\n"},
        {1, LOG_STARTUP, nullptr, "a", "[09:05:07.042]|[Startup]|a\n"},
        {0, LOG_WARNING, nullptr, "w", "[Warning]|w\n"},
        {4, LOG_ERROR, "D:\\Work\\Src\\Net\\Tunnel.cpp", "e", "[\\Src\\Net\\Tunnel.cpp:42]|[Error]|e\n"},
        {4, LOG_TRACE, "/home/me/SRC/net/a.cpp", "t", "[/SRC/net/a.cpp:42]|[Trace]|t\n"},
        {4, LOG_SHUTDOWN, "lib/source/b.cpp", "s", "[lib/source/b.cpp:42]|[Shutdown]|s\n"},
        {0, 3, nullptr, "odd", "[Unkown]|odd\n"},
        {7, LOG_RAW, "x/src/y.cpp", "frag", "frag"},
        {3, LOG_DEBUG, nullptr, "hidden", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // The state is shared by all cases, so a source set by one stays for the next. The cases
        // without a source leave bit 4 off, so the old position does not show in them.
        state_->prefixes = c.prefixes;
        if (c.source)
            logSetSource(state_, c.source, 42);
        // Lines pile up in one file, so each case expects the earlier text plus its own line. This
        // also catches a write that disturbs what was there.
        std::string before = readFile(dayFile("2026-03-17"));
        // Taken before the write, because this is the slot the coming line will fill. Eight lines
        // are written in all, so the ring does not wrap here.
        uint32_t next = MirrorView(mirror_).next();
        logWrite(state_, c.level, "%s", c.message);
        EXPECT_EQ(readFile(dayFile("2026-03-17")), before + c.expected);
        MirrorView view(mirror_);
        // A level that is masked out must leave the mirror's next slot where it was, not just
        // write an empty text.
        if (c.expected.empty()) {
            EXPECT_EQ(view.next(), next);
        } else {
            EXPECT_EQ(view.text(next), c.expected);
            EXPECT_EQ(view.level(next), static_cast<uint32_t>(c.level));
        }
    }
}

TEST_F(LogFixture, TheThreadPrefixIsTheWritingThreads) {
    state_->prefixes = LOG_PREFIX_THREAD;
    // With the mirror off, the daily file alone holds the three lines in the order they were
    // written.
    state_->outputs = LOG_TO_FILE;
    auto hex = [](uint32_t v) {
        char b[32];
        snprintf(b, sizeof b, "[%04x]|[Info]|", v);
        return std::string(b);
    };
    logWrite(state_, LOG_INFO, "main");
    uint32_t other = 0;
    // Joining at once makes `other` readable here and fixes the line order. It also leaves no
    // second logging thread running when fork is called below.
    std::thread([&] {
        other = plat::currentThreadId();
        logWrite(state_, LOG_INFO, "thread");
    }).join();
    // Buffered output would be copied into the child and could be written twice, so it is flushed
    // before the fork.
    fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        logWrite(state_, LOG_INFO, "child");
        // _exit runs no exit handlers and flushes no stdio buffers, so "child" reaches the file
        // only if logWrite has already passed it on.
        _exit(0);
    }
    ASSERT_GT(child, 0);
    waitpid(child, nullptr, 0);
    // On Linux the first thread of a process has the process id as its thread id, so the child's
    // line must carry `child`. An id remembered from before the fork would give the parent's
    // number instead.
    EXPECT_EQ(readFile(dayFile("2026-03-17")), hex(plat::currentThreadId()) + "main\n" + hex(other) + "thread\n" +
                                                   hex(static_cast<uint32_t>(child)) + "child\n");
}

// The limit of 2041 characters covers prefix and message together. "[Info]|" takes 7, which leaves
// 2034 x's, and the line end is added after the cut, making 2042 characters. The raw text is cut
// at 2041 and gets no line end.
TEST_F(LogFixture, LongMessagesAreCutButKeepTheirLineEnd) {
    state_->prefixes = 0;
    const std::string longText(5000, 'x');
    logWrite(state_, LOG_INFO, "%s", longText.c_str());
    logWrite(state_, LOG_RAW, "%s", longText.c_str());
    std::string file = readFile(dayFile("2026-03-17"));
    std::string line = "[Info]|" + std::string(2041 - 7, 'x') + "\n";
    EXPECT_EQ(file, line + std::string(2041, 'x'));
    // The mirror keeps 1015 characters of each.
    MirrorView view(mirror_);
    // The slot's copy is cut again at 1015 characters, so in the mirror this line has lost its
    // line end.
    EXPECT_EQ(view.text(0), line.substr(0, 1015));
    EXPECT_EQ(view.text(1), std::string(1015, 'x'));
    // Byte 1015 is the last of the slot's 1016 text bytes and must stay zero to close a
    // full-length text.
    EXPECT_EQ(view.bytes()[16 + 1015], 0);
}

// A zero byte in a message ends the line there in the file and in the
// mirror, whose slot stays zero behind it.
TEST_F(LogFixture, AZeroByteInAMessageEndsTheLine) {
    state_->prefixes = 0;
    // The %c with 0 puts a zero between "ab" and "de". The rest of the message and the line end
    // are lost with it, so the raw "next" follows "ab" directly in the file.
    logWrite(state_, LOG_INFO, "ab%cde", 0);
    logWrite(state_, LOG_RAW, "%s", "next");
    EXPECT_EQ(readFile(dayFile("2026-03-17")), "[Info]|abnext");
    MirrorView view(mirror_);
    // Compares raw bytes because text() stops at the first zero and would hide anything left
    // behind it. "[Info]|ab" is 9 characters, so 7 zeros fill up the 16.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(view.bytes() + 16), 16),
              std::string("[Info]|ab\0\0\0\0\0\0\0", 16));
}

// A file 7 days old stays and one 8 days old goes. On 17 March the file of the 10th is 7 days old
// and is kept; on the 18th it is 8 days old and is removed, while that of the 11th has just
// reached 7.
TEST_F(LogFixture, MidnightOpensTheNextDaysFileAndOldFilesGo) {
    state_->outputs = LOG_TO_FILE;
    state_->prefixes = 0;
    // Names are told apart by case here: "mod" and "MOD" files belong to other modules.
    const char* kept[] = {"Mod(2026-03-11).log", "Other(2020-01-01).log", "Mod(2020-01-01).txt",
                          "mod(2026-03-01).log", "MOD(2026-03-01).log",   "Mod.old(2026-01-01).log"};
    // "Mod (old).log" goes although it holds no date, while "Mod.old(2026-01-01).log" above stays.
    // Both agree with plain text order, where a space sorts before "(" and a dot after it.
    const char* goneAtFirstLine[] = {"Mod(2026-03-09).log", "Mod(2025-12-31).log", "Mod (old).log"};
    const char* goneAtMidnight[] = {"Mod(2026-03-10).log"};
    for (auto* n : kept)
        touch(dir_ + "/" + n);
    for (auto* n : goneAtFirstLine)
        touch(dir_ + "/" + n);
    for (auto* n : goneAtMidnight)
        touch(dir_ + "/" + n);

    now_ = utcMs(2026, 3, 17, 23, 59, 59, 900);
    logWrite(state_, LOG_INFO, "one");
    logWrite(state_, LOG_INFO, "two");
    for (auto* n : goneAtFirstLine)
        EXPECT_FALSE(plat::fileExists(dir_ + "/" + n)) << n;
    // Still there after two lines on the 17th: at exactly 7 days old it is within the kept range.
    for (auto* n : goneAtMidnight)
        EXPECT_TRUE(plat::fileExists(dir_ + "/" + n)) << n;
    EXPECT_EQ(state_->filePath, dayFile("2026-03-17"));

    // Only 200 ms after the last line, but on a new date. The next write has to switch files and
    // prune again.
    now_ = utcMs(2026, 3, 18, 0, 0, 0, 100);
    logWrite(state_, LOG_INFO, "three");
    for (auto* n : goneAtMidnight)
        EXPECT_FALSE(plat::fileExists(dir_ + "/" + n)) << n;
    for (auto* n : kept)
        EXPECT_TRUE(plat::fileExists(dir_ + "/" + n)) << n;
    EXPECT_EQ(readFile(dayFile("2026-03-17")), "[Info]|one\n[Info]|two\n");
    EXPECT_EQ(readFile(dayFile("2026-03-18")), "[Info]|three\n");
}

// A daily file closed and opened again by the next line (a module whose
// user went and came back) and a cleared mirror read as a new state's: the
// file is made again if it went meanwhile, the mirror starts at its first
// slot with nothing behind, and the next day still prunes.
TEST_F(LogFixture, AFileClosedAndOpenedAgainAndAClearedMirrorReadAsANewStates) {
    // The view stays mapped through the whole test, so clearing has to happen in the same block
    // and not in a new one.
    state_->outputs = LOG_TO_FILE | LOG_TO_MIRROR;
    state_->prefixes = 0;
    MirrorView view(mirror_);
    logWrite(state_, LOG_INFO, "one");
    logWrite(state_, LOG_INFO, "two");
    logCloseFile(state_);
    EXPECT_EQ(view.text(1), "[Info]|two\n");  // kept until cleared
    logWrite(state_, LOG_INFO, "three");
    EXPECT_EQ(readFile(dayFile("2026-03-17")), "[Info]|one\n[Info]|two\n[Info]|three\n");

    logCloseFile(state_);
    // Removed while closed, so the next line has to create the file rather than append to it.
    ASSERT_TRUE(plat::removeFile(dayFile("2026-03-17")));
    logClearMirror(state_);
    // Counts zeros over the whole block, header included, not just over the slots that were used.
    EXPECT_EQ(std::count(view.bytes(), view.bytes() + 131072, 0), 131072);
    logWrite(state_, LOG_WARNING, "four");
    EXPECT_EQ(readFile(dayFile("2026-03-17")), "[Warning]|four\n");
    // One line after clearing moves the next slot from 0 to 1, which shows that writing restarted
    // at the first slot.
    EXPECT_EQ(view.next(), 1u);
    EXPECT_EQ(view.text(0), "[Warning]|four\n");
    EXPECT_EQ(view.text(1), "");

    // On the 17th this file is 7 days old and would be kept; the write on the 18th finds it 8 days
    // old. Closing the file in between must not make the logger miss the change of day.
    touch(dayFile("2026-03-10"));
    logCloseFile(state_);
    now_ = utcMs(2026, 3, 18, 0, 0, 0, 100);
    logWrite(state_, LOG_INFO, "five");
    EXPECT_FALSE(plat::fileExists(dayFile("2026-03-10")));
    EXPECT_EQ(readFile(dayFile("2026-03-18")), "[Info]|five\n");
}

// The prefixes kept between lines (the second's time text, the thread's
// field, the source position, the day's suffix) give the same text as made
// afresh: lines in one second, across a second and across midnight, a source
// position whose text changes in the same buffer, and raw pieces between.
TEST_F(LogFixture, LineTextStaysTheSameAcrossSecondsAndADayChange) {
    char tid[16];
    snprintf(tid, sizeof tid, "[%04x]|", plat::currentThreadId());
    const std::string t = tid;
    // With all three prefixes on, each piece that could be remembered from an earlier line appears
    // in the text compared below.
    state_->prefixes = LOG_PREFIX_TIME | LOG_PREFIX_THREAD | LOG_PREFIX_SOURCE;
    // One buffer is used for each source name, so its address stays the same while its text
    // changes. Telling positions apart by pointer alone would print the old path for "three".
    char source[64] = "C:\\Build\\src\\lobby\\Rooms.cpp";
    struct Step {
        int64_t at;
        int level;
        int line;               // 0: the source position stays
        const char* newSource;  // null: the buffer keeps its text
        const char* text;
    } steps[] = {
        {utcMs(2026, 3, 17, 23, 59, 58, 5), LOG_INFO, 7, nullptr, "one"},
        {utcMs(2026, 3, 17, 23, 59, 58, 999), LOG_WARNING, 0, nullptr, "two"},
        {utcMs(2026, 3, 17, 23, 59, 59, 0), LOG_RAW, 0, nullptr, "raw"},
        {utcMs(2026, 3, 17, 23, 59, 59, 40), LOG_ERROR, 8, "C:\\Build\\src\\room\\Mic.cpp", "three"},
        {utcMs(2026, 3, 18, 0, 0, 0, 0), LOG_TRACE, 9, nullptr, "four"},
        {utcMs(2026, 3, 18, 0, 0, 0, 1), 3, 0, "no source folder.cpp", "five"},
        {utcMs(2026, 3, 18, 0, 0, 10, 500), LOG_INFO, 10, nullptr, "six"},
    };
    for (const Step& s : steps) {
        // The clock, the buffer and the position are set before the write. For "five" the buffer
        // already holds a new name, but logSetSource is not called, so the line must still show
        // Mic.cpp:9; "six" calls it and picks up the new name.
        now_ = s.at;
        if (s.newSource)
            snprintf(source, sizeof source, "%s", s.newSource);
        if (s.line)
            logSetSource(state_, source, s.line);
        logWrite(state_, s.level, "%s", s.text);
    }
    EXPECT_EQ(readFile(dayFile("2026-03-17")), "[23:59:58.005]|" + t +
                                                   "[\\src\\lobby\\Rooms.cpp:7]|[Info]|one\n"
                                                   "[23:59:58.999]|" +
                                                   t +
                                                   "[\\src\\lobby\\Rooms.cpp:7]|[Warning]|two\n"
                                                   "raw"
                                                   "[23:59:59.040]|" +
                                                   t + "[\\src\\room\\Mic.cpp:8]|[Error]|three\n");
    EXPECT_EQ(readFile(dayFile("2026-03-18")), "[00:00:00.000]|" + t +
                                                   "[\\src\\room\\Mic.cpp:9]|[Trace]|four\n"
                                                   "[00:00:00.001]|" +
                                                   t +
                                                   "[\\src\\room\\Mic.cpp:9]|[Unkown]|five\n"
                                                   "[00:00:10.500]|" +
                                                   t + "[no source folder.cpp:10]|[Info]|six\n");
    // Raw pieces take a slot like other lines, so the third write is in slot 2 and the seventh in
    // slot 6.
    MirrorView view(mirror_);
    EXPECT_EQ(view.text(2), "raw");
    EXPECT_EQ(view.text(6), "[00:00:10.500]|" + t + "[no source folder.cpp:10]|[Info]|six\n");
}

TEST_F(LogFixture, TheDailyNameFollowsTheModulesDateFormat) {
    state_->outputs = LOG_TO_FILE;
    state_->prefixes = 0;
    state_->keepDays = 30;
    // The format receives year, month and day as three numbers and supplies the extension too.
    // Pruning has to follow the same format, or the two dated files below would not be judged by
    // their day.
    logSetDateFormat(state_, "%04u%02u%02u.log");
    touch(dir_ + "/Mod20260214.log");  // 31 days before: goes
    touch(dir_ + "/Mod20260215.log");  // 30 days before: stays
    logWrite(state_, LOG_INFO, "one");
    EXPECT_EQ(state_->filePath, dir_ + "/Mod20260317.log");
    EXPECT_EQ(readFile(dir_ + "/Mod20260317.log"), "[Info]|one\n");
    EXPECT_FALSE(plat::fileExists(dir_ + "/Mod20260214.log"));
    EXPECT_TRUE(plat::fileExists(dir_ + "/Mod20260215.log"));
}

// If the last part of the path is not an existing folder, it is dropped, so Lumeno.exe gives its
// parent. The dotted name really is a folder and stays, so a dot alone does not decide.
// Backslashes come out as slashes.
TEST_F(LogFixture, AFilePathGivenAsTheFolderStandsForItsFolder) {
    state_->outputs = LOG_TO_FILE;
    const std::string dotted = dir_ + "/.app-1.2";
    ASSERT_TRUE(plat::makeFolder(dotted));
    // The folder must exist, or the system could not resolve "sub/.." when the log file is opened
    // there.
    ASSERT_TRUE(plat::makeFolder(dir_ + "/sub"));
    struct Case {
        std::string folder;
        std::string written;
    } cases[] = {
        {dir_ + "/Lumeno.exe", dir_},
        {dir_ + "\\sub\\..\\Lumeno.cfg", dir_ + "/sub/.."},
        {dotted, dotted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        state_->folder = c.folder;
        state_->currentSuffix[0] = 0;  // as at start: the next line opens the file
        logWrite(state_, LOG_INFO, "x");
        // logWrite stores the corrected folder back into the state, so later lines start from the
        // corrected path.
        EXPECT_EQ(state_->folder, c.written);
        EXPECT_EQ(state_->filePath, c.written + "/Mod(2026-03-17).log");
        EXPECT_TRUE(plat::fileExists(c.written + "/Mod(2026-03-17).log"));
    }
}

// The folder is not created on demand: the file pointer stays null, and the same line must still
// reach the mirror.
TEST_F(LogFixture, AFileThatCannotBeOpenedIsSkipped) {
    state_->folder = dir_ + "/missing";
    state_->prefixes = 0;
    logWrite(state_, LOG_INFO, "still mirrored");
    EXPECT_EQ(state_->file, nullptr);
    EXPECT_EQ(MirrorView(mirror_).text(0), "[Info]|still mirrored\n");
}

// A daily file the disk does not take (a full or read-only folder) is said
// once on the error output, not for every line, and kept for the program to
// tell; the lines still reach the mirror.
TEST_F(LogFixture, AFileTheDiskDoesNotTakeIsSaidOnce) {
    // Supplies a folder that refuses the data. Where none can be set up the test is skipped, since
    // a write that succeeds would prove nothing here.
    plattest::FullFolder full;
    if (!full.ready())
        GTEST_SKIP() << "neither a tmpfs nor a read-only folder can be had here";
    state_->folder = full.path();
    state_->prefixes = 0;
    testing::internal::CaptureStderr();
    for (int i = 0; i < 20; ++i)
        logWrite(state_, LOG_INFO, "line %d of a long song", i);
    const std::string said = testing::internal::GetCapturedStderr();
    const std::string failure = logFileFailure(state_);
    // rfind with start 0 returns 0 only when the text begins with the given string. The system's
    // reason after the colon depends on the kind of folder, so it is not compared.
    EXPECT_EQ(failure.rfind(full.path() + "/Mod(2026-03-17).log: ", 0), 0u) << failure << " in " << full.how();
    // Equality over the whole captured output, after 20 failing lines, is what proves that the
    // message came once.
    EXPECT_EQ(said, "log file not written: " + failure + "\n");
    EXPECT_EQ(MirrorView(mirror_).text(19), "[Info]|line 19 of a long song\n");

    // The program's logger tells it too; any other logger has nothing to tell.
    testing::internal::CaptureStderr();
    ILogMgr* program = createLog();
    ASSERT_NE(program, nullptr);
    program->init(full.path().c_str(), "Prog");
    // The manager is not given the test's clock, so the date in the name is not known and the
    // check ends at the bracket.
    EXPECT_EQ(logFileFailureOf(program).rfind(full.path() + "/Prog(", 0), 0u) << logFileFailureOf(program);
    destroyLog(program);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(logFileFailureOf(nullptr), "");
}

TEST_F(LogFixture, MirrorRingWrapsAfter127LinesAndSignalsItsEvent) {
    state_->outputs = LOG_TO_MIRROR;
    state_->prefixes = 0;
    plat::NamedEvent event;
    ASSERT_TRUE(event.open("Global" + mirror_ + ".evt", false));
    MirrorView view(mirror_);
    for (int i = 1; i <= 128; ++i) {
        logWrite(state_, LOG_RAW, "line %d", i);
        ASSERT_EQ(view.next(), static_cast<uint32_t>(i % 127));
        // One wait uses up the signal. The first succeeds because the line has just set the event,
        // and the second must fail until another line is written.
        ASSERT_TRUE(event.wait(0));
        ASSERT_FALSE(event.wait(0));
    }
    EXPECT_EQ(view.text(0), "line 128");
    EXPECT_EQ(view.text(1), "line 2");
    EXPECT_EQ(view.text(126), "line 127");
    EXPECT_EQ(view.level(126), 128u);
    EXPECT_EQ(view.u32(0), 0u);
    EXPECT_EQ(view.u32(8), 0u);
    // A shorter line leaves no trace of the longer one it replaced.
    for (int i = 0; i < 126; ++i)
        logWrite(state_, LOG_RAW, "%s", "x");
    EXPECT_EQ(view.next(), 0u);
    logWrite(state_, LOG_RAW, "%s", "y");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(view.bytes() + 16), 10),
              std::string("y\0\0\0\0\0\0\0\0\0", 10));
}

TEST_F(LogFixture, LoggersOfSeveralModulesShareTheMirrorWithoutMixingLines) {
    // A second state on the same mirror name, as another module would have. Each state is also
    // used by two threads, so locking within a state and between states is exercised.
    LogState* other = new LogState;
    other->outputs = LOG_TO_MIRROR;
    logOpenMirror(other, mirror_.c_str());
    state_->outputs = LOG_TO_MIRROR;
    // The four texts differ in letter and in length (100, 300, 500 and 700), so a slot mixed from
    // two writers matches none of them. All fit in a slot without being cut.
    std::set<std::string> lines;
    for (int t = 0; t < 4; ++t)
        lines.insert(std::string(100 + 200 * t, static_cast<char>('a' + t)));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            LogState* st = t % 2 ? other : state_;
            std::string text(100 + 200 * t, static_cast<char>('a' + t));
            for (int i = 0; i < 400; ++i)
                logWrite(st, LOG_RAW, "%s", text.c_str());
        });
    for (auto& th : threads)
        th.join();
    MirrorView view(mirror_);
    EXPECT_LT(view.next(), 127u);
    // 1600 lines into 127 slots write each slot at least 12 times, so an empty or partly written
    // slot counts as a failure.
    for (uint32_t k = 0; k < 127; ++k)
        EXPECT_EQ(lines.count(view.text(k)), 1u) << "slot " << k;
    logClose(other);
}

// Runs the mirror reader program, feeding its output back through a pipe.
class Reader {
public:
    // Starts the program "logmirror" from the folder of the test program with its standard output
    // on a pipe. If the pipe cannot be made, both members stay -1 and the destructor has nothing
    // to do.
    explicit Reader(const std::vector<std::string>& args) {
        std::string exe = plat::exePath();
        std::string path = exe.substr(0, exe.rfind('/')) + "/logmirror";
        int fds[2];
        if (pipe(fds) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(fds[1], 1);
            close(fds[0]);
            close(fds[1]);
            // The pointers borrow from path and args, which live until execv replaces the process.
            // The list must end with a null pointer.
            std::vector<char*> argv{const_cast<char*>(path.c_str())};
            for (auto& a : args)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(path.c_str(), argv.data());
            // Reached only if execv failed. The code 127 differs from the 0 and 1 the tests
            // expect, so a reader that did not start is not taken for a result.
            _exit(127);
        }
        // The parent's write end must be closed, or read would never report the end of output
        // after the reader has exited.
        close(fds[1]);
        fd_ = fds[0];
    }
    // A following reader may not end by itself, so it is told to stop and then waited for, which
    // leaves no zombie. After exitCode the pid is -1 and this step is skipped.
    ~Reader() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        if (fd_ >= 0)
            close(fd_);
    }
    // Reads until `needle` has arrived (or the reader ends); the output so far.
    std::string readUntil(const std::string& needle) {
        char buf[4096];
        // Searches all output gathered so far, so a needle split over two reads is found, and one
        // that came earlier returns without reading again.
        while (out_.find(needle) == std::string::npos) {
            ssize_t n = read(fd_, buf, sizeof buf);
            if (n <= 0)
                break;
            out_.append(buf, static_cast<size_t>(n));
        }
        return out_;
    }
    int exitCode() {
        // Asks for a zero byte that the expected output does not contain, so reading goes on until
        // the pipe closes. Emptying the pipe first keeps the reader from blocking on a full one
        // while it is waited for.
        readUntil(std::string(1, '\0'));
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    int fd_ = -1;
    std::string out_;
};

TEST_F(LogFixture, AnotherProcessReadsTheMirror) {
    state_->outputs = LOG_TO_MIRROR;
    state_->prefixes = 0;
    logWrite(state_, LOG_INFO, "first");
    logWrite(state_, LOG_RAW, "frag");
    logWrite(state_, LOG_ERROR, "second");
    {
        Reader once({mirror_});
        // The character \x01 is not in the output, so this too reads to the end. Pieces appear
        // joined just as they were logged.
        EXPECT_EQ(once.readUntil("\x01"), "[Info]|first\nfrag[Error]|second\n");
        EXPECT_EQ(once.exitCode(), 0);
    }
    Reader follow({"-l", "-f", "5000", mirror_});
    // With -l each entry gets its level and a tab, and "frag" gets a line end it did not have.
    // "first" already had one, and it is not doubled.
    EXPECT_EQ(follow.readUntil("second\n"), "4\t[Info]|first\n128\tfrag\n32\t[Error]|second\n");
    logWrite(state_, LOG_WARNING, "third");
    logWrite(state_, LOG_RAW, "fourth");
    EXPECT_EQ(follow.readUntil("fourth\n"),
              "4\t[Info]|first\n128\tfrag\n32\t[Error]|second\n8\t[Warning]|third\n128\tfourth\n");

    // No logger has opened this name, and the reader must report that through its exit code.
    Reader missing({uniqueName("absent")});
    EXPECT_EQ(missing.exitCode(), 1);
}

// The state made by logInit and the process-wide CLogMgr both use the mirror
// named after this program, so they are checked in one test.
TEST(LogDefaults, InitStateAndTheLogManager) {
    const std::string exe = plat::exePath();
    const std::string program = exe.substr(exe.rfind('/') + 1);
    // The mirror takes the program's name up to its first dot.
    const std::string programName = program.substr(0, program.find('.'));

    LogState* st = logInit();
    // 26 is 16 + 8 + 2, so three outputs are on. Prefixes 3 are time and thread, and mask 191 lets
    // through each of the low eight level bits but 64.
    EXPECT_EQ(st->outputs, 26u);
    EXPECT_EQ(st->prefixes, 3u);
    EXPECT_EQ(st->levelMask.load(), 191u);
    EXPECT_EQ(st->keepDays, 7);
    EXPECT_EQ(st->folder, exe.substr(0, exe.rfind('/')) + "/Log");
    EXPECT_TRUE(plat::folderExists(st->folder));
    EXPECT_TRUE(st->moduleName.empty());
    EXPECT_EQ(st->file, nullptr);
    EXPECT_NE(st->mirror.header, nullptr);
    logClose(st);

    char tmpl[] = "/tmp/lumeno-logmgr-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl;

    ILogMgr* log = createLog();
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(g_pLogMgr_lm, log);
    EXPECT_EQ(getLog(), log);
    log->init(dir.c_str(), "Lumeno");
    // The process id makes this text differ between runs, so its slot can be found even if the
    // mirror already held other lines.
    const std::string message = "hello from " + std::to_string(getpid());
    log->at("/build/src/Lumeno/Main.cpp", 12).writeString("game        : ").writeString(message).writeString("\n");
    MirrorView view(programName);
    ASSERT_NE(view.bytes(), nullptr);
    uint32_t before = view.next();
    // An empty string must not use up a slot.
    log->writeString("");
    EXPECT_EQ(view.next(), before);
    // These run together as "-5", "1.500000" and "7-x"; only printf ends its text, with \r\n.
    log->writeInt(-5).writeFloat(1.5f);
    log->printf("%d-%s", 7, "x");
    log->printf("%s", std::string(3000, 'p').c_str());

    // Find the four fragments of the chained line in the mirror.
    uint32_t at = 127;
    for (uint32_t k = 0; k < 127; ++k)
        if (view.text(k) == message)
            at = k;
    ASSERT_NE(at, 127u);
    // Adding 125 and 126 steps back by two and by one slot without an unsigned value going below
    // zero. For a message in slot 0 the time is in slot 125, the tag in 126 and the line end in 1.
    const uint32_t timeSlot = (at + 125) % 127, tagSlot = (at + 126) % 127, endSlot = (at + 1) % 127;
    EXPECT_TRUE(std::regex_match(view.text(timeSlot), std::regex(R"(\[\d\d:\d\d:\d\d\])")));
    EXPECT_EQ(view.text(tagSlot), "game        : ");
    EXPECT_EQ(view.text(endSlot), "\n");
    for (uint32_t k : {timeSlot, tagSlot, at, endSlot})
        EXPECT_EQ(view.level(k), 128u);

    // The manager runs on real local time, so the daily name is worked out the same way here.
    time_t t = time(nullptr);
    struct tm lt {};
    localtime_r(&t, &lt);
    char name[64];
    snprintf(name, sizeof name, "/Lumeno(%04d-%02d-%02d).log", lt.tm_year + 1900, lt.tm_mon + 1, lt.tm_mday);
    const std::string file = readFile(dir + name);
    const std::string banner = "\n" + std::string(40, '=') + "log" + std::string(40, '=') + "\n";
    ASSERT_EQ(file.compare(0, banner.size(), banner), 0) << file;
    std::string rest = file.substr(banner.size());
    std::smatch m;
    // In this regex dialect "." does not match line ends, so [\s\S]* takes the rest of the file
    // across lines.
    ASSERT_TRUE(
        std::regex_match(rest, m, std::regex(R"(\[\d\d:\d\d:\d\d\](game        : hello from \d+)\n([\s\S]*))")))
        << rest;
    EXPECT_EQ(m[1].str(), "game        : " + message);
    // No time stands before these pieces. The 3000 p's are cut to 1021, and \r\n is added after
    // the cut.
    EXPECT_EQ(m[2].str(), "-51.5000007-x\r\n" + std::string(1021, 'p') + "\r\n");

    // destroyLog sets the pointer it is given to null. Passing a copy shows that the global is
    // cleared as well, not just the caller's variable.
    ILogMgr* copy = log;
    destroyLog(copy);
    EXPECT_EQ(copy, nullptr);
    EXPECT_EQ(g_pLogMgr_lm, nullptr);
    destroyLog(copy);  // null: nothing happens

    plat::SharedMemory::remove("Global" + programName + ".mem");
    plat::SharedMemory::remove("Global" + programName + ".evt");
    std::string cmd = "rm -rf '" + dir + "'";
    ASSERT_EQ(system(cmd.c_str()), 0);
}

}  // namespace
