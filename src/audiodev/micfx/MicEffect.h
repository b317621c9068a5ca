// The effect graph behind IMicEffect: a streaming thread reads the capture
// device buffer by buffer, hands each to the sink, runs the effects, hands
// the result to the sink and plays it.
#pragma once

#include "Reverb.h"
#include "VocalLink.h"
#include "micfx/IMicEffect.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/MixerDevice.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace micfx {

// Thread contract: as IMicEffect's; the streaming thread calls the sink.
class CMicEffectDshow final : public IMicEffect {
public:
    using MixerOpener = std::function<std::unique_ptr<plat::audio::MixerDevice>(std::string*)>;
    // The sound devices and the mixer the environment names.
    CMicEffectDshow();
    // `filterFolder`: where the vocal-transform filter's file is (the
    // program's folder when empty).
    CMicEffectDshow(std::unique_ptr<plat::audio::AudioSystem> system, MixerOpener mixer,
                    std::string filterFolder = std::string());
    ~CMicEffectDshow() override;

    int Init(int bufferCount, int bufferMs, int channels, int samplesPerSecond, int bitsPerSample,
             IMicEffectSink* sink) override;
    int EnumInputDevice(DeviceNames** out) override;
    int EnumOutputDevice(DeviceNames** out) override;
    int32_t BuildGraph(const char* inputDevice, const char* outputDevice) override;
    void Uninit() override;
    int Run() override;
    void Pause() override;
    void Stop() override;
    float GetMicVolume() override;
    void SetMicVolume(float volume) override;
    bool IsRenderOn() override { return renderOn_.load(); }
    bool EnableRender(bool on) override;
    bool IsReverbOn() override { return reverbOn_; }
    void EnableReverb(bool on) override;
    float GetReverbMix() override;
    bool SetReverbMix(float position) override;
    float GetReverbTime() override;
    bool SetReverbTime(float position) override;
    bool IsVocalEffectOn() override { return vocalOn_; }
    void EnableVocalEffect(bool on) override;
    bool SetVocalEffectValue(float value) override;
    float GetVocalEffectValue() override { return vocalValue_; }

    int bytesPerBuffer() const { return bytesPerBuffer_; }
    ReverbParams reverbParams();

private:
    struct Names {
        std::vector<std::string> names;
        std::vector<char*> pointers;
        DeviceNames view{nullptr, 0};
    };
    int listDevices(plat::audio::Direction d, Names& names, DeviceNames** out);
    void setUpInputMixer();
    bool applyReverb();
    void setUpVocal();
    void stream();

    FilterLibraries libraries_;  // first: the filters made from them go before them
    std::unique_ptr<plat::audio::AudioSystem> system_;
    MixerOpener openMixer_;
    const std::string filterFolder_;

    ReverbParams reverb_;  // the parameters set; under paramLock_
    Names outputs_, inputs_;
    int bufferCount_ = 0, bufferMs_ = 0;
    plat::audio::PcmFormat format_{0, 0, 0};
    int bytesPerBuffer_ = 0;
    IMicEffectSink* sink_ = nullptr;

    std::unique_ptr<plat::audio::PcmStream> capture_, render_;
    std::unique_ptr<plat::audio::MixerDevice> mixer_;
    int mixerCard_ = -1, mixerLine_ = -1;  // the microphone's level
    bool reverbReady_ = false;             // the reverb could be made for the format

    VocalLink vocal_;  // the vocal transform, while a graph holds it
    bool vocalOn_ = false;
    float vocalValue_ = 1.0f;
    bool vocalValueGiven_ = false;  // the value came from the caller (else the filter keeps its own)
    std::atomic<bool> renderOn_{false};
    bool reverbOn_ = false;
    bool stopped_ = true;

    // Handed to the streaming thread: the parameters in force and their version.
    std::mutex paramLock_;
    ReverbParams active_;
    std::atomic<uint64_t> version_{0};

    std::thread thread_;
    std::atomic<bool> streaming_{false};
};

}  // namespace micfx

// What the library's first version exported besides its factory.
class __attribute__((visibility("default"))) CMyMicfx {
public:
    CMyMicfx();
};
extern __attribute__((visibility("default"))) int nMyMicfx;
__attribute__((visibility("default"))) int fnMyMicfx();
