#include "base/DataPack.h"

#include <cstring>
#include <limits>
#include <new>

namespace {

// Strings carry their character count as a signed 16-bit entry.
constexpr size_t kMaxStringChars = 32767;

constexpr int kTagSize = static_cast<int>(sizeof(int32_t));

}  // namespace

CDataPack::CDataPack() = default;

CDataPack::CDataPack(int capacity) {
    if (capacity > 0) {
        buffer_ = new char[static_cast<size_t>(capacity)];
        capacity_ = capacity;
    }
}

CDataPack::CDataPack(const CDataPack& other) { *this = other; }

CDataPack& CDataPack::operator=(const CDataPack& other) {
    if (this == &other)
        return *this;
    // The whole buffer is copied, not only the written bytes, so that the copy
    // continues reading where the source stood even after a reset().
    char* copy = nullptr;
    if (other.capacity_ > 0) {
        copy = new char[static_cast<size_t>(other.capacity_)];
        std::memcpy(copy, other.buffer_, static_cast<size_t>(other.capacity_));
    }
    delete[] buffer_;
    buffer_ = copy;
    readPos_ = other.readPos_;
    length_ = other.length_;
    capacity_ = other.capacity_;
    return *this;
}

CDataPack::~CDataPack() {
    delete[] buffer_;
    buffer_ = nullptr;
    readPos_ = 0;
    length_ = 0;
    capacity_ = 0;
}

void CDataPack::reset() {
    readPos_ = 0;
    length_ = 0;
}

void CDataPack::_write(const _eValueType& tag, const void* source, int size) {
    const int64_t needed = int64_t{length_} + size + kTagSize;
    if (capacity_ < needed) {
        const int64_t grown = int64_t{size} + 2 * int64_t{capacity_} + kTagSize;
        if (grown > std::numeric_limits<int32_t>::max())
            throw std::bad_alloc();
        char* larger = new char[static_cast<size_t>(grown)];
        if (length_ > 0)
            std::memcpy(larger, buffer_, static_cast<size_t>(length_));
        delete[] buffer_;
        buffer_ = larger;
        capacity_ = static_cast<int32_t>(grown);
    }
    const int32_t t = tag;
    std::memcpy(buffer_ + length_, &t, kTagSize);
    length_ += kTagSize;
    if (size > 0)
        std::memcpy(buffer_ + length_, source, static_cast<size_t>(size));
    length_ += size;
}

void CDataPack::_read(const _eValueType& tag, void* target, int size) {
    // Readers never look at the length (a reset() pack is read again from the
    // start), so the only bound is the buffer itself.
    if (int64_t{readPos_} + kTagSize > capacity_)
        throw CDataPackError("CDataPack: read past the end of the buffer");
    int32_t t;
    std::memcpy(&t, buffer_ + readPos_, kTagSize);
    readPos_ += kTagSize;
    if (t != tag)
        throw CDataPackError("CDataPack: value tag " + std::to_string(t) + " where tag " +
                             std::to_string(static_cast<int>(tag)) + " was expected");
    if (int64_t{readPos_} + size > capacity_)
        throw CDataPackError("CDataPack: read past the end of the buffer");
    if (size > 0)
        std::memcpy(target, buffer_ + readPos_, static_cast<size_t>(size));
    readPos_ += size;
}

void CDataPack::writeBool(const bool& v) { _write(eBool, &v, sizeof v); }
void CDataPack::writeShort(const int16_t& v) { _write(eShort, &v, sizeof v); }
void CDataPack::writeInt(const int32_t& v) { _write(eInt, &v, sizeof v); }
void CDataPack::writeLong(const int32_t& v) { _write(eLong, &v, sizeof v); }
void CDataPack::writeDWord(const uint32_t& v) { _write(eDWord, &v, sizeof v); }
void CDataPack::writeFloat(const float& v) { _write(eFloat, &v, sizeof v); }
void CDataPack::writeDouble(const double& v) { _write(eDouble, &v, sizeof v); }
void CDataPack::writePointer(const void* v) { _write(ePointer, &v, sizeof v); }

// The count is a signed 16-bit entry. A string of 32768 characters or more
// is refused whole before anything is appended: a longer one would otherwise
// be stored with a wrapped count and come back cut.
void CDataPack::writeString(const std::string& v) {
    if (v.size() > kMaxStringChars)
        throw CDataPackError("CDataPack: string of " + std::to_string(v.size()) + " characters is too long");
    const int16_t n = static_cast<int16_t>(v.size());
    writeShort(n);
    _write(eChar, v.data(), n);
}

void CDataPack::writeWString(const std::u16string& v) {
    if (v.size() > kMaxStringChars)
        throw CDataPackError("CDataPack: string of " + std::to_string(v.size()) + " characters is too long");
    const int16_t n = static_cast<int16_t>(v.size());
    writeShort(n);
    _write(eWChar, v.data(), n * static_cast<int>(sizeof(char16_t)));
}

bool CDataPack::readBool() {
    bool v;
    _read(eBool, &v, sizeof v);
    return v;
}

int16_t CDataPack::readShort() {
    int16_t v;
    _read(eShort, &v, sizeof v);
    return v;
}

int32_t CDataPack::readInt() {
    int32_t v;
    _read(eInt, &v, sizeof v);
    return v;
}

int32_t CDataPack::readLong() {
    int32_t v;
    _read(eLong, &v, sizeof v);
    return v;
}

uint32_t CDataPack::readDWord() {
    uint32_t v;
    _read(eDWord, &v, sizeof v);
    return v;
}

float CDataPack::readFloat() {
    float v;
    _read(eFloat, &v, sizeof v);
    return v;
}

double CDataPack::readDouble() {
    double v;
    _read(eDouble, &v, sizeof v);
    return v;
}

void* CDataPack::readPointer() {
    void* v;
    _read(ePointer, &v, sizeof v);
    return v;
}

std::string CDataPack::readString() {
    const int16_t n = readShort();
    if (n < 0)
        throw CDataPackError("CDataPack: negative string count " + std::to_string(n));
    std::string v(static_cast<size_t>(n), '\0');
    _read(eChar, &v[0], n);
    return v;
}

std::u16string CDataPack::readWString() {
    const int16_t n = readShort();
    if (n < 0)
        throw CDataPackError("CDataPack: negative string count " + std::to_string(n));
    std::u16string v(static_cast<size_t>(n), u'\0');
    _read(eWChar, &v[0], n * static_cast<int>(sizeof(char16_t)));
    return v;
}
