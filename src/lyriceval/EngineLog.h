// The engine's own log: one text file per process, opened by LyricEvalInit,
// one line per event. Every part of the engine logs through LogInfo and
// LogError.
//
// Thread contract: any thread may log at any time; each line is written in
// one call while the file lock is held, so lines never mix, and opening and
// closing the file wait for a line in progress.
#pragma once

#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>

namespace lyrisco {

// The base of the process's one log object. While no log object exists,
// lines go to the standard output.
class Log {
public:
    // Registers this object as the process's log; throws std::logic_error
    // with "这个类型的Log只能有一个实例！" when one is registered already.
    Log();
    virtual ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    virtual void Info(const char* text);
    virtual void Error(const char* text);
    virtual void Exception(const char* text);

    // The registered log, or null.
    static Log* current();
};

// The engine log: a file named after the second it was opened.
class CLyricLog : public Log {
public:
    // The process's engine log, made on first use and kept until the
    // process ends (the runtime closes its file then).
    static CLyricLog& Instance();

    // Creates `folder` when missing (one level) and opens a new file
    // "year-month-day-hour-minute-second.log" in it for appending. A file
    // open from before is closed first. False when the file cannot be opened.
    bool Init(const char* folder);
    // Closes the file; later lines are dropped until the next Init.
    void Close();
    bool IsOpen();
    // The path of the open file (empty when none).
    std::string FilePath();

    void Info(const char* text) override;
    void Error(const char* text) override;
    void Exception(const char* text) override;

    // The file name Init gives a file opened at `when` (local time).
    static std::string FileNameAt(std::time_t when);

private:
    CLyricLog() = default;
    void write(const char* kind, const char* text);

    std::mutex m_lock;
    std::string m_folder;
    std::string m_path;
    std::FILE* m_file = nullptr;
};

void LogInfo(const char* format, ...) __attribute__((format(printf, 1, 2)));
void LogError(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace lyrisco
