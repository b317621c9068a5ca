// The debugger output channel: lines for a developer watching the program
// under a debugger. They go to standard error while a debugger (a tracer) is
// attached, and nowhere otherwise.
#pragma once

namespace plat {

void debugOutput(const char* text);
// printf-style; the text is cut at 1023 bytes.
void debugPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace plat
