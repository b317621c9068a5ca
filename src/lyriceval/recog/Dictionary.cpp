/*
 * Fills a vocabulary from dictionary texts and lists of model names, and finds words by name or
 * number. readDict takes a line apart with field, which moves a shared position along, while
 * addModelWords makes a one-phone pronunciation from a name. Both add words through findOrAdd,
 * which keeps the word vector and the name index in step: a word's id is its place in the vector.
 * Adding a word may move the vector, so Word pointers hold only until the next addition, whereas
 * ids stay valid until clear.
 */
#include "Dictionary.h"

#include <cctype>
#include <cmath>

#include "Config.h"
#include "Errors.h"
#include "TextFile.h"

namespace recog {
namespace {

constexpr size_t kMaxNameChars = 255;
constexpr size_t kMaxPhones = 256;
constexpr size_t kMaxWords = 1000000;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The next field of a dictionary line, with quotes and escapes resolved.
// False at the end of the line.
bool field(std::string_view line, size_t& pos, std::string& out, bool& quoted, const char* name, int number) {
    while (pos < line.size() && isBlank(line[pos]))
        ++pos;
    if (pos >= line.size())
        return false;
    out.clear();
    quoted = false;
    char q = line[pos];
    if (q == '"' || q == '\'') {
        quoted = true;
        ++pos;
        while (pos < line.size() && line[pos] != q) {
            if (line[pos] == '\\' && pos + 1 < line.size())
                ++pos;
            out += line[pos++];
        }
        if (pos >= line.size())
            fail(Err::Dict, "%s: line %d has an unclosed quote", name, number);
        ++pos;
    } else {
        while (pos < line.size() && !isBlank(line[pos])) {
            if (line[pos] == '\\' && pos + 1 < line.size())
                ++pos;
            out += line[pos++];
        }
    }
    // Checked after the escapes are resolved, so the backslashes they drop do not count.
    if (out.size() > kMaxNameChars)
        fail(Err::Dict, "%s: line %d has a name longer than %zu characters", name, number, kMaxNameChars);
    return true;
}

}  // namespace

void Vocab::readDict(std::string_view text, const char* name) {
    LineReader lines(text);
    std::string_view line;
    std::string f;
    bool quoted = false;
    while (lines.next(line)) {
        size_t pos = 0;
        // A blank line has no field and is skipped, whereas a quoted empty word is a field and
        // raises the error below.
        if (!field(line, pos, f, quoted, name, lines.number()))
            continue;
        if (f.empty())
            fail(Err::Dict, "%s: line %d has an empty word", name, lines.number());
        // A known word is returned as it is and gains one more pronunciation. The pointer stays
        // valid to the end of this pass because no other word is added before the pronunciation is
        // stored.
        Word* w = findOrAdd(f);
        if (!w)
            fail(Err::Dict, "%s: too many words", name);
        Pronunciation pron;
        // An output symbol in square brackets.
        while (pos < line.size() && isBlank(line[pos]))
            ++pos;
        // The symbol is taken as written up to the first ']', without quotes or escapes. For []
        // only hasOutSym tells it from a line without brackets.
        if (pos < line.size() && line[pos] == '[') {
            size_t close = line.find(']', pos);
            if (close == std::string_view::npos)
                fail(Err::Dict, "%s: line %d has an unclosed output symbol", name, lines.number());
            pron.outSym = std::string(line.substr(pos + 1, close - pos - 1));
            if (pron.outSym.size() > kMaxNameChars)
                fail(Err::Dict, "%s: line %d has an output symbol that is too long", name, lines.number());
            pron.hasOutSym = true;
            pos = close + 1;
        }
        bool first = true;
        while (field(line, pos, f, quoted, name, lines.number())) {
            double p = 0;
            // Only the first field after the word and its symbol can be a probability, and only
            // when unquoted: in "ba 0.5 b a" it is 0.5, stored as about -0.69. A phone with a
            // numeric name in that place has to be quoted.
            if (first && !quoted && parseDouble(f, p)) {
                if (!(p > 0 && p <= 1))
                    fail(Err::Dict, "%s: line %d has a probability outside (0, 1]", name, lines.number());
                pron.logProb = static_cast<float>(std::log(p));
                first = false;
                continue;
            }
            first = false;
            if (f.empty())
                fail(Err::Dict, "%s: line %d has an empty phone", name, lines.number());
            if (pron.phones.size() >= kMaxPhones)
                fail(Err::Dict, "%s: line %d has more than %zu phones", name, lines.number(), kMaxPhones);
            pron.phones.push_back(f);
        }
        if (pron.phones.empty())
            fail(Err::Dict, "%s: line %d gives word %.60s no phone", name, lines.number(), w->name.c_str());
        w->prons.push_back(std::move(pron));
    }
}

// Text after the first field is ignored, and quotes and backslashes count as part of the name
// here. Duplicates are not looked for, so a name listed twice gets two equal pronunciations.
void Vocab::addModelWords(std::string_view hmmList, const char* name) {
    LineReader lines(hmmList);
    std::string_view line;
    while (lines.next(line)) {
        size_t i = 0;
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i])))
            ++i;
        size_t start = i;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])))
            ++i;
        if (i == start)
            continue;
        if (i - start > kMaxNameChars)
            fail(Err::Dict, "%s: line %d has a name that is too long", name, lines.number());
        std::string model(line.substr(start, i - start));
        Word* w = findOrAdd(model);
        if (!w)
            fail(Err::Dict, "%s: too many words", name);
        Pronunciation pron;
        pron.phones.push_back(model);
        w->prons.push_back(std::move(pron));
    }
}

Word* Vocab::find(std::string_view name) {
    auto it = index_.find(std::string(name));
    return it == index_.end() ? nullptr : &words_[it->second];
}

const Word* Vocab::find(std::string_view name) const {
    auto it = index_.find(std::string(name));
    return it == index_.end() ? nullptr : &words_[it->second];
}

int Vocab::idOf(std::string_view name) const {
    auto it = index_.find(std::string(name));
    return it == index_.end() ? -1 : it->second;
}

Word* Vocab::findOrAdd(std::string_view name) {
    if (Word* w = find(name))
        return w;
    // Tested after the look-up, so a full vocabulary still returns the words it has and only new
    // ones give null.
    if (words_.size() >= kMaxWords)
        return nullptr;
    // The size before the push is the index the new word is about to get.
    index_.emplace(std::string(name), static_cast<int>(words_.size()));
    words_.push_back(Word{std::string(name), {}});
    return &words_.back();
}

void Vocab::clear() {
    words_.clear();
    index_.clear();
}

}  // namespace recog
