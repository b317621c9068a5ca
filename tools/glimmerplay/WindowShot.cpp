/*
 * Looks up a window by its class and turns its on-screen pixels into a PNG file through Xlib and
 * libpng. The id found by the first function is what the second takes, on the same display
 * connection. Nothing is kept between calls.
 */
#include "WindowShot.h"

#include <png.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace glimmer_shots {

unsigned long findWindowByClass(Display* d, const char* windowClass) {
    Window root, parent, *children = nullptr, found = 0;
    unsigned n = 0;
    if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &n))
        return 0;
    for (unsigned i = 0; i < n && !found; ++i) {
        XClassHint hint{};
        if (XGetClassHint(d, children[i], &hint)) {
            if (hint.res_class && std::strcmp(hint.res_class, windowClass) == 0)
                found = children[i];
            // Xlib allocates both strings for each hint, so they are freed for a match too, before
            // the loop ends on found.
            XFree(hint.res_name);
            XFree(hint.res_class);
        }
    }
    XFree(children);
    return found;
}

bool saveWindowPng(Display* d, unsigned long window, const std::string& path) {
    XWindowAttributes a;
    // XGetImage on an unmapped window raises an X error rather than just returning null, hence the
    // check first.
    if (!XGetWindowAttributes(d, window, &a) || a.map_state != IsViewable)
        return false;
    XImage* image = XGetImage(d, window, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
    if (!image)
        return false;
    std::vector<uint8_t> rgb(size_t(a.width) * size_t(a.height) * 3);
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            unsigned long p = XGetPixel(image, x, y);
            uint8_t* o = &rgb[(size_t(y) * size_t(a.width) + size_t(x)) * 3];
            // Takes red from bits 16 to 23, green from 8 to 15 and blue from the lowest eight:
            // 0x336699 gives 0x33, 0x66, 0x99.
            o[0] = uint8_t(p >> 16);
            o[1] = uint8_t(p >> 8);
            o[2] = uint8_t(p);
        }
    XDestroyImage(image);
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(a.width);
    png.height = png_uint_32(a.height);
    png.format = PNG_FORMAT_RGB;
    // A row stride of 0 tells libpng that rows follow each other without padding, as rgb is laid
    // out.
    return png_image_write_to_file(&png, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
}

}  // namespace glimmer_shots
