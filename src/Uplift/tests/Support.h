// Helpers of the updater's tests: temporary folders, files, ZIP archives made
// with minizip, and trees compared byte for byte.
#pragma once

#include "newdownloader/FileMD5.h"

#include <zip.h>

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

// One entry of an archive to make.
struct ZipEntry {
    std::string name;
    std::string data;
    bool folder = false;
    uint32_t unixMode = 0;     // with the Unix host in "version made by" when set
    uint32_t dosDateTime = 0;  // 0: 2021-03-04 05:06:08
    bool stored = false;       // no compression (the data stands in the archive as it is)
};

constexpr uint32_t kDefaultDosTime =
    ((2021u - 1980u) << 25) | (3u << 21) | (4u << 16) | (5u << 11) | (6u << 5) | 4u;

inline void makeZip(const std::string& path, const std::vector<ZipEntry>& entries) {
    fs::create_directories(fs::path(path).parent_path());
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr) << path;
    for (const ZipEntry& e : entries) {
        zip_fileinfo info{};
        info.dosDate = e.dosDateTime ? e.dosDateTime : kDefaultDosTime;
        info.external_fa = (e.folder ? 0x10u : 0u) | (e.unixMode << 16);
        const uLong madeBy = e.unixMode ? (3u << 8) | 20u : 20u;
        const int method = e.stored ? 0 : Z_DEFLATED;
        ASSERT_EQ(zipOpenNewFileInZip4_64(zip, e.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method,
                                          Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY,
                                          nullptr, 0, madeBy, 0, 0),
                  ZIP_OK)
            << e.name;
        if (!e.data.empty()) {
            ASSERT_EQ(zipWriteInFileInZip(zip, e.data.data(), static_cast<unsigned>(e.data.size())), ZIP_OK);
        }
        ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
    }
    ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
}

// Every regular file and link under `root` (relative path → bytes, or the
// link's target), and every folder (→ "<folder>"); paths under `skip` are left out.
inline std::map<std::string, std::string> snapshot(const std::string& root,
                                                   const std::vector<std::string>& skip = {}) {
    std::map<std::string, std::string> files;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const std::string rel = fs::relative(it->path(), root).string();
        bool skipped = false;
        for (const std::string& s : skip)
            skipped = skipped || rel.compare(0, s.size(), s) == 0;
        if (skipped) {
            if (it->is_directory())
                it.disable_recursion_pending();
            continue;
        }
        if (it->is_symlink())
            files[rel] = "-> " + fs::read_symlink(it->path()).string();
        else if (it->is_directory())
            files[rel] = "<folder>";
        else
            files[rel] = readFile(it->path().string());
    }
    return files;
}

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
