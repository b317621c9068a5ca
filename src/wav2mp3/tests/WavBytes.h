// WAV files byte by byte, for the converter's tests: chunks with any size
// field, the fmt chunk in its plain and its extensible form.
#pragma once

#include <cstdint>
#include <string>

namespace w2mtest {

inline std::string le16(uint32_t v) { return {char(v & 0xFF), char(v >> 8 & 0xFF)}; }
inline std::string le32(uint32_t v) { return le16(v & 0xFFFF) + le16(v >> 16); }

// A chunk: id, the size field (the body's length unless given), the body and
// its pad byte when the body's length is odd.
inline std::string chunk(const char* id, const std::string& body, int64_t sizeField = -1) {
    std::string c = std::string(id, 4) + le32(sizeField < 0 ? uint32_t(body.size()) : uint32_t(sizeField)) + body;
    if (body.size() & 1)
        c += '\0';
    return c;
}

struct Fmt {
    uint16_t tag = 1;
    uint16_t channels = 2;
    uint32_t rate = 44100;
    uint16_t bits = 16;
    int blockAlign = -1;  // channels * bits / 8 unless given
};

inline std::string fmtBody(const Fmt& f) {
    const uint32_t align = f.blockAlign < 0 ? uint32_t(f.channels * f.bits / 8) : uint32_t(f.blockAlign);
    return le16(f.tag) + le16(f.channels) + le32(f.rate) + le32(f.rate * align) + le16(align) + le16(f.bits);
}

// The extensible form: tag 0xFFFE, the 22 bytes of extension, and the
// sub-format GUID whose first two bytes are `subTag`.
inline std::string extensibleBody(Fmt f, uint16_t subTag, uint16_t validBits) {
    f.tag = 0xFFFE;
    const std::string guidTail("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    return fmtBody(f) + le16(22) + le16(validBits) + le32(3) + le16(subTag) + guidTail;
}

// "RIFF", the size of what follows, "WAVE" and the chunks.
inline std::string riff(const std::string& chunks) {
    return "RIFF" + le32(uint32_t(4 + chunks.size())) + "WAVE" + chunks;
}

// A plain file: fmt then data.
inline std::string wav(const Fmt& f, const std::string& samples) {
    return riff(chunk("fmt ", fmtBody(f)) + chunk("data", samples));
}

}  // namespace w2mtest
