// The microphone side of the sound module: the sound card's host, the
// capture and render device names, the mic use, the three rings of the
// pipeline, the voice-effect and microphone-test switches, and the lowering
// of the music while the singer is loud.
//
// Thread contract: the IPartAudio slots and the manager's calls on the
// facade's thread; OnOriginalMicData on the capture thread; the two message
// handlers on the processing thread. The mic use is written under its lock
// and read by the capture thread without it (an atomic); each listener
// pointer has its own lock, held while the listener is called.
#pragma once

#include "RingBuffer.h"
#include "platform/Library.h"
#include "platform/Sync.h"
#include "sonmod/PartAudio.h"
#include "soundport/IVSTHost.h"

#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace sonmod {

constexpr int kDefaultMusicVolumeThreshold = 50;

class CPartAudio final : public IPartAudio, public IRecorder {
public:
    // `makeHost` stands in for the library's factory (tests); empty: load
    // libSoundport.so.
    explicit CPartAudio(std::function<IVSTHost*()> makeHost = {});
    ~CPartAudio();

    // IPartAudio
    int EnumInputDevice(DeviceNames** out) override;
    int EnumOutputDevice(DeviceNames** out) override;
    void SetRecordingMuteListener(IRecordingMuteListener* listener) override;
    void SetMicValueListener(IMicValueListener* listener) override;
    int SetMicTestMode(int on) override;
    bool IsMicReverbEnable() override { return reverb_.load(); }
    void EnableMicReverb(bool on) override;
    int ResetFxline() override;
    int setParaFloat(const char* name, float value) override;
    int setParaChar(const char* name, const char* value) override;
    float getParaFloat(const char* name) override;
    int getParaChar(const char* name, char* out) override;
    bool IsMCAutoSetMusicVolEnable() override { return autoVolume_.load(); }
    void EnableMCAutoSetMusicVol(bool on) override { autoVolume_.store(on); }
    void SetMCAutoSetMusicVolThreshold(int level) override { threshold_.store(level); }
    int GetMCAutoSetMusicVolThreshold() override { return threshold_.load(); }

    // IRecorder
    void OnOriginalMicData(const void* block, int bytes) override;

    // The manager's calls.
    int Init(int sampleRate, double frameMs);
    void Uninit();
    void SetDeviceNames(const char* captureName, const char* renderName);
    // True when the device library lists the capture (or the render) device
    // `name` now.
    bool IsListed(bool capture, const char* name);
    const std::string& captureName() const { return captureName_; }
    const std::string& renderName() const { return renderName_; }
    // Resets the rings and counters, stores the mic use, opens and starts
    // capture; false (and message 11 posted) when it cannot start.
    bool StartCapture(int micUse);
    void StopCapture();
    void SetMicUse(int micUse);
    int GetMicUse();
    IVSTHost* host() { return host_; }
    bool micTest() const { return micTest_.load() != 0; }

    // The processing thread's handlers of messages 11 and 12.
    void OnRecordingMute(uintptr_t state);
    void OnMicLevel(int level);

    CRingBuffer& rawRing() { return raw_; }
    CRingBuffer& processedRing() { return processed_; }
    CRingBuffer& mixedRing() { return mixed_; }

private:
    // The block after the effects (the capture thread's copy).
    const void* withEffects(const void* block, int bytes, bool run);
    void monitor(const void* block, int bytes);
    // Counts captured bytes; the number of whole frames they complete.
    int countFrames(int bytes);

    std::function<IVSTHost*()> makeHost_;
    plat::Library soundport_;
    CreateVSTHostObjectFn factory_ = nullptr;
    bool loadFailed_ = false;
    IVSTHost* host_ = nullptr;

    plat::CriticalSection micUseLock_;
    std::atomic<int> micUse_{0};
    plat::CriticalSection levelLock_;
    IMicValueListener* levelListener_ = nullptr;
    plat::CriticalSection muteLock_;
    IRecordingMuteListener* muteListener_ = nullptr;

    CRingBuffer raw_, processed_, mixed_;
    int micBufferCount_ = 0;            // frame number of the singing path (capture thread)
    int originalCBLeftDataLength_ = 0;  // captured bytes not yet a frame (capture thread)
    std::vector<uint8_t> effectBlock_;  // capture thread

    std::atomic<bool> reverb_{false};
    std::atomic<bool> autoVolume_{false};
    std::atomic<int> threshold_{kDefaultMusicVolumeThreshold};
    bool musicLowered_ = false;  // processing thread
    std::atomic<int> micTest_{0};

    int sampleRate_ = 44100;
    std::string captureName_, renderName_;
};

}  // namespace sonmod
