#include "newdownloader/ReceiverData.h"

#include "base/Log.h"
#include "newdownloader/FileMD5.h"
#include "platform/Path.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <strings.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace HttpDownloader {

namespace {

// The size of a regular file, -1 when there is none.
int64_t fileSize(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return -1;
    return static_cast<int64_t>(st.st_size);
}

// Creates every missing folder on the way to `folder`.
void makeFolders(const std::string& folder) {
    for (size_t sep = folder.find('/', 1); sep != std::string::npos; sep = folder.find('/', sep + 1))
        plat::makeFolder(folder.substr(0, sep));
    plat::makeFolder(folder);
}

}  // namespace

CReciverData::CReciverData(const std::string& md5, const std::string& saveFile, bool overwrite)
    : saveFile_(plat::toNativePath(saveFile)), md5_(md5), overwrite_(overwrite) {
    restartDigest();
    tempFile_ = saveFile_ + "." + md5_;
    const size_t sep = tempFile_.rfind('/');
    if (sep != std::string::npos && sep > 0 && !plat::folderExists(tempFile_.substr(0, sep)))
        makeFolders(tempFile_.substr(0, sep));

    // The resume point. A temporary file that already has the expected digest
    // is a complete earlier download: it goes now and the whole file comes
    // again, rather than asking for a range behind its end, which the server
    // refuses (416) at the cost of a round trip and one of the attempts.
    // Its digest is taken once, here, and goes on as the rest arrives.
    const int64_t tempSize = fileSize(tempFile_);
    if (tempSize >= 0)
        resumeOffset_ = tempSize;
    if (tempSize >= 0 && md5_ != kNoMD5) {
        LOG_AT(LOG_INFO, "CReciverData::checkMD5 : filename = %s, importedmd5 = %s.", tempFile_.c_str(),
               md5_.c_str());
        const std::string stored = digestUpToOffset() ? digest_.hexSoFar() : std::string();
        // A complete one goes and the file comes again: resumed at its full
        // size, the request would ask for a range past the end, whose 416
        // answer drops the file all the same one attempt later.
        if (sameMD5(tempFile_, md5_, stored))
            removeTempFile();
    }
    const int64_t targetSize = fileSize(saveFile_);
    // A target that does not match stays until its replacement is renamed
    // over it.
    if (targetSize >= 0 && checkMD5(saveFile_, md5_) && !overwrite_)
        keptTargetSize_ = targetSize;
}

CReciverData::~CReciverData() { closeTemp(); }

bool CReciverData::openTemp() {
    if (tempHandle_ >= 0)
        return true;
    tempHandle_ = open(tempFile_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    // Nobody else writes the file meanwhile (another manager resuming the
    // same target).
    if (tempHandle_ >= 0 && flock(tempHandle_, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        close(tempHandle_);
        tempHandle_ = -1;
        errno = err;
    }
    if (tempHandle_ < 0) {
        LOG_AT(LOG_ERROR, "CReciverData::onReceive :CreateFileA error ! error num = %d, temp file name = %s.",
               errno, tempFile_.c_str());
        return false;
    }
    return true;
}

void CReciverData::restartDigest() {
    digest_ = FileDigest();
    digested_ = 0;
    digesting_ = md5_ != kNoMD5;
}

bool CReciverData::digestUpToOffset() {
    if (!digesting_)
        return false;
    if (digested_ == resumeOffset_)
        return true;
    // Only the resumed part is ever behind: the body is digested as it comes.
    digesting_ = false;
    if (digested_ != 0 || resumeOffset_ < 0)
        return false;
    const int fd = open(tempFile_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    static constexpr size_t kBlock = 1 << 16;
    unsigned char block[kBlock];
    int64_t at = 0;
    while (at < resumeOffset_) {
        const size_t want = static_cast<size_t>(std::min<int64_t>(resumeOffset_ - at, kBlock));
        const ssize_t n = pread(fd, block, want, static_cast<off_t>(at));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        digest_.feed(block, static_cast<size_t>(n));
        at += n;
    }
    close(fd);
    if (at != resumeOffset_)
        return false;
    digested_ = at;
    digesting_ = true;
    return true;
}

void CReciverData::closeTemp() {
    if (tempHandle_ >= 0)
        close(tempHandle_);
    tempHandle_ = -1;
}

int CReciverData::onReceive(const char* data, int len) {
    if (!data || len <= 0) {
        LOG_AT(LOG_ERROR, "CReciverData::onReceive :receive buffer is error!");
        return -1;
    }
    if (!openTemp())
        return -1;
    const bool digest = digestUpToOffset();
    for (int done = 0; done < len;) {
        const ssize_t n = pwrite(tempHandle_, data + done, static_cast<size_t>(len - done),
                                 static_cast<off_t>(resumeOffset_ + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int err = n < 0 ? errno : ENOSPC;
            closeTemp();
            resumeOffset_ += done;
            digesting_ = false;
            LOG_AT(LOG_ERROR, "CReciverData::onReceive :WriteFile error ! error num = %d, temp file name = %s.",
                   err, tempFile_.c_str());
            return -1;
        }
        done += static_cast<int>(n);
    }
    if (digest) {
        digest_.feed(data, static_cast<size_t>(len));
        digested_ += len;
    }
    resumeOffset_ += len;
    return 0;
}

bool CReciverData::finish() {
    // An empty body still makes its (empty) file.
    if (!openTemp())
        return false;
    // Bytes past the counted end (from an earlier run) are not part of it.
    if (ftruncate(tempHandle_, static_cast<off_t>(resumeOffset_)) != 0 || fdatasync(tempHandle_) != 0) {
        LOG_AT(LOG_ERROR, "CReciverData::finish : sync error ! error num = %d, temp file name = %s.", errno,
               tempFile_.c_str());
        removeTempFile();
        return false;
    }
    closeTemp();
    bool matches;
    if (md5_ != kNoMD5 && digestUpToOffset()) {
        LOG_AT(LOG_INFO, "CReciverData::checkMD5 : filename = %s, importedmd5 = %s.", tempFile_.c_str(),
               md5_.c_str());
        matches = sameMD5(tempFile_, md5_, digest_.hex());
    } else {
        matches = checkMD5(tempFile_, md5_);
    }
    if (!matches) {
        removeTempFile();
        return false;
    }
    return moveToSaveFile();
}

bool CReciverData::checkMD5(const std::string& file, const std::string& md5) {
    if (md5 == kNoMD5)
        return true;
    if (fileSize(file) < 0) {
        LOG_AT(LOG_INFO, "CReciverData::checkMD5 : File = [%s] is not exist !.", file.c_str());
        return false;
    }
    LOG_AT(LOG_INFO, "CReciverData::checkMD5 : filename = %s, importedmd5 = %s.", file.c_str(), md5.c_str());
    return sameMD5(file, md5, getFileMD5(file));
}

bool CReciverData::sameMD5(const std::string& file, const std::string& md5, const std::string& calculated) {
    LOG_AT(LOG_INFO, "CReciverData::checkMD5 : filename = %s, calculatedmd5 = %s.", file.c_str(),
           calculated.c_str());
    return !calculated.empty() && strcasecmp(calculated.c_str(), md5.c_str()) == 0;
}

bool CReciverData::moveToSaveFile() {
    closeTemp();
    // rename replaces the target in one step: it is never missing meanwhile.
    if (rename(tempFile_.c_str(), saveFile_.c_str()) == 0) {
        resumeOffset_ = 0;
        restartDigest();
        return true;
    }
    LOG_AT(LOG_ERROR, "CReciverData::moveToSaveFile : rename error ! error num = %d, temp file name = %s.", errno,
           tempFile_.c_str());
    removeTempFile();
    return false;
}

void CReciverData::removeTempFile() {
    closeTemp();
    unlink(tempFile_.c_str());
    resumeOffset_ = 0;
    restartDigest();
}

}  // namespace HttpDownloader
