#include "lobby/MusicPlayers.h"

#include "platform/Path.h"
#include "platform/Process.h"

#include <tinyxml.h>

#include <strings.h>

namespace musicplayers {

namespace {
constexpr size_t kLongestName = 260;
}

std::string uninstallValue(const std::string& file, const std::string& entryName, const char* valueName) {
    std::string text;
    if (!plat::readParserText(file, text))
        return std::string();
    TiXmlDocument doc;
    doc.Parse(text.c_str(), nullptr, TIXML_ENCODING_LEGACY);
    if (doc.Error())
        return std::string();
    const TiXmlElement* root = doc.RootElement();
    for (const TiXmlElement* e = root ? root->FirstChildElement("Key") : nullptr; e;
         e = e->NextSiblingElement("Key")) {
        const char* name = e->Attribute("Name");
        if (name && entryName == name) {
            const char* value = e->Attribute(valueName);
            return value ? value : "";
        }
    }
    return std::string();
}

std::string playerPath(const std::string& displayIcon, const std::string& uninstallString,
                       const std::string& programFile) {
    if (!displayIcon.empty())
        return displayIcon;
    const size_t slash = uninstallString.find_last_of('/');
    if (slash == std::string::npos)
        return std::string();
    return uninstallString.substr(0, slash + 1) + programFile;
}

int findProcess(const std::string& programFile) {
    if (programFile.empty() || programFile.size() >= kLongestName)
        return -1;
    for (const plat::RunningProgram& p : plat::runningPrograms())
        if (strcasecmp(p.name.c_str(), programFile.c_str()) == 0 ||
            strcasecmp(p.fileName.c_str(), programFile.c_str()) == 0)
            return p.pid;
    return -1;
}

}  // namespace musicplayers
