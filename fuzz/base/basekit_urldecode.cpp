// URL-escaped text of any bytes into a target of a size taken from the input.
#include "base/Utility.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const int targetSize = data[0];
    const char* text = reinterpret_cast<const char*>(data + 1);
    const int length = static_cast<int>(size - 1);
    std::vector<char> target(static_cast<size_t>(targetSize));
    const int n = CUtility::urlDecode(text, length, target.data(), targetSize);
    if (n < 0 || (targetSize > 0 && n >= targetSize) || n > length)
        __builtin_trap();
    // Whatever it decodes to encodes and decodes back.
    std::vector<char> encoded(static_cast<size_t>(n) * 3 + 1), decoded(static_cast<size_t>(n) + 1);
    const int e = CUtility::urlEncode(target.data(), n, encoded.data(), static_cast<int>(encoded.size()));
    if (n > 0 && CUtility::urlDecode(encoded.data(), e, decoded.data(), static_cast<int>(decoded.size())) != n)
        __builtin_trap();
    return 0;
}
