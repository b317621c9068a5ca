// Pinyin syllables and their phones: an initial (or a zero initial _a, _o,
// _e, _i, _u, _v) and a final, as the acoustic models name them. "i" after
// z, c, s is ii, after zh, ch, sh, r iii; iu, ui, un are iou, uei, uen; u
// after j, q, x and y is v.
#pragma once

#include <string>
#include <vector>

namespace amtrain {

struct SyllablePhones {
    std::string initial;
    std::string final;
};

// Every toneless syllable of Syllables.def, in its order.
const std::vector<std::string>& syllables();

// The phones of a toneless syllable; false when the spelling is not one.
bool syllablePhones(const std::string& spelling, SyllablePhones& out);

// The dictionary of every syllable: "syllable initial final" per line,
// sorted, each line ending in a line feed.
std::string dictionaryText();

}  // namespace amtrain
