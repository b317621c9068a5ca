// Pictures of windows taken from the X server and saved as PNG files, for the
// player and the window tests. Each call uses the connection it is given.
#pragma once

#include <string>

typedef struct _XDisplay Display;

namespace glimmer_shots {

// The top-level window whose class (WM_CLASS) is `windowClass`; 0 when none.
unsigned long findWindowByClass(Display* display, const char* windowClass);

// Saves the picture of `window`, which must be viewable, as an RGB PNG file;
// false when the server gives no picture or the file cannot be written.
bool saveWindowPng(Display* display, unsigned long window, const std::string& path);

}  // namespace glimmer_shots
