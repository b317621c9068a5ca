/*
 * Passes bytes from one writer thread to one reader thread through a fixed array and two atomic
 * indices. Each side copies through a local cursor and stores its index only when the whole item
 * is done, so the other side sees a finished item or nothing. The music ring frames PCM into timed
 * packets this way, and its reader unpacks one packet at a time into a scratch buffer, from which
 * it serves reads by play time. CStreamFeed adds times to an untimed stream by counting its bytes.
 */
#include "RingBuffer.h"

#include "Config.h"
#include "platform/DebugOutput.h"

#include <algorithm>
#include <cstring>

namespace sonmod {

namespace {

constexpr uint32_t kMask = CRingBuffer::kSize - 1;
static_assert((CRingBuffer::kSize & kMask) == 0, "the ring's size is a power of two");

// Unsigned subtraction and the mask give the forward distance across the wrap as well: from
// 2097150 to 2 is 4.
uint32_t distance(uint32_t from, uint32_t to) { return (to - from) & kMask; }

constexpr int kMsPerSecond = 1000;

}  // namespace

void growScratch(std::vector<uint8_t>& scratch, size_t bytes) {
    if (scratch.size() >= bytes)
        return;
    size_t capacity = scratch.empty() ? bytes : scratch.size();
    // Doubles at least once: an empty scratch asked for 1000 bytes gets 2000, and one of 2000
    // asked for 5000 gets 8000.
    do
        capacity *= 2;
    while (capacity < bytes);
    // This overwrites the old content, so call it only when the scratch has been used up, as
    // readPacket() does.
    scratch.assign(capacity, 0);
}

CRingBuffer::CRingBuffer() : data_(new uint8_t[kSize]) {}

uint32_t CRingBuffer::usedBytes() const {
    return distance(read_.load(std::memory_order_acquire), write_.load(std::memory_order_acquire));
}

// One byte stays free, because equal indices mean an empty ring and a full one would look the
// same.
uint32_t CRingBuffer::freeBytes() const { return kSize - 1 - usedBytes(); }

void CRingBuffer::copyIn(uint32_t at, const void* data, uint32_t n) {
    // Splits the copy at the array's end: 8 bytes at kSize - 3 go as 3 there and 5 at the front.
    // The caller has already checked that they fit.
    const uint32_t first = std::min(n, kSize - at);
    std::memcpy(data_.get() + at, data, first);
    std::memcpy(data_.get(), static_cast<const uint8_t*>(data) + first, n - first);
}

void CRingBuffer::copyOut(uint32_t at, void* out, uint32_t n) const {
    const uint32_t first = std::min(n, kSize - at);
    std::memcpy(out, data_.get() + at, first);
    std::memcpy(static_cast<uint8_t*>(out) + first, data_.get(), n - first);
}

uint32_t CRingBuffer::bytesAfter(const Cursor& c) const {
    // The acquire pairs with the release in publishWrite(), so the bytes counted here are already
    // visible to the reader.
    return distance(c.at_, write_.load(std::memory_order_acquire));
}

bool CRingBuffer::readAt(Cursor& c, void* out, uint32_t n) const {
    if (bytesAfter(c) < n)
        return false;
    copyOut(c.at_, out, n);
    c.at_ = (c.at_ + n) & kMask;
    return true;
}

bool CRingBuffer::writeAt(Cursor& c, const void* data, uint32_t n) {
    // Free space ahead of the cursor: up to one byte before the reader.
    if (kSize - 1 - distance(read_.load(std::memory_order_acquire), c.at_) < n)
        return false;
    // The bytes land beyond the published write index, so the reader cannot see them until
    // publishWrite().
    copyIn(c.at_, data, n);
    c.at_ = (c.at_ + n) & kMask;
    return true;
}

int CRingBuffer::write(const void* data, int n) {
    if (!data || n <= 0)
        return 0;
    Cursor c = writeCursor();
    if (!writeAt(c, data, static_cast<uint32_t>(n)))
        return 0;
    publishWrite(c);
    return n;
}

bool CRingBuffer::read(void* out, int n) {
    if (!out || n < 0)
        return false;
    Cursor c = readCursor();
    if (!readAt(c, out, static_cast<uint32_t>(n)))
        return false;
    publishRead(c);
    return true;
}

void CRingBuffer::reset() {
    read_.store(0, std::memory_order_release);
    write_.store(0, std::memory_order_release);
}

void CRingBuffer::dropAll() { read_.store(write_.load(std::memory_order_acquire), std::memory_order_release); }

bool CMusicRingBuffer::WritePackage(const void* data, int bytes, int timeMs) {
    // Bounding the size here keeps `bytes + 4` from overflowing; writeAt() still checks the room
    // for head and PCM together.
    if (!data || bytes <= 0 || static_cast<uint32_t>(bytes) >= kSize)
        return false;
    // The length counts the 4 bytes of the time field: 1000 bytes of PCM store 1004 and take 1016
    // in the ring.
    const int32_t length = bytes + 4;
    const int32_t time = timeMs;
    Cursor c = writeCursor();
    if (!writeAt(c, kMarker, sizeof kMarker) || !writeAt(c, &length, sizeof length) ||
        !writeAt(c, &time, sizeof time) || !writeAt(c, data, static_cast<uint32_t>(bytes)))
        return false;
    // The gap is negative when packets overlap, which passes as long as the start does not go
    // back. After a packet of 0 to 20 ms, a time of 24 is accepted and 25 sets the flag; the
    // packet is published either way.
    const int64_t gap = static_cast<int64_t>(timeMs) - lastEnd_;
    if (timeMs < lastBegin_ || gap > kMaxGapMs) {
        plat::debugPrintf(
            "CMusicRingBuffer::WritePackage error,m_nLastBeginMSec = [%d] m_nLastEndMSec = [%d] pos = [%d]  "
            "差值 = [%d].",
            static_cast<int>(lastBegin_), static_cast<int>(lastEnd_), timeMs, static_cast<int>(gap));
        timeInvalid_.store(true, std::memory_order_release);
    }
    lastBegin_ = timeMs;
    lastEnd_ = timeMs + static_cast<int64_t>(bytes) * kMsPerSecond / soundConfig().bytesPerSecond();
    publishWrite(c);
    return true;
}

void CMusicRingBuffer::dropEverything() {
    dropAll();
    dropScratch();
}

bool CMusicRingBuffer::readPacket() {
    Cursor c = readCursor();
    char marker[sizeof kMarker];
    int32_t length = 0, time = -1;
    // The checks run in the order of the fields, and an empty ring fails at the first one. The
    // length must exceed 4, or the subtraction below would give zero or wrap.
    if (!readAt(c, marker, sizeof marker) || std::memcmp(marker, kMarker, sizeof kMarker) != 0 ||
        !readAt(c, &length, sizeof length) || length <= 4 || !readAt(c, &time, sizeof time) || time < 0) {
        dropEverything();
        return false;
    }
    const uint32_t pcm = static_cast<uint32_t>(length) - 4;
    if (bytesAfter(c) < pcm) {
        dropEverything();  // a length the ring cannot hold
        return false;
    }
    growScratch(scratch_, pcm);
    readAt(c, scratch_.data(), pcm);
    // Published only after the copy, since the writer may reuse these bytes from here on.
    publishRead(c);
    scratchPos_ = 0;
    scratchLeft_ = static_cast<int>(pcm);
    scratchBegin_ = time;
    scratchEnd_ = time + static_cast<int64_t>(pcm) * kMsPerSecond / soundConfig().bytesPerSecond();
    return true;
}

void CMusicRingBuffer::RequestDrop() {
    // The position goes first: the release on the flag makes it visible to the reader that takes
    // the flag.
    dropTo_.store(writeCursor().at(), std::memory_order_relaxed);
    dropRequested_.store(true, std::memory_order_release);
}

bool CMusicRingBuffer::AlignedRead(void* out, int bytes, int timeMs) {
    if (dropRequested_.exchange(false, std::memory_order_acq_rel)) {
        // Forward to where the writer was, unless the reader is past it already.
        const uint32_t to = dropTo_.load(std::memory_order_relaxed);
        const Cursor c = readCursor();
        // If the reader has passed the mark, the distance wraps to a huge value: with the reader
        // at 500, the mark at 300 and the writer at 800, it is 2096952 against 300, and nothing
        // moves.
        if (distance(c.at(), to) <= bytesAfter(c))
            publishRead(Cursor(to));
        dropScratch();
    }
    if (timeInvalid_.exchange(false, std::memory_order_acq_rel)) {
        plat::debugOutput("ERROR!!Last sample time invalid!\n");
        dropEverything();
        return false;
    }
    const int64_t bps = soundConfig().bytesPerSecond();
    auto* dst = static_cast<uint8_t*>(out);
    int64_t t = timeMs;
    while (bytes > 0) {
        if (scratchLeft_ == 0 && !readPacket())
            return false;
        int64_t begin = scratchBegin_;
        // A packet less than 100 ms off either way is used as it is; only a larger offset is
        // corrected.
        if (begin - t >= kAlignToleranceMs || t - begin >= kAlignToleranceMs) {
            if (begin > t)
                return false;  // the packet stays for a later read
            if (scratchEnd_ < t) {
                dropScratch();
                continue;
            }
            // Skip forward to the wanted time in whole sample frames.
            int64_t skip = kBlockAlign * ((t - begin) * bps / kMsPerSecond / kBlockAlign);
            skip = std::min<int64_t>(skip, scratchLeft_);
            scratchPos_ += static_cast<int>(skip);
            scratchLeft_ -= static_cast<int>(skip);
            scratchBegin_ = begin + skip * kMsPerSecond / bps;
            if (scratchLeft_ == 0)
                continue;
        }
        const int m = std::min(bytes, scratchLeft_);
        std::memcpy(dst, scratch_.data() + scratchPos_, static_cast<size_t>(m));
        scratchPos_ += m;
        scratchLeft_ -= m;
        // Both times advance by the same rounded amount, so the offset between them does not drift
        // within a packet. `m` is below 2 MB, so the product fits an int.
        scratchBegin_ += m * kMsPerSecond / bps;
        t += m * kMsPerSecond / bps;
        dst += m;
        bytes -= m;
    }
    return true;
}

bool CStreamFeed::write(CMusicRingBuffer& ring, const void* data, int bytes) {
    const int64_t at = written_.load(std::memory_order_relaxed);
    // Taken from the total count, so rounding does not add up: at 176400 bytes a second, byte 1000
    // is at 5 ms and byte 2000 at 11.
    const auto timeMs = static_cast<int>(at * kMsPerSecond / soundConfig().bytesPerSecond());
    if (!ring.WritePackage(data, bytes, timeMs))
        return false;
    // A refused block is not counted, so the next one gets the same time and leaves no gap.
    written_.store(at + bytes, std::memory_order_relaxed);
    return true;
}

bool CStreamFeed::read(CMusicRingBuffer& ring, void* out, int bytes) {
    const auto timeMs = static_cast<int>(read_ * kMsPerSecond / soundConfig().bytesPerSecond());
    if (!ring.AlignedRead(out, bytes, timeMs))
        return false;
    // The count moves only on success, so a failed read asks for the same time again.
    read_ += bytes;
    return true;
}

}  // namespace sonmod
