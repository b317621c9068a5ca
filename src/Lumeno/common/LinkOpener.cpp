#include "common/LinkOpener.h"

#include "common/XmlEscape.h"
#include "platform/Process.h"
#include "platform/WholeFile.h"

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

namespace {

// Starts the opener with `target`; it is reaped when it ends.
bool startOpener(const std::string& target) {
    LinkSpawner& spawn = linkSpawner();
    const int pid = spawn ? spawn({"xdg-open", target}) : -1;
    if (pid < 0)
        return false;
    plat::reapWhenEnded(pid);
    return true;
}

}  // namespace

bool openLink(const std::string& link) { return isWebLink(link) && startOpener(link); }

std::string privateLinkPage(const std::string& link) {
    std::string target = link;
    escapeXmlText(target);
    return "<!DOCTYPE html>\n<html><head><meta charset=\"gbk\">\n"
           "<meta name=\"referrer\" content=\"no-referrer\">\n"
           "<meta http-equiv=\"refresh\" content=\"0;url=" +
           target + "\">\n</head><body><a href=\"" + target + "\">&gt;&gt;</a></body></html>\n";
}

bool openPrivateLink(const std::string& link, const std::string& pagePath) {
    if (!isWebLink(link) || pagePath.empty() || pagePath[0] != '/')
        return false;
    if (!plat::saveWholeFile(pagePath, privateLinkPage(link), 0600))
        return false;
    return startOpener("file://" + pagePath);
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
