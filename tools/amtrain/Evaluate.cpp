/*
 * Scores a recogniser's alignment of a synthetic sentence against the timing stored in its
 * Utterance. checkAlignment first groups the units into words and compares those with the
 * sentence; only if they agree does it check phones and count the boundaries that fall within the
 * tolerance.
 */
#include "Evaluate.h"

#include <cstdlib>
#include <cstring>

#include "Pinyin.h"

namespace amtrain {
namespace {

constexpr double kFrameMs = 10.0;
constexpr double kBoundaryOffsetMs = 7.5;

// The inverse of the rounding in phoneWindows: frame 19 gives 197.5 ms, and 200 ms rounds back to
// frame 19.
double boundaryMs(int frame) { return kFrameMs * frame + kBoundaryOffsetMs; }

}  // namespace

std::string sentenceGrammar(const std::vector<std::string>& words) {
    std::string g = "( \n [sil] ";
    for (const std::string& w : words)
        g += w + " [sil] ";
    g += " [sil]\n)\n";
    return g;
}

AlignmentCheck checkAlignment(const Utterance& u, const std::vector<AlignedUnit>& units, int tolerance) {
    AlignmentCheck c;
    // Group the units into words.
    struct Span {
        std::string word;
        std::vector<const AlignedUnit*> units;
    };
    std::vector<Span> words;
    // A unit with a word name opens a new word, and one with an empty name continues the latest.
    // Silence is dropped in both forms.
    for (const AlignedUnit& unit : units) {
        if (unit.word[0] && std::strcmp(unit.word, "sil") != 0) {
            words.push_back(Span{unit.word, {&unit}});
        } else if (unit.word[0] == 0 && !words.empty() && std::strcmp(unit.phone, "sil") != 0) {
            words.back().units.push_back(&unit);
        }
    }
    c.wordsMatch = words.size() == u.words.size();
    for (size_t i = 0; c.wordsMatch && i < words.size(); ++i)
        c.wordsMatch = words[i].word == u.words[i];
    // The loop below pairs words, syllables and timings by index, which means nothing once the
    // word lists differ.
    if (!c.wordsMatch) {
        c.detail = "aligned words differ from the sentence";
        return c;
    }
    c.phonesMatch = true;
    for (size_t i = 0; i < words.size(); ++i) {
        SyllablePhones p;
        syllablePhones(u.words[i], p);
        const Span& s = words[i];
        bool dictionary = s.units.size() == 2 && p.initial == s.units[0]->phone && p.final == s.units[1]->phone;
        bool model = s.units.size() == 1 && u.words[i] == s.units[0]->phone;
        if (!dictionary && !model) {
            c.phonesMatch = false;
            if (c.detail.empty())
                c.detail = "word " + u.words[i] + " aligned with other phones";
            // A word with other phones adds no boundaries, so boundaries and close cover only the
            // words whose phones matched.
            continue;
        }
        const SyllableTiming& t = u.timing[i];
        auto compare = [&](double aligned, int reference) {
            ++c.boundaries;
            if (std::abs(aligned - reference) <= tolerance)
                ++c.close;
        };
        compare(boundaryMs(s.units.front()->start), t.startMs);
        // A dictionary word gives three comparisons, or two when the synthesiser reported no start
        // for its final. A whole-word model has no inner boundary to compare.
        if (dictionary && t.finalMs >= 0)
            compare(boundaryMs(s.units[1]->start), t.finalMs);
        compare(boundaryMs(s.units.back()->end), t.endMs);
    }
    return c;
}

}  // namespace amtrain
