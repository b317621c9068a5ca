/*
 * Locates the format and the samples in a WAV source and hands the samples out as floats, block by
 * block. WavReader::open walks the chunk list, has parseFormat check the fmt body, and records
 * where the samples begin and how many whole frames there are. WavReader::read turns its frame
 * position into a byte offset, fetches raw bytes through the ByteSource and picks a decoder by
 * sample type and width. It needs a successful open first, and the source must outlive the reader,
 * which keeps just a pointer to it.
 */
#include "wav2mp3/WavReader.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace wav2mp3 {

namespace {

constexpr uint64_t kRiffHeadBytes = 12;  // "RIFF", size, "WAVE"
constexpr uint64_t kChunkHeadBytes = 8;  // id, size
constexpr uint32_t kFmtBytes = 16;       // the fields every fmt chunk holds
// The 24 bytes up to the sub-format plus its 16-byte GUID. It also sizes the buffer in open, being
// the longest piece read there.
constexpr uint32_t kExtensibleBytes = 40;
constexpr uint16_t kExtensionBytes = 22;  // cbSize of the extensible form
// After the 16 common bytes and the two of cbSize.
constexpr size_t kValidBitsOffset = 18;
// After the two bytes of valid bits and the four of the channel mask.
constexpr size_t kSubFormatOffset = 24;
constexpr uint16_t kTagPcm = 1;
constexpr uint16_t kTagFloat = 3;
constexpr uint16_t kTagExtensible = 0xFFFE;
// The sub-format GUID of the extensible form is the format tag in its first
// two bytes followed by these fourteen.
constexpr uint8_t kSubFormatTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                        0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
// The data size a writer leaves that could not go back to fix its header:
// the samples run to the end of the file.
constexpr uint32_t kSizeUnknown = 0xFFFFFFFF;
// Chunks walked before fmt and data are both found; real files hold a few.
constexpr int kMaxChunks = 4096;

uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
// The bytes are widened to unsigned first; a byte of 0x80 or more shifted by 24 as an int would
// reach the sign bit.
uint32_t le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

bool fail(std::string* error, const std::string& text) {
    if (error)
        *error = text;
    return false;
}

// Takes the fields of a fmt chunk whose first `n` bytes (at least 16) are `f`.
bool parseFormat(const uint8_t* f, size_t n, WavFormat* out, std::string* error) {
    uint16_t tag = le16(f);
    const int channels = le16(f + 2);
    const uint32_t rate = le32(f + 4);
    const int blockAlign = le16(f + 12);
    const int bits = le16(f + 14);
    // Both lengths count: `n` is what was really read, cbSize what the writer declares. The
    // offsets up to 39 are used after both have passed.
    if (tag == kTagExtensible) {
        if (n < kExtensibleBytes || le16(f + kFmtBytes) < kExtensionBytes)
            return fail(error, "the extensible fmt chunk is too short");
        if (std::memcmp(f + kSubFormatOffset + 2, kSubFormatTail, sizeof kSubFormatTail) != 0)
            return fail(error, "the sub-format is not PCM");
        // Fewer valid bits are accepted and the samples decode at their full stored width: 20
        // valid bits in 24 are read as 24-bit samples.
        if (le16(f + kValidBitsOffset) > bits)
            return fail(error, "more valid bits than the samples hold");
        // From here on the extensible form is judged by the same rules as the plain one.
        tag = le16(f + kSubFormatOffset);
    }
    char text[96];
    if (tag == kTagPcm) {
        if (bits != 8 && bits != 16 && bits != 24 && bits != 32) {
            std::snprintf(text, sizeof text, "%d-bit integer samples are not supported", bits);
            return fail(error, text);
        }
        out->type = SampleType::Int;
    } else if (tag == kTagFloat) {
        if (bits != 32) {
            std::snprintf(text, sizeof text, "%d-bit float samples are not supported", bits);
            return fail(error, text);
        }
        out->type = SampleType::Float;
    } else {
        std::snprintf(text, sizeof text, "the samples are not PCM (format 0x%04X)", tag);
        return fail(error, text);
    }
    // This refusal also keeps frameBytes() above zero, which open divides by.
    if (channels == 0)
        return fail(error, "the file has no channels");
    if (channels > 2) {
        std::snprintf(text, sizeof text, "%d channels: only mono and stereo are taken", channels);
        return fail(error, text);
    }
    // Compared as unsigned before the conversion to int, so a rate such as 0xFFFFFFFF is refused
    // and does not turn negative.
    if (rate < static_cast<uint32_t>(kMinRate) || rate > static_cast<uint32_t>(kMaxRate)) {
        std::snprintf(text, sizeof text, "a rate of %u Hz is not supported", rate);
        return fail(error, text);
    }
    out->channels = channels;
    out->rate = static_cast<int>(rate);
    out->bits = bits;
    // Offsets are computed from frameBytes(), so a different block size would put samples in the
    // wrong place. 16-bit stereo must say 2 * 2 = 4.
    if (blockAlign != out->frameBytes())
        return fail(error, "the block size does not match the channels and the sample size");
    return true;
}

// The sample decoders: `n` frames of `channels` interleaved samples from
// `raw` into `left` and `right` at full scale ±1.
template <typename Sample>
void decode(const uint8_t* raw, size_t n, int channels, float* left, float* right, Sample sample) {
    constexpr size_t bytes = Sample::kBytes;
    if (channels == 1) {
        for (size_t i = 0; i < n; ++i)
            left[i] = sample(raw + i * bytes);
    } else {
        // In 16-bit stereo, frame 3 has its left sample at byte 12 and its right one at byte 14.
        for (size_t i = 0; i < n; ++i) {
            left[i] = sample(raw + 2 * i * bytes);
            right[i] = sample(raw + (2 * i + 1) * bytes);
        }
    }
}

// Unsigned with silence at 128: 0 becomes -1, 128 becomes 0 and 255 becomes 127/128.
struct U8 {
    static constexpr size_t kBytes = 1;
    float operator()(const uint8_t* p) const { return (static_cast<int>(p[0]) - 128) * (1.0f / 128); }
};
// The cast to int16_t brings back the sign: 0x8000 becomes -1, and 0x7FFF stays just below 1.
struct S16 {
    static constexpr size_t kBytes = 2;
    float operator()(const uint8_t* p) const { return static_cast<int16_t>(le16(p)) * (1.0f / 32768); }
};
// The three bytes go into the top of a 32-bit word, so that shifting back down by 8 extends the
// sign: FF FF FF becomes 0xFFFFFF00 and then -1.
struct S24 {
    static constexpr size_t kBytes = 3;
    float operator()(const uint8_t* p) const {
        const int32_t v =
            static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 8 | static_cast<uint32_t>(p[1]) << 16 |
                                 static_cast<uint32_t>(p[2]) << 24) >>
            8;
        return v * (1.0f / 8388608);
    }
};
// A float holds 24 significant bits, so the low bits are rounded; the largest value, 2147483647,
// comes out as exactly 1.
struct S32 {
    static constexpr size_t kBytes = 4;
    float operator()(const uint8_t* p) const { return static_cast<int32_t>(le32(p)) * (1.0f / 2147483648.0f); }
};
struct F32 {
    static constexpr size_t kBytes = 4;
    float operator()(const uint8_t* p) const {
        const uint32_t bits = le32(p);
        float v;
        std::memcpy(&v, &bits, sizeof v);
        // Tested before the clamp: comparisons with NaN are false, so std::max would pick -1 and
        // give a full-scale sample.
        if (std::isnan(v))
            return 0.0f;
        return std::min(1.0f, std::max(-1.0f, v));
    }
};

}  // namespace

bool MemorySource::readAt(uint64_t offset, void* out, size_t n, std::string* error) {
    // Written as a subtraction because offset + n could wrap around and pass.
    if (offset > size_ || n > size_ - offset)
        return fail(error, "read past the end of the data");
    std::memcpy(out, data_ + offset, n);
    return true;
}

FileSource::~FileSource() {
    if (fd_ >= 0)
        ::close(fd_);
}

bool FileSource::open(const std::string& path, std::string* error) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0)
        return fail(error, std::strerror(errno));
    // If a check below fails, the descriptor stays in fd_ and the destructor closes it.
    struct stat st;
    if (::fstat(fd_, &st) != 0)
        return fail(error, std::strerror(errno));
    // A folder can be opened for reading too, so it has to be refused here; st_size is the length
    // of the contents for a regular file.
    if (!S_ISREG(st.st_mode))
        return fail(error, "not a regular file");
    size_ = static_cast<uint64_t>(st.st_size);
    return true;
}

// Repeats pread until all bytes are in, since one call may return fewer. A file that shrank after
// open is caught by the zero result.
bool FileSource::readAt(uint64_t offset, void* out, size_t n, std::string* error) {
    auto* p = static_cast<uint8_t*>(out);
    while (n > 0) {
        const ssize_t got = ::pread(fd_, p, n, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return fail(error, std::strerror(errno));
        if (got == 0)
            return fail(error, "the file ended early");
        p += got;
        n -= static_cast<size_t>(got);
        offset += static_cast<uint64_t>(got);
    }
    return true;
}

bool WavReader::open(ByteSource& source, std::string* error) {
    source_ = &source;
    frames_ = next_ = 0;
    const uint64_t size = source.size();
    uint8_t head[kExtensibleBytes];
    if (size < kRiffHeadBytes)
        return fail(error, "too short for a WAV header");
    if (!source.readAt(0, head, kRiffHeadBytes, error))
        return false;
    if (std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0)
        return fail(error, "not a RIFF/WAVE file");

    // The RIFF size is not trusted (writers get it wrong); the chunks are
    // walked up to the end of the file.
    bool haveFormat = false, haveData = false;
    uint64_t dataBytes = 0;
    // 64 bits wide, so adding 32-bit chunk sizes does not wrap. A skipped chunk that claims more
    // than is left puts pos past the end, and the next turn stops there.
    uint64_t pos = kRiffHeadBytes;
    for (int chunks = 0; !(haveFormat && haveData); ++chunks) {
        // Bounds the work on a file made of countless tiny chunks.
        if (chunks == kMaxChunks)
            return fail(error, "too many chunks before the samples");
        // Fewer than 8 leftover bytes end the walk without an error of their own; the checks after
        // the loop decide.
        if (pos + kChunkHeadBytes > size)
            break;
        if (!source.readAt(pos, head, kChunkHeadBytes, error))
            return false;
        const uint32_t chunkSize = le32(head + 4);
        const uint64_t body = pos + kChunkHeadBytes;
        const uint64_t left = size - body;
        if (std::memcmp(head, "fmt ", 4) == 0 && !haveFormat) {
            if (chunkSize < kFmtBytes)
                return fail(error, "the fmt chunk is too short");
            if (chunkSize > left)
                return fail(error, "the fmt chunk is cut short");
            // Bytes of a longer fmt chunk past the 40th are not read, but the step to the next
            // chunk uses the full chunkSize.
            const size_t n = std::min<size_t>(chunkSize, kExtensibleBytes);
            if (!source.readAt(body, head, n, error) || !parseFormat(head, n, &format_, error))
                return false;
            haveFormat = true;
        } else if (std::memcmp(head, "data", 4) == 0 && !haveData) {
            // Must come before the comparison with `left`, which this marker value would normally
            // fail.
            if (chunkSize == kSizeUnknown)
                dataBytes = left;
            else if (chunkSize > left)
                return fail(error, "the data chunk runs past the end of the file");
            else
                dataBytes = chunkSize;
            dataOffset_ = body;
            haveData = true;
            if (chunkSize == kSizeUnknown)
                pos = size;  // nothing follows samples that run to the end
            else
                pos = body + chunkSize + (chunkSize & 1);
            continue;
        }
        // Chunks are padded to an even length.
        pos = body + chunkSize + (chunkSize & 1);
    }
    if (!haveFormat)
        return fail(error,
                    size < kRiffHeadBytes + kChunkHeadBytes ? "the WAV header is cut short" : "no fmt chunk");
    if (!haveData)
        return fail(error, "no data chunk");
    // An incomplete last frame is dropped: 4003 bytes at 4 bytes a frame give 1000 frames.
    frames_ = dataBytes / static_cast<uint64_t>(format_.frameBytes());
    if (frames_ == 0)
        return fail(error, "the file holds no samples");
    return true;
}

int64_t WavReader::read(float* left, float* right, size_t maxFrames, std::string* error) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(maxFrames, frames_ - next_));
    if (n == 0)
        return 0;
    const size_t frameBytes = static_cast<size_t>(format_.frameBytes());
    raw_.resize(n * frameBytes);
    // On failure next_ has not moved, so the position still stands at the same frame.
    if (!source_->readAt(dataOffset_ + next_ * frameBytes, raw_.data(), raw_.size(), error))
        return -1;
    const uint8_t* raw = raw_.data();
    const int c = format_.channels;
    // The type is tested before the width because float and integer samples can both have 32 bits.
    if (format_.type == SampleType::Float)
        decode(raw, n, c, left, right, F32());
    else if (format_.bits == 8)
        decode(raw, n, c, left, right, U8());
    else if (format_.bits == 16)
        decode(raw, n, c, left, right, S16());
    else if (format_.bits == 24)
        decode(raw, n, c, left, right, S24());
    else
        decode(raw, n, c, left, right, S32());
    next_ += n;
    return static_cast<int64_t>(n);
}

}  // namespace wav2mp3
