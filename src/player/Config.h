// Where the codec folder is, which media kind a file's extension gives, and
// the reader of PlayerCfg.xml (the filters to load for each kind).
#pragma once

#include "engine/Engine.h"

#include <memory>
#include <string>
#include <vector>

class TiXmlDocument;

namespace player {

enum class MediaKind { Video = 0, Audio = 1, Unknown = 2 };
constexpr int kMediaCodeVs4 = 26;
constexpr int kMediaCodeUnknown = 27;  // MT_SUB_UNKNOWN

struct MediaInfo {
    MediaKind kind = MediaKind::Unknown;
    int code = kMediaCodeUnknown;
};

// The kind and code of a path by its extension: the text from the last dot
// (not the path's first character) on, at most ten characters, lower-cased.
MediaInfo mediaOfPath(const char* path);
// The PlayerCfg.xml element a code names; null for codes outside the table.
const char* mediaElement(int code);

// The codec folder: the setting LUMENO_CODEC (a path, quotes around it
// removed), else the folder "Codec" beside the program. Asked at each use.
std::string codecFolder();
// The folder of the program's executable ("." when it cannot be told),
// found at the first use: the program does not move while it runs, and a
// song's opening then asks the system for it no more.
const std::string& programFolder();

// The filter roles.
enum FilterType : int {
    FT_SOURCE = 0,
    FT_SOURCE_SPLITTER = 1,
    FT_SPLITTER = 2,
    FT_VIDEO_DECODER = 3,
    FT_VIDEO_SAMPLE_GRABBER = 4,
    FT_VIDEO_NULL_RENDERER = 5,
    FT_AUDIO_DECODER = 6,
    FT_AUDIO_SAMPLE_GRABBER = 7,
    FT_AUDIO_RENDERER = 8,
    FT_AUDIO_SWITCH = 9,
    FT_AUDIO_TRACK_SWITCH = 10,
    FT_AUDIO_ACM_WRAPPER = 11,
    FT_VOCAL_TRANS = 12,
    FT_DUPLICATE_DECODER = 13,
    FT_NONE = 14,
};
// The role whose name is the first in the list to contain `value`.
FilterType filterTypeOf(const std::string& value);

// One entry of a media element, as read.
struct FilterEntry {
    std::string name;
    std::string file;  // full path in the codec folder, or empty
    Guid clsid;
    bool hasClsid = false;
    FilterType type = FT_NONE;
};

constexpr int kMaxConfigChildren = 255;
constexpr size_t kMaxConfigText = 259;

class CConfigMgr {
public:
    CConfigMgr();
    ~CConfigMgr();
    // Loads PlayerCfg.xml from the codec folder. The document is parsed once
    // per process and shared by every player; it is read again when the file
    // changed since (or the codec folder is another).
    bool Init();
    // Parses a document from text (what Init does after reading the file).
    bool InitFromText(const std::string& text);
    // The usable entries of the code's element, in document order.
    bool Read(MediaInfo media, std::vector<FilterEntry>* entries);

private:
    std::shared_ptr<const TiXmlDocument> doc_;  // shared, never changed
    bool loaded_ = false;
};

}  // namespace player
