/*
 * Saves a window's frames as numbered PNG files at a limited rate. The constructor reads the
 * settings from the environment; take decides whether a frame is due, has writeBitmapPng write it,
 * and then notes the time, the number and the Screen item.
 */
#include "VideoShots.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace guikit {

VideoShots::VideoShots(Screen& s, std::string window) : screen_(s), window_(std::move(window)) {
    if (const char* folder = std::getenv("GUIKIT_VIDEO_SHOTS"))
        folder_ = folder;
    if (const char* every = std::getenv("GUIKIT_VIDEO_EVERY")) {
        char* end = nullptr;
        const double seconds = std::strtod(every, &end);
        // Text that does not start with a number, or a negative one, keeps the default; "2s" is
        // read as 2.
        if (end != every && seconds >= 0)
            every_ = std::chrono::duration<double>(seconds);
    }
}

void VideoShots::take(const void* pixels, const GuiBitmapHeader* header) {
    if (folder_.empty() || !pixels || !header)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (taken_ && now - last_ < every_)
        return;
    const std::string path = folder_ + "/" + window_ + "-" + std::to_string(count_ + 1) + ".png";
    // The state below moves only after a successful write, so a failed frame neither uses up its
    // number nor delays the next try.
    if (!writeBitmapPng(path, pixels, *header))
        return;
    taken_ = true;
    last_ = now;
    ++count_;
    screen_.set(window_ + ".shot", path);
}

bool writeBitmapPng(const std::string& path, const void* pixels, const GuiBitmapHeader& h) {
    const int w = h.width, rows = h.height < 0 ? -h.height : h.height;
    if (h.bitCount != 24 || w <= 0 || rows <= 0 || w > 8192 || rows > 8192)
        return false;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Built before setjmp, so a longjmp skips no destructor and the buffer is freed on return.
    std::vector<uint8_t> row(static_cast<size_t>(w) * 3);
    bool ok = false;
    // libpng reports errors by jumping back here with a nonzero value; ok is then still false and
    // the cleanup below runs.
    if (info && !setjmp(png_jmpbuf(png))) {
        png_init_io(png, f);
        png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(rows), 8, PNG_COLOR_TYPE_RGB,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        const auto* p = static_cast<const uint8_t*>(pixels);
        for (int y = 0; y < rows; ++y) {
            // Rows are stored bottom first unless the height is negative.
            const int stored = h.height > 0 ? rows - 1 - y : y;
            const uint8_t* src = p + static_cast<size_t>(stored) * w * 3;
            for (int x = 0; x < w; ++x) {
                row[x * 3] = src[x * 3 + 2];
                row[x * 3 + 1] = src[x * 3 + 1];
                row[x * 3 + 2] = src[x * 3];
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
        ok = true;
    }
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    // Leaves no partial file behind after an error.
    if (!ok)
        std::remove(path.c_str());
    return ok;
}

}  // namespace guikit
