/*
 * Builds sung test audio by moving spoken syllables onto the pitch and length of a song's notes.
 * Sing takes each note through SpeakSyllable, which returns trimmed speech with its measured
 * pitch, and MoveOntoNote, which re-spaces and repeats single pitch periods; the results are mixed
 * into one buffer, scaled and resampled. ToParam turns the same song into the recogniser's
 * parameters, so a take and its expected words come from one source. SpeakSyllable keeps speech
 * and voice pitches in unlocked static maps, so calls must not overlap.
 */
#include "SungTake.h"

#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>

#include "Corpus.h"
#include "Synth.h"

namespace lyrictake {
namespace {

constexpr int kWordsPerMinute = 150;
constexpr int kVoicePitch = 60;
constexpr const char* kReferenceSyllable = "ma";
// Hz. They bound the period search: at 22050 Hz, lags of 55 to 315 samples are tried.
constexpr double kMinF0 = 70, kMaxF0 = 400;
constexpr double kTrimLevel = 0.02;  // of the peak: quieter ends are cut
constexpr double kPeak = 12000;      // sample units of the loudest sample of a take
constexpr float kVoicedLevel = 0.05f;
constexpr double kVoicedCorrelation = 0.7;

// Fills the whole field: longer text is cut to kWordTextChars - 1 bytes, so a terminating zero
// remains. The destination must hold kWordTextChars bytes.
void copyText(char* dst, const std::string& s) {
    std::memset(dst, 0, lyrisco::kWordTextChars);
    std::strncpy(dst, s.c_str(), lyrisco::kWordTextChars - 1);
}

// The strongest period of the loudest stretch of the syllable.
double levelPitch(const std::vector<float>& x, int rate) {
    // A tenth of a second, which holds seven periods even at kMinF0. Input shorter than two such
    // windows gives 0, meaning no pitch.
    const int span = rate / 10;
    if (int(x.size()) < 2 * span)
        return 0;
    size_t loudest = 0;
    double best = -1;
    // Windows overlap by three quarters, so the loudest stretch is not missed between two of them.
    for (size_t i = 0; i + size_t(span) < x.size(); i += size_t(span / 4)) {
        double e = 0;
        for (int j = 0; j < span; ++j)
            e += double(x[i + size_t(j)]) * x[i + size_t(j)];
        if (e > best) {
            best = e;
            loudest = i;
        }
    }
    int bestLag = 0;
    double bestR = -1;
    for (int lag = int(rate / kMaxF0); lag <= int(rate / kMinF0); ++lag) {
        double num = 0, a = 0, b = 0;
        // A longer lag leaves fewer pairs inside the window. Dividing by the energy of both halves
        // below makes the lags comparable, and the small constant keeps a silent window from
        // dividing by zero.
        for (int j = 0; j + lag < span && loudest + size_t(j + lag) < x.size(); ++j) {
            const double u = x[loudest + size_t(j)], v = x[loudest + size_t(j + lag)];
            num += u * v;
            a += u * u;
            b += v * v;
        }
        const double r = num / std::sqrt(a * b + 1e-9);
        // On equal scores the shorter lag stays, which favours the period itself over its
        // multiples.
        if (r > bestR) {
            bestR = r;
            bestLag = lag;
        }
    }
    // The lag is a whole number of samples, so the pitch comes in steps: at 22050 Hz, lag 184
    // gives 119.8 Hz and lag 185 gives 119.2 Hz.
    return bestLag ? double(rate) / bestLag : 0;
}

// Pitch marks every period, each on the nearest strong peak.
std::vector<int> pitchMarks(const std::vector<float>& x, int period) {
    std::vector<int> marks;
    if (x.empty() || period <= 0)
        return marks;
    const int n = int(x.size());
    // The walk starts from the sample of largest magnitude and goes outwards both ways, so each
    // mark is found relative to a neighbour already placed.
    int start =
        int(std::max_element(x.begin(), x.end(), [](float a, float b) { return std::fabs(a) < std::fabs(b); }) -
            x.begin());
    auto refine = [&](int m) {
        if (m < 0 || m >= n)
            return m;  // past the signal: the caller stops there
        // A mark may move by a fifth of a period: with a period of 184 that is 36 samples, so
        // neighbours lie 148 to 220 apart and cannot change order.
        const int r = period / 5;
        int best = m;
        for (int i = std::max(0, m - r); i <= std::min(n - 1, m + r); ++i)
            if (std::fabs(x[size_t(i)]) > std::fabs(x[size_t(best)]))
                best = i;
        return best;
    };
    std::vector<int> back;
    for (int m = start; m >= 0; m = refine(m - period)) {
        back.push_back(m);
        if (m - period < 0)
            break;
    }
    // The backward walk collected marks from right to left; MoveOntoNote searches them by
    // bisection and needs them ascending. The start is already among them, so the forward walk
    // begins one period later.
    marks.assign(back.rbegin(), back.rend());
    for (int m = refine(start + period); m < n; m = refine(m + period)) {
        if (m <= marks.back())
            m = marks.back() + period;
        if (m >= n)
            break;
        marks.push_back(m);
    }
    return marks;
}

}  // namespace

// Note 69 is 440 Hz and twelve semitones double it, so 57 gives 220 Hz. Fractions are valid, which
// transposition and per-note offsets rely on.
double MidiToHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12); }

LyricEvalParam ToParam(const Song& song, bool use8k) {
    LyricEvalParam p;
    p.param1 = 0;
    p.param2 = 2;
    p.param3 = 0;
    p.use8k = use8k ? 1 : 0;
    p.param5 = 0;
    for (const auto& sentence : song) {
        for (size_t i = 0; i < sentence.size(); ++i) {
            const SongNote& n = sentence[i];
            LyricWordItem w;
            copyText(w.text, n.syllable);
            copyText(w.pinyin, n.syllable);
            w.evaluate = 1;
            w.skip = 0;
            // The one-word test must come first, since such a word is also the first and the last
            // of its sentence. Three words give first, inner, last; two give first, last.
            w.position = sentence.size() == 1       ? lyrisco::kOnlyWord
                         : i == 0                   ? lyrisco::kFirstWord
                         : i + 1 == sentence.size() ? lyrisco::kLastWord
                                                    : lyrisco::kInnerWord;
            w.phraseMark = w.position;
            LyricNoteItem note;
            // Clears the fields that are not assigned below.
            std::memset(&note, 0, sizeof note);
            note.start = n.start;
            note.end = n.end;
            note.note = n.midi;
            note.evaluate = 1;
            w.notes.push_back(note);
            p.words.push_back(w);
        }
    }
    return p;
}

bool SpeakSyllable(const std::string& syllable, bool male, int voice, Syllable& out) {
    // The synthesiser's output drifts a little from call to call (its state
    // carries over): each syllable is spoken once per process, so that a take
    // sung twice is the same take.
    static std::map<std::tuple<std::string, bool, int>, Syllable> spoken;
    const auto said = std::make_tuple(syllable, male, voice);
    auto known = spoken.find(said);
    if (known != spoken.end()) {
        out = known->second;
        return true;
    }
    amtrain::Speaker& speaker = amtrain::Speaker::instance();
    if (!speaker.ok())
        return false;
    const std::vector<std::string>& voices = amtrain::voices(male);
    // A level voice: no intonation, the first (level) tone.
    espeak_SetParameter(espeakRANGE, 0, 0);
    amtrain::Speech speech;
    // The appended digit selects the tone. The voice index wraps around the list, so with three
    // voices index 4 picks the second.
    const bool ok =
        speaker.speak(syllable + "1", voices[size_t(voice) % voices.size()], kWordsPerMinute, kVoicePitch, speech);
    // Restored before the result is checked, so a failed call does not leave later speech flat.
    espeak_SetParameter(espeakRANGE, 50, 0);
    if (!ok)
        return false;
    float peak = 0;
    for (float v : speech.samples)
        peak = std::max(peak, std::fabs(v));
    if (peak <= 0)
        return false;
    size_t first = 0, last = speech.samples.size();
    // The threshold is relative to the peak: with a peak of 0.5, samples under 0.01 are cut from
    // both ends. The peak itself passes, so something is left.
    while (first < last && std::fabs(speech.samples[first]) < kTrimLevel * peak)
        ++first;
    while (last > first && std::fabs(speech.samples[last - 1]) < kTrimLevel * peak)
        --last;
    out.samples.assign(speech.samples.begin() + long(first), speech.samples.begin() + long(last));
    out.rate = speech.rate;
    // The voice speaks every syllable on one pitch: measured once, on its
    // open vowel, where no consonant or formant can mislead the measure.
    static std::map<std::pair<bool, int>, double> voicePitch;
    auto key = std::make_pair(male, voice);
    auto it = voicePitch.find(key);
    if (it == voicePitch.end()) {
        if (syllable == kReferenceSyllable) {
            it = voicePitch.emplace(key, levelPitch(out.samples, out.rate)).first;
        } else {
            Syllable reference;
            // Recurses one level at most, because the reference syllable takes the branch above.
            // That call enters the voice's pitch into the map before it returns true, so the
            // second lookup finds it.
            if (!SpeakSyllable(kReferenceSyllable, male, voice, reference))
                return false;
            it = voicePitch.find(key);
        }
    }
    out.f0 = it->second;
    if (out.f0 <= 0)
        return false;
    // Stored only once the pitch is known, so each cached syllable has a positive f0. On failure,
    // out may already hold samples and must not be used.
    spoken.emplace(said, out);
    return true;
}

// Whether the syllable is voiced around `p`: strongly periodic at its pitch,
// and not quiet.
bool voicedAt(const Syllable& s, int t0, int p, float peak) {
    // Compares two periods around p with the same stretch one period later. Points less than one
    // period from the start or two from the end lack the samples and count as unvoiced.
    const int from = p - t0, to = p + t0;
    if (from < 0 || to + t0 > int(s.samples.size()))
        return false;
    double num = 0, a = 0, b = 0, e = 0;
    for (int i = from; i < to; ++i) {
        const double u = s.samples[size_t(i)], v = s.samples[size_t(i + t0)];
        num += u * v;
        a += u * u;
        b += v * v;
        e = std::max(e, std::fabs(u));
    }
    return e > kVoicedLevel * peak && num / std::sqrt(a * b + 1e-9) > kVoicedCorrelation;
}

// Pitch-synchronous overlap-add: windowed grains two periods long are copied at their original
// speed, so the spacing of the grains sets the pitch while the timbre largely stays. Needs a
// positive s.f0, hz and seconds.
std::vector<float> MoveOntoNote(const Syllable& s, double hz, double seconds, std::vector<bool>* voiced) {
    const int n = int(seconds * s.rate);
    std::vector<float> out(size_t(std::max(n, 0)), 0.0f);
    const int t0 = int(std::lround(s.rate / s.f0));
    if (voiced) {
        float peak = 0;
        for (float v : s.samples)
            peak = std::max(peak, std::fabs(v));
        voiced->assign(size_t(std::max(0, int(seconds * 1000))), false);
        // Each millisecond maps to the same fraction of the source: millisecond 500 of a
        // one-second note looks at the middle of the syllable, however short it was.
        for (size_t ms = 0; ms < voiced->size(); ++ms)
            (*voiced)[ms] = voicedAt(s, t0, int(double(ms) / 1000 / seconds * double(s.samples.size())), peak);
    }
    const std::vector<int> marks = pitchMarks(s.samples, t0);
    if (marks.empty() || n <= 0)
        return out;
    const double t1 = s.rate / hz;
    // Source samples per output sample: below 1 the syllable is lengthened and marks are reused,
    // above 1 marks are skipped.
    const double stretch = double(s.samples.size()) / n;
    // A Hann window over one period each side of a mark; it is 1 at the mark and nearly 0 at the
    // ends, so overlapping grains blend without steps.
    std::vector<float> grain(size_t(2 * t0 + 1));
    for (int i = 0; i <= 2 * t0; ++i)
        grain[size_t(i)] = float(0.5 - 0.5 * std::cos(2 * M_PI * (i + 1) / (2 * t0 + 2)));
    // With t0 = 184, t1 = 100 and stretch 0.25, the source moves 25 samples per grain, so each
    // mark serves about seven grains. The position keeps its fraction, so rounding to a centre
    // does not add up to a pitch error.
    for (double at = 0; at < n; at += t1) {
        const double src = at * stretch;
        auto it = std::lower_bound(marks.begin(), marks.end(), int(src));
        int m = it == marks.end() ? marks.back() : *it;
        // Takes the nearer neighbour: between marks 184 and 368, position 250 picks 184.
        if (it != marks.begin() && it != marks.end() && src - *(it - 1) < *it - src)
            m = *(it - 1);
        const int centre = int(at);
        for (int k = -t0; k <= t0; ++k) {
            const int from = m + k, to = centre + k;
            if (from < 0 || from >= int(s.samples.size()) || to < 0 || to >= n)
                continue;
            out[size_t(to)] += s.samples[size_t(from)] * grain[size_t(k + t0)];
        }
    }
    // Short fades, so that a note starts and ends without a click.
    const int fade = std::min(n / 4, s.rate / 200);
    for (int i = 0; i < fade; ++i) {
        out[size_t(i)] *= float(i) / fade;
        out[size_t(n - 1 - i)] *= float(i) / fade;
    }
    return out;
}

std::vector<int16_t> Sing(const Song& song, const TakeOptions& o, int rate, std::vector<float>* truth) {
    std::vector<SongNote> notes;
    for (const auto& sentence : song)
        notes.insert(notes.end(), sentence.begin(), sentence.end());
    if (notes.empty())
        return {};
    // Gender and voice are fixed within a take, so the syllable alone is a sufficient key.
    std::map<std::string, Syllable> spoken;
    int sourceRate = 0;
    std::vector<float> take;
    for (size_t i = 0; i < notes.size(); ++i) {
        const SongNote& note = notes[i];
        const std::string syllable = i < o.sung.size() ? o.sung[i] : note.syllable;
        auto it = spoken.find(syllable);
        if (it == spoken.end()) {
            Syllable s;
            if (!SpeakSyllable(syllable, o.male, o.voice, s))
                return {};
            it = spoken.emplace(syllable, std::move(s)).first;
        }
        const Syllable& s = it->second;
        sourceRate = s.rate;
        const double offset = i < o.pitchOffsets.size() ? o.pitchOffsets[i] : 0.0;
        const double midi = note.midi + o.transpose + offset;
        std::vector<bool> voiced;
        const std::vector<float> sung = MoveOntoNote(s, MidiToHz(midi), note.end - note.start, &voiced);
        const double shift = i < o.timeShifts.size() ? o.timeShifts[i] : 0.0;
        // A note pushed before time 0 is moved to 0 at full length, not cut: start 0.2 with delay
        // -0.5 begins at 0.
        const double begin = std::max(0.0, note.start + o.delay + shift);
        const size_t at = size_t(begin * s.rate);
        if (truth) {
            const size_t first = size_t(std::lround(begin * 1000));
            // Leaves room for the edge marks after the note's end. The vector only grows and is
            // not cleared here, so pass it empty.
            if (truth->size() < first + voiced.size() + kEdgeMs)
                truth->resize(first + voiced.size() + kEdgeMs, 0.0f);
            for (size_t ms = 0; ms < voiced.size(); ++ms)
                (*truth)[first + ms] = voiced[ms] ? float(midi) : 0.0f;
            // Written after the pitches so that -1 wins at both ends. A note from 500 to 1500 ms
            // marks 470 to 529 and 1470 to 1529; one of 60 ms or less is marked throughout.
            for (size_t edge : {first, first + voiced.size()})
                for (long e = -kEdgeMs; e < kEdgeMs; ++e)
                    if (long(edge) + e >= 0)
                        (*truth)[size_t(long(edge) + e)] = -1.0f;
        }
        if (take.size() < at + sung.size())
            take.resize(at + sung.size(), 0.0f);
        // Added, not assigned, so notes that overlap through time shifts sound together.
        for (size_t k = 0; k < sung.size(); ++k)
            take[at + k] += sung[k];
    }
    take.resize(take.size() + size_t(o.tail * sourceRate), 0.0f);
    float peak = 0;
    for (float v : take)
        peak = std::max(peak, std::fabs(v));
    // One gain for the whole take keeps the notes' relative loudness. It comes before the noise,
    // whose level is given in final sample units; a silent take is left as it is.
    if (peak > 0)
        for (float& v : take)
            v = float(v * kPeak / peak);
    return amtrain::toPcm16(amtrain::resample(take, sourceRate, rate), o.noise, o.seed);
}

}  // namespace lyrictake
