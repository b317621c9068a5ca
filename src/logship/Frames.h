// The frames of the log upload protocol and the reader of the server's
// replies. Every frame is a 16-bit length counting the whole frame, a 16-bit
// command, a 32-bit 0, then the command's fields; integers are big-endian.
// Pure functions over caller buffers: safe on any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace logship {

enum Command : uint16_t {
    kCommandStart = 0,  // remote name; the reply gives the 0-based block to resume at
    kCommandData = 1,   // one block; the reply echoes its 1-based number
    kCommandEnd = 2,    // the file's MD5; the reply is -1 for a refusal
};

constexpr size_t kBlockSize = 512;            // file bytes in every data frame but the last
constexpr size_t kFrameHeaderSize = 8;        // length, command, 32-bit 0
constexpr size_t kStartFrameCapacity = 1024;  // buffer of a start frame
constexpr size_t kDataFrameCapacity = 612;    // buffer of a data frame
constexpr size_t kEndFrameCapacity = 1024;    // buffer of an end frame
constexpr size_t kStartFrameFixedSize = 10;   // header and the name's length field
constexpr size_t kDataFrameFixedSize = 14;    // header, block number and data length
constexpr size_t kMaxRemoteNameLength = kStartFrameCapacity - kStartFrameFixedSize;
constexpr size_t kReplySize = 12;       // length, command, 32-bit word, value
constexpr size_t kMaxReplySize = 1024;  // a reply may carry more, up to this, length included
constexpr int32_t kEndRefused = -1;     // the end reply of a refused file

// Each builder writes one whole frame into `buffer` and gives its size, or 0
// when the fields do not fit `capacity`.
size_t buildStartFrame(const std::string& remoteName, uint8_t* buffer, size_t capacity);
size_t buildDataFrame(int32_t blockNumber, const uint8_t* data, size_t length, uint8_t* buffer, size_t capacity);
size_t buildEndFrame(const std::string& md5, uint8_t* buffer, size_t capacity);

// Where reply bytes come from: `readExact` fills all n bytes or fails.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual bool readExact(uint8_t* out, size_t n) = 0;
};

enum class ReplyStatus {
    kOk,
    kReadFailed,    // the source ended or failed
    kBadLength,     // the length field is below 12 or above 1,024: nothing more is read
    kWrongCommand,  // the reply answers another command
};

// Reads one reply to `command` and gives its value. Reads exactly the length
// the reply announces (bytes past the value are read and ignored).
ReplyStatus readReply(ByteSource& source, uint16_t command, int32_t& value);

}  // namespace logship
