// Base64 text of any bytes; valid text must round trip.
#include "base/Base64.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string bytes = CBase64::decode(text);
    if (bytes.size() > (size + 3) / 4 * 3)
        __builtin_trap();
    if (CBase64::decode(CBase64::encode(text)) != text)
        __builtin_trap();
    return 0;
}
