// Frame splitting and unwrapping of arbitrary received bytes, fed in chunks.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Cipher.h"
#include "Frame.h"
#include "Stream.h"

namespace {

// Appends the input piece by piece to one receive block and splits after each piece, so a frame
// may be completed rounds later; unwrap then decodes it into the shared body buffer and reads
// fields until none is left.
const uint8_t kKey[16] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};

int unwrap(void* ctx, const uint8_t* frame, size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(ctx);
    long n = wk::unwrapBody(frame, length, (frame[2] & 1) ? kKey : nullptr, kKey, out->data());
    if (n < 0)
        return 0;
    // Limited to n because the buffer still holds bytes of earlier frames.
    ac::BinaryReadStream in(out->data(), size_t(n));
    std::string s;
    uint32_t v;
    while (in.ReadStdString(s) || in.ReadInt(v)) {
    }
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    // A first byte of 33 gives 33 % 32 + 1 = 2 bytes a step.
    size_t chunk = size_t(data[0] % 32) + 1;
    static std::vector<uint8_t> body(wk::kBodyCapacity);
    ac::DataBlock rx(16, wk::kBlockMaximum);
    for (size_t off = 1; off < size; off += chunk) {
        size_t n = size - off < chunk ? size - off : chunk;
        if (!rx.Append(data + off, n))
            return 0;
        if (wk::splitFrames(rx, 3, unwrap, &body, nullptr) < 0)
            return 0;
    }
    return 0;
}
