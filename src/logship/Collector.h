// The log collection of mode 1: which log files of today and yesterday go into
// the archive, the archive's name, and the ZIP archive itself. Runs on the
// job thread; keeps no state between calls.
#pragma once

#include "logship/Record.h"

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace logship {

struct Date {
    int year = 0;
    int month = 0;  // 1 to 12
    int day = 0;    // 1 to 31
    bool operator==(const Date& o) const { return year == o.year && month == o.month && day == o.day; }
};

// The calendar date of `t` in local time, and the day before a date.
Date localDate(std::time_t t);
Date dayBefore(const Date& date);

// One log file to archive: where it is and the entry name (its bare name).
struct LogFile {
    std::string path;
    std::string name;
};

// The web player's folder below the temporary folder, and its log folder.
extern const char kWebPlayerFolder[];
extern const char kWebPlayerLogFolder[];

// The existing log files of mode 1 in archive order: the sound module's logs
// of today and yesterday in <field 4>/log; the web player's "*.txt" logs
// whose last-write date (in UTC, as the file system keeps it) is today or
// yesterday; then in field 5 the six module logs of today, then of yesterday.
// Names match without regard to case; only regular files are taken.
std::vector<LogFile> findLogs(const Record& record, const Date& today, const Date& yesterday,
                              const std::string& tempFolder);

// "lm_cloud_log_from_<user>_<yyyymmdd>_<hhmmss>.zip" of local time `t`.
std::string archiveName(int32_t userId, std::time_t t);

// Copies each file into `workFolder` under its name, adds the copy to a new
// deflated ZIP archive at `archivePath` and deletes the copy. A file that
// cannot be copied is left out. False when the archive cannot be created or
// completed.
bool writeArchive(const std::string& archivePath, const std::vector<LogFile>& files,
                  const std::string& workFolder);

}  // namespace logship
