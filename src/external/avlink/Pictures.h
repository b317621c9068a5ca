// The forms a picture takes on its way through the transport: the bitmap of
// the camera and of the video windows (24-bit pixels in blue, green, red
// order, the bottom row first, no padding) and the codec's packed I420 (a
// luma plane of width x height, then quarter-size Cb and Cr planes); and the
// converter between them, which scales on the way (BT.601, limited range,
// as the camera library and the decoder take it). Sizes are even.
#pragma once

#include <cstddef>
#include <cstdint>

struct SwsContext;

namespace avlink {

inline size_t bitmapBytes(int width, int height) { return static_cast<size_t>(width) * height * 3; }
inline size_t i420Bytes(int width, int height) { return static_cast<size_t>(width) * height * 3 / 2; }

// One kind of conversion at a time; it keeps its tables while the sizes
// stay. Thread contract: one thread at a time.
class PictureConverter {
public:
    PictureConverter() = default;
    ~PictureConverter();
    PictureConverter(const PictureConverter&) = delete;
    PictureConverter& operator=(const PictureConverter&) = delete;

    // Each gives false when the sizes are not even and above 0.
    bool bitmapToI420(const uint8_t* bitmap, int fromWidth, int fromHeight, uint8_t* i420, int toWidth,
                      int toHeight);
    bool i420ToBitmap(const uint8_t* i420, int fromWidth, int fromHeight, uint8_t* bitmap, int toWidth,
                      int toHeight);
    bool bitmapToBitmap(const uint8_t* from, int fromWidth, int fromHeight, uint8_t* to, int toWidth,
                        int toHeight);

private:
    bool convert(const uint8_t* from, bool fromBitmap, int fw, int fh, uint8_t* to, bool toBitmap, int tw, int th);

    SwsContext* ctx_ = nullptr;
};

}  // namespace avlink
