// The reader of the user's own music player: the audio hook writes the
// player's sound into a shared-memory block as time-stamped packets (layout
// in audiotap/SharedBlock.h); this reads them aligned to the capture time of
// each microphone frame.
//
// Thread contract: one thread (the processing thread) uses a reader; the
// hook writes the block from another process at any time, so nothing read
// from it is trusted: lengths and offsets are checked against the ring, and
// the reader stops where the writer writes next.
#pragma once

#include "platform/SharedMemory.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sonmod {

class CPlayerSharedMemory {
public:
    // 100 ns units: how far a packet may lie from the wanted time.
    static constexpr uint64_t kAlignTolerance = 1000000;

    // Maps the existing block `name` of `size` bytes (it is never made here).
    bool Map(int size, const char* name);
    // Takes `size` bytes at `view` as the block (the caller keeps them).
    void Attach(uint8_t* view, size_t size);
    // The header (the byte after the header length), or null when the block
    // holds none.
    uint8_t* Check();
    // `bytes` bytes of the player's sound for the wanted time `t` (FILETIME
    // units) into `out`; false when they are not there (yet).
    bool Read(void* out, int bytes, uint64_t t);

    // The reader's state, for tests.
    uint32_t readOffset() const { return readOffset_; }
    uint32_t ringSize() const { return ringSize_; }
    int scratchBytes() const { return scratchLeft_; }
    uint64_t scratchBegin() const { return begin_; }

private:
    void unmap();
    bool readPacket(uint32_t bytesPerSecond);
    void jumpToWriter();
    void ringRead(uint32_t& cursor, void* out, uint32_t n) const;
    int32_t headerInt(size_t offset) const;

    plat::SharedMemory mapping_;
    uint8_t* view_ = nullptr;
    size_t mapped_ = 0;
    uint8_t* header_ = nullptr;
    uint8_t* ring_ = nullptr;
    uint32_t ringSize_ = 0;
    uint32_t readOffset_ = 0;
    std::vector<uint8_t> scratch_;
    int scratchPos_ = 0, scratchLeft_ = 0;
    bool formatRefused_ = false;  // said once
    uint64_t begin_ = 0, end_ = 0;
};

}  // namespace sonmod
