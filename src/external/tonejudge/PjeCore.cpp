// The engine: aubio tracks the pitch, each frame on a note scores by its
// distance from the note, and a sentence scores the mean of its frames.
#include "tonejudge/PjeCore.h"

#include <aubio/aubio.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// The pitch trackers by algorithm number; an unknown number takes the first.
constexpr const char* kAlgorithms[] = {"yinfast", "yin", "yinfft"};
// The position in the array is the algorithm number callers pass to PJE_frTrackPitch, so
// reordering the names changes which tracker they get.
constexpr int kAlgorithmCount = sizeof kAlgorithms / sizeof kAlgorithms[0];
// Samples come on the scale of signed 8-bit values.
constexpr float kSampleScale = 1.0f / 128.0f;
// The smallest tracker window: the frame's samples, rounded up to a power of
// two of at least this.
constexpr unsigned kMinWindow = 512;
constexpr int kMedianFrames = 3;  // PJE_frTrackPitchPostProcess takes the median of three
// Tolerances by difficulty: easy, normal, hard.
constexpr double kDifficultyScale[] = {1.5, 1.0, 0.67};
constexpr int kDefaultDifficulty = 1;
// The trackers listen this far below the singing level, so that a soft
// start of a note still has a pitch.
constexpr smpl_t kSilenceMarginDb = 20;
constexpr double kFullScore = 100.0;

// Gives the unit the song's notes use, so the two can be subtracted directly: 220 Hz is one octave
// under 440 Hz and becomes 57.
float semitonesOf(float hz) { return 69.0f + 12.0f * std::log2(hz / 440.0f); }

struct PitchDeleter {
    void operator()(aubio_pitch_t* p) const { del_aubio_pitch(p); }
};
struct VecDeleter {
    void operator()(fvec_t* v) const { del_fvec(v); }
};

// Silent frames on a note raise noteFrames but add nothing to scoreSum, so they pull the mean
// down: three frames at 100 and one silent give 75.
struct SentenceGrade {
    double scoreSum = 0;
    int noteFrames = 0;
    int sungFrames = 0;
    double mean() const { return noteFrames ? scoreSum / noteFrames : 0.0; }
};

}  // namespace

struct CPjeCore::Impl {
    TSongEvalPara para{};
    // True only between a successful PJE_Init and a failure to make the trackers; while false,
    // PJE_frTrackPitch returns 0.
    bool ready = false;
    int rate = 0;
    std::unique_ptr<aubio_pitch_t, PitchDeleter> trackers[kAlgorithmCount];
    std::unique_ptr<fvec_t, VecDeleter> in, out;

    std::vector<tonejudge::Sentence> sentences;
    std::vector<tonejudge::Note> notes;
    std::vector<SentenceGrade> grades;

    // The newest pitch is at the end, and only the last recentCount entries count.
    float recent[kMedianFrames] = {};
    int recentCount = 0;
    int current = -1;   // the sentence of the last graded frame
    int switched = -1;  // the current sentence at the last switch
    double finishedSum = 0;
    int finished = 0;
    // The shift in use, added to every song note when grading. It starts from para.halfTones,
    // which stays unchanged so that a reset can return to it.
    float halfTones = 0;

    int autoTone = 0, difficulty = kDefaultDifficulty, validateOutline = 0, sqrtX10 = 0, combo = 0;
    int autoToneMs = 0, evaluateStart = 0, evaluateEnd = 0;

    bool makeTrackers(int sampleRate) {
        const unsigned hop = static_cast<unsigned>(para.frameSamples);
        unsigned window = kMinWindow;
        // Doubles until a frame fits: 320 samples keep 512, 640 need 1024.
        while (window < hop)
            window *= 2;
        rate = sampleRate;
        in.reset(new_fvec(hop));
        out.reset(new_fvec(1));
        if (!in || !out)
            return false;
        for (int i = 0; i < kAlgorithmCount; ++i) {
            trackers[i].reset(new_aubio_pitch(kAlgorithms[i], window, hop, static_cast<unsigned>(sampleRate)));
            if (!trackers[i])
                return false;
            aubio_pitch_set_unit(trackers[i].get(), "Hz");
            // voiceLevelDb is a positive number of decibels below full scale: 40 gives a silence
            // limit of -60 dB.
            aubio_pitch_set_silence(trackers[i].get(), -static_cast<smpl_t>(para.voiceLevelDb) - kSilenceMarginDb);
        }
        return true;
    }

    // Must run whenever the sentences change, because grades is indexed by sentence number and has
    // to match their count. The settings and the half-tone shift are left alone.
    void resetGrading() {
        grades.assign(sentences.size(), SentenceGrade{});
        recentCount = 0;
        current = switched = -1;
        finishedSum = 0;
        finished = 0;
    }

    // The sentence a frame at `t` belongs to.
    int sentenceAt(int t) const {
        // With this test passed, at least one sentence starts at or before t, so the index
        // returned below cannot be negative.
        if (sentences.empty() || t < sentences.front().startMs || t >= sentences.back().endMs)
            return -1;
        // Finds the first sentence starting after t and steps one back, which needs the starts in
        // order, as readLyricStruct ensures. A gap belongs to the sentence before it: with
        // 1000-2000 and 2500-5000, t = 2200 gives 0.
        auto it = std::upper_bound(sentences.begin(), sentences.end(), t,
                                   [](int v, const tonejudge::Sentence& s) { return v < s.startMs; });
        return static_cast<int>(it - sentences.begin()) - 1;
    }

    const tonejudge::Note* noteAt(int sentence, int t) const {
        if (sentence < 0)
            return nullptr;
        const auto& s = sentences[static_cast<size_t>(sentence)];
        for (int i = s.firstNote; i < s.firstNote + s.noteCount; ++i) {
            const auto& n = notes[static_cast<size_t>(i)];
            // The end is exclusive, so where two notes meet at 2000 the frame at 2000 belongs to
            // the later one.
            if (t >= n.startMs && t < n.endMs)
                return &n;
        }
        return nullptr;
    }

    double frameScore(double distance) const {
        // The setter stores any number, so the clamp here keeps the table index in range.
        const double scale = kDifficultyScale[std::clamp(difficulty, 0, 2)];
        const double full = para.fullScoreSemitones * scale, zero = para.zeroScoreSemitones * scale;
        if (distance <= full)
            return kFullScore;
        // When the zero distance is not beyond the full one there is no slope to divide by, and
        // everything past the full distance scores 0.
        if (distance >= zero || zero <= full)
            return 0.0;
        // Falls in a straight line between the two distances. With 1 and 3 semitones, a distance
        // of 2 scores 50 at normal; at easy they become 1.5 and 4.5 and it scores about 83.
        return kFullScore * (zero - distance) / (zero - full);
    }

    int level(double score) const {
        const int levels = std::max(1, para.levelCount);
        // With five levels, 59 gives 1 + 2 = 3; a full 100 gives 6, which the clamp brings back to
        // 5.
        int l = 1 + static_cast<int>(score / kFullScore * levels);
        return std::clamp(l, 1, levels);
    }
};

CPjeCore::CPjeCore() : m_p(new Impl) {}

CPjeCore::~CPjeCore() { delete m_p; }

int CPjeCore::PJE_GetFrameSampleNumber(int frameMs, int sampleRate, int& frameSamples) {
    if (frameMs <= 0 || sampleRate <= 0)
        return -1;
    // The product is taken in 64 bits to avoid overflow, and a part sample is dropped: 32 ms at
    // 22050 Hz is 705.6 and gives 705.
    frameSamples = static_cast<int>(static_cast<int64_t>(frameMs) * sampleRate / 1000);
    return 0;
}

// Returns 1 on success and 0 on refusal, unlike the calls here that return 0 for success.
int CPjeCore::PJE_Init(const TSongEvalPara* para) {
    if (!para || para->frameMs <= 0 || para->frameSamples <= 0 || para->pitchCeilingHz <= para->pitchFloorHz)
        return 0;
    Impl& e = *m_p;
    e.para = *para;
    e.para.folder[sizeof e.para.folder - 1] = '\0';
    // Cleared before the trackers are replaced, so a failed second start leaves tracking off
    // instead of running on half-made ones.
    e.ready = false;
    // The rate the frames come at is known only from their size; the
    // trackers are made again for the rate of the first frame that differs.
    if (!e.makeTrackers(static_cast<int>(static_cast<int64_t>(para->frameSamples) * 1000 / para->frameMs)))
        return 0;
    // These working copies replace what the setters stored earlier, so set them after PJE_Init if
    // they should differ from para. The difficulty is not touched here.
    e.halfTones = para->halfTones;
    e.autoTone = para->autoTone;
    e.autoToneMs = para->autoToneMs;
    e.resetGrading();
    e.ready = true;
    return 1;
}

// Answers 1 if the file opens and -1 if not; the notes used for grading come from
// PJE_SetLyricSentenceInfo.
int CPjeCore::PJE_ReadSongOrigFeatureFromTXT(const char* path) {
    if (!path)
        return -1;
    std::FILE* f = std::fopen(path, "rb");
    if (!f)
        return -1;
    std::fclose(f);
    return 1;
}

int CPjeCore::PJE_SetLyricSentenceInfo(LyricStruct lyric) {
    Impl& e = *m_p;
    if (!tonejudge::readLyricStruct(lyric, &e.sentences, &e.notes)) {
        // readLyricStruct leaves its outputs alone when it fails, so the previous song is dropped
        // here; otherwise it would go on being graded.
        e.sentences.clear();
        e.notes.clear();
        e.resetGrading();
        return -1;
    }
    e.resetGrading();
    return 0;
}

// Starts the grading over on the same song and also undoes the shifts made by PJE_AddHalfTone.
int CPjeCore::PJE_RealTimeEvalReset() {
    m_p->resetGrading();
    m_p->halfTones = m_p->para.halfTones;
    return 0;
}

int CPjeCore::PJE_bfDetectSingingVoice(const float* samples, int count, int) {
    if (!samples || count <= 0)
        return 0;
    double sum = 0;
    for (int i = 0; i < count; ++i) {
        const double v = samples[i] * kSampleScale;
        sum += v * v;
    }
    const double rms = std::sqrt(sum / count);
    // The test for zero comes first because the logarithm of 0 is minus infinity. A steady 12.8
    // scales to 0.1, or -20 dB, and passes a voiceLevelDb of 40.
    return rms > 0 && 20.0 * std::log10(rms) >= -m_p->para.voiceLevelDb ? 1 : 0;
}

float CPjeCore::PJE_frTrackPitch(const float* samples, int count, int sampleRate, int algorithm, int) {
    Impl& e = *m_p;
    if (!e.ready || !samples || count <= 0 || sampleRate <= 0)
        return 0.0f;
    // New trackers start without the earlier frames' samples. If they cannot be made, tracking
    // stays off until PJE_Init succeeds again.
    if (sampleRate != e.rate && !e.makeTrackers(sampleRate)) {
        e.ready = false;
        return 0.0f;
    }
    if (algorithm < 0 || algorithm >= kAlgorithmCount)
        algorithm = 0;
    // The tracker takes one frame's samples: fewer are padded with silence,
    // more keep only the latest.
    const unsigned hop = e.in->length;
    const unsigned take = std::min(hop, static_cast<unsigned>(count));
    // With a frame of 320 samples and 500 given, reading starts at sample 180.
    const float* from = samples + (static_cast<unsigned>(count) - take);
    for (unsigned i = 0; i < hop; ++i)
        e.in->data[i] = i < take ? from[i] * kSampleScale : 0.0f;
    aubio_pitch_do(e.trackers[algorithm].get(), e.in.get(), e.out.get());
    const float hz = e.out->data[0];
    // Written as a negated range so that NaN also ends up as no pitch.
    if (!(hz >= e.para.pitchFloorHz && hz <= e.para.pitchCeilingHz))
        return 0.0f;
    return semitonesOf(hz);
}

float CPjeCore::PJE_frTrackPitchPostProcess(float pitch, int) {
    Impl& e = *m_p;
    // A three-frame median of the sung frames takes out single-frame slips.
    if (pitch <= 0) {
        // Silence ends the run, so the median never mixes pitches from both sides of a pause.
        e.recentCount = 0;
        return 0.0f;
    }
    std::rotate(e.recent, e.recent + 1, e.recent + kMedianFrames);
    e.recent[kMedianFrames - 1] = pitch;
    e.recentCount = std::min(e.recentCount + 1, kMedianFrames);
    // Points at the oldest valid pitch, which makes last[recentCount - 1] the newest for any
    // count.
    const float* last = e.recent + kMedianFrames - e.recentCount;
    if (e.recentCount < kMedianFrames)
        return last[e.recentCount - 1];  // too few sung frames for a median yet
    const float a = last[0], b = last[1], c = last[2];
    // The median without sorting: for 60, 72, 61 it is max(60, min(72, 61)) = 61, and the slip to
    // 72 is gone.
    return std::max(std::min(a, b), std::min(std::max(a, b), c));
}

// flag tells how to read the outputs: 0 when no note is graded at this time (both stay -1), 2 when
// a note has no sung pitch (score 0, distance -1), 1 when both are set.
int CPjeCore::PJE_RealTimePitchEval(float pitch, int timeMs, float& distance, float& score, int& flag) {
    Impl& e = *m_p;
    distance = -1.0f;
    score = -1.0f;
    flag = 0;
    const bool inWindow = timeMs >= e.evaluateStart && (e.evaluateEnd <= 0 || timeMs <= e.evaluateEnd);
    // Updated even outside the evaluation window, so sentence switches follow the song there too.
    e.current = e.sentenceAt(timeMs);
    const tonejudge::Note* note = inWindow ? e.noteAt(e.current, timeMs) : nullptr;
    if (!note)
        return 0;
    SentenceGrade& g = e.grades[static_cast<size_t>(e.current)];
    // Counted before the silence test, so that unsung frames weigh on the mean and on the covered
    // share.
    ++g.noteFrames;
    if (pitch <= 0) {
        flag = 2;
        score = 0.0f;
        return 0;
    }
    double d = std::fabs(pitch - (note->pitch + e.halfTones));
    if (e.autoTone)
        d = std::fabs(std::remainder(d, 12.0));  // an octave up or down is in tune
    distance = static_cast<float>(d);
    score = static_cast<float>(e.frameScore(d));
    flag = 1;
    g.scoreSum += score;
    ++g.sungFrames;
    return 0;
}

float CPjeCore::PJE_RealTimeAccumulatedSentenceScore(int index) {
    Impl& e = *m_p;
    // Any negative index asks for the sentence of the last graded frame; if there is none, the
    // result is 0.
    if (index < 0)
        index = e.current;
    if (index < 0 || index >= static_cast<int>(e.grades.size()))
        return 0.0f;
    return static_cast<float>(e.grades[static_cast<size_t>(index)].mean());
}

// Reports the sentence just left, so it is meant to follow PJE_RealTimePitchEval, which moves
// current. The outputs are written only when it returns 1.
int CPjeCore::PJE_OnSwitchSentence(float& score, float& covered, int& level) {
    Impl& e = *m_p;
    if (e.current == e.switched)
        return 0;
    const int left = e.switched;
    // Recorded before the early return below, so entering the first sentence is noted without a
    // result. Passing the end of the last one makes current -1 and finishes that sentence.
    e.switched = e.current;
    if (left < 0 || left >= static_cast<int>(e.grades.size()))
        return 0;
    const SentenceGrade& g = e.grades[static_cast<size_t>(left)];
    double s = g.mean();
    level = e.level(s);
    covered = g.noteFrames ? static_cast<float>(g.sungFrames) / static_cast<float>(g.noteFrames) : 0.0f;
    // Lifts middling scores and keeps 0 and 100: 64 becomes 80. The level above is taken from the
    // plain mean, while the final score sums the lifted one.
    if (e.sqrtX10)
        s = std::sqrt(s) * 10.0;
    score = static_cast<float>(s);
    e.finishedSum += s;
    ++e.finished;
    return 1;
}

int CPjeCore::PJE_GetCurSentenceIndex() { return m_p->current; }

// Each finished sentence weighs the same whatever its length, and the one being sung is not in it
// yet.
float CPjeCore::PJE_GetRealTimeFinalScore() {
    return m_p->finished ? static_cast<float>(m_p->finishedSum / m_p->finished) : 0.0f;
}

// Shifts add up over calls; a positive one raises the pitch the singer is compared with.
int CPjeCore::PJE_AddHalfTone(float halfTones) {
    m_p->halfTones += halfTones;
    return 1;
}

void CPjeCore::PJE_SetIfAutoTone(int on) { m_p->autoTone = on; }
int CPjeCore::PJE_GetIfAutoTone() { return m_p->autoTone; }
void CPjeCore::PJE_SetGameDifficulty(int level) { m_p->difficulty = level; }
int CPjeCore::PJE_GetGameDifficulty() { return m_p->difficulty; }
void CPjeCore::PJE_SetIfValidateSentenceOutline(int on) { m_p->validateOutline = on; }
void CPjeCore::PJE_SetIfSqrtX10(int on) { m_p->sqrtX10 = on; }
int CPjeCore::PJE_GetIfSqrtX10() { return m_p->sqrtX10; }
void CPjeCore::PJE_SetIfCombo(int on) { m_p->combo = on; }
int CPjeCore::PJE_GetIfCombo() { return m_p->combo; }
void CPjeCore::PJE_SetAutoToneTimeLength(int ms) { m_p->autoToneMs = ms; }
int CPjeCore::PJE_GetAutoToneTimeLength() { return m_p->autoToneMs; }
void CPjeCore::PJE_SetEvaluateStartTime(int ms) { m_p->evaluateStart = ms; }
int CPjeCore::PJE_GetEvaluateStartTime() { return m_p->evaluateStart; }
// Zero or less means no end; otherwise a frame exactly at this time is still graded.
void CPjeCore::PJE_SetEvaluateEndTime(int ms) { m_p->evaluateEnd = ms; }
int CPjeCore::PJE_GetEvaluateEndTime() { return m_p->evaluateEnd; }
