/*
 * Builds bounded, shortened and percent-encoded texts, each returned as a new string.
 */
#include "common/TextFormat.h"

#include "base/Utility.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

std::string formatText(size_t limit, const char* format, ...) {
    // A limit of 0 still gets one byte, which gives an empty text.
    std::vector<char> text(limit > 0 ? limit : 1, '\0');
    va_list args;
    va_start(args, format);
    std::vsnprintf(text.data(), text.size(), format, args);
    va_end(args);
    return text.data();
}

std::string cutWholeCharacters(const std::string& text, size_t maxBytes) {
    size_t end = 0;
    while (end < text.size()) {
        // For 'A', 0xC4, 0xE3 and a maximum of 2, the pair would end at 3, so only "A" is kept.
        const unsigned char c = static_cast<unsigned char>(text[end]);
        const size_t width = (c >= 0x81 && c <= 0xFE && end + 1 < text.size()) ? 2 : 1;
        if (end + width > maxBytes)
            break;
        end += width;
    }
    return text.substr(0, end);
}

std::string urlEncoded(const std::string& text) {
    if (text.empty())
        return text;
    // An encoded byte takes up to three characters, as in "%20".
    std::vector<char> out(text.size() * 3 + 1, '\0');
    const int n =
        CUtility::urlEncode(text.data(), static_cast<int>(text.size()), out.data(), static_cast<int>(out.size()));
    return std::string(out.data(), n > 0 ? static_cast<size_t>(n) : 0);
}
