#include "base/log/LogState.h"

#include "platform/Path.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>

#include <pthread.h>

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

bool tracedAtStart() {
    FILE* f = fopen("/proc/self/status", "re");
    if (!f)
        return false;
    char buf[256];
    long pid = 0;
    while (fgets(buf, sizeof buf, f))
        if (strncmp(buf, "TracerPid:", 10) == 0) {
            pid = strtol(buf + 10, nullptr, 10);
            break;
        }
    fclose(f);
    return pid != 0;
}

// The calling thread's id, asked of the system once per thread (and again in
// a child process after fork, whose thread has a new id).
thread_local uint32_t t_threadId = 0;

void forgetThreadId() { t_threadId = 0; }

uint32_t threadId() {
    if (t_threadId == 0) {
        static const int registered = pthread_atfork(nullptr, nullptr, forgetThreadId);
        (void)registered;
        t_threadId = plat::currentThreadId();
    }
    return t_threadId;
}

// Appends formatted text at `n`, never past the line room; returns the new end.
size_t appendf(char* buf, size_t n, const char* format, ...) __attribute__((format(printf, 3, 4)));
size_t appendf(char* buf, size_t n, const char* format, ...) {
    if (n + 1 >= kLineRoom)
        return n;
    va_list ap;
    va_start(ap, format);
    int m = vsnprintf(buf + n, kLineRoom - n, format, ap);
    va_end(ap);
    if (m < 0) {
        buf[n] = 0;
        return n;
    }
    return std::min(n + static_cast<size_t>(m), kLineRoom - 1);
}

void writeDailyFile(LogState* st, const struct tm& lt) {
    dateSuffix(st, st->newSuffix, sizeof st->newSuffix, lt);
    if (strcmp(st->newSuffix, st->currentSuffix) != 0) {
        if (st->file) {
            fclose(st->file);
            st->file = nullptr;
        }
        logCleanup(st, st->keepDays);
        st->filePath = joinPath(st->folder, st->moduleName + st->newSuffix);
        memcpy(st->currentSuffix, st->newSuffix, sizeof st->currentSuffix);
        // Other writers are not locked out here: appends of whole lines
        // from several processes do not tear.
        st->file = fopen(st->filePath.c_str(), "a+e");
    }
    if (st->file) {
        fputs(st->line, st->file);
        fflush(st->file);
    }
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
    st->debuggerAttached = tracedAtStart();
    return st;
}

void logClose(LogState* st) {
    if (!st)
        return;
    {
        std::lock_guard<plat::CriticalSection> g(st->lock);
        if (st->file)
            fclose(st->file);
        st->file = nullptr;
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
        case LOG_STARTUP: return "Startup";
        case LOG_SHUTDOWN: return "Shutdown";
        case LOG_INFO: return "Info";
        case LOG_WARNING: return "Warning";
        case LOG_TRACE: return "Trace";
        case LOG_ERROR: return "Error";
        case LOG_DEBUG: return "Debug";
        default: return "Unkown";
    }
}

void logSetSource(LogState* st, const char* file, int line) {
    if (!st)
        return;
    std::lock_guard<plat::CriticalSection> g(st->lock);
    if (file) {
        std::string lower = lowerAscii(file);
        size_t pos = std::min(lower.find("/src/"), lower.find("\\src\\"));
        st->sourceFile = pos == std::string::npos ? std::string(file) : std::string(file + pos);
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
    const struct tm& lt = localTime(st, floorDiv(ms, 1000));
    char* buf = st->line;
    size_t n = 0;
    buf[0] = 0;
    if (!st->raw) {
        if (st->prefixes & LOG_PREFIX_TIME)
            n = appendf(buf, n, "[%02u:%02u:%02u.%03u]|", static_cast<unsigned>(lt.tm_hour),
                        static_cast<unsigned>(lt.tm_min), static_cast<unsigned>(lt.tm_sec),
                        static_cast<unsigned>(ms - floorDiv(ms, 1000) * 1000));
        if (st->prefixes & LOG_PREFIX_THREAD)
            n = appendf(buf, n, "[%04x]|", threadId());
        if (st->prefixes & LOG_PREFIX_SOURCE)
            n = appendf(buf, n, "[%s:%d]|", st->sourceFile.c_str(), st->sourceLine);
        n = appendf(buf, n, "[%s]|", logLevelName(level));
    }
    if (format && n + 1 < kLineRoom) {
        int m = vsnprintf(buf + n, kLineRoom - n, format, args);
        if (m < 0)
            buf[n] = 0;
        else
            n = std::min(n + static_cast<size_t>(m), kLineRoom - 1);
    }
    if (!st->raw)
        buf[n++] = '\n';
    buf[n] = 0;

    if (st->outputs & LOG_TO_CONSOLE)
        fputs(buf, stdout);
    if ((st->outputs & LOG_TO_DEBUGGER) && st->debuggerAttached)
        fputs(buf, stderr);
    if (st->outputs & LOG_TO_FILE)
        writeDailyFile(st, lt);
    if (st->outputs & LOG_TO_MIRROR)
        logWriteMirror(st, buf, level);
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
    if (!m.mapping.open(logMirrorBlockName(name), kLogMirrorSize, true))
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

void logWriteMirror(LogState* st, const char* text, int level) {
    if (!st || !st->mirror.header || !text)
        return;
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
    memset(&slot, 0, sizeof slot);
    slot.level = static_cast<uint32_t>(level);
    memcpy(slot.text, text, strnlen(text, kLogMirrorTextMax));
    st->mirror.event.set();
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
LOG_SETTER(logSetDateFormat, const std::string&, dateFormat)
#undef LOG_SETTER
