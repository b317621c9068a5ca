/*
 * Splits toneless pinyin spellings into the initial and final that name the acoustic models.
 * syllablePhones picks one of three routes by the first letters (y or w, a consonant, a bare
 * vowel), rewrites the final through the spelling tables and checks the consonant and vowel
 * results against kFinals. dictionaryText runs it over the whole syllable list.
 */
#include "Pinyin.h"

#include <algorithm>
#include <cstring>

namespace amtrain {
namespace {

// Longest first, so that zh, ch, sh win over z, c, s.
constexpr const char* kInitials[] = {"zh", "ch", "sh", "b", "p", "m", "f", "d", "t", "n", "l",
                                     "g",  "k",  "h",  "j", "q", "x", "r", "z", "c", "s"};

struct Spelling {
    const char* written;
    const char* final;
};

// Finals written differently after y and w.
constexpr Spelling kAfterY[] = {
    {"i", "i"},      {"in", "in"},  {"ing", "ing"}, {"a", "ia"},    {"an", "ian"},
    {"ang", "iang"}, {"ao", "iao"}, {"e", "ie"},    {"ou", "iou"},  {"ong", "iong"},
    {"o", "o"},      {"u", "v"},    {"ue", "ve"},   {"uan", "van"}, {"un", "vn"},
};
// The leading w is spelled out again in the final: wei is looked up as "ei" and gives uei. In weng
// the final stays eng.
constexpr Spelling kAfterW[] = {
    {"u", "u"},    {"a", "ua"},   {"o", "uo"},     {"ai", "uai"},  {"ei", "uei"},
    {"an", "uan"}, {"en", "uen"}, {"ang", "uang"}, {"eng", "eng"},
};
// Finals written differently after a consonant.
constexpr Spelling kAfterConsonant[] = {{"iu", "iou"}, {"ui", "uei"}, {"un", "uen"}};
// Tried before kAfterConsonant, which also has "un": qun must give vn, while dun gives uen.
constexpr Spelling kAfterJqx[] = {{"u", "v"}, {"ue", "ve"}, {"uan", "van"}, {"un", "vn"}};

constexpr const char* kFinals[] = {"a",    "ai",  "an",  "ang",  "ao",  "e",  "ei", "en",  "eng", "er",
                                   "i",    "ia",  "ian", "iang", "iao", "ie", "ii", "iii", "in",  "ing",
                                   "iong", "iou", "o",   "ong",  "ou",  "u",  "ua", "uai", "uan", "uang",
                                   "uei",  "uen", "uo",  "v",    "van", "ve", "vn"};

bool isFinal(const std::string& f) {
    for (const char* k : kFinals)
        if (f == k)
            return true;
    return false;
}

// Leaves out untouched when nothing matches, so lookups in several tables can be chained.
bool mapFinal(const Spelling* table, size_t n, const std::string& written, std::string& out) {
    for (size_t i = 0; i < n; ++i)
        if (written == table[i].written) {
            out = table[i].final;
            return true;
        }
    return false;
}

}  // namespace

// The list is built on the first call and shared afterwards; each entry of Syllables.def is turned
// into a string by the macro.
const std::vector<std::string>& syllables() {
    static const std::vector<std::string> list = {
#define AMTRAIN_SYLLABLE(s) #s,
#include "Syllables.def"
#undef AMTRAIN_SYLLABLE
    };
    return list;
}

// out may be changed even when the result is false, so it is only meaningful after true.
bool syllablePhones(const std::string& s, SyllablePhones& out) {
    if (s.empty())
        return false;
    std::string rest;
    if (s[0] == 'y' || s[0] == 'w') {
        rest = s.substr(1);
        bool y = s[0] == 'y';
        // The tables hold every final allowed here, so a miss means the spelling is not a
        // syllable.
        if (!(y ? mapFinal(kAfterY, std::size(kAfterY), rest, out.final)
                : mapFinal(kAfterW, std::size(kAfterW), rest, out.final)))
            return false;
        // The zero initial follows the mapped final, not the letter y: yu becomes _v v, but you
        // becomes _i iou.
        out.initial = !y ? "_u" : (out.final[0] == 'v' ? "_v" : "_i");
        return true;
    }
    for (const char* ini : kInitials) {
        size_t n = std::strlen(ini);
        if (s.compare(0, n, ini) != 0)
            continue;
        out.initial = ini;
        rest = s.substr(n);
        if (rest.empty())
            return false;
        std::string initial = ini;
        bool jqx = initial == "j" || initial == "q" || initial == "x";
        // The same written i stands for three finals: zi gives ii, zhi gives iii, and ji keeps i.
        if (rest == "i" && (initial == "z" || initial == "c" || initial == "s"))
            out.final = "ii";
        else if (rest == "i" && (initial == "zh" || initial == "ch" || initial == "sh" || initial == "r"))
            out.final = "iii";
        else if (!(jqx && mapFinal(kAfterJqx, std::size(kAfterJqx), rest, out.final)) &&
                 !mapFinal(kAfterConsonant, std::size(kAfterConsonant), rest, out.final))
            out.final = rest;
        // Finals missing from the tables are taken as written, so this check is what rejects
        // spellings such as "hm".
        return isFinal(out.final);
    }
    // A syllable that starts with its vowel: a, o or e.
    out.final = s;
    out.initial = std::string("_") + s[0];
    return (s[0] == 'a' || s[0] == 'o' || s[0] == 'e') && isFinal(out.final);
}

std::string dictionaryText() {
    // Sorts a copy, because the shared list must keep its order: makeCorpus picks syllables from
    // it by index.
    std::vector<std::string> sorted = syllables();
    std::sort(sorted.begin(), sorted.end());
    std::string text;
    for (const std::string& s : sorted) {
        SyllablePhones p;
        // Entries without phones get no line. For the others, shui gives "shui sh uei".
        if (!syllablePhones(s, p))
            continue;
        text += s + " " + p.initial + " " + p.final + "\n";
    }
    return text;
}

}  // namespace amtrain
