// A song file's base name of any content: every field of its list entry is
// zero-terminated within its 260 bytes and never ends inside a two-byte
// character; a cut keeps whole characters.
#include "stage/SongStorage.h"
#include "stage/StageText.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Whether the text ends on a whole code page 936 character.
bool endsWhole(const char* text, size_t length) {
    size_t at = 0;
    while (at < length) {
        const unsigned char b = static_cast<unsigned char>(text[at]);
        at += b >= 0x81 && b <= 0xFE && at + 1 < length ? 2 : 1;
    }
    return at == length;
}

void check(const char (&field)[260], const std::string& source) {
    const size_t n = strnlen(field, sizeof field);
    if (n >= sizeof field || !endsWhole(field, n))
        __builtin_trap();
    if (n > 0 && source.find(std::string(field, n)) == std::string::npos)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string base(reinterpret_cast<const char*>(data), size);
    const SongListEntry entry = songname::parseBaseName(base);
    check(entry.idText, base);
    check(entry.songName, base);
    check(entry.extra, base);
    const size_t limit = size ? data[0] : 0;
    if (stagetext::wholeCharacters(base, limit) > limit)
        __builtin_trap();
    songname::labelIsSafe(base);
    return 0;
}
