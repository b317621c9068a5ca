// Reading and writing values of INI files ("[Section]" lines and
// "key=value" lines), the one reader of the program, its plug-ins and its
// modules. The rules: section and key names are compared without regard to
// case; blanks around names and values are dropped, and a value in matching
// quotes (" or ') loses them; lines starting with ';' are comments, as is
// any line that is neither a section nor holds '=', and a key before the
// first section; a section line without its ']' names the section to its
// end; the first of repeated keys counts, and a section named twice is one
// section.
#pragma once

#include <map>
#include <string>

namespace plat {

// A file read whole once, for several values.
class ProfileFile {
public:
    // Reads the file; false (and no values) when it cannot be read.
    bool load(const std::string& file);
    // The value of `key` in `section`, or `fallback` when the section or the
    // key is missing. At most `maxChars` characters of either are returned
    // (0: no limit).
    std::string get(const std::string& section, const std::string& key, const std::string& fallback,
                    size_t maxChars = 0) const;

private:
    std::map<std::string, std::string> values_;  // "section\nkey", names in lower case
};

// The value of `key` in `section` of the file, or `fallback` when the file,
// the section or the key is missing (ProfileFile::get).
std::string readProfileString(const std::string& file, const std::string& section, const std::string& key,
                              const std::string& fallback, size_t maxChars = 0);

// Sets `key` in `section` of the file to `value`: the key's line is replaced
// where it exists (names compared without regard to case), else the key is
// added at the end of the section, else the section is added at the end of
// the file; a missing file is created. A line break in the value becomes a
// blank (it would start a line of its own). Other lines stay as they are. The
// file is replaced whole (written beside it, then renamed). False when it
// cannot be written.
bool writeProfileString(const std::string& file, const std::string& section, const std::string& key,
                        const std::string& value);

}  // namespace plat
