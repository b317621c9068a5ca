#include "Config.h"

#include "PlayerLog.h"
#include "player/IPlayer.h"
#include "platform/CodePage.h"
#include "platform/Path.h"

#include <tinyxml.h>

#include <cstdlib>
#include <cstring>

namespace player {

namespace {

struct KindRow {
    const char* extension;
    MediaKind kind;
    int code;
    const char* element;
};

const KindRow kKinds[] = {
#define MEDIA_KIND(ext, kind, code, element) {ext, MediaKind::kind, code, element},
#include "MediaKinds.def"
#undef MEDIA_KIND
};

constexpr size_t kMaxExtension = 10;

// The role names in the order a Type value is matched against them.
const char* const kTypeNames[] = {"FT_SOURCE",        "FT_SOURCE_SPLITTER",      "FT_SPLITTER",
                                  "FT_VIDEO_DECODER", "FT_VIDEO_SAMPLE_GRABBER", "FT_VIDEO_NULL_RENDERER",
                                  "FT_AUDIO_DECODER", "FT_AUDIO_SAMPLE_GRABBER", "FT_AUDIO_RENDERER",
                                  "FT_AUDIO_SWITCH",  "FT_AUDIO_TRACK_SWITCH",   "FT_AUDIO_ACM_WRAPPER",
                                  "FT_VOCAL_TRANS"};

// An element's text in the program's code page, cut at 259 bytes.
std::string elementText(const TiXmlElement* e) {
    const char* t = e->GetText();
    if (!t)
        return std::string();
    std::u16string wide;
    std::string narrow;
    if (plat::toUtf16(t, std::strlen(t), plat::CodePage::Utf8, wide))
        plat::fromUtf16(wide.data(), wide.size(), plat::CodePage::Cp936, narrow);
    if (narrow.size() > kMaxConfigText)
        narrow.resize(kMaxConfigText);
    return narrow;
}

bool nameInKey(const char* key, const char* name) { return name && *name && std::strstr(key, name) != nullptr; }

}  // namespace

MediaInfo mediaOfPath(const char* path) {
    MediaInfo info;
    if (!path)
        return info;
    const char* dot = std::strrchr(path, '.');
    if (!dot || dot == path)
        return info;
    std::string ext(dot, std::min(std::strlen(dot), kMaxExtension));
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    for (const KindRow& row : kKinds)
        if (ext == row.extension) {
            info.kind = row.kind;
            info.code = row.code;
            break;
        }
    return info;
}

const char* mediaElement(int code) {
    for (const KindRow& row : kKinds)
        if (row.code == code)
            return row.element;
    return nullptr;
}

std::string codecFolder() {
    const char* setting = std::getenv(kCodecFolderSetting);
    if (setting && *setting) {
        std::string s(setting);
        if (s.size() >= 2 && s.front() == '"' && s.back() == '"')
            s = s.substr(1, s.size() - 2);
        return plat::toNativePath(s);
    }
    std::string exe = plat::exePath();
    size_t sep = exe.rfind('/');
    return (sep == std::string::npos ? std::string(".") : exe.substr(0, sep)) + "/Codec";
}

FilterType filterTypeOf(const std::string& value) {
    if (value.empty())
        return FT_NONE;
    for (size_t i = 0; i < sizeof kTypeNames / sizeof kTypeNames[0]; ++i)
        if (std::strstr(kTypeNames[i], value.c_str()))
            return static_cast<FilterType>(i);
    return FT_NONE;
}

CConfigMgr::CConfigMgr() = default;
CConfigMgr::~CConfigMgr() = default;

bool CConfigMgr::Init() {
    doc_ = std::make_unique<TiXmlDocument>();
    const std::string path = codecFolder() + "/PlayerCfg.xml";
    std::string text;
    int error = TiXmlBase::TIXML_ERROR_OPENING_FILE;
    const bool read = plat::readParserText(path, text);
    if (read) {
        doc_->Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
        error = doc_->ErrorId();
    }
    loaded_ = read && !doc_->Error() && doc_->RootElement();
    if (!loaded_)
        PLAYER_LOG(LOG_ERROR, "Play.dll CConfigMgr::Init  m_pXmlDomDoc->load failed.ErrorCode:[%x]",
                   static_cast<unsigned>(error));
    return loaded_;
}

bool CConfigMgr::InitFromText(const std::string& text) {
    doc_ = std::make_unique<TiXmlDocument>();
    doc_->Parse(plat::parserText(text).c_str(), nullptr, TIXML_ENCODING_UTF8);
    loaded_ = !doc_->Error() && doc_->RootElement();
    return loaded_;
}

bool CConfigMgr::Read(MediaInfo media, std::vector<FilterEntry>* entries) {
    if (media.code == kMediaCodeUnknown) {
        PLAYER_LOG(LOG_ERROR, "Play.dll CConfigMgr::Read MT_SUB_UNKNOWN failed.");
        return false;
    }
    const char* elementName = mediaElement(media.code);
    if (!elementName)
        return false;
    const TiXmlElement* root = loaded_ && doc_ ? doc_->RootElement() : nullptr;
    const TiXmlElement* element = nullptr;
    for (const TiXmlElement* e = root ? root->FirstChildElement() : nullptr; e && !element;
         e = e->NextSiblingElement())
        if (std::strcmp(e->Value(), elementName) == 0)
            element = e;
    if (!element) {
        PLAYER_LOG(LOG_ERROR, "Play.dll CConfigMgr::Read   failed.");
        return false;
    }
    int filters = 0;
    for (const TiXmlElement* f = element->FirstChildElement(); f && filters < kMaxConfigChildren;
         f = f->NextSiblingElement(), ++filters) {
        FilterEntry entry;
        int fields = 0;
        for (const TiXmlElement* field = f->FirstChildElement(); field && fields < kMaxConfigChildren;
             field = field->NextSiblingElement(), ++fields) {
            const char* name = field->Value();
            const std::string text = elementText(field);
            if (nameInKey("Clsid", name)) {
                if (!entry.hasClsid && mg::parseGuid(text, &entry.clsid))
                    entry.hasClsid = true;
            } else if (nameInKey("Name", name)) {
                if (entry.name.empty())
                    entry.name = text;
            } else if (nameInKey("File", name)) {
                if (!text.empty())
                    entry.file = codecFolder() + "/" + plat::toNativePath(text);
            } else if (nameInKey("Type", name)) {
                entry.type = filterTypeOf(text);
            }
        }
        if (entry.hasClsid)
            entries->push_back(std::move(entry));
    }
    return true;
}

}  // namespace player
