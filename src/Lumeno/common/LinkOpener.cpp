#include "common/LinkOpener.h"

#include "platform/Process.h"

#include <cctype>

LinkSpawner& linkSpawner() {
    static LinkSpawner spawner = [](const std::vector<std::string>& argv) { return plat::startProcess(argv); };
    return spawner;
}

bool isWebLink(const std::string& link) {
    std::string lower;
    for (char c : link.substr(0, 8))
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    size_t schemeLength = 0;
    if (lower.compare(0, 7, "http://") == 0)
        schemeLength = 7;
    else if (lower.compare(0, 8, "https://") == 0)
        schemeLength = 8;
    if (schemeLength == 0 || link.size() == schemeLength)
        return false;
    for (unsigned char c : link)
        if (c <= 0x20 || c == 0x7f)
            return false;
    return true;
}

bool openLink(const std::string& link) {
    if (!isWebLink(link))
        return false;
    LinkSpawner& spawn = linkSpawner();
    return spawn && spawn({"xdg-open", link}) >= 0;
}

std::string queryValue(const std::string& value) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    for (unsigned char c : value) {
        if (std::isalnum(c) && c < 0x80) {
            out += static_cast<char>(c);
        } else if (c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}
