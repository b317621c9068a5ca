/*
 * Checks CQJ_EvaluatingEngine, the wrapper around the pitch engine, against an engine that gives
 * scripted answers. A test sets the answers in the shared EngineScript, calls the wrapper, then
 * compares both the wrapper's results and what the script recorded. Covered are the parameters
 * handed over at the start, the timing of frames, the detection of sentence changes, the combining
 * of two scores, and the value each call falls back to when the engine throws.
 */
#include "EvaluatingEngine.h"
#include "ScriptedEngine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

namespace {

struct Grader : ::testing::Test {
    // The script is one object for the whole process, so without this a result or throwIn set by
    // one test would leak into the next.
    void SetUp() override { EngineScript::get().reset(); }
    EngineScript& script() { return EngineScript::get(); }
    std::unique_ptr<CQJ_EvaluatingEngine> make() { return std::make_unique<CQJ_EvaluatingEngine>(); }
};

TEST_F(Grader, TheEvaluationRecordHoldsTheFixedParametersByteForByte) {
    auto g = make();
    ASSERT_TRUE(g->InitDefault("/opt/lumeno/"));
    ASSERT_EQ(script().initCalls, 1);
    uint8_t b[sizeof(TSongEvalPara)];
    std::memcpy(b, &script().para, sizeof b);
    // Numbers are stored low byte first: F0 0A is 0x0AF0 = 2800, and 27 02 is 0x0227 = 551. The
    // four bytes at offset 8 and those at 112 are left out of the comparison.
    struct Field {
        size_t offset;
        std::vector<uint8_t> bytes;
    } fields[] = {
        {0, {0x1E, 0, 0, 0}},      // 30
        {4, {0xF0, 0x0A, 0, 0}},   // 2800
        {12, {0, 0, 0, 0}},        // 0.0f
        {16, {0x32, 0, 0, 0}},     // 50 ms
        {20, {0x27, 0x02, 0, 0}},  // 551 samples: 50 ms at 11025 Hz
        {24, {0, 0, 0xF0, 0x41}},  // 30.0f
        {28, {0x90, 0x01, 0, 0}},  // 400
        {32, {6, 0, 0, 0}},
        {36, {0, 0, 0, 0}},
        {40, {8, 0, 0, 0}},
        {44, {37, 0, 0, 0}},
        {48, {10, 0, 0, 0}},
        {52, {5, 0, 0, 0}},
        {56, {0, 0, 0, 0, 0, 0, 0, 0}},
        {64, {0, 0, 0, 0, 0, 0, 0, 0}},
        {72, {0, 0, 0, 0, 0, 0, 0, 0}},
        {80, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},  // 1.0
        {88, {0, 0, 0, 0, 0, 0, 0x14, 0x40}},  // 5.0
        {96, {0, 0, 0, 0, 0, 0, 0, 0}},
        {104, {5, 0, 0, 0}},
        {108, {4, 0, 0, 0}},
        {116, {'/', 'o', 'p', 't', '/', 'l', 'u', 'm', 'e', 'n', 'o', '/', 0}},
    };
    for (const auto& f : fields)
        EXPECT_EQ(0, std::memcmp(b + f.offset, f.bytes.data(), f.bytes.size())) << "offset " << f.offset;
}

TEST_F(Grader, FolderNullIsEmptyAndOneTooLongForItsFieldIsRefused) {
    auto g = make();
    // Filled with a non-zero byte first, so that the terminator found below must come from
    // InitDefault and not from the reset script.
    std::memset(script().para.folder, 'x', sizeof script().para.folder);
    ASSERT_TRUE(g->InitDefault(nullptr));
    EXPECT_EQ(script().para.folder[0], '\0');
    // One byte of the field belongs to the terminator, so a path of size - 1 characters is the
    // longest that fits and one of the full size is refused.
    std::string longest(sizeof(TSongEvalPara::folder) - 1, 'a');
    EXPECT_TRUE(g->InitDefault(longest.c_str()));
    EXPECT_EQ(std::string(script().para.folder), longest);
    std::string tooLong(sizeof(TSongEvalPara::folder), 'a');
    EXPECT_FALSE(g->InitDefault(tooLong.c_str()));
    // Only the null folder and the longest one got as far as the engine; the refused path was
    // turned down before PJE_Init.
    EXPECT_EQ(script().initCalls, 2);
    script().initResult = 0;
    EXPECT_FALSE(g->InitDefault(""));
}

TEST_F(Grader, ReadSongIsTrueOnlyForOne) {
    auto g = make();
    // 2 and -1 would both count as true in a plain conversion to bool, so they show that the
    // wrapper compares with 1.
    for (int r : {1, 2, -1, 0}) {
        script().readSongResult = r;
        EXPECT_EQ(g->ReadSongOrigFeatureFromTXT("song.dat"), r == 1) << r;
    }
}

TEST_F(Grader, FramesAreGradedByTheirStart) {
    auto g = make();
    ASSERT_TRUE(g->InitDefault(nullptr));
    // The time passed in is the frame's end, and the engine gets that minus 50 ms, but not less
    // than 0: 30 and 50 both give 0, and 1000 gives 950. The algorithm is the last argument of
    // ProcessFrame, here 2, while a frame without singing is tracked with 0 instead.
    struct Case {
        int timeMs, engineTime, singing, algorithm;
    } cases[] = {{30, 0, 1, 2}, {50, 0, 1, 2}, {1000, 950, 1, 2}, {1000, 950, 0, 0}};
    float samples[551] = {};
    const int count = 551, rate = 11025;
    for (const auto& c : cases) {
        script().evalTimes.clear();
        script().trackAlgorithms.clear();
        script().singing = c.singing;
        float pitch = 0, a = 0, score = 0, sentence = 0;
        int flag = 0, spare = 0;
        ASSERT_EQ(
            g->ProcessFrame(samples, &count, &c.timeMs, &rate, &pitch, &a, &score, &flag, &sentence, &spare, 2),
            0);
        EXPECT_EQ(script().evalTimes, std::vector<int>{c.engineTime}) << c.timeMs;
        EXPECT_EQ(script().trackAlgorithms, std::vector<int>{c.algorithm}) << "singing " << c.singing;
        EXPECT_EQ(pitch, 61.0f);  // the post-processed pitch
        EXPECT_EQ(a, 0.5f);
        EXPECT_EQ(score, 90.0f);
        EXPECT_EQ(flag, 1);
        EXPECT_EQ(sentence, 77.0f);
    }
}

TEST_F(Grader, SentenceSwitchesFollowTheEngineIndex) {
    auto g = make();
    // A step counts as finished when the index differs from the one before, and a reset puts that
    // earlier index back to -1. So 0 after a reset is a change, a repeated 0 is not, a jump from 1
    // to 3 is one change, and -1 straight after a reset is none.
    struct Step {
        bool reset;
        int index;
        int finished;
    } steps[] = {
        {true, 0, 1},   {false, 0, 0}, {false, 1, 1},  {false, 3, 1},
        {false, -1, 1}, {true, 0, 1},  {false, -1, 1},  // the end of sentence 0: a one-sentence song is scored
        {false, -1, 0}, {true, -1, 0},
    };
    script().switchResult = 1;
    script().switchScore = 88;
    script().switchB = 0.75f;
    script().switchLevel = 4;
    int n = 0;
    for (const auto& s : steps) {
        if (s.reset)
            g->RealTimeEvalReset();
        script().sentenceIndices.push_back(s.index);
        // Starts at a value no step uses, so an index left unwritten would show. The outputs are
        // checked on every step, also where no sentence finished.
        int index = 99, level = 0, result = 0;
        float score = 0, b = 0;
        EXPECT_EQ(g->OnSwitchSentence(&index, &score, &b, &level, &result), s.finished) << "step " << n;
        EXPECT_EQ(index, s.index) << "step " << n;
        EXPECT_EQ(result, 1);
        EXPECT_EQ(score, 88.0f);
        EXPECT_EQ(b, 0.75f);
        EXPECT_EQ(level, 4);
        ++n;
    }
}

TEST_F(Grader, CombineScoreByMode) {
    auto g = make();
    EXPECT_EQ(g->GetCombineMode(), 0);  // a mode from the start
    // Mode 0 is the geometric mean, the root of 80 × 60 = 69.282. Mode 1 weighs by the third
    // argument as a percentage for the second score: 80 × 0.7 + 60 × 0.3 = 74. A score of -1
    // counts as absent: mode 1 then returns the other score alone and mode 0 returns 0. An unknown
    // mode is stored and read back, but combines to 0.
    struct Case {
        int mode;
        float a, b;
        float expected;
    } cases[] = {
        {0, 80, 60, 69.282f}, {1, 80, 60, 74}, {2, 80, 60, 80}, {3, 80, 60, 60}, {7, 80, 60, 0},
        {-1, 80, 60, 0},      {0, -1, 60, 0},  {1, -1, 60, 60}, {1, 80, -1, 80}, {0, 80, -1, 0},
    };
    for (const auto& c : cases) {
        g->SetCombineMode(c.mode);
        EXPECT_EQ(g->GetCombineMode(), c.mode);
        EXPECT_NEAR(g->CombineScore(c.a, c.b, 30), c.expected, 0.001)
            << "mode " << c.mode << " " << c.a << "," << c.b;
    }
}

TEST_F(Grader, AThrowingEngineGivesEachSlotItsFailureValue) {
    auto g = make();
    float f[551] = {};
    const int count = 551, rate = 11025, time = 100;
    float p, a, s, ss, b;
    int flag, spare, idx, level, result;
    LyricStruct lyric{};
    // Each entry names the engine call that throws, the wrapper call that reaches it, and the
    // value expected in place of the exception. One wrapper call may appear under several names,
    // because it makes several engine calls: InitDefault fails alike for Init and
    // GetFrameSampleNumber. Setters return nothing, so their fixed 0.0 only shows that no
    // exception came out.
    struct Case {
        const char* throwIn;
        std::function<double()> call;
        double failure;
    } cases[] = {
        {"Init", [&] { return g->InitDefault("x") ? 1.0 : 0.0; }, 0},
        {"GetFrameSampleNumber", [&] { return g->InitDefault("x") ? 1.0 : 0.0; }, 0},
        {"RealTimeEvalReset", [&] { return g->RealTimeEvalReset(); }, -1},
        {"ReadSongOrigFeatureFromTXT", [&] { return g->ReadSongOrigFeatureFromTXT("x") ? 1.0 : 0.0; }, 0},
        {"SetLyricSentenceInfo", [&] { return g->SetLyricSentenceInfo(&lyric); }, -1},
        {"frTrackPitch",
         [&] { return g->ProcessFrame(f, &count, &time, &rate, &p, &a, &s, &flag, &ss, &spare, 0); }, -1},
        {"RealTimeAccumulatedSentenceScore",
         [&] { return g->ProcessFrame(f, &count, &time, &rate, &p, &a, &s, &flag, &ss, &spare, 0); }, -1},
        {"OnSwitchSentence", [&] { return g->OnSwitchSentence(&idx, &ss, &b, &level, &result); }, 0},
        {"GetCurSentenceIndex", [&] { return g->OnSwitchSentence(&idx, &ss, &b, &level, &result); }, 0},
        {"GetRealTimeFinalScore", [&] { return g->GetRealTimeFinalScore(); }, 0},
        {"GetIfAutoTone", [&] { return g->GetIfAutoTone(); }, 0},
        {"GetGameDifficulty", [&] { return g->GetGameDifficulty(); }, 0},
        {"AddHalfTone", [&] { return g->AddHalfTone(1); }, 0},
        {"GetIfSqrtX10", [&] { return g->GetIfSqrtX10(); }, 0},
        {"GetIfCombo", [&] { return g->GetIfCombo(); }, 0},
        {"GetCurSentenceIndex", [&] { return g->GetCurSentenceIndex(); }, -1},
        {"GetAutoToneTimeLength", [&] { return g->GetAutoToneTimeLength(); }, -1},
        {"GetEvaluateStartTime", [&] { return g->GetEvaluateStartTime(); }, -1},
        {"GetEvaluateEndTime", [&] { return g->GetEvaluateEndTime(); }, -1},
        {"SetIfAutoTone",
         [&] {
             g->SetIfAutoTone(1);
             return 0.0;
         },
         0},
        {"SetEvaluateEndTime",
         [&] {
             g->SetEvaluateEndTime(1);
             return 0.0;
         },
         0},
    };
    for (const auto& c : cases) {
        // Replaces the name from the round before, so exactly one engine call fails in each round.
        script().throwIn = c.throwIn;
        EXPECT_EQ(c.call(), c.failure) << c.throwIn;
    }
    // The previous sentence index stays where it was when the engine throws.
    script().throwIn.clear();
    // After a reset the index 0 counts as a change, which gives the 1 expected below.
    g->RealTimeEvalReset();
    script().sentenceIndices = {0};
    EXPECT_EQ(g->OnSwitchSentence(&idx, &ss, &b, &level, &result), 1);
    script().throwIn = "GetCurSentenceIndex";
    EXPECT_EQ(g->OnSwitchSentence(&idx, &ss, &b, &level, &result), 0);
    script().throwIn.clear();
    script().sentenceIndices = {1};
    EXPECT_EQ(g->OnSwitchSentence(&idx, &ss, &b, &level, &result), 1);
}

TEST_F(Grader, TheSentenceRecordReachesTheEngineWhole) {
    auto g = make();
    LyricStruct lyric;
    // The product is cut to a byte, and since 7 is odd the pattern repeats only after 256 bytes. A
    // record cut short or shifted by a few bytes would therefore not match.
    for (size_t i = 0; i < sizeof lyric.bytes; ++i)
        lyric.bytes[i] = static_cast<uint8_t>(i * 7);
    script().setLyricResult = 5;
    EXPECT_EQ(g->SetLyricSentenceInfo(&lyric), 5);
    EXPECT_EQ(0, std::memcmp(script().lyric.bytes, lyric.bytes, sizeof lyric.bytes));
    // The script still answers 5 here, so the -1 comes from the wrapper's own check for null.
    EXPECT_EQ(g->SetLyricSentenceInfo(nullptr), -1);
}

}  // namespace
