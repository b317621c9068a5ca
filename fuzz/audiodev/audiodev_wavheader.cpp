// The WAV-file device's header reader, with the file as long as the input or
// longer than it (a header whose data runs on past what was read).
#include "platform/audio/WavFile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using plat::audio::WavInfo;
    const uint64_t longer = size + (size ? data[0] * 4096ull : 0);
    for (uint64_t fileSize : {static_cast<uint64_t>(size), longer}) {
        WavInfo info;
        std::string error;
        if (!plat::audio::parseWavHeader(data, size, fileSize, &info, &error))
            continue;
        // What the reader promises: whole frames, inside the file, of a usable format.
        if (!info.format.valid() || info.dataOffset > fileSize || info.dataBytes > fileSize - info.dataOffset ||
            info.dataBytes % static_cast<uint64_t>(info.format.blockAlign()) != 0)
            std::abort();
    }
    return 0;
}
