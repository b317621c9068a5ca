// The brace-and-comma geometry texts of the atlases: a point or size written
// {x,y}, a rectangle written {{x,y},{w,h}}, whole numbers read as atoi reads
// them. The parsers never fail; a text that does not parse gives the default.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <string>
#include <string_view>
#include <vector>

// Appends the parts of `text` between occurrences of `separator` (empty parts
// kept; a text without separator is its own one part).
void splitText(std::string_view text, std::string_view separator, std::vector<std::string>& out);

// The shared check of the parsers: the text inside the first pair of braces
// must be two non-empty pieces split by one ",". True and the two pieces, or
// false and no pieces.
bool parsePair(std::string_view text, std::vector<std::string>& pieces);

// (0, 0) when the text does not parse.
QPoint parsePoint(std::string_view text);
// The invalid size (-1, -1) when the text does not parse.
QSize parseSize(std::string_view text);
// The null rectangle when the text does not parse.
QRect parseRect(std::string_view text);

// QRect(x, y, w, h) with each number kept below 2^30 in size, so that the edges,
// the width and the height stay inside the int range.
QRect makeRect(int x, int y, int w, int h);
