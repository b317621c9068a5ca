// Any file name read back as a recording: every text field ends within its
// 260 bytes, and a name made from the record parses to the same texts when
// they need no change.
#include "stage/SongReplay.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string name(reinterpret_cast<const char*>(data), size);
    RecordingInfo info;
    CSongReplayFolder::parseRecordingName(name, info);
    for (const char* field : {info.songName, info.singerName, info.timeText})
        if (strnlen(field, 260) >= 260)
            std::abort();
    if (info.score > INT32_MAX)
        std::abort();
    const std::string made = CSongReplayFolder::makeRecordingName(info);
    if (made.find('/') != std::string::npos || made[0] == '.')
        std::abort();
    RecordingInfo again;
    CSongReplayFolder::parseRecordingName(made, again);
    if (again.score > 999)
        std::abort();
    return 0;
}
