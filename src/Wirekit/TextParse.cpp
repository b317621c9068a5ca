#include "TextParse.h"

#include <cstring>

namespace ac {

int32_t parseDecimal(const char* text, size_t len) {
    size_t i = 0;
    bool negative = false;
    if (i < len && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int64_t value = 0;
    for (; i < len && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > 2147483648LL)
            value = 2147483648LL;
    }
    if (negative)
        value = -value;
    if (value > INT32_MAX)
        value = INT32_MAX;
    return static_cast<int32_t>(value);
}

void splitAddresses(const char* text, size_t len, wk::AddressList& out) {
    out = wk::AddressList();
    if (len > kAddressTextMax)
        len = kAddressTextMax;
    size_t start = 0;
    while (start <= len && out.count < 6) {
        size_t end = start;
        while (end < len && text[end] != '|' && text[end] != '\0')
            ++end;
        size_t piece = end - start;
        if (piece > 0) {
            if (piece > 19)
                piece = 19;
            std::memcpy(out.entries[out.count], text + start, piece);
            out.entries[out.count][piece] = '\0';
            ++out.count;
        }
        if (end >= len || text[end] == '\0')
            break;
        start = end + 1;
    }
}

int parseBracketGroups(const char* text, size_t len, int32_t* firsts, int16_t* seconds) {
    int groups = 0;
    size_t pos = 0;
    while (groups < kBracketGroupsMax) {
        while (pos < len && text[pos] != '[')
            ++pos;
        if (pos >= len)
            break;
        size_t open = ++pos;
        while (pos < len && text[pos] != ']')
            ++pos;
        size_t inner = pos - open;  // text up to the closing bracket or the end
        if (inner > 19)
            inner = 19;
        const char* group = text + open;
        if (inner > 0) {
            const char* comma = static_cast<const char*>(std::memchr(group, ',', inner));
            if (comma) {
                firsts[groups] = parseDecimal(group, comma - group);
                seconds[groups] = static_cast<int16_t>(parseDecimal(comma + 1, inner - (comma + 1 - group)));
            } else {
                seconds[groups] = static_cast<int16_t>(parseDecimal(group, inner));
            }
        }
        ++groups;
        if (pos < len)
            ++pos;  // past the closing bracket
    }
    return groups;
}

}  // namespace ac
