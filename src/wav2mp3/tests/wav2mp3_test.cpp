// The converter program as the main program runs it: started by posix_spawn
// with an argument vector, standard output and standard error on one pipe,
// success being exit 0 with nothing printed. Recordings are made by sox,
// MP3 files decoded back by mpg123 and compared with Debian's lame.
#include "WavBytes.h"
#include "platform/Path.h"
#include "wav2mp3/WavReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace {

// The converter is expected in the folder of the test executable: "/b/tests/x" leads to
// "/b/tests/lm_wav2mp3".
std::string program() {
    const std::string self = plat::exePath();
    return self.substr(0, self.rfind('/')) + "/lm_wav2mp3";
}

struct TempFolder {
    std::string path;
    TempFolder() {
        char name[] = "/tmp/wav2mp3-test-XXXXXX";
        if (mkdtemp(name))
            path = name;
    }
    // Both calls take an error_code so that a failed cleanup does not throw from the destructor.
    // Owner permissions are added first because entries cannot be removed from a folder without
    // write permission.
    ~TempFolder() {
        std::error_code e;
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, e);
        fs::remove_all(path, e);
    }
    std::string operator/(const std::string& name) const { return path + "/" + name; }
};

// A file that cannot be opened reads as an empty string, so a missing output shows up in the
// callers' size or content checks.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Every name below `folder`, hidden ones too, sorted.
std::vector<std::string> tree(const std::string& folder) {
    // An error ends the walk quietly and the names found so far are returned. This matters when
    // the folder changes during the walk, as it does in the signal test.
    std::vector<std::string> names;
    std::error_code e;
    for (auto it = fs::recursive_directory_iterator(folder, e); !e && it != fs::recursive_directory_iterator();
         it.increment(e))
        names.push_back(it->path().lexically_relative(folder).string());
    std::sort(names.begin(), names.end());
    return names;
}

// Turns a listing into one string such as "[take.mp3][take.wav]", so that one comparison covers
// the whole folder and a mismatch prints readably.
std::string joined(const std::vector<std::string>& names) {
    std::string s;
    for (const auto& n : names)
        s += "[" + n + "]";
    return s;
}

// A started program whose standard output and standard error are one pipe.
struct Child {
    pid_t pid = -1;
    int out = -1;  // the pipe's read end
};

// Starts `argv` (argv[0] a path, or a name looked up in PATH), in `folder`
// when one is given.
Child start(const std::vector<std::string>& argv, const std::string& folder = "") {
    Child child;
    int fds[2];
    // Close-on-exec keeps the pipe's original descriptors out of the child; the copies that dup2
    // makes as 1 and 2 do not carry the flag and stay open there.
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return child;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    // The folder is changed in the child alone, so the test process keeps its own working
    // directory. program() gives a path built from the executable's, which does not depend on the
    // change if that one is absolute.
    if (!folder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    // The pointers refer to the strings in `argv`, which outlive the spawn call. The const_cast is
    // there because posix_spawnp takes char* arguments.
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const int rc = posix_spawnp(&child.pid, args[0], &actions, nullptr, args.data(), environ);
    // The parent's write end is closed right after this. If it stayed open, the read loop in
    // finish would not see the end of the pipe even after the child is gone.
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    // posix_spawnp returns the error number itself. A program that cannot be started is reported
    // through a pid of -1, which finish turns into an Outcome with exit code -1.
    if (rc != 0) {
        ::close(fds[0]);
        child.pid = -1;
        return child;
    }
    child.out = fds[0];
    return child;
}

struct Outcome {
    int exitCode = -1;  // -1: did not start, or ended by a signal
    int signal = 0;
    std::string out;  // standard output and standard error together
};

// Reads the output to its end before waiting: a child that filled the pipe would block in its
// write, and waiting for it first would then hang both sides. The child is also reaped here, so
// call it once for a started child.
Outcome finish(Child child) {
    Outcome run;
    if (child.pid < 0)
        return run;
    char buffer[4096];
    ssize_t n;
    // An interrupted read keeps the loop going with n at -1, hence the check before the append.
    while ((n = ::read(child.out, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0)
            run.out.append(buffer, size_t(n));
    ::close(child.out);
    int status = 0;
    while (::waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status))
        run.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        run.signal = WTERMSIG(status);
    return run;
}

Outcome run(const std::vector<std::string>& argv, const std::string& folder = "") {
    return finish(start(argv, folder));
}

Outcome convert(const std::string& in, const std::string& out) { return run({program(), in, out}); }

// What the converter prints on failure: one line naming the program.
void expectOneLineFailure(const Outcome& r, const std::string& reason, const std::string& name) {
    // Fatal because the call to back() below needs a non-empty string. It leaves this helper, not
    // the test that called it.
    ASSERT_FALSE(r.out.empty()) << name << ": nothing printed, exit " << r.exitCode;
    EXPECT_EQ(r.exitCode, 1) << name << ": " << r.out;
    // rfind with position 0 can match nowhere but at the start, which makes it a prefix test.
    EXPECT_EQ(r.out.rfind("lm_wav2mp3: ", 0), 0u) << name << ": " << r.out;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << name << ": " << r.out;
    EXPECT_EQ(r.out.back(), '\n') << name;
    // `reason` is a fragment that may stand anywhere in the line, so callers can pass the file
    // name together with the cause.
    EXPECT_NE(r.out.find(reason), std::string::npos) << name << ": " << r.out;
}

// A recording made by sox: a 440 Hz tone at half scale on the left (the
// only channel of a mono file) and 660 Hz at quarter scale on the right.
struct Recording {
    const char* name;
    int channels;
    int rate;
    int bits;
    const char* encoding;  // sox's -e
};

// sox makes two sines and remix sets their levels: "1v0.5" is the first at half volume, "2v0.25"
// the second at a quarter. For mono both mixes are the same tone, so the level stays at one half.
// False also when sox cannot be started, since the exit code is then not 0.
bool makeRecording(const Recording& r, double seconds, const std::string& path) {
    return run({"sox",
                "-n",
                "-r",
                std::to_string(r.rate),
                "-c",
                std::to_string(r.channels),
                "-b",
                std::to_string(r.bits),
                "-e",
                r.encoding,
                path,
                "synth",
                std::to_string(seconds),
                "sine",
                "440",
                "sine",
                "660",
                "remix",
                "1v0.5",
                r.channels == 2 ? "2v0.25" : "1v0.5"})
               .exitCode == 0;
}

// The level is a root mean square over the whole file, with full scale at 1. For a mono file the
// second value stays 0.
struct Measured {
    wav2mp3::WavFormat format;
    uint64_t frames = 0;
    double rms[2] = {0, 0};
};

// The format, length and level of each channel of a WAV file (mpg123's output).
bool measure(const std::string& path, Measured* m) {
    // The decoded file is read with the converter's own WavReader, so these tests exercise that
    // code on mpg123's output as well.
    wav2mp3::FileSource file;
    wav2mp3::WavReader reader;
    std::string error;
    if (!file.open(path, &error) || !reader.open(file, &error))
        return false;
    m->format = reader.format();
    m->frames = reader.frames();
    std::vector<float> l(4096), r(4096);
    double sum[2] = {0, 0};
    int64_t n;
    while ((n = reader.read(l.data(), r.data(), l.size(), &error)) > 0)
        for (int64_t i = 0; i < n; ++i) {
            // Summed in double, so that adding tens of thousands of small squares does not lose
            // precision. For mono, read leaves `r` at its initial zeros.
            sum[0] += double(l[i]) * l[i];
            sum[1] += double(r[i]) * r[i];
        }
    // The division is sound because open refuses a file without frames.
    for (int c = 0; c < m->format.channels; ++c)
        m->rms[c] = std::sqrt(sum[c] / double(m->frames));
    // The loop ends with 0 at the end of the samples and with -1 on a read error, which counts as
    // a failed measurement.
    return n == 0;
}

// Samples in one MP3 frame at the rate an MP3 file has.
int frameSamples(int rate) { return rate >= 32000 ? 1152 : 576; }

// Covers the integer widths, float samples, mono and stereo, and a rate above what MP3 has. Each
// recording is converted, decoded again and compared in channels, rate, length and level, since a
// lossy format does not give the samples back.
TEST(Wav2Mp3, RecordingsDecodeBackToTheirLengthAndLevel) {
    const Recording recordings[] = {
        {"8-bit mono 8 kHz", 1, 8000, 8, "unsigned-integer"},
        {"16-bit mono 22.05 kHz", 1, 22050, 16, "signed-integer"},
        {"16-bit stereo 44.1 kHz", 2, 44100, 16, "signed-integer"},
        {"24-bit stereo 48 kHz", 2, 48000, 24, "signed-integer"},
        {"32-bit stereo 44.1 kHz", 2, 44100, 32, "signed-integer"},
        {"float stereo 44.1 kHz", 2, 44100, 32, "floating-point"},
        {"16-bit stereo 96 kHz (down to 48 kHz)", 2, 96000, 16, "signed-integer"},
    };
    const double seconds = 1.3;
    // The mask can be read only by setting it, so it is put back at once.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    for (const Recording& rec : recordings) {
        TempFolder dir;
        const std::string wav = dir / "take.wav", mp3 = dir / "take.mp3", back = dir / "back.wav";
        ASSERT_TRUE(makeRecording(rec, seconds, wav)) << rec.name;
        const Outcome r = convert(wav, mp3);
        EXPECT_EQ(r.exitCode, 0) << rec.name << ": " << r.out;
        EXPECT_EQ(r.out, "") << rec.name;
        // The listing includes hidden names, so a forgotten temporary file would show here.
        EXPECT_EQ(joined(tree(dir.path)), "[take.mp3][take.wav]") << rec.name;
        struct stat st;
        ASSERT_EQ(::stat(mp3.c_str(), &st), 0) << rec.name;
        // With a mask of 022 the MP3 must have mode 0644, and not the 0600 that a mkstemp file
        // starts with.
        EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask) << rec.name;

        ASSERT_EQ(run({"mpg123", "-q", "-w", back, mp3}).exitCode, 0) << rec.name;
        Measured m;
        ASSERT_TRUE(measure(back, &m)) << rec.name;
        EXPECT_EQ(m.format.channels, rec.channels) << rec.name;
        // 48000 Hz is the highest rate MP3 has, so the 96 kHz recording comes back at half its
        // rate and the others keep theirs.
        const int outRate = std::min(rec.rate, 48000);
        EXPECT_EQ(m.format.rate, outRate) << rec.name;
        // At 44100 Hz this is 1.3 * 44100 = 57330 frames, and the decoded length may differ by one
        // MP3 frame of 1152 samples.
        const double inFrames = seconds * outRate;
        EXPECT_NEAR(double(m.frames), inFrames, frameSamples(outRate)) << rec.name;
        // A sine's RMS is its amplitude divided by the square root of 2, so half scale gives about
        // 0.354. The left channel may be off by a tenth of that.
        const double halfScaleRms = 0.5 / std::sqrt(2.0);
        EXPECT_NEAR(m.rms[0], halfScaleRms, 0.1 * halfScaleRms) << rec.name;
        if (rec.channels == 2) {
            // The right tone has half the left one's amplitude, so about 0.177 is expected; 0.05
            // of the left level is again a tenth of this value.
            EXPECT_NEAR(m.rms[1], halfScaleRms / 2, 0.05 * halfScaleRms) << rec.name;
        }
    }
}

// The same samples, the same library and the same settings as Debian's lame
// command give the same bytes; an output that existed is replaced whole.
TEST(Wav2Mp3, SameBytesAsTheLameCommandAtTheSameSettings) {
    const Recording recordings[] = {
        {"16-bit stereo 44.1 kHz", 2, 44100, 16, "signed-integer"},
        {"24-bit stereo 48 kHz", 2, 48000, 24, "signed-integer"},
        {"8-bit mono 11.025 kHz", 1, 11025, 8, "unsigned-integer"},
    };
    for (const Recording& rec : recordings) {
        TempFolder dir;
        const std::string wav = dir / "take.wav", ours = dir / "ours.mp3", theirs = dir / "theirs.mp3";
        ASSERT_TRUE(makeRecording(rec, 1.3, wav)) << rec.name;
        // An existing output, so that the comparison below also shows that none of the old
        // contents survive.
        writeFile(ours, "old");
        ASSERT_EQ(convert(wav, ours).exitCode, 0) << rec.name;
        // These options match the defaults in EncoderSettings and the switched-off ReplayGain
        // analysis. If either side changes, the bytes no longer agree.
        ASSERT_EQ(run({"lame", "--quiet", "-b", "128", "-q", "3", "--noreplaygain", wav, theirs}).exitCode, 0)
            << rec.name;
        const std::string a = readFile(ours), b = readFile(theirs);
        // Keeps two empty or stunted files from passing as equal. At 128 kbit/s, 1.3 seconds take
        // about 16000 * 1.3 = 20800 bytes.
        EXPECT_GT(a.size(), 10000u) << rec.name;
        // Compared inside EXPECT_TRUE so that a mismatch prints the two sizes and not the binary
        // contents.
        EXPECT_TRUE(a == b) << rec.name << ": " << a.size() << " bytes against " << b.size();
    }
}

TEST(Wav2Mp3, BrokenRecordingsFailWithOneLineAndLeaveNoMp3) {
    using namespace w2mtest;
    const Fmt stereo16;
    // 4000 bytes of samples are 1000 frames of 16-bit stereo. The truncated case keeps 30 bytes of
    // this file: 12 of RIFF head, 8 of chunk head and 10 of the 16 that the fmt chunk announces.
    const std::string valid = wav(stereo16, std::string(4000, '\x10'));
    struct Case {
        const char* name;
        std::string bytes;  // none: the input is not written
        const char* reason;
    } cases[] = {
        {"empty file", "", "too short"},
        {"truncated header", valid.substr(0, 30), "the fmt chunk is cut short"},
        {"data chunk longer than the file", riff(chunk("fmt ", fmtBody(stereo16)) + chunk("data", "abcd", 100000)),
         "the data chunk runs past the end"},
        {"zero channels", wav({1, 0, 44100, 16, 0}, std::string(100, '\0')), "the file has no channels"},
        {"not a WAV file", "ID3\x03 some other file", "not a RIFF/WAVE"},
        {"six channels", wav({1, 6, 48000, 16}, std::string(1200, '\0')), "6 channels"},
        {"no samples", wav(stereo16, ""), "the file holds no samples"},
    };
    for (const Case& c : cases) {
        // A fresh folder for each case, so the listing afterwards can hold nothing but the input.
        TempFolder dir;
        const std::string in = dir / "take.wav";
        writeFile(in, c.bytes);
        const Outcome r = convert(in, dir / "take.mp3");
        // The reason is looked for together with the input's path, because the message has to name
        // the file it concerns.
        expectOneLineFailure(r, in + ": " + c.reason, c.name);
        EXPECT_EQ(joined(tree(dir.path)), "[take.wav]") << c.name;
    }
    TempFolder dir;
    expectOneLineFailure(convert(dir / "missing.wav", dir / "take.mp3"), "missing.wav: No such file", "no input");
    // Opening a folder for reading succeeds, so this reaches the check for a regular file and not
    // the error from open.
    expectOneLineFailure(convert(dir.path, dir / "take.mp3"), "not a regular file", "a folder as input");
    // A file name with a newline still gives one line.
    const std::string odd = dir / "line\none.wav";
    // An empty file is enough to make the conversion fail with its name in the message, where the
    // newline must print as '?'.
    writeFile(odd, "");
    expectOneLineFailure(convert(odd, dir / "take.mp3"), "line?one.wav: too short", "newline in the name");
}

TEST(Wav2Mp3, UnwritableOutputFailsAndLeavesTheFolderAsItWas) {
    TempFolder dir;
    const std::string in = dir / "take.wav";
    // The input is a good recording, so the failures below can come from the output path alone.
    ASSERT_TRUE(makeRecording({"", 2, 44100, 16, "signed-integer"}, 1.3, in));
    writeFile(dir / "file", "x");
    fs::create_directory(dir / "sub");
    fs::create_directory(dir / "locked");
    // Reading and entering stay allowed so that tree can still walk this folder; creating a file
    // in it does not.
    fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    const bool root = ::geteuid() == 0;  // write permission does not hold root back
    struct Case {
        const char* name;
        std::string out;
        const char* reason;
    } cases[] = {
        {"a folder that does not exist", dir / "missing/take.mp3", "missing: cannot write: No such file"},
        {"a file in place of the folder", dir / "file/take.mp3", "file: cannot write: Not a directory"},
        {"an existing folder", dir / "sub", "sub: is a folder"},
        {"a folder's name", dir / "sub/", "names a folder"},
        {"the input itself", dir / "./take.wav", "is the input file"},
        {"a folder without write permission", dir / "locked/take.mp3", "locked: cannot write: Permission denied"},
    };
    // Taken after the whole setup, so that each failed call can be held against the same listing.
    const std::string before = joined(tree(dir.path)), input = readFile(in);
    for (const Case& c : cases) {
        // Root could write into the locked folder, so the conversion would succeed and the
        // expected failure would not come.
        if (root && std::string(c.name) == "a folder without write permission")
            continue;
        expectOneLineFailure(convert(in, c.out), c.reason, c.name);
        EXPECT_EQ(joined(tree(dir.path)), before) << c.name;
    }
    // Matters most for the case that names the input as the output: opening it for writing would
    // have destroyed the recording.
    EXPECT_TRUE(readFile(in) == input) << "the input is left as it was";
}

// A write that fails half-way (here at the file-size limit, as on a full
// disk) leaves the output that was there before and no temporary file.
TEST(Wav2Mp3, FailedWriteKeepsThePreviousOutput) {
    TempFolder dir;
    const std::string in = dir / "take.wav", out = dir / "take.mp3";
    ASSERT_TRUE(makeRecording({"", 2, 44100, 16, "signed-integer"}, 1.3, in));
    writeFile(out, "old");
    // The shell's limit is in blocks of 512 bytes (1024 in bash): a few
    // kilobytes, where the MP3 needs about twenty.
    const Outcome r = run({"/bin/sh", "-c", "ulimit -f 8 && exec \"$0\" \"$@\"", program(), in, out});
    // sh takes the first argument after the script as $0 and the rest as $@, and exec puts the
    // converter in the shell's place, so the exit code seen is the converter's own. The limit
    // arrives as the write error EFBIG because installSignalCleanup has SIGXFSZ ignored; with the
    // default action the process would die without a message.
    expectOneLineFailure(r, "take.mp3: cannot write: File too large", "file-size limit");
    // The old contents survive because the failed write went to the temporary file and the rename
    // was not reached.
    EXPECT_EQ(readFile(out), "old");
    EXPECT_EQ(joined(tree(dir.path)), "[take.mp3][take.wav]");
}

TEST(Wav2Mp3, ArgumentsWithBlanksAndQuotesAreTwoPaths) {
    TempFolder top;
    // The folder has blanks and quotes in its name as well, so the cases with full paths carry
    // them in both parts of the path.
    const std::string dir = top / "my \"recordings\" it's";
    ASSERT_TRUE(fs::create_directory(dir));
    struct Case {
        const char* name;
        std::string in, out;
        // A name such as "-in.wav" begins with a dash only when it is passed bare; behind the
        // folder's path it would begin with that path and test nothing.
        bool relative;  // run in the folder with bare names
    } cases[] = {
        {"blanks", "my song.wav", "my song.mp3", false},
        {"quotes", "say \"hi\" it's.wav", "\"quoted\" 'name'.mp3", false},
        {"shell text", "a\\b $(x) `y`.wav", "c\\d;e&f|g *.mp3", false},
        {"leading dashes", "-in.wav", "--out.mp3", true},
        {"a recording's name", "record.wav", "Song A=\xA1\xF1=nick name=\xA1\xF1=12-30-45=\xA1\xF1=87.mp3", true},
    };
    for (const Case& c : cases) {
        // sox gets the full path even for the bare names, so that it does not take "-in.wav" for
        // an option of its own.
        ASSERT_TRUE(makeRecording({"", 1, 22050, 16, "signed-integer"}, 0.5, dir + "/" + c.in)) << c.name;
        const Outcome r =
            c.relative ? run({program(), c.in, c.out}, dir) : convert(dir + "/" + c.in, dir + "/" + c.out);
        EXPECT_EQ(r.exitCode, 0) << c.name << ": " << r.out;
        EXPECT_EQ(r.out, "") << c.name;
        EXPECT_GT(readFile(dir + "/" + c.out).size(), 1000u) << c.name;
    }
    // Five cases leave an input and an output each, so ten names are expected. A name split or
    // expanded on the way would change the count.
    EXPECT_EQ(tree(dir).size(), 2 * std::size(cases)) << joined(tree(dir));
}

// Tries no argument, one and three, around the two that are right. The size minus one leaves out
// the program's own path in the label.
TEST(Wav2Mp3, WrongArgumentCountPrintsUsage) {
    const std::vector<std::vector<std::string>> calls = {
        {program()}, {program(), "a.wav"}, {program(), "a.wav", "b.mp3", "c.mp3"}};
    for (const auto& argv : calls)
        expectOneLineFailure(run(argv), "usage: lm_wav2mp3 INPUT.wav OUTPUT.mp3",
                             std::to_string(argv.size() - 1) + " arguments");
}

// The installation tree carries the converter beside the main program, which
// starts it from its own folder.
TEST(Wav2Mp3, InstallationTreeCarriesTheConverter) {
    const std::string self = plat::exePath();
    // Two steps up from the executable: "/b/tests/x" gives "/b/tests", and the tree is looked for
    // in "/b/dist/Program/Bin".
    const std::string bin = self.substr(0, self.rfind('/'));
    const std::string programFolder = bin.substr(0, bin.rfind('/')) + "/dist/Program/Bin";
    // The tree is a separate product of the build, so its absence skips the test and does not fail
    // it.
    if (!fs::exists(programFolder + "/Lumeno"))
        GTEST_SKIP() << "no installation tree laid out in " << programFolder;
    // Started without arguments, the converter has to get as far as printing its usage line, which
    // shows that the copy in the tree can run there.
    expectOneLineFailure(run({programFolder + "/lm_wav2mp3"}), "usage:", "the installed converter");
}

// Ended while it writes (as the main program ends a converter that takes too
// long), the converter takes its temporary file with it.
TEST(Wav2Mp3, EndedBySignalLeavesNoTemporaryFile) {
    TempFolder dir;
    const std::string in = dir / "take.wav";
    // A minute of sound keeps the converter busy long enough for the signal to reach it between
    // creating the temporary file and renaming it.
    ASSERT_TRUE(makeRecording({"", 2, 44100, 16, "signed-integer"}, 60, in));
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        Child child = start({program(), in, dir / "take.mp3"});
        ASSERT_GE(child.pid, 0);
        // A limit on the polling, so that a converter which does not get as far as its temporary
        // file fails the test and does not hang it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        bool writing = false;
        while (!writing && std::chrono::steady_clock::now() < deadline) {
            // The temporary name marks the moment to send the signal. It can be visible just
            // before the flag is armed, but signals are blocked until then, so the cleanup still
            // happens.
            for (const auto& name : tree(dir.path))
                writing = writing || name.rfind(".lm_wav2mp3-", 0) == 0;
            if (!writing)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(writing) << strsignal(sig);
        ::kill(child.pid, sig);
        const Outcome r = finish(child);
        // The handler raises the signal again with its default action, so the parent must see a
        // death by that signal and not an exit code.
        EXPECT_EQ(r.signal, sig) << strsignal(sig) << ": " << r.out;
        // Neither the temporary file nor a finished MP3 may be there, which also leaves the folder
        // ready for the next signal.
        EXPECT_EQ(joined(tree(dir.path)), "[take.wav]") << strsignal(sig);
    }
}

}  // namespace
