// Tagged in-process message payload.
#pragma once

#include "base/BaseApi.h"

#include <cstdint>
#include <stdexcept>
#include <string>

// Thrown on a tag mismatch, a refused string or a read past the buffer; a
// programming error, caught nowhere in the system.
class BASEKIT_API CDataPackError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// A growing buffer of entries, each a 4-byte tag followed by the value in
// host byte order. Fixed-width values: tags 2, 3 and 4 are 32 bits on every
// build.
//
// Addresses: this build is 64-bit, so an address does not fit the 32-bit
// values the payload was designed around. Where a payload carries an address
// it is written with writePointer (tag 9, pointer-sized) instead of a 32-bit
// value; every other entry keeps its width.
class BASEKIT_API CDataPack {
public:
    enum _eValueType : int32_t {
        eBool = 0,
        eShort = 1,
        eInt = 2,
        eLong = 3,
        eDWord = 4,
        eFloat = 5,
        eDouble = 6,
        eChar = 7,
        eWChar = 8,
        ePointer = 9,
    };

    CDataPack();
    explicit CDataPack(int capacity);
    CDataPack(const CDataPack& other);
    CDataPack& operator=(const CDataPack& other);
    virtual ~CDataPack();

    void reset();

    void writeBool(const bool& v);
    void writeShort(const int16_t& v);
    void writeInt(const int32_t& v);
    void writeLong(const int32_t& v);
    void writeDWord(const uint32_t& v);
    void writeFloat(const float& v);
    void writeDouble(const double& v);
    void writeString(const std::string& v);
    void writeWString(const std::u16string& v);
    void writePointer(const void* v);

    bool readBool();
    int16_t readShort();
    int32_t readInt();
    int32_t readLong();
    uint32_t readDWord();
    float readFloat();
    double readDouble();
    std::string readString();
    std::u16string readWString();
    void* readPointer();

    // Field access for callers and tests.
    const char* data() const { return buffer_; }
    int readPosition() const { return readPos_; }
    int length() const { return length_; }
    int capacity() const { return capacity_; }

private:
    // Used inside the library only.
    __attribute__((visibility("hidden"))) void _write(const _eValueType& tag, const void* source, int size);
    __attribute__((visibility("hidden"))) void _read(const _eValueType& tag, void* target, int size);

    char* buffer_ = nullptr;
    int32_t readPos_ = 0;
    int32_t length_ = 0;
    int32_t capacity_ = 0;
};
