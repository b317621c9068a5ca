// The caller's frames and the work bitmaps: the check every drawing slot
// makes, and the copies in and out (the frame's rows bottom first, 3 bytes a
// pixel; the bitmap's top first, 4 bytes a pixel).
#pragma once

#include "IGradeView.h"

#include <QImage>

namespace scorepane {

// The work bitmaps' format: what the painter draws fastest into.
constexpr QImage::Format kWorkFormat = QImage::Format_RGB32;

// A frame with data, a width and height above 0, and width x height x 3
// bytes that fit in 31 bits and in its size.
bool frameUsable(const GradeFrame* f);

// `image` has the frame's size and the work format.
void frameToImage(const GradeFrame& f, QImage& image);
void imageToFrame(const QImage& image, GradeFrame& f);

}  // namespace scorepane
