// The sound module's audio rings: 2 MB byte rings with one writer thread and
// one reader thread and no lock; and the music ring, whose packets carry the
// play time of their first sample.
//
// Thread contract: write() and the packet writer on the writer's thread,
// read() and the packet reader on the reader's thread; each side publishes
// its index after its copy (release) and reads the other's before (acquire).
// reset() only while neither side runs.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace sonmod {

// Makes a reader's scratch hold at least `bytes`: its capacity (or `bytes`
// when it has none) doubled until it does, so that the first packet gets
// twice its size and the scratch grows only for a larger packet.
void growScratch(std::vector<uint8_t>& scratch, size_t bytes);

class CRingBuffer {
public:
    static constexpr uint32_t kSize = 2u * 1024 * 1024;

    CRingBuffer();
    CRingBuffer(const CRingBuffer&) = delete;
    CRingBuffer& operator=(const CRingBuffer&) = delete;

    uint32_t usedBytes() const;
    uint32_t freeBytes() const;  // at most kSize − 1
    // Stores all `n` bytes and returns n, or stores nothing and returns 0.
    int write(const void* data, int n);
    // Copies all `n` bytes, or nothing (false).
    bool read(void* out, int n);
    void reset();
    // Drops everything written so far (the reader's side).
    void dropAll();

    // Reads and writes through a cursor of one side, published at the end.
    class Cursor {
    public:
        explicit Cursor(uint32_t at) : at_(at) {}
        uint32_t at() const { return at_; }

    private:
        friend class CRingBuffer;
        uint32_t at_;
    };
    Cursor readCursor() const { return Cursor(read_.load(std::memory_order_relaxed)); }
    Cursor writeCursor() const { return Cursor(write_.load(std::memory_order_relaxed)); }
    // Copies n bytes at the cursor and moves it; false (cursor unmoved) when
    // fewer than n bytes lie between it and the writer's index.
    bool readAt(Cursor& c, void* out, uint32_t n) const;
    // Stores n bytes at the cursor and moves it; false when they do not fit
    // between it and the reader's index.
    bool writeAt(Cursor& c, const void* data, uint32_t n);
    // Bytes the writer has published past the cursor.
    uint32_t bytesAfter(const Cursor& c) const;
    void publishRead(const Cursor& c) { read_.store(c.at_, std::memory_order_release); }
    void publishWrite(const Cursor& c) { write_.store(c.at_, std::memory_order_release); }

private:
    void copyIn(uint32_t at, const void* data, uint32_t n);
    void copyOut(uint32_t at, void* out, uint32_t n) const;

    std::atomic<uint32_t> read_{0};
    std::atomic<uint32_t> write_{0};
    std::unique_ptr<uint8_t[]> data_;
};

// The accompaniment as packets: "PIDMUSIC", the PCM length + 4, the play time
// in ms of the first sample, the PCM in the module's format.
class CMusicRingBuffer : public CRingBuffer {
public:
    static constexpr char kMarker[8] = {'P', 'I', 'D', 'M', 'U', 'S', 'I', 'C'};
    static constexpr int kHeadBytes = 16;
    // How far a packet may lie from the wanted time before it is skipped
    // forward, dropped or kept for later.
    static constexpr int kAlignToleranceMs = 100;
    // The largest gap between a packet's end and the next packet's time.
    static constexpr int kMaxGapMs = 4;

    // Writer side: one packet; false (nothing published) when it does not
    // fit. A packet earlier than the last one's start, or more than kMaxGapMs
    // after the last one's end, marks the times broken: the next read drops
    // the ring.
    bool WritePackage(const void* data, int bytes, int timeMs);
    // Reader side: `bytes` bytes of music for the wanted time `timeMs` into
    // `out` (what is not found is left as it was); false when the music for
    // that time is not there yet or the ring was dropped.
    bool AlignedRead(void* out, int bytes, int timeMs);
    // Any thread: the next read drops what the ring held when this was
    // called (the music before a jump or a new start); what is written
    // after it stays.
    void RequestDrop();

    // The reader's state, for tests.
    int scratchBytes() const { return scratchLeft_; }
    int64_t scratchBeginMs() const { return scratchBegin_; }
    size_t scratchCapacity() const { return scratch_.size(); }

private:
    bool readPacket();
    void dropScratch() { scratchLeft_ = 0; }
    void dropEverything();

    // Reader side.
    std::vector<uint8_t> scratch_;
    int scratchPos_ = 0;   // first byte not yet handed out
    int scratchLeft_ = 0;  // bytes not yet handed out
    int64_t scratchBegin_ = 0, scratchEnd_ = 0;
    // Writer side.
    int64_t lastBegin_ = 0, lastEnd_ = 0;
    // Set by the writer, cleared by the reader.
    std::atomic<bool> timeInvalid_{false};
    // Set by RequestDrop, taken by the reader.
    std::atomic<uint32_t> dropTo_{0};
    std::atomic<bool> dropRequested_{false};
};

// A stream of blocks without times of their own (the virtual camera's
// sound) through a music ring: each block becomes a packet stamped with the
// time of its first byte counted from the start, and the reader takes it
// back frame by frame on the same count. Thread contract: write on the
// ring's writer thread, read on its reader thread, reset while neither runs.
class CStreamFeed {
public:
    void reset() {
        written_.store(0, std::memory_order_relaxed);
        read_ = 0;
    }
    bool write(CMusicRingBuffer& ring, const void* data, int bytes);
    // `bytes` of the stream after what was read into `out`; false (out as it
    // was) when they are not there yet.
    bool read(CMusicRingBuffer& ring, void* out, int bytes);

private:
    std::atomic<int64_t> written_{0};
    int64_t read_ = 0;
};

}  // namespace sonmod
