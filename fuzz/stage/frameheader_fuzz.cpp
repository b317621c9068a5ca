// A video frame of any header and bytes through the A/V listener's frame
// copy and the snapshot's bitmap writer: a header that passes the checks
// describes at most 64 MiB, padded rows of whole bytes, and is only used
// when the frame's bytes cover it; any other header is dropped.
#include "stage/AvListener.h"

#include "store/GameInfo.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Av::BitmapInfo info{};
    if (size < sizeof info.header)
        return 0;
    std::memcpy(&info.header, data, sizeof info.header);
    const uint8_t* pixels = data + sizeof info.header;
    const size_t available = size - sizeof info.header;
    uint64_t row = 0, image = 0, copy = 0;
    if (!Av::checkFrameHeader(info.header, &row, &image, &copy))
        return 0;
    const uint64_t width = static_cast<uint64_t>(info.header.width);
    if (image > Av::kMaxFrameBytes || copy > image || row % 4 != 0 || row * 8 < width * info.header.bitCount)
        __builtin_trap();
    // The facade hands over whole pictures: only such frames go further.
    if (image > available)
        return 0;
    static CGameInfo store(nullptr, "");  // a hundred-seat room by default
    Av::CAvListener listener(nullptr, nullptr, nullptr, &store);
    listener.initialised = true;
    listener.onOpenVj();
    listener.onVjVideoFrame(pixels, info);
    if (!Av::writeBitmapFile("/dev/null", pixels, info.header))
        __builtin_trap();
    return 0;
}
