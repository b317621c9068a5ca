#include "SingScore.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lyrisco {
namespace {

constexpr double kVoicedMin = 0.0001;
constexpr float kMinVoicedShare = 0.3f;
constexpr int kSeedOffsets = 200;  // on either side of the first guess
constexpr double kOffsetStep = 0.05;
constexpr double kMaxFrameCost = 2.0;
constexpr double kOctave = 12.0;
constexpr double kSnapDistance = 0.2;
constexpr double kClosestShare = 0.4;
constexpr double kStrayDistance = 1.0;
constexpr double kMaxDeviation = 4.0;
constexpr int kRhythmShifts = 100;  // frames on either side
constexpr double kLogZero = -1e10;
constexpr double kLogSmall = -5e9;

// The run's frames inside the track.
void clampRun(const PitchTrack& t, int& a, int& b) {
    a = std::clamp(a, 0, t.length);
    b = std::clamp(b, a, t.length);
}

// The longest voiced run inside [a, b); a later run wins a tie; none gives
// the empty run at b.
void longestRun(const PitchTrack& t, int a, int b, int& outStart, int& outEnd) {
    if (a >= b) {
        outStart = a;
        outEnd = b;
        return;
    }
    int bestStart = b, bestLen = 0;
    int lo = std::max(a, 0), hi = std::min(b, t.length);
    for (int i = lo; i < hi;) {
        if (t.values[i] == 0) {
            ++i;
            continue;
        }
        int j = i;
        while (j < hi && t.values[j] != 0)
            ++j;
        if (j - i >= bestLen) {
            bestLen = j - i;
            bestStart = i;
        }
        i = j;
    }
    outStart = bestStart;
    outEnd = bestStart + bestLen;
    if (bestLen == 0)
        outStart = outEnd = b;
}

}  // namespace

std::vector<const LyricNoteItem*> NotesOf(WordRange words) {
    std::vector<const LyricNoteItem*> notes;
    for (const ResourceItem* w = words.begin; w != words.end; ++w)
        for (const LyricNoteItem& n : w->notes)
            notes.push_back(&n);
    return notes;
}

int NoteFrames(const LyricNoteItem& n) { return int(n.end * 100) - int(n.start * 100); }

void CSingScore::FindVoicedRuns(const PitchTrack& track, std::vector<NoteSpan>& spans, WordRange words) {
    if (words.size() == 0 || words.begin->notes.empty())
        return;
    const int base = int(words.begin->notes.front().start * 100);
    for (const LyricNoteItem* n : NotesOf(words)) {
        NoteSpan s;
        const int a = int(n->start * 100) - base, b = int(n->end * 100) - base;
        if (a < b)
            longestRun(track, a, b, s.runStart, s.runEnd);
        spans.push_back(s);
    }
}

void CSingScore::TrimToVoicedRuns(const PitchTrack& track, std::vector<NoteSpan>& spans) {
    for (NoteSpan& s : spans)
        longestRun(track, s.runStart, s.runEnd, s.runStart, s.runEnd);
}

bool CSingScore::FindKeyOffset(OffsetMap& candidates, OffsetMap& costs, const PitchTrack& track, double& best,
                               WordRange words, const std::vector<NoteSpan>& spans) {
    const std::vector<const LyricNoteItem*> notes = NotesOf(words);
    const size_t count = std::min(notes.size(), spans.size());
    if (candidates.empty()) {
        double refSum = 0, refLen = 0;
        for (size_t k = 0; k < notes.size(); ++k) {
            refSum += double(notes[k]->note) * NoteFrames(*notes[k]);
            refLen += NoteFrames(*notes[k]);
        }
        double sungSum = 0;
        int sung = 0;
        if (count > 0) {
            int a = spans.front().runStart, b = spans[count - 1].runEnd;
            clampRun(track, a, b);
            for (int i = a; i < b; ++i)
                if (track.values[i] > kVoicedMin) {
                    sungSum += track.values[i];
                    ++sung;
                }
        }
        if (refLen <= 0 || sung == 0 || float(sung / refLen) < kMinVoicedShare)
            return false;
        const double d = refSum / refLen - sungSum / sung;
        for (int j = -kSeedOffsets; j < kSeedOffsets; ++j)
            candidates.emplace(d + j * kOffsetStep, 0.0);
    }
    for (const auto& cand : candidates) {
        const double c = cand.first;
        double total = 0;
        int used = 0;
        for (size_t k = 0; k < count; ++k) {
            int a = spans[k].runStart, b = spans[k].runEnd;
            clampRun(track, a, b);
            if (a >= b)
                continue;
            double sum = 0;
            for (int i = a; i < b; ++i)
                sum += std::min(std::fabs(track.values[i] + c - notes[k]->note), kMaxFrameCost);
            total += sum / (b - a);
            ++used;
        }
        costs[c] = used ? total / used : 0.0;
    }
    double bestSum = 10000;
    for (const auto& cand : candidates) {
        const double sum = cand.second + costs[cand.first];
        if (sum < bestSum) {
            bestSum = sum;
            best = cand.first;
        }
    }
    return true;
}

bool CSingScore::CorrectOctaves(const PitchTrack& track, WordRange words, double offset,
                                const std::vector<NoteSpan>& spans) {
    const std::vector<const LyricNoteItem*> notes = NotesOf(words);
    for (size_t k = 0; k < std::min(notes.size(), spans.size()); ++k) {
        int a = spans[k].runStart, b = spans[k].runEnd;
        clampRun(track, a, b);
        if (a >= b)
            continue;
        const double p = notes[k]->note;
        double s0 = 0, sDown = 0, sUp = 0;
        for (int i = a; i < b; ++i) {
            const double v = track.values[i] + offset;
            s0 += std::fabs(v - p);
            sDown += std::fabs(v - kOctave - p);
            sUp += std::fabs(v + kOctave - p);
        }
        double shift = 0;
        if (s0 > sUp && sDown > sUp)
            shift = kOctave;
        else if (s0 > sDown && sDown < sUp)
            shift = -kOctave;
        if (shift != 0)
            for (int i = a; i < b; ++i)
                track.values[i] = float(track.values[i] + shift);
    }
    return true;
}

bool CSingScore::SnapToNotes(const PitchTrack& track, double& offset, WordRange words,
                             const std::vector<NoteSpan>& spans) {
    const std::vector<const LyricNoteItem*> notes = NotesOf(words);
    for (size_t k = 0; k < std::min(notes.size(), spans.size()); ++k) {
        int a = spans[k].runStart, b = spans[k].runEnd;
        clampRun(track, a, b);
        const double p = notes[k]->note;
        for (int i = a; i < b; ++i) {
            const double x = track.values[i] + offset;
            track.values[i] = float(std::fabs(x - p) < kSnapDistance ? p : x);
        }
    }
    offset = 0;
    return true;
}

bool CSingScore::RemoveBadPoint(const PitchTrack& track, WordRange words, const std::vector<NoteSpan>& spans,
                                double offset) {
    const std::vector<const LyricNoteItem*> notes = NotesOf(words);
    float sorted[kMaxRunFrames];
    for (size_t k = 0; k < std::min(notes.size(), spans.size()); ++k) {
        int a = spans[k].runStart, b = spans[k].runEnd;
        clampRun(track, a, b);
        const int n = b - a;
        if (n <= 1)
            continue;
        if (n > kMaxRunFrames)
            return false;
        const double p = notes[k]->note;
        auto distance = [&](float v) { return std::fabs(offset + v - p); };
        std::copy(track.values + a, track.values + b, sorted);
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j)
                if (distance(sorted[j]) < distance(sorted[i]))
                    std::swap(sorted[i], sorted[j]);
        const int m = int(std::min(double(n), kClosestShare * n + 1));
        double sum = 0;
        for (int i = 0; i < m; ++i)
            sum += sorted[i];
        const double o = sum / m;
        int taken = m;
        for (int i = m; i < n && std::fabs(offset + sorted[i] - o) < kStrayDistance; ++i) {
            sum += sorted[i];
            ++taken;
        }
        const float mean = float(sum / taken);
        for (int i = a; i < b; ++i)
            if (std::fabs(offset + track.values[i] - o) >= kStrayDistance)
                track.values[i] = mean;
        for (int i = a + 1; i <= b - 2; ++i)
            track.values[i] = (track.values[i - 1] + track.values[i] + track.values[i + 1]) / 3;
        for (int i = a + 1; i <= b - 1; ++i)
            track.values[i] = (track.values[i - 1] + track.values[i]) / 2;
    }
    return true;
}

bool CSingScore::PitchDeviation(const PitchTrack& track, double& mean, std::vector<float>& perNote,
                                WordRange words, const std::vector<NoteSpan>& spans, double weight) {
    const std::vector<const LyricNoteItem*> notes = NotesOf(words);
    perNote.clear();
    double weighted = 0, total = 0;
    for (size_t k = 0; k < notes.size(); ++k) {
        NoteSpan s = k < spans.size() ? spans[k] : NoteSpan();
        int a = s.runStart, b = s.runEnd;
        clampRun(track, a, b);
        const double p = notes[k]->note;
        float D = float(kMaxDeviation);
        if (a < b) {
            float sum = 0;
            for (int i = a; i < b; ++i)
                sum += float(std::min(std::fabs(track.values[i] - p), kMaxDeviation));
            D = sum / float(b - a);
        }
        const int L = NoteFrames(*notes[k]);
        if (L > 0 && s.spanEnd - s.spanStart < L) {
            D = float(D + weight * (1.0 - double(b - a) / L) * kMaxDeviation);
            D = std::min(D, float(kMaxDeviation));
        }
        perNote.push_back(D);
        weighted += double(L) * D;
        total += L;
    }
    mean = total > 0 ? weighted / total : kMaxDeviation;
    return true;
}

double CSingScore::RhythmScore(const std::vector<SungSpan>& sung, WordRange words) {
    const size_t n = std::min(sung.size(), words.size());
    if (n == 0)
        return 0;
    std::vector<int> refStart(n), refEnd(n);
    double refMean = 0, sungMean = 0;
    for (size_t j = 0; j < n; ++j) {
        const ResourceItem& w = words.begin[j];
        refStart[j] = int(w.notes.front().start * 100 + 0.0001);
        refEnd[j] = int(w.notes.back().end * 100 + 0.0001);
        refMean += refStart[j];
        sungMean += sung[j].start;
    }
    const double offset = (refMean - sungMean) / double(n);
    const double E = sung[n - 1].end;
    const double limit = std::max(0.0, E + offset);
    double best = 0;
    for (int s = -kRhythmShifts; s < kRhythmShifts; ++s) {
        double score = 0;
        for (size_t j = 0; j < n; ++j) {
            const int st = int(std::min(std::max(0.0, sung[j].start + offset + s), limit));
            const int en = int(std::min(std::max(0.0, sung[j].end + offset + s), limit));
            const int length = refEnd[j] - refStart[j];
            if (length <= 0)
                continue;  // a word without length has nothing to overlap
            const int overlap = std::max(0, std::min(en, refEnd[j]) - std::max(st, refStart[j]));
            score += double(overlap) / length;
        }
        best = std::max(best, score / double(n));
    }
    const double r = 100 * best;
    return std::isfinite(r) ? r : 0.0;
}

double CSingScore::LogAdd(double a, double b) {
    const double x = std::max(a, b), y = std::min(a, b);
    if (y - x < -std::log(1e10))
        return x < kLogSmall ? kLogZero : x;
    return x + std::log(1 + std::exp(y - x));
}

}  // namespace lyrisco
