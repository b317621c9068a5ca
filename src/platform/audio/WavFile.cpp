/*
 * Reads and writes the headers of PCM WAV files. The reader walks the chunks after the RIFF head,
 * takes the format from the fmt chunk and stops at the data chunk, which has to come later. The
 * writer puts down a header with a data size of 0, appends samples while counting their bytes, and
 * on close goes back to overwrite the header with the final sizes. Numbers are put together byte
 * by byte, so the host's byte order does not matter.
 */
#include "platform/audio/WavFile.h"

#include <cerrno>
#include <cstring>

namespace plat::audio {

namespace {

constexpr uint16_t kTagPcm = 1;
constexpr uint16_t kTagExtensible = 0xFFFE;
constexpr size_t kRiffHeadBytes = 12;    // "RIFF", size, "WAVE"
constexpr size_t kChunkHeadBytes = 8;    // id, size
constexpr size_t kFmtBytes = 16;         // the PCM fields of the fmt chunk
constexpr size_t kExtensibleBytes = 40;  // fmt chunk of the extensible form
constexpr size_t kSubFormatOffset = 24;  // inside the extensible fmt chunk
// The PCM sub-format GUID of the extensible form.
constexpr uint8_t kPcmSubFormat[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                       0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
// A 32-bit chunk size cannot describe more than this, whatever the file says.
constexpr uint64_t kMaxChunk = 0xFFFFFFFFull;

uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
// Each byte is widened to unsigned first: as an int, a top byte of 0x80 or more shifted by 24
// would reach the sign bit.
uint32_t le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}
void put16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
void put32(uint8_t* p, uint32_t v) {
    put16(p, v);
    put16(p + 2, v >> 16);
}

// Returns false so that a caller can report and leave in one statement; a null `error` is allowed.
bool fail(std::string* error, const char* text) {
    if (error)
        *error = text;
    return false;
}

}  // namespace

bool parseWavHeader(const uint8_t* head, size_t size, uint64_t fileSize, WavInfo* info, std::string* error) {
    if (size > fileSize)
        size = static_cast<size_t>(fileSize);
    if (size < kRiffHeadBytes || std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0)
        return fail(error, "not a RIFF/WAVE file");
    bool haveFmt = false;
    PcmFormat format;
    size_t pos = kRiffHeadBytes;
    while (pos + kChunkHeadBytes <= size) {
        const uint8_t* chunk = head + pos;
        // Held in 64 bits so that adding a chunk size near 4 GiB to a position cannot wrap around.
        const uint64_t chunkSize = le32(chunk + 4);
        const size_t body = pos + kChunkHeadBytes;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (chunkSize < kFmtBytes || body + kFmtBytes > size)
                return fail(error, "the fmt chunk is cut short");
            const uint8_t* f = head + body;
            uint16_t tag = le16(f);
            if (tag == kTagExtensible) {
                if (chunkSize < kExtensibleBytes || body + kExtensibleBytes > size)
                    return fail(error, "the extensible fmt chunk is cut short");
                if (std::memcmp(f + kSubFormatOffset, kPcmSubFormat, sizeof kPcmSubFormat) != 0)
                    return fail(error, "the sub-format is not PCM");
                // From here on the extensible form is read like the plain one, since both keep
                // channels, rate and bits at the same offsets.
                tag = kTagPcm;
            }
            if (tag != kTagPcm)
                return fail(error, "the samples are not PCM");
            format.channels = le16(f + 2);
            // A rate that does not fit an int becomes 0, which valid() then refuses.
            format.rate = static_cast<int>(le32(f + 4) > 0x7FFFFFFF ? 0 : le32(f + 4));
            format.bits = le16(f + 14);
            // This has to precede any use of blockAlign(): at least 1 channel and 8 bits make it
            // at least 1, so the remainder taken for the data size never divides by zero.
            if (!format.valid())
                return fail(error, "unsupported channels, rate or sample size");
            if (le16(f + 12) != format.blockAlign())
                return fail(error, "the block alignment does not match channels and sample size");
            haveFmt = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFmt)
                return fail(error, "the data chunk comes before the fmt chunk");
            uint64_t bytes = chunkSize;
            // Cannot go below zero: the loop condition keeps body within `size`, and `size` was
            // cut to fileSize above.
            const uint64_t left = fileSize - body;
            // A size of 0 or 0xFFFFFFFF is what a writer leaves that was never
            // closed: the data then runs to the end of the file.
            if (bytes == 0 || bytes == kMaxChunk || bytes > left)
                bytes = left;
            // Drops a frame that is cut off at the end: 51 bytes of 16-bit mono become 50.
            bytes -= bytes % static_cast<uint64_t>(format.blockAlign());
            info->format = format;
            info->dataOffset = body;
            info->dataBytes = bytes;
            return true;
        }
        // Chunks are padded to an even length.
        const uint64_t next = body + chunkSize + (chunkSize & 1);
        // Checked before the cast to size_t, so that pos stays inside `head`; a chunk that reaches
        // past the head ends the search.
        if (next > size)
            break;
        pos = static_cast<size_t>(next);
    }
    return fail(error, haveFmt ? "no data chunk in the file's head" : "no fmt chunk in the file's head");
}

void makeWavHeader(const PcmFormat& format, uint32_t dataBytes, uint8_t out[kWavHeaderBytes]) {
    std::memcpy(out, "RIFF", 4);
    // The RIFF size leaves out its own 8-byte head: 8192 bytes of audio give 36 + 8192 = 8228.
    put32(out + 4, static_cast<uint32_t>(kWavHeaderBytes - 8 + dataBytes));
    std::memcpy(out + 8, "WAVEfmt ", 8);
    put32(out + 16, kFmtBytes);
    put16(out + 20, kTagPcm);
    put16(out + 22, static_cast<uint32_t>(format.channels));
    put32(out + 24, static_cast<uint32_t>(format.rate));
    put32(out + 28, static_cast<uint32_t>(format.bytesPerSecond()));
    put16(out + 32, static_cast<uint32_t>(format.blockAlign()));
    put16(out + 34, static_cast<uint32_t>(format.bits));
    std::memcpy(out + 36, "data", 4);
    put32(out + 40, dataBytes);
}

bool WavWriter::open(const std::string& path, const PcmFormat& format, std::string* error) {
    // Finishes a file that is still open, so that one writer can be used for several files in
    // turn.
    close();
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) {
        if (error)
            *error = path + ": " + std::strerror(errno);
        return false;
    }
    format_ = format;
    bytes_ = 0;
    failed_ = false;
    uint8_t header[kWavHeaderBytes];
    // Holds the place of the final header; until close() the data size reads 0, which
    // parseWavHeader() takes as running to the file's end.
    makeWavHeader(format_, 0, header);
    if (std::fwrite(header, 1, sizeof header, file_) != sizeof header) {
        if (error)
            *error = path + ": cannot write the header";
        std::fclose(file_);
        file_ = nullptr;
        return false;
    }
    return true;
}

bool WavWriter::write(const void* data, size_t bytes) {
    if (!file_)
        return false;
    // Keeps the data size and the RIFF size, which is 36 larger, within 32 bits. failed_ stays
    // false here, which tells a full file from a refused write.
    if (bytes_ + bytes > kMaxChunk - kWavHeaderBytes)
        return false;  // a WAV file cannot hold more
    if (std::fwrite(data, 1, bytes, file_) != bytes) {
        failed_ = true;
        return false;
    }
    bytes_ += bytes;
    return true;
}

bool WavWriter::close() {
    if (!file_)
        return false;
    uint8_t header[kWavHeaderBytes];
    makeWavHeader(format_, static_cast<uint32_t>(bytes_), header);
    bool ok = std::fseek(file_, 0, SEEK_SET) == 0 && std::fwrite(header, 1, sizeof header, file_) == sizeof header;
    // fclose() comes first in the condition so that it runs even after a failed header write; it
    // also flushes buffered bytes, so its result counts.
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    return ok;
}

}  // namespace plat::audio
