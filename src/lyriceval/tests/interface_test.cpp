// The seven exported functions: instance numbers and their reuse with the
// loaded models, the result codes, grades, a failed engine retired, the
// hand-over of a pooled engine, the release, and the library loaded by name.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>

#include "EngineLog.h"
#include "InstMgr.h"
#include "ModelFiles.h"
#include "TestSong.h"
#include "platform/Library.h"
#include "platform/Profile.h"

#include <semaphore.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

using namespace lyrisco;
using lyriscotest::ShortSong;
using lyriscotest::TempDir;
using lyriscotest::WaitFor;

// Goes past the exported functions to the engine object behind an instance number. The caller gets
// shared ownership, so an engine held this way can still be inspected after its instance has been
// destroyed or retired.
std::shared_ptr<CLyricEvalEngine> engineOf(int inst) { return CInstMgr::Instance().GetInstByIndex(inst); }

// Waits until the engine has handled its song's message 1000.
bool Loaded(int inst, int state = 0) {
    // The engine is fetched once, so the wait stays on that object even if the number changes
    // hands. A number without an engine gives false at once. The load count also rises when a load
    // fails, which is how a test can wait for an error state. On a reused engine the count is
    // already above 0, and only the state is waited for.
    auto e = engineOf(inst);
    return e && WaitFor([&] { return e->ModelLoads() > 0 && e->State() == state; });
}

// The size is in bytes: the 1600 used by these tests are 800 samples of 16 bits, or 50 ms at 16000
// Hz.
std::vector<uint8_t> Silence(int bytes) { return std::vector<uint8_t>(size_t(bytes), 0); }

class Interface : public ::testing::Test {
protected:
    // The program folder, the instances and the pool belong to the process, not to the test.
    // Without this clean-up a later test would find an engine left over and its first instance
    // would not be number 1.
    void TearDown() override {
        SetProgramFolder("");
        LyricEvalReleaseAll();
    }
    LyricEvalParam param_ = lyrictake::ToParam(ShortSong(), false);
};

TEST_F(Interface, FirstInstanceIsOneAndComesBackWithItsEngineAndModels) {
    int inst = 0;
    ASSERT_EQ(LyricEvalCreateInst(&inst, &param_), 0);
    EXPECT_EQ(inst, 1);
    ASSERT_TRUE(Loaded(inst));
    // Holding the pointer matters for the comparison below: while it lives, no new engine can
    // occupy the same address, so equal pointers prove that the engine itself came back.
    auto first = engineOf(inst);
    EXPECT_EQ(LyricEvalDestroyInst(inst), 0);
    int again = 0;
    ASSERT_EQ(LyricEvalCreateInst(&again, &param_), 0);
    EXPECT_EQ(again, 1);
    EXPECT_EQ(engineOf(again), first);
    // Number 1 is in use again and its engine has left the pool, so this create has to hand out
    // the next number.
    int second = 0;
    ASSERT_EQ(LyricEvalCreateInst(&second, &param_), 0);
    EXPECT_EQ(second, 2);
    ASSERT_TRUE(Loaded(again));
    EXPECT_EQ(first->ModelLoads(), 1) << "the models are loaded once per engine";
}

TEST_F(Interface, CodesOfBadArgumentsAndMissingInstances) {
    const std::vector<uint8_t> pcm = Silence(1600);
    struct Case {
        const char* name;
        int got, want;
    };
    LyricSentScore score;
    LyricTotalScore totals;
    int grade = 0;
    // The calls run while the array is being built, and the checks follow in the loop. This
    // fixture test creates no instance, so 1 and 7 are both unknown numbers. The two bad-buffer
    // cases use number 1 and still expect -1, which shows that the arguments are judged before the
    // instance is looked up.
    const Case cases[] = {
        {"negative instance", LyricEvalSaveAudio(-1, pcm.data(), 1600), -1},
        {"no buffer", LyricEvalSaveAudio(1, nullptr, 1600), -1},
        {"no bytes", LyricEvalSaveAudio(1, pcm.data(), 0), -1},
        {"audio for no instance", LyricEvalSaveAudio(7, pcm.data(), 1600), kNoInstance},
        {"score of no instance", LyricEvalGetSentScore(7, &score, &grade), kNoInstance},
        {"totals of no instance", LyricEvalGetTotalScore(7, &totals), kNoInstance},
        {"destroying no instance", LyricEvalDestroyInst(7), kDestroyFailed},
        {"creating without parameters", LyricEvalCreateInst(nullptr, &param_), kCreateFailed},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want) << c.name;
}

TEST_F(Interface, AFailedModelLoadIsReportedOnceThenTheInstanceIsGone) {
    TempDir dir;
    // Builds a model folder holding two model files and the key file. The steps are joined by &&,
    // so a failed copy gives a non-zero status and stops the test here, before it could be
    // mistaken for the load failure under test.
    ASSERT_EQ(std::system(("mkdir -p '" + dir.path +
                           "/Mod/LR' && cp " LYRISCO_MODEL_DIR "/MEE " LYRISCO_MODEL_DIR "/DE '" + dir.path +
                           "/Mod/LR/' && cp " LYRISCO_TEST_KEY " '" + dir.path + "/Mod/LR/ModelKey.ini'")
                              .c_str()),
              0);
    // Has to come before the create, because the engine starts loading its models on its own once
    // it exists.
    SetProgramFolder(dir.path);  // no MSE
    int inst = 0;
    ASSERT_EQ(LyricEvalCreateInst(&inst, &param_), 0);
    ASSERT_TRUE(Loaded(inst, kModelFileFailed));
    const std::vector<uint8_t> pcm = Silence(1600);
    // The first call hands over the engine's error code and retires the instance. The same call
    // then finds nothing under that number, and neither does the destroy.
    EXPECT_EQ(LyricEvalSaveAudio(inst, pcm.data(), 1600), kModelFileFailed);
    EXPECT_EQ(LyricEvalSaveAudio(inst, pcm.data(), 1600), kNoInstance);
    EXPECT_EQ(LyricEvalDestroyInst(inst), kDestroyFailed);
}

TEST_F(Interface, GradesFollowEachNewlyScoredSentenceOnce) {
    int inst = 0;
    ASSERT_EQ(LyricEvalCreateInst(&inst, &param_), 0);
    ASSERT_TRUE(Loaded(inst));
    // Starting from 9 shows that the zeros are really written by the call and were not there
    // before.
    LyricSentScore s{9, 9, 9};
    int grade = 9;
    ASSERT_EQ(LyricEvalGetSentScore(inst, &s, &grade), 0);
    EXPECT_EQ(grade, 0);
    EXPECT_EQ(s.PitchScore, 0);
    EXPECT_EQ(s.LyricScore, 0);
    EXPECT_EQ(s.Rhythm, 0);
    auto e = engineOf(inst);
    // Scores are put straight into the engine, so the test needs no audio and knows the exact
    // values. The totals are half the sentence's scores, 85 / 2 = 42.5, as for one scored sentence
    // of two. A lyric score of 85 lies between 80 and 90 and gives grade 2.
    e->PublishSentence(e->Song(), 0, LyricSentScore{70, 85, 60}, LyricTotalScore{35, 42.5f, 30});
    ASSERT_EQ(LyricEvalGetSentScore(inst, &s, &grade), 0);
    EXPECT_EQ(grade, 2);
    EXPECT_EQ(s.LyricScore, 85);
    ASSERT_EQ(LyricEvalGetSentScore(inst, &s, &grade), 0);
    EXPECT_EQ(grade, 2) << "a second read-out without a new sentence";
    // A sentence published with -1 still counts as new: the grade moves from 2 to 6, while the
    // totals stay as they were passed in.
    e->PublishSentence(e->Song(), 1, LyricSentScore{-1, -1, -1}, LyricTotalScore{35, 42.5f, 30});
    ASSERT_EQ(LyricEvalGetSentScore(inst, &s, &grade), 0);
    EXPECT_EQ(grade, 6) << "an unscored sentence";
    LyricTotalScore t;
    ASSERT_EQ(LyricEvalGetTotalScore(inst, &t), 0);
    EXPECT_FLOAT_EQ(t.LyricScore, 42.5f);

    struct Step {
        float lyric;
        int grade;
    };
    // Each limit belongs to the better grade: 90 is a 1 and 89.99 a 2, then 80, 70, 60 and 50
    // start grades 2 to 5, and whatever is below 50 is a 6.
    for (Step st : {Step{90, 1}, Step{89.99f, 2}, Step{80, 2}, Step{70, 3}, Step{60, 4}, Step{50, 5},
                    Step{49.9f, 6}, Step{0, 6}})
        EXPECT_EQ(SentenceGrade(st.lyric), st.grade) << st.lyric;
}

TEST_F(Interface, AudioBeforeAnySentenceExistsFailsTheEngineWith273) {
    LyricEvalParam param = param_;
    for (LyricWordItem& w : param.words)
        w.position = kInnerWord;  // words, but no sentence
    int inst = 0;
    ASSERT_EQ(LyricEvalCreateInst(&inst, &param), 0);
    ASSERT_TRUE(Loaded(inst));
    const std::vector<uint8_t> pcm = Silence(1600);
    // Returns 0 although the engine is about to fail: the audio is only handed over here and
    // handled on the engine's thread. The error shows in the state later, the next call reports
    // it, and the one after finds the instance gone.
    EXPECT_EQ(LyricEvalSaveAudio(inst, pcm.data(), 1600), 0);
    auto e = engineOf(inst);
    ASSERT_TRUE(WaitFor([&] { return e->State() == kNoSentences; }));
    EXPECT_EQ(LyricEvalSaveAudio(inst, pcm.data(), 1600), kNoSentences);
    EXPECT_EQ(LyricEvalSaveAudio(inst, pcm.data(), 1600), kNoInstance);
}

TEST_F(Interface, ALateEndOfTheLastSongNeverEndsTheNextOne) {
    int inst = 0;
    ASSERT_EQ(LyricEvalCreateInst(&inst, &param_), 0);
    auto e = engineOf(inst);
    // Read before the destroy, because the reused engine will carry another song number.
    const uint32_t firstSong = e->Song();
    // The end of the first song is still waiting when the engine is reused.
    ASSERT_EQ(LyricEvalDestroyInst(inst), 0);
    int next = 0;
    ASSERT_EQ(LyricEvalCreateInst(&next, &param_), 0);
    ASSERT_EQ(next, inst);
    // Without this wait the check of IsEnded could pass merely because the old end had not been
    // handled yet. Once the first song is recorded as ended, a false result means that the end was
    // matched to its own song and left the new one running.
    ASSERT_TRUE(WaitFor([&] { return e->LastEndedSong() == firstSong; }));
    ASSERT_TRUE(Loaded(next));
    EXPECT_FALSE(e->IsEnded());
    const std::vector<uint8_t> pcm = Silence(1600);
    EXPECT_EQ(LyricEvalSaveAudio(next, pcm.data(), 1600), 0);
    int grade = 0;
    LyricSentScore s;
    EXPECT_EQ(LyricEvalGetSentScore(next, &s, &grade), 0);
}

TEST_F(Interface, ReleaseAllStopsEveryEngineAndClosesTheLog) {
    TempDir dir;
    ASSERT_EQ(LyricEvalInit(dir.path.c_str()), 0);
    // The path is kept now, since the file is read only after the release has closed the log.
    const std::string logFile = CLyricLog::Instance().FilePath();
    int a = 0, b = 0;
    ASSERT_EQ(LyricEvalCreateInst(&a, &param_), 0);
    ASSERT_EQ(LyricEvalCreateInst(&b, &param_), 0);
    ASSERT_TRUE(Loaded(a));
    ASSERT_TRUE(Loaded(b));
    // Leaves one engine live and one in the pool, so the release has both kinds to stop.
    ASSERT_EQ(LyricEvalDestroyInst(b), 0);
    EXPECT_EQ(LyricEvalReleaseAll(), 0);
    EXPECT_EQ(CInstMgr::Instance().LiveCount(), 0u);
    EXPECT_EQ(CInstMgr::Instance().PoolCount(), 0u);
    EXPECT_FALSE(CLyricLog::Instance().IsOpen());
    std::ifstream in(logFile);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t size = text.size();
    EXPECT_NE(text.find("ModelFileInit End And Success"), std::string::npos);
    const std::string key = plat::readProfileString(LYRISCO_TEST_KEY, "Model", "Key", "");
    ASSERT_EQ(key.size(), 48u);
    // Looking for the first 16 of the 48 characters also catches a line that holds only the
    // beginning of the key.
    EXPECT_EQ(text.find(key.substr(0, 16)), std::string::npos) << "the key is never logged";
    // A failing call made after the release; the file is then read again and must not have grown.
    EXPECT_EQ(LyricEvalSaveAudio(a, nullptr, 0), -1);
    std::ifstream again(logFile);
    std::string after((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>());
    EXPECT_EQ(after.size(), size) << "lines after the release are dropped";
    EXPECT_EQ(LyricEvalReleaseAll(), 0) << "with no instance";
}

// An engine thread held in a signal handler until the test lets it go.
sem_t g_held;
std::atomic<bool> g_holding{false};
// Runs on the engine's own thread and blocks it there. The flag is set first, so the test knows
// the thread is held before it starts the release. The loop goes back to waiting if another signal
// interrupts sem_wait.
void holdThread(int) {
    g_holding.store(true);
    while (sem_wait(&g_held) != 0) {
    }
}

// An engine thread that cannot quit in time: the release gives up on it
// after its time-out and leaves the engine to the thread, never freed under
// it; the thread ends on its own later.
TEST_F(Interface, ReleaseAllGivesUpOnAThreadThatDoesNotQuitInTime) {
    int inst = 0;
    ASSERT_EQ(LyricEvalCreateInst(&inst, &param_), 0);
    ASSERT_TRUE(Loaded(inst));
    // A weak pointer, so that the test does not keep the engine alive itself: expired() then tells
    // whether anyone else still owns it.
    std::weak_ptr<CLyricEvalEngine> engine = engineOf(inst);
    // Starts at 0, so the handler blocks until the test posts. It must be ready before the signal
    // is sent.
    ASSERT_EQ(sem_init(&g_held, 0, 0), 0);
    struct sigaction hold {
    }, saved{};
    hold.sa_handler = holdThread;
    ASSERT_EQ(sigaction(SIGUSR2, &hold, &saved), 0);
    g_holding = false;
    // tgkill aims at one thread. A signal sent to the whole process could be taken by the test's
    // own thread, which would then block itself.
    ASSERT_EQ(::syscall(SYS_tgkill, ::getpid(), engine.lock()->ThreadId(), SIGUSR2), 0);
    ASSERT_TRUE(WaitFor([] { return g_holding.load(); })) << "the engine thread is held";
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(CInstMgr::Instance().ReleaseAllInst(200), 0);
    const auto waited = std::chrono::steady_clock::now() - start;
    // The lower limit leaves 10 ms of slack under the 200 ms time-out; the upper one is wide
    // enough for a busy machine.
    EXPECT_GE(waited, std::chrono::milliseconds(190)) << "the time-out was waited";
    EXPECT_LT(waited, std::chrono::seconds(3)) << "and no longer";
    EXPECT_EQ(CInstMgr::Instance().LiveCount(), 0u);
    EXPECT_FALSE(engine.expired()) << "the engine stays with its running thread";
    sem_post(&g_held);
    // Each look takes the engine only for a moment, so the wait adds no lasting owner. The engine
    // must still exist when its thread has stopped, because the thread does not free it.
    EXPECT_TRUE(WaitFor([&] {
        auto e = engine.lock();
        return e && !e->IsRunning();
    })) << "the thread quits once let go";
    // The next release joins the ended thread and frees its engine.
    EXPECT_EQ(CInstMgr::Instance().ReleaseAllInst(200), 0);
    EXPECT_TRUE(engine.expired()) << "the engine left behind is freed once its thread has ended";
    // Restored only now that the held thread has ended, as has the semaphore's use: destroying it
    // earlier would pull it from under the handler.
    sigaction(SIGUSR2, &saved, nullptr);
    sem_destroy(&g_held);
}

// The library as the sound module loads it: a take of the song through the
// seven functions, looked up by name.
TEST(Library, SingsASongThroughTheFunctionsLookedUpByName) {
    // Kept loaded, as by the host that links it: the library's process-wide
    // manager and log are made once and outlive every engine thread.
    static plat::Library& lib = *new plat::Library;
    ASSERT_TRUE(lib.isOpen() || lib.open("Lyrisco")) << lib.error();
    auto init = lib.function<LyricEvalInitFn>("LyricEvalInit");
    auto create = lib.function<LyricEvalCreateInstFn>("LyricEvalCreateInst");
    auto save = lib.function<LyricEvalSaveAudioFn>("LyricEvalSaveAudio");
    auto sent = lib.function<LyricEvalGetSentScoreFn>("LyricEvalGetSentScore");
    auto total = lib.function<LyricEvalGetTotalScoreFn>("LyricEvalGetTotalScore");
    auto destroy = lib.function<LyricEvalDestroyInstFn>("LyricEvalDestroyInst");
    auto release = lib.function<LyricEvalReleaseAllFn>("LyricEvalReleaseAll");
    // All seven names must be found before the first one is called through its pointer.
    ASSERT_TRUE(init && create && save && sent && total && destroy && release);
    TempDir dir;
    ASSERT_EQ(init((dir.path + "/LyricLog").c_str()), 0);
    const LyricEvalParam param = lyrictake::ToParam(ShortSong(), false);
    int inst = 0;
    ASSERT_EQ(create(&inst, &param), 0);
    EXPECT_EQ(inst, 1);
    const std::vector<int16_t> pcm = lyrictake::Sing(ShortSong(), lyrictake::TakeOptions(), 16000);
    // Feeds 800 samples, 50 ms, at a time. The last block may be shorter, and the function takes
    // bytes, hence n * 2.
    for (size_t at = 0; at < pcm.size(); at += 800) {
        const int n = int(std::min<size_t>(800, pcm.size() - at));
        ASSERT_EQ(save(inst, pcm.data() + at, n * 2), 0);
    }
    LyricTotalScore t{};
    // Both sentences are in the totals once the second is.
    ASSERT_TRUE(WaitFor([&] { return total(inst, &t) == 0 && t.LyricScore > 50 && t.PitchScore > 50; }));
    LyricSentScore s{};
    int grade = 0;
    ASSERT_EQ(sent(inst, &s, &grade), 0);
    // Grades 1 to 3 mean a lyric score of at least 70 for the sentence read out.
    EXPECT_GE(grade, 1);
    EXPECT_LE(grade, 3);
    EXPECT_EQ(destroy(inst), 0);
    EXPECT_EQ(release(), 0);
}

}  // namespace
