/*
 * Converts text and doubles to int so that a value out of range ends at the nearest limit. Both
 * text readers take off blanks and one sign themselves, then share a single digit loop; the first
 * ignores whatever follows the digits, the second rejects the text for it. The two double
 * conversions compare with the limits before casting, because casting an out-of-range double to
 * int is undefined.
 */
#include "giftfx/engine/Numbers.h"

#include <climits>
#include <cmath>
#include <cstdint>

namespace {

bool isBlank(unsigned c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Digits of [begin, end) appended to a magnitude that stops growing past the
// int range; returns the end of the digit run.
template <class It, class Digit>
It readDigits(It it, It end, bool negative, int* out, Digit digitOf) {
    // The negative side reaches one further, so "-2147483648" is read exactly while "2147483648"
    // becomes 2147483647.
    const int64_t limit = negative ? -static_cast<int64_t>(INT_MIN) : INT_MAX;
    int64_t magnitude = 0;
    for (; it != end; ++it) {
        const int d = digitOf(*it);
        if (d < 0)
            break;
        // The magnitude is clamped after each digit, so ten times it plus nine stays far inside 64
        // bits however long the run is.
        magnitude = magnitude * 10 + d;
        if (magnitude > limit)
            magnitude = limit;
    }
    *out = static_cast<int>(negative ? -magnitude : magnitude);
    return it;
}

int asciiDigit(unsigned c) { return c >= '0' && c <= '9' ? static_cast<int>(c - '0') : -1; }

}  // namespace

int atoiSaturating(std::string_view text) {
    auto it = text.begin();
    const auto end = text.end();
    while (it != end && isBlank(static_cast<unsigned char>(*it)))
        ++it;
    bool negative = false;
    if (it != end && (*it == '+' || *it == '-'))
        negative = *it++ == '-';
    int value = 0;
    readDigits(it, end, negative, &value, [](char c) { return asciiDigit(static_cast<unsigned char>(c)); });
    return value;
}

bool parseWholeNumber(QStringView text, int* out) {
    text = text.trimmed();
    auto it = text.begin();
    const auto end = text.end();
    bool negative = false;
    if (it != end && (*it == u'+' || *it == u'-'))
        negative = *it++ == u'-';
    if (it == end)
        return false;
    int value = 0;
    const auto stop = readDigits(it, end, negative, &value, [](QChar c) { return asciiDigit(c.unicode()); });
    // The first test catches a sign with no digit behind it, as in "-x"; the second catches
    // leftovers, as in "12a".
    if (stop == it || stop != end)
        return false;
    *out = value;
    return true;
}

int nearestInt(double value) {
    if (std::isnan(value))
        return 0;
    const double r = std::round(value);
    if (r >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (r <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(r);
}

int truncatedInt(double value) {
    if (std::isnan(value))
        return 0;
    const double t = std::trunc(value);
    if (t >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (t <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(t);
}
