#include "base/log/LogState.h"

#include "platform/DebugOutput.h"
#include "platform/Path.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>

#include <pthread.h>
#include <unistd.h>

namespace {

constexpr size_t kLineRoom = 2042;  // leaves room for a line end and the terminator

int64_t systemNowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int64_t nowMs(const LogState* st) { return st->clock ? st->clock() : systemNowMs(); }

struct tm localTimeOf(int64_t second) {
    time_t t = static_cast<time_t>(second);
    struct tm lt {};
    localtime_r(&t, &lt);
    return lt;
}

const struct tm& localTime(LogState* st, int64_t second) {
    if (second != st->cachedSecond) {
        st->cachedTime = localTimeOf(second);
        st->cachedSecond = second;
        // The time field up to its milliseconds, once per second.
        const int m = snprintf(
            st->timeField, sizeof st->timeField, "[%02u:%02u:%02u.", static_cast<unsigned>(st->cachedTime.tm_hour),
            static_cast<unsigned>(st->cachedTime.tm_min), static_cast<unsigned>(st->cachedTime.tm_sec));
        st->timeFieldLength = m > 0 ? std::min(static_cast<size_t>(m), sizeof st->timeField - 1) : 0;
    }
    return st->cachedTime;
}

int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

void dateSuffix(const LogState* st, char* out, size_t size, const struct tm& lt) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    snprintf(out, size, st->dateFormat.c_str(), static_cast<unsigned>(lt.tm_year + 1900),
             static_cast<unsigned>(lt.tm_mon + 1), static_cast<unsigned>(lt.tm_mday));
#pragma GCC diagnostic pop
}

std::string lowerAscii(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::string joinPath(const std::string& folder, const std::string& name) {
    return folder.empty() ? name : folder + "/" + name;
}

// The calling thread's "[%04x]|" field, made once per thread (and again in a
// child process after fork, whose thread has a new id).
struct ThreadField {
    char text[16];
    size_t length = 0;  // 0: not made yet
};
thread_local ThreadField t_threadField;

void forgetThreadField() { t_threadField.length = 0; }

const ThreadField& threadField() {
    ThreadField& f = t_threadField;
    if (f.length == 0) {
        static const int registered = pthread_atfork(nullptr, nullptr, forgetThreadField);
        (void)registered;
        const int m = snprintf(f.text, sizeof f.text, "[%04x]|", plat::currentThreadId());
        f.length = m > 0 ? static_cast<size_t>(m) : 0;
    }
    return f;
}

// The levels and their names, once.
#define LOG_LEVEL_NAMES(X) \
    X(LOG_STARTUP, "Startup") \
    X(LOG_SHUTDOWN, "Shutdown") \
    X(LOG_INFO, "Info") \
    X(LOG_WARNING, "Warning") \
    X(LOG_TRACE, "Trace") \
    X(LOG_ERROR, "Error") \
    X(LOG_DEBUG, "Debug")
#define LOG_UNKNOWN_LEVEL "Unkown"

// The "[%s]|" field of a level.
struct LevelField {
    const char* text;
    size_t length;
};
#define LOG_LEVEL_FIELD(level, name) \
    { "[" name "]|", sizeof("[" name "]|") - 1 }
#define LOG_LEVEL_ROW(level, name) LOG_LEVEL_FIELD(level, name),
constexpr LevelField kLevelFields[] = {LOG_LEVEL_NAMES(LOG_LEVEL_ROW)};
#undef LOG_LEVEL_ROW
constexpr LevelField kUnknownLevelField = LOG_LEVEL_FIELD(0, LOG_UNKNOWN_LEVEL);
#undef LOG_LEVEL_FIELD

const LevelField& levelField(int level) {
    // Single bits 1 to 64 stand in the table in bit order.
    if (level > 0 && level <= LOG_DEBUG && (level & (level - 1)) == 0)
        return kLevelFields[__builtin_ctz(static_cast<unsigned>(level))];
    return kUnknownLevelField;
}

// Appends n bytes at `at`, never past the line room; returns the new end.
size_t append(char* buf, size_t at, const char* text, size_t n) {
    const size_t room = kLineRoom - 1 - std::min(at, kLineRoom - 1);
    n = std::min(n, room);
    memcpy(buf + at, text, n);
    return at + n;
}

// The source field "[%s:%d]|".
size_t appendSource(char* buf, size_t at, const LogState* st) {
    char tail[16];
    const int m = snprintf(tail, sizeof tail, ":%d]|", st->sourceLine);
    at = append(buf, at, "[", 1);
    at = append(buf, at, st->sourceFile.data(), st->sourceFile.size());
    return append(buf, at, tail, m > 0 ? static_cast<size_t>(m) : 0);
}

// The whole line with one system call (a short write goes on from where it
// stopped); false when the system took not all of it.
bool writeLine(int fd, const char* text, size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, text, n);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return false;
        text += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

// A daily file that cannot be opened or written (a full or read-only
// folder) is said once, on the error output, and kept for the program to
// tell; the lines still go to the other outputs.
void fileFailed(LogState* st, int error) {
    if (!st->fileFailure.empty())
        return;
    st->fileFailure = st->filePath + ": " + std::strerror(error);
    std::fprintf(stderr, "log file not written: %s\n", st->fileFailure.c_str());
}

void writeDailyFile(LogState* st, const struct tm& lt, size_t length) {
    const int32_t day = (lt.tm_year + 1900) * 10000 + (lt.tm_mon + 1) * 100 + lt.tm_mday;
    if (day != st->suffixDay) {
        dateSuffix(st, st->newSuffix, sizeof st->newSuffix, lt);
        st->suffixDay = day;
    }
    if (strcmp(st->newSuffix, st->currentSuffix) != 0) {
        if (st->file) {
            fclose(st->file);
            st->file = nullptr;
        }
        // A file opened again (logCloseFile) was pruned for when first opened.
        std::string pruneKey =
            st->folder + '\n' + st->moduleName + '\n' + st->newSuffix + '\n' + std::to_string(st->keepDays);
        if (pruneKey != st->prunedFor) {
            logCleanup(st, st->keepDays);
            st->prunedFor = std::move(pruneKey);
        }
        st->filePath = joinPath(st->folder, st->moduleName + st->newSuffix);
        memcpy(st->currentSuffix, st->newSuffix, sizeof st->currentSuffix);
        // Other writers are not locked out here: appends of whole lines
        // from several processes do not tear.
        st->fileFailure.clear();  // a new file is judged afresh
        st->file = fopen(st->filePath.c_str(), "a+e");
        if (!st->file)
            fileFailed(st, errno);
    }
    if (st->file && !writeLine(fileno(st->file), st->line, length))
        fileFailed(st, errno ? errno : EIO);
}

// The mirror slot's text is cut to the slot and zero-filled behind.
void writeMirror(LogState* st, const char* text, size_t length, int level) {
    LogMirrorBlock* b = st->mirror.header;
    // Loggers of other modules (and processes) write the same block: the slot
    // is claimed with an atomic step of the shared index, which always stays
    // within the slot range even if the block was scribbled on.
    uint32_t seen = __atomic_load_n(&b->next, __ATOMIC_RELAXED);
    uint32_t k;
    do {
        k = seen % kLogMirrorSlots;
    } while (!__atomic_compare_exchange_n(&b->next, &seen, (k + 1) % kLogMirrorSlots, true, __ATOMIC_ACQ_REL,
                                          __ATOMIC_RELAXED));
    LogMirrorSlot& slot = b->slots[k];
    length = std::min(length, kLogMirrorTextMax);
    slot.level = static_cast<uint32_t>(level);
    memcpy(slot.text, text, length);
    memset(slot.text + length, 0, sizeof slot.text - length);
    st->mirror.event.set();
}

}  // namespace

LogState* logInit() {
    auto* st = new LogState;
    std::string exe = plat::exePath();
    size_t sep = exe.rfind('/');
    std::string name = sep == std::string::npos ? exe : exe.substr(sep + 1);
    name = name.substr(0, std::min<size_t>(name.find('.'), 63));
    // An unknown program path leaves the folder beside the working folder.
    st->folder = (sep == std::string::npos ? std::string(".") : exe.substr(0, sep)) + "/Log";
    plat::makeFolder(st->folder);
    logOpenMirror(st, name.c_str());
    st->debuggerAttached = plat::debuggerAttached();
    return st;
}

void logClose(LogState* st) {
    if (!st)
        return;
    {
        std::lock_guard<plat::CriticalSection> g(st->lock);
        logCloseFile(st);
        logCloseMirror(st);
    }
    delete st;
}

LogState* logInstance() {
    static LogState* instance = logInit();
    return instance;
}

const char* logLevelName(int level) {
    switch (level) {
#define LOG_LEVEL_CASE(level, name) \
    case level: return name;
        LOG_LEVEL_NAMES(LOG_LEVEL_CASE)
#undef LOG_LEVEL_CASE
        default: return LOG_UNKNOWN_LEVEL;
    }
}

void logSetSource(LogState* st, const char* file, int line) {
    if (!st)
        return;
    std::lock_guard<plat::CriticalSection> g(st->lock);
    // The same file as last time (a statement's __FILE__, as a rule) keeps its text.
    if (file && !(st->sourceGivenSet && st->sourceGiven == file)) {
        std::string lower = lowerAscii(file);
        size_t pos = std::min(lower.find("/src/"), lower.find("\\src\\"));
        st->sourceFile = pos == std::string::npos ? std::string(file) : std::string(file + pos);
        st->sourceGiven = file;
        st->sourceGivenSet = true;
    }
    st->sourceLine = line;
}

void logSetSource(const char* file, int line) { logSetSource(logInstance(), file, line); }

void logWriteV(LogState* st, int level, const char* format, va_list args) {
    if (!st || (static_cast<uint32_t>(level) & st->levelMask) == 0)
        return;
    std::lock_guard<plat::CriticalSection> g(st->lock);
    st->raw = level == LOG_RAW;
    const int64_t ms = nowMs(st);
    const int64_t second = floorDiv(ms, 1000);
    const struct tm& lt = localTime(st, second);
    char* buf = st->line;
    size_t n = 0;
    if (!st->raw) {
        if (st->prefixes & LOG_PREFIX_TIME) {
            // "[%02u:%02u:%02u.%03u]|": the second's text, then the milliseconds.
            const unsigned milli = static_cast<unsigned>(ms - second * 1000);
            char tail[5] = {static_cast<char>('0' + milli / 100), static_cast<char>('0' + milli / 10 % 10),
                            static_cast<char>('0' + milli % 10), ']', '|'};
            n = append(buf, n, st->timeField, st->timeFieldLength);
            n = append(buf, n, tail, sizeof tail);
        }
        if (st->prefixes & LOG_PREFIX_THREAD) {
            const ThreadField& f = threadField();
            n = append(buf, n, f.text, f.length);
        }
        if (st->prefixes & LOG_PREFIX_SOURCE)
            n = appendSource(buf, n, st);
        const LevelField& f = levelField(level);
        n = append(buf, n, f.text, f.length);
    }
    if (format && n + 1 < kLineRoom) {
        int m = vsnprintf(buf + n, kLineRoom - n, format, args);
        if (m >= 0)
            n = std::min(n + static_cast<size_t>(m), kLineRoom - 1);
    }
    if (!st->raw)
        buf[n++] = '\n';
    buf[n] = 0;
    // Every output takes the line as a C string: a zero byte in the message
    // ends it there (and the line end behind it goes too).
    n = strnlen(buf, n);

    if (st->outputs & LOG_TO_CONSOLE)
        fputs(buf, stdout);
    if ((st->outputs & LOG_TO_DEBUGGER) && st->debuggerAttached)
        fputs(buf, stderr);
    if (st->outputs & LOG_TO_FILE)
        writeDailyFile(st, lt, n);
    if ((st->outputs & LOG_TO_MIRROR) && st->mirror.header)
        writeMirror(st, buf, n, level);
}

void logWrite(LogState* st, int level, const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    logWriteV(st, level, format, ap);
    va_end(ap);
}

void logInfo(const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    logWriteV(logInstance(), LOG_INFO, format, ap);
    va_end(ap);
}

void logPrint(int level, const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    logWriteV(logInstance(), level, format, ap);
    va_end(ap);
}

void logOpenMirror(LogState* st, const char* name) {
    if (!st || !name)
        return;
    std::lock_guard<plat::CriticalSection> g(st->lock);
    logCloseMirror(st);
    LogMirror& m = st->mirror;
    // Cleared whole below: its pages mapped in one go, not a fault apiece.
    if (!m.mapping.open(logMirrorBlockName(name), kLogMirrorSize, true, true))
        return;
    if (!m.event.open(logMirrorEventName(name), true)) {
        m.mapping.close();
        return;
    }
    m.view = m.mapping.data();
    memset(m.view, 0, kLogMirrorSize);
    m.header = static_cast<LogMirrorBlock*>(m.view);
}

void logCloseMirror(LogState* st) {
    if (!st)
        return;
    std::lock_guard<plat::CriticalSection> g(st->lock);
    LogMirror& m = st->mirror;
    m.mapping.close();
    m.event.close();
    m.view = nullptr;
    m.header = nullptr;
}

void logClearMirror(LogState* st) {
    if (!st)
        return;
    std::lock_guard<plat::CriticalSection> g(st->lock);
    if (st->mirror.view)
        memset(st->mirror.view, 0, kLogMirrorSize);
}

void logCloseFile(LogState* st) {
    if (!st)
        return;
    std::lock_guard<plat::CriticalSection> g(st->lock);
    if (st->file)
        fclose(st->file);
    st->file = nullptr;
    st->currentSuffix[0] = 0;
}

void logWriteMirror(LogState* st, const char* text, int level) {
    if (!st || !st->mirror.header || !text)
        return;
    writeMirror(st, text, strnlen(text, kLogMirrorTextMax), level);
}

void logCleanup(LogState* st, int keepDays) {
    if (!st)
        return;
    std::lock_guard<plat::CriticalSection> g(st->lock);
    // The module's files: by the module name as written, or, for a module
    // that asks for it, whatever the case of their names.
    const std::string pattern = st->caseFoldFileNames ? std::string("*.log") : st->moduleName + "*.log";
    std::string& folder = st->folder;
    std::replace(folder.begin(), folder.end(), '\\', '/');
    // A file's path given as the folder stands for the file's folder; a
    // folder whose own name holds a dot ("app-1.2", ".lumeno") stays.
    size_t dot = folder.rfind('.');
    size_t sep = folder.rfind('/');
    if (dot != std::string::npos && sep != std::string::npos && dot > sep && !plat::folderExists(folder))
        folder.resize(sep);
    std::vector<std::string> names;
    logListFiles(folder, pattern, names);
    if (st->caseFoldFileNames) {
        const std::string prefix = lowerAscii(st->moduleName);
        names.erase(std::remove_if(names.begin(), names.end(),
                                   [&](const std::string& n) {
                                       return lowerAscii(n).compare(0, prefix.size(), prefix) != 0;
                                   }),
                    names.end());
    }
    if (names.empty())
        return;
    const int64_t cutSecond = floorDiv(nowMs(st), 1000) - static_cast<int64_t>(keepDays) * 86400;
    char suffix[128];
    dateSuffix(st, suffix, sizeof suffix, localTimeOf(cutSecond));
    const std::string cutoff = lowerAscii(st->moduleName + suffix);
    for (const std::string& name : names)
        if (lowerAscii(name) < cutoff)
            plat::removeFile(joinPath(folder, name));
}

void logListFiles(const std::string& folder, const std::string& pattern, std::vector<std::string>& names) {
    plat::listFolder(folder, pattern, names);
}

#define LOG_SETTER(fn, type, field) \
    void fn(LogState* st, type value) { \
        if (!st) \
            return; \
        std::lock_guard<plat::CriticalSection> g(st->lock); \
        st->field = value; \
    }
LOG_SETTER(logSetModule, const std::string&, moduleName)
LOG_SETTER(logSetFolder, const std::string&, folder)
LOG_SETTER(logSetOutputs, uint32_t, outputs)
LOG_SETTER(logSetPrefixes, uint32_t, prefixes)
LOG_SETTER(logSetLevelMask, uint32_t, levelMask)
LOG_SETTER(logSetKeepDays, int, keepDays)
LOG_SETTER(logSetClock, LogClock, clock)
#undef LOG_SETTER

std::string logFileFailure(LogState* st) {
    if (!st)
        return std::string();
    std::lock_guard<plat::CriticalSection> g(st->lock);
    return st->fileFailure;
}

void logSetDateFormat(LogState* st, const std::string& format) {
    if (!st)
        return;
    std::lock_guard<plat::CriticalSection> g(st->lock);
    st->dateFormat = format;
    st->suffixDay = -1;
}
