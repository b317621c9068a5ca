/*
 * Reads INI text into a flat map and, for writing, edits the file as a list of lines.
 * ProfileFile::load() stores values under keys folded by valueKey(), and get() builds its lookup
 * key with the same function, so a change to the folding has to serve both. writeProfileString()
 * does not use the map: it reads the lines again, replaces or inserts one entry and passes the
 * joined text to saveWholeFile(), which is how comments and unknown lines survive. Both paths
 * recognise section lines through sectionOf().
 */
#include "platform/Profile.h"

#include "platform/WholeFile.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <vector>

namespace plat {

namespace {
std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return std::string();
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

bool sameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The section name of a "[name]" line (to its end without the ']'), or false.
bool sectionOf(const std::string& line, std::string& name) {
    const std::string t = trim(line);
    if (t.empty() || t[0] != '[')
        return false;
    const size_t close = t.find(']');
    // For "[ Main ] x" the bracket is at index 7, so six characters from index 1 are taken and
    // trimmed to "Main"; for "[Main" the rest of the line is the name.
    name = trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
    return true;
}

std::string lowerName(const std::string& s) {
    std::string out = trim(s);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Lines come from getline, so names read from a file hold no line break and the separator cannot
// be part of one: section "ab" with key "c" stays apart from "a" with "bc".
std::string valueKey(const std::string& section, const std::string& key) {
    return lowerName(section) + "\n" + lowerName(key);
}

}  // namespace

bool ProfileFile::load(const std::string& file) {
    values_.clear();
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    std::string line;
    std::string section;
    bool inSection = false;
    while (std::getline(in, line)) {
        line = trim(line);
        if (line.empty() || line[0] == ';')
            continue;
        // sectionOf() leaves `section` alone when it returns false, so the name carries over to
        // the key lines that follow.
        if (sectionOf(line, section)) {
            inSection = true;
            continue;
        }
        const size_t eq = line.find('=');
        if (!inSection || eq == std::string::npos)
            continue;
        std::string value = trim(line.substr(eq + 1));
        // The length test keeps a lone quote from counting as both the opening and the closing
        // one. Blanks inside the quotes survive because trimming was done before.
        if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
            value = value.substr(1, value.size() - 2);
        // emplace does nothing when the key is already there, which is what makes the first of
        // repeated keys count; assigning with [] would let the last one win.
        values_.emplace(valueKey(section, line.substr(0, eq)), value);
    }
    return true;
}

std::string ProfileFile::get(const std::string& section, const std::string& key, const std::string& fallback,
                             size_t maxChars) const {
    const auto it = values_.find(valueKey(section, key));
    std::string value = it == values_.end() ? fallback : it->second;
    if (maxChars && value.size() > maxChars)
        value.resize(maxChars);
    return value;
}

std::string readProfileString(const std::string& file, const std::string& section, const std::string& key,
                              const std::string& fallback, size_t maxChars) {
    ProfileFile profile;
    // The result can be ignored: a failed load leaves no values, so get() returns the fallback.
    profile.load(file);
    return profile.get(section, key, fallback, maxChars);
}

bool writeProfileString(const std::string& file, const std::string& section, const std::string& key,
                        const std::string& value) {
    std::vector<std::string> lines;
    {
        std::ifstream in(file, std::ios::binary);
        std::string line;
        while (std::getline(in, line)) {
            // Only the '\r' goes, so indentation is kept. Joining adds "\r\n" to each line again;
            // left in place, the '\r' would double on every write.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            lines.push_back(line);
        }
    }
    // A value stays on its line: line breaks inside it would make keys of their own.
    std::string flat = value;
    for (char& c : flat)
        if (c == '\r' || c == '\n')
            c = ' ';
    const std::string entry = key + "=" + flat;
    bool inSection = false;
    size_t sectionEnd = std::string::npos;  // index after the section's last line
    bool written = false;
    for (size_t i = 0; i < lines.size() && !written; ++i) {
        std::string name;
        if (sectionOf(lines[i], name)) {
            // The search ends at the next section line, even one of the same name. An entry added
            // to the first block still comes before a later duplicate, so a reader finds the new
            // value.
            if (inSection)
                break;
            inSection = sameName(name, section);
            if (inSection)
                sectionEnd = i + 1;
            continue;
        }
        if (!inSection)
            continue;
        const std::string t = trim(lines[i]);
        // Blank lines do not move the end. With "[A]", "x=1", "", "[B]" it stays 2, and a new key
        // lands right after "x=1", above the blank line.
        if (!t.empty())
            sectionEnd = i + 1;
        const size_t eq = t.find('=');
        if (t.empty() || t[0] == ';' || eq == std::string::npos || !sameName(trim(t.substr(0, eq)), key))
            continue;
        lines[i] = entry;
        written = true;
    }
    if (!written) {
        if (sectionEnd == std::string::npos) {
            lines.push_back("[" + section + "]");
            lines.push_back(entry);
        } else {
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(sectionEnd), entry);
        }
    }
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return saveWholeFile(file, text);
}

}  // namespace plat
