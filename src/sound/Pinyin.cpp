#include "Pinyin.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace sonmod {

namespace {

#include "tables/PinyinTable.inc"
#include "tables/SimplifiedTable.inc"

enum Syllable : uint16_t {
#define SONMOD_SYLLABLE_ID(s) k##s,
    PINYIN_SYLLABLES(SONMOD_SYLLABLE_ID)
#undef SONMOD_SYLLABLE_ID
};
constexpr const char* kSyllableText[] = {
#define SONMOD_SYLLABLE_TEXT(s) #s,
    PINYIN_SYLLABLES(SONMOD_SYLLABLE_TEXT)
#undef SONMOD_SYLLABLE_TEXT
};

struct SingleCode {
    uint16_t code;
    Syllable syllable;
};
constexpr SingleCode kSingleCodes[] = {
#define SONMOD_SINGLE(code, s) {code, k##s},
    PINYIN_SINGLE_CODES(SONMOD_SINGLE)
#undef SONMOD_SINGLE
};

struct CodeRange {
    uint16_t first, last;
    Syllable syllable;
};
constexpr CodeRange kLevel1Ranges[] = {
#define SONMOD_RANGE(first, last, s) {first, last, k##s},
    PINYIN_LEVEL1_RANGES(SONMOD_RANGE)
#undef SONMOD_RANGE
};

struct Simplified {
    uint16_t traditional, simplified;
};
constexpr Simplified kSimplified[] = {
#define SONMOD_SIMPLIFIED(t, s) {t, s},
    SIMPLIFIED_CHARACTERS(SONMOD_SIMPLIFIED)
#undef SONMOD_SIMPLIFIED
};

constexpr int kGbOffset = 160;  // 0xA0: both bytes of a GB2312 character lie above it
constexpr int kAreaFactor = 100;
constexpr unsigned char kFirstDoubleByte = 0x80;

template <class T, size_t N>
constexpr bool sortedBy(const T (&a)[N], uint16_t T::*key) {
    for (size_t i = 1; i < N; ++i)
        if (!(a[i - 1].*key < a[i].*key))
            return false;
    return true;
}
static_assert(sortedBy(kSingleCodes, &SingleCode::code), "single codes in order");
static_assert(sortedBy(kLevel1Ranges, &CodeRange::first), "ranges in order");
static_assert(sortedBy(kSimplified, &Simplified::traditional), "simplified forms in order");

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

const char* PinyinOfCode(int code) {
    if (code < 0 || code > UINT16_MAX)
        return "";
    const auto c = static_cast<uint16_t>(code);
    auto s = std::lower_bound(std::begin(kSingleCodes), std::end(kSingleCodes), c,
                              [](const SingleCode& e, uint16_t v) { return e.code < v; });
    if (s != std::end(kSingleCodes) && s->code == c)
        return kSyllableText[s->syllable];
    auto r = std::upper_bound(std::begin(kLevel1Ranges), std::end(kLevel1Ranges), c,
                              [](uint16_t v, const CodeRange& e) { return v < e.first; });
    if (r != std::begin(kLevel1Ranges) && c <= std::prev(r)->last)
        return kSyllableText[std::prev(r)->syllable];
    return "";
}

std::string ToPinyin(const std::string& text, const PinyinOptions& options) {
    std::string out;
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < kFirstDoubleByte) {
            out += static_cast<char>(b);
            if (options.apostrophe)
                out += '\'';
            ++i;
            continue;
        }
        const auto b2 = i + 1 < n ? static_cast<unsigned char>(text[i + 1]) : 0;
        if (b <= kGbOffset || b2 <= kGbOffset) {
            ++i;
            continue;
        }
        const char* syllable = PinyinOfCode((b - kGbOffset) * kAreaFactor + (b2 - kGbOffset));
        for (size_t k = 0; syllable[k] && !(options.initialOnly && k > 0); ++k) {
            const bool keep = k == 0 ? options.capitalFirst : options.capitalRest;
            out += keep ? syllable[k] : lower(syllable[k]);
        }
        if (options.apostrophe && *syllable)
            out += '\'';
        i += 2;
    }
    return out;
}

std::string ToSimplifiedChinese(const std::string& text) {
    std::string out = text;
    for (size_t i = 0; i + 1 < out.size(); ++i) {
        const auto b = static_cast<unsigned char>(out[i]);
        if (b < kFirstDoubleByte)
            continue;
        const auto code = static_cast<uint16_t>(b << 8 | static_cast<unsigned char>(out[i + 1]));
        auto s = std::lower_bound(std::begin(kSimplified), std::end(kSimplified), code,
                                  [](const Simplified& e, uint16_t v) { return e.traditional < v; });
        if (s != std::end(kSimplified) && s->traditional == code) {
            out[i] = static_cast<char>(s->simplified >> 8);
            out[i + 1] = static_cast<char>(s->simplified & 0xFF);
        }
        ++i;  // a double-byte character
    }
    return out;
}

}  // namespace sonmod
