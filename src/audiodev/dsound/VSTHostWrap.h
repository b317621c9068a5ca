// The host object behind IVSTHost.
#pragma once

#include "Devices.h"

#include <string>
#include <vector>

namespace soundport {

// The names of one direction's devices, as handed out by the list slots.
class DeviceList {
public:
    // DeviceNames wants a char**, so the list needs an array of pointers beside the strings. Those
    // pointers go stale when names_ changes or reallocates, so the three members have to be
    // renewed together.
    DeviceNames* rebuild(const std::vector<plat::audio::DeviceInfo>& devices);

private:
    std::vector<std::string> names_;
    std::vector<char*> pointers_;
    DeviceNames view_{nullptr, 0};
};

// Thread contract: as IVSTHost's.
class CVSTHostWrap final : public IVSTHost {
public:
    // The sound devices the settings of the environment name.
    CVSTHostWrap();
    // Takes over the system it is given, which lets the tests run the host on WAV files or a null
    // system with no sound card.
    explicit CVSTHostWrap(std::unique_ptr<AudioSystem> system);
    ~CVSTHostWrap();

    bool Init(float blockSeconds, int channels, int samplesPerSecond, int bitsPerSample, int unused) override;
    void Uninit() override;
    void Release() override;
    void WriteOutputData(const void* pcm, int frames) override;
    int GetOutputDeviceList(DeviceNames** out) override;
    int GetInputDeviceList(DeviceNames** out) override;
    bool OpenInput(const char* deviceName, IRecorder* recorder) override;
    bool OpenOutput(const char* deviceName) override;
    bool StartInput() override;
    bool StartOutput(int leadMs) override;
    void StopInput() override;
    void StopOutput() override;
    void CloseInput() override;
    void CloseOutput() override;

    const PcmFormat& format() const { return format_; }
    // 0 until Init has run. The product is rounded to whole frames: 0.05 s at 11025 Hz is 551.25,
    // giving 551.
    int blockFrames() const { return blockFrames_; }
    CaptureDevice* captureDevice() { return capture_.get(); }
    RenderDevice* renderDevice() { return render_.get(); }

private:
    // Declared before the devices because members are destroyed in reverse order: the system
    // outlives the devices opened from it.
    std::unique_ptr<AudioSystem> system_;
    bool inputStarted_ = false;
    bool outputStarted_ = false;
    PcmFormat format_;
    int blockFrames_ = 0;
    std::unique_ptr<CaptureDevice> capture_;
    std::unique_ptr<RenderDevice> render_;
    // One list for each direction, so asking for the outputs leaves the input names already handed
    // out valid.
    std::unique_ptr<DeviceList> inputs_;
    std::unique_ptr<DeviceList> outputs_;
    // Borrowed, not owned: the caller keeps the recorder alive until CloseInput has returned.
    IRecorder* recorder_ = nullptr;
};

}  // namespace soundport
