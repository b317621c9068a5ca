// The reader of the user's music player: the block's header, packets read
// for the capture time, and what it does with what it cannot trust.
#include "Config.h"
#include "PlayerSharedMemory.h"
#include "audiotap/SharedBlock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using sonmod::CPlayerSharedMemory;

constexpr int32_t kHeader = 1020;
constexpr uint64_t kMs = 10000;       // FILETIME units per ms
// Large enough that a test can ask for a time before it without the unsigned value wrapping below
// zero.
constexpr uint64_t kT0 = 1ull << 56;  // some calendar time
constexpr uint32_t kBytesPerSecond = 176400;

// A block as the hook lays it out, written by hand.
struct Block {
    std::vector<uint8_t> bytes;
    uint32_t writeAt = 0;
    // The header argument only sets the stored length; ring() and ringSize() go on using kHeader.
    // A block made with another length, or of 1024 bytes or fewer, is therefore good for header
    // checks but not for put() or packet().
    explicit Block(size_t size, int32_t header = kHeader) : bytes(size, 0) {
        std::memcpy(bytes.data(), &header, 4);
        const uint16_t tag = 1, channels = 2, align = 4, bits = 16;
        const uint32_t rate = 44100;
        uint8_t* f = bytes.data() + 4 + audiotap::kFormat;
        std::memcpy(f, &tag, 2);
        std::memcpy(f + 2, &channels, 2);
        std::memcpy(f + 4, &rate, 4);
        std::memcpy(f + 8, &kBytesPerSecond, 4);
        std::memcpy(f + 12, &align, 2);
        std::memcpy(f + 14, &bits, 2);
    }
    uint8_t* header() { return bytes.data() + 4; }
    uint8_t* ring() { return header() + kHeader; }
    uint32_t ringSize() const { return static_cast<uint32_t>(bytes.size() - 4 - kHeader); }
    // Wraps at the ring's end and overwrites what is there without looking at any reader. The
    // bytes count as written only once the writer offset is stored in the header.
    void put(const void* p, uint32_t n) {
        for (uint32_t i = 0; i < n; ++i) {
            ring()[writeAt] = static_cast<const uint8_t*>(p)[i];
            writeAt = (writeAt + 1) % ringSize();
        }
    }
    // A packet of `ms` of frames whose left samples count from `first`.
    void packet(uint64_t time, int ms, int first, int32_t lengthOverride = 0) {
        // Rounded down to whole 4-byte frames: 10 ms gives 1764 bytes. The product is 32-bit, so
        // ms has to stay below about 24 seconds.
        const uint32_t pcm = kBytesPerSecond * static_cast<uint32_t>(ms) / 1000 / 4 * 4;
        // The length counts the 8 bytes of the time as well as the PCM, 1772 for 10 ms, while the
        // packet takes up 20 + 1764 = 1784 bytes of ring. An override changes only the length that
        // is declared; the same PCM is still written.
        const int32_t length = lengthOverride ? lengthOverride : static_cast<int32_t>(pcm + 8);
        put(audiotap::kPacketMarker, 8);
        put(&length, 4);
        put(&time, 8);
        for (uint32_t i = 0; i < pcm / 4; ++i) {
            const auto v = static_cast<int16_t>(first + static_cast<int>(i));
            const int16_t r = 0;
            put(&v, 2);
            put(&r, 2);
        }
        publish();
    }
    void publish() { std::memcpy(header() + audiotap::kWriterOffset, &writeAt, 4); }
    // Stores an offset without moving writeAt, so a later publish() brings the real position back.
    void setWriter(int32_t at) { std::memcpy(header() + audiotap::kWriterOffset, &at, 4); }
    int32_t flag() {
        int32_t f;
        std::memcpy(&f, header() + audiotap::kTimeBroken, 4);
        return f;
    }
};

int16_t first(const std::vector<uint8_t>& out) {
    int16_t v;
    std::memcpy(&v, out.data(), 2);
    return v;
}

TEST(PlayerSharedMemory, AHeaderLengthOf851IsRefusedAnd852Taken) {
    struct Case {
        const char* name;
        size_t size;
        int32_t header;
        bool taken;
    } cases[] = {
        {"851", 4096, 851, false},
        {"852 in 857 bytes", 857, 852, true},
        {"852 in 856 bytes: no ring", 856, 852, false},
        {"block of 851 bytes", 851, 852, false},
        {"negative length", 4096, -5, false},
    };
    for (const Case& c : cases) {
        Block b(c.size, c.header);
        CPlayerSharedMemory r;
        r.Attach(b.bytes.data(), b.bytes.size());
        EXPECT_EQ(r.Check() != nullptr, c.taken) << c.name;
        if (c.taken) {
            EXPECT_EQ(r.ringSize(), c.size - 4 - 852) << c.name;
        }
    }
}

TEST(PlayerSharedMemory, PacketsAreReadForTheWantedTime) {
    Block b(1 << 20);
    b.packet(kT0, 1000, 0);
    CPlayerSharedMemory r;
    r.Attach(b.bytes.data(), b.bytes.size());
    std::vector<uint8_t> out(4096);
    // 50 ms after the packet's start is close enough: read from its start.
    ASSERT_TRUE(r.Read(out.data(), 4096, kT0 + 50 * kMs));
    EXPECT_EQ(first(out), 0);

    // A new block and reader, because the read above has already moved the first reader on.
    Block b2(1 << 20);
    b2.packet(kT0, 1000, 0);
    CPlayerSharedMemory r2;
    r2.Attach(b2.bytes.data(), b2.bytes.size());
    // 150 ms after: skipped forward in whole blocks, 26460 bytes.
    ASSERT_TRUE(r2.Read(out.data(), 4096, kT0 + 150 * kMs));
    EXPECT_EQ(first(out), 6615);
}

// The music is mixed as the module's own PCM: a block that declares another
// format gives no music rather than noise.
TEST(PlayerSharedMemory, OnlyTheModulesOwnFormatIsRead) {
    sonmod::soundConfig().setMode441(true);
    struct Case {
        const char* name;
        uint16_t channels, bits;
        uint32_t rate;
        bool read;
    } cases[] = {
        {"the module's", 2, 16, 44100, true},
        {"mono", 1, 16, 44100, false},
        {"48 kHz in the 44.1 kHz mode", 2, 16, 48000, false},
        {"8 bits", 2, 8, 44100, false},
    };
    for (const Case& c : cases) {
        Block b(1 << 20);
        // The constructor wrote the module's format; these three fields are replaced before the
        // reader attaches. The read asks for the packet's exact start, so only the format decides
        // the result.
        std::memcpy(b.header() + audiotap::kFormatChannels, &c.channels, 2);
        std::memcpy(b.header() + audiotap::kFormatRate, &c.rate, 4);
        std::memcpy(b.header() + audiotap::kFormatBits, &c.bits, 2);
        b.packet(kT0, 1000, 0);
        CPlayerSharedMemory r;
        r.Attach(b.bytes.data(), b.bytes.size());
        std::vector<uint8_t> out(4096);
        EXPECT_EQ(r.Read(out.data(), 4096, kT0), c.read) << c.name;
    }
}

TEST(PlayerSharedMemory, AnEarlyReadFailsAndTheEndedPacketGoes) {
    Block b(1 << 20);
    b.packet(kT0, 100, 0);  // ends at kT0 + 100 ms
    b.packet(kT0 + 100 * kMs, 100, 5000);
    CPlayerSharedMemory r;
    r.Attach(b.bytes.data(), b.bytes.size());
    std::vector<uint8_t> out(4096);
    EXPECT_FALSE(r.Read(out.data(), 4096, kT0 - 150 * kMs));
    EXPECT_GT(r.scratchBytes(), 0) << "the packet stays for a later frame";
    // The first packet ended at 100 ms, 90 ms before the wanted time, and is dropped. The second
    // began those same 90 ms before, which is close enough to read it from its start.
    ASSERT_TRUE(r.Read(out.data(), 4096, kT0 + 190 * kMs));
    EXPECT_EQ(first(out), 5000) << "the first packet ended before";
}

TEST(PlayerSharedMemory, ALengthTheRingCannotHoldJumpsToTheWriter) {
    Block b(1 << 16);
    b.packet(kT0, 10, 0, 1 << 30);  // claims a gigabyte
    b.packet(kT0, 100, 700);
    const uint32_t second = static_cast<uint32_t>(20 + kBytesPerSecond / 100 / 4 * 4);
    // The first packet really takes up 20 + 1764 = 1784 bytes, whatever length it claims. With the
    // writer set there, the jump lands exactly on the second packet's marker.
    b.setWriter(static_cast<int32_t>(second));  // the writer is at the second packet
    CPlayerSharedMemory r;
    r.Attach(b.bytes.data(), b.bytes.size());
    std::vector<uint8_t> out(256);
    EXPECT_FALSE(r.Read(out.data(), 256, kT0));
    EXPECT_EQ(r.readOffset(), second);
    // The second packet's bytes are already in the ring; moving the writer past them lets the same
    // reader find them from where it jumped to.
    b.publish();
    ASSERT_TRUE(r.Read(out.data(), 256, kT0));
    EXPECT_EQ(first(out), 700);
}

TEST(PlayerSharedMemory, ABrokenTimeFlagEmptiesTheReaderAndIsCleared) {
    Block b(1 << 20);
    b.packet(kT0, 100, 0);
    const int32_t broken = 1;
    std::memcpy(b.header() + audiotap::kTimeBroken, &broken, 4);
    CPlayerSharedMemory r;
    r.Attach(b.bytes.data(), b.bytes.size());
    std::vector<uint8_t> out(256);
    // The packet is complete and starts at the wanted time, so only the flag can make this fail.
    // The reader clears the flag in the block itself and moves up to the writer, past the unread
    // packet.
    EXPECT_FALSE(r.Read(out.data(), 256, kT0));
    EXPECT_EQ(b.flag(), 0);
    EXPECT_EQ(r.readOffset(), b.writeAt);
}

TEST(PlayerSharedMemory, AWriterOffsetOutsideTheRingCountsAsItsStart) {
    Block b(1 << 16);
    const char junk[] = "not a packet at all";
    b.put(junk, sizeof junk);
    // Far outside the ring of 64512 bytes. Taken as 0, it equals the reader's own position, so the
    // ring looks empty and the junk is not searched for a marker.
    b.setWriter(1 << 30);
    CPlayerSharedMemory r;
    r.Attach(b.bytes.data(), b.bytes.size());
    std::vector<uint8_t> out(256);
    EXPECT_FALSE(r.Read(out.data(), 256, kT0));
    EXPECT_EQ(r.readOffset(), 0u);
}

TEST(PlayerSharedMemory, OldPacketsAheadOfAStoppedWriterEndTheRead) {
    // A full ring of packets, all older than the wanted time, and the writer
    // stopped in the middle: the read gives up instead of going round.
    Block b(4 + kHeader + 20 * (20 + 1764));
    for (int i = 0; i < 20; ++i)
        b.packet(kT0 + static_cast<uint64_t>(i) * 10 * kMs, 10, i);
    // An offset of 0 would equal the reader's start and look like an empty ring. At 8920 there are
    // five packets before the writer and fifteen older-looking ones after it, which the read must
    // not go on to.
    b.setWriter(5 * (20 + 1764));
    CPlayerSharedMemory r;
    r.Attach(b.bytes.data(), b.bytes.size());
    std::vector<uint8_t> out(256);
    // One hour after the first packet, so all twenty have ended long before. The call returning at
    // all is part of what is tested.
    EXPECT_FALSE(r.Read(out.data(), 256, kT0 + 3600 * 1000 * kMs));
}

}  // namespace
