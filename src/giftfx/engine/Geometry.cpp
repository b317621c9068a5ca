/*
 * Turns brace texts such as "{1,2}" and "{{1,2},{3,4}}" into Qt points, sizes and rectangles. The
 * rectangle parser cuts its text into two pairs, and every pair goes through parsePair, which
 * checks the shape before the numbers are converted. A text of the wrong shape gives the
 * default-constructed Qt value.
 */
#include "giftfx/engine/Geometry.h"

#include "giftfx/engine/Numbers.h"

namespace {

constexpr size_t npos = std::string_view::npos;

// Both numbers of a pair text, or false.
bool readPair(std::string_view text, int* first, int* second) {
    std::vector<std::string> pieces;
    if (!parsePair(text, pieces))
        return false;
    *first = atoiSaturating(pieces[0]);
    *second = atoiSaturating(pieces[1]);
    return true;
}

}  // namespace

void splitText(std::string_view text, std::string_view separator, std::vector<std::string>& out) {
    // An empty separator would match without moving the position, and the loop below would never
    // end.
    if (separator.empty()) {
        out.emplace_back(text);
        return;
    }
    size_t position = 0;
    for (;;) {
        const size_t match = text.find(separator, position);
        if (match == npos) {
            // Pieces are appended to whatever `out` holds, and empty ones are kept: "a," gives "a"
            // and "".
            out.emplace_back(text.substr(position));
            return;
        }
        out.emplace_back(text.substr(position, match - position));
        position = match + separator.size();
    }
}

bool parsePair(std::string_view text, std::vector<std::string>& pieces) {
    pieces.clear();
    if (text.empty())
        return false;
    const size_t open = text.find('{');
    const size_t close = text.find('}');
    // The order is tested before the subtraction because the positions are unsigned. A distance
    // below 2 means "{}".
    if (open == npos || close == npos || open > close || close - open < 2)
        return false;
    const std::string_view inner = text.substr(open + 1, close - open - 1);
    if (inner.find_first_of("{}") != npos)
        return false;
    std::vector<std::string> parts;
    splitText(inner, ",", parts);
    if (parts.size() != 2 || parts[0].empty() || parts[1].empty())
        return false;
    pieces = std::move(parts);
    return true;
}

QPoint parsePoint(std::string_view text) {
    int x = 0;
    int y = 0;
    return readPair(text, &x, &y) ? QPoint(x, y) : QPoint();
}

QSize parseSize(std::string_view text) {
    int w = 0;
    int h = 0;
    // The failure value is QSize(), which is -1 by -1 and invalid, unlike a parsed "{0,0}"; a
    // failed point equals (0,0).
    return readPair(text, &w, &h) ? QSize(w, h) : QSize();
}

QRect parseRect(std::string_view text) {
    const size_t open = text.find('{');
    size_t close = text.find('}');
    // Moves on to the third closing brace, the outer one. The npos test stops the search from
    // wrapping round to the start of the text.
    for (int more = 0; more < 2 && close != npos; ++more)
        close = text.find('}', close + 1);
    if (open == npos || close == npos || close <= open)
        return QRect();
    const std::string_view content = text.substr(open + 1, close - open - 1);
    const size_t pointEnd = content.find('}');
    // The comma after the first inner brace parts the pairs: in "{1,2},{3,4}" the brace is at 4
    // and the comma at 5.
    const size_t comma = pointEnd == npos ? npos : content.find(',', pointEnd);
    if (comma == npos)
        return QRect();
    int x = 0, y = 0, w = 0, h = 0;
    if (!readPair(content.substr(0, comma), &x, &y) || !readPair(content.substr(comma + 1), &w, &h))
        return QRect();
    return makeRect(x, y, w, h);
}

QRect makeRect(int x, int y, int w, int h) {
    // QRect stores the right edge as x + w - 1. With both kept within 2^30 - 1 that sum fits an
    // int, and 2000000000 becomes 1073741823.
    constexpr int kLimit = (1 << 30) - 1;
    const auto keep = [](int v) { return v > kLimit ? kLimit : (v < -kLimit ? -kLimit : v); };
    return QRect(keep(x), keep(y), keep(w), keep(h));
}
