// The grade part over a scripted pitch grader and a recording lyric engine,
// on song data files written by the tests: the grade interval, the 16 kHz
// pieces, sentence ends with and without lyric scores, the total, the timer
// path, loads, and 48 kHz frames.
#include "Config.h"
#include "PartGrade.h"
#include "SoundFixture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

// A pitch grader that reports what the test scripts: a sentence end with
// its score and level at given graded frames.
class ScriptedGrader final : public IGrade {
public:
    // What OnSwitchSentence hands back for one sentence end. `second` is the factor that turns the
    // sentence score into the pitch score: 80 with 0.5 gives 40.
    struct End {
        int sentence;
        float score, second;
        int level;
    };
    // Keys count ProcessFrame calls from 0 over the grader's whole life; a new song does not start
    // them again.
    std::map<int, End> endsAt;  // graded frame number → the sentence it ends
    std::vector<int> counts, times;
    int processed = 0, resets = 0, lyricSets = 0, released = 0;
    bool readSong = true;
    // With `watch` on, a song's set-up and a frame that run at the same
    // time count in `overlaps`; each call lingers a little, so that they
    // would meet.
    std::atomic<bool> watch{false};
    // inLoad and inFrame are up while a call of that kind lingers. overlaps adds up sightings, not
    // meetings, so one long meeting can count many times; the value that matters is 0.
    std::atomic<int> inLoad{0}, inFrame{0}, overlaps{0};
    // Raises its own counter and looks at the other one twenty times, pausing at least 20
    // microseconds each time, so a call stays open for 400 microseconds or more. Whichever of two
    // meeting calls looks while the other is up records it.
    void linger(std::atomic<int>& mine, const std::atomic<int>& other) {
        if (!watch.load())
            return;
        ++mine;
        for (int i = 0; i < 20; ++i) {
            overlaps += other.load() > 0;
            std::this_thread::sleep_for(std::chrono::microseconds(20));
        }
        --mine;
    }

    bool IsReady() override { return true; }
    void Uninit() override {}
    bool InitDefault(const char*) override { return true; }
    int RealTimeEvalReset() override {
        linger(inLoad, inFrame);
        return ++resets, 0;
    }
    bool ReadSongOrigFeatureFromTXT(const char*) override { return readSong; }
    int SetLyricSentenceInfo(const LyricStruct*) override {
        linger(inLoad, inFrame);
        return ++lyricSets, 0;
    }
    // Notes the sample count and time of each graded frame and answers with fixed values. The
    // sentence score of 75 written here must not turn up in a record: the tests expect -1 there
    // until OnSwitchSentence reports an end.
    int ProcessFrame(const float*, const int* count, const int* timeMs, const int* rate, float* pitch, float*,
                     float* realtimeScore, int*, float* sentenceScore, int*, int) override {
        linger(inFrame, inLoad);
        counts.push_back(*count);
        times.push_back(*timeMs);
        // The part grades at 11025 Hz in both modes; a frame of 48000 Hz changes the count and not
        // the rate.
        EXPECT_EQ(*rate, 11025);
        *pitch = 60.0f;
        *realtimeScore = 80.0f;
        *sentenceScore = 75.0f;
        // Raised before OnSwitchSentence is asked, which is why that method looks up processed -
        // 1.
        ++processed;
        return 0;
    }
    // Returns 0 and leaves the outputs alone when no end is scripted for the frame just graded.
    int OnSwitchSentence(int* index, float* score, float* second, int* level, int* result) override {
        auto e = endsAt.find(processed - 1);
        if (e == endsAt.end())
            return 0;
        *index = e->second.sentence;
        *score = e->second.score;
        *second = e->second.second;
        *level = e->second.level;
        *result = 1;
        return 1;
    }
    float GetRealTimeFinalScore() override { return 0; }
    void SetIfAutoTone(int on) override { autoTone = on; }
    int GetIfAutoTone() override { return autoTone; }
    void SetGameDifficulty(int) override {}
    int GetGameDifficulty() override { return 2; }
    // Counts and does not delete: the fixture owns the grader and still reads it after the part
    // has let go of it.
    void Release() override { ++released; }
    int AddHalfTone(float) override { return 1; }
    void SetIfValidateSentenceOutline(int) override {}
    // These two throw an int, which is no std::exception, so the part has to catch anything to
    // swallow it.
    void SetIfSqrtX10(int) override { throw 1; }
    int GetIfSqrtX10() override { throw 1; }
    void SetIfCombo(int) override {}
    int GetIfCombo() override { return 1; }
    // A value that differs from the -1 the part gives once it has no grader.
    int GetCurSentenceIndex() override { return 3; }
    void SetAutoToneTimeLength(int) override {}
    int GetAutoToneTimeLength() override { return 0; }
    void SetEvaluateStartTime(int) override {}
    int GetEvaluateStartTime() override { return 0; }
    void SetEvaluateEndTime(int) override {}
    int GetEvaluateEndTime() override { return 0; }
    void SetCombineMode(int) override {}
    int GetCombineMode() override { return 0; }
    // A plain mean, so a test can tell which two scores went in: pitch 40 and lyric 85 give 62.5.
    float CombineScore(float pitch, float lyric, int) override { return (pitch + lyric) / 2; }
    int autoTone = 0;
};

// The lyric engine as the part calls it, recording.
struct LyricRecord {
    std::vector<int> chunks;  // bytes of each piece
    std::vector<int16_t> audio;
    int created = 0, destroyed = 0, lastInstance = 0, releasedAll = 0;
    size_t words = 0;
    // Anything but 0 is returned by getSentScore as its failure code.
    int scoreResult = 0;
    LyricSentScore score{70, 85, 60};
};
// Global because the callbacks below capture nothing. The fixture puts a fresh record here before
// each test, so counts do not carry over.
LyricRecord g_lyric;

sonmod::LyricEngineCalls recordingLyric() {
    sonmod::LyricEngineCalls c;
    c.init = [](const char*) { return 0; };
    // Instances are numbered 41, 42 and so on, so a piece of audio can be matched to the instance
    // it was sent to.
    c.createInst = [](int* inst, const LyricEvalParam* p) {
        ++g_lyric.created;
        g_lyric.words = p->words.size();
        EXPECT_EQ(p->param2, 2);
        EXPECT_EQ(p->use8k, 0);
        *inst = 40 + g_lyric.created;
        return 0;
    };
    c.saveAudio = [](int inst, const void* pcm, int bytes) {
        g_lyric.lastInstance = inst;
        g_lyric.chunks.push_back(bytes);
        const auto* s = static_cast<const int16_t*>(pcm);
        g_lyric.audio.insert(g_lyric.audio.end(), s, s + bytes / 2);
        return 0;
    };
    // On a scripted failure the outputs stay untouched, so a part that ignored the result would
    // show stale or unset scores.
    c.getSentScore = [](int, LyricSentScore* out, int* grade) {
        if (g_lyric.scoreResult != 0)
            return g_lyric.scoreResult;
        *out = g_lyric.score;
        *grade = 2;
        return 0;
    };
    c.destroyInst = [](int) { return ++g_lyric.destroyed, 0; };
    c.releaseAll = [] { return ++g_lyric.releasedAll, 0; };
    return c;
}

// Copies each record during the call, so the tests do not depend on how long the part keeps the
// memory behind the pointer.
class Listener final : public IAvGradeListener {
public:
    std::vector<GradeRecord> records;
    std::vector<GradeTotalRecord> totals;
    void OnRealtimeGrade(const GradeRecord* r) override { records.push_back(*r); }
    void OnTotalGrade(const float* t) override {
        GradeTotalRecord r;
        // The total arrives as a float pointer but is a whole GradeTotalRecord, so the memory
        // behind it must hold sizeof r bytes.
        std::memcpy(&r, t, sizeof r);
        totals.push_back(r);
    }
    void OnGradeValue(int) override {}
    void OnGradePair(int, int) override {}
    void PushGradeValue(int) override {}
    void PushGradePair(int, int) override {}
};

// Two sentences of two words: 中 国 | 你 好.
const char* kSong =
    "LMSONG 1\nduration 30\n"
    "lyric 1000 \xD6\xD0\nlyric 1500 \xB9\xFA\nlyric 3000 \xC4\xE3\nlyric 3500 \xBA\xC3\n"
    "pitch 1000 220 1400 220\npitch 1500 247 2000 247\npitch 3000 262 3400 262\npitch 3500 294 4000 294\n"
    "sentence 2000\nsentence 4000\n";
// Five items but four groups: no lyric words.
const char* kSongWithoutWords =
    "LMSONG 1\nduration 30\n"
    "lyric 1000 a\nlyric 1500 b\nlyric 3000 c\nlyric 3500 d\nlyric 3600 e\n"
    "pitch 1000 220 1400 220\npitch 1500 247 2000 247\npitch 3000 262 3400 262\npitch 3500 294 4000 294\n"
    "sentence 2000\nsentence 4000\n";

// A part wired to the scripted grader and the recording lyric engine, with the song player running
// and the 44100 Hz buffer length. A test loads a song, scripts sentence ends, feeds frames and
// reads the listener's records.
class GradePart : public soundtest::SoundFixture {
protected:
    void SetUp() override {
        SoundFixture::SetUp();
        g_lyric = LyricRecord{};
        char tmpl[] = "/tmp/grade_test_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        // Frames are passed over while the player is stopped, so without this no test would see a
        // record.
        player->playing = true;
        grader = new ScriptedGrader;
        sonmod::GradeLinks links;
        // The part gets a plain pointer to a grader that the fixture keeps; TearDown deletes it.
        links.makeGrader = [this] { return grader; };
        links.lyric = recordingLyric();
        part = std::make_unique<sonmod::CPartGrade>(links);
        ASSERT_EQ(part->Init(&listener, "/tmp"), 0);
        part->SetGradeBufferLength(512);
    }
    void TearDown() override {
        // The part goes first because it still holds the grader, and its clean-up may call into
        // it.
        part.reset();
        delete grader;
        std::system(("rm -rf '" + dir_ + "'").c_str());
        SoundFixture::TearDown();
    }
    std::string write(const char* text, const char* name = "song.txt") {
        const std::string path = dir_ + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // Writes the text over the previous song file and loads it. Stays null if the load gives no
    // song data, so callers that use the result check it.
    SongInfo* load(const char* text = kSong) {
        SongInfo* info = nullptr;
        EXPECT_EQ(part->LoadLyricAndFto(write(text).c_str(), &info), 0);
        return info;
    }
    // One module frame of a 440 Hz tone, left and right.
    std::vector<uint8_t> tone(int frames, int k) {
        std::vector<uint8_t> b(static_cast<size_t>(frames) * 4);
        for (int i = 0; i < frames; ++i) {
            // The phase runs on from frame k - 1 to frame k, so that successive frames join
            // without a jump; a jump would add false zero crossings.
            const auto v = static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440 * (k * frames + i) / 44100.0));
            std::memcpy(&b[static_cast<size_t>(i) * 4], &v, 2);
            std::memcpy(&b[static_cast<size_t>(i) * 4 + 2], &v, 2);
        }
        return b;
    }
    // The time is independent of k: timeMs is what the part reports, k just places the tone's
    // phase.
    void frame(int timeMs, int k = 0) {
        const auto b = tone(2048, k);
        part->GradeFrame(timeMs, b.data(), static_cast<int>(b.size()));
    }

    std::string dir_;
    ScriptedGrader* grader = nullptr;
    Listener listener;
    std::unique_ptr<sonmod::CPartGrade> part;
};

TEST_F(GradePart, ALoadBuildsTheSongTheWordsAndTheLyricInstance) {
    SongInfo* info = load();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->count, 2);
    EXPECT_EQ(info->value, 30u);
    EXPECT_EQ(info->sentences[1].wordCount, 2);
    ASSERT_EQ(part->lyricWords().size(), 4u);
    // The last of the four words, the second of the second sentence.
    EXPECT_STREQ(part->lyricWords()[3].pinyin, "hao");
    EXPECT_EQ(g_lyric.created, 1);
    EXPECT_EQ(g_lyric.words, 4u);
    EXPECT_EQ(grader->resets, 1);
    EXPECT_EQ(grader->lyricSets, 1);
    EXPECT_TRUE(part->SongLoaded());
    // The lyric structure is raw bytes that begin with the sentence count; memcpy reads it without
    // assuming alignment.
    int32_t sentences;
    std::memcpy(&sentences, part->lyricStruct().bytes, 4);
    EXPECT_EQ(sentences, 2);
}

TEST_F(GradePart, AGradeIntervalOfThreeGradesEveryThirdFrame) {
    load();
    ASSERT_EQ(part->SetGradeInterval(3), 0);
    EXPECT_EQ(part->GetGradeInterval(), 3u);
    for (int k = 0; k < 7; ++k)
        frame(100 * k, k);
    ASSERT_EQ(listener.records.size(), 7u) << "a record for every frame";
    // Frames 0, 3 and 6 are graded; the four between them still produce records but do not reach
    // the grader.
    EXPECT_EQ(grader->times, (std::vector<int>{0, 300, 600}));
    // 2048 samples at 44100 Hz become a quarter as many at 11025 Hz: 512.
    EXPECT_EQ(grader->counts, (std::vector<int>{512, 512, 512}));
    for (int k = 0; k < 7; ++k) {
        const P2PGradeWords& w = listener.records[static_cast<size_t>(k)].words;
        EXPECT_EQ(w.gradedTimeMs, 100 * k) << k;
        EXPECT_EQ(w.sentenceScore, -1.0f) << k;
        if (k % 3 == 0) {
            EXPECT_EQ(w.realtimeScore, 80.0f) << k;
            EXPECT_NEAR(w.currentPitch, 48.3536f, 0.0005f)
                << "the grader's 60 semitones (middle C) on the song's scale, " << k;
            EXPECT_EQ(w.sentenceSwitchResult, 0) << k;
        } else {
            // On a frame that is not graded the realtime score goes back to -1 and the switch
            // result is 6, while the pitch of the last graded frame stays.
            EXPECT_EQ(w.realtimeScore, -1.0f) << k;
            EXPECT_EQ(w.sentenceSwitchResult, 6) << k;
            EXPECT_NEAR(w.currentPitch, 48.3536f, 0.0005f) << "not cleared on a frame that is not graded, " << k;
        }
    }
    part->SetGradeInterval(0);
    EXPECT_EQ(part->GetGradeInterval(), 1u) << "0 counts as 1";
}

// Songs loaded while frames are graded on another thread: the load holds
// the part, so a frame that meets it is passed over, never graded against a
// song being set up.
TEST_F(GradePart, ASongLoadRacingTheFramesNeverMeetsOne) {
    load();
    const std::string path = write(kSong);
    // Turned on after the first load, so that just the racing calls linger.
    grader->watch = true;
    std::atomic<bool> loading{true};
    std::thread loader([&] {
        for (int i = 0; i < 40; ++i) {
            SongInfo* info = nullptr;
            part->LoadLyricAndFto(path.c_str(), &info);
        }
        loading = false;
    });
    int k = 0;
    // Frames go on until the loader has finished. The times wrap after 40 frames and so stay
    // between 0 and 3900 ms, within the song's last sentence.
    while (loading.load())
        frame(100 * (k % 40), k), ++k;
    // Joined before the plain counters are read: `resets` is written by the loader thread and is
    // not atomic.
    loader.join();
    grader->watch = false;
    EXPECT_EQ(grader->overlaps.load(), 0) << "grader calls of a load and of a frame at the same time";
    EXPECT_GT(grader->processed, 0) << "frames graded between the loads";
    // One load before the race and forty in it: none was dropped for meeting a frame.
    EXPECT_EQ(grader->resets, 41);
}

TEST_F(GradePart, TheLyricEngineGetsWholePiecesAndTheRemainderCarriesOver) {
    load();
    const int frames = 10;
    for (int k = 0; k < frames; ++k)
        frame(100 * k, k);
    // 2048 frames at 44100 Hz give about 743 samples at 16 kHz each.
    const size_t samples = static_cast<size_t>(std::lround(frames * 2048 * 16000.0 / 44100.0));
    // Ten frames give 7430 samples, 14860 bytes, hence nine pieces of 1600 bytes with 460 bytes
    // still waiting. One frame's 743 samples are fewer than the 800 of a piece, so no frame fills
    // a piece alone.
    ASSERT_EQ(g_lyric.chunks.size(), samples * 2 / 1600);
    for (int c : g_lyric.chunks)
        EXPECT_EQ(c, 1600);
    EXPECT_EQ(g_lyric.lastInstance, 41);
    // The pieces join into one 440 Hz tone: count the rising zero crossings.
    int crossings = 0;
    // The nine pieces hold 0.45 s, about 198 rising crossings. Samples lost or repeated at the
    // seams would move the measured rate off 440 Hz.
    for (size_t i = 1; i < g_lyric.audio.size(); ++i)
        crossings += g_lyric.audio[i - 1] < 0 && g_lyric.audio[i] >= 0;
    const double seconds = g_lyric.audio.size() / 16000.0;
    EXPECT_NEAR(crossings / seconds, 440.0, 12.0);
}

TEST_F(GradePart, ASentenceEndWithTheLyricScores) {
    load();
    // The second graded frame ends sentence 0 with score 80, factor 0.5 and level 3. The record
    // should then show 80 x 0.5 = 40 as pitch score, and the engine's 85 and 60 times ten as lyric
    // and rhythm scores.
    grader->endsAt[1] = {0, 80.0f, 0.5f, 3};
    frame(100, 0);
    frame(200, 1);
    const P2PGradeWords& w = listener.records.back().words;
    EXPECT_EQ(w.sentenceScore, 80.0f);
    EXPECT_EQ(w.sentenceLevel, 3);
    EXPECT_EQ(w.finishedSentenceIndex, 0);
    EXPECT_EQ(w.pitchScore, 40.0f);
    EXPECT_EQ(w.lyricScore, 850.0f);
    EXPECT_EQ(w.rhythmScore, 600.0f);
    EXPECT_EQ(w.combinedScore, (40.0f + 85.0f) / 2) << "the pitch and the lyric score, both 0 to 100";
    frame(300, 2);
    EXPECT_EQ(listener.records.back().words.lyricScore, 850.0f) << "kept until the next end";
    // The sentence score belongs to the one frame that ends the sentence; the lyric score stays.
    EXPECT_EQ(listener.records.back().words.sentenceScore, -1.0f);
}

TEST_F(GradePart, LyricScoresThatCannotBeReadAreNone) {
    load();
    // The first end succeeds and leaves lyric scores in the record; the second one fails, so the
    // test can see whether the old ones are cleared.
    grader->endsAt[0] = {0, 80.0f, 0.5f, 3};
    grader->endsAt[1] = {1, 60.0f, 1.0f, 2};
    frame(100, 0);
    g_lyric.scoreResult = 287;  // the engine has no instance any more
    frame(200, 1);
    const P2PGradeWords& w = listener.records.back().words;
    EXPECT_EQ(w.lyricScore, -1.0f) << "not the last sentence's";
    EXPECT_EQ(w.rhythmScore, -1.0f);
    // Without a lyric score the combined score is the pitch score alone: 60 x 1.0.
    EXPECT_EQ(w.combinedScore, 60.0f);
}

TEST_F(GradePart, ASongWithoutLyricWordsFallsBackToThePitchScore) {
    load(kSongWithoutWords);
    EXPECT_TRUE(part->lyricWords().empty());
    // Without words no lyric instance is made, so the end of a sentence has no lyric score to ask
    // for.
    EXPECT_EQ(g_lyric.created, 0);
    grader->endsAt[0] = {0, 90.0f, 1.0f, 1};
    frame(100);
    const P2PGradeWords& w = listener.records.back().words;
    EXPECT_EQ(w.lyricScore, -1.0f);
    EXPECT_EQ(w.rhythmScore, -1.0f);
    EXPECT_EQ(w.combinedScore, 90.0f);
    EXPECT_EQ(w.pitchScore, 90.0f);
}

TEST_F(GradePart, TheTotal) {
    load();
    grader->endsAt[0] = {0, 81.0f, 1.0f, 2};
    grader->endsAt[1] = {1, 70.0f, 1.0f, 4};
    grader->endsAt[2] = {2, 50.0f, 1.0f, 9};  // no level: not counted
    for (int k = 0; k < 3; ++k)
        frame(100 * k, k);
    // Levels 2 and 4 count, so the total is 81 + 70 = 151. The third sentence's 50 is left out
    // because 9 is no level.
    EXPECT_EQ(part->total(), 151);
    part->ReportTotal();
    ASSERT_EQ(listener.totals.size(), 1u);
    EXPECT_EQ(listener.totals[0].average, 75.0f) << "151 / 2 in whole numbers";
    // Level n is counted at index n - 1: level 2 at 1 and level 4 at 3.
    EXPECT_EQ(listener.totals[0].levelCount[1], 1);
    EXPECT_EQ(listener.totals[0].levelCount[3], 1);
    // Reporting the total also ends the song: the lyric instance is destroyed, the sum goes back
    // to 0, and later frames give no record until another load.
    EXPECT_FALSE(part->SongLoaded());
    EXPECT_EQ(g_lyric.destroyed, 1);
    EXPECT_EQ(part->total(), 0);
    frame(400, 3);
    EXPECT_EQ(listener.records.size(), 3u) << "no song: no grading";
}

TEST_F(GradePart, ATotalWithoutASentence) {
    load();
    frame(100);
    part->ReportTotal();
    ASSERT_EQ(listener.totals.size(), 1u);
    // No sentence has ended, so there is no count to divide by; the average must come out as 0.
    EXPECT_EQ(listener.totals[0].average, 0.0f);
    for (int c : listener.totals[0].levelCount)
        EXPECT_EQ(c, 0);
}

TEST_F(GradePart, ALoadStartsTheTotalAfresh) {
    load();
    grader->endsAt[0] = {0, 90.0f, 1.0f, 1};
    frame(100);
    EXPECT_EQ(part->total(), 90);
    // A load does the clearing itself, with no ReportTotal before it: the old lyric instance is
    // destroyed, a second one made, and the sum of 90 dropped.
    load();  // no end of play between the two
    EXPECT_EQ(part->total(), 0);
    EXPECT_EQ(g_lyric.destroyed, 1) << "the previous instance ends";
    EXPECT_EQ(g_lyric.created, 2);
    grader->endsAt.clear();
    // Key 1 and not 0, since the grader has already processed one frame and its count goes on
    // across loads.
    grader->endsAt[1] = {0, 60.0f, 1.0f, 3};
    frame(200);
    part->ReportTotal();
    EXPECT_EQ(listener.totals.back().average, 60.0f);
}

TEST_F(GradePart, AMissingFileKeepsTheOldSong) {
    SongInfo* info = load();
    SongInfo* again = info;
    // A failed load changes neither the caller's pointer nor the song in use: data, words and
    // grading stay as they were.
    EXPECT_EQ(part->LoadLyricAndFto((dir_ + "/none.txt").c_str(), &again), -1);
    EXPECT_EQ(again, info);
    EXPECT_EQ(info->count, 2);
    EXPECT_EQ(part->lyricWords().size(), 4u);
    EXPECT_TRUE(part->SongLoaded());
    EXPECT_EQ(part->LoadLyricAndFto(nullptr, &again), -1);
    // The out pointer is required too: a good file with nowhere to put the song data is refused.
    EXPECT_EQ(part->LoadLyricAndFto(write(kSong).c_str(), nullptr), -1);
}

TEST_F(GradePart, TheTimerStepsThroughTheSentencesAndStopsAfterTheLast) {
    load();
    const unsigned times[] = {500, 2000, 2100, 4000, 9000, 12000};
    // The sentences end at 2000 and 4000 ms, and a time equal to the end already counts as past
    // it: 2000 gives 1. After the last end the index stays at 2, the number of sentences.
    const int want[] = {0, 1, 1, 2, 2, 2};
    for (size_t i = 0; i < 6; ++i) {
        part->TimerUpdate(times[i]);
        // Each timer step gives a record of its own, with scores of -1 since nothing is graded.
        const P2PGradeWords& w = listener.records.back().words;
        EXPECT_EQ(w.sentenceIndex, want[i]) << times[i];
        EXPECT_EQ(w.finishedSentenceIndex, want[i]) << times[i];
        EXPECT_EQ(w.gradedTimeMs, static_cast<int>(times[i]));
        EXPECT_EQ(w.realtimeScore, -1.0f);
        EXPECT_EQ(w.sentenceScore, -1.0f);
    }
    // The copy holds the latest record, here that of the last timer step.
    P2PDataStruct record{};
    part->CopyGradeRecord(&record);
    EXPECT_EQ(record.grade.gradedTimeMs, 12000);
}

TEST_F(GradePart, FramesOf48kHz) {
    sonmod::soundConfig().setMode441(false);
    // Set by hand because the test changes the mode directly, without the manager that would pass
    // the new length on to the part.
    part->SetGradeBufferLength(793);
    load();
    for (int k = 0; k < 5; ++k) {
        std::vector<uint8_t> b = tone(3456, k);
        part->GradeFrame(72 * k, b.data(), static_cast<int>(b.size()));
    }
    // One 48000 Hz frame is 3456 samples and gives 793 at 11025 Hz. The lyric side gets 5 x 1152
    // samples, 11520 bytes, which make seven whole pieces.
    EXPECT_EQ(grader->counts, (std::vector<int>(5, 793)));
    // 3456 frames at 48000 Hz give 1152 samples at 16 kHz each.
    EXPECT_EQ(g_lyric.chunks.size(), 5u * 1152 * 2 / 1600);
    // The config is shared, so the 44100 Hz mode is put back for the tests that follow.
    sonmod::soundConfig().setMode441(true);
}

TEST_F(GradePart, NoFrameIsGradedWhileTheSongPlayerIsStopped) {
    load();
    // The song is loaded, so the stopped player alone keeps the frame from being graded and from
    // giving a record.
    player->playing = false;
    frame(100);
    EXPECT_TRUE(listener.records.empty());
    EXPECT_EQ(grader->processed, 0);
}

TEST_F(GradePart, SlotsForwardAndSwallowTheGradersExceptions) {
    part->EnableAutoTone(true);
    EXPECT_TRUE(part->IsAutoToneEnable());
    EXPECT_EQ(part->GetGameDifficulty(), 2);
    EXPECT_TRUE(part->AddHalfTone(1.0f));
    // The grader throws here; the call must return normally, and the getter below gives 0 in place
    // of a value.
    part->SetIfSqrtX10(1);
    EXPECT_EQ(part->GetIfSqrtX10(), 0) << "the grader threw";
    EXPECT_EQ(part->GetCurSentenceIndex(), 3);
    // Uninit releases the grader and the whole lyric engine. Afterwards the calls must not reach
    // the old grader: they answer -1, 0 or false.
    part->Uninit();
    EXPECT_EQ(grader->released, 1);
    EXPECT_EQ(g_lyric.releasedAll, 1);
    EXPECT_EQ(part->GetCurSentenceIndex(), -1);
    EXPECT_EQ(part->GetIfCombo(), 0);
    EXPECT_FALSE(part->IsAutoToneEnable());
    SongInfo* info = nullptr;
    // Unlike a missing file, this failure comes after the song data were read: the result is -1,
    // yet the caller's pointer is set.
    EXPECT_EQ(part->LoadLyricAndFto(write(kSong).c_str(), &info), -1) << "no grader";
    EXPECT_NE(info, nullptr) << "the song data are loaded all the same";
}

TEST(GradePartInit, WithoutAListenerOrFolder) {
    sonmod::CPartGrade part;
    Listener l;
    // Both arguments are required; either one being null makes Init fail with -1.
    EXPECT_EQ(part.Init(nullptr, "/tmp"), -1);
    EXPECT_EQ(part.Init(&l, nullptr), -1);
}

}  // namespace
