// Pictures of a video window: with GUIKIT_VIDEO_SHOTS naming a folder, the
// frame a window draws is saved there as "<window>-<n>.png" (n from 1) when
// it is the window's first or GUIKIT_VIDEO_EVERY seconds (3 unless given;
// a fraction will do, 0 saves every frame) have passed since the last one
// saved; the Screen shows "<window>.shot" (the file's path) each time.
#pragma once

#include "Screen.h"
#include "guikit/Guikit.h"

#include <chrono>
#include <string>

namespace guikit {

class VideoShots {
public:
    VideoShots(Screen& s, std::string window);
    void take(const void* pixels, const GuiBitmapHeader* header);

private:
    Screen& screen_;
    std::string window_;
    std::string folder_;
    std::chrono::duration<double> every_{3.0};
    bool taken_ = false;
    std::chrono::steady_clock::time_point last_{};
    int count_ = 0;
};

// Writes a 24-bit bitmap (blue, green, red; bottom row first when height >
// 0) as a PNG file; false when it cannot.
bool writeBitmapPng(const std::string& path, const void* pixels, const GuiBitmapHeader& header);

}  // namespace guikit
