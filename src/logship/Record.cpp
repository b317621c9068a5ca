#include "logship/Record.h"

#include <climits>
#include <cstddef>

namespace logship {

namespace {

constexpr char kSeparator = ';';
constexpr size_t kRewrittenFields = 6;  // the song's name and score (field 6) are taken as written

}  // namespace

std::string rewriteCommandLine(std::string line) {
    // Fields are counted as parseRecord counts them: a piece between two
    // separators that holds anything.
    size_t fields = 0;
    bool inField = false;
    for (size_t i = 0; i < line.size() && fields < kRewrittenFields; ++i) {
        char& c = line[i];
        if (c == kSeparator) {
            fields += inField ? 1 : 0;
            inField = false;
            continue;
        }
        inField = true;
        if (c == '/')
            c = '\\';
        else if (c == '"' && i + 1 < line.size() && line[i + 1] == ' ')
            line[i + 1] = kSeparator;
    }
    return line;
}

int32_t decimalField(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > int64_t(INT32_MAX) + 1)
            break;
    }
    if (negative)
        value = -value;
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

Record parseRecord(const std::string& rewritten) {
    Record record;
    size_t field = 0;
    size_t pos = 0;
    while (pos < rewritten.size()) {
        const size_t end = rewritten.find(kSeparator, pos);
        const size_t stop = end == std::string::npos ? rewritten.size() : end;
        if (stop > pos) {
            std::string text;
            text.reserve(stop - pos);
            for (size_t i = pos; i < stop; ++i)
                if (rewritten[i] != '\n')
                    text += rewritten[i];
            switch (field++) {
                case 0: record.mode = static_cast<int16_t>(decimalField(text)); break;
                case 1: record.host = std::move(text); break;
                case 2: record.port = static_cast<uint16_t>(decimalField(text)); break;
                case 3: record.userId = decimalField(text); break;
                case 4: record.folder = std::move(text); break;
                case 5: record.file = std::move(text); break;
                case 6: record.tag = std::move(text); break;
                default: return record;
            }
        }
        if (end == std::string::npos)
            break;
        pos = end + 1;
    }
    return record;
}

std::string fieldPath(const std::string& field) {
    std::string path = field;
    for (char& c : path)
        if (c == '\\')
            c = '/';
    return path;
}

std::string joinPath(const std::string& folder, const std::string& name) {
    if (folder.empty())
        return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

}  // namespace logship
