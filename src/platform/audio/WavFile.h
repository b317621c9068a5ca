// WAV files of PCM audio: the header reader (outside input: checked against
// the file's size) and a writer that fixes its sizes when it is closed.
#pragma once

#include "platform/audio/PcmFormat.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace plat::audio {

struct WavInfo {
    PcmFormat format;
    uint64_t dataOffset = 0;  // byte offset of the first sample in the file
    uint64_t dataBytes = 0;   // whole frames only, never past the file's end
};

// Reads the header of a RIFF/WAVE file whose first `size` bytes are `head`
// and whose whole length is `fileSize`. Takes format tag 1 (PCM) and the
// extensible form with the PCM sub-format, 8 to 32 bits. The data chunk's
// size is cut to the bytes the file holds (a writer that never fixed its
// header leaves it 0 or 0xFFFFFFFF). False, with `error` set, when the bytes
// are not such a file or the data chunk does not begin within `head`.
bool parseWavHeader(const uint8_t* head, size_t size, uint64_t fileSize, WavInfo* info, std::string* error);

// Bytes of the header WavWriter writes: RIFF, fmt (16 bytes) and data chunk heads.
constexpr size_t kWavHeaderBytes = 44;

// Writes the 44-byte header for `dataBytes` bytes of audio in `format`.
void makeWavHeader(const PcmFormat& format, uint32_t dataBytes, uint8_t out[kWavHeaderBytes]);

// An open WAV file being written.
class WavWriter {
public:
    WavWriter() = default;
    ~WavWriter() { close(); }
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    bool open(const std::string& path, const PcmFormat& format, std::string* error);
    // False when the bytes did not all go in: the file is full (a WAV file
    // holds 4 GiB at most) or the system refused them (then failed()).
    bool write(const void* data, size_t bytes);
    // Writes the final sizes into the header and closes the file; false
    // when that failed.
    bool close();
    bool isOpen() const { return file_ != nullptr; }
    // Whether a write was refused by the system since the file was opened.
    bool failed() const { return failed_; }
    uint64_t dataBytes() const { return bytes_; }

private:
    std::FILE* file_ = nullptr;
    PcmFormat format_;
    uint64_t bytes_ = 0;
    bool failed_ = false;
};

}  // namespace plat::audio
