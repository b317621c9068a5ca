/*
 * Turns random syllable lists into spoken sentences with known phone boundaries. makeCorpus draws
 * the words and pauses and hands them to speakSentence, which builds the text and phone list, has
 * the synthesiser speak it, adds silence and noise, and records when each word sounds.
 * phoneWindows converts that timing into frame ranges, one for each entry of Utterance::phones.
 * One random generator runs through the whole process, so adding, dropping or reordering a draw
 * changes the sentences generated after it.
 */
#include "Corpus.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Pinyin.h"

namespace amtrain {
namespace {

constexpr int kInputRate16k = 16000;
constexpr int kInputRate8k = 8000;
constexpr int kMinWordsPerMinute = 140;
constexpr int kMaxWordsPerMinute = 200;
constexpr int kMinPitch = 30;
constexpr int kMaxPitch = 70;
constexpr int kMinSilenceMs = 100;
constexpr int kMaxSilenceMs = 300;

// Gives 0 to n - 1. n must not be 0, as the remainder is then undefined.
uint32_t pick(std::mt19937& rng, uint32_t n) { return rng() % n; }

// Synthesiser phonemes that open a syllable before its final.
bool isOnset(const std::string& name) {
    // The glides j and w count as onsets too, so a syllable opening with one can get a separate
    // time for its final.
    static const char* kOnsets[] = {"p",  "ph",  "m", "f",   "t",    "th", "n",   "l",    "k",  "kh",
                                    "X",  "x",   "h", "tS;", "tS;h", "S;", "ts.", "ts.h", "s.", "z.",
                                    "ts", "tsh", "s", "j",   "w",    ";",  "b",   "d",    "g"};
    for (const char* o : kOnsets)
        if (name == o)
            return true;
    return false;
}

}  // namespace

const std::vector<std::string>& voices(bool male) {
    static const std::vector<std::string> men = {"cmn-latn-pinyin+m1", "cmn-latn-pinyin+m2", "cmn-latn-pinyin+m3",
                                                 "cmn-latn-pinyin+m4", "cmn-latn-pinyin+m5", "cmn-latn-pinyin+m6",
                                                 "cmn-latn-pinyin+m7"};
    static const std::vector<std::string> women = {"cmn-latn-pinyin+f1", "cmn-latn-pinyin+f2",
                                                   "cmn-latn-pinyin+f3", "cmn-latn-pinyin+f4",
                                                   "cmn-latn-pinyin+f5"};
    return male ? men : women;
}

// On false, u may be partly filled and has to be discarded by the caller.
bool speakSentence(Speaker& speaker, const std::vector<std::string>& words, const std::vector<bool>& pauses,
                   bool male, std::mt19937& rng, double noise, Utterance& u) {
    u = Utterance();
    u.male = male;
    u.words = words;
    u.pauseAfter = pauses;
    u.phones.push_back("sil");
    for (size_t i = 0; i < words.size(); ++i) {
        SyllablePhones p;
        if (!syllablePhones(words[i], p))
            return false;
        u.phones.push_back(p.initial);
        u.phones.push_back(p.final);
        if (i)
            u.text += ' ';
        u.text += words[i] + std::to_string(1 + pick(rng, 4));
        // A pause after the last word is ignored, since the closing sil follows it anyway. The
        // words ni and hao with a pause between them may give the text "ni3, hao1" and the phones
        // sil n i sil h ao sil.
        if (pauses[i] && i + 1 < words.size()) {
            u.text += ',';
            u.phones.push_back("sil");
        }
    }
    u.phones.push_back("sil");
    const std::vector<std::string>& vs = voices(male);
    std::string voice = vs[pick(rng, uint32_t(vs.size()))];
    int wpm = kMinWordsPerMinute + int(pick(rng, kMaxWordsPerMinute - kMinWordsPerMinute + 1));
    int pitch = kMinPitch + int(pick(rng, kMaxPitch - kMinPitch + 1));
    Speech speech;
    // The timing below is looked up by word index, so a sentence reported with another number of
    // words cannot be used.
    if (!speaker.speak(u.text, voice, wpm, pitch, speech) || speech.words != int(words.size()))
        return false;
    // Silence before and after, as a sentence cut from a song has.
    int leadMs = kMinSilenceMs + int(pick(rng, kMaxSilenceMs - kMinSilenceMs + 1));
    int trailMs = kMinSilenceMs + int(pick(rng, kMaxSilenceMs - kMinSilenceMs + 1));
    speech.samples.insert(speech.samples.begin(), size_t(leadMs) * speech.rate / 1000, 0.0f);
    speech.samples.insert(speech.samples.end(), size_t(trailMs) * speech.rate / 1000, 0.0f);
    // The silence put in front delays every sound, so phoneme and word times move by the same
    // amount to keep matching the samples.
    for (SpokenPhoneme& ph : speech.phonemes)
        ph.ms += leadMs;
    for (int& end : speech.wordEndMs)
        end += leadMs;
    uint32_t noiseSeed = rng();
    u.pcm16k = toPcm16(resample(speech.samples, speech.rate, kInputRate16k), noise, noiseSeed);
    u.pcm8k = toPcm16(resample(speech.samples, speech.rate, kInputRate8k), noise, noiseSeed + 1);
    for (size_t w = 0; w < words.size(); ++w) {
        SyllableTiming t{words[w], -1, -1, speech.wordEndMs[w]};
        int seen = 0;
        for (const SpokenPhoneme& ph : speech.phonemes) {
            if (ph.word != int(w))
                continue;
            // finalMs stays -1 until a second phoneme sets it. The temporary -2 stops that phoneme
            // from doing so when the first one already belongs to the final.
            if (seen == 0) {
                t.startMs = ph.ms;
                if (!isOnset(ph.name))
                    t.finalMs = -2;  // the syllable starts with its final
            } else if (seen == 1 && t.finalMs == -1) {
                t.finalMs = ph.ms;
            }
            ++seen;
        }
        if (t.finalMs == -2)
            t.finalMs = -1;
        if (seen == 0)
            return false;
        u.timing.push_back(t);
    }
    return true;
}

// The windows must come out in the order of u.phones: sil, two per word, sil at each inner pause,
// sil. u.timing must not be empty.
std::vector<std::pair<int, int>> phoneWindows(const Utterance& u, int frames, int slack) {
    // The unit that starts at frame f begins at 10 f + 7.5 ms.
    auto frameOf = [](int ms) { return int(std::lround((ms - 7.5) / 10.0)); };
    std::vector<std::pair<int, int>> w;
    // `to` is exclusive but the stored window includes its last frame, hence the - 1. A span from
    // 200 to 280 ms becomes frames 19 and 27, and with a slack of 2 the window 17 to 28.
    auto add = [&](int from, int to) {
        w.emplace_back(std::max(0, from - slack), std::min(frames - 1, to - 1 + slack));
    };
    add(0, frameOf(u.timing.front().startMs));
    const size_t n = u.timing.size();
    for (size_t i = 0; i < n; ++i) {
        const SyllableTiming& t = u.timing[i];
        // Between two words without a pause the synthesiser may leave a
        // short gap (a closure): either word may take it.
        bool joinedBefore = i > 0 && !u.pauseAfter[i - 1];
        bool joinedAfter = i + 1 < n && !u.pauseAfter[i];
        // If one word ends at 400 ms and the next starts at 420 ms, the first may last until 420
        // and the second may begin at 400.
        int start = frameOf(joinedBefore ? std::min(t.startMs, u.timing[i - 1].endMs) : t.startMs);
        int end = frameOf(joinedAfter ? std::max(t.endMs, u.timing[i + 1].startMs) : t.endMs);
        if (t.finalMs >= 0) {
            add(start, frameOf(t.finalMs));
            add(frameOf(t.finalMs), end);
        } else {
            // With no known start of the final, initial and final each get the whole syllable,
            // which keeps two windows per word.
            add(start, end);
            add(start, end);
        }
        if (u.pauseAfter[i] && i + 1 < n)
            add(frameOf(t.endMs), frameOf(u.timing[i + 1].startMs));
    }
    add(frameOf(u.timing.back().endMs), frames);
    return w;
}

bool makeCorpus(Speaker& speaker, const CorpusOptions& o, std::vector<Utterance>& out) {
    std::mt19937 rng(o.seed);
    const std::vector<std::string>& all = syllables();
    out.clear();
    for (int g = 0; g < 2; ++g) {
        bool male = g == 0;
        int made = 0, failed = 0;
        while (made < o.sentencesPerGender) {
            // Both limits are included, so maxWords must not be below minWords.
            int n = o.minWords + int(pick(rng, uint32_t(o.maxWords - o.minWords + 1)));
            std::vector<std::string> words;
            std::vector<bool> pauses;
            for (int k = 0; k < n; ++k) {
                words.push_back(all[pick(rng, uint32_t(all.size()))]);
                pauses.push_back(pick(rng, 1000) < uint32_t(o.pauseChance * 1000));
            }
            Utterance u;
            // A sentence whose syllables the synthesiser does not report one
            // by one is left out.
            if (!speakSentence(speaker, words, pauses, male, rng, o.noise, u)) {
                // The count restarts for each gender. With 10 sentences wanted, the 21st failure
                // gives up, and out keeps the sentences made until then.
                if (++failed > o.sentencesPerGender + 10)
                    return false;
                continue;
            }
            out.push_back(std::move(u));
            ++made;
        }
    }
    return true;
}

}  // namespace amtrain
