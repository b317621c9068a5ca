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

struct TakeResult {
    std::vector<LyricSentScore> sentences;
    LyricTotalScore totals{};
};

TakeResult SingTake(const lyrictake::TakeOptions& options, bool use8k) {
    TakeResult r;
    const lyrictake::Song song = ShortSong();
    const int rate = use8k ? 8000 : 16000;
    std::vector<int16_t> pcm = lyrictake::Sing(song, options, rate);
    EXPECT_FALSE(pcm.empty());
    LyricEvalParam param = lyrictake::ToParam(song, use8k);
    CInstMgr& mgr = CInstMgr::Instance();
    int inst = 0;
    EXPECT_EQ(mgr.GetInstByCreate(&inst, &param), 0);
    auto engine = mgr.GetInstByIndex(inst);
    const int chunk = 800;  // samples: 50 ms at 16 kHz
    int sentence = 0;
    for (size_t at = 0; at < pcm.size(); at += chunk) {
        const int n = int(std::min(pcm.size() - at, size_t(chunk)));
        std::vector<uint8_t> bytes(size_t(n) * 2);
        std::memcpy(bytes.data(), pcm.data() + at, bytes.size());
        // Through the interface's own path: a heap copy posted to the engine.
        auto* copy = new uint8_t[bytes.size()];
        std::memcpy(copy, bytes.data(), bytes.size());
        EXPECT_TRUE(engine->PostThreadMsg(kSaveAudio, reinterpret_cast<uintptr_t>(copy),
                                          reinterpret_cast<intptr_t>(new int(int(bytes.size())))));
    }
    EXPECT_TRUE(lyriscotest::WaitFor([&] { return engine->LastScored() == int(song.size()) - 1; }))
        << "last scored " << engine->LastScored();
    (void)sentence;
    LyricSentScore s;
    int grade = 0;
    engine->ReadSentenceScore(&s, &grade);
    r.sentences.push_back(s);
    engine->ReadTotals(&r.totals);
    EXPECT_EQ(engine->State(), 0);
    EXPECT_EQ(mgr.DestroyInst(inst), 0);
    return r;
}

TEST(Scenario, RightLyricScoresFarAboveAWrongOne) {
    lyrictake::TakeOptions right;
    lyrictake::TakeOptions wrong;
    wrong.sung = lyriscotest::WrongLyric();
    for (bool use8k : {false, true}) {
        TakeResult good = SingTake(right, use8k);
        TakeResult bad = SingTake(wrong, use8k);
        std::printf("%s right: total pitch %.1f lyric %.1f rhythm %.1f; last %.1f %.1f %.1f\n",
                    use8k ? "8k" : "16k", good.totals.PitchScore, good.totals.LyricScore, good.totals.Rhythm,
                    good.sentences[0].PitchScore, good.sentences[0].LyricScore, good.sentences[0].Rhythm);
        std::printf("%s wrong: total pitch %.1f lyric %.1f rhythm %.1f; last %.1f %.1f %.1f\n",
                    use8k ? "8k" : "16k", bad.totals.PitchScore, bad.totals.LyricScore, bad.totals.Rhythm,
                    bad.sentences[0].PitchScore, bad.sentences[0].LyricScore, bad.sentences[0].Rhythm);
        EXPECT_GT(good.totals.LyricScore, bad.totals.LyricScore + 30);
    }
}

}  // namespace
