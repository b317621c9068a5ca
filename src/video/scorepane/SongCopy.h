// The grade view's own copy of the caller's song, and the arithmetic its
// drawings share.
#pragma once

#include "renderer/IRenderer.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace scorepane {

struct CopiedWord {
    uint32_t start;
    uint32_t end;
    bool hasText;  // false: the word had no text
    std::u16string text;
};

struct CopiedSentence {
    uint32_t start;
    uint32_t end;
    std::vector<CopiedWord> words;
    std::vector<SongPitch> pitches;
};

struct SongCopy {
    float pitchMax = 0;
    float pitchMin = 0;
    uint32_t start = 0;
    uint32_t end = 0;
    uint32_t lengthMs = 0;  // the record's length field, read as milliseconds
    std::vector<CopiedSentence> sentences;

    int32_t sentenceCount() const { return int32_t(sentences.size()); }
    // The pitch's place between the maximum (0) and the minimum (1); 0 when
    // the range is empty or the result is not finite.
    double pitchFraction(double pitch) const { return fraction(pitchMax - pitch, double(pitchMax) - pitchMin); }

    // num / den, or 0 when den is 0 or the result is not finite.
    static double fraction(double num, double den) {
        if (den == 0)
            return 0;
        const double f = num / den;
        return std::isfinite(f) ? f : 0;
    }
};

// Copies `song`: false for a null song, a null sentence array or a count of
// 0 or less. Null arrays and counts of 0 or less are copied as none.
bool copySong(const SongInfo* song, SongCopy& out);

// A value truncated toward zero to an int, 0 when it is not finite, clamped
// to the int range.
inline int toInt(double v) {
    if (!std::isfinite(v))
        return 0;
    if (v >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (v <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(v);
}

}  // namespace scorepane
