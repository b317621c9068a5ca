// Reading a whole input text of the recogniser, from a file or from memory,
// and splitting it into lines.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "recog/InitHmm.h"

namespace recog {

// The largest input text the recogniser reads.
constexpr size_t kMaxInputBytes = size_t(64) << 20;

// Reads `path` whole into `out`. False when it cannot be opened or read or
// is larger than kMaxInputBytes.
bool readTextFile(const char* path, std::string& out);

// The text of `input`: its file read into `storage`, or its memory text.
// False when its file cannot be read.
bool inputText(const RecogInput& input, std::string& storage, std::string_view& text);

// Walks the lines of a text; a line ends at '\n', and a '\r' before it is
// dropped.
class LineReader {
public:
    explicit LineReader(std::string_view text) : text_(text) {}
    bool next(std::string_view& line);
    int number() const { return number_; }

private:
    std::string_view text_;
    size_t pos_ = 0;
    int number_ = 0;
};

}  // namespace recog
