// Vocabularies and pronunciation dictionaries. A dictionary line is
// "WORD [OUTSYM] [PROB] PHONE PHONE ...": the word, an optional output
// symbol in square brackets, an optional pronunciation probability (above 0,
// at most 1) and at least one phone. Words and phones are separated by
// blanks or tabs; a name may be quoted ('...' or "...") and a backslash
// escapes the character after it. A word may have several pronunciations,
// one per line.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace recog {

struct Pronunciation {
    std::vector<std::string> phones;
    float logProb = 0;   // log of the pronunciation probability
    std::string outSym;  // empty: the word itself
    bool hasOutSym = false;
};

struct Word {
    std::string name;
    std::vector<Pronunciation> prons;
};

class Vocab {
public:
    // Adds the dictionary lines of `text` (`name` for messages). Malformed
    // lines raise a fatal error.
    void readDict(std::string_view text, const char* name);

    // Makes every name of an HMM list text (first field of each line) a word
    // pronounced by the model of that name.
    void addModelWords(std::string_view hmmList, const char* name);

    // The word, created without pronunciations when `create` is set; null
    // when it is missing otherwise.
    Word* find(std::string_view name);
    const Word* find(std::string_view name) const;
    Word* findOrAdd(std::string_view name);

    const Word& word(int id) const { return words_[id]; }
    int id(const Word* w) const { return static_cast<int>(w - words_.data()); }
    int idOf(std::string_view name) const;
    size_t size() const { return words_.size(); }
    void clear();

private:
    std::vector<Word> words_;
    std::unordered_map<std::string, int> index_;
};

}  // namespace recog
