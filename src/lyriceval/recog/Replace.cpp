/*
 * Turns a text of key and value lines into a map and answers label queries from it. A query is
 * copied into a member first, then either found whole or split at its first '-' and '+', so that
 * the middle part is looked up and the outer parts are put back around the alternatives. Answers
 * point into a member string that the next successful query overwrites.
 */
#include "Replace.h"

#include <cstring>

#include "Errors.h"
#include "TextFile.h"

namespace recog {
namespace {

constexpr const char* kContextFree[] = {"sil", "sp", "fil", "firstfil", "secondfil", "thirdfil"};

bool isContextFree(std::string_view name) {
    for (const char* c : kContextFree)
        if (name == c)
            return true;
    return false;
}

}  // namespace

// Adds to what the map already holds; emplace leaves an existing key alone, so the first value
// read for a key stays.
void ReplaceTable::read(std::string_view text) {
    LineReader lines(text);
    std::string_view line;
    while (lines.next(line)) {
        if (line.empty())
            continue;
        size_t cut = line.find_first_of(" \t");
        std::string key(line.substr(0, cut));
        std::string value(cut == std::string_view::npos ? line : line.substr(cut + 1));
        map_.emplace(std::move(key), std::move(value));
    }
}

const char* ReplaceTable::lookup(const char* label) {
    if (!label)
        return nullptr;
    // Copied before result_ changes, so a label that points into the previous answer still works.
    key_ = label;
    auto whole = [this]() -> const char* {
        auto it = map_.find(key_);
        if (it == map_.end())
            return nullptr;
        result_ = it->second;
        return result_.c_str();
    };
    bool tone = key_.find('T') != std::string::npos && key_.find('O') != std::string::npos &&
                key_.find('N') != std::string::npos && key_.find('E') != std::string::npos;
    if (tone)
        return whole();
    size_t dash = key_.find('-');
    if (dash == std::string::npos)
        return whole();
    size_t plus = key_.find('+');
    if (plus == std::string::npos) {
        print("Error: Boundary Rec Phoneme %s not surrported\n", label);
        return nullptr;
    }
    std::string left = key_.substr(0, dash);
    // For "a-b+c", dash is 1 and plus is 3, which gives "b". A '+' before the '-' gives an empty
    // centre.
    std::string centre = plus > dash ? key_.substr(dash + 1, plus - dash - 1) : std::string();
    std::string right = key_.substr(plus + 1);
    auto it = map_.find(centre);
    if (it == map_.end())
        return nullptr;
    result_.clear();
    std::string_view alts = it->second;
    size_t pos = 0;
    bool firstEntry = true;
    for (;;) {
        size_t bar = alts.find('|', pos);
        std::string_view alt =
            alts.substr(pos, bar == std::string_view::npos ? std::string_view::npos : bar - pos);
        if (!firstEntry)
            result_ += '|';
        firstEntry = false;
        // With "b" mapped to "b|sil|d", the label "a-b+c" yields "a-b+c|sil|a-d+c".
        if (isContextFree(alt)) {
            result_ += alt;
        } else {
            result_ += left;
            result_ += '-';
            result_ += alt;
            result_ += '+';
            result_ += right;
        }
        if (bar == std::string_view::npos)
            break;
        pos = bar + 1;
    }
    return result_.c_str();
}

}  // namespace recog
