// The version document.
#include "giftfx/app/GiftConfig.h"

#include <cstddef>
#include <cstdint>

// Parses the input by pointer and length; the volatile result keeps the call alive.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    volatile int version = parseVersion(reinterpret_cast<const char*>(data), size);
    (void)version;
    return 0;
}
