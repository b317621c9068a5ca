/*
 * Lists the capture devices and runs one of them at a time, its samples reaching the caller's sink
 * through the grabber. Opening closes the current device, lists the devices again and picks a
 * source by index. It then negotiates the format, prepares the buffers and gives the grabber the
 * format and sink before the capture thread starts. Closing stops that thread before the source is
 * destroyed, so the one grabber shared by successive opens is not set up again while a source
 * still calls it.
 */
#include "CaptureVideo.h"

#include "video/DebugOutput.h"

namespace vidset {

CCaptureVideo::CCaptureVideo(std::unique_ptr<V4l2Api> api, MsClock clock)
    : api_(std::move(api)), grabber_(std::move(clock)) {}

CCaptureVideo::~CCaptureVideo() { CloseSetupVideo(); }

// The test pattern, when its setting names one, is the one device; else the
// cameras.
std::vector<DeviceEntry> CCaptureVideo::devices() {
    std::vector<DeviceEntry> out;
    DeviceEntry pattern;
    if (patternSetting(pattern))
        out.push_back(std::move(pattern));
    else
        listV4l2Devices(*api_, out);
    return out;
}

int32_t CCaptureVideo::EnumVideoDevice(VideoDeviceList** out) {
    if (!out)
        return -1;
    *out = nullptr;
    std::vector<DeviceEntry> found = devices();
    if (found.empty())
        return -1;
    names_.clear();
    namePointers_.clear();
    for (DeviceEntry& e : found)
        names_.push_back(std::move(e.name));
    // The pointers are taken once names_ is complete: a growing vector may move its strings, which
    // would leave earlier pointers dangling.
    for (std::string& n : names_)
        namePointers_.push_back(n.data());
    list_.names = namePointers_.data();
    list_.count = int32_t(namePointers_.size());
    *out = &list_;
    return 0;
}

// The index counts the devices as EnumVideoDevice lists them.
bool CCaptureVideo::buildGraph(int32_t device, ICameraOutput* sink) {
    std::vector<DeviceEntry> found = devices();
    // OpenSetupVideo has refused negative indexes and closed the old source, so an index past the
    // end leaves source_ null and fails below.
    if (size_t(device) < found.size()) {
        const DeviceEntry& entry = found[size_t(device)];
        source_ = entry.node.empty() ? makePatternSource(entry) : openV4l2Source(*api_, entry);
    }
    if (!source_) {
        video::debugOutput("SetMediaType:Failed to Get unconnected Pin.");
        video::debugOutput("Fail to set media type!");
        return false;
    }
    if (!source_->setMediaType()) {
        video::debugOutput("Fail to set media type!");
        return false;
    }
    if (!source_->prepare()) {
        video::debugOutput("Can't build the graph");
        return false;
    }
    const FormatCode format = source_->format();
    if (const char* report = formatReport(format))
        video::debugOutput(report);
    grabber_.setup(format, sink);
    graphBuilt_ = true;
    return true;
}

int32_t CCaptureVideo::OpenSetupVideo(int32_t device, ICameraOutput* sink) {
    if (device < 0 || !sink)
        return -1;
    CloseSetupVideo();  // a second open replaces the first: its thread ends first
    if (!buildGraph(device, sink)) {
        source_.reset();
        return -1;
    }
    // On failure the source stays in place until the next close, which also calls its stop.
    if (!source_->start(&grabber_)) {
        video::debugOutput("Couldn't run the graph!");
        return -1;
    }
    return 0;
}

void CCaptureVideo::CloseSetupVideo() {
    if (graphBuilt_ && source_ && !source_->stop())
        video::debugOutput("Couldn’t run the graph!");
    source_.reset();
    graphBuilt_ = false;
}

void CCaptureVideo::Release() { delete this; }

}  // namespace vidset
