/*
 * Puts the host interface on top of one capture and one render device, both created on first open.
 * Init only stores the format and block size, which the open calls then pass on, so it comes
 * before them; starting follows opening. The started flags make repeated starts and stops
 * harmless, and closing stops first.
 */
#include "VSTHostWrap.h"

#include <cmath>
#include <new>

namespace soundport {

using plat::audio::Direction;

DeviceNames* DeviceList::rebuild(const std::vector<plat::audio::DeviceInfo>& devices) {
    names_.clear();
    for (const auto& d : devices)
        names_.push_back(d.name);
    // Pointers are taken in a second pass, once names_ has stopped growing, since growth could
    // move the strings. A rebuild overwrites the view, so a caller's earlier list from the same
    // object no longer holds.
    pointers_.clear();
    for (auto& n : names_)
        pointers_.push_back(n.data());
    view_.names = pointers_.empty() ? nullptr : pointers_.data();
    view_.count = static_cast<int32_t>(pointers_.size());
    return &view_;
}

CVSTHostWrap::CVSTHostWrap()
    : CVSTHostWrap(plat::audio::makeAudioSystem(plat::audio::AudioSettings::fromEnvironment())) {}

CVSTHostWrap::CVSTHostWrap(std::unique_ptr<AudioSystem> system) : system_(std::move(system)) {
    format_ = PcmFormat{0, 0, 0};
}

CVSTHostWrap::~CVSTHostWrap() { Uninit(); }

bool CVSTHostWrap::Init(float blockSeconds, int channels, int samplesPerSecond, int bitsPerSample, int) {
    format_ = PcmFormat{channels, samplesPerSecond, bitsPerSample};
    // Rounded, not cut: 0.072 s at 48000 Hz is 3456 frames, though the float
    // nearest 0.072 is a little below it.
    blockFrames_ = static_cast<int>(std::lround(static_cast<double>(samplesPerSecond) * blockSeconds));
    return true;
}

// Also frees the device lists, so name pointers handed out earlier end here. Can run twice, as the
// destructor may repeat it.
void CVSTHostWrap::Uninit() {
    CloseInput();
    CloseOutput();
    capture_.reset();
    render_.reset();
    inputs_.reset();
    outputs_.reset();
}

void CVSTHostWrap::Release() { delete this; }

// Audio written before a successful StartOutput, or after StopOutput, is dropped by the render
// device.
void CVSTHostWrap::WriteOutputData(const void* pcm, int frames) {
    if (render_)
        render_->write(pcm, frames);
}

int CVSTHostWrap::GetOutputDeviceList(DeviceNames** out) {
    if (!out)
        return -1;
    if (!outputs_)
        outputs_ = std::make_unique<DeviceList>();
    *out = outputs_->rebuild(system_->devices(Direction::Playback));
    return 0;
}

int CVSTHostWrap::GetInputDeviceList(DeviceNames** out) {
    if (!out)
        return -1;
    if (!inputs_)
        inputs_ = std::make_unique<DeviceList>();
    *out = inputs_->rebuild(system_->devices(Direction::Capture));
    return 0;
}

bool CVSTHostWrap::OpenInput(const char* deviceName, IRecorder* recorder) {
    recorder_ = recorder;
    if (!capture_)
        capture_ = std::make_unique<CaptureDevice>();
    bool ok = capture_->open(*system_, deviceName, format_, blockFrames_);
    // In time although it follows the open: the new thread reads nothing until StartInput.
    capture_->setRecorder(recorder);
    return ok;
}

bool CVSTHostWrap::OpenOutput(const char* deviceName) {
    if (!render_)
        render_ = std::make_unique<RenderDevice>();
    return render_->open(*system_, deviceName, format_, blockFrames_);
}

bool CVSTHostWrap::StartInput() {
    if (inputStarted_)
        return true;
    if (!capture_ || !capture_->start())
        return false;
    // Set only on success, so a failed start can be tried again.
    inputStarted_ = true;
    return true;
}

bool CVSTHostWrap::StartOutput(int leadMs) {
    if (outputStarted_)
        return true;
    if (!render_ || !render_->start(leadMs))
        return false;
    outputStarted_ = true;
    return true;
}

void CVSTHostWrap::StopInput() {
    if (inputStarted_ && capture_)
        capture_->stop();
    inputStarted_ = false;
}

void CVSTHostWrap::StopOutput() {
    if (outputStarted_ && render_)
        render_->stop();
    outputStarted_ = false;
}

void CVSTHostWrap::CloseInput() {
    StopInput();
    if (capture_)
        capture_->close();
    recorder_ = nullptr;
}

void CVSTHostWrap::CloseOutput() {
    StopOutput();
    if (render_)
        render_->close();
}

}  // namespace soundport

// Gives null when the object's memory cannot be allocated. Otherwise the caller owns the object
// and ends it with Release(), whose delete matches this new.
extern "C" __attribute__((visibility("default"))) IVSTHost* CreateVSTHostObject() {
    return new (std::nothrow) soundport::CVSTHostWrap();
}
