#include "EngineLog.h"

#include <sys/time.h>

#include <atomic>
#include <cstdarg>
#include <stdexcept>

#include "platform/Path.h"

namespace lyrisco {
namespace {

std::atomic<Log*> g_current{nullptr};

// The longest line the log writes; longer texts are cut.
constexpr size_t kMaxLineChars = 4096;

struct LocalTime {
    std::tm tm;
    int ms;
};

LocalTime localNow() {
    timeval tv;
    gettimeofday(&tv, nullptr);
    LocalTime t;
    std::time_t s = tv.tv_sec;
    localtime_r(&s, &t.tm);
    t.ms = int(tv.tv_usec / 1000);
    return t;
}

// "[kind]: text" on the standard output, after the date, the time and "> ".
void printFallback(const char* kind, const char* text) {
    LocalTime t = localNow();
    std::printf("%d-%02d-%02d %02d:%02d:%02d> [%s]: %s\n", t.tm.tm_year + 1900, t.tm.tm_mon + 1, t.tm.tm_mday,
                t.tm.tm_hour, t.tm.tm_min, t.tm.tm_sec, kind, text);
}

constexpr const char* kInfoKind = "信息";
constexpr const char* kErrorKind = "错误";
constexpr const char* kExceptionKind = "异常";

void logFormatted(bool error, const char* format, va_list args) {
    char text[kMaxLineChars];
    std::vsnprintf(text, sizeof text, format, args);
    // An error line makes the engine log exist; an information line before
    // it takes the standard output.
    Log* log = error ? &CLyricLog::Instance() : g_current.load();
    if (!log) {
        printFallback(error ? kErrorKind : kInfoKind, text);
        return;
    }
    if (error)
        log->Error(text);
    else
        log->Info(text);
}

}  // namespace

Log::Log() {
    Log* expected = nullptr;
    if (!g_current.compare_exchange_strong(expected, this))
        throw std::logic_error("这个类型的Log只能有一个实例！");
}

Log::~Log() {
    Log* self = this;
    g_current.compare_exchange_strong(self, nullptr);
}

void Log::Info(const char* text) { printFallback(kInfoKind, text); }
void Log::Error(const char* text) { printFallback(kErrorKind, text); }
void Log::Exception(const char* text) { printFallback(kExceptionKind, text); }

Log* Log::current() { return g_current.load(); }

CLyricLog& CLyricLog::Instance() {
    // Never destroyed: engine threads may still log while the process ends.
    static CLyricLog* log = new CLyricLog;
    return *log;
}

std::string CLyricLog::FileNameAt(std::time_t when) {
    std::tm tm;
    localtime_r(&when, &tm);
    char name[64];
    std::snprintf(name, sizeof name, "%d-%d-%d-%d-%d-%d.log", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec);
    return name;
}

bool CLyricLog::Init(const char* folder) {
    std::string dir = plat::toNativePath(folder ? folder : "");
    if (!dir.empty() && !plat::folderExists(dir))
        plat::makeFolder(dir);
    std::string path = (dir.empty() ? std::string(".") : dir) + "/" + FileNameAt(std::time(nullptr));
    std::lock_guard<std::mutex> g(m_lock);
    if (m_file)
        std::fclose(m_file);
    m_folder = dir;
    m_file = std::fopen(path.c_str(), "a+");
    m_path = m_file ? path : std::string();
    return m_file != nullptr;
}

void CLyricLog::Close() {
    std::lock_guard<std::mutex> g(m_lock);
    if (m_file)
        std::fclose(m_file);
    m_file = nullptr;
    m_path.clear();
}

bool CLyricLog::IsOpen() {
    std::lock_guard<std::mutex> g(m_lock);
    return m_file != nullptr;
}

std::string CLyricLog::FilePath() {
    std::lock_guard<std::mutex> g(m_lock);
    return m_path;
}

void CLyricLog::write(const char* kind, const char* text) {
    LocalTime t = localNow();
    char line[kMaxLineChars + 64];
    int n = std::snprintf(line, sizeof line, "%d-%d-%d-%d:%d:%d:%d[%s]:%s\n", t.tm.tm_year + 1900, t.tm.tm_mon + 1,
                          t.tm.tm_mday, t.tm.tm_hour, t.tm.tm_min, t.tm.tm_sec, t.ms, kind, text);
    if (n <= 0)
        return;
    size_t len = std::min(size_t(n), sizeof line - 1);
    std::lock_guard<std::mutex> g(m_lock);
    if (m_file) {
        std::fwrite(line, 1, len, m_file);
        std::fflush(m_file);
    }
}

void CLyricLog::Info(const char* text) { write(kInfoKind, text); }
void CLyricLog::Error(const char* text) { write(kErrorKind, text); }
void CLyricLog::Exception(const char* text) { write(kExceptionKind, text); }

void LogInfo(const char* format, ...) {
    va_list args;
    va_start(args, format);
    logFormatted(false, format, args);
    va_end(args);
}

void LogError(const char* format, ...) {
    va_list args;
    va_start(args, format);
    logFormatted(true, format, args);
    va_end(args);
}

}  // namespace lyrisco
