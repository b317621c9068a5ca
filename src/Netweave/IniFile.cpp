#include "IniFile.h"

#include <cstring>
#include <fstream>
#include <strings.h>

namespace ac {

namespace {

std::string trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r' || s[b] == '\n')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n'))
        --e;
    return s.substr(b, e - b);
}

std::string cut(std::string s, size_t size) {
    if (size == 0) return std::string();
    if (s.size() > size - 1) s.resize(size - 1);
    return s;
}

}  // namespace

std::string ReadIniString(const std::string& path, const char* section, const char* key,
                          const char* fallback, size_t size) {
    const std::string def = fallback ? fallback : "";
    std::ifstream in(path, std::ios::binary);
    if (!in) return cut(def, size);
    std::string line;
    bool inSection = false;
    while (std::getline(in, line)) {
        const std::string t = trim(line);
        if (t.empty() || t[0] == ';') continue;
        if (t[0] == '[') {
            const size_t close = t.find(']');
            const std::string name = trim(t.substr(1, close == std::string::npos ? std::string::npos
                                                                                  : close - 1));
            inSection = strcasecmp(name.c_str(), section) == 0;
            continue;
        }
        if (!inSection) continue;
        const size_t eq = t.find('=');
        if (eq == std::string::npos) continue;
        if (strcasecmp(trim(t.substr(0, eq)).c_str(), key) != 0) continue;
        std::string value = trim(t.substr(eq + 1));
        if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') &&
            value.back() == value[0])
            value = value.substr(1, value.size() - 2);
        return cut(value, size);
    }
    return cut(def, size);
}

}  // namespace ac
