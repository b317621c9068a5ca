// Whatever a log server sends back: the first byte picks the command the
// replies answer, the rest are read as replies until one fails.
#include "logship/Frames.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Serves the input as a byte stream and counts what is taken, so that the loop below can compare
// each reply's status with the bytes it used. Reading goes on until a reply isn't kOk.
class Bytes : public logship::ByteSource {
public:
    Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool readExact(uint8_t* out, size_t n) override {
        // taken_ never exceeds size_, so this subtraction can't wrap, while taken_ + n could. A
        // read that doesn't fit takes nothing.
        if (size_ - taken_ < n)
            return false;
        if (n)
            std::memcpy(out, data_ + taken_, n);
        taken_ += n;
        return true;
    }
    size_t taken() const { return taken_; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t taken_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const uint16_t command = data[0] % 3;
    Bytes source(data + 1, size - 1);
    for (;;) {
        const size_t before = source.taken();
        int32_t value = 0;
        const logship::ReplyStatus status = logship::readReply(source, command, value);
        const size_t used = source.taken() - before;
        if (status == logship::ReplyStatus::kOk && (used < logship::kReplySize || used > logship::kMaxReplySize))
            abort();
        // A bad length must be refused after two bytes, before any more of the reply is read.
        if (status == logship::ReplyStatus::kBadLength && used != 2)
            abort();
        if (status != logship::ReplyStatus::kOk)
            break;
    }
    if (source.taken() > size - 1)
        abort();
    return 0;
}
