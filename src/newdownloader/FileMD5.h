// The MD5 of a file as 32 lower-case hexadecimal digits: the one file digest
// of the download manager, the updater, the log uploader and the gift effect
// player. Link the static target `filemd5`; it exports nothing from the
// library or program that links it.
#pragma once

#include <cstddef>
#include <istream>
#include <memory>
#include <string>

class CMD5;

// The digest of the file at `path` (binary, read while others may read and
// write it), or an empty string when it cannot be opened. Changes no
// process-wide state.
std::string getFileMD5(const std::string& path);

// The 16 digest bytes of everything `in` yields, in the order of RFC 1321.
std::string md5OfStream(std::istream& in);

// The same digest taken piece by piece, as a file's bytes pass by; hex()
// gives what getFileMD5 gives for a file of those bytes.
class FileDigest {
public:
    FileDigest();
    ~FileDigest();
    FileDigest(FileDigest&&) noexcept;
    FileDigest& operator=(FileDigest&&) noexcept;

    void feed(const void* bytes, size_t length);
    // 32 lower-case hexadecimal digits.
    std::string hex();
    // The digest of what was fed so far, the feeding going on after it.
    std::string hexSoFar() const;

private:
    std::unique_ptr<CMD5> md5_;
};
