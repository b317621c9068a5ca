// Helpers of the updater's tests: temporary folders, files, and (from
// testzip) ZIP archives made with minizip and trees compared byte for byte.
#pragma once

#include "TestZip.h"
#include "newdownloader/FileMD5.h"

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

namespace uplift_test {

namespace fs = std::filesystem;

// A temporary folder, removed with all it holds; its path ends with '/'.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "uplift-test-XXXXXX").string();
        path_ = ::mkdtemp(&pattern[0]) ? pattern + "/" : std::string();
        EXPECT_FALSE(path_.empty());
    }
    ~TempFolder() {
        std::error_code ec;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + name; }

private:
    std::string path_;
};

inline void writeFile(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    ASSERT_TRUE(out.good()) << path;
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

using testzip::kDefaultDosTime;
using testzip::makeZip;
using testzip::snapshot;
using testzip::ZipEntry;

// The MD5 in hexadecimal of `bytes`, as the manifests write it.
inline std::string md5Hex(const std::string& bytes) {
    std::istringstream in(bytes);
    const std::string digest = md5OfStream(in);
    std::string hex;
    for (unsigned char c : digest) {
        hex += "0123456789abcdef"[c >> 4];
        hex += "0123456789abcdef"[c & 15];
    }
    return hex;
}

}  // namespace uplift_test
