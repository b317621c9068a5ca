// Memory routines of the decoder: every block is 64-byte aligned, and the
// byte just below a block of allocBlock holds the distance (1 to 64) back to
// the start of the underlying allocation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>

namespace hevdec {

constexpr int32_t kAllocationTag = static_cast<int32_t>(0x80001500);

// A zeroed, 64-byte aligned block of `size` bytes, or null.
void* allocBlock(size_t size);
// Frees a block of allocBlock; null is ignored.
void freeBlock(void* block);

struct BlockDeleter {
    void operator()(void* p) const { freeBlock(p); }
};
using AlignedBlock = std::unique_ptr<uint8_t, BlockDeleter>;

inline AlignedBlock makeBlock(size_t size) { return AlignedBlock(static_cast<uint8_t*>(allocBlock(size))); }

// A zeroed, 64-byte aligned block of `size` bytes for the picture buffers,
// which motion compensation and the loop filters read across many rows at
// a time. A block of 4 MiB or more comes straight from the system's pages,
// aligned to 2 MiB and backed by huge pages where the system grants them;
// its pages are zeroed as they are first touched, never by a pass over the
// whole block. A smaller one is an ordinary block of allocBlock, and so is
// every one under AddressSanitizer, which watches the heap's bounds alone.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPageBlocksOnHeap = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPageBlocksOnHeap = true;
#else
constexpr bool kPageBlocksOnHeap = false;
#endif
#else
constexpr bool kPageBlocksOnHeap = false;
#endif
struct PageBlockDeleter {
    size_t mapped = 0;  // bytes mapped, or 0 for a block of allocBlock
    void operator()(void* p) const;
};
using PageBlock = std::unique_ptr<uint8_t, PageBlockDeleter>;
PageBlock makePageBlock(size_t size);

// Objects living in aligned blocks.
template <class T, class... Args>
T* newInBlock(Args&&... args) {
    void* p = allocBlock(sizeof(T));
    if (!p)
        return nullptr;
    try {
        return new (p) T(std::forward<Args>(args)...);
    } catch (...) {
        freeBlock(p);
        throw;
    }
}
template <class T>
void deleteInBlock(T* p) {
    if (!p)
        return;
    p->~T();
    freeBlock(p);
}

}  // namespace hevdec
