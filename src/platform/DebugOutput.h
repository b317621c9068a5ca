// The debugger output channel: lines for a developer watching the program
// under a debugger. They go to standard error while a debugger (a tracer) is
// attached, and nowhere otherwise.
#pragma once

namespace plat {

// Whether a debugger (a tracer) is attached to this process now.
bool debuggerAttached();

void debugOutput(const char* text);
// printf-style; the text is cut at 1023 bytes.
void debugPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A test's view of the lines of this copy of the layer (each library that
// links it statically has its own): every line also goes to `tap`, traced
// or not; null removes it. Set it before the lines it should see.
using DebugOutputTap = void (*)(const char* text);
void setDebugOutputTap(DebugOutputTap tap);

}  // namespace plat
