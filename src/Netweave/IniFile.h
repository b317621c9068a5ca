// Reading one value of an ini file: "[section]" lines and "key=value" lines,
// section and key names compared without regard to case.
#pragma once

#include <string>

namespace ac {

// The value of `key` in `section` of the file at `path`, with surrounding
// blanks and one pair of surrounding quotes removed, cut to `size` - 1
// characters; `fallback` (cut the same way) when the file, the section or the
// key is missing.
std::string ReadIniString(const std::string& path, const char* section, const char* key,
                          const char* fallback, size_t size);

}  // namespace ac
