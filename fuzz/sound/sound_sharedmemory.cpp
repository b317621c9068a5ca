// The player shared memory reader over a block of any content: the first 8
// bytes give the wanted time, the rest is the block (its header, format,
// writer offset and packets). Several frames are read at 46 ms steps, and
// the time-broken flag may be set between them.
#include "PlayerSharedMemory.h"

#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 8)
        return 0;
    uint64_t t;
    std::memcpy(&t, data, 8);
    std::vector<uint8_t> block(data + 8, data + size);
    sonmod::CPlayerSharedMemory reader;
    reader.Attach(block.data(), block.size());
    if (!reader.Check())
        return 0;
    static std::vector<uint8_t> out(13824);
    for (int i = 0; i < 4; ++i) {
        const int bytes = i % 2 ? 13824 : 8192;
        reader.Read(out.data(), bytes, t + static_cast<uint64_t>(i) * 464400);
        if (reader.readOffset() >= reader.ringSize() ||
            static_cast<size_t>(reader.scratchBytes()) > reader.ringSize())
            std::abort();  // the reader stays inside the ring
    }
    return 0;
}
