// The video libraries' diagnostics channel. They report failures only by their
// results; a line here says why, for whoever runs the program. There is no
// debugger output on this system: the lines go to standard error, each ended
// by a line feed.
#pragma once

#include <cstdio>
#include <cstring>

namespace video {

inline void debugOutput(const char* text) {
    std::fputs(text, stderr);
    const size_t n = std::strlen(text);
    if (n == 0 || text[n - 1] != '\n')
        std::fputc('\n', stderr);
}

}  // namespace video
