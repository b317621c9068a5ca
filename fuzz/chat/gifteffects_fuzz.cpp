// The gift configuration giftfx_lm.xml as the launcher reads its effect ids.
#include "chat/Giftfx.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::set<int32_t> ids = {7};
    // A file that is not read leaves the ids as they were.
    if (!readGiftEffectIds(text.c_str(), ids) && ids != std::set<int32_t>{7})
        std::abort();
    return 0;
}
