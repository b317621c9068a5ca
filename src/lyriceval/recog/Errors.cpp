/*
 * Formats the recogniser's messages and writes them to streams held per thread, stdout and stderr
 * until setMessageOutput changes them for the calling thread. A null stream silences its messages,
 * but fail still throws, so it does not return to its caller.
 */
#include "Errors.h"

#include <cstdarg>
#include <string>

#include "recog/HtkCommon.h"

namespace recog {
namespace {

struct Outputs {
    std::FILE* out = stdout;
    std::FILE* err = stderr;
};
thread_local Outputs t_outputs;

// The message text, cut at a length no message of the recogniser needs.
std::string formatText(const char* format, va_list args) {
    char text[1024];
    std::vsnprintf(text, sizeof text, format, args);
    return text;
}

}  // namespace

void fail(Err code, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string message = formatText(format, args);
    va_end(args);
    // Holds the longest message, 1023 characters, plus the prefix with its code.
    char line[1100];
    std::snprintf(line, sizeof line, " ERROR [%+d]  %s", static_cast<int>(code), message.c_str());
    if (t_outputs.err) {
        std::fprintf(t_outputs.err, "%s\n", line);
        // Flushed before the throw, so the line is out even if the exception ends the process.
        std::fflush(t_outputs.err);
    }
    throw HtkCommon::htk_error(line);
}

void warn(Err code, const char* format, ...) {
    if (!t_outputs.out)
        return;
    va_list args;
    va_start(args, format);
    std::string message = formatText(format, args);
    va_end(args);
    std::fprintf(t_outputs.out, " WARNING [%+d]  %s\n", static_cast<int>(code), message.c_str());
}

void print(const char* format, ...) {
    if (!t_outputs.out)
        return;
    va_list args;
    va_start(args, format);
    std::vfprintf(t_outputs.out, format, args);
    va_end(args);
}

// The streams are not closed here, so they must stay open while this thread can still write to
// them.
void setMessageOutput(std::FILE* out, std::FILE* err) {
    t_outputs.out = out;
    t_outputs.err = err;
}

std::FILE* messageOut() { return t_outputs.out; }

}  // namespace recog
