// A thumbnail's source picture of any content: FFmpeg's image readers take
// it (or refuse it), the picture is scaled to the thumbnail size and made a
// JPEG; the bytes up to the first zero also go through the extension test
// as a source name.
#include "FrameGrab.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto* name = static_cast<const char*>(std::memchr(data, 0, size));
    sonmod::passesExtensionTest(
        std::string(reinterpret_cast<const char*>(data),
                    name ? static_cast<size_t>(name - reinterpret_cast<const char*>(data)) : size));
    constexpr int kWidth = 74, kHeight = 55;
    std::vector<uint8_t> rgb, jpeg;
    if (!sonmod::decodeImageThumbnail(data, size, kWidth, kHeight, &rgb))
        return 0;
    if (rgb.size() != static_cast<size_t>(kWidth) * kHeight * 3 ||
        !sonmod::encodeJpeg(rgb.data(), kWidth, kHeight, &jpeg) || jpeg.size() < 4)
        std::abort();  // a picture read is a thumbnail written
    return 0;
}
