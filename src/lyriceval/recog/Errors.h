// Errors and messages of the recogniser.
#pragma once

#include <cstdio>

namespace recog {

enum class Err : int {
#define RECOG_ERROR(name, code) name = code,
#include "Errors.def"
#undef RECOG_ERROR
};

// Reports a fatal error: prints " ERROR [%+d]  message" to the thread's
// error output and throws HtkCommon::htk_error with that text.
[[noreturn]] void fail(Err code, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Prints " WARNING [%+d]  message" to the thread's standard output.
void warn(Err code, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Prints to the thread's standard output (nothing when it is silenced).
void print(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Where this thread's messages go: `out` for printed text and warnings,
// `err` for errors; null silences them. Both start as stdout and stderr.
void setMessageOutput(std::FILE* out, std::FILE* err);
std::FILE* messageOut();

}  // namespace recog
