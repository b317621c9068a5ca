#include "platform/Profile.h"

#include <cctype>
#include <fstream>

namespace plat {

namespace {
std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return std::string();
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

bool sameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}
}  // namespace

std::string readProfileString(const std::string& file, const std::string& section,
                              const std::string& key, const std::string& fallback, size_t maxChars) {
    std::ifstream in(file, std::ios::binary);
    std::string line;
    bool inSection = false;
    std::string value = fallback;
    bool found = false;
    while (!found && std::getline(in, line)) {
        line = trim(line);
        if (line.empty() || line[0] == ';')
            continue;
        if (line[0] == '[') {
            size_t close = line.find(']');
            inSection = close != std::string::npos && sameName(trim(line.substr(1, close - 1)), section);
            continue;
        }
        size_t eq = line.find('=');
        if (!inSection || eq == std::string::npos || !sameName(trim(line.substr(0, eq)), key))
            continue;
        value = trim(line.substr(eq + 1));
        if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
            value = value.substr(1, value.size() - 2);
        found = true;
    }
    if (maxChars && value.size() > maxChars)
        value.resize(maxChars);
    return value;
}

}  // namespace plat
