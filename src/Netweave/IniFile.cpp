#include "IniFile.h"

namespace ac {

std::string IniFile::Get(const char* section, const char* key, const char* fallback, size_t size) const {
    if (size <= 1)
        return std::string();
    return file_.get(section, key, fallback ? fallback : "", size - 1);
}

std::string ReadIniString(const std::string& path, const char* section, const char* key, const char* fallback,
                          size_t size) {
    IniFile ini;
    ini.Load(path);
    return ini.Get(section, key, fallback, size);
}

}  // namespace ac
