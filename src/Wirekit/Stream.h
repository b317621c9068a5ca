// Field writer and reader of frame bodies, and the byte block of a tunnel.
// Integers are big-endian; a str field is a u16 byte count and the bytes, with
// no terminator. Every read is bounded by the frame and fails without moving.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace ac {

// Writes into a caller-owned buffer of fixed capacity. The first two bytes are
// kept for the length field, which Flush fills in. A write that does not fit
// changes nothing, reports false and marks the stream as overflowed.
class BinaryWriteStream {
public:
    BinaryWriteStream(uint8_t* buffer, size_t capacity)
        : start_(buffer), end_(buffer + capacity), pos_(capacity >= 2 ? buffer + 2 : buffer + capacity) {}

    bool WriteByte(uint8_t v) { return put(&v, 1); }
    bool WriteShort(uint16_t v) {
        uint8_t b[2] = {uint8_t(v >> 8), uint8_t(v)};
        return put(b, 2);
    }
    bool WriteInt(uint32_t v) {
        uint8_t b[4] = {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
        return put(b, 4);
    }
    // A str field of n bytes (n at most 65535).
    bool WriteString(const void* data, size_t n) {
        if (n > 0xFFFF || size_t(end_ - pos_) < n + 2) {
            overflow_ = true;
            return false;
        }
        WriteShort(uint16_t(n));
        return put(data, n);
    }
    // Raw bytes (an already built run of fields).
    bool WriteBytes(const void* data, size_t n) { return put(data, n); }

    void Reset() {
        pos_ = start_ + 2;
        overflow_ = false;
    }
    // Stores the current size into the length field.
    void Flush() {
        size_t n = GetSize();
        start_[0] = uint8_t(n >> 8);
        start_[1] = uint8_t(n);
    }
    uint8_t* GetCurrent() const { return pos_; }
    uint8_t* GetBuffer() const { return start_; }
    size_t GetSize() const { return size_t(pos_ - start_); }
    bool IsSizeValid() const { return GetSize() >= 3 && GetSize() <= 65535; }
    // True when no write was refused since construction or Reset.
    bool ok() const { return !overflow_; }

private:
    bool put(const void* data, size_t n) {
        if (size_t(end_ - pos_) < n) {
            overflow_ = true;
            return false;
        }
        if (n)
            std::memcpy(pos_, data, n);
        pos_ += n;
        return true;
    }

    uint8_t* start_;
    uint8_t* end_;
    uint8_t* pos_;
    bool overflow_ = false;
};

// Reads one frame of `length` bytes; the read position starts after the
// two-byte length field.
class BinaryReadStream {
public:
    BinaryReadStream(const uint8_t* frame, size_t length)
        : start_(frame), end_(frame + length), pos_(length >= 2 ? frame + 2 : frame + length), length_(length) {}

    size_t GetLength() const { return length_; }
    bool IsTooShort() const { return length_ < 3; }
    size_t Left() const { return size_t(end_ - pos_); }

    // Moves past n bytes; with checkOnly, only tests that n bytes remain.
    bool Skip(size_t n, bool checkOnly = false) {
        if (Left() < n)
            return false;
        if (!checkOnly)
            pos_ += n;
        return true;
    }
    bool ReadByte(uint8_t& v) {
        if (Left() < 1)
            return false;
        v = *pos_++;
        return true;
    }
    bool ReadByte(int8_t& v) {
        uint8_t u;
        if (!ReadByte(u))
            return false;
        v = int8_t(u);
        return true;
    }
    bool ReadShort(uint16_t& v) {
        if (Left() < 2)
            return false;
        v = uint16_t(uint16_t(pos_[0]) << 8 | pos_[1]);
        pos_ += 2;
        return true;
    }
    bool ReadShort(int16_t& v) {
        uint16_t u;
        if (!ReadShort(u))
            return false;
        v = int16_t(u);
        return true;
    }
    bool ReadInt(uint32_t& v) {
        if (Left() < 4)
            return false;
        v = uint32_t(pos_[0]) << 24 | uint32_t(pos_[1]) << 16 | uint32_t(pos_[2]) << 8 | pos_[3];
        pos_ += 4;
        return true;
    }
    bool ReadInt(int32_t& v) {
        uint32_t u;
        if (!ReadInt(u))
            return false;
        v = int32_t(u);
        return true;
    }
    // Copies min(n, capacity) bytes of a str field into `out`, stores the
    // copied count and moves past the whole field. Writes no terminator.
    bool ReadString(char* out, size_t capacity, size_t& copied) {
        size_t n;
        if (!peekString(n))
            return false;
        copied = n < capacity ? n : capacity;
        if (copied)
            std::memcpy(out, pos_ + 2, copied);
        pos_ += 2 + n;
        return true;
    }
    // The whole str field.
    bool ReadStdString(std::string& out) {
        size_t n;
        if (!peekString(n))
            return false;
        out.assign(reinterpret_cast<const char*>(pos_ + 2), n);
        pos_ += 2 + n;
        return true;
    }
    // Copies min(length, capacity) bytes from the frame start.
    size_t CopyAll(void* out, size_t capacity) const {
        size_t n = length_ < capacity ? length_ : capacity;
        if (n)
            std::memcpy(out, start_, n);
        return n;
    }
    bool IsEnd() const { return pos_ == end_; }
    const uint8_t* GetBuffer() const { return start_; }
    const uint8_t* GetCurrent() const { return pos_; }

private:
    bool peekString(size_t& n) const {
        if (Left() < 2)
            return false;
        n = size_t(pos_[0]) << 8 | pos_[1];
        return Left() - 2 >= n;
    }

    const uint8_t* start_;
    const uint8_t* end_;
    const uint8_t* pos_;
    size_t length_;
};

// A byte buffer with a capacity and a hard maximum.
class DataBlock {
public:
    DataBlock(size_t capacity, size_t maximum);
    ~DataBlock();
    DataBlock(const DataBlock&) = delete;
    DataBlock& operator=(const DataBlock&) = delete;

    // Writes n bytes at `pos` (at most Length()); the length becomes pos + n.
    // Refuses, changing nothing, when the result would exceed the maximum.
    bool Append(size_t pos, const void* data, size_t n);
    bool Append(const void* data, size_t n) { return Append(len_, data, n); }
    // Drops the first n bytes, moving the rest to the start.
    void Consume(size_t n);
    void Clear() { len_ = 0; }
    uint8_t* Data() { return data_; }
    const uint8_t* Data() const { return data_; }
    size_t Length() const { return len_; }
    void SetLength(size_t n) { len_ = n; }
    size_t Capacity() const { return cap_; }
    size_t Maximum() const { return max_; }

private:
    uint8_t* data_;
    size_t len_ = 0;
    size_t cap_;
    size_t max_;
};

}  // namespace ac
