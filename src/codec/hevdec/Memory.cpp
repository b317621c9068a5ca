// The aligned allocator of the decoder.
#include "codec/hevdec/Memory.h"

#include <cstdlib>
#include <cstring>
#include <sys/mman.h>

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

namespace {

constexpr size_t kHugePage = size_t{2} << 20;
constexpr size_t kPagesFrom = size_t{4} << 20;  // smaller blocks would leave most of a huge page unused

}  // namespace

PageBlock makePageBlock(size_t size) {
    if (size < kPagesFrom || kPageBlocksOnHeap)
        return PageBlock(static_cast<uint8_t*>(allocBlock(size)), PageBlockDeleter{0});
    if (size > SIZE_MAX - 2 * kHugePage)
        return PageBlock();
    const size_t mapped = (size + kHugePage - 1) & ~(kHugePage - 1);
    // Mapped with a huge page's room to spare, then cut to the aligned part.
    void* raw = ::mmap(nullptr, mapped + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return PageBlock();
    const uintptr_t start = reinterpret_cast<uintptr_t>(raw);
    const uintptr_t at = (start + kHugePage - 1) & ~uintptr_t{kHugePage - 1};
    if (at > start)
        ::munmap(raw, at - start);
    if (const size_t tail = start + mapped + kHugePage - (at + mapped))
        ::munmap(reinterpret_cast<void*>(at + mapped), tail);
    uint8_t* block = reinterpret_cast<uint8_t*>(at);
    ::madvise(block, mapped, MADV_HUGEPAGE);  // a hint: ordinary pages serve as well
    return PageBlock(block, PageBlockDeleter{mapped});
}

void PageBlockDeleter::operator()(void* p) const {
    if (mapped)
        ::munmap(p, mapped);
    else
        freeBlock(p);
}

}  // namespace hevdec
