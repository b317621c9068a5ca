// What tests of the ZIP unpacking and of the installs share: archives made
// with minizip, and folder trees read whole to be compared byte for byte.
#pragma once

#include <zip.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace testzip {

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
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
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
    namespace fs = std::filesystem;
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
        if (it->is_symlink()) {
            files[rel] = "-> " + fs::read_symlink(it->path()).string();
        } else if (it->is_directory()) {
            files[rel] = "<folder>";
        } else {
            std::ifstream in(it->path(), std::ios::binary);
            files[rel] = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    return files;
}

}  // namespace testzip
