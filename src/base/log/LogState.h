// The logger state record.
#pragma once

#include "base/Log.h"
#include "base/log/LogMirror.h"
#include "platform/SharedMemory.h"
#include "platform/Sync.h"

#include <atomic>
#include <cstdio>
#include <ctime>
#include <string>

struct LogMirror {
    plat::NamedEvent event;
    plat::SharedMemory mapping;
    void* view = nullptr;
    LogMirrorBlock* header = nullptr;  // equal to view while open
};

struct LogState {
    plat::CriticalSection lock;                                        // held while a line is made and written
    uint32_t outputs = LOG_TO_FILE | LOG_TO_MIRROR | LOG_TO_DEBUGGER;  // 26
    uint32_t prefixes = LOG_PREFIX_TIME | LOG_PREFIX_THREAD;           // 3
    // Every level but Debug. Read without the lock (a line of an unwanted
    // level costs nothing) while another thread may set it: atomic.
    std::atomic<uint32_t> levelMask{191};
    int32_t keepDays = 7;
    std::string sourceFile;
    int32_t sourceLine = 0;
    std::string folder;
    std::string moduleName;
    std::string filePath;
    LogMirror mirror;
    // What follows the module name in a daily file's name: a format of the
    // year, the month and the day, in that order.
    std::string dateFormat = "(%04u-%02u-%02u).log";
    char currentSuffix[128] = {};
    char newSuffix[128] = {};
    // The folder, module, suffix and keep time the old files were last
    // pruned for.
    std::string prunedFor;
    FILE* file = nullptr;
    // The daily file that could not be opened or written, with the reason
    // (empty while every line went in).
    std::string fileFailure;
    bool raw = false;
    // Old daily files are found whatever the case of their names.
    bool caseFoldFileNames = false;
    char line[2048];

    // The clock of the lines (empty: the system clock).
    LogClock clock;
    // There is no debugger output channel here: lines for it go to stderr,
    // and only when the program was started under a debugger or tracer.
    bool debuggerAttached = false;
    // Local time of the last second seen, to spare a conversion per line,
    // and its "[hh:mm:ss." text.
    int64_t cachedSecond = INT64_MIN;
    struct tm cachedTime {};
    char timeField[16] = {};
    size_t timeFieldLength = 0;
    // The local day (year * 10000 + month * 100 + day) whose suffix newSuffix
    // holds; a new day or a new date format makes it again.
    int32_t suffixDay = -1;
    // The file text the source position was last set from (sourceFile is
    // made from it).
    std::string sourceGiven;
    bool sourceGivenSet = false;
};
