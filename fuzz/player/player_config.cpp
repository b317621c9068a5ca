// PlayerCfg.xml text: parsed, and every media element read from it.
#include "Config.h"
#include "PlayerLog.h"

#include <cstdint>
#include <string>
#include <vector>

// Parses the input as configuration text, asks for the filters of every media code up to and
// including kMediaCodeUnknown, and looks up the type of each filter name returned. The same bytes
// then serve as a media path, which ends at their first zero byte.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool muted = [] {
        player::playerLogMute(true);
        return true;
    }();
    (void)muted;
    player::CConfigMgr cfg;
    cfg.InitFromText(std::string(reinterpret_cast<const char*>(data), size));
    for (int code = 0; code <= player::kMediaCodeUnknown; ++code) {
        std::vector<player::FilterEntry> entries;
        player::MediaInfo media;
        media.code = code;
        // Code 15 is still asked for as video, 16 is the first asked for as audio.
        media.kind = code < 16 ? player::MediaKind::Video : player::MediaKind::Audio;
        cfg.Read(media, &entries);
        for (const player::FilterEntry& e : entries)
            player::filterTypeOf(e.name);
    }
    std::string path(reinterpret_cast<const char*>(data), size);
    player::mediaOfPath(path.c_str());
    return 0;
}
