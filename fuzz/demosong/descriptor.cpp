// A media descriptor's text (hexadecimal digits of its XML) to the song
// folder it names: always a path, never empty.
#include "DemoSong.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string folder = demosong::songFolderOf(std::string(reinterpret_cast<const char*>(data), size));
    if (folder.empty() || folder.find('\\') != std::string::npos)
        std::abort();
    return 0;
}
