/*
 * Finds keys in a text by substring search and reads the number behind them, keeping no state.
 * Both readers of numbers go through find, which alone decides what counts as a match;
 * leadingNumber then turns the characters behind it into a value.
 */
#include "lobby/SeaGameText.h"

namespace seagame {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

int32_t leadingNumber(const std::string& text, size_t at) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
        negative = text[at++] == '-';
    // Unsigned, so that too many digits wrap instead of overflowing a signed value: 4294967297
    // gives 1. For "-5", 0u - 5 is 4294967291, which the cast turns into -5.
    uint32_t value = 0;
    for (; at < text.size() && isDigit(text[at]); ++at)
        value = value * 10u + static_cast<uint32_t>(text[at] - '0');
    if (negative)
        value = 0u - value;
    return static_cast<int32_t>(value);
}

}  // namespace

size_t find(const std::string& text, const std::string& key, size_t from) {
    if (key.empty())
        return std::string::npos;
    const bool wholeNumber = isDigit(key.back());
    // A rejected match moves the search on by one character, so a "type":1001 early in the text
    // does not hide a later "type":100.
    for (size_t at = text.find(key, from); at != std::string::npos; at = text.find(key, at + 1)) {
        const size_t end = at + key.size();
        if (!wholeNumber || end == text.size() || !isDigit(text[end]))
            return at;
    }
    return std::string::npos;
}

// Leaves `value` untouched when the key is absent; myWinnings relies on that for its 0.
bool numberAfter(const std::string& text, const char* key, int32_t& value, size_t from) {
    const std::string k(key);
    const size_t at = find(text, k, from);
    if (at == std::string::npos)
        return false;
    value = leadingNumber(text, at + k.size());
    return true;
}

int32_t myWinnings(const std::string& text, int32_t myIndex) {
    const size_t entry = find(text, kEntry + std::to_string(myIndex));
    int32_t m = 0;
    if (entry != std::string::npos)
        numberAfter(text, kWinnings, m, entry);
    return m;
}

}  // namespace seagame
