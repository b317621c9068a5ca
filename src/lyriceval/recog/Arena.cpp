/*
 * Hands out memory by advancing an offset in the current block, and opens a further block when no
 * kept one has room. reset goes back to the first block, so later allocations overwrite what was
 * handed out before it; release frees the blocks themselves.
 */
#include "Arena.h"

#include <algorithm>
#include <cstdint>

#include "Errors.h"

namespace recog {

Arena::Arena(const char* name, size_t firstBlock, size_t largestBlock, double growth, size_t limit)
    : name_(name),
      firstBlock_(std::max<size_t>(firstBlock, 64)),
      largestBlock_(std::max(largestBlock, std::max<size_t>(firstBlock, 64))),
      growth_(growth < 2.0 ? 2.0 : growth),
      limit_(limit) {}

void* Arena::allocate(size_t bytes, size_t align) {
    if (bytes == 0)
        bytes = 1;
    while (current_ < blocks_.size()) {
        Block& block = blocks_[current_];
        // Rounds up, which needs a power of two: offset 13 with align 8 gives (13 + 7) & ~7 = 16.
        size_t start = (offset_ + align - 1) & ~(align - 1);
        if (start <= block.size && bytes <= block.size - start) {
            offset_ = start + bytes;
            return block.data.get() + start;
        }
        // The tail left behind stays unused until the next reset.
        ++current_;
        offset_ = 0;
    }
    size_t size = blocks_.empty() ? firstBlock_ : std::min(largestBlock_, size_t(blocks_.back().size * growth_));
    // The extra align bytes leave room to move the start up to an aligned address.
    size = std::max(size, bytes + align);
    // Testing size first keeps limit_ - size from wrapping below zero.
    if (size > limit_ || reserved_ > limit_ - size)
        tooLarge();
    blocks_.push_back(Block{std::unique_ptr<unsigned char[]>(new unsigned char[size]), size});
    reserved_ += size;
    current_ = blocks_.size() - 1;
    Block& block = blocks_.back();
    uintptr_t base = reinterpret_cast<uintptr_t>(block.data.get());
    size_t start = ((base + align - 1) & ~(uintptr_t(align) - 1)) - base;
    offset_ = start + bytes;
    return block.data.get() + start;
}

void Arena::reset() {
    current_ = 0;
    offset_ = 0;
}

void Arena::release() {
    blocks_.clear();
    reserved_ = 0;
    reset();
}

size_t Arena::used() const {
    size_t total = 0;
    for (size_t i = 0; i < current_ && i < blocks_.size(); ++i)
        total += blocks_[i].size;
    return total + offset_;
}

void Arena::tooLarge() const { fail(Err::Heap, "work area %s is full", name_); }

const char* arenaString(Arena& arena, const char* text, size_t length) {
    char* copy = static_cast<char*>(arena.allocate(length + 1, 1));
    std::memcpy(copy, text, length);
    copy[length] = 0;
    return copy;
}

}  // namespace recog
