// Any bytes as a WAV recording: the chunk walk, the format, and every sample
// read in small pieces, which stay within the source and at full scale ±1.
#include "wav2mp3/WavReader.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    wav2mp3::MemorySource source(data, size);
    wav2mp3::WavReader reader;
    std::string error;
    if (!reader.open(source, &error))
        return 0;
    const wav2mp3::WavFormat& f = reader.format();
    if (f.channels < 1 || f.channels > 2 || f.rate < wav2mp3::kMinRate || f.rate > wav2mp3::kMaxRate ||
        reader.frames() == 0 || reader.dataOffset() + reader.frames() * uint64_t(f.frameBytes()) > size)
        abort();
    constexpr size_t kPiece = 333;
    float left[kPiece], right[kPiece];
    uint64_t total = 0;
    for (;;) {
        const int64_t n = reader.read(left, right, kPiece, &error);
        if (n < 0)
            abort();  // the samples lie within the buffer
        if (n == 0)
            break;
        for (int64_t i = 0; i < n; ++i)
            if (!(std::fabs(left[i]) <= 1.0f) || (f.channels == 2 && !(std::fabs(right[i]) <= 1.0f)))
                abort();
        total += uint64_t(n);
    }
    if (total != reader.frames())
        abort();
    return 0;
}
