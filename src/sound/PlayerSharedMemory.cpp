#include "PlayerSharedMemory.h"

#include "Config.h"
#include "RingBuffer.h"

#include "audiotap/SharedBlock.h"
#include "platform/DebugOutput.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace sonmod {

namespace {

constexpr uint32_t kDefaultBytesPerSecond = 176400;  // PCM, 2 channels, 44100 Hz, 16 bits
constexpr uint32_t kDefaultBlock = 4;
constexpr uint64_t kUnitsPerSecond = 10000000;

uint64_t unitsOf(uint64_t bytes, uint32_t bytesPerSecond) {
    return static_cast<uint64_t>(static_cast<unsigned __int128>(bytes) * kUnitsPerSecond / bytesPerSecond);
}

uint64_t saturatingAdd(uint64_t a, uint64_t b) {
    return a > std::numeric_limits<uint64_t>::max() - b ? std::numeric_limits<uint64_t>::max() : a + b;
}

// Whether the header's WAVEFORMATEX declares the module's own PCM.
bool moduleFormat(const uint8_t* header) {
    uint16_t channels = 0, bits = 0;
    uint32_t rate = 0;
    std::memcpy(&channels, header + audiotap::kFormatChannels, 2);
    std::memcpy(&rate, header + audiotap::kFormatRate, 4);
    std::memcpy(&bits, header + audiotap::kFormatBits, 2);
    return channels == kChannels && bits == kBitsPerSample &&
           rate == static_cast<uint32_t>(soundConfig().sampleRate());
}

}  // namespace

void CPlayerSharedMemory::unmap() {
    mapping_.close();
    view_ = header_ = ring_ = nullptr;
    mapped_ = 0;
    ringSize_ = 0;
    readOffset_ = 0;
    scratchLeft_ = 0;
}

bool CPlayerSharedMemory::Map(int size, const char* name) {
    unmap();
    if (!name || !*name || size <= 0 || !mapping_.open(name, static_cast<size_t>(size), false))
        return false;
    view_ = static_cast<uint8_t*>(mapping_.data());
    mapped_ = static_cast<size_t>(size);
    ring_ = view_;
    ringSize_ = static_cast<uint32_t>(mapped_);
    return true;
}

void CPlayerSharedMemory::Attach(uint8_t* view, size_t size) {
    unmap();
    if (!view || size == 0 || size > std::numeric_limits<uint32_t>::max())
        return;
    view_ = ring_ = view;
    mapped_ = size;
    ringSize_ = static_cast<uint32_t>(size);
}

uint8_t* CPlayerSharedMemory::Check() {
    if (header_)
        return header_;
    if (!view_ || mapped_ < static_cast<size_t>(audiotap::kMinHeaderBytes))
        return nullptr;
    int32_t h;
    std::memcpy(&h, view_, sizeof h);
    if (h < audiotap::kMinHeaderBytes || static_cast<size_t>(h) + audiotap::kHeaderStart >= mapped_)
        return nullptr;
    header_ = view_ + audiotap::kHeaderStart;
    ring_ = header_ + h;
    ringSize_ = static_cast<uint32_t>(mapped_ - static_cast<size_t>(h) - audiotap::kHeaderStart);
    readOffset_ = 0;
    return header_;
}

int32_t CPlayerSharedMemory::headerInt(size_t offset) const {
    return __atomic_load_n(reinterpret_cast<const int32_t*>(header_ + offset), __ATOMIC_ACQUIRE);
}

void CPlayerSharedMemory::jumpToWriter() {
    const int32_t w = header_ ? headerInt(audiotap::kWriterOffset) : 0;
    readOffset_ = w >= 0 && static_cast<uint32_t>(w) < ringSize_ ? static_cast<uint32_t>(w) : 0;
}

void CPlayerSharedMemory::ringRead(uint32_t& cursor, void* out, uint32_t n) const {
    auto* dst = static_cast<uint8_t*>(out);
    while (n > 0) {
        const uint32_t chunk = std::min(n, ringSize_ - cursor);
        std::memcpy(dst, ring_ + cursor, chunk);
        dst += chunk;
        n -= chunk;
        cursor = (cursor + chunk) % ringSize_;
    }
}

bool CPlayerSharedMemory::readPacket(uint32_t bytesPerSecond) {
    // Caught up with the writer: nothing new (the bytes ahead are a lap old).
    const int32_t w = headerInt(audiotap::kWriterOffset);
    if (w >= 0 && static_cast<uint32_t>(w) == readOffset_)
        return false;
    uint32_t cursor = readOffset_;
    char marker[sizeof audiotap::kPacketMarker];
    int32_t length = 0;
    ringRead(cursor, marker, sizeof marker);
    if (std::memcmp(marker, audiotap::kPacketMarker, sizeof marker) == 0)
        ringRead(cursor, &length, sizeof length);
    // A length the ring cannot hold is as broken as a wrong marker.
    const uint64_t room = ringSize_ > audiotap::kPacketHeadBytes ? ringSize_ - audiotap::kPacketHeadBytes : 0;
    if (length <= static_cast<int32_t>(audiotap::kPacketLengthExtra) ||
        static_cast<uint64_t>(length) - audiotap::kPacketLengthExtra > room) {
        jumpToWriter();
        scratchLeft_ = 0;
        return false;
    }
    const uint32_t pcm = static_cast<uint32_t>(length) - audiotap::kPacketLengthExtra;
    uint64_t time;
    ringRead(cursor, &time, sizeof time);
    growScratch(scratch_, pcm);
    ringRead(cursor, scratch_.data(), pcm);
    readOffset_ = cursor;
    scratchPos_ = 0;
    scratchLeft_ = static_cast<int>(pcm);
    begin_ = time;
    end_ = saturatingAdd(time, unitsOf(pcm, bytesPerSecond));
    return true;
}

bool CPlayerSharedMemory::Read(void* out, int bytes, uint64_t t) {
    if (!Check() || !out || bytes < 0)
        return false;
    uint32_t bps, block = 0;
    std::memcpy(&bps, header_ + audiotap::kFormatBytesPerSecond, sizeof bps);
    std::memcpy(&block, header_ + audiotap::kFormatBlockAlign, 2);
    if (bps == 0 || block == 0 || block > bps) {
        bps = kDefaultBytesPerSecond;  // no usable format: the one the hook writes
        block = kDefaultBlock;
    } else if (!moduleFormat(header_)) {
        // The music is mixed into the module's frames as it stands: PCM of
        // another rate, channel count or sample size would be noise.
        if (!formatRefused_)
            plat::debugOutput("ERROR!!The music's format is not the sound module's: no music.\n");
        formatRefused_ = true;
        return false;
    }
    auto* broken = reinterpret_cast<int32_t*>(header_ + audiotap::kTimeBroken);
    if (__atomic_load_n(broken, __ATOMIC_ACQUIRE) == 1) {
        plat::debugOutput("ERROR!!Last sample time invalid!\n");
        jumpToWriter();
        __atomic_store_n(broken, 0, __ATOMIC_RELEASE);
        scratchLeft_ = 0;
        return false;
    }
    auto* dst = static_cast<uint8_t*>(out);
    // At most one lap of the ring per read, however the packets lie.
    uint64_t taken = 0;
    while (bytes > 0) {
        if (scratchLeft_ == 0) {
            if (taken > ringSize_ || !readPacket(bps))
                return false;
            taken += static_cast<uint64_t>(scratchLeft_) + audiotap::kPacketHeadBytes;
        }
        const uint64_t apart = t > begin_ ? t - begin_ : begin_ - t;
        if (apart >= kAlignTolerance) {
            if (t < begin_)
                return false;  // the packet stays for a later frame
            if (t > end_) {
                scratchLeft_ = 0;
                continue;
            }
            // Skip forward to the wanted time in whole blocks.
            const auto blocks = static_cast<unsigned __int128>(apart) * bps / kUnitsPerSecond / block;
            const auto skip = static_cast<int>(std::min<unsigned __int128>(blocks * block, scratchLeft_));
            scratchPos_ += skip;
            scratchLeft_ -= skip;
            begin_ = saturatingAdd(begin_, unitsOf(static_cast<uint64_t>(skip), bps));
            if (scratchLeft_ == 0)
                continue;
        }
        const int m = std::min(bytes, scratchLeft_);
        std::memcpy(dst, scratch_.data() + scratchPos_, static_cast<size_t>(m));
        scratchPos_ += m;
        scratchLeft_ -= m;
        const uint64_t step = unitsOf(static_cast<uint64_t>(m), bps);
        begin_ = saturatingAdd(begin_, step);
        t = saturatingAdd(t, step);
        dst += m;
        bytes -= m;
    }
    return true;
}

}  // namespace sonmod
