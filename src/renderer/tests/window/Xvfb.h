// A private X server for the tests: Xvfb on a display number it picks itself,
// with GL drawn by Mesa's software rasteriser.
#pragma once

#include <string>

namespace glimmer_test {

// The test program's server, started on first use and stopped at exit; sets
// DISPLAY and LIBGL_ALWAYS_SOFTWARE for the process. Empty when Xvfb cannot
// start (the reason goes to `error`).
const std::string& testDisplay(std::string* error = nullptr);

}  // namespace glimmer_test
