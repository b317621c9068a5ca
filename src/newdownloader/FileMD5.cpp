/*
 * Computes MD5 digests from a stream, from a file path or from pieces of memory. getFileMD5 turns
 * away what it cannot open, has md5OfStream run the file through one CMD5 block by block, and
 * spells the 16 raw bytes as text. FileDigest keeps its CMD5 between calls, so the bytes can
 * arrive in pieces of any size.
 */
#include "newdownloader/FileMD5.h"

#include "base/MD5.h"

#include <fstream>
#include <memory>

#include <sys/stat.h>

namespace {

// Blocks this large let the stream read straight into them, past its own
// buffer.
constexpr std::streamsize kBlock = 1 << 16;

}  // namespace

std::string md5OfStream(std::istream& in) {
    CMD5 md5;
    std::unique_ptr<char[]> block(new char[kBlock]);
    while (in) {
        in.read(block.get(), kBlock);
        const std::streamsize got = in.gcount();
        // The last read can fail at the end of the stream and still deliver bytes: 65,537 bytes
        // arrive as 65,536 and then 1.
        if (got > 0)
            md5.feed(reinterpret_cast<const unsigned char*>(block.get()), static_cast<int>(got));
    }
    return md5.binary();
}

FileDigest::FileDigest() : md5_(new CMD5) {}
// Defined here because unique_ptr needs the complete CMD5 to delete it, and the header only
// declares that class.
FileDigest::~FileDigest() = default;
FileDigest::FileDigest(FileDigest&&) noexcept = default;
FileDigest& FileDigest::operator=(FileDigest&&) noexcept = default;

void FileDigest::feed(const void* bytes, size_t length) {
    const auto* p = static_cast<const unsigned char*>(bytes);
    // CMD5 counts in int: pieces of at most 1 GiB.
    while (length > 0) {
        const size_t n = length < (size_t(1) << 30) ? length : (size_t(1) << 30);
        md5_->feed(p, static_cast<int>(n));
        p += n;
        length -= n;
    }
}

std::string FileDigest::hex() { return md5_->hex(); }

std::string FileDigest::hexSoFar() const {
    // The copy is finished in place of md5_, which can then be fed further.
    CMD5 copy(*md5_);
    return copy.hex();
}

std::string getFileMD5(const std::string& path) {
    // A folder opens for reading here but yields nothing.
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return std::string();
    std::ifstream in(path, std::ios::in | std::ios::binary);
    if (!in.is_open())
        return std::string();
    const std::string digest = md5OfStream(in);
    static const char kHex[] = "0123456789abcdef";
    std::string text(32, '0');
    for (size_t i = 0; i < 16; ++i) {
        // Unsigned, since a negative char would index outside kHex; 0xAF gives "af".
        const auto byte = static_cast<unsigned char>(digest[i]);
        text[2 * i] = kHex[byte >> 4];
        text[2 * i + 1] = kHex[byte & 15];
    }
    return text;
}
