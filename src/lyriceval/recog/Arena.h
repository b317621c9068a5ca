// Work areas that hand out memory by bumping a pointer and are emptied in
// one step: a sentence's features, lattice, network and tokens live in them,
// so that nothing is freed piece by piece and, once the areas have grown to
// the largest sentence, nothing is allocated at all.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

namespace recog {

class Arena {
public:
    // `firstBlock` bytes are reserved on the first allocation; later blocks
    // grow by `growth` (at least doubling when it is below 2) up to
    // `largestBlock` bytes, or to the request when it is larger. All blocks
    // together may hold at most `limit` bytes; beyond that an allocation
    // raises a fatal error naming the area.
    Arena(const char* name, size_t firstBlock, size_t largestBlock, double growth = 2.0,
          size_t limit = kDefaultLimit);
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;

    static constexpr size_t kDefaultLimit = size_t(256) << 20;

    void* allocate(size_t bytes, size_t align = alignof(std::max_align_t));

    // `count` zeroed objects of a trivially copyable type.
    template <typename T>
    T* make(size_t count) {
        static_assert(std::is_trivially_copyable<T>::value && std::is_trivially_destructible<T>::value,
                      "arena objects are never destroyed");
        if (count > limit_ / sizeof(T))
            tooLarge();
        void* p = allocate(count * sizeof(T), alignof(T));
        std::memset(p, 0, count * sizeof(T));
        return static_cast<T*>(p);
    }

    // Empties the area; its blocks are kept for the next use.
    void reset();
    // Empties the area and gives its blocks back.
    void release();

    const char* name() const { return name_; }
    size_t used() const;

private:
    [[noreturn]] void tooLarge() const;

    struct Block {
        std::unique_ptr<unsigned char[]> data;
        size_t size;
    };
    const char* name_;
    size_t firstBlock_;
    size_t largestBlock_;
    double growth_;
    size_t limit_;
    std::vector<Block> blocks_;
    size_t current_ = 0;   // block being filled
    size_t offset_ = 0;    // bytes used in it
    size_t reserved_ = 0;  // bytes of all blocks
};

// A growing array in an arena, for records whose count is not known in
// advance. Growing abandons the old storage to the arena, which frees it at
// its next reset.
template <typename T>
class ArenaVec {
public:
    explicit ArenaVec(Arena& arena, size_t capacity = 16) : arena_(&arena) { reserve(capacity); }

    T& push(const T& value) {
        if (size_ == capacity_)
            reserve(capacity_ * 2);
        data_[size_] = value;
        return data_[size_++];
    }
    void reserve(size_t capacity) {
        if (capacity <= capacity_)
            return;
        T* grown = arena_->make<T>(capacity);
        if (size_)
            std::memcpy(static_cast<void*>(grown), data_, size_ * sizeof(T));
        data_ = grown;
        capacity_ = capacity;
    }
    void clear() { size_ = 0; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T* data() { return data_; }
    const T* data() const { return data_; }
    T& operator[](size_t i) { return data_[i]; }
    const T& operator[](size_t i) const { return data_[i]; }
    T* begin() { return data_; }
    T* end() { return data_ + size_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }

private:
    Arena* arena_;
    T* data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

// A zero-terminated copy of `length` bytes of `text` in the arena.
const char* arenaString(Arena& arena, const char* text, size_t length);

}  // namespace recog
