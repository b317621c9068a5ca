// The renderers: the null renderer, the video renderer (both keep time by
// the graph's clock and drop the pictures) and the audio renderer, which
// plays on a device of the platform's sound layer and is the graph's clock.
#include "engine/FfmpegFilters.h"
#include "platform/audio/AudioDevice.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>

namespace player {

using mg::MediaType;
using mg::S_FALSE;
using mg::S_OK;

namespace {

// One class serves two filters: with videoOnly_ false it takes any type, with true video alone. It
// asks BaseRenderer to schedule, so receive() holds a sample until its time and render() then has
// nothing left to do.
class NullRenderer final : public mg::BaseRenderer {
public:
    NullRenderer(SystemFilter id, bool videoOnly) : BaseRenderer(classIdOf(id), true), videoOnly_(videoOnly) {}

protected:
    // The video renderer takes pictures, never the packets a decoder needs.
    HRESULT checkType(const MediaType& mt) override {
        if (!videoOnly_)
            return S_OK;
        return isVideoMajor(mt.majortype) && mt.subtype != MEDIASUBTYPE_CodecPackets ? S_OK : S_FALSE;
    }
    HRESULT render(mg::IMediaSample*) override { return S_OK; }
    HRESULT offeredType(int position, MediaType* mt) override {
        if (!videoOnly_ || position > 0)
            return mg::VFW_S_NO_MORE_ITEMS;
        *mt = MediaType();
        mt->majortype = mg::MEDIATYPE_Video;
        return S_OK;
    }

private:
    const bool videoOnly_;
};

// The device's blocks: 20 ms.
constexpr int kBlocksPerSecond = 50;

// The stream is opened in Pause(), started and stopped with the running state, and closed on
// disconnection or destruction. render() runs on the streaming thread and counts the frames
// written; GetTime() turns that count into the time others wait on, which is why level_, frames_
// and rate_ are atomic.
class AudioRenderer final : public mg::BaseRenderer, public IBasicAudio, public mg::IReferenceClock {
public:
    explicit AudioRenderer(AudioDevice device)
        : BaseRenderer(classIdOf(SystemFilter::DefaultAudioRenderer), false), device_(std::move(device)) {}
    ~AudioRenderer() override { closeStream(); }

    // Several bases bring in these methods; all go to BaseRenderer's, so there is one reference
    // count.
    HRESULT QueryInterface(const Guid& iid, void** out) override { return BaseRenderer::QueryInterface(iid, out); }
    uint32_t AddRef() override { return BaseRenderer::AddRef(); }
    uint32_t Release() override { return BaseRenderer::Release(); }

    HRESULT put_Volume(long level) override {
        if (level > 0 || level < kVolumeSilence)
            return mg::E_INVALIDARG;
        level_ = level;
        return S_OK;
    }
    HRESULT get_Volume(long* level) override {
        if (!level)
            return mg::E_POINTER;
        *level = level_;
        return S_OK;
    }
    // The time played on the device since the renderer was made.
    HRESULT GetTime(mg::RefTime* time) override {
        if (!time)
            return mg::E_POINTER;
        // The rate is read once, so the zero test and the division see the same value. Zero means
        // that no connection has been made yet. 22050 frames at a rate of 44100 give half of
        // kUnitsPerSecond.
        const int rate = rate_.load();
        *time = rate ? static_cast<mg::RefTime>(frames_.load() * mg::kUnitsPerSecond / rate) : 0;
        return S_OK;
    }

protected:
    HRESULT queryOther(const Guid& iid, void** out) override {
        if (iid == IID_IBasicAudio)
            *out = static_cast<IBasicAudio*>(this);
        else if (iid == mg::IID_IReferenceClock)
            *out = static_cast<mg::IReferenceClock*>(this);
        else
            return mg::E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    HRESULT checkType(const MediaType& mt) override {
        const auto* wf = mt.formatAs<mg::WaveFormatEx>();
        if (!isAudioMajor(mt.majortype) || mt.subtype != mg::MEDIASUBTYPE_PCM || !wf)
            return S_FALSE;
        plat::audio::PcmFormat f{wf->channels, static_cast<int>(wf->samplesPerSec), wf->bitsPerSample};
        return f.valid() && f.bits != 24 ? S_OK : S_FALSE;
    }
    HRESULT offeredType(int position, MediaType* mt) override {
        if (position > 0)
            return mg::VFW_S_NO_MORE_ITEMS;
        *mt = mg::pcmMediaType(mg::pcmFormat(44100, 2, 16));
        return S_OK;
    }
    HRESULT connected() override {
        // checkType() turns away types without a wave format, so wf is not null here.
        const auto* wf = in_.mediaType().formatAs<mg::WaveFormatEx>();
        format_ = plat::audio::PcmFormat{wf->channels, static_cast<int>(wf->samplesPerSec), wf->bitsPerSample};
        // The count goes to zero before the new rate is set, so a reader in between does not get
        // old frames at the new rate.
        frames_ = 0;
        rate_ = format_.rate;
        return S_OK;
    }
    // The device opens when the renderer first leaves the stopped state (a
    // graph being built connects and disconnects its renderer freely), and
    // stays open until the renderer is disconnected.
    HRESULT Pause() override {
        if (state_ == mg::FilterState::Stopped && in_.isConnected()) {
            std::lock_guard<std::mutex> g(streamLock_);
            if (!stream_) {
                std::string error;
                // The block is a fiftieth of the rate, 882 frames at 44100, and at least one frame
                // for a rate below 50.
                stream_ = audioSystem().open(plat::audio::Direction::Playback,
                                             device_.deviceName.empty() ? nullptr : device_.deviceName.c_str(),
                                             format_, std::max(1, format_.rate / kBlocksPerSecond), &error);
                // The base Pause() has not run yet, so the filter stays stopped when the device
                // cannot be opened.
                if (!stream_)
                    return mg::VFW_E_NO_AUDIO_HARDWARE;
            }
        }
        return BaseRenderer::Pause();
    }
    void disconnected() override { closeStream(); }
    void started() override {
        std::lock_guard<std::mutex> g(streamLock_);
        if (stream_)
            stream_->start();
    }
    void stopped() override { interrupt(); }
    void interrupt() override {
        std::lock_guard<std::mutex> g(streamLock_);
        if (stream_)
            stream_->stop();
    }
    HRESULT render(mg::IMediaSample* sample) override {
        uint8_t* data = nullptr;
        sample->GetPointer(&data);
        const int align = format_.blockAlign();
        // Whole frames only: with 4 bytes a frame, 1003 bytes make 250 frames and the last 3 bytes
        // are not played.
        const int frames = align ? sample->GetActualDataLength() / align : 0;
        if (frames <= 0 || !stream_)
            return S_OK;
        const uint8_t* pcm = scaled(data, frames * align);
        // Called without streamLock_, so that interrupt() can take the lock and stop the stream
        // during a write.
        int written = stream_->write(pcm, frames);
        // Only frames the device took move the clock; a result of zero or less leaves the time
        // where it is.
        if (written > 0)
            frames_ += written;
        return S_OK;
    }

private:
    // The samples at the volume: as they are at full volume, silence at the
    // bottom, otherwise scaled (16-bit samples).
    const uint8_t* scaled(const uint8_t* data, int bytes) {
        const long level = level_.load();
        if (level == 0)
            return data;
        scratch_.resize(static_cast<size_t>(bytes));
        // Widths other than 16 bits are not scaled: above the silence level they are copied as
        // they are. Silence for 8-bit samples is 0x80, the middle of their unsigned range.
        if (level <= kVolumeSilence || format_.bits != 16) {
            std::memset(scratch_.data(), format_.bits == 8 ? 0x80 : 0, scratch_.size());
            if (level > kVolumeSilence)
                std::memcpy(scratch_.data(), data, scratch_.size());
            return scratch_.data();
        }
        // The level is in hundredths of a decibel: -2000 gives a gain of 0.1, so 10000 becomes
        // 1000. The level is below zero here, so the gain is under 1 and the result fits 16 bits.
        const float gain = std::pow(10.0f, static_cast<float>(level) / 2000.0f);
        const auto* in = reinterpret_cast<const int16_t*>(data);
        auto* out = reinterpret_cast<int16_t*>(scratch_.data());
        for (int i = 0; i < bytes / 2; ++i)
            out[i] = static_cast<int16_t>(std::lrint(in[i] * gain));
        return scratch_.data();
    }
    void closeStream() {
        std::unique_ptr<plat::audio::PcmStream> s;
        {
            std::lock_guard<std::mutex> g(streamLock_);
            s = std::move(stream_);
        }
        if (s)
            s->stop();
    }

    const AudioDevice device_;
    plat::audio::PcmFormat format_;
    std::mutex streamLock_;  // the stream's life; its writes are the streaming thread's
    std::unique_ptr<plat::audio::PcmStream> stream_;
    std::atomic<long> level_{0};
    std::atomic<int64_t> frames_{0};
    std::atomic<int> rate_{0};
    std::vector<uint8_t> scratch_;
};

std::mutex g_systemLock;
std::unique_ptr<plat::audio::AudioSystem>& systemSlot() {
    // Never destroyed, so code that runs during the program's exit still finds the slot.
    static auto* slot = new std::unique_ptr<plat::audio::AudioSystem>;
    return *slot;
}

}  // namespace

// The lock covers making the system, not its later use: the reference holds until setAudioSystem()
// replaces the system.
plat::audio::AudioSystem& audioSystem() {
    std::lock_guard<std::mutex> g(g_systemLock);
    auto& slot = systemSlot();
    if (!slot)
        slot = plat::audio::makeAudioSystem(plat::audio::AudioSettings::fromEnvironment());
    return *slot;
}

// After a null system, the next audioSystem() call makes the default one from the environment.
void setAudioSystem(std::unique_ptr<plat::audio::AudioSystem> system) {
    std::lock_guard<std::mutex> g(g_systemLock);
    systemSlot() = std::move(system);
}

std::vector<AudioDevice> audioDevices() {
    // The default entry has an empty device name, for which AudioRenderer::Pause() passes a null
    // name to open().
    std::vector<AudioDevice> out{{kDefaultAudioDeviceName, std::string()}};
    for (const auto& d : audioSystem().devices(plat::audio::Direction::Playback))
        out.push_back({kAudioDevicePrefix + d.name, d.name});
    return out;
}

// The filter comes back with one reference, which the caller must release.
HRESULT createAudioRenderer(const AudioDevice& device, mg::IBaseFilter** filter) {
    if (!filter)
        return mg::E_POINTER;
    *filter = static_cast<mg::BaseFilter*>(new AudioRenderer(device));
    (*filter)->AddRef();
    return S_OK;
}

HRESULT createDefaultAudioRenderer(mg::IBaseFilter** out) {
    return createAudioRenderer({kDefaultAudioDeviceName, std::string()}, out);
}

HRESULT createNullRenderer(mg::IBaseFilter** out) {
    *out = new NullRenderer(SystemFilter::NullRenderer, false);
    (*out)->AddRef();
    return S_OK;
}

HRESULT createVideoRenderer(mg::IBaseFilter** out) {
    *out = new NullRenderer(SystemFilter::VideoRenderer, true);
    (*out)->AddRef();
    return S_OK;
}

}  // namespace player
