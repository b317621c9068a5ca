// The song as the engine keeps it: its words, and the sentences they make,
// each with its times, its text and its recognition grammar.
#pragma once

#include <list>
#include <string>
#include <vector>

#include "lyrisco/LyricEval.h"

namespace lyrisco {

// The engine's copy of one LyricWordItem.
struct ResourceItem {
    std::string text;
    std::string pinyin;
    int evaluate = 0;
    int skip = 0;
    int position = 0;
    int phraseMark = 0;
    std::vector<LyricNoteItem> notes;
};

// One sentence: words firstWord ... lastWord of the song's word list.
struct SongTextItem {
    int firstWord = 0;
    int lastWord = 0;
    std::string text;     // the words' texts joined
    std::string grammar;  // "( \n [sil] " + "P [sil] " per word + " [sil]\n)\n"
    double start = 0;     // seconds: the first note of the first word
    double end = 0;       // seconds: the end of the last note of the last word
};

// The engine's word list from the caller's words. A word without notes has
// no time in the song: it is left out here, so that neither the sentences
// nor the pitch track's sentence timing ever reads a note it does not have.
std::vector<ResourceItem> CopyWords(const std::list<LyricWordItem>& words);

// Groups the words into sentences: a word at position 3 is a sentence of its
// own; a word at position 0 opens a sentence that the next word at position
// 2 closes (the words between belong to it, whatever their position); an
// opening word without a closing one makes none. Every word has a note.
std::vector<SongTextItem> BuildSentences(const std::vector<ResourceItem>& words);

// The recognition grammar of words first ... last.
std::string SentenceGrammar(const std::vector<ResourceItem>& words, int first, int last);

}  // namespace lyrisco
