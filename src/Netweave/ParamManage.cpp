#include "ParamManage.h"

#include "DebugOut.h"

#include <cstring>
#include <new>

namespace oldcode {

bool CBuf::Fits(uint64_t bytes) const {
    if (!cursor_) {
        ac::AssertThings();
        return false;
    }
    if (static_cast<uint64_t>(Used()) + bytes > capacity_) {
        ac::AssertThings();
        return false;
    }
    return true;
}

bool CBuf::Readable(uint64_t bytes) {
    if (!cursor_) {
        ac::AssertThings();
        return false;
    }
    if (capacity_ != 0 && static_cast<uint64_t>(Used()) + bytes > capacity_) {
        ac::AssertThings();
        cursor_ = base_ + capacity_;
        return false;
    }
    return true;
}

bool CBuf::Write(const void* src, uint32_t elemSize, uint32_t count) {
    const uint64_t bytes = static_cast<uint64_t>(elemSize) * count;
    if (!Fits(bytes))
        return false;
    if (src && bytes)
        std::memcpy(cursor_, src, bytes);
    cursor_ += bytes;
    return true;
}

bool CBuf::Read(void* dst, uint32_t elemSize, uint32_t count) {
    const uint64_t bytes = static_cast<uint64_t>(elemSize) * count;
    if (!Readable(bytes)) {
        if (dst && bytes)
            std::memset(dst, 0, bytes);
        return false;
    }
    if (dst && bytes)
        std::memcpy(dst, cursor_, bytes);
    cursor_ += bytes;
    return true;
}

void CBuf::WriteByte(uint8_t value) { Write(&value, 1, 1); }

void CBuf::WriteShort(uint16_t value) {
    uint8_t b[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
    Write(b, 1, 2);
}

void CBuf::WriteInt(uint32_t value) {
    uint8_t b[4];
    for (int i = 0; i < 4; ++i)
        b[i] = static_cast<uint8_t>(value >> (8 * i));
    Write(b, 1, 4);
}

void CBuf::WriteInt64(const uint64_t* value) {
    if (!value)
        return;
    uint8_t b[8];
    for (int i = 0; i < 8; ++i)
        b[i] = static_cast<uint8_t>(*value >> (8 * i));
    Write(b, 1, 8);
}

void CBuf::WriteString(const char* text, uint32_t length, uint32_t cap) {
    const uint32_t textLen = text ? static_cast<uint32_t>(std::strlen(text)) : 0;
    uint64_t n = length <= textLen ? static_cast<uint64_t>(length) + 1 : length;
    if (cap != 0 && cap < n)
        n = cap;
    if (!Fits(4 + n))
        return;
    WriteInt(static_cast<uint32_t>(n));
    if (text) {
        // Copy at most what the text holds up to its stated length; the rest
        // (only for a length past the text's NUL) comes from the text as raw
        // bytes, as the caller stated.
        std::memcpy(cursor_, text, n);
    } else {
        std::memset(cursor_, 0, n);
    }
    if (n)
        cursor_[n - 1] = 0;
    cursor_ += n;
}

void CBuf::WriteIntList(int32_t count, const int32_t* values) {
    if (count < 0) {
        if (!values)
            return;
        WriteInt(static_cast<uint32_t>(values[0]));
        return;
    }
    if (!values && count != 0)
        return;
    if (!Fits(4 + 4ull * static_cast<uint32_t>(count)))
        return;
    WriteInt(static_cast<uint32_t>(count));
    for (int32_t i = 0; i < count; ++i)
        WriteInt(static_cast<uint32_t>(values[i]));
}

void CBuf::WriteByteArray(int32_t count, const uint8_t* bytes) {
    if (count < 0) {
        if (!bytes)
            return;
        WriteByte(bytes[0]);
        return;
    }
    if (!bytes && count != 0)
        return;
    if (!Fits(4 + static_cast<uint64_t>(count)))
        return;
    WriteInt(static_cast<uint32_t>(count));
    Write(bytes, 1, static_cast<uint32_t>(count));
}

bool CBuf::ReadByte(uint8_t* dst) { return Read(dst, 1, 1); }

uint8_t CBuf::ReadByte() {
    uint8_t v = 0;
    Read(&v, 1, 1);
    return v;
}

uint16_t CBuf::ReadShort() {
    uint8_t b[2] = {0, 0};
    Read(b, 1, 2);
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

int32_t CBuf::ReadInt() {
    uint8_t b[4] = {0, 0, 0, 0};
    Read(b, 1, 4);
    return static_cast<int32_t>(static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
                                (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24));
}

uint64_t CBuf::ReadInt64() {
    const uint64_t low = static_cast<uint32_t>(ReadInt());
    const uint64_t high = static_cast<uint32_t>(ReadInt());
    return low | (high << 32);
}

const char* CBuf::ReadString(uint32_t* size) {
    if (size)
        *size = 0;
    const uint32_t n = static_cast<uint32_t>(ReadInt());
    if (!cursor_ || n == 0)
        return cursor_ ? "" : nullptr;
    if (!Readable(n))
        return nullptr;
    const char* text = reinterpret_cast<const char*>(cursor_);
    if (text[n - 1] != 0) {
        // Not ours: every writer ends a string with NUL.
        ac::AssertThings();
        cursor_ += n;
        return nullptr;
    }
    cursor_ += n;
    if (size)
        *size = n;
    return text;
}

}  // namespace oldcode

namespace ac {

CParamManage::~CParamManage() {
    if (ownsBlock_)
        delete[] base_;
}

bool CParamManage::Allocate(uint32_t size) {
    uint8_t* block = new (std::nothrow) uint8_t[size ? size : 1]();
    if (!block)
        return false;
    base_ = cursor_ = block;
    capacity_ = size;
    return true;
}

void CParamManage::AttachWrite(uint8_t* block, uint32_t size) {
    base_ = cursor_ = block;
    capacity_ = block ? size : 0;
}

void CParamManage::AttachFilled(uint8_t* block, uint32_t size, uint32_t used) {
    base_ = block;
    capacity_ = block ? size : 0;
    cursor_ = block ? block + (used < size ? used : size) : nullptr;
}

void CParamManage::Attach(const uint8_t* block, uint32_t size) {
    base_ = cursor_ = const_cast<uint8_t*>(block);
    capacity_ = block ? size : 0;
}

bool CParamManage::WriteArray(const void* src, uint32_t elemSize, int32_t count) {
    if (count < 0)
        return Write(src, elemSize, 1);
    if (!Fits(4 + static_cast<uint64_t>(elemSize) * static_cast<uint32_t>(count)))
        return false;
    WriteInt(static_cast<uint32_t>(count));
    return Write(src, elemSize, static_cast<uint32_t>(count));
}

}  // namespace ac
