#include "OnlineScore.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "EngineLog.h"
#include "recog/HtkCommon.h"
#include "recog/InitLattice.h"

namespace lyrisco {
namespace {

constexpr const char* kSil = "sil";
constexpr const char* kFil = "fil";
constexpr const char* kSentencePos = "m_eSentencePos";
constexpr double kNoResult = -1000000.0;
constexpr double kNoOwnResult = -1e10;
constexpr double kMinUnitGop = -3.5;
constexpr double kLyricScale = 35.0;
constexpr float kStrictGop = -0.5f;
constexpr int kLongWordFrames = 200;
constexpr int kMinWordFrames = 5;
constexpr int kMaxNoteSpans = 512;
constexpr int kPitchRoom = 500;
constexpr size_t kLatticeTextBytes = 30000;
constexpr double kWeightA = 0.3, kWeightB = 0.2;

bool nonSpeech(const char* word) {
    return !std::strcmp(word, kSil) || !std::strcmp(word, kFil) || !std::strcmp(word, kSentencePos);
}

bool isFinal(const char* phone) {
    for (const std::string& f : FinalsList())
        if (f == phone)
            return true;
    return false;
}

double bestResult(const AlignedUnit& u) {
    double best = kNoResult;
    for (int r = 0; r < u.resultCount; ++r)
        best = std::max(best, double(u.results[r].score));
    return best;
}

WordRange sentenceWords(const std::vector<ResourceItem>& words, const SongTextItem& s) {
    return WordRange{words.data() + s.firstWord, words.data() + s.lastWord + 1};
}

// The per-note values of a pass, handed to the words in note order.
void distribute(const std::vector<float>& perNote, WordRange words, std::vector<WordMeasure>& measures,
                std::vector<float> WordMeasure::*field) {
    size_t k = 0;
    for (size_t w = 0; w < words.size(); ++w) {
        std::vector<float>& out = measures[w].*field;
        out.clear();
        for (size_t n = 0; n < words.begin[w].notes.size(); ++n, ++k)
            out.push_back(k < perNote.size() ? perNote[k] : 4.0f);
    }
}

// Priors halved before each sentence, restarted at a new phrase.
void agePriors(OffsetMap& candidates, bool restart) {
    if (restart)
        candidates.clear();
    for (auto& c : candidates)
        c.second /= 2;
}

void addCosts(OffsetMap& candidates, const OffsetMap& costs) {
    for (auto& c : candidates) {
        auto it = costs.find(c.first);
        if (it != costs.end())
            c.second += it->second;
    }
}

}  // namespace

const std::vector<std::string>& FinalsList() {
    static const std::vector<std::string> finals = {
        "a",    "ai",  "an",  "ang",  "ao",  "e",   "ei",  "en",   "eng", "er", "i",   "ia", "ian",
        "iang", "iao", "ie",  "ii",   "iii", "in",  "ing", "iong", "iou", "o",  "ong", "ou", "u",
        "ua",   "uai", "uan", "uang", "uei", "uen", "uo",  "v",    "van", "ve", "vn"};
    return finals;
}

bool CalLyricScore(const std::vector<AlignedUnit>& units, float& lyricScore) {
    if (units.empty())
        return false;
    double sum = 0;
    int scored = 0;
    for (const AlignedUnit& u : units) {
        if (!std::strcmp(u.phone, kSil) || !std::strcmp(u.phone, kSentencePos))
            continue;
        const int d = u.end - u.start;
        // A unit without frames or competitors has nothing to compare.
        if (d <= 0 || u.resultCount <= 0)
            continue;
        const double own = u.score / d, best = bestResult(u) / d;
        sum += std::max(own - best, kMinUnitGop);
        ++scored;
    }
    const double score = scored ? sum / scored * kLyricScale + 100 : 0.0;
    lyricScore = float(std::clamp(score, 0.0, 100.0));
    return true;
}

bool CalWordGop(const std::vector<AlignedUnit>& units, std::vector<SungWord>& sung, size_t referenceWords) {
    if (sung.size() != referenceWords)
        return false;
    size_t j = 0;
    for (size_t i = 0; i < units.size(); ++i) {
        const AlignedUnit& u = units[i];
        if (nonSpeech(u.word) || !isFinal(u.phone))
            continue;
        if (j >= sung.size()) {
            std::printf("VecLop Size Too Small ");
            return false;
        }
        const int d = u.end - u.start;
        if (d > 0) {
            double own = kNoOwnResult;
            for (int r = 0; r < u.resultCount; ++r)
                if (!std::strcmp(u.results[r].name, u.phone)) {
                    own = u.results[r].score;
                    break;
                }
            sung[j].gop = own / d - bestResult(u) / d;
        }
        while (i + 1 < units.size() && units[i + 1].word[0] == 0)
            ++i;
        ++j;
    }
    return true;
}

void MapNotesToWords(const std::vector<SungWord>& sung, std::vector<NoteSpan>& spans, WordRange words) {
    spans.clear();
    for (size_t w = 0; w < words.size(); ++w) {
        const std::vector<LyricNoteItem>& notes = words.begin[w].notes;
        if (w >= sung.size()) {
            spans.resize(spans.size() + notes.size());
            continue;
        }
        int total = 0;
        for (const LyricNoteItem& n : notes)
            total += int(n.end * 100 - n.start * 100);
        const double ratio = total > 0 ? double(sung[w].end - sung[w].start) / total : 0.0;
        const double first = notes.front().start * 100;
        for (const LyricNoteItem& n : notes) {
            NoteSpan s;
            s.runStart = int(sung[w].start + (n.start * 100 - first) * ratio);
            s.runEnd = int(sung[w].start + (n.end * 100 - first) * ratio);
            spans.push_back(s);
        }
    }
}

float CalPitchScore(const std::vector<WordMeasure>& measures, WordRange words, bool mixed) {
    bool strict = !measures.empty();
    for (const WordMeasure& m : measures)
        strict = strict && m.gop <= kStrictGop;
    double weighted = 0, total = 0;
    for (size_t w = 0; w < std::min(measures.size(), words.size()); ++w) {
        const std::vector<LyricNoteItem>& notes = words.begin[w].notes;
        const WordMeasure& m = measures[w];
        for (size_t n = 0; n < notes.size() && n < m.devA.size() && n < m.devB.size(); ++n) {
            const int L = NoteFrames(notes[n]);
            const float value = mixed && strict ? m.devA[n] : std::min(m.devB[n], m.devA[n]);
            weighted += double(value) * L;
            total += L;
        }
    }
    if (total <= 0)
        return 0.0f;
    return float(std::clamp(100 - 25 * weighted / total, 0.0, 100.0));
}

float BoostLyricScore(float v) {
    if (v >= 35 && v <= 45)
        return v * 1.8f;
    if (v > 45 && v <= 50)
        return v * 1.7f;
    if (v > 50 && v <= 55)
        return v * 1.6f;
    if (v > 55 && v <= 60)
        return v * 1.5f;
    if (v > 60 && v <= 65)
        return v * 1.4f;
    if (v > 65 && v <= 70)
        return v * 1.3f;
    if (v > 70 && v <= 80)
        return v * 1.2f;
    if (v > 80 && v <= 85)
        return v * 1.15f;
    if (v > 85 && v <= 91)
        return v * 1.1f;
    if (v > 91)
        return 99.0f;
    return v;
}

float BoostRhythm(float v) {
    if (v >= 75 && v <= 90)
        return v * 1.1f;
    if (v >= 50 && v < 75)
        return v * 1.2f;
    return v;
}

void MapFinalScores(float& pitch, float& lyric, float& rhythm) {
    pitch = std::clamp(float(pitch * 1.220126 - 22.106), 0.0f, 100.0f);
    auto compress = [](float v) { return v > 80 ? (v - 80) / 20 * 15 + 80 : v; };
    pitch = compress(pitch);
    rhythm = compress(rhythm);
    pitch = std::min(pitch, 93.0f);
    rhythm = std::min(rhythm, 93.0f);
    lyric = std::min(lyric, 93.0f);
    if (pitch < 20 && lyric > 50)
        lyric = lyric / 10;
    if (pitch < 15)
        pitch = lyric = rhythm = 0;
    lyric = BoostLyricScore(lyric);
    rhythm = BoostRhythm(rhythm);
    // The boosts can pass 100 (91 x 1.1); the scores stay within 0 ... 100.
    pitch = std::clamp(pitch, 0.0f, 100.0f);
    lyric = std::clamp(lyric, 0.0f, 100.0f);
    rhythm = std::clamp(rhythm, 0.0f, 100.0f);
}

void SentenceScorer::Reset() {
    pitchScores.clear();
    lyricScores.clear();
    rhythmScores.clear();
    m_candidatesA.clear();
    m_candidatesB.clear();
    m_units.clear();
}

int SentenceScorer::GetOnlineScore(int v, const float* pitch, int count, LyricSentScore& out, InitHmm& hmm,
                                   InitLattice& lattice, SentenceAudio& audio,
                                   const std::vector<SongTextItem>& sentences,
                                   const std::vector<ResourceItem>& words, int sampleRate) {
    const SongTextItem& s = sentences[size_t(v)];
    auto unscored = [&](int code) {
        out = LyricSentScore{-1, -1, -1};
        return code;
    };
    HtkCommon::SelectFrontEndRate(sampleRate);

    size_t textSum = 0;
    for (int i = s.firstWord; i <= s.lastWord && textSum < s.text.size(); ++i) {
        if (words[size_t(i)].evaluate != 1) {
            const uint8_t* a = nullptr;
            int n = 0;
            const int code = audio.CutSentenceAudio(s, &a, &n);
            audio.Empty();
            return unscored(code ? code : kNotScored);
        }
        textSum += words[size_t(i)].text.size();
    }

    StreamDesc stream;
    std::memset(&stream, 0, sizeof stream);
    std::snprintf(stream.name, sizeof stream.name, "%s", m_streamName.c_str());
    stream.is16k = sampleRate == 8000 ? 0 : 1;
    const uint8_t* data = nullptr;
    int length = 0;
    if (int code = audio.CutSentenceAudio(s, &data, &length)) {
        audio.Empty();
        return unscored(code);
    }
    stream.data = data;
    stream.length = length;

    auto fail = [&](int code, const char* text) {
        hmm.Reset();
        lattice.Reset();
        audio.Empty();
        LogError(text, code);
        return unscored(code);
    };
    m_latticeText.assign(kLatticeTextBytes, 0);
    int step = 0;
    try {
        step = kGrammarFailed;
        if (!lattice.LoadGram(s.grammar.c_str()))
            throw step;
        step = kLatticeTextFailed;
        lattice.SaveLattice(m_latticeText.data(), m_latticeText.size());
        step = kNetworkFailed;
        if (!hmm.LoadLattice(m_latticeText.data()))
            throw step;
        step = -kNetworkFailed;
        if (!hmm.LoadFeatureForStream(&stream))
            throw step;
    } catch (...) {
        switch (step) {
            case kGrammarFailed:
                return fail(step,
                            "位置：CLyricEvalEngine::GetOnlineScore 函数中，oInitLattice.LoadGram失败,错误码:%d");
            case kLatticeTextFailed:
                return fail(
                    step, "位置：CLyricEvalEngine::GetOnlineScore 函数中，oInitLattice.SaveLattice失败,错误码:%d");
            case kNetworkFailed:
                return fail(step,
                            "位置：CLyricEvalEngine::GetOnlineScore 函数中，oInitHmm.LoadLattice失败,错误码:%d");
            default:
                return fail(kNetworkFailed,
                            "位置：CLyricEvalEngine::GetOnlineScore "
                            "函数中，oInitHmm.LoadFeatureForStream失败,错误码:%d");
        }
    }
    audio.Empty();

    bool aligned = false;
    try {
        aligned = hmm.ForceAlign(m_units);
    } catch (const HtkCommon::htk_error&) {
        aligned = false;
    }
    if (!aligned) {
        if (!hmm.NoTokenSurvived())
            return fail(kNetworkFailed,
                        "位置：CLyricEvalEngine::GetOnlineScore 函数中，oInitHmm.ForceAlign 失败,错误码:%d");
        // No path through the sentence: sung, but nothing of it matched.
        pitchScores[v] = lyricScores[v] = rhythmScores[v] = 0;
        out = LyricSentScore{0, 0, 0};
        hmm.Reset();
        lattice.Reset();
        LogError("位置：CLyricEvalEngine::GetOnlineScore 函数中，oInitHmm.ForceAlign 失败,错误码:%d", 0);
        return 0;
    }
    bool rescored = false;
    try {
        rescored = hmm.RecAfterFA(m_units);
    } catch (const HtkCommon::htk_error&) {
        rescored = false;
    }
    if (!rescored)
        return fail(kRescoreFailed,
                    "位置：CLyricEvalEngine::GetOnlineScore 函数中，oInitHmm.RecAfterFA 失败,错误码:%d");
    float lyric = 0;
    if (!CalLyricScore(m_units, lyric))
        return fail(kRescoreFailed, "位置：CLyricEvalEngine::GetOnlineScore 函数中，CalLyricScore 失败,错误码:%d");
    // The rest works on copies of the alignment.
    hmm.Reset();
    lattice.Reset();
    const int code = ScoreAlignment(v, m_units, pitch, count, out, sentences, words);
    if (code != 0)
        return unscored(code);
    return 0;
}

int SentenceScorer::ScoreAlignment(int v, const std::vector<AlignedUnit>& units, const float* pitch, int count,
                                   LyricSentScore& out, const std::vector<SongTextItem>& sentences,
                                   const std::vector<ResourceItem>& words) {
    const SongTextItem& s = sentences[size_t(v)];
    const WordRange range = sentenceWords(words, s);
    const ResourceItem& firstWord = *range.begin;
    float lyric = 0;
    if (!CalLyricScore(units, lyric))
        return kRescoreFailed;

    count = std::max(count, 0);
    m_largestCount = std::max(m_largestCount, count);
    const size_t room = size_t(m_largestCount + kPitchRoom);
    m_pitchA.assign(room, 0.0f);
    m_pitchB.assign(room, 0.0f);
    std::copy(pitch, pitch + count, m_pitchA.begin());
    std::copy(pitch, pitch + count, m_pitchB.begin());
    const PitchTrack trackA{m_pitchA.data(), int(room)}, trackB{m_pitchB.data(), int(room)};

    std::vector<std::string> finals;
    for (size_t i = 0; i < units.size(); ++i) {
        if (!units[i].word[0] || nonSpeech(units[i].word))
            continue;
        size_t k = i;
        while (k < units.size() && !isFinal(units[k].phone))
            ++k;
        if (k == units.size())
            break;
        finals.push_back(units[k].phone);
        i = k;
    }

    bool mixed = false;
    for (size_t w = 1; w < range.size(); ++w)
        if (range.begin[w].text != range.begin[w - 1].text)
            mixed = true;

    struct RefWord {
        int start, end;
        std::string phone, word;
    };
    std::vector<RefWord> refs;
    const int f = int(firstWord.notes.front().start * 100);
    for (size_t w = 0; w < range.size(); ++w) {
        const ResourceItem& word = range.begin[w];
        RefWord r;
        r.start = int(word.notes.front().start * 100 - f);
        r.end = int(word.notes.back().end * 100 - f);
        if (r.end - r.start > kLongWordFrames)
            mixed = false;
        r.phone = w < finals.size() ? finals[w] : std::string();
        r.word = word.pinyin;
        if (r.end - r.start > m_largestCount)
            return kWordTooLong;
        refs.push_back(std::move(r));
    }
    const int lastEnd = units.back().end;
    for (RefWord& r : refs) {
        r.start = std::max(r.start, 0);
        r.end = std::min(std::max(r.end, 0), lastEnd);
        if (r.end - r.start < kMinWordFrames)
            r.end = r.start + kMinWordFrames;
    }

    std::vector<SungWord> sung;
    for (const AlignedUnit& u : units) {
        if (!u.word[0]) {
            if (!sung.empty())
                sung.back().end = u.end;
        } else if (!nonSpeech(u.word)) {
            SungWord w;
            w.start = u.start;
            w.end = u.end;
            w.name = u.word;
            sung.push_back(std::move(w));
        }
    }
    CalWordGop(units, sung, refs.size());

    const bool restart = firstWord.phraseMark == kFirstWord || firstWord.phraseMark == kOnlyWord;
    OffsetMap costs;
    double best = 0;

    // First pass: the notes placed into the recognised words.
    std::vector<NoteSpan> spans;
    MapNotesToWords(sung, spans, range);
    for (NoteSpan& n : spans) {
        n.spanStart = n.runStart;
        n.spanEnd = n.runEnd;
    }
    CSingScore::TrimToVoicedRuns(trackA, spans);
    agePriors(m_candidatesA, restart);
    CSingScore::FindKeyOffset(m_candidatesA, costs, trackA, best, range, spans);
    CSingScore::CorrectOctaves(trackA, range, best, spans);
    CSingScore::FindKeyOffset(m_candidatesA, costs, trackA, best, range, spans);
    CSingScore::CorrectOctaves(trackA, range, best, spans);
    CSingScore::FindKeyOffset(m_candidatesA, costs, trackA, best, range, spans);
    addCosts(m_candidatesA, costs);
    if (spans.size() > size_t(kMaxNoteSpans)) {
        LogError("位置：CLyricEvalEngine::GetOnlineScore 函数中，vecbegend.size() 超过pitch最大缓冲值,错误码:%d",
                 kTooManyNotes);
        return kTooManyNotes;
    }
    CSingScore::SnapToNotes(trackA, best, range, spans);
    if (!CSingScore::RemoveBadPoint(trackA, range, spans, 0)) {
        LogError("位置：CLyricEvalEngine::GetOnlineScore 函数中，CSingScore::RemoveBadPoint 失败,错误码:%d",
                 kBadPoints);
        return kBadPoints;
    }
    std::vector<WordMeasure> measures(range.size());
    std::vector<float> perNote;
    double meanDeviation = 0;
    CSingScore::PitchDeviation(trackA, meanDeviation, perNote, range, spans, kWeightA);
    distribute(perNote, range, measures, &WordMeasure::devA);

    for (size_t j = 0; j < sung.size() && j < measures.size(); ++j) {
        measures[j].sungStart = sung[j].start;
        measures[j].sungEnd = sung[j].end;
        measures[j].gop = float(sung[j].gop);
        measures[j].refStart = refs[j].start;
        measures[j].refEnd = refs[j].end;
    }

    float rhythm = 0;
    if (!sung.empty()) {
        std::vector<SungSpan> sungSpans;
        for (const SungWord& w : sung)
            sungSpans.push_back({w.start, w.end});
        rhythm = float(CSingScore::RhythmScore(sungSpans, range));
    }

    // Second pass: the voiced runs inside each note.
    agePriors(m_candidatesB, restart);
    spans.clear();
    CSingScore::FindVoicedRuns(trackB, spans, range);
    for (NoteSpan& n : spans) {
        n.spanStart = n.runStart;
        n.spanEnd = n.runEnd;
    }
    costs.clear();
    best = 0;
    CSingScore::FindKeyOffset(m_candidatesB, costs, trackB, best, range, spans);
    CSingScore::CorrectOctaves(trackB, range, best, spans);
    CSingScore::FindKeyOffset(m_candidatesB, costs, trackB, best, range, spans);
    addCosts(m_candidatesB, costs);
    CSingScore::SnapToNotes(trackB, best, range, spans);
    if (!CSingScore::RemoveBadPoint(trackB, range, spans, 0)) {
        LogError("位置：CLyricEvalEngine::GetOnlineScore 函数中，CSingScore::RemoveBadPoint 失败,错误码:%d",
                 kBadPoints);
        return kBadPoints;
    }
    CSingScore::PitchDeviation(trackB, meanDeviation, perNote, range, spans, kWeightB);
    distribute(perNote, range, measures, &WordMeasure::devB);

    float pitchScore = CalPitchScore(measures, range, mixed);

    int speech = 0, silent = 0;
    for (const AlignedUnit& u : units) {
        if (!std::strcmp(u.phone, kFil) || !std::strcmp(u.phone, kSil) || u.resultCount <= 0)
            continue;
        ++speech;
        if (!std::strcmp(u.results[0].name, kSil) || !std::strcmp(u.results[0].name, kFil))
            ++silent;
    }
    if (speech > 0)
        rhythm = rhythm * (1 - float(silent) / float(speech));

    MapFinalScores(pitchScore, lyric, rhythm);
    out = LyricSentScore{pitchScore, lyric, rhythm};
    pitchScores[v] = pitchScore;
    lyricScores[v] = lyric;
    rhythmScores[v] = rhythm;
    LogInfo("SentIndex : %d, LyricScore : %.2f, Rhythm : %.2f", v, double(lyric), double(rhythm));
    return 0;
}

}  // namespace lyrisco
