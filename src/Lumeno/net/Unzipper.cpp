#include "net/Unzipper.h"

#include <unzip.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t kCopyBlock = 2048;
constexpr uint32_t kDosFolderAttribute = 0x10;
constexpr uint32_t kUnixHost = 3;

// Writes all of `size` bytes; false on an error or a write that falls short.
bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

std::string joinPath(const std::string& folder, const std::string& name) {
    if (folder.empty() || folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

// The archive's own folder and name without its extension.
std::string folderNamedAfter(const std::string& archive) {
    const size_t slash = archive.rfind('/');
    const size_t dot = archive.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return archive;
    return archive.substr(0, dot);
}

// An archive of no entries is its end record alone, which minizip does not
// find when it starts the file.
bool isBareEndRecord(const std::string& archive) {
    constexpr size_t kEndRecordSize = 22;
    constexpr size_t kEntryCountOffset = 10;
    unsigned char record[kEndRecordSize] = {};
    FILE* file = std::fopen(archive.c_str(), "rb");
    if (!file)
        return false;
    const size_t got = std::fread(record, 1, sizeof record, file);
    std::fclose(file);
    return got == kEndRecordSize && memcmp(record, "PK\5\6", 4) == 0 && record[kEntryCountOffset] == 0 &&
           record[kEntryCountOffset + 1] == 0;
}

}  // namespace

uint32_t CUnzipper::EntryInfo::unixPermissions() const {
    if ((versionMadeBy >> 8) != kUnixHost)
        return 0;
    return (externalAttributes >> 16) & 0777;
}

CUnzipper::~CUnzipper() { closeArchive(); }

void CUnzipper::closeArchive() {
    if (archive_)
        unzClose(static_cast<unzFile>(archive_));
    archive_ = nullptr;
    outputFolder_.clear();
}

bool CUnzipper::isContainedName(const std::string& name) {
    if (name.empty() || name.find('\0') != std::string::npos || name[0] == '/')
        return false;
    if (name.size() >= 2 && name[1] == ':' &&
        ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')))
        return false;
    for (size_t start = 0; start <= name.size();) {
        size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        if (name.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

bool CUnzipper::ensureFolder(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    for (size_t sep = path.find('/', 1); sep != std::string::npos; sep = path.find('/', sep + 1)) {
        const std::string part = path.substr(0, sep);
        if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST)
            return false;
    }
    if (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST)
        return false;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CUnzipper::ensureParentFolder(const std::string& path) {
    const size_t sep = path.rfind('/');
    if (sep == std::string::npos || sep == 0)
        return true;
    return ensureFolder(path.substr(0, sep));
}

int CUnzipper::createOutputFile(const std::string& path) {
    constexpr int kFlags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW;
    int fd = ::open(path.c_str(), kFlags, 0666);
    struct stat st {};
    if (fd < 0 && errno == EACCES && ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        ::chmod(path.c_str(), (st.st_mode & 07777) | S_IWUSR);
        fd = ::open(path.c_str(), kFlags, 0666);
    }
    return fd;
}

bool CUnzipper::setFileTimeFromDos(int fd, uint32_t dosDateTime) {
    const uint32_t date = dosDateTime >> 16;
    const uint32_t time = dosDateTime & 0xFFFF;
    struct tm local {};
    local.tm_year = static_cast<int>((date >> 9) & 0x7F) + 80;
    local.tm_mon = static_cast<int>((date >> 5) & 0x0F) - 1;
    local.tm_mday = static_cast<int>(date & 0x1F);
    local.tm_hour = static_cast<int>(time >> 11);
    local.tm_min = static_cast<int>((time >> 5) & 0x3F);
    local.tm_sec = static_cast<int>(time & 0x1F) * 2;
    local.tm_isdst = -1;
    if (local.tm_mon < 0 || local.tm_mon > 11 || local.tm_mday < 1 || local.tm_hour > 23 || local.tm_min > 59 ||
        local.tm_sec > 59)
        return false;
    const time_t when = std::mktime(&local);
    if (when == static_cast<time_t>(-1))
        return false;
    struct timespec times[2]{};
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = when;
    return ::futimens(fd, times) == 0;
}

int CUnzipper::readEntryInfo(EntryInfo& info) {
    unzFile zip = static_cast<unzFile>(archive_);
    unz_file_info64 header{};
    int result = unzGetCurrentFileInfo64(zip, &header, nullptr, 0, nullptr, 0, nullptr, 0);
    if (result != UNZ_OK)
        return result;
    // The name and comment in full, whatever their length.
    std::string name(header.size_filename, '\0');
    std::string comment(header.size_file_comment, '\0');
    result = unzGetCurrentFileInfo64(zip, &header, name.empty() ? nullptr : &name[0], name.size(), nullptr, 0,
                                     comment.empty() ? nullptr : &comment[0], comment.size());
    if (result != UNZ_OK)
        return result;
    for (char& c : name)
        if (c == '\\')
            c = '/';
    info.name = std::move(name);
    info.comment = std::move(comment);
    info.versionMadeBy = static_cast<uint32_t>(header.version);
    info.versionNeeded = static_cast<uint32_t>(header.version_needed);
    info.flags = static_cast<uint32_t>(header.flag);
    info.method = static_cast<uint32_t>(header.compression_method);
    info.dosDateTime = static_cast<uint32_t>(header.dosDate);
    info.crc = static_cast<uint32_t>(header.crc);
    info.compressedSize = header.compressed_size;
    info.uncompressedSize = header.uncompressed_size;
    info.internalAttributes = static_cast<uint32_t>(header.internal_fa);
    info.externalAttributes = static_cast<uint32_t>(header.external_fa);
    info.directory =
        (info.externalAttributes & kDosFolderAttribute) != 0 || (!info.name.empty() && info.name.back() == '/');
    return UNZ_OK;
}

int CUnzipper::extractEntry(const EntryInfo& info, const std::string& path, std::vector<std::string>* files) {
    // A name that would reach outside the output folder is refused before
    // anything is written for it.
    if (info.directory)
        return isContainedName(info.name) && ensureFolder(path) ? kUnzipOk : kUnzipFolderEntry;
    if (!isContainedName(info.name) || !ensureParentFolder(path))
        return kUnzipFileFolder;
    if (files)
        files->push_back(path);

    const int fd = createOutputFile(path + kUnzipTempSuffix);
    if (fd < 0)
        return kUnzipCreateOutput;
    unzFile zip = static_cast<unzFile>(archive_);
    int result = unzOpenCurrentFile(zip);
    if (result != UNZ_OK) {
        ::close(fd);
        return result - kUnzipOpenEntryBase;
    }
    char block[kCopyBlock];
    for (;;) {
        const int n = unzReadCurrentFile(zip, block, sizeof block);
        if (n < 0) {
            result = n;
            break;
        }
        if (n == 0)
            break;
        if (!writeAll(fd, block, static_cast<size_t>(n))) {
            result = kUnzipWrite;
            break;
        }
    }
    // Closing the entry checks its CRC once all of it was read: a mismatch is
    // a read error like any other.
    const int closed = unzCloseCurrentFile(zip);
    if (result == UNZ_OK && closed != UNZ_OK)
        result = closed;
    if (result == UNZ_OK) {
        if (const uint32_t mode = info.unixPermissions())
            ::fchmod(fd, mode);
        setFileTimeFromDos(fd, info.dosDateTime);
    }
    ::close(fd);
    return result;
}

int CUnzipper::extractAll(const char* archivePath, const char* targetFolder, std::vector<std::string>* files) {
    if (!archivePath || !*archivePath)
        return kUnzipOk;
    closeArchive();
    std::string archive = archivePath;
    if (archive[0] != '/') {
        char cwd[4096];
        if (!::getcwd(cwd, sizeof cwd))
            return kUnzipNoFullPath;
        archive = joinPath(cwd, archive);
    }
    archive_ = unzOpen64(archive.c_str());
    if (!archive_)
        return isBareEndRecord(archive) ? kUnzipNoEntries : kUnzipCannotOpen;
    outputFolder_ = targetFolder && *targetFolder ? std::string(targetFolder) : folderNamedAfter(archive);

    unzFile zip = static_cast<unzFile>(archive_);
    unz_global_info64 global{};
    if (!ensureFolder(outputFolder_) || unzGetGlobalInfo64(zip, &global) != UNZ_OK || global.number_entry == 0 ||
        unzGoToFirstFile(zip) != UNZ_OK) {
        closeArchive();
        return kUnzipNoEntries;
    }
    int result = UNZ_OK;
    for (;;) {
        EntryInfo info;
        result = readEntryInfo(info);
        if (result != UNZ_OK)
            break;
        result = extractEntry(info, joinPath(outputFolder_, info.name), files);
        if (result != UNZ_OK)
            break;
        result = unzGoToNextFile(zip);
        if (result == UNZ_END_OF_LIST_OF_FILE) {
            result = UNZ_OK;
            break;
        }
        if (result != UNZ_OK)
            break;
    }
    closeArchive();
    return result;
}
