// The renderer's log: lines go to the standard error stream (the renderer has
// no log file and reports nothing back to its host). Callable from any thread.
#pragma once

namespace glimmer {

// Formats printf-style and writes "[Glimmer][<thread id>][<message>].\r\n";
// the message and the whole line are each cut at 1023 characters.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Writes `text` as it stands (messages that carry their own "\r\n").
void logRaw(const char* text);
void logRawf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Where lines go: null restores the standard error stream. The sink may be
// called from any thread; it is set before the renderer starts and kept.
using LogSink = void (*)(const char* line, void* user);
void setLogSink(LogSink sink, void* user);

}  // namespace glimmer
