// The song container: an ASF payload behind a header of UTF-16 text fields.
//
// Form A: magic "Qorv" (8 bytes), 8 bytes not read, the payload from byte 16,
// and a 16-byte trailer holding the label; always complete.
// Form B: magic, version (16 bytes), label (16), the payload length as
// decimal text (64), the payload from byte 104, then a 16-byte trailer whose
// first unit is zero; complete once the file holds 120 bytes more than the
// payload, and followed while it grows.
//
// The form is told by where the payload's ASF header starts (byte 16 or
// 104); only when it is at neither does the trailer decide.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace feedsrc {

constexpr uint64_t kContainerMinBytes = 120;
constexpr uint64_t kMagicBytes = 8;
constexpr uint64_t kFormAPayloadOffset = 16;
constexpr uint64_t kFormBVersionOffset = 8;
constexpr uint64_t kFormBLabelOffset = 24;
constexpr uint64_t kFormBLengthOffset = 40;
constexpr uint64_t kFormBPayloadOffset = 104;
constexpr uint64_t kTextSlotBytes = 16;  // version, label, trailer: 8 units
constexpr uint64_t kLengthSlotBytes = 64;
constexpr uint64_t kTrailerBytes = 16;
constexpr uint64_t kFormBOverhead = kFormBPayloadOffset + kTrailerBytes;  // 120
constexpr uint64_t kFormAOverhead = kFormAPayloadOffset + kTrailerBytes;  // 32
// The largest payload length a form-B header may give (8 GiB).
constexpr int64_t kMaxPayloadLength = int64_t(8) << 30;

enum class ContainerForm { None, A, B };

struct ContainerInfo {
    ContainerForm form = ContainerForm::None;
    bool badLength = false;  // form B whose length text lies outside 0 … kMaxPayloadLength
    std::u16string version;
    std::u16string label;
    uint64_t fileSize = 0;
    uint64_t payloadOffset = 0;
    uint64_t payloadLength = 0;
    bool complete = false;

    bool isContainer() const { return form != ContainerForm::None && !badLength; }
};

// Reads the container facts from the file's first kFormBPayloadOffset +
// ASF-header-id bytes (`head`, fewer when the file is shorter), its last
// 16 bytes and its size.
ContainerInfo recognise(const uint8_t* head, size_t headBytes, const uint8_t* trailer, uint64_t fileSize);
// The same on an open file (its position is left anywhere).
ContainerInfo recogniseFile(std::FILE* file);
// Bytes of the head recognise() looks at.
constexpr size_t kHeadBytes = kFormBPayloadOffset + 16;

// The length text: leading blanks, a sign, decimal digits up to the first
// other unit; no digits give 0. False on overflow of 64 bits.
bool parseLengthText(const char16_t* units, size_t count, int64_t* value);

// Payload bytes a form-B file of `currentSize` bytes holds now, its trailer
// not counted once it has arrived.
uint64_t payloadAvailable(const ContainerInfo& info, uint64_t currentSize);

// The size of an open file, 64-bit; 0 when it cannot be read.
uint64_t fileSizeOf(std::FILE* file);

}  // namespace feedsrc
