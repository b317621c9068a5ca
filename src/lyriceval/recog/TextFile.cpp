/*
 * Loads a whole input into memory, or passes on text already there, and hands it out line by line
 * as views without copying.
 */
#include "TextFile.h"

#include <cstdio>

namespace recog {

bool readTextFile(const char* path, std::string& out) {
    out.clear();
    if (!path || !*path)
        return false;
    std::FILE* f = std::fopen(path, "rb");
    if (!f)
        return false;
    char chunk[65536];
    bool ok = true;
    for (;;) {
        size_t n = std::fread(chunk, 1, sizeof chunk, f);
        if (n == 0)
            break;
        // Checked before appending, so the text never grows past the limit; exactly the limit is
        // accepted.
        if (out.size() + n > kMaxInputBytes) {
            ok = false;
            break;
        }
        out.append(chunk, n);
    }
    if (std::ferror(f))
        ok = false;
    std::fclose(f);
    if (!ok)
        out.clear();
    return ok;
}

bool inputText(const RecogInput& input, std::string& storage, std::string_view& text) {
    if (input.path && *input.path) {
        if (!readTextFile(input.path, storage))
            return false;
        // The view points into storage, which must stay alive and unchanged while text is used.
        text = storage;
        return true;
    }
    text = input.text;
    return true;
}

bool LineReader::next(std::string_view& line) {
    if (pos_ >= text_.size())
        return false;
    size_t end = text_.find('\n', pos_);
    if (end == std::string_view::npos)
        end = text_.size();
    line = text_.substr(pos_, end - pos_);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    // Steps past the '\n', so "a\n" is one line, with no empty line after it.
    pos_ = end + 1;
    ++number_;
    return true;
}

}  // namespace recog
