// The parameter buffer: writes a packed little-endian block field by field and
// reads it back in the same order. The block carries no types or names; writer
// and reader agree on the field order.
//
// Block format: byte 1, short 2, int 4, 64-bit int 8 (low half first),
// string = 4-byte length n then n bytes ending in NUL, int list / byte list /
// array = 4-byte count then the items (written with a negative count: one item
// and no count), raw = the bytes alone.
#pragma once

#include "Uncopyable.h"

#include <cstdint>

namespace oldcode {

class CBuf : public ac::CUncopyable {
public:
    CBuf() = default;
    virtual ~CBuf() = default;

    // Raw: elemSize x count bytes, no count; a null source skips them.
    virtual bool Write(const void* src, uint32_t elemSize, uint32_t count);
    // Raw read of elemSize x count bytes; a null destination skips them.
    virtual bool Read(void* dst, uint32_t elemSize, uint32_t count);

    void WriteByte(uint8_t value);
    void WriteShort(uint16_t value);
    void WriteInt(uint32_t value);
    void WriteInt64(const uint64_t* value);  // nothing when null
    // n = length + 1 when length <= strlen(text), else length; then n = cap
    // when 0 < cap < n; writes n, then n bytes of which the last is NUL.
    void WriteString(const char* text, uint32_t length, uint32_t cap);
    void WriteIntList(int32_t count, const int32_t* values);
    void WriteByteArray(int32_t count, const uint8_t* bytes);

    bool ReadByte(uint8_t* dst);  // dst may be null
    uint8_t ReadByte();
    uint16_t ReadShort();
    int32_t ReadInt();
    uint64_t ReadInt64();
    // The string in place (NUL-terminated inside the block) or null when the
    // block ends first; `size` receives its stored length n.
    const char* ReadString(uint32_t* size = nullptr);

    uint8_t* Base() const { return base_; }
    uint8_t* Cursor() const { return cursor_; }
    uint32_t Capacity() const { return capacity_; }
    // Bytes from base to cursor: the bytes in use of a writing buffer, the
    // bytes consumed of a reading one.
    uint32_t Used() const { return static_cast<uint32_t>(cursor_ - base_); }
    // Bytes left before the end (0 for a buffer without a known size).
    uint32_t Left() const { return capacity_ ? capacity_ - Used() : 0; }

protected:
    // True when `bytes` more fit; reports the overrun otherwise.
    bool Fits(uint64_t bytes) const;
    // Reading: true when `bytes` more can be read; a buffer without a known
    // size is not checked.
    bool Readable(uint64_t bytes);

    uint8_t* base_ = nullptr;
    uint8_t* cursor_ = nullptr;
    uint32_t capacity_ = 0;
};

}  // namespace oldcode

namespace ac {

class CParamManage : public oldcode::CBuf {
public:
    CParamManage() = default;
    ~CParamManage() override;

    // A writing buffer over a new zeroed block of `size` bytes. The buffer
    // does not own it: whoever obtained it frees it with FreeBlock (or hands
    // it on). False when memory is short.
    bool Allocate(uint32_t size);
    // A writing buffer over the caller's block of `size` bytes.
    void AttachWrite(uint8_t* block, uint32_t size);
    // A writing buffer over the caller's block whose first `used` bytes are
    // already written (the cursor stands behind them).
    void AttachFilled(uint8_t* block, uint32_t size, uint32_t used);
    // A reading buffer over a received block; `size` 0 reads without bounds
    // checks, any other size makes a read past the end report and yield 0.
    void Attach(const uint8_t* block, uint32_t size = 0);

    static void FreeBlock(uint8_t* block) { delete[] block; }

    // Array: count then count x elemSize bytes, or with a negative count one
    // element and no count; a null source writes the count and skips the
    // payload.
    bool WriteArray(const void* src, uint32_t elemSize, int32_t count);

private:
    bool ownsBlock_ = false;  // never set: the buffer never owns its block
};

}  // namespace ac
