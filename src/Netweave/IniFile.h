// Reading values of an ini file: "[section]" lines and "key=value" lines,
// section and key names compared without regard to case; the first of
// repeated keys counts.
#pragma once

#include <map>
#include <string>

namespace ac {

class IniFile {
public:
    // Reads the whole file; false (and no values) when it cannot be read.
    bool Load(const std::string& path);
    // The value with surrounding blanks and one pair of surrounding quotes
    // removed, cut to `size` - 1 characters; `fallback` (cut the same way)
    // when the section or key is missing.
    std::string Get(const char* section, const char* key, const char* fallback, size_t size) const;

private:
    std::map<std::string, std::string> values_;  // "section\nkey", lower case
};

// One value of the file at `path`, as IniFile::Get.
std::string ReadIniString(const std::string& path, const char* section, const char* key, const char* fallback,
                          size_t size);

}  // namespace ac
