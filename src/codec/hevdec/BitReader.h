// MSB-first bit reader for parameter sets, slice headers and PCM samples:
// fixed-length fields u(n), Exp-Golomb ue(v) and se(v).
//
// The reader never touches a byte outside [data, data + size): past the end
// it yields zero bits, and exhausted() tells that it went there.
#pragma once

#include <cstddef>
#include <cstdint>

namespace hevdec {

class BitReader {
public:
    BitReader() = default;
    BitReader(const uint8_t* data, size_t size) { reset(data, size); }

    void reset(const uint8_t* data, size_t size) {
        start_ = data;
        cursor_ = data;
        end_ = data + size;
        cache_ = 0;
        cached_ = 0;
        consumed_ = 0;
        refill();
    }

    // The next n bits (0 <= n <= 32) as an unsigned number.
    uint32_t readBits(int n) {
        if (n <= 0)
            return 0;
        if (cached_ < n)
            refill();
        uint32_t v = static_cast<uint32_t>(cache_ >> (64 - n));
        cache_ <<= n;
        cached_ -= n;
        consumed_ += static_cast<uint64_t>(n);
        return v;
    }
    uint32_t readBit() { return readBits(1); }

    // ue(v). Code words with more than 31 leading zeros cannot carry a 32-bit
    // value: they give 0xFFFFFFFF, which every range check refuses.
    uint32_t readUe() {
        if (cached_ < 32)
            refill();
        uint32_t top = static_cast<uint32_t>(cache_ >> 32);
        if (top == 0) {
            readBits(32);
            return 0xFFFFFFFFu;
        }
        int zeros = __builtin_clz(top);
        readBits(zeros);
        uint64_t v = (static_cast<uint64_t>(readBits(zeros + 1))) - 1;
        return static_cast<uint32_t>(v);
    }

    // se(v): code number k maps to (k + 1) / 2 for odd k, to -(k / 2) for even k.
    int32_t readSe() {
        uint32_t k = readUe();
        if (k == 0xFFFFFFFFu)
            return INT32_MIN;
        return (k & 1) ? static_cast<int32_t>((k >> 1) + 1) : -static_cast<int32_t>(k >> 1);
    }

    // Address of the first byte not yet fully consumed.
    const uint8_t* bytePosition() const {
        uint64_t byte = (consumed_ + 7) >> 3;
        size_t size = static_cast<size_t>(end_ - start_);
        return byte >= size ? end_ : start_ + byte;
    }
    bool byteAligned() const { return (consumed_ & 7) == 0; }
    uint64_t bitPosition() const { return consumed_; }
    // Bits left before the end of the data (0 once past it).
    uint64_t bitsLeft() const {
        uint64_t total = static_cast<uint64_t>(end_ - start_) * 8;
        return consumed_ >= total ? 0 : total - consumed_;
    }
    bool exhausted() const { return consumed_ > static_cast<uint64_t>(end_ - start_) * 8; }
    const uint8_t* data() const { return start_; }
    const uint8_t* end() const { return end_; }

private:
    // Tops the cache up to at least 57 bits; zero bytes past the end.
    void refill() {
        while (cached_ <= 56) {
            uint64_t byte = 0;
            if (cursor_ < end_)
                byte = *cursor_++;
            cache_ |= byte << (56 - cached_);
            cached_ += 8;
        }
    }

    const uint8_t* start_ = nullptr;
    const uint8_t* cursor_ = nullptr;
    const uint8_t* end_ = nullptr;
    uint64_t cache_ = 0;     // unread bits, MSB first
    int cached_ = 0;         // valid bits in cache_
    uint64_t consumed_ = 0;  // bits read since reset
};

}  // namespace hevdec
