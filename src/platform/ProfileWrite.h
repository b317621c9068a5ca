// Writing values into INI files ("[Section]" lines and "key=value" lines),
// the counterpart of readProfileString.
#pragma once

#include <string>

namespace plat {

// Sets `key` in `section` of the file to `value`: the key's line is replaced
// where it exists (names compared without regard to case), else the key is
// added at the end of the section, else the section is added at the end of
// the file; a missing file is created. Other lines stay as they are. The file
// is replaced whole (written beside it, then renamed). False when it cannot
// be written.
bool writeProfileString(const std::string& file, const std::string& section, const std::string& key,
                        const std::string& value);

}  // namespace plat
