// Reading and writing values of INI files ("[Section]" lines and
// "key=value" lines).
#pragma once

#include <string>

namespace plat {

// The value of `key` in `section` of the file, or `fallback` when the file,
// the section or the key is missing. Section and key names are compared
// without regard to case; blanks around names and values are dropped, and a
// value in matching quotes loses them. At most `maxChars` characters are
// returned (0: no limit).
std::string readProfileString(const std::string& file, const std::string& section, const std::string& key,
                              const std::string& fallback, size_t maxChars = 0);

// Sets `key` in `section` of the file to `value`: the key's line is replaced
// where it exists (names compared without regard to case), else the key is
// added at the end of the section, else the section is added at the end of
// the file; a missing file is created. Other lines stay as they are. The file
// is replaced whole (written beside it, then renamed). False when it cannot
// be written.
bool writeProfileString(const std::string& file, const std::string& section, const std::string& key,
                        const std::string& value);

}  // namespace plat
