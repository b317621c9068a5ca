#include "IniFile.h"

#include <algorithm>
#include <cctype>
#include <fstream>

namespace ac {

namespace {

std::string trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r' || s[b] == '\n'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n'))
        --e;
    return s.substr(b, e - b);
}

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::string cut(std::string s, size_t size) {
    if (size == 0)
        return std::string();
    if (s.size() > size - 1)
        s.resize(size - 1);
    return s;
}

}  // namespace

bool IniFile::Load(const std::string& path) {
    values_.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::string line, section;
    while (std::getline(in, line)) {
        const std::string t = trim(line);
        if (t.empty() || t[0] == ';')
            continue;
        if (t[0] == '[') {
            const size_t close = t.find(']');
            section = lower(trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1)));
            continue;
        }
        const size_t eq = t.find('=');
        if (eq == std::string::npos)
            continue;
        std::string value = trim(t.substr(eq + 1));
        if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
            value = value.substr(1, value.size() - 2);
        values_.emplace(section + "\n" + lower(trim(t.substr(0, eq))), value);
    }
    return true;
}

std::string IniFile::Get(const char* section, const char* key, const char* fallback, size_t size) const {
    auto it = values_.find(lower(section) + "\n" + lower(key));
    if (it == values_.end())
        return cut(fallback ? fallback : "", size);
    return cut(it->second, size);
}

std::string ReadIniString(const std::string& path, const char* section, const char* key, const char* fallback,
                          size_t size) {
    IniFile ini;
    ini.Load(path);
    return ini.Get(section, key, fallback, size);
}

}  // namespace ac
