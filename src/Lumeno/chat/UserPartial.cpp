/*
 * Reads and writes single values in a shared XML settings file while keeping its other elements. A
 * save runs load, dropDocumentNoise, the caller's fill and saveDocument in that order, and the
 * result of load decides whether the old content is kept, replaced, or copied aside first.
 */
#include "chat/UserPartial.h"
#include "common/SavedFiles.h"

#include "common/FrameConfig.h"
#include "common/GameLog.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace userpartial {

Loaded load(const std::string& path, TiXmlDocument& doc) {
    std::error_code ec;
    // This form of exists reports errors through ec instead of throwing; a path that cannot be
    // examined counts as missing.
    if (path.empty() || !std::filesystem::exists(path, ec))
        return Loaded::kMissing;
    return loadXmlFile(doc, path) ? Loaded::kParsed : Loaded::kUnparsable;
}

const TiXmlElement* child(const TiXmlNode* parent, const char* name) {
    return parent ? parent->FirstChildElement(name) : nullptr;
}

TiXmlElement* childOrAppend(TiXmlNode* parent, const char* name) {
    if (TiXmlElement* found = parent->FirstChildElement(name))
        return found;
    // LinkEndChild gives the new element to parent, which deletes it with the tree. Unlike in
    // child, parent must not be null.
    return parent->LinkEndChild(new TiXmlElement(name))->ToElement();
}

void readSwitch(const TiXmlElement* element, bool& value) {
    if (!element)
        return;
    // Text that does not start with a number reads as 0: "2" gives true, "yes" gives false.
    if (const char* text = element->Attribute(kValue))
        value = std::strtol(text, nullptr, 10) != 0;
}

void writeSwitch(TiXmlElement* element, bool value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value ? 1 : 0);
    element->SetAttribute(kValue, text);
}

void dropDocumentNoise(TiXmlDocument& doc) {
    for (TiXmlNode* node = doc.FirstChild(); node;) {
        // Fetched first, because RemoveChild deletes the node together with its sibling link.
        TiXmlNode* next = node->NextSibling();
        if (node->ToDeclaration() || node->ToUnknown())
            doc.RemoveChild(node);
        node = next;
    }
}

bool saveDocument(const std::string& path, TiXmlDocument& doc, bool keepBadFile) {
    if (path.empty()) {
        GAME_LOG(ERROR_GAME_TAG, "user_partial.xml: no path to save to");
        return false;
    }
    std::error_code ec;
    if (keepBadFile) {
        // Replaces an earlier copy of that name. A failed copy is logged and the save goes on.
        std::filesystem::copy_file(path, path + kBadSuffix, std::filesystem::copy_options::overwrite_existing, ec);
        if (ec)
            GAME_LOG(ERROR_GAME_TAG, "user_partial.xml: could not keep the unreadable file: ", ec.message());
    }
    // Written whole: a full disk or a kill keeps the file as it was.
    return saveProgramXml(path, doc);
}

}  // namespace userpartial
