// libGradex.so as the sound module loads it, over the real pitch engine,
// grading tones made by sox against known notes.
#include "gradex/IGrade.h"
#include "platform/Library.h"
#include "platform/audio/WavFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using tonejudge::Note;
using tonejudge::Sentence;

constexpr int kRate = 11025;
// 11025 × 50 / 1000 is 551.25, cut to whole samples. The frames are therefore slightly shorter
// than the 50 ms that their time stamps advance by.
constexpr int kFrame = 551;  // 50 ms
constexpr int kFrameMs = 50;

// What one pass of sing() collected. There is a pitch for every frame, the added silent ones
// included, but a switch only where the engine reported a result of 1.
struct Sung {
    std::vector<float> pitches;  // per frame
    struct Switch {
        int index;
        float score, b;
        int level;
    };
    std::vector<Switch> switches;
};

// Gives each test its own temporary folder and its own grade object, while the library that makes
// the objects is shared by all of them. A test calls song() to set the notes and then sing() to
// grade samples against them.
class Grading : public ::testing::Test {
protected:
    void SetUp() override {
        // An array and not a pointer to the literal, because mkdtemp writes the final name over
        // the X characters.
        char tmpl[] = "/tmp/lumeno_gradex_XXXXXX";
        dir_ = ::mkdtemp(tmpl);
        auto create = library().function<CreateGradeObjectFn>("CreateGradeObject");
        ASSERT_TRUE(create);
        grade_ = create();
        ASSERT_TRUE(grade_ && grade_->IsReady());
        ASSERT_TRUE(grade_->InitDefault(dir_.c_str()));
        songData_ = (dir_ / "song.dat").string();
        // The text holds no notes. Those reach the engine in the LyricStruct that song() passes
        // on.
        std::ofstream(songData_) << "song";
    }
    void TearDown() override {
        // Null when SetUp stopped early, since TearDown runs even then. The object was made inside
        // the library, so it is handed back through Release and not deleted here.
        if (grade_)
            grade_->Release();
        fs::remove_all(dir_);
    }

    // Samples of a sox synthesis ("sine 440", ...) at 11025 Hz, mono, 16 bits,
    // as the sound module hands them over: each sample's signed high byte.
    std::vector<float> tone(const std::string& synth, double seconds) {
        std::string path = (dir_ / "tone.wav").string();
        std::string cmd = "sox -n -r 11025 -c 1 -b 16 " + path + " synth " + std::to_string(seconds) + " " +
                          synth + " gain -3 2>/dev/null";
        // Without sox, or with a file that cannot be parsed, the result is empty, and the tests
        // take that as the sign to skip.
        if (std::system(cmd.c_str()) != 0)
            return {};
        std::ifstream f(path, std::ios::binary);
        std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(f), {}};
        plat::audio::WavInfo info;
        if (!plat::audio::parseWavHeader(bytes.data(), bytes.size(), bytes.size(), &info, nullptr))
            return {};
        std::vector<float> out;
        // Samples are two bytes, low byte first, so i + 1 is the signed high one: 0x4020 becomes
        // 64.0 and 0xFF80 becomes -1.0. The condition on i + 1 also leaves out an odd byte at the
        // end.
        for (uint64_t i = 0; i + 1 < info.dataBytes; i += 2)
            out.push_back(static_cast<float>(static_cast<int8_t>(bytes[info.dataOffset + i + 1])));
        return out;
    }

    // A sentence is start, end, first note and note count, and a note is start, end and pitch,
    // with times in milliseconds. The function returns void because the ASSERT macros return from
    // it on failure; they end this helper, not the test that called it.
    void song(const std::vector<Sentence>& sentences, const std::vector<Note>& notes) {
        LyricStruct lyric;
        ASSERT_TRUE(tonejudge::writeLyricStruct(sentences, notes, &lyric));
        grade_->RealTimeEvalReset();
        ASSERT_TRUE(grade_->ReadSongOrigFeatureFromTXT(songData_.c_str()));
        ASSERT_EQ(grade_->SetLyricSentenceInfo(&lyric), 0);
    }

    // Grades the samples frame by frame, then `extraFrames` of silence.
    Sung sing(const std::vector<float>& samples, int extraFrames) {
        Sung sung;
        std::vector<float> frame(kFrame);
        // Two seconds are 22050 samples, which gives 40 whole frames. The few samples left over go
        // into the first extra frame, filled up with zeros.
        const int frames = static_cast<int>(samples.size()) / kFrame + extraFrames;
        for (int k = 0; k < frames; ++k) {
            for (int i = 0; i < kFrame; ++i) {
                size_t at = static_cast<size_t>(k) * kFrame + static_cast<size_t>(i);
                frame[static_cast<size_t>(i)] = at < samples.size() ? samples[at] : 0.0f;
            }
            // The time is the frame's end, and grading uses its start. The sound of a 1000 ms song
            // ends with the frame stamped 1000, and only the next one, stamped 1050, starts at
            // 1000 and can close the last sentence. That is why the callers ask for extra frames.
            const int count = kFrame, rate = kRate, time = (k + 1) * kFrameMs;
            float pitch = 0, a = 0, score = 0, sentence = 0, b = 0, sscore = 0;
            int flag = 0, spare = 0, index = 0, level = 0, result = 0;
            EXPECT_EQ(grade_->ProcessFrame(frame.data(), &count, &time, &rate, &pitch, &a, &score, &flag,
                                           &sentence, &spare, 0),
                      0);
            sung.pitches.push_back(pitch);
            // Asked after every frame, so no change of sentence is passed over. The result is
            // looked at only once a change was reported.
            if (grade_->OnSwitchSentence(&index, &sscore, &b, &level, &result) && result == 1)
                sung.switches.push_back({index, sscore, b, level});
        }
        return sung;
    }

    // Loaded once and kept: the pitch trackers' libraries keep caches of their
    // own that would look lost if they were unloaded before the process ends.
    static plat::Library& library() {
        static plat::Library* lib = [] {
            auto* l = new plat::Library;
            EXPECT_TRUE(l->open("Gradex")) << l->error();
            return l;
        }();
        return *lib;
    }

    fs::path dir_;
    IGrade* grade_ = nullptr;
    std::string songData_;
};

TEST_F(Grading, ATrueToneScoresHighAndAWrongOneLow) {
    auto samples = tone("sine 440", 2.0);
    if (samples.empty())
        GTEST_SKIP() << "sox makes the test tones";
    // 440 Hz is note 69, so the steady tone matches the first sentence and is seven semitones
    // below the 76 that the second one asks for.
    song({{0, 1000, 0, 1}, {1000, 2000, 1, 1}}, {{0, 1000, 69.0f}, {1000, 2000, 76.0f}});
    Sung sung = sing(samples, 3);
    // The tracked pitch is A4 once the tracker has a window's worth of sound.
    for (size_t k = 3; k < 38; ++k)
        EXPECT_NEAR(sung.pitches[k], 69.0f, 0.3f) << "frame " << k;
    ASSERT_EQ(sung.switches.size(), 2u);
    EXPECT_EQ(sung.switches[0].index, 1);  // sentence 1 began, sentence 0 was left
    EXPECT_GE(sung.switches[0].score, 90.0f);
    EXPECT_EQ(sung.switches[0].level, 5);
    EXPECT_GT(sung.switches[0].b, 0.9f);
    EXPECT_EQ(sung.switches[1].index, -1);     // after the last sentence
    EXPECT_LE(sung.switches[1].score, 10.0f);  // seven semitones off
    EXPECT_EQ(sung.switches[1].level, 1);
    // The final score is the plain mean of the sentence scores: 95 and 5 would give 50.
    EXPECT_NEAR(grade_->GetRealTimeFinalScore(), (sung.switches[0].score + sung.switches[1].score) / 2, 0.01);
}

TEST_F(Grading, AOneSentenceSongIsScoredAtItsEnd) {
    auto samples = tone("sine 523.25", 1.0);  // C5
    if (samples.empty())
        GTEST_SKIP() << "sox makes the test tones";
    song({{0, 1000, 0, 1}}, {{0, 1000, 72.0f}});
    Sung sung = sing(samples, 2);
    ASSERT_EQ(sung.switches.size(), 1u);
    // No second sentence exists to move on to, so the change from 0 to -1 is what delivers the
    // score.
    EXPECT_EQ(sung.switches[0].index, -1);
    EXPECT_GE(sung.switches[0].score, 90.0f);
}

TEST_F(Grading, AnOctaveUpIsInTuneOnlyWithAutoTone) {
    auto samples = tone("sine 880", 1.0);
    if (samples.empty())
        GTEST_SKIP() << "sox makes the test tones";
    // 880 Hz is note 81, twelve semitones above the 69 asked for. Both rounds use the same grade
    // object, and the switch is set before song(), so it has to survive the reset made there.
    for (int autoTone : {0, 1}) {
        grade_->SetIfAutoTone(autoTone);
        song({{0, 1000, 0, 1}}, {{0, 1000, 69.0f}});
        Sung sung = sing(samples, 2);
        ASSERT_EQ(sung.switches.size(), 1u) << autoTone;
        if (autoTone)
            EXPECT_GE(sung.switches[0].score, 90.0f);
        else
            EXPECT_LE(sung.switches[0].score, 1.0f);
    }
}

// The song's key a half tone up: taken, and a song sung a half tone higher
// is in tune.
TEST_F(Grading, AHalfToneUpIsTakenAndShiftsTheSongsKey) {
    auto samples = tone("sine 466.16", 1.0);  // A#4
    if (samples.empty())
        GTEST_SKIP() << "sox makes the test tones";
    song({{0, 1000, 0, 1}}, {{0, 1000, 69.0f}});
    // 466.16 Hz is note 70. The song asks for 69, and the half tone added here, after the song was
    // set, raises that to 70.
    EXPECT_EQ(grade_->AddHalfTone(1.0f), 1) << "taken";
    Sung sung = sing(samples, 2);
    ASSERT_EQ(sung.switches.size(), 1u);
    EXPECT_GE(sung.switches[0].score, 90.0f);
}

TEST_F(Grading, SilenceIsNotSinging) {
    song({{0, 500, 0, 1}}, {{0, 500, 69.0f}});
    // Ten silent frames cover the 500 ms, and the extra one starts at 500 and closes the sentence.
    // It is still reported, with a score of 0. No tone is needed, so this test runs without sox.
    Sung sung = sing(std::vector<float>(kFrame * 10, 0.0f), 1);
    for (float p : sung.pitches)
        EXPECT_EQ(p, 0.0f);
    ASSERT_EQ(sung.switches.size(), 1u);
    EXPECT_EQ(sung.switches[0].score, 0.0f);
    EXPECT_EQ(sung.switches[0].b, 0.0f);
}

TEST(SentenceRecord, CountsAreCheckedAgainstTheRecordsSize) {
    LyricStruct lyric{};
    std::vector<Sentence> s;
    std::vector<Note> n;
    // 8 + 16 × 100 + 12 × 549 = 8196: one note too many.
    EXPECT_FALSE(tonejudge::writeLyricStruct(std::vector<Sentence>(100, Sentence{0, 0, 0, 0}),
                                             std::vector<Note>(549, Note{0, 0, 60}), &lyric));
    // One note fewer gives 8 + 1600 + 6576 = 8184 bytes, which fits in the record.
    EXPECT_TRUE(tonejudge::writeLyricStruct(std::vector<Sentence>(100, Sentence{0, 0, 0, 0}),
                                            std::vector<Note>(548, Note{0, 0, 60}), &lyric));
    ASSERT_TRUE(tonejudge::readLyricStruct(lyric, &s, &n));
    EXPECT_EQ(s.size(), 100u);
    EXPECT_EQ(n.size(), 548u);
    // 512 sentences alone take 8192 bytes, leaving no room for the counts and the note. In the
    // last case both counts are 0x7FFFFFFF: in 32 bits, 16 times that wraps to -16 and 12 times to
    // -12, so a total kept in an int would come out as -20 and look small enough.
    struct Case {
        const char* name;
        std::vector<uint8_t> head;
    } bad[] = {
        {"negative sentence count", {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}},
        {"counts past the size", {0x00, 0x02, 0, 0, 0x01, 0, 0, 0}},  // 512 sentences
        {"huge counts that overflow 32 bits", {0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0x7F}},
    };
    for (const auto& c : bad) {
        LyricStruct l{};
        std::copy(c.head.begin(), c.head.end(), l.bytes);
        EXPECT_FALSE(tonejudge::readLyricStruct(l, &s, &n)) << c.name;
    }
    // A sentence's notes must lie in it, and sentences in time order.
    EXPECT_FALSE(tonejudge::writeLyricStruct({{0, 500, 0, 1}}, {{400, 600, 60}}, &lyric));
    // The sentence claims two notes where only one is given.
    EXPECT_FALSE(tonejudge::writeLyricStruct({{0, 500, 0, 2}}, {{0, 100, 60}}, &lyric));
    EXPECT_FALSE(tonejudge::writeLyricStruct({{500, 900, 0, 0}, {0, 400, 0, 0}}, {}, &lyric));
    // A pitch that is not a number is turned down when the record is written.
    EXPECT_FALSE(tonejudge::writeLyricStruct({{0, 500, 0, 1}}, {{0, 100, NAN}}, &lyric));
}

TEST(SentenceRecord, BytesAreLaidOutAsDeclared) {
    LyricStruct lyric;
    ASSERT_TRUE(tonejudge::writeLyricStruct({{100, 900, 0, 1}}, {{200, 300, 69.0f}}, &lyric));
    // Low byte first: 84 03 is 900, 2C 01 is 300, and 69.0f is 0x428A0000. The sentence starts at
    // byte 8, behind the two counts, and the note at byte 24. The last three zeros lie past the 12
    // bytes of the note, so the writer has to leave the rest cleared.
    const uint8_t expected[] = {
        1,   0, 0, 0, 1,    0,    0, 0,                                // counts
        100, 0, 0, 0, 0x84, 0x03, 0, 0, 0, 0, 0,    0,    1, 0, 0, 0,  // sentence
        200, 0, 0, 0, 0x2C, 0x01, 0, 0, 0, 0, 0x8A, 0x42, 0, 0, 0};    // note, 69.0f, then zero
    EXPECT_EQ(0, std::memcmp(lyric.bytes, expected, sizeof expected));
}

}  // namespace
