// A folder of its own for a fuzz target whose parser reads a file: made
// once per process under the temporary directory, removed at exit; write()
// puts the input into one of its files, replacing what was there.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace fuzzfiles {

class Folder {
public:
    explicit Folder(const std::string& name)
        : path_(std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(path_);
    }
    ~Folder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    // The folder with a trailing '/'.
    std::string path() const { return path_.string() + "/"; }
    // The folder as the program's wide folder strings hold it (the
    // temporary directory's path is plain ASCII).
    std::u16string widePath() const {
        const std::string p = path();
        return std::u16string(p.begin(), p.end());
    }
    // Writes the bytes as `file` in the folder; returns the file's path.
    std::string write(const std::string& file, const uint8_t* data, size_t size) const {
        const std::string p = path() + file;
        std::ofstream(p, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        return p;
    }

private:
    std::filesystem::path path_;
};

}  // namespace fuzzfiles
