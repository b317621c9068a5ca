// Named objects shared between processes: a block of memory and an
// auto-reset event, both found by name by any process of the same user.
//
// They live in POSIX shared memory ("/<name>" under /dev/shm) and stay there
// until removed, also after the last process has closed them, so a reader can
// still look at the block of a program that has ended.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace plat {

class SharedMemory {
public:
    SharedMemory() = default;
    ~SharedMemory();
    SharedMemory(const SharedMemory&) = delete;
    SharedMemory& operator=(const SharedMemory&) = delete;

    // Maps the block `name` of `size` bytes for reading and writing. With
    // `create` the block is made when missing (or grown to `size`); without,
    // it must exist and hold at least `size` bytes. With `prefault` every
    // page is mapped at once (for a block about to be written whole). False
    // on failure.
    bool open(const std::string& name, size_t size, bool create, bool prefault = false);
    void close();

    bool isOpen() const { return data_ != nullptr; }
    void* data() const { return data_; }
    size_t size() const { return size_; }

    // Removes the name from the system; processes that have it mapped keep
    // their view.
    static bool remove(const std::string& name);

private:
    void* data_ = nullptr;
    size_t size_ = 0;
};

// An auto-reset event: set() wakes one waiter or, when none waits, stays set
// until the next wait takes it. Backed by a futex word in a small shared block.
class NamedEvent {
public:
    NamedEvent() = default;
    ~NamedEvent() { close(); }
    NamedEvent(const NamedEvent&) = delete;
    NamedEvent& operator=(const NamedEvent&) = delete;

    // The event starts not set when it is created here.
    bool open(const std::string& name, bool create);
    void close();
    bool isOpen() const { return block_.isOpen(); }

    void set();
    // Waits up to `ms` milliseconds (kInfinite from Sync.h: no limit); true
    // when the event was set, which clears it.
    bool wait(uint32_t ms);

    static bool remove(const std::string& name) { return SharedMemory::remove(name); }

private:
    SharedMemory block_;
};

}  // namespace plat
