// A camera sample of any length under any format code. Input: the format code
// (one signed byte), a mode byte, then the sample. Mode bit 0 tiles the sample
// to about one whole picture of the format, the length off by the next signed
// byte, so that the converters see fuzzed pixels of every size near a whole one.
#include "SampleGrabber.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

struct Sink : ICameraOutput {
    unsigned sum = 0;
    void OnCameraFrame(const unsigned char* data, int32_t size) override {
        if (size != kCameraFrameBytes)
            __builtin_trap();
        for (int32_t i = 0; i < size; i += 997)
            sum += data[i];
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    const auto code = vidset::FormatCode(int8_t(data[0]));
    const uint8_t mode = data[1];
    data += 2;
    size -= 2;
    std::vector<uint8_t> sample;
    if ((mode & 1) && size > 1) {
        const long whole = long(vidset::pictureBytes(code, kCameraWidth, kCameraHeight));
        const long length = whole + int8_t(data[0]);
        for (long i = 0; i < length; ++i)
            sample.push_back(data[1 + size_t(i) % (size - 1)]);
    } else {
        sample.assign(data, data + size);
    }
    uint64_t now = 1000000;
    vidset::CSampleGrabberCB grabber([&now] { return now += 70; });
    Sink sink;
    grabber.setup(code, &sink);
    // Exactly the sample's bytes, so that a read past its end is caught.
    std::vector<uint8_t> exact(sample.begin(), sample.end());
    for (int i = 0; i < 2; ++i)
        grabber.BufferCB(0, exact.empty() ? nullptr : exact.data(), long(exact.size()));
    return 0;
}
