/*
 * Passes grading calls on to a pitch engine owned by the object and turns what the engine throws
 * into a plain failure value. InitDefault has to come first: it fills the parameter block, whose
 * frame length ProcessFrame later uses to shift its times, and starts the engine with it. Each
 * frame then goes through voice detection, pitch tracking, post-processing and scoring, while
 * OnSwitchSentence compares the engine's sentence index with the last one it saw to report
 * finished sentences. Combining a pitch score with a lyric score is plain arithmetic here and
 * needs no engine.
 */
#include "EvaluatingEngine.h"

#include <cmath>
#include <cstring>
#include <new>

namespace {

// The evaluation parameters the engine is started with.
constexpr int kFrameMs = 50;
// Used only to work out the frame length in InitDefault; ProcessFrame hands the engine the rate
// its caller gives.
constexpr int kSampleRate = 11025;
constexpr int kVoiceLevelDb = 30;
constexpr int kPitchCeilingHz = 2800;
constexpr float kPitchFloorHz = 30.0f;
constexpr int kAutoToneMs = 400;
constexpr int kZeroScoreSemitones = 6;
constexpr int kReserved40 = 8, kReserved44 = 37, kReserved48 = 10, kReserved52 = 5;
constexpr double kFullScoreSemitones = 1.0;
constexpr double kReserved88 = 5.0;
constexpr int kLevelCount = 5;
constexpr int kReserved108 = 4;

// Calls `f`; whatever the engine throws becomes `failure`.
template <class F, class R>
R shield(F&& f, R failure) {
    // The type of `failure` is also the return type, so a float getter must pass 0.0f: with a
    // plain 0 the score would be cut to an int.
    try {
        return f();
    } catch (...) {
        return failure;
    }
}

template <class F>
void shield(F&& f) {
    // Chosen when no failure value is given. The exception ends here, so the caller of a setter
    // gets no sign that the setting was not taken.
    try {
        f();
    } catch (...) {
    }
}

}  // namespace

CQJ_EvaluatingEngine::CQJ_EvaluatingEngine() : engine_(std::make_unique<CPjeCore>()) {}

CQJ_EvaluatingEngine::~CQJ_EvaluatingEngine() = default;

bool CQJ_EvaluatingEngine::InitDefault(const char* folder) {
    return shield(
        [&] {
            TSongEvalPara& p = para_;
            p.pitchFloorHz = kPitchFloorHz;
            p.halfTones = 0.0f;
            p.voiceLevelDb = kVoiceLevelDb;
            p.pitchCeilingHz = kPitchCeilingHz;
            p.autoToneMs = kAutoToneMs;
            p.frameMs = kFrameMs;
            engine_->PJE_GetFrameSampleNumber(kFrameMs, kSampleRate, p.frameSamples);
            p.reserved56 = p.reserved64 = p.reserved72 = 0.0;
            p.zeroScoreSemitones = kZeroScoreSemitones;
            p.fullScoreSemitones = kFullScoreSemitones;
            p.autoTone = 0;
            p.reserved88 = kReserved88;
            p.reserved40 = kReserved40;
            p.reserved44 = kReserved44;
            p.reserved48 = kReserved48;
            p.reserved52 = kReserved52;
            p.reserved96 = 0.0;
            // The folder must fit its field whole: a cut path would name another folder.
            const size_t length = folder ? std::strlen(folder) : 0;
            // `>=` keeps one byte for the terminating zero. On this path the engine is not
            // started, though the fields above have already been overwritten.
            if (length >= sizeof p.folder)
                return false;
            // A null folder becomes an empty string, since memcpy must not be given a null pointer
            // even for zero bytes.
            std::memcpy(p.folder, folder ? folder : "", length);
            // Supplies the terminator and also wipes what a longer folder from an earlier call
            // would leave behind.
            std::memset(p.folder + length, 0, sizeof p.folder - length);
            p.levelCount = kLevelCount;
            p.reserved108 = kReserved108;
            return engine_->PJE_Init(&p) != 0;
        },
        false);
}

int CQJ_EvaluatingEngine::RealTimeEvalReset() {
    // Forgotten before the engine is called, so it happens even if that call throws. If a song
    // ended at sentence 7 and the 7 stayed, sentence 0 of the next would not count as a growing
    // index and would go unreported.
    previousSentence_ = -1;
    return shield([&] { return engine_->PJE_RealTimeEvalReset(); }, -1);
}

bool CQJ_EvaluatingEngine::ReadSongOrigFeatureFromTXT(const char* songDataPath) {
    // Only a result of exactly 1 counts as loaded; any other value, or an exception, gives false.
    return shield([&] { return engine_->PJE_ReadSongOrigFeatureFromTXT(songDataPath) == 1; }, false);
}

int CQJ_EvaluatingEngine::SetLyricSentenceInfo(const LyricStruct* lyric) {
    if (!lyric)
        return -1;
    return shield([&] { return engine_->PJE_SetLyricSentenceInfo(*lyric); }, -1);
}

int CQJ_EvaluatingEngine::ProcessFrame(const float* samples, const int* sampleCount, const int* timeMs,
                                       const int* sampleRate, float* pitch, float* valueA, float* realtimeScore,
                                       int* flag, float* sentenceScore, int*, int pitchAlgorithm) {
    // The unnamed int* is left out of the check because it is never used. A call refused here
    // writes no output, but one that fails further down may already have set some.
    if (!samples || !sampleCount || !timeMs || !sampleRate || !pitch || !valueA || !realtimeScore || !flag ||
        !sentenceScore)
        return -1;
    return shield(
        [&] {
            const int n = *sampleCount, r = *sampleRate;
            // The engine grades the frame by its start: the time given is its end.
            int t = *timeMs - para_.frameMs;
            // With 50 ms frames, an end time of 120 gives a start of 70; an end time of 30 would
            // give -20 and is held at 0.
            if (t < 0)
                t = 0;
            // Without a detected voice the tracker still runs, but with algorithm 0 in place of
            // the caller's choice, so the steps below happen for unvoiced frames too.
            const int algorithm = engine_->PJE_bfDetectSingingVoice(samples, n, r) ? pitchAlgorithm : 0;
            const float p = engine_->PJE_frTrackPitch(samples, n, r, algorithm, 1);
            // The post-processed pitch, not the raw one, is both reported to the caller and
            // graded.
            const float q = engine_->PJE_frTrackPitchPostProcess(p, t);
            *pitch = q;
            engine_->PJE_RealTimePitchEval(q, t, *valueA, *realtimeScore, *flag);
            *sentenceScore = engine_->PJE_RealTimeAccumulatedSentenceScore(-1);
            return 0;
        },
        -1);
}

int CQJ_EvaluatingEngine::OnSwitchSentence(int* sentenceIndex, float* sentenceScore, float* valueB, int* level,
                                           int* switchResult) {
    // 0 also means that no sentence has finished, so a caller cannot tell a null argument or an
    // engine failure from an ordinary quiet call.
    if (!sentenceIndex || !sentenceScore || !valueB || !level || !switchResult)
        return 0;
    return shield(
        [&] {
            *switchResult = engine_->PJE_OnSwitchSentence(*sentenceScore, *valueB, *level);
            // Read after the switch call, so that it is the index the switch left behind.
            const int i = engine_->PJE_GetCurSentenceIndex();
            *sentenceIndex = i;
            // A sentence has finished when the index grows, or when it goes
            // negative after any sentence (sentence 0 included, so that a
            // one-sentence song is scored).
            const bool finished = i > previousSentence_ || (i < 0 && previousSentence_ >= 0);
            // Kept on every call, so each change is reported once: indexes -1, 0, 0, 1, -1, -1
            // after a reset return 0, 1, 0, 1, 1, 0.
            previousSentence_ = i;
            return finished ? 1 : 0;
        },
        0);
}

float CQJ_EvaluatingEngine::GetRealTimeFinalScore() {
    return shield([&] { return engine_->PJE_GetRealTimeFinalScore(); }, 0.0f);
}

void CQJ_EvaluatingEngine::SetIfAutoTone(int on) {
    shield([&] { engine_->PJE_SetIfAutoTone(on); });
}
int CQJ_EvaluatingEngine::GetIfAutoTone() {
    return shield([&] { return engine_->PJE_GetIfAutoTone(); }, 0);
}
void CQJ_EvaluatingEngine::SetGameDifficulty(int level) {
    shield([&] { engine_->PJE_SetGameDifficulty(level); });
}
int CQJ_EvaluatingEngine::GetGameDifficulty() {
    return shield([&] { return engine_->PJE_GetGameDifficulty(); }, 0);
}

void CQJ_EvaluatingEngine::Release() {
    // The object must have come from new, as CreateGradeObject makes it, and nothing may touch it
    // after the delete. The engine goes with it through its unique_ptr.
    Uninit();
    delete this;
}

int CQJ_EvaluatingEngine::AddHalfTone(float halfTones) {
    return shield([&] { return engine_->PJE_AddHalfTone(halfTones); }, 0);
}
void CQJ_EvaluatingEngine::SetIfValidateSentenceOutline(int on) {
    shield([&] { engine_->PJE_SetIfValidateSentenceOutline(on); });
}
void CQJ_EvaluatingEngine::SetIfSqrtX10(int on) {
    shield([&] { engine_->PJE_SetIfSqrtX10(on); });
}
int CQJ_EvaluatingEngine::GetIfSqrtX10() {
    return shield([&] { return engine_->PJE_GetIfSqrtX10(); }, 0);
}
void CQJ_EvaluatingEngine::SetIfCombo(int on) {
    shield([&] { engine_->PJE_SetIfCombo(on); });
}
int CQJ_EvaluatingEngine::GetIfCombo() {
    return shield([&] { return engine_->PJE_GetIfCombo(); }, 0);
}
int CQJ_EvaluatingEngine::GetCurSentenceIndex() {
    // OnSwitchSentence asks the engine directly instead of calling this, so a failure's -1 is not
    // mistaken there for the end of the song.
    return shield([&] { return engine_->PJE_GetCurSentenceIndex(); }, -1);
}
void CQJ_EvaluatingEngine::SetAutoToneTimeLength(int ms) {
    shield([&] { engine_->PJE_SetAutoToneTimeLength(ms); });
}
int CQJ_EvaluatingEngine::GetAutoToneTimeLength() {
    // Failure is -1 here, so a length of 0 can be told apart from it, unlike in the on/off
    // getters.
    return shield([&] { return engine_->PJE_GetAutoToneTimeLength(); }, -1);
}
void CQJ_EvaluatingEngine::SetEvaluateStartTime(int ms) {
    shield([&] { engine_->PJE_SetEvaluateStartTime(ms); });
}
int CQJ_EvaluatingEngine::GetEvaluateStartTime() {
    return shield([&] { return engine_->PJE_GetEvaluateStartTime(); }, -1);
}
void CQJ_EvaluatingEngine::SetEvaluateEndTime(int ms) {
    shield([&] { engine_->PJE_SetEvaluateEndTime(ms); });
}
int CQJ_EvaluatingEngine::GetEvaluateEndTime() {
    return shield([&] { return engine_->PJE_GetEvaluateEndTime(); }, -1);
}

float CQJ_EvaluatingEngine::CombineScore(float a, float b, int c) {
    switch (combineMode_) {
        case 0:
            // Two negative scores would multiply to a positive number and pass as a good result; a
            // single one would give NaN. For valid scores, 80 and 45 combine to 60.
            if (a < 0 || b < 0)
                return 0.0f;
            return std::sqrt(static_cast<float>(a * b));
        case 1: {
            // A negative score counts as absent and the other stands alone, whatever the weight.
            // If both are negative, `b` comes back still negative.
            if (a < 0)
                return b;
            if (b < 0)
                return a;
            // Dividing by 100.0 avoids integer division, which would turn 25 into 0. With 80, 60
            // and 25 the result is 80 × 0.75 + 60 × 0.25 = 75. The percent is not clamped, so it
            // should lie within 0 to 100.
            const float w = static_cast<float>(c / 100.0);
            return a * (1 - w) + b * w;
        }
        // This mode and the next return the score untouched, a negative one included.
        case 2: return a;
        case 3: return b;
        default: return 0.0f;
    }
}

extern "C" __attribute__((visibility("default"))) IGrade* CreateGradeObject() {
    try {
        // The caller owns the result and ends it with Release. Should the constructor throw, new
        // gives the memory back itself.
        return new CQJ_EvaluatingEngine();
    } catch (...) {
        return nullptr;  // no memory, or the engine could not be made
    }
}
