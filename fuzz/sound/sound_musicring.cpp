// The music ring's packet reader over ring content of any kind: the first 4
// bytes give the wanted time, the rest is what a writer put into the ring.
// Several frames are read, and a well-formed packet written after each.
#include "RingBuffer.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4)
        return 0;
    int32_t t;
    std::memcpy(&t, data, 4);
    auto ring = std::make_unique<sonmod::CMusicRingBuffer>();
    sonmod::CRingBuffer::Cursor c = ring->writeCursor();
    if (!ring->writeAt(c, data + 4, static_cast<uint32_t>(size - 4)))
        return 0;
    ring->publishWrite(c);
    static std::vector<uint8_t> out(8192), pcm(4096, 1);
    // Times go on as the clock's do, wrapping at the end of the range.
    auto at = [t](uint32_t step) { return static_cast<int32_t>(static_cast<uint32_t>(t) + step); };
    for (uint32_t i = 0; i < 3; ++i) {
        ring->AlignedRead(out.data(), 8192, at(i * 46));
        if (ring->scratchBytes() < 0 || static_cast<size_t>(ring->scratchBytes()) > ring->scratchCapacity())
            std::abort();
        ring->WritePackage(pcm.data(), static_cast<int>(pcm.size()), at(i * 23));
    }
    return 0;
}
