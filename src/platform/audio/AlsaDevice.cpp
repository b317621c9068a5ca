// The ALSA backend: PCM devices by their ALSA names, opened non-blocking and
// waited on with poll, so that stop() from another thread ends a wait at once.
#include "platform/audio/AudioDevice.h"
#include "platform/audio/ProgramText.h"

#include <alsa/asoundlib.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace plat::audio {

namespace {

constexpr const char* kDefaultDevice = "default";
// The device's buffer, in blocks: enough to ride out a late wake-up.
constexpr unsigned kBufferBlocks = 4;

// ALSA's names and descriptions are UTF-8; the program's text is code page 936.

snd_pcm_format_t alsaFormat(int bits) {
    switch (bits) {
        case 8: return SND_PCM_FORMAT_U8;
        case 16: return SND_PCM_FORMAT_S16_LE;
        case 24: return SND_PCM_FORMAT_S24_3LE;
        default: return SND_PCM_FORMAT_S32_LE;
    }
}

class AlsaStream : public PcmStream {
public:
    AlsaStream(Direction d, std::string name, snd_pcm_t* pcm, const PcmFormat& format, int blockFrames)
        : direction_(d),
          name_(std::move(name)),
          pcm_(pcm),
          format_(format),
          blockFrames_(blockFrames),
          wake_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
        int n = snd_pcm_poll_descriptors_count(pcm_);
        fds_.resize(static_cast<size_t>(n > 0 ? n : 0) + 1);
        if (n > 0)
            snd_pcm_poll_descriptors(pcm_, fds_.data(), static_cast<unsigned>(n));
        fds_.back() = {wake_, POLLIN, 0};
    }
    ~AlsaStream() override {
        snd_pcm_close(pcm_);
        if (wake_ >= 0)
            ::close(wake_);
    }

    Direction direction() const override { return direction_; }
    const PcmFormat& format() const override { return format_; }
    int blockFrames() const override { return blockFrames_; }
    const std::string& deviceName() const override { return name_; }
    bool running() const override { return running_.load(); }

    bool start() override {
        if (running_.load())
            return true;
        uint64_t v;
        while (::read(wake_, &v, sizeof v) > 0) {
        }
        if (snd_pcm_prepare(pcm_) < 0)
            return false;
        if (direction_ == Direction::Capture && snd_pcm_start(pcm_) < 0)
            return false;
        running_.store(true);
        return true;
    }

    void stop() override {
        if (!running_.exchange(false))
            return;
        uint64_t one = 1;
        (void)!::write(wake_, &one, sizeof one);
    }

    int read(void* dst, int frames) override {
        if (direction_ != Direction::Capture)
            return -1;
        return move(static_cast<uint8_t*>(dst), nullptr, frames);
    }
    int write(const void* src, int frames) override {
        if (direction_ != Direction::Playback)
            return -1;
        return move(nullptr, static_cast<const uint8_t*>(src), frames);
    }

private:
    // Reads into `in` or writes from `out` until `frames` frames have moved.
    int move(uint8_t* in, const uint8_t* out, int frames) {
        const int align = format_.blockAlign();
        int done = 0;
        bool started = direction_ == Direction::Capture;
        while (done < frames) {
            if (!running_.load())
                return 0;
            snd_pcm_sframes_t n = in ? snd_pcm_readi(pcm_, in + static_cast<size_t>(done) * align,
                                                     static_cast<snd_pcm_uframes_t>(frames - done))
                                     : snd_pcm_writei(pcm_, out + static_cast<size_t>(done) * align,
                                                      static_cast<snd_pcm_uframes_t>(frames - done));
            if (n > 0) {
                done += static_cast<int>(n);
                continue;
            }
            if (n == -EAGAIN || n == 0) {
                if (!started && snd_pcm_state(pcm_) == SND_PCM_STATE_PREPARED) {
                    // A full playback buffer that has not started yet: start it.
                    snd_pcm_start(pcm_);
                    started = true;
                }
                if (!waitReady())
                    return running_.load() ? -1 : 0;
                continue;
            }
            // An overrun or underrun, or a suspend: recover and go on.
            if (snd_pcm_recover(pcm_, static_cast<int>(n), 1) < 0)
                return -1;
            if (in && snd_pcm_start(pcm_) < 0)
                return -1;
        }
        return frames;
    }

    bool waitReady() {
        for (;;) {
            int r = ::poll(fds_.data(), static_cast<nfds_t>(fds_.size()), -1);
            if (r < 0 && errno == EINTR)
                continue;
            if (r < 0 || (fds_.back().revents & POLLIN) || !running_.load())
                return false;
            unsigned short revents = 0;
            snd_pcm_poll_descriptors_revents(pcm_, fds_.data(), static_cast<unsigned>(fds_.size() - 1), &revents);
            if (revents & POLLERR)
                return true;  // the next call reports the error, and recovery follows
            if (revents & (POLLIN | POLLOUT))
                return true;
        }
    }

    const Direction direction_;
    const std::string name_;
    snd_pcm_t* const pcm_;
    const PcmFormat format_;
    const int blockFrames_;
    const int wake_;
    std::vector<pollfd> fds_;
    std::atomic<bool> running_{false};
};

class AlsaSystem : public AudioSystem {
public:
    std::vector<DeviceInfo> devices(Direction d) override {
        std::vector<DeviceInfo> out;
        out.push_back({kDefaultDevice, "the system's default device"});
        void** hints = nullptr;
        if (snd_device_name_hint(-1, "pcm", &hints) < 0)
            return out;
        const char* wanted = d == Direction::Capture ? "Input" : "Output";
        for (void** h = hints; *h; ++h) {
            char* name = snd_device_name_get_hint(*h, "NAME");
            char* desc = snd_device_name_get_hint(*h, "DESC");
            char* ioid = snd_device_name_get_hint(*h, "IOID");
            // No IOID: the device works in both directions.
            if (name && std::strcmp(name, kDefaultDevice) != 0 && std::strcmp(name, "null") != 0 &&
                (!ioid || std::strcmp(ioid, wanted) == 0)) {
                std::string text = programText(desc ? desc : "");
                for (char& c : text)
                    if (c == '\n')
                        c = ' ';
                out.push_back({programText(name), text});
            }
            std::free(name);
            std::free(desc);
            std::free(ioid);
        }
        snd_device_name_free_hint(hints);
        return out;
    }

    std::unique_ptr<PcmStream> open(Direction d, const char* name, const PcmFormat& format, int blockFrames,
                                    std::string* error) override {
        if (!format.valid() || blockFrames <= 0) {
            if (error)
                *error = "unsupported format or block size";
            return nullptr;
        }
        std::string device = kDefaultDevice;
        if (name && *name) {
            for (const DeviceInfo& info : devices(d))
                if (info.name == name)
                    device = name;
        }
        snd_pcm_t* pcm = nullptr;
        int r = snd_pcm_open(&pcm, device.c_str(),
                             d == Direction::Capture ? SND_PCM_STREAM_CAPTURE : SND_PCM_STREAM_PLAYBACK,
                             SND_PCM_NONBLOCK);
        if (r < 0) {
            if (error)
                *error = device + ": " + snd_strerror(r);
            return nullptr;
        }
        const unsigned latencyUs = static_cast<unsigned>(1000000ull * kBufferBlocks * blockFrames / format.rate);
        r = snd_pcm_set_params(pcm, alsaFormat(format.bits), SND_PCM_ACCESS_RW_INTERLEAVED,
                               static_cast<unsigned>(format.channels), static_cast<unsigned>(format.rate), 1,
                               latencyUs);
        if (r < 0) {
            if (error)
                *error = device + ": " + snd_strerror(r);
            snd_pcm_close(pcm);
            return nullptr;
        }
        return std::make_unique<AlsaStream>(d, device, pcm, format, blockFrames);
    }
};

}  // namespace

std::unique_ptr<AudioSystem> makeAlsaSystem() { return std::make_unique<AlsaSystem>(); }

}  // namespace plat::audio
