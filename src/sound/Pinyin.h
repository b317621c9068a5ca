// Chinese characters to toneless Hanyu Pinyin: one syllable per GB2312
// character, from a built-in table keyed by the character's area-position
// code; and the code-page-936 characters outside GB2312 (traditional forms)
// mapped to their simplified GB2312 forms.
//
// Thread contract: pure functions over static data; any thread.
#pragma once

#include <string>

namespace sonmod {

struct PinyinOptions {
    bool apostrophe = false;    // "'" after every syllable and every single-byte character
    bool capitalFirst = false;  // keep a syllable's first letter upper case
    bool capitalRest = false;   // keep its other letters upper case
    bool initialOnly = false;   // only the first letter of each syllable
};

// The syllable of area-position code (first byte − 160) × 100 + (second
// byte − 160), upper case ("A", "ZHUANG"); "" when the code has none.
const char* PinyinOfCode(int code);

// The syllables of a code-page-936 text run together: single-byte
// characters stay as they are, GB2312 characters become their syllable
// (nothing when the table has none), other bytes are passed over.
std::string ToPinyin(const std::string& text, const PinyinOptions& options);

// The text with every traditional character that has a simplified GB2312
// form replaced by that form; everything else as it is.
std::string ToSimplifiedChinese(const std::string& text);

}  // namespace sonmod
