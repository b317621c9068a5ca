// The A/V listener in a hundred-seat room of the real game machine: its
// slots' window flags and notices, frames drawn and copied, the realtime
// grade's record with the pending sentence, snapshots, the sentence rule,
// the totals and the grade script.
#include "rooms/RoomFixture.h"

#include "common/HostExchange.h"
#include "stage/AvListener.h"
#include "stage/LocalClock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <unistd.h>

namespace {

using namespace roomtest;

constexpr int32_t kSinger = 700005;

// The remaining header fields stay zero, so a frame's byte count has to come from width, height
// and bit count.
Av::BitmapInfo frameInfo(int32_t width, int32_t height, uint16_t bits) {
    Av::BitmapInfo info{};
    info.header.size = 40;
    info.header.width = width;
    info.header.height = height;
    info.header.planes = 1;
    info.header.bitCount = bits;
    return info;
}

// Copies the raw bytes of a value to a byte offset, aligned or not. Nothing checks the range: at +
// sizeof value must lie within the vector. T decides how many bytes are written, hence the
// explicit int32_t at the calls.
template <class T>
void put(std::vector<uint8_t>& bytes, size_t at, T value) {
    std::memcpy(bytes.data() + at, &value, sizeof value);
}

// Binary mode keeps the bytes unchanged. A file that cannot be opened gives an empty string, so a
// missing file shows up as a failed comparison.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Puts a listener into a hundred-seat room with a named host and singer. The tests call its slots
// directly and then drain two records of what it did: take() for the trace of GUI, chat and log
// lines, posted() for the messages sent through hostlink.
class AvListenerTest : public RoomFixture {
protected:
    void SetUp() override {
        RoomFixture::SetUp();
        toRoom(501, Net::kHundredSeatRoom);
        data.vj.playerIdx = kHost;
        data.vj.nickName = "Host";
        box()->gameInfo->singerMicOrder.playerIdx = kSinger;
        box()->gameInfo->singerMicOrder.playerName = "Singer";
        listener = std::make_unique<Av::CAvListener>(&gui, box()->chat.get(), box()->hostHelp.get(),
                                                     box()->gameInfo.get());
        listener->initialised = true;
        // Whatever entering the room and building the listener left in the two records is dropped,
        // so that a test sees just its own calls.
        hostlink::clearPosted();
        take();
    }
    void TearDown() override {
        // A test's clock may capture its local variables, so it must not outlive the test.
        stageclock::setClock(nullptr);
        // The listener was given raw pointers to the GUI and to objects of the box, so it is
        // destroyed before the fixture takes those down.
        listener.reset();
        RoomFixture::TearDown();
    }
    // A notice's 0x66 record by hand: kind 0, the variant, the name.
    static std::vector<uint8_t> notice(int32_t variant, const std::string& name) {
        // 80 bytes and room for one pointer, all zero at first, which also leaves the kind at
        // offset 4 as 0. Byte 12 tells whether a name follows at 13; the zero fill ends it.
        std::vector<uint8_t> r(80 + sizeof(void*), 0);
        put(r, 8, variant);
        r[12] = name.empty() ? 0 : 1;
        std::memcpy(r.data() + 13, name.data(), name.size());
        return r;
    }
    // Returns the messages posted since the last call and empties the list, so one step's messages
    // cannot be taken for the next one's.
    std::vector<hostlink::Posted> posted() {
        std::vector<hostlink::Posted> p = hostlink::posted();
        hostlink::clearPosted();
        return p;
    }
    // The index and the evaluation value are the same for all sentences; the realtime test finds
    // the 7.5 again at offset 40 of its record.
    Av::SentenceGradeRecord sentence(float score, int32_t level) {
        Av::SentenceGradeRecord r{};
        r.sentenceIndex = 4;
        r.score = score;
        r.grade = level;
        r.evaluationValue = 7.5f;
        return r;
    }
    std::unique_ptr<Av::CAvListener> listener;
};

TEST_F(AvListenerTest, WindowSlotsSetTheirFlagsAndPostTheirNotices) {
    using Slot = void (Av::CAvListener::*)();
    struct Case {
        const char* name;
        Slot slot;
        const char* form;
        std::vector<uint8_t> record;
        bool host, singer, practice;
    };
    // The rows run in order on one listener, so the three flags are the state left by all rows so
    // far, and moving a row changes what others must expect. After 0 and 8 both windows are open;
    // 2 then clears the host's flag and leaves the singer's, hence false, true, false. The
    // practice flag set by 1 survives 3 and is cleared by 20.
    const Case cases[] = {
        {"0 opens the host window", &Av::CAvListener::onOpenVj, "hostVideo.resetVideo", notice(0, "Host"), true,
         false, false},
        {"8 opens the singer's", &Av::CAvListener::onSingerOpenVideo, "singerVideo.resetVideo",
         notice(1, "Singer"), true, true, false},
        {"2 closes the host's", &Av::CAvListener::onCloseVj, "hostVideo.resetVideo", notice(0, ""), false, true,
         false},
        {"9 closes the singer's", &Av::CAvListener::onSingerCloseVideo, "singerVideo.resetVideo", notice(1, ""),
         false, false, false},
        {"1 in a hundred-seat room opens both", &Av::CAvListener::onOpenVj1, "singerVideo.resetVideo",
         notice(1, "Singer"), false, true, true},
        {"3 in a hundred-seat room closes the singer's", &Av::CAvListener::onCloseVj1, "singerVideo.resetVideo",
         notice(1, ""), false, false, true},
        {"19 opens the practice window", &Av::CAvListener::onGreenerOpenVideo, "hostVideo.resetVideo",
         notice(0, "Singer"), false, false, true},
        {"20 closes it", &Av::CAvListener::onGreenerCloseVideo, "hostVideo.resetVideo", notice(0, ""), false,
         false, false},
    };
    for (const Case& c : cases) {
        ((*listener).*c.slot)();
        EXPECT_EQ(take(), Trace{c.form}) << c.name;
        const auto p = posted();
        // Ends the test on a wrong count, because p[0] is read next.
        ASSERT_EQ(p.size(), 1u) << c.name;
        EXPECT_EQ(p[0].message, HOST_MSG_VIDEO_WINDOW) << c.name;
        EXPECT_EQ(p[0].bytes, c.record) << c.name;
        EXPECT_EQ(listener->hostWindowOpen, c.host) << c.name;
        EXPECT_EQ(listener->singerWindowOpen, c.singer) << c.name;
        EXPECT_EQ(listener->practiceWindowOpen, c.practice) << c.name;
    }
    // A name longer than its field is cut on a whole character.
    box()->gameInfo->singerMicOrder.playerName = std::string(48, 'a') + "\xC4\xE3";
    // The name has 48 + 2 = 50 bytes, the last two being one double-byte character. The notice
    // must hold the 48 letters alone, with no single C4 left behind them.
    listener->onSingerOpenVideo();
    const auto p = posted();
    EXPECT_EQ(p[0].bytes, notice(1, std::string(48, 'a')));
}

TEST_F(AvListenerTest, FramesAreDrawnAndCopiedWhileTheirWindowIsOpen) {
    // Two rows of three 3-byte pixels are 18 bytes without row padding, the size expected at
    // offset 76 and in the copied list. The six zero bytes after them must not be copied.
    const uint8_t pixels[24] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    listener->onVjVideoFrame(pixels, frameInfo(3, 2, 24));
    EXPECT_TRUE(take().empty()) << "the host window is closed";
    EXPECT_TRUE(posted().empty());

    listener->onOpenVj();
    const int32_t levels[4] = {7, 0, 0, 0};
    listener->onVolumeSpectrum(reinterpret_cast<const uint8_t*>(levels));  // not the host's: kept out
    // Opening the window leaves a trace line and a notice of its own; both are removed so that the
    // next checks see the frame alone.
    take();
    posted();
    listener->onVjVideoFrame(pixels, frameInfo(3, 2, 24));
    EXPECT_EQ(take(), Trace{"hostVideo.drawFrame 3x2 0 16"});
    auto p = posted();
    ASSERT_EQ(p.size(), 1u);
    std::vector<uint8_t> copy(80 + sizeof(void*), 0);
    put(copy, 4, int32_t(1));
    put(copy, 64, int32_t(3));
    put(copy, 68, int32_t(2));
    put(copy, 72, int32_t(3));
    put(copy, 76, int32_t(18));
    // The pointer-sized tail after byte 80 is left out of the comparison; the pixels are checked
    // through the list instead.
    EXPECT_EQ(std::vector<uint8_t>(p[0].bytes.begin(), p[0].bytes.begin() + 80),
              std::vector<uint8_t>(copy.begin(), copy.begin() + 80));
    EXPECT_EQ(p[0].list, std::vector<uint8_t>(pixels, pixels + 18));

    // Headers that are no picture are dropped before anything is copied.
    struct Bad {
        const char* name;
        Av::BitmapInfo info;
    };
    // The window is still open, so the header is the reason for each drop. The last case would
    // need 8000 x 8000 x 4 = 256,000,000 bytes against a limit of 67,108,864. Its negative height,
    // which marks a top-down bitmap, means the size has to be judged by magnitude: a signed
    // product would pass as small.
    for (const Bad& b : {Bad{"width 0", frameInfo(0, 2, 24)}, Bad{"height 0", frameInfo(3, 0, 24)},
                         Bad{"16 bits", frameInfo(3, 2, 16)}, Bad{"above 64 MiB", frameInfo(8000, -8000, 32)}}) {
        listener->onVjVideoFrame(pixels, b.info);
        const Trace t = take();
        EXPECT_EQ(only(t, {"hostVideo.drawFrame"}), Trace{}) << b.name;
        EXPECT_EQ(only(t, {"log error-av    : video frame dropped"}).size(), 1u) << b.name;
        EXPECT_TRUE(posted().empty()) << b.name;
    }
    listener->onCloseVj();
    posted();
    listener->onVjVideoFrame(pixels, frameInfo(3, 2, 24));
    EXPECT_TRUE(posted().empty()) << "closed again";
}

// A sentence grade waits in the listener and travels with the next realtime record that is posted.
// Of the three realtime calls, the one with play time 0 posts nothing and leaves the sentence
// waiting, the second carries it, and the third posts the same grade without it.
TEST_F(AvListenerTest, TheRealtimeGradeCarriesThePendingSentenceOnce) {
    const Av::SentenceGradeRecord s = sentence(88.5f, 4);
    listener->onSentenceGrade(&s);
    Av::RealtimeGradeRecord r{};
    listener->onRealtimeGrade(33, &r, 0.0);  // graded time 0: nothing posted, still pending
    EXPECT_TRUE(posted().empty());
    r.playTime = 1500;
    r.pitch = 1.25f;
    r.sentenceIndex = 4;
    r.score = 60.0f;
    r.sentenceScore = 70.0f;
    listener->onRealtimeGrade(33, &r, 0.0);
    listener->onRealtimeGrade(33, &r, 0.0);
    const auto p = posted();
    ASSERT_EQ(p.size(), 2u);
    std::vector<uint8_t> first(48, 0);
    put(first, 4, int32_t(1500));
    put(first, 8, 1.25f);
    put(first, 12, int32_t(4));
    put(first, 16, 60.0f);
    put(first, 20, 70.0f);
    // Copied before the sentence part is filled in: both posts share offsets 4 to 23, but the
    // second must have zeros from 32 on.
    std::vector<uint8_t> second = first;
    put(first, 32, int32_t(4));
    put(first, 36, 88.5f);
    put(first, 40, 7.5f);
    // This byte is 1 in the post that carries a sentence and 0 in the other.
    first[44] = 1;
    EXPECT_EQ(p[0].message, HOST_MSG_REALTIME_GRADE);
    EXPECT_EQ(p[0].bytes, first);
    EXPECT_EQ(p[1].bytes, second);
}

// The three slots share one counter that restarts with a new second: the singer's and the host's
// snapshots in second 0 become 001 and 002, the private one in second 1 is 001 again.
TEST_F(AvListenerTest, SnapshotsAreNumberedWithinTheirSecondAndWrittenAsBitmaps) {
    const std::string photos = folder() + "photos";
    // Widening char by char is right for an ASCII path only.
    app()->media.DirUserPhoto = std::u16string(photos.begin(), photos.end());
    int second = 0;
    // Captures the variable by reference, so assigning to second moves the clock between two
    // calls.
    stageclock::setClock([&] {
        std::tm t{};
        // std::tm counts years from 1900 and months from 0, so 126 and 11 appear as 2026 and 12 in
        // the file name.
        t.tm_year = 126;
        t.tm_mon = 11;
        t.tm_mday = 19;
        t.tm_hour = 13;
        t.tm_min = 5;
        t.tm_sec = second;
        return t;
    });
    // The padding bytes are non-zero too, so the file comparison also shows that rows are written
    // just as delivered.
    uint8_t pixels[24];
    for (int i = 0; i < 24; ++i)
        pixels[i] = uint8_t(i + 1);
    listener->onSingerFirstVideoFrame(pixels, frameInfo(3, 2, 24));
    listener->onVjFirstVideoFrame(pixels, frameInfo(3, 2, 24));
    second = 1;
    listener->onPrivateVjFirstVideoFrame(pixels, frameInfo(3, 2, 24));
    const Trace t = only(take(), {"chat.showSnapshotSavedInfo"});
    const std::string line = "chat.showSnapshotSavedInfo " + photos + " 2 视频照片 ";
    EXPECT_EQ(t, (Trace{line + "20261219_130500_001.bmp 已经成功保存至 " + photos + " 目录中",
                        line + "20261219_130500_002.bmp 已经成功保存至 " + photos + " 目录中",
                        line + "20261219_130501_001.bmp 已经成功保存至 " + photos + " 目录中"}));
    // 14 + 40 header bytes, then two rows of 9 bytes padded to 12.
    std::string expected = "BM";
    // The whole file is 54 + 2 x 12 = 78 bytes and the pixels begin at 54. Appending the integers
    // as raw memory matches the bitmap format on a little-endian machine only.
    const uint32_t size = 78, zero = 0, offset = 54;
    expected.append(reinterpret_cast<const char*>(&size), 4);
    expected.append(reinterpret_cast<const char*>(&zero), 4);
    expected.append(reinterpret_cast<const char*>(&offset), 4);
    const Av::BitmapInfo info = frameInfo(3, 2, 24);
    expected.append(reinterpret_cast<const char*>(&info.header), 40);
    expected.append(reinterpret_cast<const char*>(pixels), 24);
    EXPECT_EQ(readAll(photos + "/20261219_130501_001.bmp"), expected);

    // A folder that cannot be written: no file, no chat line.
    app()->media.DirUserPhoto = u"/proc/no-photos";
    listener->onSingerFirstVideoFrame(pixels, frameInfo(3, 2, 24));
    EXPECT_TRUE(only(take(), {"chat.showSnapshotSavedInfo"}).empty());
}

TEST_F(AvListenerTest, TheBuiltInRuleAndTheTotals) {
    listener->onListenerOption(1);
    listener->onLoadSong();
    const Av::SentenceGradeRecord a = sentence(800.0f, 5), b = sentence(950.0f, 2);
    listener->onSentenceGrade(&a);
    listener->onSentenceGrade(&b);
    // The rule can raise a score or lower it: 800 at level 5 becomes 935, 950 at level 2 becomes
    // 912.
    EXPECT_EQ(listener->sentenceScores(), (std::vector<int16_t>{935, 912}));
    const Net::_tNetSingScore& s = listener->score();
    // The first value is the sum of the graded sentences, 935 + 912 = 1847.
    EXPECT_EQ(std::vector<int32_t>(s.values, s.values + 7), (std::vector<int32_t>{1847, 1, 1, 0, 0, 1, 0}));

    struct Case {
        const char* name;
        bool combo;
        std::vector<float> sentences;  // level 1 each: unchanged up to 900
        float delivered;
        int32_t total;
    };
    // With combo on, the larger of the sentences' average and the delivered total wins, as a whole
    // number: 2700 / 3 = 900 beats 850.9, while 950.7 beats 900 and loses its fraction. Without
    // combo the average of 900 is ignored and 850.9 gives 850.
    const Case cases[] = {
        {"the average wins", true, {900, 900, 900}, 850.9f, 900},
        {"the delivered total wins", true, {900, 900, 900}, 950.7f, 950},
        {"without combo the delivered total", false, {900}, 850.9f, 850},
        {"a negative total is 0", false, {}, -3.5f, 0},
    };
    for (const Case& c : cases) {
        listener->onListenerOption(c.combo);
        // Loading a song has to drop the earlier sentences. If the 935 and 912 from above still
        // counted, the first row's average would be (1847 + 2700) / 5 = 909 instead of 900.
        listener->onLoadSong();
        for (float v : c.sentences) {
            const Av::SentenceGradeRecord r = sentence(v, 1);
            listener->onSentenceGrade(&r);
        }
        listener->onTotalGrade(&c.delivered);
        EXPECT_EQ(listener->score().values[0], c.total) << c.name;
    }
}

// Scores the grader cannot stand behind (NaN, infinite, beyond 32 bits)
// become whole numbers without undefined conversions: NaN is 0, the rest
// saturates.
TEST_F(AvListenerTest, NaNAndOutOfRangeScoresSaturate) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        float delivered;
        int32_t total;
    };
    // 1e12 exceeds 2^31 - 1 = 2147483647 and stops there. The last row is out of range at the
    // lower end, but a negative total ends as 0, as -3.5 does in the test above.
    const Case totals[] = {
        {"a NaN total", nan, 0},
        {"an infinite total", inf, std::numeric_limits<int32_t>::max()},
        {"a total beyond 32 bits", 1e12f, std::numeric_limits<int32_t>::max()},
        {"a total below -2^31", -1e12f, 0},
    };
    for (const Case& c : totals) {
        listener->onListenerOption(0);
        listener->onLoadSong();
        listener->onTotalGrade(&c.delivered);
        EXPECT_EQ(listener->score().values[0], c.total) << c.name;
    }
    // In combo mode each sentence's score joins the song's, as 16 bits.
    listener->onListenerOption(1);
    listener->onLoadSong();
    const Av::SentenceGradeRecord huge = sentence(1e12f, 1), none = sentence(nan, 1);
    listener->onSentenceGrade(&huge);
    EXPECT_EQ(listener->score().values[0], std::numeric_limits<int32_t>::max()) << "the song's sum saturates";
    listener->onSentenceGrade(&none);
    // 2^31 - 1 is 0x7FFFFFFF; its low 16 bits are 0xFFFF, which is -1 as int16_t.
    EXPECT_EQ(listener->sentenceScores(), (std::vector<int16_t>{-1, 0}))
        << "saturated to 2^31 - 1, of which 16 bits go; NaN is 0";
}

// Grades with a combo.js in the working directory. The script is written under a relative name, so
// SetUp moves the whole process into the test folder and TearDown moves it back; tests running in
// parallel threads of one process would disturb each other.
class ComboScriptTest : public AvListenerTest {
protected:
    void SetUp() override {
        AvListenerTest::SetUp();
        ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
        ASSERT_EQ(::chdir(folder().c_str()), 0);
    }
    void TearDown() override {
        (void)::chdir(cwd);
        AvListenerTest::TearDown();
    }
    // A fresh listener with `text` as its combo.js; the score of an 800 at
    // level 5 in combo mode.
    float scoreWith(const std::string& text) {
        // The stream is a temporary: the file is flushed and closed at the end of this statement,
        // before the listener reads it. Opening it also truncates the script of the previous case.
        std::ofstream("combo.js", std::ios::binary) << text;
        listener = std::make_unique<Av::CAvListener>(&gui, box()->chat.get(), box()->hostHelp.get(),
                                                     box()->gameInfo.get());
        listener->runComboScript();
        listener->onListenerOption(1);
        listener->onLoadSong();
        const Av::SentenceGradeRecord r = sentence(800.0f, 5);
        listener->onSentenceGrade(&r);
        // -1 tells that no sentence was recorded; it equals none of the scores the tests expect.
        return listener->sentenceScores().empty() ? -1 : listener->sentenceScores()[0];
    }
    // Brings a script to an exact length with a trailing line comment, which leaves its meaning
    // alone. The text must be at least two characters shorter than size, or resize() cuts into it.
    static std::string padded(std::string text, size_t size) {
        text += "//";
        text.resize(size, 'x');
        return text;
    }
    char cwd[4096];
};

TEST_F(ComboScriptTest, TheLastProcedureNamedComboGradesEachSentence) {
    const std::string combo = "function other(a) { return a; }\nfunction combo(s, l) { return s + l; }\n";
    struct Case {
        const char* name;
        std::string text;
        float score;  // 935: the built-in rule
    };
    // 805 = 800 + 5 proves that the script graded, 935 that it was refused. A procedure after
    // combo is enough for a refusal, and so is the step from 2047 to 2048 characters. The CR LF
    // row has 2049 bytes, but its four pairs count once each: 2049 - 4 = 2045, within the limit.
    const Case cases[] = {
        {"combo last", combo, 805},
        {"combo first", "function combo(s, l) { return 1; }\nfunction later() {}\n", 935},
        {"2047 characters", padded(combo, 2047), 805},
        {"2048 characters", padded(combo, 2048), 935},
        {"CR LF counts as one", padded("function combo(s, l) {\r\n return s + l;\r\n}\r\n", 2047) + "\r\n", 805},
        {"a syntax error", "function combo(s, l) { return ; ; }}", 935},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scoreWith(c.text), c.score) << c.name;
}

TEST_F(ComboScriptTest, AnErrorIsLoggedThreeTimesAndTheRuleTakesOver) {
    EXPECT_EQ(scoreWith("function combo(s, l) { throw new TypeError('bad level ' + l); }\n"), 800)
        << "the sentence keeps its delivered score";
    const Trace t = only(take(), {"log error-game  : "});
    // Stops here on a wrong count, since three entries are indexed below.
    ASSERT_EQ(t.size(), 3u);
    // The lines are compared whole, so the script's own message, "bad level 5", is not part of the
    // log.
    EXPECT_EQ(t[0], "log error-game  : Exception thrown for classes generated by #import Code = ");
    EXPECT_EQ(t[1], "log error-game  : \tSource = ");
    EXPECT_EQ(t[2], "log error-game  : \tDescription = ");
    EXPECT_FALSE(listener->hasScript());
    const Av::SentenceGradeRecord r = sentence(800.0f, 5);
    // The same sentence again, in the same song: with the script gone it gets 935, while the 800
    // recorded at the error stays.
    listener->onSentenceGrade(&r);
    EXPECT_EQ(listener->sentenceScores(), (std::vector<int16_t>{800, 935}));
}

}  // namespace
