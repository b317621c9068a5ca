// The recorded songs: the folder's MP3 files, the converter run on workers
// (stand-in scripts and the real lm_wav2mp3 on a sox-made recording), and the
// recording names.
#include "stage/SongReplay.h"
#include "stage/StageText.h"

#include "gameinfo/Fakes.h"
#include "platform/FileName.h"
#include "platform/tests/FullFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

// The separator as it stands in the program's texts: the two bytes A1 F1 between equal signs. On
// disk the same separator is converted with the rest of the name and becomes E2 97 8F, so a test
// that looks for a file by path has to use that form or pass the name through plat::diskName.
const std::string kSep = "=\xA1\xF1=";

// Builds the record that names an MP3. All bytes are zeroed first, so no field holds stack
// rubbish. The "%s" format keeps percent signs in a song or nick as plain text, and snprintf cuts
// a text that is too long and still ends it with a zero byte. The score is stored unsigned: -7
// becomes 4294967289, which the name test relies on.
RecordingInfo record(const char* song, const char* nick, const char* time, int score) {
    RecordingInfo r;
    std::memset(&r, 0, sizeof r);
    std::snprintf(r.songName, sizeof r.songName, "%s", song);
    std::snprintf(r.singerName, sizeof r.singerName, "%s", nick);
    std::snprintf(r.timeText, sizeof r.timeText, "%s", time);
    r.score = static_cast<uint32_t>(score);
    return r;
}

// A file that cannot be opened reads as an empty string, the same as an empty file. The tests use
// this to see that no opener script ran, and to poll for a file that is still to come.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class SongReplay : public ::testing::Test {
protected:
    // A shell script in the temporary folder, made executable.
    std::string script(const std::string& name, const std::string& body) {
        const std::string path = dir.write(name, "#!/bin/sh\n" + body + "\n");
        // Without the execute bits the system would refuse to start the file as a program.
        chmod(path.c_str(), 0755);
        return path;
    }
    // An MP3 name of the folder, its times one second apart in creation order.
    void recording(const std::string& folder, const std::string& name, int second) {
        const std::string path = folder + "/" + name;
        std::ofstream(path) << "mp3";
        // Access and modification time are set by hand, because files written in quick succession
        // can get equal times and the list order would then be left to chance. The stream above is
        // a temporary that closes at the end of its statement, so no later write replaces these
        // times.
        const timespec times[2] = {{second, 0}, {second, 0}};
        utimensat(AT_FDCWD, path.c_str(), times, 0);
    }
    // Waits up to 2000 times 5 ms, about ten seconds, for the workers to end. This does not
    // deliver their results: the callbacks and the list change only when the test calls update()
    // afterwards. The function returns void because a fatal gtest assertion needs that.
    static void waitFor(CSongReplayFolder& replay) {
        for (int i = 0; i < 2000 && replay.runningConversions() != 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_EQ(replay.runningConversions(), 0u);
    }
    // Copies the list into a vector, so that a test can compare it with a literal one in a single
    // check that prints both on failure.
    static std::vector<std::string> names(const CSongReplayFolder& r) {
        return {r.recordings().begin(), r.recordings().end()};
    }

    fakes::TempDir dir;
};

TEST_F(SongReplay, NamesParseToTheirFields) {
    struct Case {
        const char* name;
        std::string file, song, nick, time;
        int score;
    };
    // Texts count only when a separator follows them: with two separators the song and the nick
    // are filled, but the "T" before ".mp3" is dropped. The score is the part after the third
    // separator, so a fourth separator ends it and "42", "x" gives 42. A score of 99999999999
    // stops at INT32_MAX instead of wrapping, and 300 letters come back as 259, which leaves room
    // for the closing zero.
    const Case cases[] = {
        {"no separator", "plain.mp3", "", "", "", 0},
        {"three separators, score 87", "Song" + kSep + "Ann" + kSep + "12-30-05" + kSep + "87.mp3", "Song", "Ann",
         "12-30-05", 87},
        {"with a folder", "/x/y/S" + kSep + "N" + kSep + "T" + kSep + "5.mp3", "S", "N", "T", 5},
        {"two separators", "S" + kSep + "N" + kSep + "T.mp3", "S", "N", "", 0},
        {"a fourth part", "S" + kSep + "N" + kSep + "T" + kSep + "42" + kSep + "x.mp3", "S", "N", "T", 42},
        {"no digits", "S" + kSep + "N" + kSep + "T" + kSep + ".mp3", "S", "N", "T", 0},
        {"huge score", "S" + kSep + "N" + kSep + "T" + kSep + "99999999999.mp3", "S", "N", "T", INT32_MAX},
        {"long song cut to 259", std::string(300, 'a') + kSep + "N" + kSep + "T" + kSep + "1.mp3",
         std::string(259, 'a'), "N", "T", 1},
    };
    for (const Case& c : cases) {
        RecordingInfo r;
        // The record starts full of 0x55, so a field the parser forgets to set shows up as wrong
        // text or a wrong score instead of passing as empty or 0.
        std::memset(&r, 0x55, sizeof r);
        CSongReplayFolder::parseRecordingName(c.file, r);
        EXPECT_EQ(std::string(r.songName), c.song) << c.name;
        EXPECT_EQ(std::string(r.singerName), c.nick) << c.name;
        EXPECT_EQ(std::string(r.timeText), c.time) << c.name;
        EXPECT_EQ(r.score, static_cast<uint32_t>(c.score)) << c.name;
    }
}

TEST_F(SongReplay, NameTakesNoSeparatorControlOrLeadingDot) {
    struct Case {
        const char* name;
        const char* song;
        int score;
        std::string file;
    };
    // In "../a/b\c" the first dot, both slashes and the backslash each turn into "_", while the
    // second dot stays: "_._a_b_c". A byte 5C that is the second half of a double-byte character
    // is no backslash and must stay, or the character would be destroyed. Scores stop at 999, and
    // -7 ends there too because it is read as 4294967289.
    const Case cases[] = {
        {"plain", "Song", 87, "Song" + kSep + "N" + kSep + "T" + kSep + "87.mp3"},
        {"separators", "../a/b\\c", 5, "_._a_b_c" + kSep + "N" + kSep + "T" + kSep + "5.mp3"},
        {"control characters", "a\nb\x7f", 5, "a_b_" + kSep + "N" + kSep + "T" + kSep + "5.mp3"},
        {"double-byte with 0x5C kept whole", "\x81\x5C\xD5\xFD", 5,
         "\x81\x5C\xD5\xFD" + kSep + "N" + kSep + "T" + kSep + "5.mp3"},
        {"score above three digits", "S", 1234, "S" + kSep + "N" + kSep + "T" + kSep + "999.mp3"},
        {"a negative value read as unsigned", "S", -7, "S" + kSep + "N" + kSep + "T" + kSep + "999.mp3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CSongReplayFolder::makeRecordingName(record(c.song, "N", "T", c.score)), c.file) << c.name;
    // A full field of 258 bytes and a double-byte character: cut before the character.
    RecordingInfo full = record("", ".me", "T", 1);
    // The 258 letters and the two bytes after them leave no closing zero in the field, so
    // makeRecordingName has to stop at the field's size by itself. Keeping 259 bytes would leave
    // D5 without its second byte FD, hence the cut at 258.
    std::memset(full.songName, 'a', 258);
    std::memcpy(full.songName + 258, "\xD5\xFD", 2);
    const std::string name = CSongReplayFolder::makeRecordingName(full);
    // The nick ".me" comes out as "_me" although it does not begin the file name: the rule for a
    // leading dot holds for the nick as well as for the song.
    EXPECT_EQ(name, std::string(258, 'a') + kSep + "_me" + kSep + "T" + kSep + "1.mp3");
}

// The times run against the alphabet, b.mp3 at 1000 and a.mp3 at 2000, so a list sorted by name
// would fail. Of the five entries in the folder only these two count: the WAV file, the hidden
// file and the folder d.mp3 are left out.
TEST_F(SongReplay, ScanListsTheMp3FilesOldestFirst) {
    const std::string folder = dir.path();
    recording(folder, "b.mp3", 1000);
    recording(folder, "a.mp3", 2000);
    recording(folder, "c.wav", 1500);
    recording(folder, ".hidden.mp3", 1500);
    // A folder whose name ends in .mp3 shows that the scan looks at the kind of entry and not just
    // at its name.
    mkdir((folder + "/d.mp3").c_str(), 0755);
    CSongReplayFolder replay("/bin/false");
    replay.loadRecordings(folder);
    EXPECT_EQ(names(replay), (std::vector<std::string>{"b.mp3", "a.mp3"}));
    std::vector<RecordingInfo> rows;
    replay.refreshList(folder, rows);
    // Names without a separator still give a row each, so rows and recordings keep the same
    // indices.
    EXPECT_EQ(rows.size(), 2u);
}

TEST_F(SongReplay, OnlyASilentConverterThatWritesTheMp3IsListed) {
    // The blank, the quotes and the literal $HOME would be split or expanded if the paths went
    // through a shell unquoted. Every row below therefore also depends on the folder name arriving
    // unchanged.
    const std::string folder = dir.path() + "/my \"recs\" $HOME";
    mkdir(folder.c_str(), 0755);
    std::ofstream(folder + "/last rec.wav") << "wav";
    struct Case {
        const char* name;
        const char* body;
        bool listed;
    };
    // The script gets the WAV as $1 and the MP3 to write as $2. A conversion counts when the
    // script exits with 0, prints nothing on either output and leaves a file that is not empty.
    // Each failing row breaks one of these; the rows that print or exit with 1 do write a good
    // file, so the file alone is not enough.
    const Case cases[] = {
        {"writes and is silent", "printf mp3 > \"$2\"", true},
        {"prints", "printf mp3 > \"$2\"; echo warning", false},
        {"prints on errors", "printf mp3 > \"$2\"; echo bad >&2", false},
        {"fails silently", "printf mp3 > \"$2\"; exit 1", false},
        {"writes nothing", "exit 0", false},
        {"writes an empty file", ": > \"$2\"", false},
    };
    int n = 0;
    for (const Case& c : cases) {
        CSongReplayFolder replay(script("conv" + std::to_string(n++), c.body));
        replay.loadRecordings(folder);
        std::vector<RecordingInfo> converted;
        std::vector<std::string> failed;
        replay.onConverted = [&converted](const RecordingInfo& r) { converted.push_back(r); };
        replay.onFailed = [&failed](const std::string& mp3) { failed.push_back(mp3); };
        replay.convertToMp3(folder, record("My Song", "Ann", "01-02-03", 87), "last rec.wav");
        waitFor(replay);
        // The worker has ended, but its outcome is still waiting; this call hands it to
        // onConverted or onFailed and changes the list.
        replay.update();
        EXPECT_EQ(converted.size(), c.listed ? 1u : 0u) << c.name;
        const std::string mp3 =
            folder + "/" +
            plat::diskName(CSongReplayFolder::makeRecordingName(record("My Song", "Ann", "01-02-03", 87)));
        // onFailed gets the full path with the name as it would be on disk, and gets it exactly
        // once. A successful row must leave it uncalled.
        EXPECT_EQ(failed, c.listed ? std::vector<std::string>{} : std::vector<std::string>{mp3}) << c.name;
        EXPECT_EQ(access(mp3.c_str(), F_OK) == 0, c.listed) << c.name << ": what a failed converter wrote goes";
        if (c.listed) {
            EXPECT_STREQ(converted[0].songName, "My Song");
            EXPECT_EQ(converted[0].score, 87u);
            // A new recording goes to the end of the list, as the newest.
            EXPECT_EQ(names(replay).back(),
                      plat::diskName("My Song" + kSep + "Ann" + kSep + "01-02-03" + kSep + "87.mp3"));
        }
        // The rows share one folder and one MP3 name. A file left by a successful row would be
        // found by the next row's check that nothing remains.
        std::remove(
            (folder + "/" +
             plat::diskName(CSongReplayFolder::makeRecordingName(record("My Song", "Ann", "01-02-03", 87))))
                .c_str());
    }
}

// The shell's printf repeats its format for each argument, so the log reads "2|wav path|mp3
// path|". The leading 2 proves that the blanks split nothing, and the literal $(x) in the file
// name proves that nothing was run as a command.
TEST_F(SongReplay, BlanksAndQuotesReachTheConverterAsTwoArguments) {
    const std::string folder = dir.path() + "/a b \"c\" 'd'";
    mkdir(folder.c_str(), 0755);
    const std::string log = dir.path() + "/args";
    CSongReplayFolder replay(
        script("conv", "printf '%s|' \"$#\" \"$1\" \"$2\" > '" + log + "'; printf x > \"$2\""));
    replay.convertToMp3(folder, record("so \"ng\" $(x)", "n", "t", 1), "r.wav");
    waitFor(replay);
    EXPECT_EQ(readAll(log), "2|" + folder + "/r.wav|" + folder + "/" +
                                plat::diskName("so \"ng\" $(x)" + kSep + "n" + kSep + "t" + kSep + "1.mp3") + "|");
}

// A recording's name is UTF-8 on disk, as file managers, shells and archive
// tools here read it; the program reads its texts back in its code page. A
// recording an earlier version wrote under the code page's bytes is still
// listed, read, played and deleted.
TEST_F(SongReplay, NamesAreUtf8OnDiskAndOldCodePageNamesStillWork) {
    const std::string folder = dir.path() + "/recs";
    mkdir(folder.c_str(), 0755);
    // U+4E2D U+6587 ("zhongwen"): D6 D0 CE C4 in code page 936.
    const std::string song = "\xD6\xD0\xCE\xC4";
    // The separator is converted along with the texts around it, so a name on disk is UTF-8
    // throughout and not a mix of two encodings.
    const std::string utf8Sep = "=\xE2\x97\x8F=";
    const std::string old = "Old" + kSep + "N" + kSep + "T" + kSep + "3.mp3";
    // The time of 1000 makes the old recording the oldest by far. It therefore has index 0 in the
    // list, and the one converted below has index 1.
    recording(folder, old, 1000);
    const std::string log = dir.path() + "/opened";
    CSongReplayFolder replay(script("conv", "printf mp3 > \"$2\""),
                             script("open", "printf '%s\\n' \"$1\" >> '" + log + "'"));
    replay.loadRecordings(folder);
    std::vector<RecordingInfo> converted;
    replay.onConverted = [&converted](const RecordingInfo& r) { converted.push_back(r); };
    replay.convertToMp3(folder, record(song.c_str(), "Ann", "T", 87), "w.wav");
    waitFor(replay);
    replay.update();
    const std::string written = "\xE4\xB8\xAD\xE6\x96\x87" + utf8Sep + "Ann" + utf8Sep + "T" + utf8Sep + "87.mp3";
    EXPECT_EQ(access((folder + "/" + written).c_str(), F_OK), 0) << "the UTF-8 name";
    ASSERT_EQ(converted.size(), 1u);
    EXPECT_EQ(std::string(converted[0].songName), song);
    // The list keeps the names byte for byte as they are on disk, one in each encoding, because
    // they are needed to reach the files. Only the rows and the callback's record carry the texts
    // in the code page.
    EXPECT_EQ(names(replay), (std::vector<std::string>{old, written}));
    std::vector<RecordingInfo> rows;
    replay.refreshList(folder, rows);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(std::string(rows[0].songName), "Old");
    EXPECT_EQ(rows[0].score, 3u);
    EXPECT_EQ(std::string(rows[1].songName), song);
    EXPECT_EQ(std::string(rows[1].singerName), "Ann");
    replay.playRecording(folder, 0);
    // The old name must reach the opener in its own bytes; converted to UTF-8 it would name a file
    // that does not exist. The log is read at once, so this check needs playRecording to return
    // after the script has written its line.
    EXPECT_EQ(readAll(log), folder + "/" + old + "\n");
    replay.deleteRecording(folder, 0);
    EXPECT_NE(access((folder + "/" + old).c_str(), F_OK), 0);
}

TEST_F(SongReplay, ElevenListedThenOneMoreDeletesTheOldest) {
    const std::string folder = dir.path();
    // Starting at r10 keeps the names at two digits, r10 to r20, with times from 1000 to 1010. The
    // oldest file is therefore r10 and the next one r11.
    for (int i = 0; i < 11; ++i)
        recording(folder, "r" + std::to_string(10 + i) + ".mp3", 1000 + i);
    CSongReplayFolder replay(script("conv", "printf x > \"$2\""));
    replay.loadRecordings(folder);
    replay.convertToMp3(folder, record("S", "N", "T", 9), "w.wav");
    // The second song name differs so that the two conversions write two files; with equal names
    // they would share one MP3.
    replay.convertToMp3(folder, record("S2", "N", "T", 9), "w.wav");
    waitFor(replay);
    // Both workers have ended, yet a single result is taken here: the list grows to twelve, r10 is
    // dropped from the list and from the disk, and eleven remain.
    replay.update();  // one per frame
    ASSERT_EQ(replay.recordings().size(), 11u);
    EXPECT_EQ(replay.recordings().front(), "r11.mp3");
    EXPECT_NE(access((folder + "/r10.mp3").c_str(), F_OK), 0);
    // The second result arrives with this call and pushes out r11 in the same way.
    replay.update();
    EXPECT_EQ(replay.recordings().size(), 11u);
    EXPECT_EQ(replay.recordings().front(), "r12.mp3");
}

TEST_F(SongReplay, IndicesOutsideTheListDoNothing) {
    const std::string folder = dir.path() + "/recs";
    mkdir(folder.c_str(), 0755);
    recording(folder, "a.mp3", 1000);
    recording(folder, "b.mp3", 2000);
    const std::string log = dir.path() + "/opened";
    CSongReplayFolder replay("/bin/false", script("open", "printf '%s\\n' \"$1\" >> '" + log + "'"));
    replay.loadRecordings(folder);
    // With two recordings the valid indices are 0 and 1, so -1 and 2 are the nearest ones outside
    // on either side.
    for (int index : {-1, 2}) {
        replay.playRecording(folder, index);
        replay.openFolder(folder, index);
        replay.deleteRecording(folder, index);
    }
    EXPECT_EQ(readAll(log), "");
    EXPECT_EQ(replay.recordings().size(), 2u);
    replay.playRecording(folder, 1);
    // openFolder hands the folder itself to the opener, not the MP3. The index only has to be a
    // valid one.
    replay.openFolder(folder, 1);
    EXPECT_EQ(readAll(log), folder + "/b.mp3\n" + folder + "\n");
    std::remove((folder + "/a.mp3").c_str());
    replay.deleteRecording(folder, 0);  // a file already gone still leaves the list
    // The first call removed the entry of the missing a.mp3 and the rest moved up, so index 0 now
    // means b.mp3, whose file does exist and is deleted.
    replay.deleteRecording(folder, 0);
    EXPECT_TRUE(replay.recordings().empty());
    EXPECT_NE(access((folder + "/b.mp3").c_str(), F_OK), 0);
}

TEST_F(SongReplay, ReleaseEndsAConverterThatDoesNotFinish) {
    const std::string pidFile = dir.path() + "/pid";
    const auto started = std::chrono::steady_clock::now();
    {
        // exec replaces the shell with sleep under the same process id, so the number written to
        // the file is that of the process that would run for 30 seconds.
        CSongReplayFolder replay(script("conv", "echo $$ > '" + pidFile + "'; exec sleep 30"), "xdg-open", 100);
        replay.convertToMp3(dir.path(), record("S", "N", "T", 1), "w.wav");
        // The object must not be released before the script has written its id, or there would be
        // no process to check. The loop gives it up to two seconds.
        for (int i = 0; i < 400 && readAll(pidFile).empty(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Far less than the 30 seconds of the sleep: the destructor has to end the converter and not
    // wait for it to finish.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    const pid_t pid = std::atoi(readAll(pidFile).c_str());
    // An empty file gives 0, and kill(0, 0) addresses the test's own process group and succeeds,
    // so the check below would mean nothing.
    ASSERT_GT(pid, 0);
    // Signal 0 sends nothing and only asks whether the process exists. An ended child that nobody
    // has waited for still exists in this sense, so the release must also collect it.
    EXPECT_NE(kill(pid, 0), 0);
}

// The real converter beside the tests, on a recording made by sox: the MP3 is
// listed and decodes to the recording's length within a frame; a broken WAV
// is not listed.
// The real converter with the recording folder full (or read-only): no part
// of an MP3 is left, and the failure is told once.
TEST_F(SongReplay, AFolderThatTakesNoMp3KeepsNoneAndTellsIt) {
    // The callback puts the recording into the folder. Its samples take 1.5 x 44100 x 4 = 264600
    // bytes, about half of the 512 * 1024 passed as the last argument.
    plattest::FullFolder full(
        [](const std::string& folder) {
            EXPECT_EQ(
                std::system(("sox -n -r 44100 -c 2 -b 16 '" + folder + "/rec.wav' synth 1.5 sine 440").c_str()),
                0);
        },
        512 * 1024);
    // Whether such a folder can be made depends on the machine and its rights, so its absence
    // skips the test and does not fail it.
    if (!full.ready())
        GTEST_SKIP() << "neither a tmpfs nor a read-only folder can be had here";
    // No arguments: this object runs the default converter, not a script.
    CSongReplayFolder replay;
    std::vector<std::string> failed;
    replay.onConverted = [](const RecordingInfo&) { ADD_FAILURE() << "converted"; };
    replay.onFailed = [&failed](const std::string& mp3) { failed.push_back(mp3); };
    replay.loadRecordings(full.path());
    replay.convertToMp3(full.path(), record("Good", "N", "T", 1), "rec.wav");
    waitFor(replay);
    replay.update();
    const std::string mp3 =
        full.file(plat::diskName(CSongReplayFolder::makeRecordingName(record("Good", "N", "T", 1))));
    EXPECT_EQ(failed, std::vector<std::string>{mp3}) << "in " << full.how();
    EXPECT_NE(access(mp3.c_str(), F_OK), 0) << "in " << full.how();
    EXPECT_TRUE(replay.recordings().empty());
}

// The notice of an MP3 that was not written names the file in the chat's
// code page: a name on disk in UTF-8 ("歌" is E6 AD 8C there, B8 E8 in the
// code page) and an old name in the code page itself read the same.
TEST(Mp3NotWrittenText, TheFileNameIsShownInTheCodePage) {
    struct Case {
        const char* name;
        std::string path;
    };
    const std::string shown = std::string("录音没有转换为MP3：无法写入 /rec/\xB8\xE8 1.mp3，磁盘可能已满或只读。");
    // The second path guards against converting twice. B8 cannot begin a character in UTF-8, so
    // that name can be told apart from a UTF-8 one and has to pass through unchanged.
    const Case cases[] = {{"UTF-8 on disk", "/rec/\xE6\xAD\x8C 1.mp3"},
                          {"code page on disk", "/rec/\xB8\xE8 1.mp3"}};
    for (const Case& c : cases)
        EXPECT_EQ(stagetext::mp3NotWrittenText(c.path), shown) << c.name;
}

TEST_F(SongReplay, SoxRecordingConvertedByTheConverter) {
    const std::string folder = dir.path();
    ASSERT_EQ(std::system(
                  ("sox -n -r 44100 -c 2 -b 16 '" + folder + "/rec.wav' synth 1.5 sine 440 2>/dev/null").c_str()),
              0);
    std::ofstream(folder + "/broken.wav") << "RIFF\x10\0\0\0WAVEfmt ";
    CSongReplayFolder replay;
    std::vector<RecordingInfo> converted;
    replay.onConverted = [&converted](const RecordingInfo& r) { converted.push_back(r); };
    replay.loadRecordings(folder);
    replay.convertToMp3(folder, record("Good", "N", "T", 1), "rec.wav");
    replay.convertToMp3(folder, record("Bad", "N", "T", 1), "broken.wav");
    waitFor(replay);
    // Two conversions were started and each update() takes one result, so two calls are needed.
    // Which of the two ends first does not matter.
    replay.update();
    replay.update();
    ASSERT_EQ(converted.size(), 1u);
    EXPECT_STREQ(converted[0].songName, "Good");
    const std::string mp3 = folder + "/" + names(replay).back();
    const std::string pcm = folder + "/out.raw";
    // With -s the decoder writes bare samples to its output, with no header that would spoil the
    // length count below.
    ASSERT_EQ(std::system(("mpg123 -q -s '" + mp3 + "' > '" + pcm + "' 2>/dev/null").c_str()), 0);
    struct stat st {};
    ASSERT_EQ(stat(pcm.c_str(), &st), 0);
    // A sample frame is four bytes: two channels of 16 bits.
    const long frames = st.st_size / 4;
    // 1.5 seconds at 44100 per second are 66150 sample frames. An MP3 holds its sound in blocks of
    // 1152, so the decoded length may differ by up to one block.
    EXPECT_NEAR(frames, 66150, 1152);
}

}  // namespace
