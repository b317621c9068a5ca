#include "Uplift/Manifest.h"

#include <tinyxml.h>

#include <strings.h>

namespace uplift {

namespace {
// The parser may look a few bytes past a malformed entity at the end.
constexpr size_t kParserPadding = 8;
}  // namespace

bool readManifest(const std::string& text, std::vector<ManifestEntry>& entries) {
    entries.clear();
    std::string padded = text;
    padded.append(kParserPadding, '\0');
    TiXmlDocument document;
    document.Parse(padded.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
    if (document.Error())
        return false;
    const TiXmlElement* root = document.FirstChildElement();
    const TiXmlElement* container = root ? root->FirstChildElement() : nullptr;
    if (!container)
        return false;
    ManifestEntry current;
    for (const TiXmlElement* e = container->FirstChildElement(); e; e = e->NextSiblingElement()) {
        if (const char* name = e->Attribute("name"))
            current.name = name;
        if (const char* md5 = e->Attribute("filemd5"))
            current.md5 = md5;
        entries.push_back(current);
    }
    return true;
}

bool sameDigest(const std::string& a, const std::string& b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace uplift
