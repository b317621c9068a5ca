/*
 * Turns the caller's lyric words into the engine's own word list, then cuts that list into
 * sentences with their times, text and grammar. CopyWords has to come first: it drops the words
 * without notes, and BuildSentences takes the first and last note of a sentence without looking
 * whether there is one. Sentence indices therefore refer to the copied list, not to the caller's.
 */
#include "SongText.h"

#include <cstring>

namespace lyrisco {
namespace {

// A zero-terminated field of at most `n` chars, also when it is not
// terminated.
std::string field(const char* s, size_t n) { return std::string(s, strnlen(s, n)); }

}  // namespace

std::vector<ResourceItem> CopyWords(const std::list<LyricWordItem>& words) {
    std::vector<ResourceItem> out;
    out.reserve(words.size());
    for (const LyricWordItem& w : words) {
        if (w.notes.empty())
            continue;
        ResourceItem r;
        r.text = field(w.text, sizeof w.text);
        r.pinyin = field(w.pinyin, sizeof w.pinyin);
        r.evaluate = w.evaluate;
        r.skip = w.skip;
        r.position = w.position;
        r.phraseMark = w.phraseMark;
        r.notes = w.notes;
        out.push_back(std::move(r));
    }
    return out;
}

std::string SentenceGrammar(const std::vector<ResourceItem>& words, int first, int last) {
    std::string g = "( \n [sil] ";
    for (int i = first; i <= last; ++i)
        g += words[size_t(i)].pinyin + " [sil] ";
    g += " [sil]\n)\n";
    return g;
}

std::vector<SongTextItem> BuildSentences(const std::vector<ResourceItem>& words) {
    std::vector<SongTextItem> out;
    const int n = int(words.size());
    for (int i = 0; i < n; ++i) {
        int last = -1;
        if (words[size_t(i)].position == kOnlyWord) {
            last = i;
        } else if (words[size_t(i)].position == kFirstWord) {
            // Only a word at position 2 stops the search, so a further opening word on the way is
            // taken in: positions 0, 1, 0, 2 make one sentence of words 0 to 3.
            for (int j = i + 1; j < n && last < 0; ++j)
                if (words[size_t(j)].position == kLastWord)
                    last = j;
        }
        if (last < 0)
            continue;
        SongTextItem s;
        s.firstWord = i;
        s.lastWord = last;
        s.start = words[size_t(i)].notes.front().start;
        s.end = words[size_t(last)].notes.back().end;
        for (int k = i; k <= last; ++k)
            s.text += words[size_t(k)].text;
        s.grammar = SentenceGrammar(words, i, last);
        out.push_back(std::move(s));
        // The next sentence can start only after the closing word.
        i = last;
    }
    return out;
}

}  // namespace lyrisco
