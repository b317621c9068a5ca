// A capture device opened for streaming: a camera through V4L2, or the test
// pattern. The open device's capture thread hands every sample to the grabber.
#pragma once

#include "PixelFormats.h"

#include <memory>
#include <string>
#include <vector>

namespace vidset {

class CSampleGrabberCB;
class V4l2Api;

// One entry of the device list.
struct DeviceEntry {
    std::string name;  // shown to the user, in the program's code page
    std::string node;  // the V4L2 device node; empty for the test pattern
    FormatCode patternFormat = kFormatOther;
    int patternRate = 0;  // samples per second of the test pattern
};

// Thread contract: made, started and stopped on the caller's thread; between
// start and stop its own thread calls the grabber.
class CaptureSource {
public:
    virtual ~CaptureSource() = default;
    // Negotiates 320 x 240 at 15 frames per second; false when the device
    // grants no such format ("Fail to set media type!").
    virtual bool setMediaType() = 0;
    // Prepares the stream's buffers; false when that fails ("Can't build the graph").
    virtual bool prepare() = 0;
    // The format of the stream the device delivers after setMediaType.
    virtual FormatCode format() const = 0;
    // Starts the stream and the capture thread; false when the stream does not start.
    virtual bool start(CSampleGrabberCB* grabber) = 0;
    // Stops and joins the capture thread and the stream; no grabber call
    // follows its return. False when the device refused to stop its stream.
    virtual bool stop() = 0;
};

// The test pattern named by the environment setting VIDSET_TEST_PATTERN,
// "<format>" or "<format>:<samples per second>" (formats by the names of
// PixelFormats.h, YUY2 for instance; 30 samples per second when not given).
// False when the setting is absent; a malformed one is reported and ignored.
bool patternSetting(DeviceEntry& entry);

std::unique_ptr<CaptureSource> makePatternSource(const DeviceEntry& entry);

// Lists the V4L2 capture devices that have a name, in node order.
void listV4l2Devices(V4l2Api& api, std::vector<DeviceEntry>& out);
// Opens `entry`'s node ("BindToObject OK." / "BindToObject error."); null on failure.
std::unique_ptr<CaptureSource> openV4l2Source(V4l2Api& api, const DeviceEntry& entry);

}  // namespace vidset
