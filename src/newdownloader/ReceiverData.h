// The file sink of a file task: the body goes into a temporary file beside
// the target ("<target>.<md5>", or "<target>.startmpfile" without an MD5),
// where a later task for the same target resumes; the finished file is
// synced once, checked against the MD5 and renamed over the target, which
// stays in place until then. The digest is taken while the body arrives: a
// resumed file's first part is read once, when the body goes on behind it,
// and the finished file is not read again. The temporary file lies beside
// the target so that the rename stays on one file system; one without an MD5
// is resumed unchecked by the next such task, since nothing says what it
// should hold, and its size against the target's is the only test left.
#pragma once

#include "newdownloader/FileMD5.h"

#include <cstdint>
#include <string>

namespace HttpDownloader {

constexpr const char* kNoMD5 = "startmpfile";

// Used on the manager's worker thread only.
class CReciverData {
public:
    // `md5` is 32 hexadecimal digits or kNoMD5. Creates the target's
    // folders, takes the temporary file's size as the resume offset, and
    // keeps an existing target that already matches (unless `overwrite`).
    CReciverData(const std::string& md5, const std::string& saveFile, bool overwrite);
    virtual ~CReciverData();
    CReciverData(const CReciverData&) = delete;
    CReciverData& operator=(const CReciverData&) = delete;

    // Writes one piece of body at the resume offset, which grows by `len`;
    // 0, or -1 (logged) when it cannot.
    int onReceive(const char* data, int len);
    // The body is complete: sync, close, check the MD5 and rename over the
    // target. False (logged, the temporary file removed) on a mismatch or a
    // failed sync or rename.
    bool finish();
    // True for kNoMD5, else whether `file` exists and has that MD5 (any case).
    static bool checkMD5(const std::string& file, const std::string& md5);
    // Renames the temporary file over the target; on failure removes it.
    bool moveToSaveFile();
    // Deletes the temporary file; the resume offset becomes 0.
    void removeTempFile();

    int64_t resumeOffset() const { return resumeOffset_; }
    // The size of the target found in place and kept, -1 when there is none.
    int64_t keptTargetSize() const { return keptTargetSize_; }
    const std::string& saveFile() const { return saveFile_; }
    const std::string& tempFile() const { return tempFile_; }

private:
    bool openTemp();
    void closeTemp();
    // Brings the running digest up to the resume offset (the resumed part,
    // read from the temporary file once); false when it cannot.
    bool digestUpToOffset();
    // Starts the running digest anew (the temporary file is empty or gone).
    void restartDigest();
    // Logs the digest made as checkMD5 does and compares it.
    static bool sameMD5(const std::string& file, const std::string& md5, const std::string& calculated);

    std::string saveFile_;
    std::string tempFile_;
    int64_t keptTargetSize_ = -1;
    int64_t resumeOffset_ = 0;
    std::string md5_;
    int tempHandle_ = -1;
    bool overwrite_;
    FileDigest digest_;       // the temporary file's bytes [0, digested_)
    int64_t digested_ = 0;    // how far digest_ has got
    bool digesting_ = false;  // digest_ is in step with the file; else the file is read at the end
};

}  // namespace HttpDownloader
