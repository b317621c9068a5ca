#include "logship/Collector.h"

#include "platform/Path.h"

#include <minizip/zip.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace logship {

const char kWebPlayerFolder[] = "UnityWebPlayer";
const char kWebPlayerLogFolder[] = "UnityWebPlayer/log";

namespace {

constexpr char kSoundLogFolder[] = "log";  // below field 4
constexpr char kWebPlayerLogSuffix[] = ".txt";
// The module logs of field 5, in archive order; each is "<name>(yyyy-mm-dd).log".
constexpr const char* kModuleLogs[] = {"Netweave", "Wirekit", "Download", "Lumeno", "RoomChat", "lm_u3d"};
constexpr size_t kCopyBlock = 64 * 1024;

std::string printed(const char* format, int a, int b, int c) {
    char text[64];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

std::string soundLogName(const Date& d) { return printed("Sonmod%04d%02d%02d.log", d.year, d.month, d.day); }

std::string moduleLogName(const char* module, const Date& d) {
    return module + printed("(%04d-%02d-%02d).log", d.year, d.month, d.day);
}

// The folder's entry names, sorted, so that the archive's order does not
// depend on the file system.
std::vector<std::string> entries(const std::string& folder) {
    std::vector<std::string> names;
    plat::listFolder(folder, "*", names);
    std::sort(names.begin(), names.end());
    return names;
}

bool isRegularFile(const std::string& path, struct stat* st = nullptr) {
    struct stat s {};
    if (::stat(path.c_str(), &s) != 0 || !S_ISREG(s.st_mode))
        return false;
    if (st)
        *st = s;
    return true;
}

// Every regular file of `names` in `folder` that is `wanted` without regard to case.
void addMatches(const std::string& folder, const std::vector<std::string>& names, const std::string& wanted,
                std::vector<LogFile>& out) {
    for (const std::string& name : names)
        if (strcasecmp(name.c_str(), wanted.c_str()) == 0 && isRegularFile(joinPath(folder, name)))
            out.push_back({joinPath(folder, name), name});
}

bool endsWithNoCase(const std::string& text, const char* suffix) {
    const size_t n = std::char_traits<char>::length(suffix);
    return text.size() >= n && strcasecmp(text.c_str() + text.size() - n, suffix) == 0;
}

Date utcDate(std::time_t t) {
    std::tm tm{};
    gmtime_r(&t, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

// Copies a regular file; false (and no copy left) when it cannot be read or written.
bool copyFile(const std::string& from, const std::string& to, struct stat& st) {
    // O_NONBLOCK: a named pipe planted as a log must not stall the job.
    const int in = ::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (in < 0)
        return false;
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(in);
        return false;
    }
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out < 0) {
        ::close(in);
        return false;
    }
    std::unique_ptr<char[]> block(new char[kCopyBlock]);
    bool ok = true;
    for (;;) {
        ssize_t n = ::read(in, block.get(), kCopyBlock);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        for (ssize_t done = 0; ok && done < n;) {
            const ssize_t w = ::write(out, block.get() + done, size_t(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            ok = w > 0;
            done += w > 0 ? w : 0;
        }
        if (!ok)
            break;
    }
    ::close(in);
    if (::close(out) != 0)
        ok = false;
    if (!ok)
        ::unlink(to.c_str());
    return ok;
}

// Adds one file as a deflated entry stamped with `modified` (local time).
bool addEntry(zipFile archive, const std::string& path, const std::string& name, std::time_t modified,
              int64_t size) {
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in)
        return false;
    zip_fileinfo info{};
    std::tm tm{};
    localtime_r(&modified, &tm);
    info.tmz_date.tm_sec = uInt(tm.tm_sec);
    info.tmz_date.tm_min = uInt(tm.tm_min);
    info.tmz_date.tm_hour = uInt(tm.tm_hour);
    info.tmz_date.tm_mday = uInt(tm.tm_mday);
    info.tmz_date.tm_mon = uInt(tm.tm_mon);
    info.tmz_date.tm_year = uInt(tm.tm_year + 1900);
    const int zip64 = size >= int64_t(0xFFFFFFFF) ? 1 : 0;
    if (zipOpenNewFileInZip64(archive, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                              Z_DEFAULT_COMPRESSION, zip64) != ZIP_OK) {
        std::fclose(in);
        return false;
    }
    std::unique_ptr<char[]> block(new char[kCopyBlock]);
    bool ok = true;
    size_t n;
    while (ok && (n = std::fread(block.get(), 1, kCopyBlock, in)) > 0)
        ok = zipWriteInFileInZip(archive, block.get(), unsigned(n)) == ZIP_OK;
    ok = !std::ferror(in) && ok;
    std::fclose(in);
    return zipCloseFileInZip(archive) == ZIP_OK && ok;
}

}  // namespace

Date localDate(std::time_t t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

Date dayBefore(const Date& date) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    Date d = date;
    if (--d.day >= 1)
        return d;
    if (--d.month < 1) {
        d.month = 12;
        --d.year;
    }
    const bool leap = (d.year % 4 == 0 && d.year % 100 != 0) || d.year % 400 == 0;
    d.day = kDays[d.month - 1] + (d.month == 2 && leap ? 1 : 0);
    return d;
}

std::vector<LogFile> findLogs(const Record& record, const Date& today, const Date& yesterday,
                              const std::string& tempFolder) {
    std::vector<LogFile> found;
    const std::string soundFolder = joinPath(fieldPath(record.folder), kSoundLogFolder);
    const std::vector<std::string> soundNames = entries(soundFolder);
    for (const Date* d : {&today, &yesterday})
        addMatches(soundFolder, soundNames, soundLogName(*d), found);

    const std::string webFolder = joinPath(tempFolder, kWebPlayerLogFolder);
    for (const std::string& name : entries(webFolder)) {
        struct stat st {};
        if (name[0] == '.' || !endsWithNoCase(name, kWebPlayerLogSuffix) ||
            !isRegularFile(joinPath(webFolder, name), &st))
            continue;
        const Date written = utcDate(st.st_mtime);
        if (written == today || written == yesterday)
            found.push_back({joinPath(webFolder, name), name});
    }

    const std::string moduleFolder = fieldPath(record.file);
    const std::vector<std::string> moduleNames = entries(moduleFolder);
    for (const Date* d : {&today, &yesterday})
        for (const char* module : kModuleLogs)
            addMatches(moduleFolder, moduleNames, moduleLogName(module, *d), found);
    return found;
}

std::string archiveName(int32_t userId, std::time_t t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    char name[96];
    std::snprintf(name, sizeof name, "lm_cloud_log_from_%d_%04d%02d%02d_%02d%02d%02d.zip", userId,
                  tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return name;
}

bool writeArchive(const std::string& archivePath, const std::vector<LogFile>& files,
                  const std::string& workFolder) {
    // Copies first, as the logs may be written to while the archive grows.
    std::vector<LogFile> copies;
    std::vector<struct stat> stats;
    for (const LogFile& file : files) {
        struct stat st {};
        const std::string copy = joinPath(workFolder, file.name);
        if (copyFile(file.path, copy, st)) {
            copies.push_back({copy, file.name});
            stats.push_back(st);
        }
    }
    zipFile archive = zipOpen64(archivePath.c_str(), APPEND_STATUS_CREATE);
    if (!archive) {
        for (const LogFile& copy : copies)
            ::unlink(copy.path.c_str());
        return false;
    }
    for (size_t i = 0; i < copies.size(); ++i) {
        addEntry(archive, copies[i].path, copies[i].name, stats[i].st_mtime, int64_t(stats[i].st_size));
        ::unlink(copies[i].path.c_str());
    }
    return zipClose(archive, nullptr) == ZIP_OK;
}

}  // namespace logship
