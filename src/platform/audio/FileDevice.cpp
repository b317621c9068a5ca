// The file and null backends.
#include "platform/audio/PacedStream.h"
#include "platform/audio/WavFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace plat::audio {

namespace {

// The value of silence: the middle of the range (unsigned 8-bit samples) or 0.
int silenceByte(const PcmFormat& f) { return f.bits == 8 ? 0x80 : 0; }

// True means refuse. Both systems call it first in open(), so no stream is built, and no file
// touched, for an invalid format or a block size of zero or less; `error` may be null.
bool badOpen(const PcmFormat& format, int blockFrames, std::string* error) {
    if (!format.valid() || blockFrames <= 0) {
        if (error)
            *error = "unsupported format or block size";
        return true;
    }
    return false;
}

// One class serves both directions: capture gets silence from produce(), playback has its blocks
// accepted and dropped by consume().
class NullStream : public PacedStream {
public:
    using PacedStream::PacedStream;

protected:
    bool produce(void* dst, int frames) override {
        // A byte fill is enough because silence is one repeated byte in either case, 0x80 or 0.
        // With a blockAlign() of 2, 160 frames are 320 bytes.
        std::memset(dst, silenceByte(format()), static_cast<size_t>(frames) * format().blockAlign());
        return true;
    }
    bool consume(const void*, int) override { return true; }
};

// Capture from a WAV file: its samples in order, then silence.
class WavInStream : public PacedStream {
public:
    // Takes over `file`, which must already stand at the first sample, and closes it in the
    // destructor. left_ counts the sample bytes still unread, starting from info.dataBytes.
    WavInStream(std::string name, std::FILE* file, const WavInfo& info, int blockFrames,
                std::shared_ptr<Pace> pace)
        : PacedStream(Direction::Capture, std::move(name), info.format, blockFrames, std::move(pace)),
          file_(file),
          left_(info.dataBytes) {}
    ~WavInStream() override { std::fclose(file_); }

protected:
    // Fills the whole block whatever the file still holds. With 100 bytes left and 320 wanted, it
    // reads 100 and sets the other 220 to silence; later blocks are silence throughout, so the end
    // of the file is not an error.
    bool produce(void* dst, int frames) override {
        const size_t want = static_cast<size_t>(frames) * format().blockAlign();
        size_t got = 0;
        if (left_ > 0) {
            // left_ is narrowed to size_t only when it is no larger than want, so a 64-bit count
            // cannot be cut short.
            size_t take = want < left_ ? want : static_cast<size_t>(left_);
            got = std::fread(dst, 1, take, file_);
            left_ -= got;
            if (got < take)
                left_ = 0;  // the file shrank under us: what is left is silence
        }
        std::memset(static_cast<uint8_t*>(dst) + got, silenceByte(format()), want - got);
        return true;
    }
    bool consume(const void*, int) override { return false; }

private:
    std::FILE* file_;
    uint64_t left_;
};

// Playback into a WAV file: each block goes to the writer as raw bytes, and a failed write is
// passed on as the result of consume().
class WavOutStream : public PacedStream {
public:
    WavOutStream(std::string name, std::unique_ptr<WavWriter> writer, const PcmFormat& format, int blockFrames,
                 std::shared_ptr<Pace> pace)
        : PacedStream(Direction::Playback, std::move(name), format, blockFrames, std::move(pace)),
          writer_(std::move(writer)) {}

protected:
    bool produce(void*, int) override { return false; }
    bool consume(const void* src, int frames) override {
        return writer_->write(src, static_cast<size_t>(frames) * format().blockAlign());
    }

private:
    std::unique_ptr<WavWriter> writer_;  // closed, with its sizes, when the stream goes
};

// Indexed by direction, capture 0 and playback 1; devices() and open() must pick the same entry so
// that a stream carries its listed name.
const char* const kNullNames[] = {"Null capture", "Null playback"};

class NullSystem : public AudioSystem {
public:
    explicit NullSystem(std::shared_ptr<Pace> pace) : pace_(std::move(pace)) {}

    std::vector<DeviceInfo> devices(Direction d) override {
        return {{kNullNames[d == Direction::Capture ? 0 : 1], "silence in, nothing out"}};
    }

    std::unique_ptr<PcmStream> open(Direction d, const char*, const PcmFormat& format, int blockFrames,
                                    std::string* error) override {
        if (badOpen(format, blockFrames, error))
            return nullptr;
        return std::make_unique<NullStream>(d, kNullNames[d == Direction::Capture ? 0 : 1], format, blockFrames,
                                            pace_);
    }

private:
    std::shared_ptr<Pace> pace_;
};

// Several capture files are several capture devices, named "WAV file in",
// "WAV file in 2", ... in the order given; one whose file is gone is not
// listed.
class FileSystem : public AudioSystem {
public:
    FileSystem(const std::string& in, std::string out, std::shared_ptr<Pace> pace)
        : out_(std::move(out)), pace_(std::move(pace)) {
        size_t from = 0;
        // Cuts the list at each separator and drops empty pieces: "a.wav::b.wav" gives a.wav and
        // b.wav. A find() that fails returns npos, which min() turns into the end of the text;
        // `from` then becomes size + 1 and ends the loop.
        while (!in.empty() && from <= in.size()) {
            const size_t to = std::min(in.find(kFileSeparator, from), in.size());
            if (to > from)
                ins_.push_back(in.substr(from, to - from));
            from = to + 1;
        }
    }

    std::vector<DeviceInfo> devices(Direction d) override {
        std::vector<DeviceInfo> listed;
        if (d == Direction::Playback) {
            if (!out_.empty())
                listed.push_back({name(d), out_});
            return listed;
        }
        // The name comes from the position in ins_, not in the result, so when the first file is
        // gone the second is still listed as "WAV file in 2" and open() finds it by that name.
        for (size_t i = 0; i < ins_.size(); ++i)
            if (std::FILE* f = std::fopen(ins_[i].c_str(), "rb")) {
                std::fclose(f);
                listed.push_back({captureName(i), ins_[i]});
            }
        return listed;
    }

    std::unique_ptr<PcmStream> open(Direction d, const char* deviceName, const PcmFormat& format, int blockFrames,
                                    std::string* error) override {
        if (badOpen(format, blockFrames, error))
            return nullptr;
        if (d == Direction::Playback) {
            if (out_.empty()) {
                if (error)
                    *error = "no playback file is set";
                return nullptr;
            }
            auto writer = std::make_unique<WavWriter>();
            if (!writer->open(out_, format, error))
                return nullptr;
            return std::make_unique<WavOutStream>(name(d), std::move(writer), format, blockFrames, pace_);
        }
        if (ins_.empty()) {
            if (error)
                *error = "no capture file is set";
            return nullptr;
        }
        // A null, empty or unknown name opens the first file.
        size_t which = 0;
        // A known name whose file has gone still selects that file, so openIn() fails with its
        // path instead of playing another one.
        for (size_t i = 0; deviceName && i < ins_.size(); ++i)
            if (captureName(i) == deviceName)
                which = i;
        return openIn(ins_[which], captureName(which), format, blockFrames, error);
    }

private:
    static constexpr char kFileSeparator = ':';
    static std::string name(Direction d) { return d == Direction::Capture ? "WAV file in" : "WAV file out"; }
    static std::string captureName(size_t i) {
        return i == 0 ? name(Direction::Capture) : name(Direction::Capture) + " " + std::to_string(i + 1);
    }

    // This function owns `f` until the stream takes it, so each failure after the open has to
    // close it before returning.
    std::unique_ptr<PcmStream> openIn(const std::string& path, const std::string& deviceName,
                                      const PcmFormat& format, int blockFrames, std::string* error) {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        if (!f) {
            if (error)
                *error = path + ": " + std::strerror(errno);
            return nullptr;
        }
        std::vector<uint8_t> head(kHeadBytes);
        size_t got = std::fread(head.data(), 1, head.size(), f);
        uint64_t size = 0;
        if (std::fseek(f, 0, SEEK_END) == 0) {
            long end = std::ftell(f);
            size = end > 0 ? static_cast<uint64_t>(end) : 0;
        }
        WavInfo info;
        std::string why;
        if (!parseWavHeader(head.data(), got, size, &info, &why)) {
            if (error)
                *error = path + ": " + why;
            std::fclose(f);
            return nullptr;
        }
        // Nothing is converted here, so a file in another format is refused, with both formats
        // spelled out in the message.
        if (info.format != format) {
            if (error)
                *error = path + ": the file holds " + describe(info.format) + ", the device was opened for " +
                         describe(format);
            std::fclose(f);
            return nullptr;
        }
        // Measuring left the position at the end of the file; without this seek the stream would
        // read nothing and give only silence.
        if (std::fseek(f, static_cast<long>(info.dataOffset), SEEK_SET) != 0) {
            if (error)
                *error = path + ": cannot seek to the samples";
            std::fclose(f);
            return nullptr;
        }
        return std::make_unique<WavInStream>(deviceName, f, info, blockFrames, pace_);
    }

    static std::string describe(const PcmFormat& f) {
        return std::to_string(f.rate) + " Hz, " + std::to_string(f.channels) + " channels, " +
               std::to_string(f.bits) + " bits";
    }

    // The header is looked for in the file's first 64 KiB.
    static constexpr size_t kHeadBytes = 65536;

    std::vector<std::string> ins_;
    std::string out_;
    std::shared_ptr<Pace> pace_;
};

}  // namespace

// A null pace means real time. The one Pace object is handed to each stream the system opens.
std::unique_ptr<AudioSystem> makeNullSystem(std::shared_ptr<Pace> pace) {
    return std::make_unique<NullSystem>(pace ? std::move(pace) : realTimePace());
}

std::unique_ptr<AudioSystem> makeFileSystem(const std::string& captureFile, const std::string& playbackFile,
                                            std::shared_ptr<Pace> pace) {
    return std::make_unique<FileSystem>(captureFile, playbackFile, pace ? std::move(pace) : realTimePace());
}

}  // namespace plat::audio
