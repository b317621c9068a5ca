// A song-information reply of any content: when it parses, its four fields
// are there, the label names a file inside the library folder, and the size
// is a non-negative 32-bit number.
#include "stage/SongStorage.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string reply(reinterpret_cast<const char*>(data), size);
    songname::InfoReply r;
    if (!songname::parseInfoReply(reply, r))
        return 0;
    if (r.label.empty() || r.url.empty() || r.md5.empty() || r.size < 0 || !songname::labelIsSafe(r.label))
        __builtin_trap();
    if (r.songName.size() > r.label.size() || r.label.find('/') != std::string::npos)
        __builtin_trap();
    return 0;
}
