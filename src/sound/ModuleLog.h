// The sound module's own log: the logger module with the module's settings —
// daily files "Log/Sonmod<yyyymmdd>.log" beside the program, kept 30 days,
// the mirror "GlobalSonmod.mem", time and thread prefixes, outputs and level
// mask from the ini file (file, mirror and debugger; levels 1 to 32).
//
// Thread contract: any thread may log; lines never interleave.
#pragma once

#include "base/Log.h"

namespace sonmod {

constexpr const char* kLogModuleName = "Sonmod";
constexpr int kLogKeepDays = 30;

LogState* moduleLog();
// The ini's OUTPUT_TYPE and OUTPUT_LEVEL.
void setLogOutputs(int outputs, int levelMask);

void logLine(const char* file, int line, int level, const char* format, ...) __attribute__((format(printf, 4, 5)));

}  // namespace sonmod

#define SONLOG(level, ...) ::sonmod::logLine(__FILE__, __LINE__, (level), __VA_ARGS__)
