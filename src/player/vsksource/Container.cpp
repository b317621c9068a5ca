/*
 * Recognises a container file and finds where its ASF payload lies. The file route reads the head
 * and the trailer and hands both to the recogniser, which checks the opening letters, chooses
 * between two layouts and fills in one result. In one layout the payload's length comes from the
 * file's size; in the other it is written as text in the head and has to be parsed. A file that is
 * not recognised gives a result with only its size set.
 */
#include "Container.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace feedsrc {

namespace {

// The id that opens every ASF header object.
constexpr uint8_t kAsfHeaderId[16] = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                      0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};

char16_t unitAt(const uint8_t* p) { return static_cast<char16_t>(p[0] | p[1] << 8); }

// A text slot: its units up to the first zero or the slot's end.
std::u16string slotText(const uint8_t* p, size_t bytes) {
    std::u16string s;
    for (size_t i = 0; i + 1 < bytes; i += 2) {
        char16_t u = unitAt(p + i);
        if (u == 0)
            break;
        s.push_back(u);
    }
    return s;
}

// Compares four 16-bit units, not bytes, and takes capitals A to Z as their small letters.
bool magicMatches(const uint8_t* p) {
    const char* magic = "qorv";
    for (int i = 0; i < 4; ++i) {
        char16_t u = unitAt(p + 2 * i);
        if (u >= 'A' && u <= 'Z')
            u = static_cast<char16_t>(u - 'A' + 'a');
        if (u != static_cast<char16_t>(magic[i]))
            return false;
    }
    return true;
}

bool asfHeaderAt(const uint8_t* head, size_t headBytes, uint64_t offset) {
    return offset + sizeof kAsfHeaderId <= headBytes && std::memcmp(head + offset, kAsfHeaderId, 16) == 0;
}

}  // namespace

// Skips leading blanks, takes one sign and stops at the first unit that is not a digit: " 42x"
// gives 42. Text without digits gives 0 and true. On overflow it returns false and leaves the
// value untouched.
bool parseLengthText(const char16_t* units, size_t count, int64_t* value) {
    size_t i = 0;
    while (i < count && (units[i] == ' ' || (units[i] >= '\t' && units[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < count && (units[i] == '+' || units[i] == '-'))
        negative = units[i++] == '-';
    uint64_t v = 0;
    for (; i < count && units[i] >= '0' && units[i] <= '9'; ++i) {
        uint64_t digit = static_cast<uint64_t>(units[i] - '0');
        // Tested before the multiplication, which could otherwise wrap around and pass the limit
        // below as a small number.
        if (v > (UINT64_MAX - digit) / 10)
            return false;
        v = v * 10 + digit;
        if (v > static_cast<uint64_t>(INT64_MAX) + (negative ? 1 : 0))
            return false;
    }
    *value = negative ? static_cast<int64_t>(0 - v) : static_cast<int64_t>(v);
    return true;
}

ContainerInfo recognise(const uint8_t* head, size_t headBytes, const uint8_t* trailer, uint64_t fileSize) {
    ContainerInfo info;
    info.fileSize = fileSize;
    if (fileSize < kContainerMinBytes || headBytes < kFormBPayloadOffset || !magicMatches(head))
        return info;
    const bool asfAtA = asfHeaderAt(head, headBytes, kFormAPayloadOffset);
    const bool asfAtB = asfHeaderAt(head, headBytes, kFormBPayloadOffset);
    // An ASF id at either offset decides, A first if both match. With neither, a trailer whose
    // first unit is not zero means A.
    const bool formA = asfAtA || (!asfAtB && unitAt(trailer) != 0);
    if (formA) {
        info.form = ContainerForm::A;
        info.version = u"1.0.0";
        info.label = slotText(trailer, kTrailerBytes);
        info.payloadOffset = kFormAPayloadOffset;
        info.payloadLength = fileSize - kFormAOverhead;
        info.complete = true;
        return info;
    }
    info.form = ContainerForm::B;
    info.version = slotText(head + kFormBVersionOffset, kTextSlotBytes);
    info.label = slotText(head + kFormBLabelOffset, kTextSlotBytes);
    char16_t text[kLengthSlotBytes / 2];
    size_t units = 0;
    for (; units < kLengthSlotBytes / 2; ++units) {
        text[units] = unitAt(head + kFormBLengthOffset + 2 * units);
        if (text[units] == 0)
            break;
    }
    int64_t length = 0;
    // An empty slot parses as 0 and is accepted. On failure the form, version and label stay
    // filled in, but the payload's place is not set.
    if (!parseLengthText(text, units, &length) || length < 0 || length > kMaxPayloadLength) {
        info.badLength = true;
        return info;
    }
    info.payloadOffset = kFormBPayloadOffset;
    info.payloadLength = static_cast<uint64_t>(length);
    info.complete = fileSize - kFormBOverhead >= info.payloadLength;
    return info;
}

// A null file or a failed query gives 0, the same as an empty file. Data still in the stream's
// write buffer is not counted.
uint64_t fileSizeOf(std::FILE* file) {
    struct stat st {};
    if (!file || ::fstat(fileno(file), &st) != 0 || st.st_size < 0)
        return 0;
    return static_cast<uint64_t>(st.st_size);
}

ContainerInfo recogniseFile(std::FILE* file) {
    const uint64_t size = fileSizeOf(file);
    uint8_t head[kHeadBytes] = {};
    uint8_t trailer[kTrailerBytes] = {};
    if (size < kContainerMinBytes) {
        ContainerInfo none;
        none.fileSize = size;
        return none;
    }
    size_t got = 0;
    if (std::fseek(file, 0, SEEK_SET) == 0)
        got = std::fread(head, 1, sizeof head, file);
    // The head may come up short, and its real count is passed on; the trailer must be read in
    // full. Both reads move the file's position.
    if (fseeko(file, static_cast<off_t>(size - kTrailerBytes), SEEK_SET) != 0 ||
        std::fread(trailer, 1, sizeof trailer, file) != sizeof trailer) {
        ContainerInfo none;
        none.fileSize = size;
        return none;
    }
    return recognise(head, got, trailer, size);
}

// The trailer is taken off only when the size is exactly the payload plus the overhead. A file
// that does not yet reach past the payload's offset gives 0.
uint64_t payloadAvailable(const ContainerInfo& info, uint64_t currentSize) {
    if (currentSize == info.payloadLength + kFormBOverhead)
        currentSize -= kTrailerBytes;
    return currentSize > info.payloadOffset ? currentSize - info.payloadOffset : 0;
}

}  // namespace feedsrc
