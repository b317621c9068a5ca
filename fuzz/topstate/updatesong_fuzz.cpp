// update_song.ini of any content, as the stage leaves it after a graded
// song: the last song's name and score, and the uploader's record made of
// them (at most 1023 characters).
#include "FuzzFolder.h"

#include "common/ProgramLaunch.h"
#include "machine/StateGameNew.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzzfiles::Folder folder("fuzz_updatesong");
    const LastSong song = readLastSong(folder.write("update_song.ini", data, size));
    if (song.name.size() > 1023)
        __builtin_trap();
    const std::string record = songUploadRecord("logs.example", 700001, folder.path(), song.name, song.score);
    if (record.size() > 1023)
        __builtin_trap();
    return 0;
}
