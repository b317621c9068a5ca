// The hand-over between the host's threads and the render thread: the command
// queue and the three pooled record channels.
#pragma once

#include "renderer/IRenderer.h"

#include <array>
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

// A fixed ring of slot indices with its own lock; never allocates.
template <size_t N>
class IndexRing {
public:
    bool pushBack(uint8_t index) {
        std::lock_guard<std::mutex> hold(lock_);
        if (count_ == N)
            return false;
        ring_[(head_ + count_) % N] = index;
        ++count_;
        return true;
    }
    bool popFront(uint8_t& index) {
        std::lock_guard<std::mutex> hold(lock_);
        if (count_ == 0)
            return false;
        index = ring_[head_];
        head_ = (head_ + 1) % N;
        --count_;
        return true;
    }
    size_t size() const {
        std::lock_guard<std::mutex> hold(lock_);
        return count_;
    }

private:
    mutable std::mutex lock_;
    std::array<uint8_t, N> ring_{};
    size_t head_ = 0;
    size_t count_ = 0;
};

// A record channel: N fixed records, a free pool and a ready queue, each with
// its own lock, never both held. Any thread pushes (a push that finds the pool
// empty is dropped); only the render thread pops and gives back.
template <class Record, size_t N>
class RecordChannel {
    static_assert(N <= 255, "slot indices are bytes");

public:
    RecordChannel() {
        for (size_t i = 0; i < N; ++i)
            free_.pushBack(static_cast<uint8_t>(i));
    }
    // Copies `record` into a pooled slot and queues it; false when dropped.
    bool push(const Record& record) {
        uint8_t slot;
        if (!free_.popFront(slot))
            return false;
        std::memcpy(&slots_[slot], &record, sizeof(Record));
        ready_.pushBack(slot);
        return true;
    }
    // The oldest queued record, or null; give it back with release().
    Record* pop() {
        uint8_t slot;
        if (!ready_.popFront(slot))
            return nullptr;
        return &slots_[slot];
    }
    void release(Record* record) { free_.pushBack(static_cast<uint8_t>(record - slots_.data())); }
    // Gives every queued record back to the pool.
    void drain() {
        while (Record* r = pop())
            release(r);
    }
    size_t queued() const { return ready_.size(); }
    size_t available() const { return free_.size(); }
    static constexpr size_t capacity() { return N; }

private:
    std::array<Record, N> slots_{};
    IndexRing<N> free_;
    IndexRing<N> ready_;
};

constexpr size_t kRealtimePool = 32;
constexpr size_t kSentencePool = 8;
constexpr size_t kValuePool = 2;

using RealtimeChannel = RecordChannel<RealtimeGradeInfo, kRealtimePool>;
using SentenceChannel = RecordChannel<SentenceGradeInfo, kSentencePool>;
using ValueChannel = RecordChannel<int32_t, kValuePool>;

}  // namespace glimmer
