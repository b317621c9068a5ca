// The reader of the WAV recordings the converter takes: RIFF/WAVE files whose
// chunks come in any order, with integer samples of 8, 16, 24 or 32 bits or
// 32-bit float samples, in one or two channels. Every byte it reads is outside
// input: each size is checked against the length of the source before it is
// used, and anything else is refused with a reason.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace wav2mp3 {

enum class SampleType { Int, Float };

// Rates the reader takes, in frames per second: the usual recording rates from
// telephone quality to studio quality.
constexpr int kMinRate = 8000;
constexpr int kMaxRate = 192000;

struct WavFormat {
    int channels = 0;  // 1 or 2
    int rate = 0;      // frames per second
    int bits = 0;      // bits per sample: 8 (unsigned), 16, 24 or 32; 32 for float
    SampleType type = SampleType::Int;

    int frameBytes() const { return channels * (bits / 8); }
};

// Bytes the reader can read at any offset: a file or a buffer.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual uint64_t size() const = 0;
    // Exactly `n` bytes from `offset` into `out`; false when they cannot be
    // read (past the end, or an input error, with the reason in `error`).
    virtual bool readAt(uint64_t offset, void* out, size_t n, std::string* error) = 0;
};

// A buffer the caller keeps alive.
class MemorySource final : public ByteSource {
public:
    MemorySource(const void* data, size_t size) : data_(static_cast<const uint8_t*>(data)), size_(size) {}
    uint64_t size() const override { return size_; }
    bool readAt(uint64_t offset, void* out, size_t n, std::string* error) override;

private:
    const uint8_t* data_;
    size_t size_;
};

// A regular file, read with pread.
class FileSource final : public ByteSource {
public:
    FileSource() = default;
    ~FileSource() override;
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    // False with the reason in `error` when `path` is not a readable regular file.
    bool open(const std::string& path, std::string* error);
    uint64_t size() const override { return size_; }
    bool readAt(uint64_t offset, void* out, size_t n, std::string* error) override;

private:
    int fd_ = -1;
    uint64_t size_ = 0;
};

// Reads one WAV file from a source the caller keeps alive.
class WavReader {
public:
    // Walks the chunk list and takes the format and the place of the samples.
    // False, with the reason in `error`, when the source is not a WAV file
    // this reader takes, is cut short, or holds no samples.
    bool open(ByteSource& source, std::string* error);

    const WavFormat& format() const { return format_; }
    uint64_t frames() const { return frames_; }  // whole frames in the data chunk
    uint64_t dataOffset() const { return dataOffset_; }

    // Reads up to `maxFrames` of the next frames as float samples at full
    // scale ±1 into `left` and, for stereo, `right` (untouched for mono).
    // Float samples are held to ±1, and one that is not a number reads as 0.
    // Returns the frames read, 0 at the end, -1 with `error` set when the
    // source fails.
    int64_t read(float* left, float* right, size_t maxFrames, std::string* error);

private:
    ByteSource* source_ = nullptr;
    WavFormat format_;
    uint64_t dataOffset_ = 0;
    uint64_t frames_ = 0;
    uint64_t next_ = 0;  // frames read so far
    std::vector<uint8_t> raw_;
};

}  // namespace wav2mp3
