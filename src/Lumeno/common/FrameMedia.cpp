#include "common/FrameMedia.h"

#include "common/FrameConfig.h"
#include "common/HexDigit.h"
#include "base/Utility.h"
#include "platform/Path.h"

#include <tinyxml.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

std::u16string wide(const std::string& narrow) {
    std::u16string w;
    CUtility::mbc2wc(narrow.c_str(), w);
    return w;
}

std::string narrow(const std::u16string& w) {
    std::string n;
    CUtility::wc2mbc(w.c_str(), n);
    return n;
}

// Dir children: the element name and the field it fills.
struct DirEntry {
    const char* element;
    std::u16string CFrameMedia::*field;
};

struct FileEntry {
    const char* element;
    const char* attribute;
    std::u16string CFrameMedia::*field;
};

}  // namespace

std::string decodeMediaDog(const std::string& hexText) {
    std::string out;
    for (size_t i = 0; i + 1 < hexText.size(); i += 2) {
        int hi = hexDigit(hexText[i]);
        int lo = hexDigit(hexText[i + 1]);
        if (hi < 0 || lo < 0)
            break;
        char byte = static_cast<char>(hi * 16 + lo);
        if (byte == 0)
            break;
        out += byte;
    }
    return out;
}

std::string normalizePath(const std::string& path) {
    std::string p = plat::toNativePath(path);
    bool absolute = !p.empty() && p[0] == '/';
    std::vector<std::string> parts;
    std::stringstream in(p);
    std::string part;
    while (std::getline(in, part, '/')) {
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            if (!parts.empty() && parts.back() != "..")
                parts.pop_back();
            else if (!absolute)
                parts.push_back(part);
            continue;
        }
        parts.push_back(part);
    }
    std::string out = absolute ? "/" : "";
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i)
            out += '/';
        out += parts[i];
    }
    return out;
}

std::u16string normalizePath(const std::u16string& path) {
    std::u16string p = path;
    std::replace(p.begin(), p.end(), u'\\', u'/');
    bool absolute = !p.empty() && p[0] == u'/';
    std::vector<std::u16string> parts;
    size_t start = 0;
    while (start <= p.size()) {
        size_t end = p.find(u'/', start);
        if (end == std::u16string::npos)
            end = p.size();
        std::u16string part = p.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == u".")
            continue;
        if (part == u"..") {
            if (!parts.empty() && parts.back() != u"..")
                parts.pop_back();
            else if (!absolute)
                parts.push_back(part);
            continue;
        }
        parts.push_back(part);
    }
    std::u16string out = absolute ? u"/" : u"";
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i)
            out += u'/';
        out += parts[i];
    }
    return out;
}

std::string GetExeFolder() {
    std::string path = plat::exePath();
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(0, slash + 1);
}

std::string JoinPath(const std::string& folder, const std::string& name) {
    if (folder.empty())
        return name;
    std::string out = folder;
    if (out.back() != '/' && out.back() != '\\')
        out += '/';
    if (!name.empty() && (name[0] == '\\' || name[0] == '/'))
        return out + name.substr(1);
    return out + name;
}

std::string GetFileNameOfPath(const std::string& path) {
    std::string p = plat::toNativePath(path);
    size_t slash = p.find_last_of('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

CFrameMedia::CFrameMedia() { load(); }

CFrameMedia::CFrameMedia(const std::u16string& programFolder) { load(programFolder); }

bool CFrameMedia::load() { return load(wide(GetExeFolder())); }

bool CFrameMedia::load(const std::u16string& programFolder) {
    ProgramFolder = programFolder;
    if (!ProgramFolder.empty() && ProgramFolder.back() != u'/')
        ProgramFolder += u'/';
    std::u16string relative;
    CUtility::utf2wc(kMediaRootFromProgram, relative);
    MediaRoot = normalizePath(ProgramFolder + relative);

    std::ifstream in(narrow(MediaRoot + u"/Media.dog"), std::ios::binary);
    if (!in)
        return false;
    std::ostringstream hex;
    hex << in.rdbuf();
    std::string text = decodeMediaDog(hex.str());

    TiXmlDocument doc;
    parseXmlText(doc, text, true);
    TiXmlElement* media = doc.RootElement();
    if (!media || std::string(media->Value()) != "Media")
        return false;

    static const DirEntry dirs[] = {
        {"DirConfig", &CFrameMedia::DirConfig},         {"DirUserLog", &CFrameMedia::DirUserLog},
        {"DirUserConfig", &CFrameMedia::DirUserConfig}, {"DirUserPhoto", &CFrameMedia::DirUserPhoto},
        {"DirUserSong", &CFrameMedia::DirUserSong},     {"DirUserRecord", &CFrameMedia::DirUserRecord},
        {"DirGoodsImage", &CFrameMedia::DirGoodsImage}, {"DirUIConfig", &CFrameMedia::DirUIConfig},
        {"DirRoomIcon", &CFrameMedia::DirRoomIcon},     {"DirSkinConfig", &CFrameMedia::DirSkinConfig},
        {"DirLocalWeb", &CFrameMedia::DirLocalWeb},     {"DirUserIcon", &CFrameMedia::DirUserIcon},
    };
    if (TiXmlElement* dir = media->FirstChildElement("Dir")) {
        for (const DirEntry& d : dirs) {
            TiXmlElement* e = dir->FirstChildElement(d.element);
            const char* path = e ? e->Attribute("Path") : nullptr;
            if (!path)
                continue;
            std::u16string value;
            CUtility::utf2wc(path, value);
            this->*d.field = normalizePath(MediaRoot + u"/" + value);
        }
    }

    static const FileEntry files[] = {
        {"FileCfgOgre", "Name", &CFrameMedia::FileCfgOgre},
        {"FileCfgOgrePlugin", "ReleaseName", &CFrameMedia::FileCfgOgrePlugin},
        {"FileCfgOgrePlugin", "DebugName", &CFrameMedia::FileCfgOgrePluginDebug},
        {"FileCfgOgreResource", "Name", &CFrameMedia::FileCfgOgreResource},
        {"FileCfgConfig", "Name", &CFrameMedia::FileCfgConfig},
        {"FileCfgConfigChange", "Name", &CFrameMedia::FileCfgConfigChange},
        {"FileCfgNetConfig", "Name", &CFrameMedia::FileCfgNetConfig},
        {"FileCfgLauncherConfig", "Name", &CFrameMedia::FileCfgLauncherConfig},
        {"FileCfgLog", "Name", &CFrameMedia::FileCfgLog},
        {"FileCfgForbiddenWord", "Name", &CFrameMedia::FileCfgForbiddenWord},
        {"FileCfgForbiddenWord2", "Name", &CFrameMedia::FileCfgForbiddenWord2},
        {"FileCfgSongStorage", "Name", &CFrameMedia::FileCfgSongStorage},
        {"FileCfgPermissionAction", "Name", &CFrameMedia::FileCfgPermissionAction},
        {"FileCfgUILoader", "Name", &CFrameMedia::FileCfgUILoader},
        {"FileStorageDb", "Name", &CFrameMedia::FileStorageDb},
        {"FileLogOgre", "Name", &CFrameMedia::FileLogOgre},
        {"FileLogCegui", "Name", &CFrameMedia::FileLogCegui},
        {"FileUserCfgSong", "Name", &CFrameMedia::FileUserCfgSong},
        {"FileUserCfgSongEx", "Name", &CFrameMedia::FileUserCfgSongEx},
        {"FileUserCfgGood", "Name", &CFrameMedia::FileUserCfgGood},
        {"FileUserCfgSongStorageDb", "Name", &CFrameMedia::FileUserCfgSongStorageDb},
        {"FileUserCfgConfig", "Name", &CFrameMedia::FileUserCfgConfig},
        {"FileUserCfgSettingScene", "Name", &CFrameMedia::FileUserCfgSettingScene},
        {"FileUserCfgSettingVideoAudio", "Name", &CFrameMedia::FileUserCfgSettingVideoAudio},
        {"FileUserCfgSettingReverb", "Name", &CFrameMedia::FileUserCfgSettingReverb},
        {"FileUpdateConfig", "Name", &CFrameMedia::FileUpdateConfig},
    };
    if (TiXmlElement* file = media->FirstChildElement("File")) {
        for (const FileEntry& f : files) {
            TiXmlElement* e = file->FirstChildElement(f.element);
            const char* name = e ? e->Attribute(f.attribute) : nullptr;
            if (name)
                CUtility::utf2wc(name, this->*f.field);
        }
    }
    return true;
}
