// The sample formats a camera may deliver and their converters to the preview
// picture (24-bit blue, green, red pixels, the bottom row first).
//
// To add a format: add one line to VIDSET_FORMATS (code, name, the V4L2 pixel
// format, the line the open reports, the bytes of one picture) and, when it is
// converted, give its converter in PixelFormats.cpp's table.
#pragma once

#include <cstddef>
#include <cstdint>

#include <linux/videodev2.h>

namespace vidset {

// Bytes of a w x h picture in each layout.
constexpr size_t planar420Bytes(int w, int h) { return size_t(w) * h + 2 * size_t((w + 1) / 2) * ((h + 1) / 2); }
constexpr size_t packedBytes(int w, int h, int bytesPerPixel) { return size_t(w) * h * bytesPerPixel; }

// X(code, name, V4L2 pixel format, reported line or nullptr, bytes of one w x h picture)
// The code is the capture format code of the stream.
#define VIDSET_FORMATS(X) \
    X(0, YV12, V4L2_PIX_FMT_YVU420, nullptr, planar420Bytes(w, h)) \
    X(1, YUY2, V4L2_PIX_FMT_YUYV, "majortype = MEDIASUBTYPE_YUY2\n", packedBytes(w, h, 2)) \
    X(2, UYVY, V4L2_PIX_FMT_UYVY, nullptr, packedBytes(w, h, 2)) \
    X(3, RGB32, V4L2_PIX_FMT_XBGR32, "majortype = MEDIASUBTYPE_RGB32\n", packedBytes(w, h, 4)) \
    X(4, RGB24, V4L2_PIX_FMT_BGR24, "majortype = MEDIASUBTYPE_RGB24\n", packedBytes(w, h, 3)) \
    X(5, RGB565, V4L2_PIX_FMT_RGB565, nullptr, packedBytes(w, h, 2)) \
    X(6, RGB555, V4L2_PIX_FMT_RGB555, nullptr, packedBytes(w, h, 2)) \
    X(7, I420, V4L2_PIX_FMT_YUV420, nullptr, planar420Bytes(w, h)) \
    X(8, MJPG, V4L2_PIX_FMT_MJPEG, "majortype = MEDIASUBTYPE_MJPG\n", size_t(0))

enum FormatCode : int32_t {
    kFormatOther = -1,  // any other stream: never converted
#define VIDSET_FORMAT_ENUM(code, name, fourcc, report, bytes) kFormat##name = code,
    VIDSET_FORMATS(VIDSET_FORMAT_ENUM)
#undef VIDSET_FORMAT_ENUM
};

constexpr int kFormatCount = 9;  // codes 0 .. 8

// The code of a V4L2 pixel format (kFormatOther for an unknown one). The
// older name of the 32-bit layout counts as RGB32 too.
FormatCode formatOfPixelFormat(uint32_t fourcc);
// The V4L2 pixel format of a code (0 for kFormatOther).
uint32_t pixelFormatOf(FormatCode code);
// The luma plane, then two chroma planes of half the width and height.
inline bool isPlanar420(FormatCode code) { return code == kFormatI420 || code == kFormatYV12; }
// The format's name ("YUY2"), or nullptr for kFormatOther and unknown codes.
const char* formatName(FormatCode code);
// The code named `name` (case-sensitive), or kFormatOther.
FormatCode formatNamed(const char* name);
// The line the open reports for the stream's format, or nullptr.
const char* formatReport(FormatCode code);
// Bytes of one whole w x h picture; 0 when the format is not converted.
size_t pictureBytes(FormatCode code, int w, int h);

// Converts one whole w x h picture `src` of format `code` into `dst`
// (w x h x 3 bytes, the bottom row first). Sample rows arrive top first, as
// V4L2 delivers them. Widths of the packed 4:2:2 formats are even. Returns
// false, writing nothing, for a format that is not converted.
bool convertPicture(FormatCode code, const uint8_t* src, uint8_t* dst, int w, int h);
// The same with the plain table converters, whatever the processor (the wide
// converters must agree with them).
bool convertPicturePlain(FormatCode code, const uint8_t* src, uint8_t* dst, int w, int h);
// The first `bytes` bytes of an RGB24 sample (fewer than a whole picture's)
// go where a whole sample's would; the rest of `dst` stays as it was.
void convertRgb24Part(const uint8_t* src, size_t bytes, uint8_t* dst, int w, int h);

// The converter sets; convertPicture takes the widest the processor has.
enum class ConverterSet { Plain, Avx2, Avx512 };
bool converterSetAvailable(ConverterSet set);
// The same with one set (false, writing nothing, where the processor lacks
// it or the format is not converted).
bool convertPictureWith(ConverterSet set, FormatCode code, const uint8_t* src, uint8_t* dst, int w, int h);

}  // namespace vidset
