// The hand-over between the host's threads and the render thread: the command
// queue and the three pooled record channels.
#pragma once

#include "renderer/IRenderer.h"

#include <array>
#include <atomic>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>

namespace glimmer {

// One queued command. Data blocks follow IRenderer's rule: a positive length
// with a pointer owns a copy; a negative length carries the pointer's value;
// otherwise the data are null.
struct RendererCommand {
    bool synchronous = false;
    int32_t type = -1;
    const void* data1 = nullptr;  // the copy's bytes, the carried value, or null
    const void* data2 = nullptr;
    int32_t len1 = 0;
    int32_t len2 = 0;
    uint64_t sequence = 0;  // order of posting, from 1
    std::unique_ptr<uint8_t[]> copy1;
    std::unique_ptr<uint8_t[]> copy2;

    // Builds a command by the data-block rule; false when a copy could not be
    // allocated (the command is then dropped).
    bool assign(int32_t type, const void* data1, int32_t len1, const void* data2, int32_t len2);
    // The bytes of a block that was copied, with their length; null otherwise.
    const uint8_t* copied1() const { return copy1.get(); }
    const uint8_t* copied2() const { return copy2.get(); }
};

// FIFO of posted commands. Any thread pushes; the render thread pops. The lock
// is held only while one command moves.
class CommandQueue {
public:
    // Appends and returns the command's sequence number.
    uint64_t push(RendererCommand&& command);
    // Moves the front command into `out`; false when the queue is empty.
    bool pop(RendererCommand& out);
    size_t size() const;
    void clear();

private:
    mutable std::mutex lock_;
    std::deque<RendererCommand> queue_;
    uint64_t nextSequence_ = 1;
};

// A record channel: a ring of N fixed records, in the order they were pushed.
// Any thread pushes (a push that finds every record queued or in use is
// dropped); only the render thread pops, and it gives the records back in
// the order it popped them. A push and a pop take the lock once each; giving
// back takes none (the count of records given back is the render thread's
// alone to raise, and pushers read it).
template <class Record, size_t N>
class RecordChannel {
public:
    // Copies `record` into the next free record and queues it; false when
    // dropped.
    bool push(const Record& record) {
        std::lock_guard<std::mutex> hold(lock_);
        if (pushed_ - released_.load(std::memory_order_acquire) == N)
            return false;
        std::memcpy(&slots_[pushed_ % N], &record, sizeof(Record));
        ++pushed_;
        return true;
    }
    // The oldest queued record, or null; give it back with release().
    Record* pop() {
        std::lock_guard<std::mutex> hold(lock_);
        if (popped_ == pushed_)
            return nullptr;
        return &slots_[popped_++ % N];
    }
    // Gives back the oldest record popped and not yet given back (`record`).
    void release(Record* record) {
        const uint64_t released = released_.load(std::memory_order_relaxed);
        assert(record == &slots_[released % N]);
        (void)record;
        released_.store(released + 1, std::memory_order_release);
    }
    // Gives every queued record back to the pool.
    void drain() {
        while (Record* r = pop())
            release(r);
    }
    size_t queued() const {
        std::lock_guard<std::mutex> hold(lock_);
        return static_cast<size_t>(pushed_ - popped_);
    }
    size_t available() const {
        std::lock_guard<std::mutex> hold(lock_);
        return static_cast<size_t>(N - (pushed_ - released_.load(std::memory_order_acquire)));
    }
    static constexpr size_t capacity() { return N; }

private:
    mutable std::mutex lock_;
    std::array<Record, N> slots_{};
    // Records pushed, popped and given back since the start, each counting
    // on from the one before it: pushed >= popped >= given back.
    uint64_t pushed_ = 0;
    uint64_t popped_ = 0;
    std::atomic<uint64_t> released_{0};
};

constexpr size_t kRealtimePool = 32;
constexpr size_t kSentencePool = 8;
constexpr size_t kValuePool = 2;

using RealtimeChannel = RecordChannel<RealtimeGradeInfo, kRealtimePool>;
using SentenceChannel = RecordChannel<SentenceGradeInfo, kSentencePool>;
using ValueChannel = RecordChannel<int32_t, kValuePool>;

}  // namespace glimmer
