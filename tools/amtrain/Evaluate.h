// Checking an alignment of a synthetic sentence against what the
// synthesiser did: are the aligned phones a pronunciation of each word, and
// how close are the phone boundaries to the synthesiser's timing.
#pragma once

#include <string>
#include <vector>

#include "Corpus.h"
#include "recog/InitHmm.h"

namespace amtrain {

// The recognition grammar of a sentence as the lyric engine writes it:
// "( \n [sil] " then, per word, the word and " [sil] ", then " [sil]\n)\n".
std::string sentenceGrammar(const std::vector<std::string>& words);

struct AlignmentCheck {
    bool wordsMatch = false;   // one aligned word per syllable, in order
    bool phonesMatch = false;  // each word's phones are one of its pronunciations
    int boundaries = 0;        // boundaries compared
    int close = 0;             // of them within the tolerance
    std::string detail;        // the first mismatch, for messages
};

// Compares `units` with the utterance. A unit boundary at frame f is taken
// to lie at 10 f + 7.5 ms, halfway between the centres of the 25 ms windows
// on either side. A word may be aligned with its dictionary phones or with
// the model of its own name (the HMM list's words).
AlignmentCheck checkAlignment(const Utterance& u, const std::vector<AlignedUnit>& units, int toleranceMs);

}  // namespace amtrain
