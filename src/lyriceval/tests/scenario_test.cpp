// Synthetic takes of a short song through the engine: the right lyric sung
// on the notes scores far higher than a wrong lyric on the same notes.
#include <gtest/gtest.h>

#include <cstring>

#include "EngineLog.h"
#include "InstMgr.h"
#include "TestSong.h"

namespace {

using namespace lyrisco;
using lyriscotest::ShortSong;

// SingTake adds one entry to `sentences`, the score of the last sentence; the totals cover the
// whole song.
struct TakeResult {
    std::vector<LyricSentScore> sentences;
    LyricTotalScore totals{};
};

// Runs one take through an engine of its own, from creation to destruction. Failures are noted
// with EXPECT, as ASSERT cannot be used in a function that returns a value.
TakeResult SingTake(const lyrictake::TakeOptions& options, bool use8k) {
    TakeResult r;
    const lyrictake::Song song = ShortSong();
    const int rate = use8k ? 8000 : 16000;
    std::vector<int16_t> pcm = lyrictake::Sing(song, options, rate);
    EXPECT_FALSE(pcm.empty());
    // Built from the song and not from the options, so a take with another lyric or other notes is
    // still judged against the right ones.
    LyricEvalParam param = lyrictake::ToParam(song, use8k);
    CInstMgr& mgr = CInstMgr::Instance();
    int inst = 0;
    EXPECT_EQ(mgr.GetInstByCreate(&inst, &param), 0);
    auto engine = mgr.GetInstByIndex(inst);
    // The count of samples is the same at both rates, so at 8 kHz a chunk lasts 100 ms.
    const int chunk = 800;  // samples: 50 ms at 16 kHz
    int sentence = 0;
    for (size_t at = 0; at < pcm.size(); at += chunk) {
        const int n = int(std::min(pcm.size() - at, size_t(chunk)));
        std::vector<uint8_t> bytes(size_t(n) * 2);
        std::memcpy(bytes.data(), pcm.data() + at, bytes.size());
        // Through the interface's own path: a heap copy posted to the engine.
        auto* copy = new uint8_t[bytes.size()];
        std::memcpy(copy, bytes.data(), bytes.size());
        // The message carries two heap pointers, the samples and their length in bytes. Neither is
        // freed here, as both pass to the engine with the message.
        EXPECT_TRUE(engine->PostThreadMsg(kSaveAudio, reinterpret_cast<uintptr_t>(copy),
                                          reinterpret_cast<intptr_t>(new int(int(bytes.size())))));
    }
    // The engine scores on its own thread, so posting the last chunk does not mean that the score
    // exists. Sentences count from 0, hence the size less 1. Reading before this point could give
    // an earlier sentence.
    EXPECT_TRUE(lyriscotest::WaitFor([&] { return engine->LastScored() == int(song.size()) - 1; }))
        << "last scored " << engine->LastScored();
    (void)sentence;
    LyricSentScore s;
    int grade = 0;
    engine->ReadSentenceScore(&s, &grade);
    r.sentences.push_back(s);
    engine->ReadTotals(&r.totals);
    EXPECT_EQ(engine->State(), 0);
    // The manager is a single object shared by all tests, so each take has to give its instance
    // back.
    EXPECT_EQ(mgr.DestroyInst(inst), 0);
    return r;
}

TEST(Scenario, ASentenceWithAWordNotEvaluatedIsNotScored) {
    const lyrictake::Song song = ShortSong();
    LyricEvalParam param = lyrictake::ToParam(song, false);
    // Changed before the engine is created, since creation takes the parameters. The sixth word is
    // enough to leave its whole sentence without a score.
    std::next(param.words.begin(), 5)->evaluate = 0;  // in the second sentence
    CInstMgr& mgr = CInstMgr::Instance();
    int inst = 0;
    ASSERT_EQ(mgr.GetInstByCreate(&inst, &param), 0);
    auto engine = mgr.GetInstByIndex(inst);
    const std::vector<int16_t> pcm = lyrictake::Sing(song, lyrictake::TakeOptions(), 16000);
    int grade = 0;
    LyricSentScore s{};
    for (size_t at = 0; at < pcm.size(); at += 800) {
        const int n = int(std::min<size_t>(800, pcm.size() - at));
        auto* copy = new uint8_t[size_t(n) * 2];
        std::memcpy(copy, pcm.data() + at, size_t(n) * 2);
        ASSERT_TRUE(engine->PostThreadMsg(kSaveAudio, reinterpret_cast<uintptr_t>(copy),
                                          reinterpret_cast<intptr_t>(new int(n * 2))));
        // `at` counts samples in steps of 800, so it meets 64000 exactly, at the 81st chunk.
        if (at == 64000) {  // 4 s: the first sentence is done
            // The wait holds the feeding back until the first sentence is scored. Without it the
            // second could be scored first, and ReadSentenceScore would no longer give the first.
            ASSERT_TRUE(lyriscotest::WaitFor([&] { return engine->LastScored() == 0; }));
            engine->ReadSentenceScore(&s, &grade);
            EXPECT_GT(s.LyricScore, 50);
        }
    }
    // The sentence still counts as handled: LastScored moves on to 1 although its three scores are
    // -1.
    ASSERT_TRUE(lyriscotest::WaitFor([&] { return engine->LastScored() == 1; }));
    engine->ReadSentenceScore(&s, &grade);
    EXPECT_EQ(s.PitchScore, -1);
    EXPECT_EQ(s.LyricScore, -1);
    EXPECT_EQ(s.Rhythm, -1);
    EXPECT_EQ(grade, 6);
    // A sentence without a score is an ordinary outcome and does not put the engine out of use.
    EXPECT_TRUE(engine->IsUsable());
    LyricTotalScore t{};
    engine->ReadTotals(&t);
    // The unscored sentence adds nothing but still counts in the division by two: a first score of
    // 80 gives 40. Above 50 and at most 100 therefore becomes above 25 and at most 50.
    EXPECT_GT(t.LyricScore, 25) << "the totals hold the first sentence, halved";
    EXPECT_LT(t.LyricScore, 50.1);
    EXPECT_EQ(mgr.DestroyInst(inst), 0);
}

// Each wrong take is far below the right one in the measure it gets wrong.
TEST(Scenario, TheRightTakeScoresFarAboveWrongOnes) {
    enum Measure { kPitch, kLyric, kRhythm };
    // `worse` names the one measure to compare and `by` how many points the take must fall behind
    // in it.
    struct Take {
        const char* name;
        lyrictake::TakeOptions options;
        Measure worse;
        float by;
    };
    // Each take starts from the default options, which are the right take, and changes one field,
    // so the drop can be traced to that change.
    std::vector<Take> takes(3);
    takes[0] = {"a wrong lyric", {}, kLyric, 40};
    takes[0].options.sung = lyriscotest::WrongLyric();
    takes[1] = {"off the notes", {}, kPitch, 20};
    // The signs are mixed so that no single shift of the whole take would bring it back onto the
    // notes.
    takes[1].options.pitchOffsets = {3, -3, 4, -2, -3, 3, -4, 2};
    takes[2] = {"out of time", {}, kRhythm, 20};
    // Here too the shifts go both ways, so a constant delay cannot explain them.
    takes[2].options.timeShifts = {0, 0.25, -0.25, 0.3, 0.3, -0.2, 0.25, -0.3};
    auto value = [](const LyricTotalScore& t, Measure m) {
        return m == kPitch ? t.PitchScore : m == kLyric ? t.LyricScore : t.Rhythm;
    };
    for (bool use8k : {false, true}) {
        // The right take is sung anew at each rate, so takes are compared only with one at the
        // same rate.
        const TakeResult right = SingTake(lyrictake::TakeOptions(), use8k);
        EXPECT_GT(right.totals.LyricScore, 80) << use8k;
        EXPECT_GT(right.totals.PitchScore, 80) << use8k;
        EXPECT_GT(right.totals.Rhythm, 80) << use8k;
        for (const Take& take : takes) {
            const TakeResult wrong = SingTake(take.options, use8k);
            // With a right lyric score of 90 and a margin of 40, the wrong lyric has to stay below
            // 50.
            EXPECT_GT(value(right.totals, take.worse), value(wrong.totals, take.worse) + take.by)
                << take.name << (use8k ? " at 8 kHz" : " at 16 kHz") << ": pitch " << wrong.totals.PitchScore
                << ", lyric " << wrong.totals.LyricScore << ", rhythm " << wrong.totals.Rhythm;
        }
    }
}

}  // namespace
