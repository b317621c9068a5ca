#include "logship/Frames.h"

#include "Wirekit/Stream.h"

namespace logship {

namespace {

// The header every frame starts with; the length is filled in by the flush.
bool writeHeader(ac::BinaryWriteStream& out, uint16_t command) {
    return out.WriteShort(command) && out.WriteInt(0);
}

size_t finish(ac::BinaryWriteStream& out) {
    out.Flush();
    return out.GetSize();
}

}  // namespace

size_t buildStartFrame(const std::string& remoteName, uint8_t* buffer, size_t capacity) {
    ac::BinaryWriteStream out(buffer, capacity);
    if (!writeHeader(out, kCommandStart) || !out.WriteString(remoteName.data(), remoteName.size()))
        return 0;
    return finish(out);
}

size_t buildDataFrame(int32_t blockNumber, const uint8_t* data, size_t length, uint8_t* buffer, size_t capacity) {
    ac::BinaryWriteStream out(buffer, capacity);
    if (!writeHeader(out, kCommandData) || !out.WriteInt(static_cast<uint32_t>(blockNumber)) ||
        !out.WriteString(data, length))
        return 0;
    return finish(out);
}

size_t buildEndFrame(const std::string& md5, uint8_t* buffer, size_t capacity) {
    ac::BinaryWriteStream out(buffer, capacity);
    if (!writeHeader(out, kCommandEnd) || !out.WriteString(md5.data(), md5.size()))
        return 0;
    return finish(out);
}

ReplyStatus readReply(ByteSource& source, uint16_t command, int32_t& value) {
    uint8_t reply[kMaxReplySize];
    if (!source.readExact(reply, 2))
        return ReplyStatus::kReadFailed;
    const size_t length = size_t(reply[0]) << 8 | reply[1];
    if (length < kReplySize || length > kMaxReplySize)
        return ReplyStatus::kBadLength;
    if (!source.readExact(reply + 2, length - 2))
        return ReplyStatus::kReadFailed;
    ac::BinaryReadStream in(reply, length);
    uint16_t answered = 0;
    uint32_t word = 0;
    int32_t result = 0;
    in.ReadShort(answered);
    in.ReadInt(word);  // not checked
    in.ReadInt(result);
    if (answered != command)
        return ReplyStatus::kWrongCommand;
    value = result;
    return ReplyStatus::kOk;
}

}  // namespace logship
