/*
 * Finds out which filters play a media file: the path's extension gives a media code, the code
 * gives an element name, and that element of PlayerCfg.xml lists the filters. A CConfigMgr first
 * needs Init, which takes the file from the codec folder, or InitFromText; Read then fills the
 * caller's list. Init shares one parsed document among all managers through a cache guarded by
 * g_parsedLock, and each manager holds its own reference to it.
 */
#include "Config.h"

#include "PlayerLog.h"
#include "player/IPlayer.h"
#include "platform/CodePage.h"
#include "platform/Path.h"

#include <tinyxml.h>

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace player {

namespace {

// One table serves both lookups, extension to kind and code, and code to element name. The first
// matching row wins in each.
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

// Counts the dot: .matroskavideo is compared as .matroskav.
constexpr size_t kMaxExtension = 10;

// The role names in the order a Type value is matched against them.
const char* const kTypeNames[] = {"FT_SOURCE",        "FT_SOURCE_SPLITTER",      "FT_SPLITTER",
                                  "FT_VIDEO_DECODER", "FT_VIDEO_SAMPLE_GRABBER", "FT_VIDEO_NULL_RENDERER",
                                  "FT_AUDIO_DECODER", "FT_AUDIO_SAMPLE_GRABBER", "FT_AUDIO_RENDERER",
                                  "FT_AUDIO_SWITCH",  "FT_AUDIO_TRACK_SWITCH",   "FT_AUDIO_ACM_WRAPPER",
                                  "FT_VOCAL_TRANS"};

// An element's text in the program's code page, cut at 259 bytes.
std::string elementText(const TiXmlElement* e) {
    // Null when the element is empty or does not begin with text.
    const char* t = e->GetText();
    if (!t)
        return std::string();
    std::u16string wide;
    std::string narrow;
    // Text that cannot be converted to UTF-16 gives an empty string.
    if (plat::toUtf16(t, std::strlen(t), plat::CodePage::Utf8, wide))
        plat::fromUtf16(wide.data(), wide.size(), plat::CodePage::Cp936, narrow);
    if (narrow.size() > kMaxConfigText)
        narrow.resize(kMaxConfigText);
    return narrow;
}

// Looks for the element's name inside the key, not the other way round, so a shortened name such
// as Cls also matches Clsid. An empty name would match every key and is refused.
bool nameInKey(const char* key, const char* name) { return name && *name && std::strstr(key, name) != nullptr; }

// What tells one state of the file from another: a change of its contents
// changes its modification time or its size, a file put in its place its
// inode.
struct FileStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    // The status change time moves even when a file's modification time is set back.
    timespec changed{};
    bool operator==(const FileStamp& o) const {
        return exists == o.exists && device == o.device && inode == o.inode && size == o.size &&
               modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec &&
               changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
    }
};

FileStamp stampOf(const std::string& path) {
    FileStamp s;
    struct stat st {};
    // A missing file gives the default stamp, so two missing states compare equal.
    if (::stat(path.c_str(), &st) != 0)
        return s;
    s.exists = true;
    s.device = st.st_dev;
    s.inode = st.st_ino;
    s.size = st.st_size;
    s.modified = st.st_mtim;
    s.changed = st.st_ctim;
    return s;
}

// The configuration as last read, shared by every player of the process: it
// is read and parsed again only when the file (or the codec folder) changed.
struct ParsedFile {
    std::string path;
    FileStamp stamp;
    std::shared_ptr<const TiXmlDocument> doc;  // null: not read or not usable
    int error = 0;
};

// Guards g_parsed, also while the file is read, so managers starting together parse it once.
std::mutex g_parsedLock;
ParsedFile g_parsed;

ParsedFile readConfig(const std::string& path, const FileStamp& stamp) {
    ParsedFile f;
    f.path = path;
    f.stamp = stamp;
    // Preset, so a file that cannot be read is reported as an opening error.
    f.error = TiXmlBase::TIXML_ERROR_OPENING_FILE;
    std::string text;
    if (!plat::readParserText(path, text))
        return f;
    auto doc = std::make_shared<TiXmlDocument>();
    doc->Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
    f.error = doc->ErrorId();
    // A document without a root element is unusable too, even when the parser reports no error.
    if (!doc->Error() && doc->RootElement())
        f.doc = std::move(doc);
    return f;
}

}  // namespace

MediaInfo mediaOfPath(const char* path) {
    MediaInfo info;
    if (!path)
        return info;
    const char* dot = std::strrchr(path, '.');
    // A path that is only an extension, such as .avi, counts as unknown.
    if (!dot || dot == path)
        return info;
    std::string ext(dot, std::min(std::strlen(dot), kMaxExtension));
    // Lowers ASCII letters only, whatever the locale; the extensions in the table have to be lower
    // case to match.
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
        // The length test keeps a single quote character from being taken as both the opening and
        // the closing one.
        if (s.size() >= 2 && s.front() == '"' && s.back() == '"')
            s = s.substr(1, s.size() - 2);
        return plat::toNativePath(s);
    }
    return programFolder() + "/Codec";
}

const std::string& programFolder() {
    // Worked out on the first call, which C++ makes safe between threads; the reference stays
    // valid afterwards. /opt/p/player gives /opt/p, and a path without a slash gives the current
    // folder.
    static const std::string folder = [] {
        const std::string exe = plat::exePath();
        const size_t sep = exe.rfind('/');
        return sep == std::string::npos ? std::string(".") : exe.substr(0, sep);
    }();
    return folder;
}

FilterType filterTypeOf(const std::string& value) {
    // strstr finds an empty string in every name, so without this test an empty value would become
    // the first type.
    if (value.empty())
        return FT_NONE;
    // The value is sought inside the names, so a part is enough: SPLITTER stops at
    // FT_SOURCE_SPLITTER, index 1, before FT_SPLITTER. The index becomes the enum value, so the
    // order of the names has to follow FilterType.
    for (size_t i = 0; i < sizeof kTypeNames / sizeof kTypeNames[0]; ++i)
        if (std::strstr(kTypeNames[i], value.c_str()))
            return static_cast<FilterType>(i);
    return FT_NONE;
}

CConfigMgr::CConfigMgr() = default;
CConfigMgr::~CConfigMgr() = default;

bool CConfigMgr::Init() {
    const std::string path = codecFolder() + "/PlayerCfg.xml";
    // Taken before the file is read: if the file changes in between, the cache keeps the older
    // stamp and the next Init reads again.
    const FileStamp stamp = stampOf(path);
    int error = 0;
    {
        std::lock_guard<std::mutex> g(g_parsedLock);
        // A file that is missing or did not parse is tried again every time.
        if (!g_parsed.doc || g_parsed.path != path || !(g_parsed.stamp == stamp))
            g_parsed = readConfig(path, stamp);
        // A later reload replaces only the cache's pointer; this manager keeps the document it got
        // here.
        doc_ = g_parsed.doc;
        error = g_parsed.error;
    }
    loaded_ = doc_ != nullptr;
    if (!loaded_)
        PLAYER_LOG(LOG_ERROR, "Play.dll CConfigMgr::Init  m_pXmlDomDoc->load failed.ErrorCode:[%x]",
                   static_cast<unsigned>(error));
    return loaded_;
}

// Goes past the cache, so neither g_parsed nor other managers see this text.
bool CConfigMgr::InitFromText(const std::string& text) {
    auto doc = std::make_shared<TiXmlDocument>();
    doc->Parse(plat::parserText(text).c_str(), nullptr, TIXML_ENCODING_UTF8);
    loaded_ = !doc->Error() && doc->RootElement();
    // A failed parse also drops the document held before, so Read then fails.
    doc_ = loaded_ ? std::move(doc) : nullptr;
    return loaded_;
}

// Appends to entries without clearing it. True means the element was found, even if no filter in
// it was usable.
bool CConfigMgr::Read(MediaInfo media, std::vector<FilterEntry>* entries) {
    if (media.code == kMediaCodeUnknown) {
        PLAYER_LOG(LOG_ERROR, "Play.dll CConfigMgr::Read MT_SUB_UNKNOWN failed.");
        return false;
    }
    const char* elementName = mediaElement(media.code);
    if (!elementName)
        return false;
    // Without a loaded document the root is null, the search below does not run, and Read ends in
    // the logged failure.
    const TiXmlElement* root = loaded_ && doc_ ? doc_->RootElement() : nullptr;
    const TiXmlElement* element = nullptr;
    // Stops at the first element of that name; the comparison is case-sensitive.
    for (const TiXmlElement* e = root ? root->FirstChildElement() : nullptr; e && !element;
         e = e->NextSiblingElement())
        if (std::strcmp(e->Value(), elementName) == 0)
            element = e;
    if (!element) {
        PLAYER_LOG(LOG_ERROR, "Play.dll CConfigMgr::Read   failed.");
        return false;
    }
    std::string folder;  // asked once for the whole element
    int filters = 0;
    // Every child counts towards the limit, including those dropped later for lack of a class id.
    for (const TiXmlElement* f = element->FirstChildElement(); f && filters < kMaxConfigChildren;
         f = f->NextSiblingElement(), ++filters) {
        FilterEntry entry;
        int fields = 0;
        for (const TiXmlElement* field = f->FirstChildElement(); field && fields < kMaxConfigChildren;
             field = field->NextSiblingElement(), ++fields) {
            const char* name = field->Value();
            const std::string text = elementText(field);
            // The order of these tests decides for short names: e occurs in Name, File and Type
            // and is taken as Name.
            if (nameInKey("Clsid", name)) {
                // The first class id that parses is kept, and likewise the first non-empty name,
                // while a repeated File or Type replaces the earlier one.
                if (!entry.hasClsid && mg::parseGuid(text, &entry.clsid))
                    entry.hasClsid = true;
            } else if (nameInKey("Name", name)) {
                if (entry.name.empty())
                    entry.name = text;
            } else if (nameInKey("File", name)) {
                if (!text.empty()) {
                    if (folder.empty())
                        folder = codecFolder();
                    entry.file = folder + "/" + plat::toNativePath(text);
                }
            } else if (nameInKey("Type", name)) {
                // An unknown value sets the type back to FT_NONE, even after a valid one.
                entry.type = filterTypeOf(text);
            }
        }
        // A filter without a readable class id is left out silently, and the rest are still
        // returned.
        if (entry.hasClsid)
            entries->push_back(std::move(entry));
    }
    return true;
}

}  // namespace player
