// The plug-in's reads of its ini files, on the platform's reader
// (platform/Profile.h, whose rules they follow): a buffer of `size` bytes
// holds at most `size` - 1 characters of the value or the fallback.
#pragma once

#include "platform/Profile.h"

#include <string>

namespace ac {

class IniFile {
public:
    // Reads the whole file; false (and no values) when it cannot be read.
    bool Load(const std::string& path) { return file_.load(path); }
    // The value, or `fallback` when the section or key is missing, cut to
    // `size` - 1 characters (nothing for a size of 0).
    std::string Get(const char* section, const char* key, const char* fallback, size_t size) const;

private:
    plat::ProfileFile file_;
};

// One value of the file at `path`, as IniFile::Get.
std::string ReadIniString(const std::string& path, const char* section, const char* key, const char* fallback,
                          size_t size);

}  // namespace ac
