// The pictures of the frame-grab converter: an image file's first picture
// decoded by FFmpeg and scaled, JPEG by libjpeg-turbo, and a video frame
// written as a Windows bitmap file.
//
// Thread contract: pure functions; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sonmod {

constexpr int kMaxThumbSide = 4096;
constexpr size_t kMaxImageFileBytes = 64u << 20;

// Whether a source name passes the converter's extension test: the
// extension is what follows the first dot with at most four characters
// after it; one that begins with b, g, i, j or p must be bmp, gif, ico, jpg
// or png (either case); any other, and a name without one, passes.
bool passesExtensionTest(const std::string& name);

// Creates every missing folder of the output path's folder (the part
// before its last separator, '\\' or '/'), parents first; false when one
// cannot be made.
bool createOutputFolders(const std::string& outputPath);

// The first picture of an image file held in memory, scaled to `width` ×
// `height` (the aspect is not kept), RGB rows top first; false when the
// bytes are no picture of an image format FFmpeg reads.
bool decodeImageThumbnail(const uint8_t* data, size_t size, int width, int height, std::vector<uint8_t>* rgb);
// RGB rows top first as a JPEG file's bytes.
bool encodeJpeg(const uint8_t* rgb, int width, int height, std::vector<uint8_t>* jpeg);

// Scales a 24-bit picture (blue, green, red; rows bottom-up, each `stride`
// bytes) to `width` × `height` in the same layout, rows of width × 3.
bool scaleBgr(const uint8_t* bgr, int srcWidth, int srcHeight, int stride, int width, int height,
              std::vector<uint8_t>* out);
// The bitmap file of a picture in that layout (rows of width × 3): 32 bits
// per pixel, the depth of the screen the bitmaps are made for.
std::vector<uint8_t> bitmapFile(const uint8_t* bgr, int width, int height);
constexpr int kBitmapDepth = 32;

bool writeWholeFile(const std::string& path, const std::vector<uint8_t>& bytes);
bool readWholeFile(const std::string& path, size_t limit, std::vector<uint8_t>* bytes);

}  // namespace sonmod
