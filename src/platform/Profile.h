// Reading values from INI files ("[Section]" lines and "key=value" lines).
#pragma once

#include <string>

namespace plat {

// The value of `key` in `section` of the file, or `fallback` when the file,
// the section or the key is missing. Section and key names are compared
// without regard to case; blanks around names and values are dropped, and a
// value in matching quotes loses them. At most `maxChars` characters are
// returned (0: no limit).
std::string readProfileString(const std::string& file, const std::string& section,
                              const std::string& key, const std::string& fallback,
                              size_t maxChars = 0);

}  // namespace plat
