// IVideoDecoder0::Decode over any frames: the input is a run of frames, each
// a little-endian 16-bit length and that many bytes, handed to a new 64x64
// decoder object one after the other.
#include "codec/vicodec/VideoDecoder.h"

#include "QuietOutput.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int32_t kSize = 64;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzfiles::quietStandardOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One object stays open so that the decoder library stays loaded.
    static vicodec::VideoDecoder* keeper = [] {
        auto* d = new vicodec::VideoDecoder;
        d->Open(kSize, kSize);
        return d;
    }();
    (void)keeper;
    static std::vector<uint8_t> picture(kSize * kSize * 3 / 2);
    auto* dec = new vicodec::VideoDecoder;
    if (dec->Open(kSize, kSize)) {
        size_t pos = 0;
        while (pos + 2 <= size) {
            size_t length = static_cast<size_t>(data[pos]) | (static_cast<size_t>(data[pos + 1]) << 8);
            pos += 2;
            if (length > size - pos)
                length = size - pos;
            int32_t w = 0, h = 0;
            dec->Decode(data + pos, static_cast<int32_t>(length), picture.data(), 0, &w, &h);
            pos += length;
        }
    }
    dec->Release();
    return 0;
}
