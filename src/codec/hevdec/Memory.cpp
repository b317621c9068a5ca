// The aligned allocator of the decoder.
#include "codec/hevdec/Memory.h"

#include <cstdlib>
#include <cstring>

namespace hevdec {

void* allocBlock(size_t size) {
    if (size > SIZE_MAX - 64)
        return nullptr;
    uint8_t* raw = static_cast<uint8_t*>(std::calloc(1, size + 64));
    if (!raw)
        return nullptr;
    // The first 64-byte boundary strictly after the start.
    uintptr_t at = (reinterpret_cast<uintptr_t>(raw) + 64) & ~uintptr_t{63};
    uint8_t* block = reinterpret_cast<uint8_t*>(at);
    block[-1] = static_cast<uint8_t>(block - raw);
    return block;
}

void freeBlock(void* block) {
    if (!block)
        return;
    uint8_t* b = static_cast<uint8_t*>(block);
    std::free(b - b[-1]);
}

}  // namespace hevdec
