// The byte ring and the music ring: all-or-nothing copies, and packets read
// for the time they stand for.
#include "Config.h"
#include "RingBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using sonmod::CMusicRingBuffer;
using sonmod::CRingBuffer;

// 44100 frames a second of 4 bytes each are 176400 bytes, so 10 ms is 1764 bytes or 441 frames.
// One ms is not a whole number of bytes, so the sizes below multiply by the milliseconds before
// they divide by 10.
constexpr int kBytesPer10Ms = 1764;

TEST(RingBuffer, HoldsAtMostOneByteLessThanItsSizeAndCopiesAllOrNothing) {
    sonmod::soundConfig().setMode441(true);
    CRingBuffer ring;
    std::vector<uint8_t> big(CRingBuffer::kSize - 1, 7), out(16);
    EXPECT_EQ(ring.freeBytes(), CRingBuffer::kSize - 1);
    EXPECT_EQ(ring.write(big.data(), static_cast<int>(big.size())), static_cast<int>(big.size()));
    EXPECT_EQ(ring.write(big.data(), 1), 0) << "full";
    EXPECT_TRUE(ring.read(out.data(), 16));
    // Reading 16 bytes out of the full ring left exactly 16 free. The refused 17 must leave
    // nothing behind, or the 16 written next would no longer fit.
    EXPECT_EQ(ring.write(big.data(), 17), 0) << "17 bytes do not fit in 16";
    EXPECT_EQ(ring.write(big.data(), 16), 16);
    std::vector<uint8_t> rest(CRingBuffer::kSize);
    EXPECT_FALSE(ring.read(rest.data(), static_cast<int>(CRingBuffer::kSize))) << "more than is there";
    EXPECT_EQ(ring.usedBytes(), CRingBuffer::kSize - 1);
    ring.reset();
    EXPECT_EQ(ring.usedBytes(), 0u);
}

// The first write and read bring both positions to 100 bytes before the end, so the 300 bytes that
// follow are split: 100 at the end of the ring and 200 at its start.
TEST(RingBuffer, ACopyAcrossTheEndComesBackWhole) {
    CRingBuffer ring;
    std::vector<uint8_t> fill(CRingBuffer::kSize - 100), out(fill.size());
    ASSERT_EQ(ring.write(fill.data(), static_cast<int>(fill.size())), static_cast<int>(fill.size()));
    ASSERT_TRUE(ring.read(out.data(), static_cast<int>(out.size())));
    std::vector<uint8_t> data(300);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i);
    ASSERT_EQ(ring.write(data.data(), 300), 300);
    std::vector<uint8_t> back(300);
    ASSERT_TRUE(ring.read(back.data(), 300));
    EXPECT_EQ(back, data);
}

// `ms` of music whose 16-bit left samples count from `first`.
std::vector<uint8_t> music(int ms, int first) {
    // Divides by 10 first, so ms should be a multiple of 10: 100 ms gives 10 × 1764 / 4 = 4410
    // frames. The right samples stay 0.
    const int frames = ms / 10 * kBytesPer10Ms / 4;
    std::vector<uint8_t> b(static_cast<size_t>(frames) * 4, 0);
    for (int i = 0; i < frames; ++i) {
        // Each left sample is its frame's index plus first, so the first sample read back tells
        // how many frames were skipped. Values past 32767 wrap, which happens late in a 1000 ms
        // packet that starts at 0.
        const auto v = static_cast<int16_t>(first + i);
        std::memcpy(&b[static_cast<size_t>(i) * 4], &v, 2);
    }
    return b;
}

int16_t firstSample(const std::vector<uint8_t>& b) {
    int16_t v;
    std::memcpy(&v, b.data(), 2);
    return v;
}

class MusicRing : public ::testing::Test {
protected:
    void SetUp() override {
        sonmod::soundConfig().setMode441(true);
        // A fresh ring counts its first packet against 0 ms: one above 4 ms
        // marks the times broken, and the first read drops it.
        ASSERT_TRUE(ring.WritePackage(music(100, 0).data(), 100 * kBytesPer10Ms / 10, 1000));
        std::vector<uint8_t> out(16);
        ASSERT_FALSE(ring.AlignedRead(out.data(), 16, 1000));
        ASSERT_EQ(ring.usedBytes(), 0u);
        // The dropped packet ran from 1000 to 1100, and the next one is still measured against
        // that end, so appending has to go on from 1100.
        next = 1100;
    }
    // Appends `ms` of music right after the last packet.
    void append(int ms, int first) {
        auto m = music(ms, first);
        ASSERT_TRUE(ring.WritePackage(m.data(), static_cast<int>(m.size()), next));
        // Keeps the packets contiguous. A test makes a gap by adding to next before it appends.
        next += ms;
    }
    CMusicRingBuffer ring;
    int next = 0;
};

TEST_F(MusicRing, APacket150msAfterTheWantedTimeFailsTheReadAndStays) {
    append(1000, 0);  // 1100 .. 2100
    std::vector<uint8_t> out(8192, 0xAA);
    EXPECT_FALSE(ring.AlignedRead(out.data(), 8192, 950));
    // The failed read has already moved the whole packet, 176400 bytes, out of the ring. The read
    // for 1100 is then served from the scratch and still starts at sample 0, so the failure used
    // up no music.
    EXPECT_EQ(ring.scratchBytes(), 1000 * kBytesPer10Ms / 10) << "the packet waits in the scratch";
    EXPECT_TRUE(ring.AlignedRead(out.data(), 8192, 1100));
    EXPECT_EQ(firstSample(out), 0);
}

TEST_F(MusicRing, APacket150msBeforeIsSkippedForwardInWholeFrames) {
    append(1000, 0);
    std::vector<uint8_t> out(8192);
    ASSERT_TRUE(ring.AlignedRead(out.data(), 8192, 1250));
    // 150 ms × 176400 / 1000 = 26460 bytes, 6615 frames.
    EXPECT_EQ(firstSample(out), 6615);
    // The scratch's start time moves on by what was skipped and by what was read: 8192 bytes are
    // 46 ms in whole numbers, which gives 1296.
    EXPECT_EQ(ring.scratchBeginMs(), 1100 + 150 + 8192 * 1000 / 176400);
    // 50 ms before is close enough: read from where the packet is.
    CMusicRingBuffer fresh;
    auto m = music(100, 0);
    ASSERT_TRUE(fresh.WritePackage(m.data(), static_cast<int>(m.size()), 0));
    ASSERT_TRUE(fresh.AlignedRead(out.data(), 4096, 50));
    EXPECT_EQ(firstSample(out), 0);
}

TEST_F(MusicRing, APacketThatEndsBeforeTheWantedTimeIsDroppedWhole) {
    append(100, 0);     // 1100 .. 1200
    append(1000, 500);  // 1200 .. 2200
    std::vector<uint8_t> out(4096);
    ASSERT_TRUE(ring.AlignedRead(out.data(), 4096, 1290));
    // The first packet is dropped; the second lies 90 ms before: read from its start.
    EXPECT_EQ(firstSample(out), 500);
    EXPECT_FALSE(ring.AlignedRead(out.data(), 4096, 5000)) << "everything ends before";
}

TEST_F(MusicRing, AGapOf5msBreaksTheTimesAndOf4msDoesNot) {
    append(100, 0);
    next += 4;
    append(100, 1000);
    std::vector<uint8_t> out(4096);
    EXPECT_TRUE(ring.AlignedRead(out.data(), 4096, 1100));
    // The second packet ran from 1204 to 1304, so this one starts at 1309. The read below asks for
    // exactly that time, which leaves the gap as the only reason to fail.
    next += 5;
    append(100, 2000);
    EXPECT_FALSE(ring.AlignedRead(out.data(), 4096, next - 100)) << "the broken time drops the ring";
    EXPECT_EQ(ring.usedBytes(), 0u);
    EXPECT_EQ(ring.scratchBytes(), 0);
    append(100, 3000);  // continues after the last packet: fine again
    EXPECT_TRUE(ring.AlignedRead(out.data(), 4096, next - 100));
    EXPECT_EQ(firstSample(out), 3000);
}

TEST_F(MusicRing, APacketsLengthIsCheckedAgainstTheRing) {
    // A packet claiming more PCM than the ring holds drops everything.
    sonmod::CRingBuffer::Cursor c = ring.writeCursor();
    // The time is the very one the read asks for, so only the length, about a gigabyte, can make
    // it fail.
    const int32_t length = 1 << 30, time = 1100;
    ASSERT_TRUE(ring.writeAt(c, CMusicRingBuffer::kMarker, 8));
    ASSERT_TRUE(ring.writeAt(c, &length, 4));
    ASSERT_TRUE(ring.writeAt(c, &time, 4));
    ring.publishWrite(c);
    std::vector<uint8_t> out(64);
    EXPECT_FALSE(ring.AlignedRead(out.data(), 64, 1100));
    EXPECT_EQ(ring.usedBytes(), 0u);
}

TEST_F(MusicRing, TheScratchDoublesFromTheFirstPacketsSize) {
    append(100, 0);
    std::vector<uint8_t> out(16);
    ASSERT_TRUE(ring.AlignedRead(out.data(), 16, 1100));
    // 100 ms are 17640 bytes, so the capacity is 35280.
    EXPECT_EQ(ring.scratchCapacity(), 2u * 100 * kBytesPer10Ms / 10);
}

}  // namespace
