// Field reading for the message decoders: every read names its field, and the
// first failed read logs "read <field> error" and stops the rest.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "Records.h"
#include "Wire.h"

namespace wk {

class Fields {
public:
    explicit Fields(ac::BinaryReadStream& in) : in_(in) {}

    // Integers of the wire widths, into a variable of the same width.
    Fields& u8(uint8_t& v, const char* name) { return check(in_.ReadByte(v), name); }
    Fields& i8(int8_t& v, const char* name) { return check(in_.ReadByte(v), name); }
    Fields& u16(uint16_t& v, const char* name) { return check(in_.ReadShort(v), name); }
    Fields& i16(int16_t& v, const char* name) { return check(in_.ReadShort(v), name); }
    Fields& i32(int32_t& v, const char* name) { return check(in_.ReadInt(v), name); }

    // A str field into a cleared buffer of `cap` bytes; a longer string is cut.
    // With zeroTerminated the copied text ends with a zero (the last byte when
    // it fills the buffer).
    Fields& text(char* buf, size_t cap, const char* name, size_t* copied = nullptr, bool zeroTerminated = false) {
        if (!ok_)
            return *this;
        std::memset(buf, 0, cap);
        size_t n = 0;
        check(in_.ReadString(buf, cap, n), name);
        if (ok_ && zeroTerminated && cap > 0)
            buf[n < cap ? n : cap - 1] = '\0';
        if (copied)
            *copied = ok_ ? n : 0;
        return *this;
    }
    template <size_t N>
    Fields& text(char (&buf)[N], const char* name, size_t* copied = nullptr, bool zeroTerminated = false) {
        return text(buf, N, name, copied, zeroTerminated);
    }

    // A whole str field (cut at `cap` bytes), kept zero-terminated.
    Fields& blob(std::vector<char>& out, size_t cap, const char* name) {
        if (!ok_)
            return *this;
        out.clear();
        std::string s;
        check(in_.ReadStdString(s), name);
        if (!ok_)
            return *this;
        if (s.size() > cap)
            s.resize(cap);
        out.assign(s.begin(), s.end());
        out.push_back('\0');
        return *this;
    }

    // A list count: fails (naming the field) when `count` entries of at least
    // `minSize` bytes each cannot be in the rest of the message.
    Fields& fits(long count, size_t minSize, const char* name) {
        if (!ok_)
            return *this;
        return check(count >= 0 && size_t(count) * minSize <= in_.Left(), name);
    }

    // Logs `message` as it stands on the first failure.
    Fields& failAs(const char* message) {
        message_ = message;
        return *this;
    }

    bool ok() const { return ok_; }
    ac::BinaryReadStream& in() { return in_; }

private:
    Fields& check(bool good, const char* name) {
        if (!ok_)
            return *this;
        if (!good) {
            ok_ = false;
            if (message_)
                WK_LOG(LOG_ERROR, "%s", message_);
            else
                WK_LOG(LOG_ERROR, "read %s error", name);
        }
        return *this;
    }

    ac::BinaryReadStream& in_;
    bool ok_ = true;
    const char* message_ = nullptr;
};

// A list of `count` zeroed entries.
template <class T>
std::unique_ptr<T[]> makeList(size_t count) {
    return std::unique_ptr<T[]>(new T[count ? count : 1]());
}

}  // namespace wk

namespace wk {

// The user's own idx, kept from the lobby login reply (network thread only).
void setOwnIdx(int32_t idx);
int32_t ownIdx();

// Reads the user-record block (wire fields 1 to 21) into `u`; the list entries
// go to `items` (at most kUserListMax, further entries are read and dropped).
Fields& readUserBlock(Fields& f, UserRecord& u, uint16_t (&items)[kUserListMax]);

}  // namespace wk
